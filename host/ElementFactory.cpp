#include "host/ElementFactory.h"

#include "host/HostErrors.h"
#include "host/HostXml.h"

#include <map>

namespace host::ElementFactory {

namespace {
const QString kSource = QStringLiteral("HostElementFactory");

std::map<QString, Creator>& creators()
{
    static std::map<QString, Creator> registered;
    return registered;
}

[[noreturn]] void raise(int32_t number)
{
    HostErrors::Raise(QString(), number, kSource, 4);
}
}  // namespace

Creator Register(const QString& plugInID, Creator creator)
{
    Creator previous;
    auto it = creators().find(plugInID);
    if (it != creators().end()) {
        previous = std::move(it->second);
        creators().erase(it);
    }
    if (creator)
        creators()[plugInID] = std::move(creator);
    return previous;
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
    if (creators().find(plugInID) == creators().end())
        raise(ElementErrors::NoPlugIn);
    bool ok = false;
    const int32_t testID = element->GetAttribute(QStringLiteral("TestID")).trimmed().toInt(&ok);
    if (!ok || testID < 0)
        raise(ElementErrors::LoadFailed);
    const TestElementPtr made = Create(plugInID, element->GetAttribute(QStringLiteral("ClassName")), testID);
    if (!made)
        raise(ElementErrors::LoadFailed);
    made->setParent(parent);
    made->Load(element, context);
    return made;
}

}  // namespace host::ElementFactory
