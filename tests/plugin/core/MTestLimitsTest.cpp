/*
 * Checks which limit keys a test element gets and how they reach a standard, a limit view and the
 * run's key table. Keys, default standards and view follow the element and the nomenclature of the
 * registered plug-in, while the table follows the module setup stored with the run. Small
 * recorders flatten the results to text so that whole lists can be compared.
 */
#include "support/RunContextStub.h"
#include "host/HostApp.h"
#include "host/HostStandards.h"
#include "host/TestSetup.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/MTestLimits.h"
#include "support/Caught.h"
#include "support/FakeAutoTest.h"
#include "support/TestPlugIn.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {

// Expected captions pass through the host's translation too, so the comparisons do not depend on
// the language in use.
QString tr(const char* text)
{
    return host::HostApp::Translate(QStringLiteral("ZUR880"), QString::fromUtf8(text));
}

enum class Kind { Single, Other };

struct KeysCase {
    Kind kind;
    bool requireModules;
    int32_t nomenclature;
    QStringList keys;
};

class LimitKeys : public testing::TestWithParam<KeysCase> {};

// The two kinds differ in their C++ type as well as in the test number, and the unit is handed on
// to the limits.
AutoTestPtr element(Kind kind, bool requireModules, const QString& unit = QStringLiteral("µA"))
{
    if (kind == Kind::Single)
        return std::make_shared<FakeSingleTest>(110, requireModules, unit);
    return std::make_shared<FakeAutoTest>(910, requireModules, unit);
}

QStringList limitsOf(const host::StandardPtr& standard)
{
    QStringList out;
    const auto limits = standard->Limits();
    // The list counts from 1. A limit without bounds reads "::B µA 0/0", the upper flag before the
    // lower one.
    for (int32_t i = 1; i <= limits->Count(); ++i) {
        const auto l = limits->Item(i);
        out << QStringLiteral("%1 %2 %3/%4").arg(l->Key(), l->Unit()).arg(l->LimitEnabled(host::LimitUpper)).arg(l->LimitEnabled(host::LimitLower));
    }
    return out;
}

class RecordingView : public host::ILimitView {
public:
    QStringList calls;
    void AddKey(const QString& key, const QString& caption, const QString& unit, const QString& extra) override
    {
        // An empty last field leaves a trailing bar, as in "::ST|caption|Ω|".
        calls << QStringList{key, caption, unit, extra}.join(QLatin1Char('|'));
    }
};

class RunWith : public RunContextStub {
public:
    explicit RunWith(host::ObjectPtr data, bool fails = false) : m_data(std::move(data)), m_fails(fails) {}
    // Data is handed out under the plug-in's own key alone; with the fails flag the call raises
    // before the key is looked at.
    host::ObjectPtr PlugInData(const QString& key) override
    {
        if (m_fails)
            platform::raise(platform::errors::ObjectRequired, QStringLiteral("test"), QStringLiteral("no plug-in data"));
        return key == QLatin1String("ZUR880") ? m_data : nullptr;
    }
    host::StandardSetPtr SelectedStandards() override { return nullptr; }

private:
    host::ObjectPtr m_data;
    bool m_fails;
};

std::shared_ptr<CModuleSetup> setupWithNomenclature(int32_t nomenclature)
{
    auto s = std::make_shared<CModuleSetup>();
    s->setNomenclature(nomenclature);
    return s;
}

}  // namespace

TEST_P(LimitKeys, FollowTheElementAndThePlugInsNomenclature)
{
    const ScopedPlugIn plugIn(GetParam().nomenclature);
    EXPECT_EQ(MTestLimits::LimitKeys(element(GetParam().kind, GetParam().requireModules)), GetParam().keys);
}

// A single test gets "::ST" even when it requires modules, and so does another test that requires
// none. The rest get class keys: three for nomenclature 0, and "::BF" and "::CF" without "::B" for
// 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Elements, LimitKeys,
    testing::Values(KeysCase{Kind::Other, true, 0, {"::B", "::BF", "::CF"}}, KeysCase{Kind::Other, true, 1, {"::BF", "::CF"}},
                    KeysCase{Kind::Other, true, 2, {"::BF", "::CF"}}, KeysCase{Kind::Other, false, 0, {"::ST"}},
                    KeysCase{Kind::Other, false, 1, {"::ST"}}, KeysCase{Kind::Single, true, 0, {"::ST"}},
                    KeysCase{Kind::Single, true, 1, {"::ST"}}));

