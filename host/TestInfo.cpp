/*
 * Converts the texts of a test's record to and from its Info element. Read and Save share one set
 * of tag names, so what one writes the other finds again.
 */
#include "host/TestInfo.h"

#include "host/HostXml.h"

namespace host {

namespace {
const QString kType = QStringLiteral("Type");
const QString kParameter = QStringLiteral("Parameter");
const QString kName = QStringLiteral("Name");
const QString kDescription = QStringLiteral("Description");
const QString kTitle = QStringLiteral("Title");
}  // namespace

// A record for which this is true saves as an Info element without children.
bool HostTestInfo::IsEmpty() const
{
    return m_type.isEmpty() && m_parameter.isEmpty() && m_name.isEmpty() && m_description.isEmpty() && m_title.isEmpty();
}

std::shared_ptr<HostTestInfo> HostTestInfo::Read(const XmlElementPtr& element)
{
    auto info = std::make_shared<HostTestInfo>();
    const XmlElementsPtr children = element->ChildElements();
    // Children count from 0 here. One with another name is skipped, and of two with the same name
    // the later one wins.
    for (int32_t i = 0; i < children->Count(); ++i) {
        const XmlElementPtr child = children->Item(i);
        const QString name = child->Name();
        if (name == kType)
            info->m_type = child->Text();
        else if (name == kParameter)
            info->m_parameter = child->Text();
        else if (name == kName)
            info->m_name = child->Text();
        else if (name == kDescription)
            info->m_description = child->Text();
        else if (name == kTitle)
            info->m_title = child->Text();
    }
    return info;
}

XmlElementPtr HostTestInfo::Save(const XmlDocumentPtr& document) const
{
    XmlElementPtr element = document->CreateElement(QStringLiteral("Info"));
    // The pairs refer to the members without copying them, and their order is the order of the
    // children. m_title is taken instead of Title(), so a title that only falls back to the name
    // is not stored.
    const std::pair<const QString&, const QString&> fields[] = {
        {kType, m_type}, {kParameter, m_parameter}, {kName, m_name}, {kDescription, m_description}, {kTitle, m_title}};
    for (const auto& [name, text] : fields)
        if (!text.isEmpty())
            element->AddTextElement(name, text);
    return element;
}

}  // namespace host
