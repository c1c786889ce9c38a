/*
 * Builds the operator's window, chooses which module setup it shows and turns toolbar clicks into
 * commands or runs. Initialize prepares the window; after that Perform loads one element, blocks
 * in a modal loop and returns the code left in m_resultCode when the window was hidden. The
 * editor, the result list and the lead picture share m_shownSetup, so code that replaces it must
 * hand it to all three again. m_running decides which commands count, while SetRunState drives the
 * run buttons and the editor's lock. Unload drops the references and marks the guide as gone for
 * runs still under way.
 */
#include "plugin/runui/FTestGuide.h"

#include "host/GuideCaption.h"
#include "host/HostApp.h"
#include "host/TestInfo.h"
#include "host/TestSetup.h"
#include "host/ui/TranslateControls.h"
#include "host/ui/XTgContentPane.h"
#include "host/ui/XTgToolbar.h"
#include "platform/Graphics.h"
#include "platform/Modal.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/CResultTestGroup.h"
#include "plugin/core/MCommon.h"
#include "plugin/core/MVerdict.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/core/TestIDs.h"
#include "plugin/run/CAutoRunSetup.h"
#include "plugin/run/MGlobalTestGuide.h"
#include "plugin/runui/RunDialogs.h"
#include "plugin/runui/XResultView.h"
#include "plugin/setupui/Forms.h"
#include "plugin/setupui/XModuleSetup.h"
#include "plugin/setupui/XPatLeadSetup.h"

#include <QCloseEvent>

