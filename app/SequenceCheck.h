#pragma once
// What a sequence file must hold for a run, checked on the file as it stands before anything of it
// is made: a file that cannot run is refused with where and why, rather than failing late against
// the analyzer, measuring nothing without a word, or being written back changed.
#include "host/HostXml.h"

#include <QString>

namespace app {

// Raises host::SequenceFile::errCannotRun, naming path, the element and the reason, at the first
// of these faults:
// - a module (of the device, or of a test group's module options) without an ID of its own,
//   without a Class or with one that is not 1 to 5, or Leads or FirstLead that are not 1 to 10,
//   or that would use posts beyond the analyzer's ten; modules whose posts overlap; modules that
//   need more than the ten posts in all;
// - a module setup whose Nomenclature is not 0 (IEC) or 1 (AAMI), or a module whose class is of
//   the other terms; a group's member whose Class or Leads are not its group's;
// - module options holding anything but criteria (FilterItem with a Name) and module setups;
// - a test group's run options (TestOptions) with a PowerOff, MAPPolarity or PLConfiguration
//   other than 0 or 1, or a Delay that is not a whole number of seconds from 0 to 9999;
// - a test element without an ID of its own (missing, not a whole number from 1, or used twice);
// - an element that names the plug-in but is no TestElement (nor its PlugInData).
void checkSequence(const QString& path, const host::XmlDocumentPtr& document);

// The same error, once the elements have loaded (their own errors, a number that is none among
// them, say more): at the first module of a stored result's module setup that the first rule
// above refuses by itself (its ID, Class, Leads, FirstLead and posts); forRun, also when the
// sequence holds no single or multi test of the plug-in.
void checkLoaded(const QString& path, const host::XmlDocumentPtr& document, bool forRun);

}  // namespace app
