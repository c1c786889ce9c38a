/*
 * Keeps an ordered list of text fields beside an index from each name to its first position, and
 * fills it from XML, from the registry or one field at a time. Both loaders build a complete new
 * list and hand it to replaceItems as their last step, so an error on the way leaves the old
 * fields and index as they were. Whatever changes the list must bring the index up to date in the
 * same step. Positions count from 1 for callers but from 0 in the index.
 */
#include "host/ItemCollection.h"

#include "host/HostApp.h"
#include "host/HostErrors.h"
#include "host/HostRegistryKey.h"
#include "host/HostXml.h"
#include "platform/Error.h"
#include "platform/Registry.h"
#include "platform/VbRuntime.h"

#include <algorithm>

namespace host {

namespace {

const QString kItem = QStringLiteral("Item");
const QString kName = QStringLiteral("Name");
const QString kCaption = QStringLiteral("Caption");
const QString kKey = QStringLiteral("Key");
const QString kValue = QStringLiteral("Value");

// The name has no setter, so the name index stays right while callers edit the caption, value or
// key flag through the shared pointer that Item or Add gave them.
class Field final : public IItemCollectionItem {
public:
    Field(QString name, QString caption, QString value, bool isKey)
        : m_name(std::move(name)), m_caption(std::move(caption)), m_value(std::move(value)), m_isKey(isKey)
    {
    }

    QString Name() const override { return m_name; }
    QString Caption() const override { return m_caption; }
    void setCaption(const QString& caption) override { m_caption = caption; }
    QString Value() const override { return m_value; }
    void setValue(const QString& value) override { m_value = value; }
    bool IsKey() const override { return m_isKey; }
    void setIsKey(bool isKey) override { m_isKey = isKey; }

private:
    QString m_name;
    QString m_caption;
    QString m_value;
    bool m_isKey;
};

// Brings both kinds of registry value to text, so that a DWORD 1 and the text "1" are handled
// alike from here on.
QString registryText(const platform::RegValue& v)
{
    return v.type == platform::RegValue::Type::Dword ? QString::number(v.dword) : v.text;
}

}  // namespace

ItemCollectionItemPtr HostItemCollection::Item(int32_t index, const QString& key) const
{
    if (index > 0)
        return index <= Count() ? m_items[std::size_t(index - 1)] : nullptr;
    // Only index 0 goes on to the lookup by name; a negative index finds nothing even when a key
    // is given.
    if (index < 0)
        return nullptr;
    const auto at = m_firstByName.find(key);
    return at == m_firstByName.end() ? nullptr : m_items[at->second];
}

ItemCollectionItemPtr HostItemCollection::Add(const QString& name, const QString& caption, const QString& value, bool isKey)
{
    m_items.push_back(std::make_shared<Field>(name, caption, value, isKey));
    // A name already in the index keeps its entry: with "Code" at positions 0 and 3, the lookup by
    // name still gives 0, and the later field is reached by position alone. The size is read after
    // the push, hence the 1 taken off.
    m_firstByName.try_emplace(name, m_items.size() - 1);
    return m_items.back();
}

void HostItemCollection::replaceItems(std::vector<ItemCollectionItemPtr> items)
{
    m_items = std::move(items);
    // The old positions belong to the list just replaced, and try_emplace would keep them for any
    // name that occurs again.
    m_firstByName.clear();
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_firstByName.try_emplace(m_items[i]->Name(), i);
}

ItemCollectionPtr HostItemCollection::Clone() const
{
    auto copy = std::make_shared<HostItemCollection>();
    // Going through Add makes new Field objects, so edits to the copy do not reach this
    // collection, and it builds the copy's own index in the same order.
    for (const auto& item : m_items)
        copy->Add(item->Name(), item->Caption(), item->Value(), item->IsKey());
    return copy;
}

void HostItemCollection::Load(const XmlElementPtr& element, const LoadContextPtr&)
{
    if (!element)
        platform::raise(platform::errors::ObjectRequired, QStringLiteral("HostItemCollection"),
                        QStringLiteral("There is no element to load the fields from."));
    std::vector<ItemCollectionItemPtr> loaded;
    const XmlElementsPtr children = element->ChildElements();
    for (int32_t i = 0; i < children->Count(); ++i) {
        const XmlElementPtr child = children->Item(i);
        if (child->Name() != kItem)
            continue;
        // The key flag needs the exact text "True", the spelling that Save writes; "true" or "1"
        // gives a field that is no key.
        loaded.push_back(std::make_shared<Field>(child->GetAttribute(kName), child->GetAttribute(kCaption), child->Text(),
                                                 child->GetAttribute(kKey) == QLatin1String("True")));
    }
    replaceItems(std::move(loaded));
}

XmlElementPtr HostItemCollection::Save(const XmlDocumentPtr& document, const QString& elementName)
{
    if (!document)
        return nullptr;
    // Both ways of making an element pass through this check, so a null result raises before an
    // attribute is set on it.
    const auto made = [](XmlElementPtr e) {
        if (!e)
            HostErrors::Raise(QString(), HostErrors::ElementNotCreated, QStringLiteral("HostItemCollection"), 3);
        return e;
    };
    XmlElementPtr element = made(document->CreateElement(elementName));
    for (const auto& item : m_items) {
        XmlElementPtr child = made(element->AddTextElement(kItem, item->Value()));
        child->SetAttribute(kName, item->Name());
        child->SetAttribute(kCaption, item->Caption());
        if (item->IsKey())
            child->SetAttribute(kKey, QStringLiteral("True"));
    }
    return element;
}

void HostItemCollection::LoadFromRegistry(const QString& keyPath, uint32_t rootKey, const QString& application)
{
    const QString path = platform::Registry::keyPath(rootKey, keyPath);
    std::vector<ItemCollectionItemPtr> loaded;
    try {
        std::vector<std::pair<int, QString>> positions;
        if (!path.isEmpty()) {
            for (const QString& sub : platform::Registry::subKeys(path)) {
                bool ok = false;
                const int n = sub.toInt(&ok);
                if (ok && n > 0)
                    positions.emplace_back(n, sub);
            }
        }
        // Pairs compare by number first, so 10 comes after 2, where text order would put it
        // before. "1" and "01" are both position 1; both are kept, in the order of their texts.
        std::sort(positions.begin(), positions.end());
        for (const auto& [n, sub] : positions) {
            const QString fieldKey = path + QLatin1Char('\\') + sub;
            const auto text = [&](const QString& name) {
                const auto v = platform::Registry::value(fieldKey, name);
                return v ? registryText(*v) : QString();
            };
            const QString name = text(kName);
            if (name.isEmpty())
                continue;
            const QString caption = text(kCaption);
            loaded.push_back(std::make_shared<Field>(name, caption.isEmpty() ? name : HostApp::Translate(application, caption),
                                                     text(kValue), platform::Val(text(kKey)) != 0));
        }
    } catch (const platform::Error& e) {
        // A platform error from anywhere in the block gets the collection's own number here and
        // keeps its description. As this raises, replaceItems is not reached.
        platform::raise(HostErrors::RegistryReadFailed, QStringLiteral("HostItemCollection"), e.description());
    }
    replaceItems(std::move(loaded));
}

}  // namespace host
