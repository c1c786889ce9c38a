/*
 * Implements what test elements and groups share: loading from and saving to XML, copying,
 * reporting and, for groups, an ordered list of children. Load collects what it reads in a Staged
 * value, child by child through StageChild, then has the result read, and Commit alone moves the
 * collected values into the members, so an element that fails to load keeps its old ones. Groups
 * override StageChild, Commit, SaveChildren and PrintChildren to carry their children along the
 * same paths.
 */
#include "host/ElementBases.h"

#include "host/ElementFactory.h"
#include "host/HostErrors.h"
#include "host/HostXml.h"
#include "host/Report.h"

#include <algorithm>

namespace host {

const QString HostTestBase::kSource = QStringLiteral("HostTestBase");

// What Load has read so far, kept apart from the element until Commit. A null configuration or
// limits means that nothing was read for it and the element's own stays.
struct HostTestBase::Staged {
    QString plugInID;
    QString className;
    int32_t testID = 0;
    int32_t typeID = 0;
    int32_t id = 0;
    std::shared_ptr<HostTestInfo> info = std::make_shared<HostTestInfo>();
    std::shared_ptr<HostElementFilter> filter = std::make_shared<HostElementFilter>();
    std::shared_ptr<IConfigData> configuration;
    std::shared_ptr<ILimitData> limits;
    XmlElementPtr resultItem;
    std::vector<TestElementPtr> children;
};

namespace {

// The host's text of number, with why when it is given.
[[noreturn]] void raiseLoad(const QString& source, int32_t number, const QString& why = QString())
{
    if (why.isEmpty())
        HostErrors::Raise(QString(), number, source, 4);
    HostErrors::RaiseAbout(QString(), number, source, 4, why);
}

// A whole number attribute; def when missing. A text that is not one fails the load.
int32_t wholeNumber(const XmlElementPtr& element, const QString& name, int32_t def, const QString& source)
{
    if (!element->HasAttribute(name))
        return def;
    bool ok = false;
    // Spaces around the number are accepted, but an empty text, "1.5", "12a" or a number too large
    // for 32 bits fails the load.
    const int32_t n = element->GetAttribute(name).trimmed().toInt(&ok);
    if (!ok)
        raiseLoad(source, ElementErrors::LoadFailed, QStringLiteral("%1 \"%2\" is not a whole number").arg(name, element->GetAttribute(name)));
    return n;
}

// A stored name must be the element's own, unless the element has none yet.
QString storedName(const XmlElementPtr& element, const QString& attribute, const QString& own, const QString& source)
{
    const QString stored = element->GetAttribute(attribute);
    if (!own.isEmpty() && !stored.isEmpty() && stored != own)
        raiseLoad(source, ElementErrors::LoadFailed, QStringLiteral("%1 \"%2\" is not the element's \"%3\"").arg(attribute, stored, own));
    // Own "A" with nothing stored stays "A"; no own name with "B" stored becomes "B".
    return own.isEmpty() ? stored : own;
}

void appendIfAny(const XmlElementPtr& parent, const XmlElementPtr& child)
{
    if (child)
        parent->AppendChild(child);
}

}  // namespace

void HostTestBase::Initialize(const QString& plugInID, int32_t testID, int32_t typeID)
{
    m_plugInID = plugInID;
    m_testID = testID;
    m_typeID = typeID;
}

// Parts are cloned, so changing the copy leaves the original alone. The result, the parent and the
// outer element are not carried over. m_info and m_filter must not be null here; the other two may
// be.
void HostTestBase::CopyInto(HostTestBase& copy) const
{
    copy.m_plugInID = m_plugInID;
    copy.m_className = m_className;
    copy.m_testID = m_testID;
    copy.m_typeID = m_typeID;
    copy.m_id = m_id;
    copy.m_info = m_info->Clone();
    copy.m_filter = m_filter->Clone();
    copy.m_configuration = m_configuration ? m_configuration->Clone() : nullptr;
    copy.m_limits = m_limits ? m_limits->Clone() : nullptr;
}

std::shared_ptr<HostTestBase> HostTestBase::CloneBase() const
{
    auto copy = std::make_shared<HostTestBase>();
    CopyInto(*copy);
    return copy;
}

void HostTestBase::Load(const XmlElementPtr& element, const LoadContextPtr& context)
{
    if (!element)
        platform::raise(platform::errors::ObjectRequired, kSource, QStringLiteral("Object required: the element to load."));
    const QString name = element->Name();
    if (name == QLatin1String("ResultItem")) {
        // A ResultItem goes to the current result alone and touches no other member; without a
        // result it is ignored. StageResult can come through here when it calls the outer
        // element's Load.
        if (m_result)
            m_result->Load(element, context);
        return;
    }
    if (name != QLatin1String("TestElement"))
        raiseLoad(kSource, ElementErrors::UnexpectedElement);

    Staged staged;
    staged.plugInID = storedName(element, QStringLiteral("PlugIn"), m_plugInID, kSource);
    staged.className = storedName(element, QStringLiteral("ClassName"), m_className, kSource);
    if (!element->HasAttribute(QStringLiteral("TestID")))
        raiseLoad(kSource, ElementErrors::LoadFailed, QStringLiteral("it has no TestID"));
    staged.testID = wholeNumber(element, QStringLiteral("TestID"), 0, kSource);
    // What the stored element leaves out stays as the element was made (from its template).
    staged.typeID = wholeNumber(element, QStringLiteral("TypeID"), m_typeID, kSource);
    // Unlike TypeID, a missing ID becomes 0 and does not keep the element's present one.
    staged.id = wholeNumber(element, QStringLiteral("ID"), 0, kSource);
    // Only the pointers are shared at first; StageChild replaces them when the file has an Info or
    // a Filter.
    staged.info = m_info;
    staged.filter = m_filter;

    const XmlElementsPtr children = element->ChildElements();
    for (int32_t i = 0; i < children->Count(); ++i)
        StageChild(staged, children->Item(i), context);

    // Read last, wherever it stands in the file, because this step works on the element itself and
    // not on the staged values. A bad sibling has then already failed the load with the result
    // untouched. If there are several, the last one counts.
    if (staged.resultItem)
        StageResult(staged.resultItem, context);
    Commit(staged);
}

void HostTestBase::StageChild(Staged& staged, const XmlElementPtr& child, const LoadContextPtr& context)
{
    const QString name = child->Name();
    if (name == QLatin1String("Info")) {
        staged.info = HostTestInfo::Read(child);
    } else if (name == QLatin1String("Filter")) {
        staged.filter = HostElementFilter::Read(child);
    } else if (name == QLatin1String("PlugInData")) {
        // Read into a copy, so that a failure leaves the element's own untouched.
        if (m_configuration) {
            staged.configuration = m_configuration->Clone();
            staged.configuration->Load(child, context);
        }
    } else if (name == QLatin1String("ExpectedResult")) {
        // Skipped, as PlugInData is, when the element has no object of its own to clone and read
        // into.
        if (m_limits) {
            staged.limits = m_limits->Clone();
            staged.limits->Load(child, context);
        }
    } else if (name == QLatin1String("ResultItem")) {
        staged.resultItem = child;
    } else if (name == QLatin1String("TestElement")) {
        // Only a plain test gets here, since the group's override takes TestElement children
        // itself. Names not listed above are passed over.
        raiseLoad(kSource, ElementErrors::InvalidChild);
    }
}

// The element makes its fresh result and has it read; a failure gives the element its old one back.
void HostTestBase::StageResult(const XmlElementPtr& item, const LoadContextPtr& context)
{
    const std::shared_ptr<IResultData> previous = m_result;
    try {
        // The outer element is asked first, through its own Load; without one the present result
        // reads the item.
        if (const TestElementPtr outer = Outer())
            outer->Load(item, context);
        else if (m_result)
            m_result->Load(item, context);
    } catch (const platform::Error&) {
        m_result = previous;
        throw;
    }
}

// Just assignments: whatever can fail on bad input has been done by now, so the element is not
// left half loaded.
void HostTestBase::Commit(Staged& staged)
{
    m_plugInID = staged.plugInID;
    m_className = staged.className;
    m_testID = staged.testID;
    m_typeID = staged.typeID;
    m_id = staged.id;
    m_info = staged.info;
    m_filter = staged.filter;
    if (staged.configuration)
        m_configuration = staged.configuration;
    if (staged.limits)
        m_limits = staged.limits;
}

XmlElementPtr HostTestBase::Save(const XmlElementPtr& parent, int32_t flags)
{
    // A parent is required even for a topmost element, because it supplies the document; without
    // one the save is refused.
    const XmlDocumentPtr document = parent ? parent->Document() : nullptr;
    const XmlElementPtr element = document ? document->CreateElement(QStringLiteral("TestElement")) : nullptr;
    if (!element)
        HostErrors::Raise(QString(), ElementErrors::SaveFailed, kSource, 3);
    element->SetAttribute(QStringLiteral("PlugIn"), m_plugInID);
    element->SetAttribute(QStringLiteral("ClassName"), m_className);
    element->SetAttribute(QStringLiteral("TestID"), m_testID);
    element->SetAttribute(QStringLiteral("TypeID"), m_typeID);
    element->SetAttribute(QStringLiteral("ID"), m_id);
    if (!m_info->IsEmpty())
        element->AppendChild(m_info->Save(document));
    // Written only when Print() is false. A file without a Filter leaves a loaded element the one
    // it was made with.
    if (!m_filter->Print())
        element->AppendChild(m_filter->Save(document));
    if (m_configuration)
        appendIfAny(element, m_configuration->Save(document));
    if (m_limits)
        appendIfAny(element, m_limits->Save(document));
    if (m_result)
        appendIfAny(element, m_result->Save(document));
    SaveChildren(element, flags);
    // Attached last, so an error in any of the saves above leaves the parent without a partial
    // element.
    parent->AppendChild(element);
    return element;
}

void HostTestBase::PrintReport(const ReportPtr& report, const TestSetupPtr& testSetup)
{
    if (!report)
        return;
    // The two strings pair up by position, "|" with "/" and ";" with ",". The ";" added to the
    // description below comes after the replacement and is therefore kept.
    const QString from = QStringLiteral("|;{}");
    const QString to = QStringLiteral("/,()");
    const QString title = report->ReplaceChars(m_info->Title(), from, to);
    const QString description = report->ReplaceChars(m_info->Description(), from, to);
    if (!title.isEmpty() || !description.isEmpty())
        report->PrintTable(QStringLiteral("<%1").arg(report->PageWidth(10)), title,
                           description.isEmpty() ? QString() : description + QLatin1Char(';'), 0, 0, 0);
    if (m_result)
        m_result->PrintReport(report, testSetup);
    PrintChildren(report, testSetup);
}

// Drops the references to the result, limits, configuration, parent and outer element; the
// identifiers, info and filter stay.
void HostTestBase::Terminate()
{
    m_result.reset();
    m_limits.reset();
    m_configuration.reset();
    m_parent.reset();
    m_outer.reset();
}

// --- HostGroupBase ---

std::shared_ptr<HostTestBase> HostGroupBase::CloneBase() const
{
    auto copy = std::make_shared<HostGroupBase>();
    // Only the base's members are copied; the new group starts without children.
    CopyInto(*copy);
    return copy;
}

void HostGroupBase::Terminate()
{
    std::vector<TestElementPtr> children;
    // The list is emptied before any child is ended, so a child that calls back into the group
    // cannot disturb the loop. An error in one child does not keep the others from being ended.
    children.swap(m_children);
    for (const TestElementPtr& child : children)
        platform::ignoreErrors([&] {
            if (child)
                child->Terminate();
        });
    HostTestBase::Terminate();
}

void HostGroupBase::UpdateReferences()
{
    for (const TestElementPtr& child : NewEnum())
        platform::ignoreErrors([&] {
            if (child)
                child->UpdateReferences();
        });
}

int32_t HostGroupBase::IndexOf(const TestElementPtr& element) const
{
    // Compares pointers, not contents. The position counts from 0, while Item counts from 1.
    const auto it = std::find(m_children.begin(), m_children.end(), element);
    return it == m_children.end() ? -1 : int32_t(it - m_children.begin());
}

TestElementPtr HostGroupBase::Item(const QVariant& index)
{
    bool ok = false;
    const int32_t i = index.toInt(&ok);
    // Item(1) is the first child; 0, Count() + 1 or a key that is not a number gives null, not an
    // error.
    return ok && i >= 1 && i <= Count() ? m_children[std::size_t(i - 1)] : nullptr;
}

void HostGroupBase::Add(const TestElementPtr& element, const TestElementPtr& reference, int32_t where)
{
    if (!element)
        HostErrors::Raise(QString(), ElementErrors::CannotAdd, kSource, 2);
    // A group cannot hold itself, not even further down.
    for (TestElementPtr up = Outer(); up; up = up->Parent())
        if (up == element)
            HostErrors::Raise(QString(), ElementErrors::CannotAdd, kSource, 2);
    if (IndexOf(element) >= 0)
        HostErrors::Raise(QString(), ElementErrors::AlreadyContained, kSource, 2);
    int32_t at;
    if (reference) {
        const int32_t r = IndexOf(reference);
        if (r < 0)
            HostErrors::Raise(QString(), ElementErrors::NotContained, kSource, 2);
        // With children A, B, C and reference B, where 0 inserts at position 1, before B; any
        // other value inserts at 2, after it.
        at = where == 0 ? r : r + 1;
    } else {
        // Without a reference, 0 means the front and anything else the end.
        at = where == 0 ? 0 : Count();
    }
    // Only the list changes here; the element's parent is not set.
    m_children.insert(m_children.begin() + at, element);
}

// Searches depth first by TestID: each child is compared before its own contents are searched, so
// with duplicates the first in that order is returned. A key that is not a number finds nothing.
TestElementPtr HostGroupBase::FindElement(const QVariant& key)
{
    bool ok = false;
    const int32_t testID = key.toInt(&ok);
    if (!ok)
        return nullptr;
    for (const TestElementPtr& child : m_children) {
        if (!child)
            continue;
        if (child->TestID() == testID)
            return child;
        if (const auto container = query<ITestContainer>(child))
            if (TestElementPtr found = container->FindElement(key))
                return found;
    }
    return nullptr;
}

void HostGroupBase::Remove(const TestElementPtr& element)
{
    const int32_t i = IndexOf(element);
    // Null is tested separately because the list may hold a null entry, which IndexOf would find.
    if (!element || i < 0)
        HostErrors::Raise(QString(), ElementErrors::NotContained, kSource, 2);
    m_children.erase(m_children.begin() + i);
    const TestElementPtr outer = Outer();
    // An element that already belongs to another parent keeps it.
    if (outer && element->Parent() == outer)
        element->setParent(nullptr);
}

void HostGroupBase::StageChild(Staged& staged, const XmlElementPtr& child, const LoadContextPtr& context)
{
    // The child is loaded completely, with this group's outer element passed along, but only joins
    // the staged list. If a later child fails, the group still has its old children.
    if (child->Name() == QLatin1String("TestElement"))
        staged.children.push_back(ElementFactory::Load(child, context, Outer()));
    else
        HostTestBase::StageChild(staged, child, context);
}

void HostGroupBase::Commit(Staged& staged)
{
    HostTestBase::Commit(staged);
    // The list is replaced, not extended: a file without TestElement children leaves the group
    // empty.
    m_children = std::move(staged.children);
}

void HostGroupBase::SaveChildren(const XmlElementPtr& element, int32_t flags)
{
    // An error from a child goes up and fails the whole save, so no group is stored with a child
    // silently left out. PrintChildren does the opposite and carries on with the next child.
    for (const TestElementPtr& child : m_children)
        if (child)
            child->Save(element, flags);
}

void HostGroupBase::PrintChildren(const ReportPtr& report, const TestSetupPtr& testSetup)
{
    for (const TestElementPtr& child : NewEnum())
        platform::ignoreErrors([&] {
            if (child)
                child->PrintReport(report, testSetup);
        });
}

}  // namespace host
