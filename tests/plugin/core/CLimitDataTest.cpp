/*
 * Checks how CLimitData reads, saves, copies, rebuilds and creates sets of standards, and how it
 * judges readings against their limits. Stored XML goes in through Load and comes back through
 * Save as text, so most state checks compare one string; the rest flatten standards into short
 * text lists. Creating and rebuilding depend on the owner element, which supplies keys and unit,
 * and on a nomenclature held by a scoped plug-in, so the fixtures set up both before they fill the
 * limits. Judging takes a fake measurement plus a set of candidates that name standards by
 * identity, while the bounds come from the standards the object itself holds.
 */
#include "host/HostApp.h"
#include "host/HostErrors.h"
#include "host/HostStandards.h"
#include "host/TestSetup.h"
#include "plugin/core/CLimitData.h"
#include "plugin/core/CModuleSetup.h"
#include "support/Caught.h"
#include "support/FakeAutoTest.h"
#include "support/RecordingReport.h"
#include "support/RunContextStub.h"
#include "support/TestPlugIn.h"
#include "support/XmlText.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {

// Errors that come out of CLimitData are compared with this source, including one first raised by
// the host while it reads a standard.
const QString kSource = QStringLiteral("OlvexVPI.CLimitData");

// Two standards of a multi test that needs modules, as stored under nomenclature 0.
const char* const kStored =
    "<?xml version=\"1.0\"?>\n"
    "<ExpectedResult>\n"
    "  <Standard Identifier=\"IEC 62353\" Name=\"Direct\" Kind=\"1\">\n"
    "    <Limit Key=\"::B\" Unit=\"µA\" Upper=\"5000\" UpperEnabled=\"True\" Lower=\"0\" LowerEnabled=\"False\" />\n"
    "    <Limit Key=\"::BF\" Unit=\"µA\" Upper=\"5000\" UpperEnabled=\"True\" Lower=\"0\" LowerEnabled=\"False\" />\n"
    "    <Limit Key=\"::CF\" Unit=\"µA\" Upper=\"50\" UpperEnabled=\"True\" Lower=\"0\" LowerEnabled=\"False\" />\n"
    "  </Standard>\n"
    "  <Standard Identifier=\"IEC 60601-1\" Name=\"Patient leakage\" Kind=\"3\">\n"
    "    <Limit Key=\"::BF\" Unit=\"µA\" Upper=\"100\" UpperEnabled=\"True\" Lower=\"2.5\" LowerEnabled=\"True\" />\n"
    "  </Standard>\n"
    "</ExpectedResult>\n";

// When Save gives no element the result is an empty string, so a comparison with expected XML
// fails with a readable difference instead of dereferencing null.
QString savedXml(CLimitData& limits)
{
    const auto element = limits.Save(host::HostXml::CreateDocument());
    return element ? xmlText(element) : QString();
}

// Host collections count from 1, hence the loop bounds. A null set gives an empty list, just as an
// empty set does, so tests that care about the difference check the pointer separately.
QStringList identities(const host::StandardSetPtr& set)
{
    QStringList out;
    for (int32_t i = 1; set && i <= set->Count(); ++i)
        out << set->Item(i)->Identifier() + QLatin1Char('/') + set->Item(i)->Name();
    return out;
}

// Writes each limit as key, unit and the enabled bounds, for example "::BF µA <=100 >=2.5". A
// disabled bound is left out whatever value it stores: the stored "::B" limit with Lower 0
// disabled reads "::B µA <=5000". The standard must not be null.
QStringList limitsOf(const host::StandardPtr& standard)
{
    QStringList out;
    const auto limits = standard->Limits();
    for (int32_t i = 1; i <= limits->Count(); ++i) {
        const auto l = limits->Item(i);
        QString text = l->Key() + QLatin1Char(' ') + l->Unit();
        if (l->LimitEnabled(host::LimitUpper))
            text += QStringLiteral(" <=%1").arg(l->LimitValue(host::LimitUpper));
        if (l->LimitEnabled(host::LimitLower))
            text += QStringLiteral(" >=%1").arg(l->LimitValue(host::LimitLower));
        out << text;
    }
    return out;
}

// Makes a standard with an identity and kind 1 but adds no limits to it. As a candidate it can
// therefore only point to a held standard by identifier and name; it brings no bounds of its own.
host::StandardPtr standard(const QString& identifier, const QString& name)
{
    auto s = std::make_shared<host::HostStandard>();
    s->Init(identifier, name, 1);
    return s;
}

