/*
 * Runs the shared instrument object of MGlobalVTI against a simulated analyzer. Creating connects
 * the object and keeps it for later callers, then enters its data in the run context's instrument
 * collection; releasing disconnects and drops it. The shared pointer, the configured port and the
 * message box handler are process-wide, so the fixture replaces them through scopes and releases
 * the instrument after each test. Failure tests check that neither an object nor an open port
 * stays behind, whether connecting itself fails, is interrupted, or succeeds before a later step
 * fails.
 */
#include "support/RunContextStub.h"
#include "host/Instruments.h"
#include "host/TestSetup.h"
#include "platform/MessageBox.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CModuleSetup.h"
#include "support/FakeElement.h"
#include "plugin/run/MGlobalVTI.h"
#include "platform/MessageLoop.h"
#include "sim/SimSerialLine.h"
#include "support/Caught.h"

#include <gtest/gtest.h>

using namespace plugin;

namespace {

// Index 0 stands for a record that has not been registered yet; RegisterMti then fills in the
// index. Type and version are the same for all records, so the serial number alone tells them
// apart.
std::shared_ptr<host::IMtiData> record(const char* serial, int32_t index)
{
    auto r = std::make_shared<host::HostMtiData>();
    r->SetType(QStringLiteral("ZUR880"), index);
    r->SetIdentification(QStringLiteral("ZUR880"), QString::fromLatin1(serial), QStringLiteral("1.0"));
    return r;
}

class SharedInstrument : public testing::Test {
protected:
    // Members are destroyed in reverse order, so the handler scope ends before the box recorder it
    // points to, and the simulator outlives everything that may still use its ports.
    sim::InProcessAnalyzer sim{{1}};
    platform::RecordingMessageBoxHandler boxes;
    platform::Scoped<platform::setMessageBoxHandler> scope{&boxes};
    std::shared_ptr<host::HostTestSetup> setup = std::make_shared<host::HostTestSetup>();
    // Optional so that a test can take the port configuration away halfway through.
    std::optional<platform::Scoped<host::HostMlcConfig::setRunPort>> port{std::in_place, QStringLiteral("ZUR880"), 1};
    platform::Scoped<MGlobalVTI::SetVTI> instrument{nullptr};

    // Runs before the members are destroyed, while the simulator and the port configuration are
    // still there for the disconnect.
    void TearDown() override { MGlobalVTI::ReleaseVTI(); }
};

// A run context whose instrument collection cannot be reached.
class BrokenSetup final : public RunContextStub {
public:
    // The collection is asked for only after the instrument has connected, so this error strikes
    // while the port is open.
    std::shared_ptr<host::IMtiCollection> MtiCollection() override
    {
        platform::raise(int32_t(0x80040111), QStringLiteral("Host"), QStringLiteral("The instrument list is not available."));
    }
};

}  // namespace

TEST(RegisterMti, NewAnalyzerGetsTheNextIndexAndAKnownOneKeepsItsOwn)
{
    auto instruments = std::make_shared<host::HostMtiCollection>();
    instruments->Add(record("A1", 1));
    instruments->Add(record("B2", 3));
    auto fresh = record("C3", 0);
    MGlobalVTI::RegisterMti(fresh, instruments);
    // One more than the highest index in use, 3 + 1 = 4. The number of records plus one would give
    // 3, which B2 already has.
    EXPECT_EQ(fresh->Index(), 4);
    EXPECT_EQ(instruments->Count(), 3);
    auto again = record("B2", 0);
    MGlobalVTI::RegisterMti(again, instruments);
    // Matched by serial number: the new record takes over index 3 and is not added, so the count
    // stays at 3.
    EXPECT_EQ(again->Index(), 3);
    EXPECT_EQ(instruments->Count(), 3);
    auto first = record("X", 0);
    auto empty = std::make_shared<host::HostMtiCollection>();
    MGlobalVTI::RegisterMti(first, empty);
    EXPECT_EQ(first->Index(), 1);
    // A missing record or a missing collection is ignored without an error, so the count below is
    // still the 1 from the previous call.
    MGlobalVTI::RegisterMti(nullptr, empty);
    MGlobalVTI::RegisterMti(first, nullptr);
    EXPECT_EQ(empty->Count(), 1);
}

