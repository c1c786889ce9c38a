#pragma once
// The test guide as a test drives it: a guide window that every element opens, a run context with
// the device's modules, a group 100 holding a single test, and the toolbar's clicks on the loop's
// clock.
#include "host/Instruments.h"
#include "host/TestSetup.h"
#include "host/ui/XTgToolbar.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "plugin/core/CResultTestGroup.h"
#include "plugin/run/MGlobalTestGuide.h"
#include "plugin/run/MGlobalVTI.h"
#include "plugin/runui/FTestGuide.h"
#include "sim/SimSerialLine.h"
#include "support/RunModules.h"
#include "support/ScriptedRunDialogs.h"
#include "support/TestElements.h"
#include "support/TestPlugIn.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

class Guide : public testing::Test {
protected:
    ScopedPlugIn plugIn{0};
    std::shared_ptr<plugin::FTestGuide> guide = std::make_shared<plugin::FTestGuide>();
    platform::Scoped<plugin::MGlobalTestGuide::SetGuideMaker> maker{[g = guide] { return g; }};
    std::shared_ptr<host::HostTestSetup> setup = std::make_shared<host::HostTestSetup>();
    std::shared_ptr<plugin::CModuleSetup> device = std::make_shared<plugin::CModuleSetup>();
    std::shared_ptr<plugin::CTestGroup> group = newGroup(100);
    std::shared_ptr<plugin::CTestSingle> single = addTo(group, newSingle(210));

    void SetUp() override
    {
        group->setID(1);
        single->setID(2);
        device->Add(runModule(3, 2, 1, 2, QStringLiteral("ECG")), 3);
        setup->setPlugInData(QStringLiteral("ZUR880"), device);
    }
    void TearDown() override { plugin::MGlobalTestGuide::CloseTestGuide(); }

    host::TgButton* button(int32_t id) const { return guide->xtbToolbar->Button(id); }
    bool enabled(int32_t id) const { return button(id)->Enabled(); }
    // The toolbar's click of button id, with its flag.
    void click(int32_t id, bool flag = false) { emit guide->xtbToolbar->ButtonClick(button(id), flag); }
    static void at(int ms, std::function<void()> fn) { platform::loop().singleShot(ms, std::move(fn)); }

    // Opens the guide for opener and performs element in it; while it is shown, whileShown runs.
    plugin::ETestGuideAction perform(const host::TestElementPtr& element, const std::function<void()>& whileShown,
                    const host::TestElementPtr& opener = nullptr)
    {
        if (!plugin::MGlobalTestGuide::TestGuide()) {
            EXPECT_TRUE(plugin::MGlobalTestGuide::OpenTestGuide(opener ? opener : element, setup));
        }
        at(10, whileShown);
        return guide->Perform(element);
    }

    static void storeResult(const host::TestElementPtr& element, int32_t status)
    {
        host::query<plugin::IAutoTest>(element)->ResetResult(plugin::EResetMode::Clear);
        if (const auto data = resultOf(element))
            data->setStatus(plugin::StatusFromNumber(status));
        else if (const auto g = std::dynamic_pointer_cast<plugin::CResultTestGroup>(element->Result()))
            g->setStatus(plugin::StatusFromNumber(status));
    }
};

// The guide's runs against the simulated analyzer on the loop's clock: its messages recorded, its
// dialogs scripted, and the run judging by the standard "Limit" of IEC 60601-1.
class GuideOnAnalyzer : public Guide {
protected:
    sim::InProcessAnalyzer sim{{1}};
    std::optional<platform::Scoped<host::HostMlcConfig::setRunPort>> port{std::in_place, QStringLiteral("ZUR880"), 1};
    platform::RecordingMessageBoxHandler boxes;
    platform::Scoped<platform::setMessageBoxHandler> boxScope{&boxes};
    std::shared_ptr<ScriptedRunDialogs> dialogs = std::make_shared<ScriptedRunDialogs>();

    void SetUp() override
    {
        Guide::SetUp();
        guide->setRunDialogs(dialogs);
        single->SafetyTest()->Initialize(vti::etcMains, vti::epcOff);
        auto selected = std::make_shared<host::HostStandard>();
        selected->Init(QStringLiteral("IEC 60601-1"), QStringLiteral("Limit"), 1);
        setup->selectedStandards = std::make_shared<host::HostStandardSet>();
        setup->selectedStandards->Add(selected);
    }
    void TearDown() override
    {
        Guide::TearDown();
        plugin::MGlobalVTI::ReleaseVTI();
    }
};