// A reading with fixed answers. Key and LimitKey return the same text, so these tests do not tell
// which of the two the limits are looked up by.
class Measured : public host::IMeasurement {
public:
    Measured(QString limitKey, QVariant value, QString flags = {}, QString unit = {})
        : m_limitKey(std::move(limitKey)), m_value(std::move(value)), m_flags(std::move(flags)), m_unit(std::move(unit))
    {
    }
    QString Description() override { return {}; }
    QString Key() override { return m_limitKey; }
    QString LimitKey() override { return m_limitKey; }
    int32_t Status() override { return 0; }
    QString Unit() override { return m_unit; }
    // A value "fails" cannot be read: the measurement raises, as a host's may.
    QVariant Value() override
    {
        // The error is raised at each read and not on construction, so it surfaces inside the code
        // under test, which has to deal with it there.
        if (m_value == QVariant(QStringLiteral("fails")))
            platform::raise(platform::errors::Overflow, QStringLiteral("Measured"), QStringLiteral("Overflow"));
        return m_value;
    }
    QVariant PresetValue() override { return {}; }
    int32_t ValueType() override { return 1; }
    QString ValueFormat() override { return {}; }
    QString Flags() override { return m_flags; }
    QString ToolTipText() override { return {}; }
    void Load(const host::XmlElementPtr&, const host::LoadContextPtr&) override {}
    host::XmlElementPtr Save(const host::XmlDocumentPtr&) override { return nullptr; }

private:
    QString m_limitKey;
    QVariant m_value;
    QString m_flags;
    QString m_unit;
};

// Both fields start null and are filled by the test. The key passed to PlugInData is ignored, so
// whatever name the caller asks for, it gets the same module setup.
class RunContext : public RunContextStub {
public:
    host::ObjectPtr modules;
    host::StandardSetPtr selected;
    host::ObjectPtr PlugInData(const QString&) override { return modules; }
    host::StandardSetPtr SelectedStandards() override { return selected; }
};

// The limits of a multi test (test ID 910, µA) that needs modules, loaded from kStored.
struct LoadedLimits : testing::Test {
    // The members below are initialised before this body runs, so the plug-in with nomenclature 0
    // is in place when the stored standards are loaded. Tests that need another nomenclature or
    // owner change it afterwards.
    LoadedLimits()
    {
        // The second argument is the flag that HasDialog later returns.
        limits->Init(owner, true);
        limits->Load(parseXml(QString::fromUtf8(kStored)), nullptr);
    }
    ScopedPlugIn plugIn{0};
    std::shared_ptr<FakeAutoTest> owner = std::make_shared<FakeAutoTest>(910, true, QStringLiteral("µA"));
    std::shared_ptr<CLimitData> limits = std::make_shared<CLimitData>();
};

}  // namespace

TEST_F(LoadedLimits, SavesAsExpectedResultAttributeByAttribute)
{
    // The comparison is on the full text, so attribute order, the spelling of "True" and "False",
    // number formats such as 2.5 and the indentation all count as part of the stored format.
    EXPECT_EQ(savedXml(*limits), QString::fromUtf8(kStored));
}

// A new copy of a template saves its emptied standards so; the load keeps them as they came.
TEST_F(LoadedLimits, AnEmptyExpectedResultLoadsAsAnEmptySetThatSavesAgain)
{
    // This second load replaces the two standards the fixture loaded. The set must exist with
    // count 0; a null set would mean that nothing was ever loaded.
    limits->Load(parseXml(QStringLiteral("<ExpectedResult/>")), nullptr);
    ASSERT_TRUE(limits->Standards());
    EXPECT_EQ(limits->Standards()->Count(), 0);
    EXPECT_EQ(savedXml(*limits), QStringLiteral("<?xml version=\"1.0\"?>\n<ExpectedResult />\n"));
    limits->UpdateStandardsCollection();  // an empty reference copy rebuilds nothing
    EXPECT_EQ(limits->Standards()->Count(), 0);
    // Nothing to judge, print or fail by.
    EXPECT_FALSE(limits->FindFailedStandards(nullptr, nullptr));
    EXPECT_TRUE(limits->CreateStandard(QStringLiteral("IEC 60601-1"), QStringLiteral("Ed. 3")));
    EXPECT_EQ(limits->Standards()->Count(), 1);
}

