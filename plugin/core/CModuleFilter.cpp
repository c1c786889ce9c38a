/*
 * Keeps an ordered list of name and value criteria that CModule::ApplyFilter compares with a
 * module's fields. Positions count from 1. Remove can leave a null slot so that later criteria
 * keep their positions; ReArrange closes such gaps, and callers of Item must expect null.
 */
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
    // Cleared first, so a missing or foreign element leaves an empty criterion instead of old
    // values; Save returns null for one without a name.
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

void CModuleFilter::Add(const QString& name, const QString& value, int32_t position)
{
    // With three slots, position 4 still appends, 5 raises the error, and 2 inserts before the
    // second. Zero or less appends.
    if (position > Count() + 1)
        outOfRange(position);
    auto item = std::make_shared<CModuleFilterItem>();
    item->Name = name;
    item->ValueFilter = value;
    if (position <= 0)
        m_slots.push_back(std::move(item));
    else
        m_slots.insert(m_slots.begin() + (position - 1), std::move(item));
}

std::shared_ptr<CModuleFilter> CModuleFilter::Clone() const
{
    // Builds new items, so changing the copy leaves this filter alone. Gaps are dropped: A, gap, C
    // becomes A, C.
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

void CModuleFilter::Remove(int32_t position, bool closeGap)
{
    if (position <= 0)
        return;
    if (position > Count())
        outOfRange(position);
    // Removing position 2 of A, B, C moves C to 2 when the gap is closed; otherwise C stays at 3.
    if (closeGap)
        m_slots.erase(m_slots.begin() + (position - 1));
    else
        m_slots[std::size_t(position - 1)] = nullptr;
}

std::shared_ptr<CModuleFilterItem> CModuleFilter::Item(int32_t index) const
{
    return index >= 1 && index <= Count() ? m_slots[std::size_t(index - 1)] : nullptr;
}

}  // namespace plugin