TEST_F(SharedInstrument, CreateConnectsOnceAndRegistersOnEveryCall)
{
    auto modules = std::make_shared<CModuleSetup>();
    // Nomenclature 1 selects the AAMI load and 0 the IEC load. It reaches the instrument through
    // the plug-in data that the setup stores under the plug-in's name.
    modules->setNomenclature(1);
    setup->setPlugInData(QStringLiteral("ZUR880"), modules);
    const auto vti = MGlobalVTI::CreateVTI(setup, nullptr);
    ASSERT_TRUE(vti);
    EXPECT_EQ(vti->State(), vti::evsIdle);
    EXPECT_EQ(vti->TestOptions()->TestLoad, vti::etlAAMI);
    EXPECT_EQ(sim.analyzer().lines().back(), QStringLiteral("load=aami"));
    EXPECT_EQ(setup->MtiCollection()->Count(), 1);
    EXPECT_EQ(vti->MtiData()->Index(), 1);
    // Emptied so that anything the second call sends would show up by itself.
    sim.analyzer().clearTranscript();
    EXPECT_EQ(MGlobalVTI::CreateVTI(setup, nullptr), vti);
    EXPECT_TRUE(sim.analyzer().lines().isEmpty());  // no reconnection
    EXPECT_EQ(setup->MtiCollection()->Count(), 1);  // found by its serial number
}

TEST_F(SharedInstrument, TestLoadFollowsTheRunsNomenclature)
{
    auto modules = std::make_shared<CModuleSetup>();
    modules->setNomenclature(0);
    setup->setPlugInData(QStringLiteral("ZUR880"), modules);
    EXPECT_EQ(MGlobalVTI::CreateVTI(setup, nullptr)->TestOptions()->TestLoad, vti::etlIEC);
}

TEST_F(SharedInstrument, CreateWithNothingUsesTheDefaults)
{
    const auto vti = MGlobalVTI::CreateVTI(nullptr, nullptr);
    EXPECT_EQ(vti->TestOptions()->TestLoad, vti::etlAAMI);
    EXPECT_EQ(vti->TestOptions()->DelayTimePowerOn, 2);
    EXPECT_EQ(MGlobalVTI::GetVTI(), vti);
}

TEST_F(SharedInstrument, FailedConnectionLeavesNoObjectAndNoOpenPort)
{
    // The analyzer leaves this command unanswered, so connecting fails after the port was opened.
    sim.analyzer().silentCommands.insert(QStringLiteral("remote"));
    const auto e = caught([&] { MGlobalVTI::CreateVTI(setup, nullptr); });
    ASSERT_TRUE(e);
    EXPECT_EQ(uint32_t(e->number()), 0x8004A462u);
    EXPECT_EQ(MGlobalVTI::GetVTI(), nullptr);
    EXPECT_TRUE(sim.ports().open.empty());
    EXPECT_EQ(boxes.shown.size(), 1u);  // the instrument's own message
    EXPECT_EQ(setup->MtiCollection()->Count(), 0);
    // No port configured: the instrument stays closed and the host error says so.
    port.reset();
    // The failed first attempt left no object behind, so this call tries to create one again
    // instead of returning early.
    const auto e2 = caught([&] { MGlobalVTI::CreateVTI(setup, nullptr); });
    ASSERT_TRUE(e2);
    EXPECT_EQ(uint32_t(e2->number()), 0x8004A462u);
}

TEST_F(SharedInstrument, AFailureAfterConnectingDisconnectsBeforeDropping)
{
    const auto e = caught([&] { MGlobalVTI::CreateVTI(std::make_shared<BrokenSetup>(), nullptr); });
    ASSERT_TRUE(e);
    EXPECT_EQ(uint32_t(e->number()), 0x80040111u);
    // The number raised by the collection comes through unchanged, but the source is now the
    // module and no longer the "Host" it was raised with.
    EXPECT_EQ(e->source(), QStringLiteral("MGlobalVTI"));
    EXPECT_EQ(MGlobalVTI::GetVTI(), nullptr);
    EXPECT_TRUE(sim.ports().open.empty());
    EXPECT_FALSE(sim.analyzer().state().remote);
    // The analyzer gets its function switched off and is put back to local before the object goes,
    // so it does not stay in remote mode.
    EXPECT_EQ(sim.analyzer().lines().mid(sim.analyzer().lines().size() - 2), (QStringList{"funct=off", "local"}));
}

TEST_F(SharedInstrument, ReleaseDisconnectsOnlyWhatIsConnected)
{
    MGlobalVTI::ReleaseVTI();  // nothing to release
    // The local pointer keeps the object alive after the module drops it, which lets the test read
    // its closed state at the end.
    const auto vti = MGlobalVTI::CreateVTI(nullptr, nullptr);
    sim.analyzer().clearTranscript();
    MGlobalVTI::ReleaseVTI();
    EXPECT_EQ(MGlobalVTI::GetVTI(), nullptr);
    EXPECT_EQ(sim.analyzer().lines(), (QStringList{"funct=off", "local"}));
    EXPECT_EQ(vti->State(), vti::evsClosed);
}