TEST_F(LoadedLimits, AFailedLoadKeepsTheStandards)
{
    // The root element's name is checked: anything but ExpectedResult is refused with the host's
    // own error number, but under this class's source and with a description.
    const auto wrongName = caught([&] { limits->Load(parseXml(QStringLiteral("<Limits/>")), nullptr); });
    ASSERT_TRUE(wrongName);
    EXPECT_EQ(wrongName->number(), host::HostErrors::NotExpectedResult);
    EXPECT_EQ(wrongName->source(), kSource);
    EXPECT_EQ(wrongName->helpContext(), 1);
    EXPECT_FALSE(wrongName->description().isEmpty());

    // A standards element that does not read is the host's error, passed on from here.
    const auto unreadable = caught([&] {
        limits->Load(parseXml(QStringLiteral("<ExpectedResult><Standard Name=\"x\"/></ExpectedResult>")), nullptr);
    });
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->number(), host::StandardErrors::InvalidElement);
    EXPECT_EQ(unreadable->source(), kSource);

    EXPECT_EQ(caught([&] { limits->Load(nullptr, nullptr); })->number(), platform::errors::ObjectRequired);
    // Three loads have failed by now, for a wrong root, an unreadable standard and a null element.
    // None may have emptied or half replaced the current set, so a caller can go on with the old
    // limits after catching the error.
    EXPECT_EQ(savedXml(*limits), QString::fromUtf8(kStored));
}

TEST_F(LoadedLimits, CloneIsIndependentAndHasNoOwner)
{
    // The flag is set to false because a fresh object has true; otherwise the check below could
    // not tell a copied flag from the default. The owner is set here too, so a null owner in the
    // copy shows that Clone leaves it out.
    limits->Init(owner, false);
    const auto copy = std::dynamic_pointer_cast<CLimitData>(limits->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Owner(), nullptr);
    EXPECT_FALSE(copy->HasDialog());
    EXPECT_EQ(savedXml(*copy), QString::fromUtf8(kStored));

    // One change goes into a limit and one into the set, so a copy that shared either the set or
    // the standards inside it would show up in the original's XML.
    copy->Standards()->Item(1)->Limits()->Item(1)->setLimitValue(host::LimitUpper, 1);
    copy->Standards()->Remove(QStringLiteral("IEC 60601-1"), QStringLiteral("Patient leakage"));
    EXPECT_EQ(savedXml(*limits), QString::fromUtf8(kStored));

    // The copy's reference is its own: rebuilding it keeps the copy's current values.
    copy->Init(owner, true);
    copy->UpdateStandardsCollection();
    // The reference still holds 5000 for "::B", while the copy's current value was set to 1.
    // Seeing 1 here shows that rebuilding takes bounds from the current standards and not from the
    // reference.
    EXPECT_EQ(limitsOf(copy->Standards()->Item(1)), (QStringList{"::B µA <=1", "::BF µA <=5000", "::CF µA <=50"}));

    CLimitData empty;
    const auto emptyCopy = empty.Clone();
    EXPECT_EQ(emptyCopy->Standards(), nullptr);
    EXPECT_TRUE(emptyCopy->HasDialog());
}

TEST_F(LoadedLimits, CopyFromTakesStandardsAndTheDialogFlag)
{
    limits->Init(owner, false);
    // The target starts with the flag true and the source has false, so the flag seen afterwards
    // can only have come from the source.
    auto other = std::make_shared<CLimitData>();
    other->Init(owner, true);
    other->CopyFrom(limits);
    EXPECT_EQ(savedXml(*other), QString::fromUtf8(kStored));
    EXPECT_FALSE(other->HasDialog());
    // The standards are separate objects with equal content, so later edits in one holder do not
    // reach the other.
    EXPECT_NE(other->Standards()->Item(1), limits->Standards()->Item(1));
    // Copying from a fresh object clears the target: its standards become null, not an empty set,
    // and the flag returns to true.
    other->CopyFrom(std::make_shared<CLimitData>());
    EXPECT_EQ(other->Standards(), nullptr);
    EXPECT_TRUE(other->HasDialog());
    EXPECT_TRUE(caught([&] { other->CopyFrom(nullptr); }));
}

