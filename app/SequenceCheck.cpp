/*
 * Walks the XML of a sequence file and raises an error at the first thing that a run could not
 * perform as written. One Check object per call carries the path for the messages and the test
 * element IDs met so far, and its methods descend the tree by recursion. Faults end in refuse,
 * which does not return, so later steps may rely on what earlier ones established. checkSequence
 * looks at the file before its device and elements are loaded, checkLoaded at stored results and
 * at the presence of a test once they have loaded.
 */
#include "app/SequenceCheck.h"

#include "host/SequenceFile.h"
#include "platform/Error.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/PlugInNames.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace app {

namespace {

using plugin::kZUR880;
namespace ElementClass = plugin::ElementClass;
// Serves both as the highest post number and as the most leads that one module, or all modules of
// a setup together, may take.
constexpr int32_t kPosts = plugin::CModuleSetup::MaxLeadPosts;
// The most seconds of a delay that the configuration dialog takes (four digits).
constexpr int32_t kMaxDelay = 9999;

// The child elements in file order, those called name or, with an empty name, all of them. A null
// element gives an empty list, so callers can pass on the result of a failed lookup without
// testing it.
std::vector<host::XmlElementPtr> childrenOf(const host::XmlElementPtr& element, const QString& name = QString())
{
    std::vector<host::XmlElementPtr> out;
    const host::XmlElementsPtr children = element ? element->ChildElements() : nullptr;
    for (int32_t i = 0; children && i < children->Count(); ++i)
        if (name.isEmpty() || children->Item(i)->Name() == name)
            out.push_back(children->Item(i));
    return out;
}

// The number with its English suffix, for messages about things that have no usable ID.
QString ordinal(std::size_t n)
{
    // The last two digits decide first, because 11 to 13 take "th" whatever their last digit: 21
    // gives 21st, but 111 leaves 11 here and gives 111th.
    const std::size_t tens = n % 100;
    const char* suffix = tens >= 11 && tens <= 13 ? "th" : n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
    return QStringLiteral("%1%2").arg(n).arg(QLatin1String(suffix));
}

// A whole number attribute, or nothing when it is missing or is no whole number.
std::optional<int32_t> wholeNumber(const host::XmlElementPtr& element, const QString& name)
{
    bool ok = false;
    // Blanks around the number are accepted, so " 5 " is 5, while "5.0", an empty text or a number
    // beyond 32 bits clears ok and yields nothing.
    const int32_t n = element->GetAttribute(name).trimmed().toInt(&ok);
    return ok ? std::optional<int32_t>(n) : std::nullopt;
}

// The methods build on each other within one pass over a document: module establishes that the
// numbers are there and in range, and the callers then dereference them without a further test.
// The element count and IDs accumulate, so a second document needs a new object.
class Check {
public:
    explicit Check(const QString& path) : m_path(path) {}

    // Ends the check with "path: where: why". It must never return: callers go on to dereference
    // optionals that they have just refused when empty.
    [[noreturn]] void refuse(const QString& where, const QString& why) const
    {
        platform::raise(host::SequenceFile::errCannotRun, QStringLiteral("zur880-host"),
                        QStringLiteral("%1: %2: %3").arg(m_path, where, why));
    }