namespace plugin {

namespace {

// The content pane numbers the first page added, the module setup's, 4.
constexpr int16_t kModuleSetupPage = 4;

// Not judged when the element has no result.
EResultStatus statusOf(const host::TestElementPtr& element)
{
    // This value also stands when reading the result fails, so an unreadable element counts as one
    // without an outcome.
    EResultStatus status = EResultStatus::NotJudged;
    platform::ignoreErrors([&] {
        if (const auto result = element ? element->Result() : nullptr)
            status = StatusOf(result);
    });
    return status;
}

// Whether the element, or one below it, holds a reading: a run took it, though the result may
// have no verdict (a reading that no limit judged).
bool holdsReadings(const host::TestElementPtr& element)
{
    // Searches depth first and stops descending at the first hit: in a group of three tests whose
    // second has a reading, the third is not examined. An error ends the search at that level but
    // keeps what was found before it.
    bool holds = false;
    platform::ignoreErrors([&] {
        if (const auto result = element ? std::dynamic_pointer_cast<CResultData>(element->Result()) : nullptr)
            holds = result->Count() > 0;
        if (const auto container = host::query<host::ITestContainer>(element))
            for (const host::TestElementPtr& child : container->NewEnum())
                holds = holds || holdsReadings(child);
    });
    return holds;
}

int32_t testIDOf(const host::TestElementPtr& element)
{
    // 0 stands for no element and for an element whose ID cannot be read.
    int32_t id = 0;
    platform::ignoreErrors([&] { id = element ? element->TestID() : 0; });
    return id;
}

}  // namespace

// --- load and unload -------------------------------------------------------------------------

FTestGuide::FTestGuide() : m_runDialogs(std::make_shared<CRunDialogs>())
{
    setObjectName(QStringLiteral("FTestGuide"));
    setWindowTitle(QStringLiteral("Test guide"));
    resize(platform::twipsToPixels(Width), platform::twipsToPixels(Height));

    // The controls are children of this window, so Qt deletes them with it and the destructor has
    // nothing to free.
    xcpContents = new host::XTgContentPane(this);
    xcpContents->setObjectName(QStringLiteral("xcpContents"));
    xtbToolbar = new host::XTgToolbar(this);
    xtbToolbar->setObjectName(QStringLiteral("xtbToolbar"));
    xrvResult = new XResultView(this);
    xrvResult->setObjectName(QStringLiteral("xrvResult"));
    xplLeads = new XPatLeadSetup(this);
    xplLeads->setObjectName(QStringLiteral("xplLeads"));
    xplLeads->setFixedSize(platform::twipsToPixels(XPatLeadSetup::Width), platform::twipsToPixels(XPatLeadSetup::Height));
    xmsModSetup = new XModuleSetup(this);
    xmsModSetup->setObjectName(QStringLiteral("xmsModSetup"));

    // Form_Load.
    xplLeads->Initialize(nullptr);
    // The editor reports edits through this callback object, which the guide keeps as a member;
    // ModuleSetupChanged sorts the events by name.
    m_modSetupCallBack = std::make_shared<host::HostCallBack>();
    connect(m_modSetupCallBack.get(), &host::HostCallBack::ReceivedEvent, this,
            [this](const QString& name, const QVariantList&) { ModuleSetupChanged(name); });
    xmsModSetup->setCallBack(m_modSetupCallBack);
    // Both setups start empty rather than null. Initialize relies on this: it looks up the default
    // setup while m_shownSetup exists and has a count of 0.
    m_shownSetup = std::make_shared<CModuleSetup>();
    m_resultSetup = std::make_shared<CModuleSetup>();

    connect(xtbToolbar, &host::XTgToolbar::ButtonClick, this, &FTestGuide::ExecuteToolbarCommand);
    connect(xtbToolbar, &host::XTgToolbar::Resize, this, &FTestGuide::LayOut);
    connect(xtbToolbar, &host::XTgToolbar::StandardChanged, this, &FTestGuide::StandardChanged);
    connect(xcpContents, &host::XTgContentPane::PageShown, this, &FTestGuide::PageShown);
    connect(xrvResult, &XResultView::MouseDown, this, [this](int16_t button, int16_t, float, float) { ResultMouseDown(button); });
    LayOut();
}

FTestGuide::~FTestGuide() = default;

// Prepares the window for the element the guide was opened for, before Perform shows single
// elements. The steps are guarded one by one, so a failing caption or translation does not keep
// the pages, the result list or the toolbar from being set up.
void FTestGuide::Initialize(const host::TestElementPtr& element, const host::TestSetupPtr& testSetup)
{
    platform::ignoreErrors([&] {
        setWindowTitle(host::HostGuideCaption::Caption(element));
        if (windowTitle().isEmpty())
            setWindowTitle(QStringLiteral("TEST GUIDE"));
    });
    platform::ignoreErrors([&] { host::HostApp::TranslateControls(kZUR880, this); });
    // Stays the same while Perform changes m_currentElement; ModuleSetupChanged rebuilds the
    // result list from this element.
    m_guideElement = element;
    m_guideTest = host::query<IAutoTest>(element);
    m_testSetup = testSetup;
    platform::ignoreErrors([&] {
        // The default comes from the plug-in's data in the test setup. ChooseModuleSetup falls
        // back on it when neither a result nor the group's configuration supplies modules.
        if (m_shownSetup && m_shownSetup->Count() == 0)
            m_defaultSetup = testSetup ? std::dynamic_pointer_cast<CModuleSetup>(testSetup->PlugInData(kZUR880)) : nullptr;
    });
    platform::ignoreErrors([&] {
        xcpContents->Initialize(element, testSetup);
        xcpContents->setResultControl(xrvResult);
    });
    platform::ignoreErrors([&] {
        const int32_t id = testIDOf(element);
        // Tests that need modules get the editor page and the lead picture; for the others both
        // controls are hidden, since they belong to no page and would otherwise lie loose in the
        // window.
        if ((m_guideTest && m_guideTest->RequireModules()) || TestIDs::ShowsModuleSetupPage(id)) {
            ShowModuleSetupPage();
            xcpContents->setLeadControl(xplLeads);
        } else {
            xplLeads->setVisible(false);
            xmsModSetup->setVisible(false);
        }
    });
    platform::ignoreErrors([&] { xrvResult->Initialize(m_shownSetup); });
    platform::ignoreErrors([&] { xplLeads->Initialize(m_shownSetup); });
    platform::ignoreErrors([&] {
        xtbToolbar->Configure(7, 7);
        xtbToolbar->SetButtonCaption(etbCalibrate, translated(QStringLiteral("20307::Calibrate...")));
        xtbToolbar->SetButtonData(etbCalibrate, 76, 8);
        xtbToolbar->Initialize(element, testSetup);
    });
    // Paired with DetachOwner in Unload.
    platform::ignoreErrors([&] { xcpContents->AttachOwner(this); });
    LayOut();
}

// Must stay the first page added to the content pane, because PageShown and Perform recognise it
// by the number kModuleSetupPage.
void FTestGuide::ShowModuleSetupPage()
{
    host::TgContentPage page;
    page.Style = 255;
    page.BackColor = platform::translateOleColor(platform::vbButtonFace);
    page.Picture1 = LoadResPicture(QStringLiteral("TG:MODSETUP"));
    page.Picture2 = page.Picture1;
    page.Caption = translated(QStringLiteral("20306::Module Setup"));
    xcpContents->AddPage(page, xmsModSetup);
}

void FTestGuide::Unload()
{
    // Set first: a run still under way asks for its guide through a function that returns null
    // from here on, so it does not draw on a window being taken down.
    m_unloaded = true;
    hide();
    platform::ignoreErrors([&] { xcpContents->DetachOwner(this); });
    platform::ignoreErrors([&] { xcpContents->Terminate(); });
    // Lets go of the host's elements and setups, which the guide would otherwise keep alive as
    // long as it exists itself. m_resultSetup is kept, so ResultModuleSetupData still answers
    // after the unload.
    m_currentElement.reset();
    m_currentTest.reset();
    m_guideElement.reset();
    m_guideTest.reset();
    m_testSetup.reset();
    m_shownSetup.reset();
}

void FTestGuide::closeEvent(QCloseEvent* event)
{
    // Closing is no command: the window only hides, so that the element shows it again as it
    // was. A run in progress cannot be closed away; the close box stops it.
    if (m_running) {
        // Ignoring the event keeps the window open while the run winds down; the stop itself is
        // only requested here.
        event->ignore();
        StopTest(EStopReason::Stop);
        return;
    }
    QWidget::closeEvent(event);
}

// --- showing an element ------------------------------------------------------------------------

ETestGuideAction FTestGuide::Perform(const host::TestElementPtr& element)
{
    // Set before anything else, since the toolbar update, the status panel and a later StartTest
    // all work on these two members.
    m_currentElement = element;
    m_currentTest = host::query<IAutoTest>(element);
    platform::ignoreErrors([&] {
        setWindowTitle(host::HostGuideCaption::Caption(element));
        if (windowTitle().isEmpty() && element && element->Info())
            setWindowTitle(element->Info()->Title());
    });
    platform::ignoreErrors([&] { xcpContents->Initialize(element, m_testSetup); });
    // Has to come before the editor, the result list and the lead picture are initialised, because
    // it may replace m_shownSetup by a new object and they would go on showing the old one.
    platform::ignoreErrors([&] { ChooseModuleSetup(element); });
    UpdateToolbarButtons(true);
    SetRunState(0);
    // The editor edits the setup shown and run with from now on, also when its page stays in
    // front (and so is not shown again) while a command performs another element.
    if (xcpContents->CurrentPage() == kModuleSetupPage)
        PageShown(kModuleSetupPage);
    else
        platform::ignoreErrors([&] { xmsModSetup->Initialize(std::static_pointer_cast<host::IConfigData>(m_shownSetup)); });
    platform::ignoreErrors([&] { xrvResult->Initialize(m_shownSetup); });
    platform::ignoreErrors([&] { xplLeads->Initialize(m_shownSetup); });
    ShowResults(element);
    xrvResult->HighlightTestElement(element);
    // Cleared before showing, so that closing the window without any command returns Closed and
    // not the code of the Perform before.
    m_resultCode = ETestGuideAction::Closed;
    // Blocks until the window is hidden. Runs, calibration and edits of the setup all happen
    // inside this call, and whatever they leave in m_resultCode is returned below.
    platform::showModal(this, nullptr);
    hide();
    return m_resultCode;
}

// Picks the modules to show and run with, in this order: the setup held by a judged result, the
// modules of the group's configuration, the default setup. A configuration whose setup has a count
// of 0 is passed over for the default if there is one. When nothing is chosen, m_shownSetup stays
// as it was.
void FTestGuide::ChooseModuleSetup(const host::TestElementPtr& element)
{
    const host::TestElementPtr owner = MCommon::GetOwnerElement(element);
    if (!owner || TestIDs::TakesNoAppliedParts(owner->TestID()))
        return;
    const auto config = std::dynamic_pointer_cast<CConfigTestGroup>(owner->Configuration());
    std::shared_ptr<CModuleSetup> chosen;
    platform::ignoreErrors([&] {
        const std::shared_ptr<host::IResultData> result = owner->Result();
        std::shared_ptr<CModuleSetup> held;
        // The owner's test ID decides which kind of result carries the setup: a group result or a
        // plain one. A result of the other kind fails the cast and leaves held null.
        if (TestIDs::IsWholeHundred(owner->TestID())) {
            if (const auto group = std::dynamic_pointer_cast<CResultTestGroup>(result))
                held = group->ModuleSetup();
        } else if (const auto data = std::dynamic_pointer_cast<CResultData>(result)) {
            held = data->ModuleSetup();
        }
        // A result without a verdict does not bind the setup, so the configuration decides again
        // for a test not yet judged.
        if (result && StatusOf(result) != EResultStatus::NotJudged && held) {
            chosen = held;
            // Takes the held object itself, whereas the window works on a copy made further down.
            m_resultSetup = held;
        }
    });
    if (config) {
        if (!chosen) {
            chosen = config->Modules() ? config->Modules()->ModuleSeup() : nullptr;
            if ((!chosen || chosen->Count() == 0) && m_defaultSetup)
                chosen = m_defaultSetup;
        }
        platform::ignoreErrors([&] {
            // Without permission to override the patient leads the editor is locked. The lock
            // alone would not last, since SetRunState(0) opens the editor again; m_readOnly
            // remembers the rule, and PageShown and EndRun apply it anew.
            if (config->Modules() && !config->Modules()->OverridePatientLead()) {
                xmsModSetup->setLocked(true);
                if (m_shownSetup)
                    m_shownSetup->setReadOnly(true);
                m_readOnly = true;
            }
        });
    }
    // A test of the applied parts that no group configuration governs (a copy of a single
    // template) would otherwise run with no modules at all: it gets the device's.
    if (!config && !chosen && m_defaultSetup && m_currentTest && m_currentTest->RequireModules())
        chosen = m_defaultSetup;
    if (chosen)
        platform::ignoreErrors([&] {
            // A copy is shown, because edits and the read-only marks set during a run must not
            // reach the result, configuration or default it came from. The read-only mark is
            // carried over explicitly.
            if (const auto copy = std::dynamic_pointer_cast<CModuleSetup>(chosen->Clone())) {
                copy->setReadOnly(chosen->ReadOnly());
                m_shownSetup = copy;
            }
        });
}

void FTestGuide::AddResult(const host::TestElementPtr& element, std::optional<EResultStatus> shownStatus)
{
    // The list takes the result of any element, but the status panel follows the current one:
    // while a group runs, a child's result adds to the list and leaves the group's status alone. A
    // given shownStatus overrides the computed verdict.
    platform::ignoreErrors([&] { xrvResult->AddResult(element); });
    if (element && element == m_currentElement)
        SetStatus(shownStatus ? *shownStatus : MVerdict::ResultOf(element));
}

void FTestGuide::AddTestElement(const host::TestElementPtr& element)
{
    xrvResult->AddTestElement(element);
}

void FTestGuide::HighlightTestElement(const host::TestElementPtr& element)
{
    xrvResult->HighlightTestElement(element);
}

void FTestGuide::ShowResults(const host::TestElementPtr& element)
{
    // m_leadValueReset is passed along as it stands; EndRun sets it to true after a run.
    xrvResult->ShowResults(element, m_testSetup, m_leadValueReset);
    SetStatus(MVerdict::ResultOf(element));
}

void FTestGuide::ShowActiveModule(int32_t moduleID)
{
    platform::ignoreErrors([&] { xplLeads->HighlightActiveModule(moduleID); });
}

void FTestGuide::InitializeLeadPicture(const std::shared_ptr<CModuleSetup>& modules, int32_t& firstLead)
{
    platform::ignoreErrors([&] { xplLeads->Initialize(modules, firstLead); });
}

void FTestGuide::SetStatus(EResultStatus status)
{
    platform::ignoreErrors([&] { xtbToolbar->StatusPanel()->setStatus(StatusNumber(status)); });
}

// --- toolbar -------------------------------------------------------------------------------------

bool FTestGuide::Enabled(int32_t id) const
{
    const host::TgButton* b = xtbToolbar->Button(id);
    // A button the toolbar does not have counts as disabled.
    return b && b->Enabled();
}

// Sets the buttons that depend on the element, whereas SetRunState sets those that depend on the
// run. Both write the play button, so the later call wins. A group with three children keeps play
// enabled even when enable is false; a single test does not.
void FTestGuide::UpdateToolbarButtons(bool enable)
{
    std::shared_ptr<CCfgButtonOptions> options;
    platform::ignoreErrors([&] {
        if (const auto config = std::dynamic_pointer_cast<CConfigTestGroup>(m_currentElement ? m_currentElement->Configuration() : nullptr))
            options = config->Buttons();
    });
    // Without button options, as for an element with another kind of configuration, skip, not
    // applicable and step are all allowed.
    const bool skip = !options || options->Skip;
    const bool na = !options || options->NA;
    const bool step = !options || options->Step;
    int32_t children = 0;
    bool group = false;
    platform::ignoreErrors([&] {
        if (m_currentTest) {
            children = m_currentTest->ChildCount();
            group = m_currentTest->IsGroup();
        }
    });
    const auto set = [this](int32_t id, bool on) {
        if (host::TgButton* b = xtbToolbar->Button(id))
            b->setEnabled(on);
    };
    set(etbBack, enable);
    // A run that left a reading not measured, or one that no limit judged, has an outcome too: it
    // may be left by Next and keep it (Skip would drop it).
    set(etbNext, enable && (statusOf(m_currentElement) != EResultStatus::NotJudged || holdsReadings(m_currentElement)));
    set(etbSkip, enable && skip);
    set(etbNotApplicable, enable && na);
    set(etbStep, enable && children > 0 && step);
    set(etbPlay, group ? children > 0 : enable);
}

// Idle (0) enables abort, the host button and play; 1 leaves just play, shown pressed; 2 adds
// abort and stop; 3 disables all four until the reset is over. Play stays enabled in 1 and 2
// because pressing it again stops the run.
void FTestGuide::SetRunState(int32_t state)
{
    m_runState = state;
    const auto set = [this](int32_t id, bool on) {
        if (host::TgButton* b = xtbToolbar->Button(id))
            b->setEnabled(on);
    };
    set(etbAbort, state == 0 || state == 2);
    set(etbStop, state == 2);
    set(etbHostButton, state == 0);
    set(etbPlay, state != 3);
    if (host::TgButton* play = xtbToolbar->Button(etbPlay))
        play->setPressed(state == 1 || state == 2);
    // State 0 unlocks the editor whatever the configuration says, so callers that return to idle
    // must apply m_readOnly afterwards.
    platform::ignoreErrors([&] { xmsModSetup->setLocked(state != 0); });
    // Sent last, so that receivers find the buttons and RunState already in the new state.
    emit RunStateChanged(state);
}

void FTestGuide::SetModuleSetupReadOnly(bool readOnly)
{
    // The mark on the data and the lock on the editor are separate, and both are needed: the setup
    // object is replaced from time to time while the editor remains.
    if (m_shownSetup)
        m_shownSetup->setReadOnly(readOnly);
    platform::ignoreErrors([&] { xmsModSetup->setLocked(readOnly); });
}

void FTestGuide::Leave(ETestGuideAction code)
{
    // The code must be stored before hiding, since hiding ends the modal loop in Perform, which
    // then returns it.
    m_resultCode = code;
    hide();
}

void FTestGuide::ExecuteToolbarCommand(host::TgButton* button, bool flag)
{
    if (!button)
        return;
    // A run executes inside the play button's click, so further clicks can arrive while it is
    // under way. Commands that leave the element or calibrate are therefore dropped while
    // m_running is set; stop needs a run, and abort works in both cases.
    switch (button->ID()) {
    case etbAbort:
        QueryAbort();
        break;
    case etbBack:
        if (!m_running)
            Leave(ETestGuideAction::Back);
        break;
    case etbNext:
        if (!m_running)
            Leave(ETestGuideAction::Next);
        break;
    case etbStop:
        if (m_running)
            StopTest(EStopReason::Stop);
        break;
    case etbPlay:
        // With flag unset, play starts a run. With it set, play stops a run in progress, or leaves
        // forwards if idle and Next is enabled, or else starts one. An element that already has an
        // outcome is thus left and not measured again.
        if (!flag)
            StartTest();
        else if (m_running)
            StopTest(EStopReason::Stop);
        else if (Enabled(etbNext))
            Leave(ETestGuideAction::Next);
        else
            StartTest();
        break;
    case etbStep:
        if (!m_running)
            Leave(ETestGuideAction::StepChildren);
        break;
    case etbNotApplicable:
        if (!m_running) {
            Leave(ETestGuideAction::NotApplicable);
            platform::ignoreErrors([&] {
                // Records the modules as they were shown when the element was marked; the copy
                // keeps later edits out of the record.
                if (m_shownSetup)
                    m_resultSetup = std::dynamic_pointer_cast<CModuleSetup>(m_shownSetup->Clone());
            });
        }
        break;
    case etbSkip:
        if (!m_running)
            Leave(ETestGuideAction::Skip);
        break;
    case etbCalibrate:
        if (!m_running)
            Calibrate();
        break;
    default:
        break;
    }
}

// --- pages, editor, standards --------------------------------------------------------------------

void FTestGuide::PageShown(int16_t page)
{
    if (page != kModuleSetupPage)
        return;
    // Hands over the current setup each time the page appears, as ChooseModuleSetup may have
    // replaced it since.
    platform::ignoreErrors([&] { xmsModSetup->Initialize(std::static_pointer_cast<host::IConfigData>(m_shownSetup)); });
    // When idle the group's rule applies again. During a run just the data is marked here, because
    // SetRunState has already locked the editor.
    if (!m_running)
        SetModuleSetupReadOnly(m_readOnly);
    else if (m_shownSetup)
        m_shownSetup->setReadOnly(true);
}

void FTestGuide::ModuleSetupChanged(const QString& name)
{
    // Other events of the editor do not affect the results.
    if (name != QLatin1String("Change"))
        return;
    // The result list is rebuilt from the guide's element with the edited setup. The highlight
    // comes after the rebuild, because its row has to exist first.
    xrvResult->Clear();
    platform::ignoreErrors([&] { xrvResult->Initialize(m_shownSetup); });
    xrvResult->ShowResults(m_guideElement, m_testSetup, m_leadValueReset);
    xrvResult->HighlightTestElement(m_currentElement);
    platform::ignoreErrors([&] { xplLeads->Initialize(m_shownSetup); });
}

void FTestGuide::StandardChanged()
{
    platform::ignoreErrors([&] {
        const host::TgStandardSelector* selector = xtbToolbar->StandardSelector();
        xrvResult->SelectStandard(selector->Text1(), selector->Text2());
    });
}

void FTestGuide::ResultMouseDown(int16_t button)
{
    if (button == 2)
        platform::ignoreErrors([&] { xtbToolbar->ShowPopup(); });
}

void FTestGuide::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void FTestGuide::LayOut()
{
    // Works in twips. The toolbar keeps its own height at the bottom and the pages get the rest:
    // with a height of 7200 and a bar of 900, the bar starts at 6300 and the pane is 6300 high. A
    // resize of the toolbar leads here too.
    const int width = platform::pixelsToTwips(this->width());
    const int height = platform::pixelsToTwips(this->height());
    const int bar = xtbToolbar->Height();
    platform::moveTwips(xtbToolbar, 0, height - bar, width, bar);
    xcpContents->Move(0, 0, width, height - bar);
}

void InstallTestGuide()
{
    // Creates a new guide per call and holds it in a shared_ptr, which weak_from_this in StartTest
    // depends on.
    MGlobalTestGuide::SetGuideMaker([] { return std::make_shared<FTestGuide>(); });
}

}  // namespace plugin