TEST_F(LoadedLimits, RebuildingUnderNomenclature1DropsTheBodyLimit)
{
    // A standard made after loading has no reference copy and stays as it is.
    limits->CreateStandard(QStringLiteral("Local"), QStringLiteral("Clinic"));
    limits->Standards()->Item(1)->Limits()->Item(2)->setLimitValue(host::LimitUpper, 4000);  // edited ::BF
    // The nomenclature changes after loading and after the edit, so the standards still have their
    // old keys until UpdateStandardsCollection runs.
    plugIn.plugIn->setNomenclature(1);

    limits->UpdateStandardsCollection();

    // "Local" was added last but now comes first: the standard that is kept holds its place, and
    // the rebuilt ones follow it in their loaded order. Code that remembers a position across a
    // rebuild would point at another standard.
    EXPECT_EQ(identities(limits->Standards()),
              (QStringList{"Local/Clinic", "IEC 62353/Direct", "IEC 60601-1/Patient leakage"}));
    // "Local" was created under nomenclature 0 and is not rebuilt, so it keeps "::B" although the
    // element no longer has that key.
    EXPECT_EQ(limitsOf(limits->Standards()->Item(1)), (QStringList{"::B µA", "::BF µA", "::CF µA"}));
    // "::B" is gone, and "::BF" carries the edited 4000 and not the loaded 5000.
    EXPECT_EQ(limitsOf(limits->Standards()->Item(2)), (QStringList{"::BF µA <=4000", "::CF µA <=50"}));
    // This standard had a limit for "::BF" alone, and rebuilding does not add one for "::CF"
    // although the element has that key. Limits are carried over by key; missing ones are not
    // filled in as long as some key matches.
    EXPECT_EQ(limitsOf(limits->Standards()->Item(3)), (QStringList{"::BF µA <=100 >=2.5"}));
    EXPECT_EQ(limits->Standards()->Item(3)->Kind(), 3);
}

TEST_F(LoadedLimits, RebuildingForKeysTheStandardLacksGivesTheDefaults)
{
    // Neither loaded standard has a limit for "::ST", so nothing can be carried over. Both end up
    // with the element's default limit: the new key, the owner's new unit mA and no bounds. The
    // kind falls back to 1 as well, even for the second standard, which was loaded with 3.
    owner->setRequireModules(false);  // the element now has the one key "::ST"
    owner->setUnit(QStringLiteral("mA"));
    limits->UpdateStandardsCollection();
    for (int32_t i = 1; i <= 2; ++i) {
        EXPECT_EQ(limitsOf(limits->Standards()->Item(i)), QStringList{"::ST mA"}) << i;
        EXPECT_EQ(limits->Standards()->Item(i)->Kind(), 1) << i;
    }
}

TEST_F(LoadedLimits, RebuildingWithoutOwnerKeepsNoLimit)
{
    // Without an owner there are no keys to match, so the limits are dropped while the standards
    // keep their identities. Unlike CreateStandard, rebuilding does not raise here.
    limits->Init(nullptr, true);
    limits->UpdateStandardsCollection();
    EXPECT_EQ(identities(limits->Standards()), (QStringList{"IEC 62353/Direct", "IEC 60601-1/Patient leakage"}));
    EXPECT_EQ(limits->Standards()->Item(1)->Limits()->Count(), 0);
}

TEST(CLimitData, CreateStandardAddsTheElementsDefaultLimits)
{
    // Nomenclature 1 gives a module test the keys "::BF" and "::CF"; under 0 it would also have
    // "::B".
    const ScopedPlugIn plugIn(1);
    const auto owner = std::make_shared<FakeAutoTest>(910, true, QStringLiteral("µA"));
    CLimitData limits;
    limits.Init(owner, true);
    const auto first = limits.CreateStandard(QStringLiteral("IEC 62353"), QStringLiteral("Direct"));
    // The unit is read when a standard is created. The first one therefore stays in µA after this
    // change, and the second gets mA.
    owner->setUnit(QStringLiteral("mA"));
    const auto second = limits.CreateStandard(QStringLiteral("IEC 62353"), QStringLiteral("Alternative"));

    // For each new standard the plug-in is first asked for a template, by test ID and identity. It
    // has none here, so the default limits are used.
    EXPECT_EQ(plugIn.plugIn->requests, (QStringList{"910 IEC 62353/Direct", "910 IEC 62353/Alternative"}));
    EXPECT_EQ(identities(limits.Standards()), (QStringList{"IEC 62353/Direct", "IEC 62353/Alternative"}));
    // The returned standard is the very object in the set, so callers can edit it in place, as the
    // fixtures further down do.
    EXPECT_EQ(limits.Standards()->Item(1), first);
    EXPECT_EQ(first->Kind(), 1);
    EXPECT_EQ(limitsOf(first), (QStringList{"::BF µA", "::CF µA"}));
    EXPECT_EQ(limitsOf(second), (QStringList{"::BF mA", "::CF mA"}));
}

