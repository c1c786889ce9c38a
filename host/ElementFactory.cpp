/*
 * Keeps two tables of creators by plug-in ID and turns a stored "TestElement" into a live one.
 * Load checks the element name, then makeAndLoad picks a creator, makes the element, gives it its
 * parent and lets it load itself. A creator registered for stored elements goes before the one
 * that makes by class name. An error on the way is raised again with the name of the stored
 * element in front, once only, so nested loads report the innermost element.
 */
#include "host/ElementFactory.h"

#include "host/HostErrors.h"
#include "host/HostXml.h"

#include <map>

namespace host::ElementFactory {

namespace {
const QString kSource = QStringLiteral("HostElementFactory");

using Creators = std::map<QString, Creator>;

// A function's static is built on first use, so a plug-in may register from another file's static
// initializer.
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

// An empty creator leaves no entry behind, so a creator found in a table can be called without a
// test. Handing back the previous one lets a caller put it back later.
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

// How an error names the stored element it is about; an error that names one already is about
// the innermost element that failed.
const QString kNamed = QStringLiteral("test element ");

// With ID 4, TestID 900 and class CTestGroup this gives "test element 4 (TestID 900, CTestGroup)";
// without an ID the number and its blank drop out. The text must begin with kNamed, because
// raiseNaming recognizes a named error by it.
QString nameOf(const XmlElementPtr& element)
{
    const QString id = element->GetAttribute(QStringLiteral("ID"));
    return QStringLiteral("%1%2(TestID %3, %4)")
        .arg(kNamed, id.isEmpty() ? QString() : id + QLatin1Char(' '), element->GetAttribute(QStringLiteral("TestID")),
             element->GetAttribute(QStringLiteral("ClassName")));
}

[[noreturn]] void raise(int32_t number)
{
    HostErrors::Raise(QString(), number, kSource, 4);
}

[[noreturn]] void raise(int32_t number, const QString& why)
{
    HostErrors::RaiseAbout(QString(), number, kSource, 4, why);
}

// An error while the element is made or loads names it, unless it names the element inside it
// that failed.
[[noreturn]] void raiseNaming(const XmlElementPtr& element, const platform::Error& e)
{
    if (e.description().startsWith(kNamed))
        throw e;
    // Works on a copy of the error's information, so number, source and help context stay and only
    // the description grows.
    platform::ErrorInfo info = e.info();
    info.description = QStringLiteral("%1: %2").arg(nameOf(element), e.description());
    platform::raise(info);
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

namespace {
TestElementPtr makeAndLoad(const XmlElementPtr& element, const LoadContextPtr& context, const TestElementPtr& parent)
{
    const QString plugInID = element->GetAttribute(QStringLiteral("PlugIn"));
    // A copy: the maker may install others while it works.
    Creator storedMaker;
    if (const auto it = storedCreators().find(plugInID); it != storedCreators().end())
        storedMaker = it->second;
    // Create returns null both for an unknown plug-in and for a refused class; asking here first
    // keeps the two errors apart.
    if (!storedMaker && creators().find(plugInID) == creators().end())
        raise(ElementErrors::NoPlugIn, QStringLiteral("no plug-in \"%1\" makes elements").arg(plugInID));
    bool ok = false;
    // " 900 " is accepted; empty text, "9.5" and "-1" are refused.
    const int32_t testID = element->GetAttribute(QStringLiteral("TestID")).trimmed().toInt(&ok);
    if (!ok || testID < 0)
        raise(ElementErrors::LoadFailed, QStringLiteral("its TestID is not a whole number of 0 or more"));
    const QString className = element->GetAttribute(QStringLiteral("ClassName"));
    const TestElementPtr made = storedMaker ? storedMaker(className, testID) : Create(plugInID, className, testID);
    if (!made)
        raise(ElementErrors::LoadFailed, QStringLiteral("the plug-in %1 makes no element of this class and test ID").arg(plugInID));
    // The parent comes before Load so that the element can already reach it while it reads itself.
    made->setParent(parent);
    made->Load(element, context);
    return made;
}
}  // namespace

TestElementPtr Load(const XmlElementPtr& element, const LoadContextPtr& context, const TestElementPtr& parent)
{
    // Stays outside the try: raiseNaming reads attributes of the element, which may be null here.
    if (!element || element->Name() != QLatin1String("TestElement"))
        raise(ElementErrors::UnexpectedElement);
    try {
        return makeAndLoad(element, context, parent);
    } catch (const platform::Error& e) {
        raiseNaming(element, e);
    }
}

}  // namespace host::ElementFactory