TEST(LimitKeys, ClassKeysNeedThePlugInsSettings)
{
    // No plug-in is registered here. Class keys need its nomenclature and raise, while "::ST" is
    // found without it; a null element raises the same error.
    const auto e = caught([] { MTestLimits::LimitKeys(element(Kind::Other, true)); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), platform::errors::ObjectRequired);
    EXPECT_EQ(MTestLimits::LimitKeys(element(Kind::Single, true)), QStringList{"::ST"});
    EXPECT_EQ(caught([] { MTestLimits::LimitKeys(nullptr); })->number(), platform::errors::ObjectRequired);
}

TEST(AddDefaultStandards, AddsOneOpenLimitPerKeyWithTheUnitOfTheMoment)
{
    const ScopedPlugIn plugIn(0);
    const AutoTestPtr test = element(Kind::Other, true, QStringLiteral("µA"));
    auto standard = std::make_shared<host::HostStandard>();
    MTestLimits::AddDefaultStandards(standard, test);
    // The unit changes after the defaults were added: the three earlier limits must keep µA and
    // the new one takes mA.
    test->setUnit(QStringLiteral("mA"));
    MTestLimits::AddStandard(standard, QStringLiteral("::ST"), test->Unit());
    EXPECT_EQ(limitsOf(standard), (QStringList{"::B µA 0/0", "::BF µA 0/0", "::CF µA 0/0", "::ST mA 0/0"}));
    EXPECT_TRUE(caught([&] { MTestLimits::AddStandard(nullptr, QStringLiteral("::ST"), QString()); }));
}

TEST(InitLimitView, AnnouncesKeysWithCaptionsOfTheNomenclature)
{
    const ScopedPlugIn plugIn(1);
    auto view = std::make_shared<RecordingView>();
    MTestLimits::InitLimitView(view, element(Kind::Other, true, QStringLiteral("µA")));
    EXPECT_EQ(view->calls, (QStringList{"::BF|" + tr("20804::Non-Isolated") + "|µA|", "::CF|" + tr("20805::Isolated") + "|µA|"}));

    // The same view is used again, so its record is emptied first. "::BF" stays the key but its
    // caption changes from Non-Isolated to Body Float.
    plugIn.plugIn->setNomenclature(0);
    view->calls.clear();
    MTestLimits::InitLimitView(view, element(Kind::Other, true, QStringLiteral("µA")));
    EXPECT_EQ(view->calls, (QStringList{"::B|" + tr("20801::Body") + "|µA|", "::BF|" + tr("20802::Body Float") + "|µA|",
                                        "::CF|" + tr("20803::Cardiac Float") + "|µA|"}));

    view->calls.clear();
    MTestLimits::InitLimitView(view, element(Kind::Single, true, QStringLiteral("Ω")));
    EXPECT_EQ(view->calls, QStringList{"::ST|" + tr("20800::Single test") + "|Ω|"});
}

TEST(LimitKeyTable, ListsEveryKeyOfTheRunsNomenclature)
{
    const ScopedPlugIn plugIn(0);  // the table does not follow the plug-in's setting
    const auto table = [](const host::TestSetupPtr& run) {
        return MTestLimits::LimitKeyTable(nullptr, run).value<host::StandardKeyTable>();
    };
    // The third column is empty for "::ST" and "0" for the class keys.
    const host::StandardKeyTable aami{{"::ST", tr("20800::Single test"), ""},
                                      {"::BF", tr("20804::Non-Isolated"), "0"},
                                      {"::CF", tr("20805::Isolated"), "0"}};
    const host::StandardKeyTable iec{{"::ST", tr("20800::Single test"), ""},
                                     {"::B", tr("20801::Body"), "0"},
                                     {"::BF", tr("20802::Body Float"), "0"},
                                     {"::CF", tr("20803::Cardiac Float"), "0"}};
    // The plug-in's setting is moved to 1 before the run with nomenclature 0 is tried, so a table
    // taken from the plug-in would fail there and in the fallback cases.
    plugIn.plugIn->setNomenclature(1);
    EXPECT_EQ(table(std::make_shared<RunWith>(setupWithNomenclature(1))), aami);
    EXPECT_EQ(table(std::make_shared<RunWith>(setupWithNomenclature(0))), iec);
    // Without the run's module setup: the IEC table.
    EXPECT_EQ(table(nullptr), iec);
    // The fallback also covers a run with no data, data of another type, and a run that raises
    // when asked; in the last case the setup would have asked for the other table, and the error
    // does not reach the caller.
    EXPECT_EQ(table(std::make_shared<RunWith>(nullptr)), iec);
    EXPECT_EQ(table(std::make_shared<RunWith>(std::make_shared<host::HostStandardSet>())), iec);
    EXPECT_EQ(table(std::make_shared<RunWith>(setupWithNomenclature(1), true)), iec);
}