TEST(CLimitData, CreateStandardTakesTheTemplatesStandard)
{
    const ScopedPlugIn plugIn(0);
    auto fromTemplate = standard(QStringLiteral("IEC 62353"), QStringLiteral("Direct"));
    fromTemplate->AddLimit(std::make_shared<host::HostStandardLimit>());
    plugIn.plugIn->templateStandard = fromTemplate;
    const auto owner = std::make_shared<FakeSingleTest>(110, false, QStringLiteral("Ω"));
    CLimitData limits;
    limits.Init(owner, true);
    // A standard supplied by the template is added as it is, not copied and not topped up with
    // default limits. Editing the result would thus edit the object the plug-in handed out.
    EXPECT_EQ(limits.CreateStandard(QStringLiteral("IEC 62353"), QStringLiteral("Direct")), fromTemplate);
    EXPECT_EQ(limits.Standards()->Count(), 1);
}

TEST(CLimitData, CreateStandardWithoutPlugInOrOwner)
{
    // Before start-up there are no templates; a single test's key needs no settings.
    const auto owner = std::make_shared<FakeSingleTest>(110, true, QStringLiteral("Ω"));
    CLimitData limits;
    limits.Init(owner, true);
    EXPECT_EQ(limitsOf(limits.CreateStandard(QStringLiteral("A"), QStringLiteral("B"))), QStringList{"::ST Ω"});

    CLimitData ownerless;
    const auto e = caught([&] { ownerless.CreateStandard(QStringLiteral("A"), QStringLiteral("B")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), platform::errors::ObjectRequired);
    EXPECT_EQ(e->source(), kSource);
    // The failed call must not leave an empty set behind, because the null set means that there
    // are no standards yet.
    EXPECT_EQ(ownerless.Standards(), nullptr);

    const auto foreign = FakeElement::make(QStringLiteral("Other"), 5);  // not an element of this plug-in
    // Init accepts any element. Its type is checked only once CreateStandard needs a test, and the
    // error differs from that for a missing owner: TypeMismatch instead of ObjectRequired.
    ownerless.Init(foreign, true);
    EXPECT_EQ(caught([&] { ownerless.CreateStandard(QStringLiteral("A"), QStringLiteral("B")); })->number(),
              platform::errors::TypeMismatch);
}

TEST(CLimitData, DescriptionStaysEmptyAndThereIsNoDialogYet)
{
    CLimitData limits;
    // The setter accepts the text without an error and drops it.
    limits.setDescription(QStringLiteral("text"));
    EXPECT_EQ(limits.Description(), QString());
    // A fresh object reports true from HasDialog, yet no dialog is created, so a caller has to
    // check the pointer and not rely on the flag.
    EXPECT_EQ(limits.CreateDialog(), nullptr);
    limits.Init(nullptr, false);
    EXPECT_FALSE(limits.HasDialog());
    EXPECT_EQ(limits.CreateDialog(), nullptr);
}

// --- FindFailedStandards ---

namespace {

// An empty list in "failed" stands for a null result, not for an empty set; the test body checks
// the two cases separately.
struct FailCase {
    const char* key;
    QVariant value;
    const char* flags;
    QStringList failed;  // identities, in the candidates' order
    // Lets a failing case be named by its data, for example "::BF=99999 flags O", in place of a
    // byte dump.
    friend std::ostream& operator<<(std::ostream& o, const FailCase& c)
    {
        return o << c.key << '=' << c.value.toString().toStdString() << (*c.flags ? " flags " : "") << c.flags;
    }
};

// Standards "Tight" (::BF at most 100), "Wide" (::BF at most 500) and "Band" (::BF 10 to 500).
// The candidates name them in the order Wide, Foreign (not held), Band, Tight.
class FindFailedStandards : public testing::TestWithParam<FailCase> {
protected:
    FindFailedStandards()
    {
        limits.Init(owner, true);
        const auto add = [&](const char* name, const QString& upper, const QString& lower) {
            const auto s = limits.CreateStandard(QStringLiteral("S"), QString::fromLatin1(name));
            // CreateStandard has already put in the element's default limits. They are removed so
            // that the one limit added below decides the outcome. Since the returned standard is
            // the one in the set, no further call is needed to store it.
            s->Limits()->Clear();
            auto l = std::make_shared<host::HostStandardLimit>();
            l->Init(QStringLiteral("::BF"), QStringLiteral("µA"), upper, lower);
            s->AddLimit(l);
        };
        add("Tight", QStringLiteral("100"), QString());
        add("Wide", QStringLiteral("500"), QString());
        add("Band", QStringLiteral("500"), QStringLiteral("10"));
        // The order differs from that of creation (Tight, Wide, Band), so the expected lists show
        // whose order the result follows. "Foreign" has to be skipped without an error.
        for (const char* name : {"Wide", "Foreign", "Band", "Tight"})
            candidates->Add(standard(QStringLiteral("S"), QString::fromLatin1(name)));
    }
    ScopedPlugIn plugIn{0};
    std::shared_ptr<FakeAutoTest> owner = std::make_shared<FakeAutoTest>(910, true, QStringLiteral("µA"));
    CLimitData limits;
    std::shared_ptr<host::HostStandardSet> candidates = std::make_shared<host::HostStandardSet>();
};

}  // namespace

TEST_P(FindFailedStandards, GivesThisElementsFailingStandards)
{
    const FailCase& c = GetParam();
    const auto failed =
        limits.FindFailedStandards(std::make_shared<Measured>(QString::fromLatin1(c.key), c.value, QString::fromLatin1(c.flags), QStringLiteral("µA")),
                                   candidates);
    if (c.failed.isEmpty()) {
        EXPECT_EQ(failed, nullptr);
        return;
    }
    ASSERT_TRUE(failed);
    EXPECT_EQ(identities(failed), c.failed);
    // The element's own standards, not the candidates.
    EXPECT_EQ(failed->Item(1), limits.Standards()->Item(0, QStringLiteral("S"), failed->Item(1)->Name()));
}

// Bounds are inclusive at both ends: 100.0 passes Tight and 10 passes Band. At 100.5 Tight fails
// but Wide and Band, up to 500, do not; 9.0 is under Band's 10 alone. With the flag "O" the number
// no longer matters: even 1.0 fails all three, because a reading in overflow cannot meet an upper
// bound. The text " 150 " is read as 150 despite the spaces and fails Tight. The values come as
// double, float, int and text, since a measurement may deliver any of them.
INSTANTIATE_TEST_SUITE_P(
    Readings, FindFailedStandards,
    testing::Values(FailCase{"::BF", 50.0, "", {}},                                   // passes all
                    FailCase{"::BF", 100.0, "", {}},                                  // equal to the bound passes
                    FailCase{"::BF", 100.5, "", {"S/Tight"}},                         //
                    FailCase{"::BF", 600.0f, "", {"S/Wide", "S/Band", "S/Tight"}},    // candidates' order
                    FailCase{"::BF", 9.0, "", {"S/Band"}},                            // under the lower bound
                    FailCase{"::BF", 10, "", {}},                                     //
                    FailCase{"::BF", 99999, "O", {"S/Wide", "S/Band", "S/Tight"}},    // overflow fails upper bounds
                    FailCase{"::BF", 1.0, "O", {"S/Wide", "S/Band", "S/Tight"}},      //
                    FailCase{"::CF", 600.0, "", {}},                                  // a key without limit passes
                    FailCase{"::BF", QStringLiteral(" 150 "), "", {"S/Tight"}},       // a text that is a number
                    FailCase{"::BF", QStringLiteral("n/a"), "", {"S/Wide", "S/Band", "S/Tight"}},  // one that is not
                    FailCase{"::BF", QVariant(), "", {"S/Wide", "S/Band", "S/Tight"}}));  // no value fails every limit

TEST_F(FindFailedStandards, WithoutStandardsMeasurementOrCandidatesNoneFails)
{
    // 1000 is above all three upper bounds, so a null result below can only come from the missing
    // candidates or standards.
    const auto over = std::make_shared<Measured>(QStringLiteral("::BF"), 1000.0);
    EXPECT_EQ(limits.FindFailedStandards(nullptr, candidates), nullptr);
    EXPECT_EQ(limits.FindFailedStandards(over, nullptr), nullptr);
    EXPECT_EQ(limits.FindFailedStandards(over, std::make_shared<host::HostStandardSet>()), nullptr);
    CLimitData empty;
    EXPECT_EQ(empty.FindFailedStandards(over, candidates), nullptr);
}

TEST_F(LoadedLimits, PrintsItsStandardsWithTheRunsCaptions)
{
    auto run = std::make_shared<RunContext>();
    auto modules = std::make_shared<CModuleSetup>();
    // The run brings its own module setup with nomenclature 1, while the fixture's plug-in stays
    // at 0, so the two sources can be told apart.
    modules->setNomenclature(1);
    run->modules = modules;
    run->selected = std::make_shared<host::HostStandardSet>();
    // Only one of the two held standards is selected, which is why "Direct" must not appear in the
    // report.
    run->selected->Add(standard(QStringLiteral("IEC 60601-1"), QStringLiteral("Patient leakage")));
    auto report = std::make_shared<RecordingReport>();

    limits->PrintReport(report, run);

    const QString text = report->Text();
    EXPECT_TRUE(text.contains(QStringLiteral("IEC 60601-1 Patient leakage"))) << text.toStdString();
    // The expected caption goes through the same translation as the report, so the check does not
    // depend on the language.
    EXPECT_TRUE(text.contains(host::HostApp::Translate(QStringLiteral("ZUR880"), QStringLiteral("20804::Non-Isolated")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Direct"))) << text.toStdString();

    // With no standards held, the report must not be touched at all, not even for a heading.
    CLimitData none;
    auto quiet = std::make_shared<RecordingReport>();
    none.PrintReport(quiet, run);
    EXPECT_TRUE(quiet->calls.isEmpty());
}

// --- Judge ---

namespace {

struct JudgeCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    const char* key;
    QVariant value;
    const char* unit;  // the reading's
    // 0 means not judged, 1 passed and 2 failed.
    int32_t status;
    // The standard's name without its identifier; empty unless the reading failed.
    const char* failedStandard;
    const char* reason;  // a part of it; "" when there is none
};
// Found by the test framework when it prints the parameter, so output shows the case name alone.
void PrintTo(const JudgeCase& c, std::ostream* os)
{
    *os << c.name;
}

// "PE" limits ::ST at most 200 mOhm, "Leak" ::BF at most 100 uA, "Bare" ::CF with no bound.
class Judge : public testing::TestWithParam<JudgeCase> {
protected:
    Judge()
    {
        limits.Init(owner, true);
        const auto add = [&](const char* name, const char* key, const char* unit, const QString& upper) {
            const auto s = limits.CreateStandard(QStringLiteral("S"), QString::fromLatin1(name));
            // Here too the default limits must go: with them, other keys would find a limit and
            // the cases expecting no verdict would change.
            s->Limits()->Clear();
            auto l = std::make_shared<host::HostStandardLimit>();
            l->Init(QString::fromLatin1(key), QString::fromLatin1(unit), upper, QString());
            s->AddLimit(l);
            // All standards are candidates in every case. Each has a single limit with a key of
            // its own, so the reading's key alone picks the standard that judges it.
            candidates->Add(standard(QStringLiteral("S"), QString::fromLatin1(name)));
        };
        add("PE", "::ST", "mOhm", QStringLiteral("200"));
        add("Leak", "::BF", "uA", QStringLiteral("100"));
        add("Bare", "::CF", "uA", QString());
        // Gives a limit that has a bound but no unit, for the case where the unit is missing on
        // the limit's side.
        add("Unitless", "::NI", "", QStringLiteral("200"));
    }
    ScopedPlugIn plugIn{0};
    std::shared_ptr<FakeAutoTest> owner = std::make_shared<FakeAutoTest>(910, true, QStringLiteral("uA"));
    CLimitData limits;
    std::shared_ptr<host::HostStandardSet> candidates = std::make_shared<host::HostStandardSet>();
};

}  // namespace

// A reading passes only when a limit judged it; what cannot be judged as it stands fails with
// the reason, and a limit in another unit of the same quantity is compared in the reading's.
TEST_P(Judge, GivesTheVerdictWithTheReason)
{
    const JudgeCase& c = GetParam();
    const LimitVerdict v = limits.Judge(std::make_shared<Measured>(QString::fromLatin1(c.key), c.value, QString(), QString::fromUtf8(c.unit)),
                                        candidates);
    EXPECT_EQ(StatusNumber(v.status), c.status);
    EXPECT_EQ(v.failedStandard, QString::fromLatin1(c.failedStandard));
    // A verdict names the standards that gave it.
    EXPECT_EQ(v.judgedBy.empty(), c.status == 0);
    if (*c.reason)
        EXPECT_TRUE(v.reason.contains(QString::fromLatin1(c.reason))) << qPrintable(v.reason);
    else
        EXPECT_EQ(v.reason, QString());
    // The host's interface tells the same failures.
    const auto failed = limits.FindFailedStandards(std::make_shared<Measured>(QString::fromLatin1(c.key), c.value, QString(), QString::fromUtf8(c.unit)),
                                                   candidates);
    // Both calls must agree even where the value cannot be read: the error becomes a failure in
    // each and does not reach the caller. A null result covers both passed and not judged, which
    // the verdict keeps apart.
    EXPECT_EQ(failed != nullptr, c.status == 2);
}

// Conversions: 0.15 Ohm is 150 mOhm and passes 200, 0.0001 kOhm is 100 mOhm and passes, 0.00011 A
// is 110 uA and fails 100. At 0.2f Ohm the float is slightly above 0.2 when widened to double, so
// a plain comparison in double would fail a reading that lies on the bound. A reading of -600
// fails although it is below 100, but -0.0 counts as zero. A missing value fails only where a
// limit with a bound exists for the key; without one the result stays at not judged.
INSTANTIATE_TEST_SUITE_P(
    Readings, Judge,
    testing::Values(JudgeCase{"WithinInTheLimitsUnit", "::ST", 150.0f, "mOhm", 1, "", ""},
                    JudgeCase{"ConvertedWithin", "::ST", 0.15f, "Ohm", 1, "", ""},
                    JudgeCase{"ConvertedOnTheBound", "::ST", 0.2f, "Ohm", 1, "", ""},
                    JudgeCase{"ConvertedAbove", "::ST", 5.0f, "Ohm", 2, "PE", ""},
                    JudgeCase{"ConvertedFromKilo", "::ST", 0.0001f, "kOhm", 1, "", ""},
                    JudgeCase{"ConvertedFromMega", "::BF", 0.00011f, "A", 2, "Leak", ""},
                    JudgeCase{"ConvertedMicroSign", "::BF", 90.0f, "\u00b5A", 1, "", ""},
                    JudgeCase{"AnotherQuantity", "::BF", 5.0f, "Ohm", 2, "Leak", "is in uA, the reading in Ohm"},
                    JudgeCase{"ReadingWithoutUnit", "::BF", 90.0f, "", 2, "Leak", "The reading has no unit"},
                    JudgeCase{"LimitWithoutUnit", "::NI", 5.0f, "Ohm", 2, "Unitless", "The limit of ::NI has no unit"},
                    JudgeCase{"NegativeAgainstAnUpperBound", "::BF", -600.0f, "uA", 2, "Leak", "The reading -600 is negative"},
                    JudgeCase{"NegativeAgainstAConvertedBound", "::ST", -5.0f, "Ohm", 2, "PE", "is negative"},
                    JudgeCase{"NegativeZeroPasses", "::BF", -0.0f, "uA", 1, "", ""},
                    JudgeCase{"NoValue", "::BF", QVariant(), "uA", 2, "Leak", "The reading has no value."},
                    JudgeCase{"BlankValue", "::BF", QStringLiteral(" "), "uA", 2, "Leak", "The reading has no value."},
                    JudgeCase{"ValueThatCannotBeRead", "::BF", QStringLiteral("fails"), "uA", 2, "Leak", "could not judge the reading: Overflow"},
                    JudgeCase{"NoLimitOfTheKey", "::B", 9000.0f, "uA", 0, "", ""},
                    JudgeCase{"ALimitWithoutBound", "::CF", 9000.0f, "uA", 0, "", ""},
                    JudgeCase{"NoValueWithoutALimit", "::B", QVariant(), "uA", 0, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Judge, NothingJudgesWithoutCandidatesOrStandards)
{
    // 9000 uA would fail "Leak" at 100, so not judged here shows that a missing candidate or
    // standard yields neither a pass nor a failure.
    const auto reading = std::make_shared<Measured>(QStringLiteral("::BF"), 9000.0f, QString(), QStringLiteral("uA"));
    EXPECT_EQ(limits.Judge(reading, std::make_shared<host::HostStandardSet>()).status, EResultStatus::NotJudged);
    EXPECT_EQ(limits.Judge(reading, nullptr).status, EResultStatus::NotJudged);
    CLimitData none;
    EXPECT_EQ(none.Judge(reading, candidates).status, EResultStatus::NotJudged);
}
