#pragma once
// The host's sequence file: the device under test and the test elements that run on it.
//
//   <Sequence [Analyzer="simulated"]>   the mark of readings that the simulated analyzer invented
//     <PlugInData PlugIn="ZUR880">       the device's data of one plug-in, as that plug-in
//       <ModuleSetup ..>..</ModuleSetup>  writes it (for the ZUR880: its module setup); at
//     </PlugInData>                       most one per plug-in
//     <TestElement ..>..</TestElement>    the test elements in order, as host/ElementBases
//     ..                                  describes them
//   </Sequence>
//
// The root must be "Sequence". Elements this host does not know are kept as they stand, in
// their place, when the file is written again.
#include "host/HostXml.h"

#include <vector>

namespace host::SequenceFile {

// The root of the file is not "Sequence".
constexpr int32_t errNotASequence = int32_t(0x8004A2E0);
// The file holds what a run cannot perform (raised by the host application's checks).
constexpr int32_t errCannotRun = int32_t(0x8004A2E1);

// The file's document. A missing file raises platform::errors::FileNotFound, an unreadable one
// FileAccess, a malformed one XmlMalformed, another root errNotASequence.
std::shared_ptr<IXmlFile> Load(const QString& path);
// A new document holding an empty sequence.
std::shared_ptr<IXmlFile> Create();
// The device data of plug-in plugInID, or null when the file holds none.
XmlElementPtr DeviceData(const XmlDocumentPtr& document, const QString& plugInID);
// Puts data (a "PlugInData" element) in place of the device data of its plug-in, or before
// everything else when there is none yet.
void SetDeviceData(const XmlDocumentPtr& document, const XmlElementPtr& data);
// The stored test elements, in order, each made by its plug-in and loaded (ElementFactory::Load;
// its errors pass unchanged, so a file that holds an element no plug-in makes loads nothing).
std::vector<TestElementPtr> Elements(const XmlDocumentPtr& document, const LoadContextPtr& context = nullptr);
// Writes elements in place of the stored test elements, each where the stored one at its position
// stood; elements beyond the stored ones go to the end, stored ones beyond the elements go.
void SetElements(const XmlDocumentPtr& document, const std::vector<TestElementPtr>& elements);
// Whether the file holds readings that a simulated analyzer invented (the root's mark), and
// setting that mark; a file without it loads as one from a real analyzer.
bool Simulated(const XmlDocumentPtr& document);
void MarkSimulated(const XmlDocumentPtr& document);
void ClearSimulatedMark(const XmlDocumentPtr& document);
// Puts element (not a child of the root) in place of the root's child at index (from 0); an
// index outside the children raises platform::errors::InvalidProcedureCall.
void ReplaceChild(const XmlDocumentPtr& document, int32_t index, const XmlElementPtr& element);

}  // namespace host::SequenceFile