TEST_F(SharedInstrument, AScopePutsThePreviousObjectBack)
{
    const auto outer = MGlobalVTI::CreateVTI(nullptr, nullptr);
    std::shared_ptr<vti::CZurVti> inner;
    {
        platform::Scoped<MGlobalVTI::SetVTI> none{nullptr};
        EXPECT_EQ(MGlobalVTI::GetVTI(), nullptr);
        // The outer object still holds port 1, so the inner one needs a second port that the
        // simulator knows and the configuration names.
        sim.ports().present.insert(2);
        platform::Scoped<host::HostMlcConfig::setRunPort> second(QStringLiteral("ZUR880"), 2);
        inner = MGlobalVTI::CreateVTI(nullptr, nullptr);
        ASSERT_NE(inner, outer);
        // Has to happen inside the scope: afterwards the shared object is the outer one again, and
        // the release would disconnect that instead.
        MGlobalVTI::ReleaseVTI();
    }
    EXPECT_EQ(inner->State(), vti::evsClosed);
    EXPECT_EQ(sim.ports().open, std::set<int>{1});
    EXPECT_EQ(MGlobalVTI::GetVTI(), outer);
    EXPECT_EQ(outer->State(), vti::evsIdle);
}

TEST_F(SharedInstrument, ReleaseWhileConnectingEndsTheConnectionOnTheObjectStillHeld)
{
    // The guide's close or the calibration dialog can release during the 5 s wake-up.
    platform::loop().singleShot(1000, [] { MGlobalVTI::ReleaseVTI(); });
    // The timer fires inside this call, because connecting keeps the message loop running while it
    // waits. The release therefore meets an object that is only half connected.
    const auto e = caught([&] { MGlobalVTI::CreateVTI(setup, nullptr); });
    ASSERT_TRUE(e);
    EXPECT_EQ(uint32_t(e->number()), 0x8004A462u);
    EXPECT_EQ(MGlobalVTI::GetVTI(), nullptr);
    EXPECT_TRUE(sim.ports().open.empty());
    EXPECT_EQ(sim.analyzer().lines(), (QStringList{"", "", "local"}));
    EXPECT_TRUE(boxes.shown.empty());  // ended on request, not failed
    EXPECT_EQ(setup->MtiCollection()->Count(), 0);
    // The next run connects afresh.
    EXPECT_EQ(MGlobalVTI::CreateVTI(setup, nullptr)->State(), vti::evsIdle);
}

TEST_F(SharedInstrument, CreateCopiesTheElementsGroupOptionsOnlyWhenItCreates)
{
    auto group = FakeElement::make(QStringLiteral("ZUR880"), 500);
    // Values that differ from the defaults, for example 5 against a power-on delay of 2, so that a
    // field left uncopied would be noticed.
    auto config = std::make_shared<CConfigTestGroup>();
    config->Test()->On = 5;
    config->Test()->Off = 3;
    config->Test()->After = true;
    config->Test()->Before = true;
    config->Test()->setPowerOFFScreen(vti::eepo_before);
    config->Test()->setMAPPolarity(vti::eemp_Reverse);
    group->configuration = config;
    const auto vti = MGlobalVTI::CreateVTI(nullptr, group);
    const vti::CZurTestOptions& o = *vti->TestOptions();
    EXPECT_EQ(o.DelayTimePowerOn, 5);
    EXPECT_EQ(o.DelayTimePowerOff, 3);
    EXPECT_TRUE(o.StopAfterNewPC);
    EXPECT_TRUE(o.StopBeforeNewPC);
    EXPECT_EQ(o.PowerOFFScreen, vti::eepo_before);
    EXPECT_EQ(o.MAPPolarity, vti::eemp_Reverse);
    EXPECT_EQ(o.TestLoad, vti::etlAAMI);  // the rest keeps the instrument's defaults
    EXPECT_EQ(o.MeasType, vti::emt_ACDC);
    // Changed after creation: the next call finds the existing object and returns it without
    // reading the group again, so the delay stays 5 and not 9.
    config->Test()->On = 9;
    MGlobalVTI::CreateVTI(nullptr, group);
    EXPECT_EQ(vti->TestOptions()->DelayTimePowerOn, 5);  // an existing object keeps its options
    // An element without a configuration leaves the defaults.
    MGlobalVTI::ReleaseVTI();
    EXPECT_EQ(MGlobalVTI::CreateVTI(nullptr, FakeElement::make(QStringLiteral("ZUR880"), 501))->TestOptions()->DelayTimePowerOn, 2);
}
