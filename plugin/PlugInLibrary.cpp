// The shared library olvexZUR880: every layer of the plug-in linked whole. The layers above the
// run engine make themselves known to it from here when the library loads.
