/*
 * Reads and rewrites the children of a sequence's root: device data, test elements, or one child
 * by index, and keeps the mark for simulated readings on the root itself. Work on an existing
 * document gets its root through rootOf, which raises if the root is missing or has another name.
 * The writers share one method: they list the children first, then append each again in turn, so
 * that a full pass restores the order with the new parts in place. Stopping halfway would leave
 * the children reordered.
 */
#include "host/SequenceFile.h"

#include "host/ElementFactory.h"
#include "platform/Error.h"

#include <algorithm>
#include <vector>

namespace host::SequenceFile {

namespace {

const QString kSource = QStringLiteral("SequenceFile");
const QString kPlugInData = QStringLiteral("PlugInData");
const QString kPlugIn = QStringLiteral("PlugIn");
const QString kAnalyzer = QStringLiteral("Analyzer");
const QString kSimulated = QStringLiteral("simulated");

// Gives a list of its own, so callers can move children about in the document while they loop over
// it. A null child list gives an empty result.
std::vector<XmlElementPtr> childrenOf(const XmlElementPtr& element)
{
    std::vector<XmlElementPtr> out;
    const XmlElementsPtr children = element->ChildElements();
    for (int32_t i = 0; children && i < children->Count(); ++i)
        out.push_back(children->Item(i));
    return out;
}

// A null document and one without a root raise the same error as a wrong root name, so callers can
// use the result without a check.
XmlElementPtr rootOf(const XmlDocumentPtr& document)
{
    XmlElementPtr root = document ? document->RootElement() : nullptr;
    if (!root || root->Name() != QLatin1String("Sequence"))
        platform::raise(errNotASequence, kSource, QStringLiteral("The file is not a sequence: its root element is not \"Sequence\"."));
    return root;
}

bool isElement(const XmlElementPtr& element)
{
    return element->Name() == QLatin1String("TestElement");
}

bool isDataOf(const XmlElementPtr& element, const QString& plugInID)
{
    return element->Name() == kPlugInData && element->GetAttribute(kPlugIn) == plugInID;
}

}  // namespace

std::shared_ptr<IXmlFile> Load(const QString& path)
{
    auto file = HostXml::CreateDocument();
    file->Load(path);
    // Called for its check alone: a document with another root raises here and is not returned.
    rootOf(file);
    return file;
}

std::shared_ptr<IXmlFile> Create()
{
    auto file = HostXml::CreateDocument();
    file->SetRootElement(file->CreateElement(QStringLiteral("Sequence")));
    return file;
}

XmlElementPtr DeviceData(const XmlDocumentPtr& document, const QString& plugInID)
{
    for (const XmlElementPtr& child : childrenOf(rootOf(document)))
        if (isDataOf(child, plugInID))
            return child;
    return nullptr;
}

void SetDeviceData(const XmlDocumentPtr& document, const XmlElementPtr& data)
{
    if (!data)
        platform::raise(platform::errors::ObjectRequired, kSource, QStringLiteral("There is no device data to write."));
    const XmlElementPtr root = rootOf(document);
    const QString plugInID = data->GetAttribute(kPlugIn);
    // Listed before data is appended, so data is not among them. With children X and Y and no
    // device data yet, data goes to the end first and X and Y follow it, which gives data, X, Y.
    const std::vector<XmlElementPtr> children = childrenOf(root);
    const bool present = std::any_of(children.begin(), children.end(), [&](const XmlElementPtr& c) { return isDataOf(c, plugInID); });
    // The elements can only be appended: each goes to the end in turn, so the order stays and
    // the old data is moved out of the document.
    if (!present)
        root->AppendChild(data);
    // Also tells whether the swap has been made: only the first match gives way to data, and a
    // further one for the same plug-in would be appended again like any other child.
    XmlElementPtr replaced;
    for (const XmlElementPtr& child : children) {
        if (present && !replaced && isDataOf(child, plugInID)) {
            replaced = document->CreateElement(QStringLiteral("Replaced"));
            replaced->AppendChild(child);
            root->AppendChild(data);
        } else {
            root->AppendChild(child);
        }
    }
}

// Positions in the result count test elements only, while ReplaceChild counts every child of the
// root. With one "PlugInData" in front, the first test element is 0 here and 1 there.
std::vector<TestElementPtr> Elements(const XmlDocumentPtr& document, const LoadContextPtr& context)
{
    std::vector<TestElementPtr> elements;
    for (const XmlElementPtr& child : childrenOf(rootOf(document)))
        if (isElement(child))
            elements.push_back(ElementFactory::Load(child, context));
    return elements;
}

void SetElements(const XmlDocumentPtr& document, const std::vector<TestElementPtr>& elements)
{
    const XmlElementPtr root = rootOf(document);
    // As in SetDeviceData: every child is appended again in its turn, and a stored element leaves
    // the document for a scratch element while its successor is written in its place.
    const XmlElementPtr replaced = document->CreateElement(QStringLiteral("Replaced"));
    // Counts the elements dealt with, not the children passed. With stored A, P, B, C, where P is
    // no test element, the new X, Y give X, P, Y, and the new W, X, Y, Z give W, P, X, Y, Z.
    std::size_t next = 0;
    const auto writeNext = [&] {
        // A null entry writes nothing but still uses up its position, so the stored element there
        // goes and the later ones keep their places.
        if (elements[next])
            elements[next]->Save(root, 0);
        ++next;
    };
    for (const XmlElementPtr& child : childrenOf(root)) {
        if (!isElement(child)) {
            root->AppendChild(child);
            continue;
        }
        replaced->AppendChild(child);
        if (next < elements.size())
            writeNext();
    }
    while (next < elements.size())
        writeNext();
}

bool Simulated(const XmlDocumentPtr& document)
{
    // Only the exact text "simulated" counts; any other value of the attribute reads as not
    // simulated.
    return rootOf(document)->GetAttribute(kAnalyzer) == kSimulated;
}

void MarkSimulated(const XmlDocumentPtr& document)
{
    rootOf(document)->SetAttribute(kAnalyzer, kSimulated);
}

void ClearSimulatedMark(const XmlDocumentPtr& document)
{
    rootOf(document)->RemoveAttribute(kAnalyzer);
}

void ReplaceChild(const XmlDocumentPtr& document, int32_t index, const XmlElementPtr& element)
{
    if (!element)
        platform::raise(platform::errors::ObjectRequired, kSource, QStringLiteral("There is no element to write."));
    const XmlElementPtr root = rootOf(document);
    const std::vector<XmlElementPtr> children = childrenOf(root);
    // Checked before the first child is moved, so a wrong index leaves the document as it was.
    if (index < 0 || index >= int32_t(children.size()))
        platform::raise(platform::errors::InvalidProcedureCall, kSource, QStringLiteral("The sequence has no element %1.").arg(index));
    // As above: every child goes to the end in turn, the old one out of the document.
    for (int32_t i = 0; i < int32_t(children.size()); ++i) {
        if (i == index) {
            // This scratch element is not put under the root; appending the old child to it is
            // what takes that child out of the sequence.
            document->CreateElement(QStringLiteral("Replaced"))->AppendChild(children[std::size_t(i)]);
            root->AppendChild(element);
        } else {
            root->AppendChild(children[std::size_t(i)]);
        }
    }
}

}  // namespace host::SequenceFile
