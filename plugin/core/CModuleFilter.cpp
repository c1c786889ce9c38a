#include "plugin/core/CModuleFilter.h"

#include "host/HostErrors.h"
#include "platform/Error.h"
#include "plugin/core/CModule.h"
#include "plugin/core/MXmlUtils.h"

namespace plugin {

namespace {
const QString kFilterItem = QStringLiteral("FilterItem");

[[noreturn]] void outOfRange(int32_t index)
{
    platform::raise(platform::errors::SubscriptOutOfRange, QStringLiteral("CModuleFilter"), QStringLiteral("Subscript out of range: %1.").arg(index));
}
}  // namespace

void CModuleFilterItem::Load(const host::XmlElementPtr& element)
{
    Name.clear();
    ValueFilter.clear();
    if (!element || element->Name() != kFilterItem)
        return;
    Name = element->GetAttribute(QStringLiteral("Name"));
    ValueFilter = element->Text();
}

host::XmlElementPtr CModuleFilterItem::Save(const host::XmlDocumentPtr& document) const
{
    if (Name.isEmpty())
        return nullptr;
    // Kind 2, as the option classes that store the criteria report theirs.
    host::XmlElementPtr element = MXmlUtils::CreateElement(document, kFilterItem, host::HostErrors::ElementNotCreated, QStringLiteral("CModuleFilterItem"), 2);
    element->SetAttribute(QStringLiteral("Name"), Name);
    element->SetText(ValueFilter);
    return element;
}

void CModuleFilter::Add(const QString& sName, const QString& sValue, int32_t iIdx)
{
    if (iIdx > Count() + 1)
        outOfRange(iIdx);
    auto item = std::make_shared<CModuleFilterItem>();
    item->Name = sName;
    item->ValueFilter = sValue;
    if (iIdx <= 0)
        m_slots.push_back(std::move(item));
    else
        m_slots.insert(m_slots.begin() + (iIdx - 1), std::move(item));
}

std::shared_ptr<CModuleFilter> CModuleFilter::Clone() const
{
    auto copy = std::make_shared<CModuleFilter>();
    for (const auto& item : m_slots)
        if (item)
            copy->Add(item->Name, item->ValueFilter, 0);
    return copy;
}

void CModuleFilter::ReArrange()
{
    std::erase(m_slots, nullptr);
}

void CModuleFilter::Remove(int32_t iIdx, bool fReArrange)
{
    if (iIdx <= 0)
        return;
    if (iIdx > Count())
        outOfRange(iIdx);
    if (fReArrange)
        m_slots.erase(m_slots.begin() + (iIdx - 1));
    else
        m_slots[std::size_t(iIdx - 1)] = nullptr;
}

std::shared_ptr<CModuleFilterItem> CModuleFilter::Item(int32_t index) const
{
    return index >= 1 && index <= Count() ? m_slots[std::size_t(index - 1)] : nullptr;
}

}  // namespace plugin