    // The ModuleSetup inside a "PlugInData"; owner names whose modules they are.
    void moduleSetup(const host::XmlElementPtr& data, const QString& owner) const
    {
        // A "PlugInData" without a module setup is accepted and has nothing to check.
        const host::XmlElementPtr setup = data->FindChild(QStringLiteral("ModuleSetup"));
        if (!setup)
            return;
        const int32_t terms = nomenclature(setup, owner);
        // One map for the whole setup, filled by module for entries and group members alike, so a
        // member cannot reuse the ID of any entry or of another group's member.
        std::map<int32_t, QString> ids;
        // Sums the leads of the entries only. Members of a group share its posts and add nothing.
        int32_t posts = 0;
        std::size_t position = 0;
        struct Posts {
            int32_t first, last;
            QString name;
        };
        // The posts each entry takes, kept until all entries are read, because the overlap test
        // compares them in pairs.
        std::vector<Posts> entries;
        for (const host::XmlElementPtr& entry : childrenOf(setup)) {
            // The name is made before anything is validated, from the raw texts and the position,
            // so that each refusal below can say which module it means.
            const QString name = moduleName(entry, owner, ++position);
            if (entry->Name() != QLatin1String("Module"))
                refuse(QStringLiteral("the module setup of %1").arg(owner), QStringLiteral("it holds <%1>, which is no Module").arg(entry->Name()));
            // Has to come before the next steps: with entry true it guarantees Class, Leads and
            // FirstLead as whole numbers in range, which ofTerms and the two dereferences below
            // take for granted.
            module(entry, name, ids, true);
            ofTerms(entry, name, terms);
            const int32_t leads = *wholeNumber(entry, QStringLiteral("Leads"));
            const int32_t first = *wholeNumber(entry, QStringLiteral("FirstLead"));
            // The last post is inclusive: 2 leads from post 3 take posts 3 to 4, hence the minus
            // 1.
            entries.push_back(Posts{first, first + leads - 1, name});
            posts += leads;
            members(entry, name, [&](const host::XmlElementPtr& m, const QString& memberName) {
                // Validates what the member states before the comparison below dereferences it.
                // Leads may be absent from a member, and is then not compared.
                module(m, memberName, ids, false);
                // The run's copy gives every member its group's class and leads.
                for (const QString& attribute : {QStringLiteral("Class"), QStringLiteral("Leads")})
                    if (m->HasAttribute(attribute) && *wholeNumber(m, attribute) != *wholeNumber(entry, attribute))
                        refuse(memberName, QStringLiteral("its %1 \"%2\" differs from its group's (\"%3\"), which the run gives every member")
                                               .arg(attribute, m->GetAttribute(attribute), entry->GetAttribute(attribute)));
            });
        }
        // Tested before the overlaps, since modules that each fit the posts but together need more
        // must also overlap somewhere. In this order the message gives the total, which is the
        // real reason.
        if (posts > kPosts)
            refuse(QStringLiteral("the module setup of %1").arg(owner),
                   QStringLiteral("its modules need %1 lead posts, the analyzer has %2").arg(posts).arg(kPosts));
        // Two modules on one post would each be measured with the other's leads.
        const auto span = [](const Posts& p) {
            return p.first == p.last ? QStringLiteral("post %1").arg(p.first) : QStringLiteral("posts %1 to %2").arg(p.first).arg(p.last);
        };
        // Each pair is compared once, and the later entry is the one refused. Two inclusive spans
        // overlap when each starts no later than the other ends: posts 1 to 4 and 4 to 6 share
        // post 4, while 1 to 4 and 5 to 6 fail the test because 5 is beyond 4.
        for (std::size_t i = 0; i < entries.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (entries[i].first <= entries[j].last && entries[j].first <= entries[i].last)
                    refuse(entries[i].name, QStringLiteral("its lead posts overlap those of another module: it takes %1, %2 takes %3")
                                                .arg(span(entries[i]), entries[j].name, span(entries[j])));
    }

    // The "ModuleOptions" of a test group's configuration.
    void moduleOptions(const host::XmlElementPtr& options, const QString& owner) const
    {
        for (const host::XmlElementPtr& child : childrenOf(options)) {
            // Module options may bring a module setup of their own. It is held to the same rules
            // as the device's, with IDs and posts counted separately from it.
            if (child->Name() == QLatin1String("PlugInData"))
                moduleSetup(child, owner);
            else if (child->Name() != QLatin1String("FilterItem"))
                refuse(owner, QStringLiteral("its ModuleOptions hold <%1>, which is no FilterItem").arg(child->Name()));
            else if (child->GetAttribute(QStringLiteral("Name")).isEmpty())
                refuse(owner, QStringLiteral("its ModuleOptions hold a FilterItem without a Name"));
        }
    }

    // Every test element at every depth, in file order.
    void elements(const host::XmlElementPtr& parent)
    {
        for (const host::XmlElementPtr& element : childrenOf(parent, QStringLiteral("TestElement"))) {
            const QString testID = element->GetAttribute(QStringLiteral("TestID"));
            // Counted before any check, parents before their children, so that an element without
            // an ID can still be found by its place in the file.
            ++m_elements;
            const std::optional<int32_t> id = wholeNumber(element, QStringLiteral("ID"));
            // A missing ID is told apart from a bad one, because the usual name of an element is
            // built from its ID and would be blank here.
            if (!element->HasAttribute(QStringLiteral("ID")))
                refuse(QStringLiteral("the %1 test element (TestID %2)").arg(ordinal(m_elements), testID), QStringLiteral("it has no ID"));
            const QString name = QStringLiteral("test element %1 (TestID %2)").arg(element->GetAttribute(QStringLiteral("ID")), testID);
            if (!id || *id < 1)
                refuse(name, QStringLiteral("its ID is not a whole number from 1"));
            // IDs must differ across the whole file, not just among siblings, as the map belongs
            // to the object and is shared by all levels of the recursion. When the ID is taken,
            // emplace leaves the earlier entry in place, and its TestID goes into the message.
            if (const auto [it, added] = m_elementIDs.emplace(*id, testID); !added)
                refuse(name, QStringLiteral("the test element with TestID %1 has that ID too").arg(it->second));
            for (const host::XmlElementPtr& data : childrenOf(element, QStringLiteral("PlugInData"))) {
                for (const host::XmlElementPtr& options : childrenOf(data, QStringLiteral("ModuleOptions")))
                    moduleOptions(options, name);
                for (const host::XmlElementPtr& options : childrenOf(data, QStringLiteral("TestOptions")))
                    testOptions(options, name);
            }
            // Nested elements come after the element's own options, which keeps the count and the
            // first fault reported in file order.
            elements(element);
        }
    }

    // The run options of a test group, as the analyzer takes them: a value that is none of the
    // choices, or a delay that is no count of seconds, would run the tests otherwise than written.
    void testOptions(const host::XmlElementPtr& options, const QString& owner) const
    {
        // Accepts a whole number from 0 to high. With high 1, "2" and "0.5" are both refused, and
        // the message quotes the attribute as it was written.
        const auto check = [&](const host::XmlElementPtr& e, const QString& attribute, int32_t high, const QString& what) {
            if (e->GetAttribute(attribute).trimmed().isEmpty())
                return;  // its default
            const std::optional<int32_t> v = wholeNumber(e, attribute);
            if (!v || *v < 0 || *v > high)
                refuse(owner, QStringLiteral("its %1 %2 \"%3\" is not %4").arg(e->Name(), attribute, e->GetAttribute(attribute), what));
        };
        check(options, QStringLiteral("PowerOff"), 1, QStringLiteral("0 (the power-off screen after power off) or 1 (before)"));
        check(options, QStringLiteral("MAPPolarity"), 1, QStringLiteral("0 (normal) or 1 (reversed)"));
        check(options, QStringLiteral("PLConfiguration"), 1, QStringLiteral("0 (worst case) or 1 (all leads)"));
        for (const host::XmlElementPtr& delay : childrenOf(options, QStringLiteral("Delay")))
            for (const QString& attribute : {QStringLiteral("On"), QStringLiteral("Off")})
                check(delay, attribute, kMaxDelay, QStringLiteral("a whole number of seconds from 0 to %1").arg(kMaxDelay));
    }

    // Elements that name the plug-in but are none of its own, at every depth: the run would pass
    // over a misspelt test without a word.
    void strays(const host::XmlElementPtr& parent) const
    {
        // Looks at children of every name, not only test elements, since a misspelt element can
        // have any name and can stand anywhere in the tree.
        for (const host::XmlElementPtr& child : childrenOf(parent)) {
            if (child->GetAttribute(QStringLiteral("PlugIn")) == kZUR880 && child->Name() != QLatin1String("TestElement")
                && child->Name() != QLatin1String("PlugInData")) {
                // Whichever of the two identifiers the element carries goes into the message, as
                // in "(TestID 5, ID 3)". With neither, the brackets are left out as well.
                QStringList names;
                for (const QString& attribute : {QStringLiteral("TestID"), QStringLiteral("ID")})
                    if (child->HasAttribute(attribute))
                        names << QStringLiteral("%1 %2").arg(attribute, child->GetAttribute(attribute));
                refuse(QStringLiteral("the element <%1>%2").arg(child->Name(), names.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(names.join(QStringLiteral(", ")))),
                       QStringLiteral("it names the plug-in %1 but is no TestElement: the run would pass it over").arg(kZUR880));
            }
            // Descends into every child, also into those that passed, as a stray can lie inside a
            // valid test element.
            strays(child);
        }
    }

    // A sequence without a test would run, measure nothing and pass.
    void someTest(const host::XmlElementPtr& root) const
    {
        // A std::function rather than a plain lambda, because the body calls itself by name. A
        // group of the plug-in does not count as a test, but the elements inside it are searched,
        // as are those inside other plug-ins' elements. The search stops at the first test found.
        const std::function<bool(const host::XmlElementPtr&)> holdsTest = [&](const host::XmlElementPtr& parent) {
            for (const host::XmlElementPtr& element : childrenOf(parent, QStringLiteral("TestElement")))
                if ((element->GetAttribute(QStringLiteral("PlugIn")) == kZUR880
                     && element->GetAttribute(QStringLiteral("ClassName")) != ElementClass::TestGroup)
                    || holdsTest(element))
                    return true;
            return false;
        };
        if (!holdsTest(root))
            refuse(QStringLiteral("the sequence"),
                   QStringLiteral("it holds no test of the plug-in %1 (a TestElement of class %2 or %3): the run would measure nothing")
                       .arg(kZUR880, ElementClass::TestSingle, ElementClass::TestMulti));
    }

    // The modules a stored result was measured with, at every depth: each as a module of the
    // device must be, so that neither the report nor a run takes a number that is none.
    void resultModules(const host::XmlElementPtr& parent) const
    {
        for (const host::XmlElementPtr& element : childrenOf(parent, QStringLiteral("TestElement"))) {
            const QString owner = QStringLiteral("the result of test element %1 (TestID %2)")
                                      .arg(element->GetAttribute(QStringLiteral("ID")), element->GetAttribute(QStringLiteral("TestID")));
            // Only the modules themselves are checked here. Nomenclature, overlaps, the total of
            // posts and the agreement of members with their group are left to moduleSetup.
            for (const host::XmlElementPtr& result : childrenOf(element, QStringLiteral("ResultItem")))
                for (const host::XmlElementPtr& data : childrenOf(result, QStringLiteral("PlugInData"))) {
                    const host::XmlElementPtr setup = data->FindChild(QStringLiteral("ModuleSetup"));
                    // A fresh map for each stored setup: the same module may appear in many
                    // results with the same ID, which is no duplicate.
                    std::map<int32_t, QString> ids;
                    std::size_t position = 0;
                    // The setup may be null when the result holds none, and the loop then does
                    // nothing. Children that are not modules are passed over and do not count
                    // towards the position.
                    for (const host::XmlElementPtr& entry : childrenOf(setup, QStringLiteral("Module"))) {
                        const QString name = moduleName(entry, owner, ++position);
                        module(entry, name, ids, true);
                        members(entry, name, [&](const host::XmlElementPtr& m, const QString& memberName) { module(m, memberName, ids, false); });
                    }
                }
            resultModules(element);
        }
    }

private:
    // Each member of a group entry (named name), with its own name.
    static void members(const host::XmlElementPtr& entry, const QString& name,
                        const std::function<void(const host::XmlElementPtr&, const QString&)>& visit)
    {
        // Only the exact text "True" makes an entry a group. Modules nested in any other entry are
        // not visited.
        if (entry->GetAttribute(QStringLiteral("Group")) != QLatin1String("True"))
            return;
        std::size_t member = 0;
        for (const host::XmlElementPtr& m : childrenOf(entry, QStringLiteral("Module")))
            visit(m, QStringLiteral("the %1 member of %2").arg(ordinal(++member), name));
    }

    // The terms of a module setup's classes: 0 IEC, 1 AAMI (missing or empty: 0).
    int32_t nomenclature(const host::XmlElementPtr& setup, const QString& owner) const
    {
        const QString text = setup->GetAttribute(QStringLiteral("Nomenclature"));
        if (text.trimmed().isEmpty())
            return 0;
        // Blank text has returned 0 above, so an empty result here means text that is no whole
        // number.
        const std::optional<int32_t> terms = wholeNumber(setup, QStringLiteral("Nomenclature"));
        if (!terms || (*terms != 0 && *terms != 1))
            refuse(QStringLiteral("the module setup of %1").arg(owner),
                   QStringLiteral("Nomenclature \"%1\" is not 0 (IEC terms) or 1 (AAMI terms)").arg(text));
        return *terms;
    }

    // A class of the other terms is measured by neither terms' runner: nothing of it would run.
    void ofTerms(const host::XmlElementPtr& m, const QString& name, int32_t terms) const
    {
        // Needs a Class that module has already accepted, as the value is dereferenced unchecked.
        // Classes 1 to 3 are IEC and 4 and 5 AAMI: class 2 under Nomenclature 1 is refused, class
        // 4 passes.
        const int32_t cls = *wholeNumber(m, QStringLiteral("Class"));
        const bool aami = cls >= 4;
        if (aami != (terms == 1))
            refuse(name, QStringLiteral("Class \"%1\" is %2, but its module setup names the %3")
                             .arg(m->GetAttribute(QStringLiteral("Class")), aami ? QStringLiteral("an AAMI class") : QStringLiteral("an IEC class"),
                                  terms == 1 ? QStringLiteral("AAMI terms (Nomenclature 1: 4 non-isolated, 5 isolated)")
                                             : QStringLiteral("IEC terms (Nomenclature 0 or none: 1 B, 2 BF, 3 CF)")));
    }

    // Builds the text that identifies a module in messages, such as: module 3 ("ABC") of the
    // device. It works on unchecked attributes and judges nothing, so it can be called before
    // module.
    static QString moduleName(const host::XmlElementPtr& module, const QString& owner, std::size_t position)
    {
        // A module is known by the field that names it, else by its first field.
        QString code;
        const std::vector<host::XmlElementPtr> items = childrenOf(module, QStringLiteral("Item"));
        // The loop does not stop at a match, so with several key fields the last one counts. A key
        // field with empty text leaves the first field to be used.
        for (const host::XmlElementPtr& item : items)
            if (item->GetAttribute(QStringLiteral("Key")) == QLatin1String("True"))
                code = item->Text();
        if (code.isEmpty() && !items.empty())
            code = items.front()->Text();
        // Without an ID the position stands in for it, as in "the 2nd module".
        const QString id = module->GetAttribute(QStringLiteral("ID"));
        const QString which = id.isEmpty() ? QStringLiteral("the %1 module").arg(ordinal(position)) : QStringLiteral("module %1").arg(id);
        return QStringLiteral("%1%2 of %3").arg(which, code.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(code), owner);
    }

    // One module or group entry (entry: it takes posts of its own); members of a group share the
    // group's posts and are checked for what they state.
    void module(const host::XmlElementPtr& m, const QString& name, std::map<int32_t, QString>& ids, bool entry) const
    {
        const std::optional<int32_t> id = wholeNumber(m, QStringLiteral("ID"));
        if (!id || *id < 1)
            refuse(name, m->HasAttribute(QStringLiteral("ID")) ? QStringLiteral("its ID is not a whole number from 1") : QStringLiteral("it has no ID"));
        // Registers the ID for the modules that follow. The stored name is what a later
        // duplicate's message refers to, so the caller decides by the map it passes how far
        // uniqueness reaches.
        if (const auto [it, added] = ids.emplace(*id, name); !added)
            refuse(name, QStringLiteral("%1 has the same ID").arg(it->second));
        // An entry must have the attribute, while a member may leave it out. One that is present
        // must be in range in either case.
        const auto inRange = [&](const QString& attribute, int32_t low, int32_t high, const QString& what) {
            if (!entry && !m->HasAttribute(attribute))
                return;
            const std::optional<int32_t> v = wholeNumber(m, attribute);
            if (!v || *v < low || *v > high)
                refuse(name, m->HasAttribute(attribute) ? QStringLiteral("%1 \"%2\" is not %3").arg(attribute, m->GetAttribute(attribute), what)
                                                        : QStringLiteral("it has no %1").arg(attribute));
        };
        // Loading gives a module without a class the class B, which judges a CF part by B's limits.
        if (!m->HasAttribute(QStringLiteral("Class")))
            refuse(name, QStringLiteral("it has no Class (1 B, 2 BF, 3 CF, 4 non-isolated, 5 isolated)"));
        inRange(QStringLiteral("Class"), 1, 5, QStringLiteral("a module class (1 B, 2 BF, 3 CF, 4 non-isolated, 5 isolated)"));
        inRange(QStringLiteral("Leads"), 1, kPosts, QStringLiteral("a number of leads from 1 to %1").arg(kPosts));
        inRange(QStringLiteral("FirstLead"), 1, kPosts, QStringLiteral("a lead post from 1 to %1").arg(kPosts));
        // Read again as optionals, because a member may state only one of the two, and the sum can
        // be judged only when both are there.
        const std::optional<int32_t> leads = wholeNumber(m, QStringLiteral("Leads"));
        const std::optional<int32_t> first = wholeNumber(m, QStringLiteral("FirstLead"));
        // 3 leads from post 8 end at post 10 and fit, 4 would end at 11. Both values are at most
        // kPosts by now, so the sum cannot overflow.
        if (leads && first && *first + *leads - 1 > kPosts)
            refuse(name, QStringLiteral("its %1 leads from post %2 on would need posts up to %3, the analyzer has %4")
                             .arg(*leads)
                             .arg(*first)
                             .arg(*first + *leads - 1)
                             .arg(kPosts));
    }

    QString m_path;
    std::size_t m_elements = 0;
    // From the ID of each test element met so far to its TestID, for the message about a
    // duplicate.
    std::map<int32_t, QString> m_elementIDs;
};

}  // namespace

void checkSequence(const QString& path, const host::XmlDocumentPtr& document)
{
    Check check(path);
    const host::XmlElementPtr root = document->RootElement();
    // Takes only the data directly under the root that names this plug-in. Data of other plug-ins
    // there is not judged.
    for (const host::XmlElementPtr& data : childrenOf(root, QStringLiteral("PlugInData")))
        if (data->GetAttribute(QStringLiteral("PlugIn")) == kZUR880)
            check.moduleSetup(data, QStringLiteral("the device"));
    check.elements(root);
    // Comes last, so a fault in a properly named element is reported before a misspelt one.
    check.strays(root);
}

void checkLoaded(const QString& path, const host::XmlDocumentPtr& document, bool forRun)
{
    Check check(path);
    const host::XmlElementPtr root = document->RootElement();
    // Runs for a report as well as for a run, whereas the search for a test matters only when
    // something is to be measured.
    check.resultModules(root);
    if (forRun)
        check.someTest(root);
}

}  // namespace app
