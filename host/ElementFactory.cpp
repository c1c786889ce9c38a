#include "host/ElementFactory.h"

#include "host/HostErrors.h"
#include "host/HostXml.h"

#include <map>

namespace host::ElementFactory {

namespace {
const QString kSource = QStringLiteral("HostElementFactory");

using Creators = std::map<QString, Creator>;

Creators& creators()
{
    static Creators registered;
    return registered;
}

Creators& storedCreators()
{
    static Creators registered;
    return registered;
}

Creator install(Creators& table, const QString& plugInID, Creator creator)
{
    Creator previous;
    auto it = table.find(plugInID);
    if (it != table.end()) {
        previous = std::move(it->second);
        table.erase(it);
    }
    if (creator)
        table[plugInID] = std::move(creator);
    return previous;
}

[[noreturn]] void raise(int32_t number)
{
    HostErrors::Raise(QString(), number, kSource, 4);
}
}  // namespace

Creator Register(const QString& plugInID, Creator creator)
{
    return install(creators(), plugInID, std::move(creator));
}

Creator RegisterStored(const QString& plugInID, Creator creator)
{
    return install(storedCreators(), plugInID, std::move(creator));
}

TestElementPtr Create(const QString& plugInID, const QString& className, int32_t testID)
{
    auto it = creators().find(plugInID);
    return it == creators().end() ? nullptr : it->second(className, testID);
}

TestElementPtr Load(const XmlElementPtr& element, const LoadContextPtr& context, const TestElementPtr& parent)
{
    if (!element || element->Name() != QLatin1String("TestElement"))
        raise(ElementErrors::UnexpectedElement);
    const QString plugInID = element->GetAttribute(QStringLiteral("PlugIn"));
    // A copy: the maker may install others while it works.
    Creator storedMaker;
    if (const auto it = storedCreators().find(plugInID); it != storedCreators().end())
        storedMaker = it->second;
    if (!storedMaker && creators().find(plugInID) == creators().end())
        raise(ElementErrors::NoPlugIn);
    bool ok = false;
    const int32_t testID = element->GetAttribute(QStringLiteral("TestID")).trimmed().toInt(&ok);
    if (!ok || testID < 0)
        raise(ElementErrors::LoadFailed);
    const QString className = element->GetAttribute(QStringLiteral("ClassName"));
    const TestElementPtr made = storedMaker ? storedMaker(className, testID) : Create(plugInID, className, testID);
    if (!made)
        raise(ElementErrors::LoadFailed);
    made->setParent(parent);
    made->Load(element, context);
    return made;
}

}  // namespace host::ElementFactory
