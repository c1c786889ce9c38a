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
// - module options holding anything but criteria (FilterItem with a Name) and module setups;
// - a test element without an ID of its own (missing, not a whole number from 1, or used twice).
void checkSequence(const QString& path, const host::XmlDocumentPtr& document);

}  // namespace app
