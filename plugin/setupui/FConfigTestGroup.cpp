/*
 * Shows and edits the settings of a test group as a list of rows, a module filter and a patient
 * lead setup, all children of pboDocker. The table kRows ties rows to their fields: Initialize
 * reads the fields into the rows, and ToggleRow and txtEdit_Change write an edit straight back
 * into m_config and call NotifyChange. A row's index in kRows is also its index in tliSettings,
 * and the methods here rely on that. UpdateRowStates picks the visible parts from the owner's test
 * and the groups around it; layOut places them and so has to run afterwards.
 */
#include "plugin/setupui/FConfigTestGroup.h"

#include "host/HostApp.h"
#include "host/ui/TranslateControls.h"
#include "platform/Beep.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/ImageList.h"
#include "platform/Shape.h"
#include "platform/VbRuntime.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/IAutoTest.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/core/TestIDs.h"
#include "plugin/setupui/Forms.h"
#include "plugin/setupui/XModuleFilter.h"
#include "plugin/setupui/XPLCModuleSetup.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <functional>

namespace plugin {

namespace {

constexpr int32_t kFrameColour = 0xB99D7F;
constexpr int kDelayCell = 2;  // kind of the delay rows' value cells
// Four digits keep a delay at 9999 or less, which fits the int16_t fields (at most 32767). The
// validator of txtEdit repeats this limit and has to change with it.
constexpr int kMaxDelayDigits = 4;

enum class RowKind { Title, Check, Number, Options, Option };

using C = CConfigTestGroup;
// A check row's field.
using Flag = bool& (*)(C&);
// A delay row's field, in seconds.
using Delay = int16_t& (*)(C&);
// An option group's field: its option rows choose the value.
struct Choice {
    // Plain function pointers, to which lambdas without captures convert, so that the choices and
    // the table can be constexpr.
    int32_t (*get)(const C&);
    void (*set)(C&, int32_t);
};

constexpr Choice kPowerOffScreen{[](const C& c) { return c.Test()->PowerOFFScreen(); },
                                 [](C& c, int32_t v) { c.Test()->setPowerOFFScreen(v); }};
constexpr Choice kPLConfiguration{[](const C& c) { return c.Test()->PLConfiguration(); },
                                  [](C& c, int32_t v) { c.Test()->setPLConfiguration(v); }};
constexpr Choice kMAPPolarity{[](const C& c) { return c.Test()->MAPPolarity(); }, [](C& c, int32_t v) { c.Test()->setMAPPolarity(v); }};
constexpr Choice kValueFilter{[](const C& c) { return c.ValueFilter(); }, [](C& c, int32_t v) { c.setValueFilter(v); }};

// A row has at most one of flag, choice and delay. Titles and option rows have none: an option row
// reaches its field through the heading above it, and option is the value it stands for there.
struct RowDesign {
    RowKind kind;
    const char* text;
    const char* picture;
    int option;
    Flag flag = nullptr;             // check rows
    const Choice* choice = nullptr;  // option groups
    Delay delay = nullptr;           // number rows
};

// The rows as laid out, by their flat index, each with the field it edits.
constexpr std::array<RowDesign, FConfigTestGroup::RowCount> kRows = {{
    {RowKind::Title, "20710::Test Options", "fld:opt", 0},
    {RowKind::Check, "20711::Test optimization", "chk:off", 0, [](C& c) -> bool& { return c.Test()->Opt; }},
    {RowKind::Check, "20712::Halt on test failure", "chk:off", 0, [](C& c) -> bool& { return c.Test()->HaltOnFail; }},
    {RowKind::Check, "20713::Stop before new power configuration", "chk:off", 0, [](C& c) -> bool& { return c.Test()->Before; }},
    {RowKind::Check, "20714::Stop after new power configuration", "chk:off", 0, [](C& c) -> bool& { return c.Test()->After; }},
    {RowKind::Check, "20715::Perform multiple PE tests", "chk:off", 0, [](C& c) -> bool& { return c.Test()->MultiPE; }},
    {RowKind::Title, "20720::Delay Times", "fld:pwr", 0},
    {RowKind::Number, "20721::Power up delay time (s)", "", 0, nullptr, nullptr, [](C& c) -> int16_t& { return c.Test()->On; }},
    {RowKind::Number, "20722::Power off delay time (s)", "", 0, nullptr, nullptr, [](C& c) -> int16_t& { return c.Test()->Off; }},
    {RowKind::Options, "20782::Power Off", "fld:pwr", 0, nullptr, &kPowerOffScreen},
    {RowKind::Option, "20783::After Power Off", "opt:off", 0},
    {RowKind::Option, "20784::Before Power Off", "opt:off", 1},
    {RowKind::Check, "20731::Test Each Module Separately", "chk:off", 0, [](C& c) -> bool& { return c.Modules()->Sep; }},
    {RowKind::Check, "20732::Expand module groups", "chk:off", 0, [](C& c) -> bool& { return c.Modules()->Exp; }},
    {RowKind::Check, "20733::Stop at new module", "chk:off", 0, [](C& c) -> bool& { return c.Modules()->Stop; }},
    {RowKind::Title, "20740::Test Guide Settings", "fld:tg", 0},
    {RowKind::Check, "20741::Enable Skip button", "chk:off", 0, [](C& c) -> bool& { return c.Buttons()->Skip; }},
    {RowKind::Check, "20742::Enable NA button", "chk:off", 0, [](C& c) -> bool& { return c.Buttons()->NA; }},
    {RowKind::Check, "20743::Enable Step button", "chk:off", 0, [](C& c) -> bool& { return c.Buttons()->Step; }},
    {RowKind::Title, "20778::Patient Lead Tests", "fld:opt", 0},
    {RowKind::Options, "20779::Values Per Module", "fld:blue", 0, nullptr, &kPLConfiguration},
    {RowKind::Option, "20780::Worst case", "opt:off", 0},
    {RowKind::Option, "20781::All leads", "opt:off", 1},
    {RowKind::Title, "20774::MAP Settings", "fld:opt", 0},
    {RowKind::Options, "20775::MAP Polarity", "fld:blue", 0, nullptr, &kMAPPolarity},
    {RowKind::Option, "20776::Normal Polarity", "opt:off", 0},
    {RowKind::Option, "20777::Reverse Polarity", "opt:off", 1},
    {RowKind::Options, "20750::Value Assigned to Test Group", "fld:blue", 0, nullptr, &kValueFilter},
    {RowKind::Option, "20751::No value", "opt:off", 0},
    {RowKind::Option, "20752::Maximum value", "opt:off", 1},
    {RowKind::Option, "20753::Minimum value", "opt:off", 2},
    {RowKind::Title, "20770::Test Lead Calibration", "fld:opt", 0},
    {RowKind::Check, "20771::Skip Lead Calibration", "chk:off", 0, [](C& c) -> bool& { return c.ResistOptions()->SkipCalibration; }},
}};

// The option group an option row belongs to: the nearest group above it.
int groupOf(int row)
{
    // Row 30 steps back over 29 and 28 to its heading 27. The result would be -1 with no heading
    // above, which the order of kRows rules out for option rows.
    while (row >= 0 && kRows[std::size_t(row)].kind != RowKind::Options)
        --row;
    return row;
}

// These indexes count kRows from 0. A row inserted above them shifts them, and the literal ranges
// in UpdateRowStates as well.
constexpr int kPowerOffRow = 8;
// The power-off screen choice: its heading is never shown, its options only while there is a
// power-off delay.
constexpr int kPowerOffChoice = 9;
constexpr int kAfterPowerOff = 10;
constexpr int kBeforePowerOff = 11;

// The level nests the list: option rows (2) stand under their heading (1), and GetRowOption and
// SetRowOption find them as its children.
int levelOf(RowKind kind)
{
    return kind == RowKind::Title ? 0 : kind == RowKind::Option ? 2 : 1;
}

// Hands an editor's reports to a procedure of its container.
class ForwardingCallBack final : public host::ICallBack {
public:
    explicit ForwardingCallBack(std::function<void(const QString&)> onEvent) : m_onEvent(std::move(onEvent)) {}
    // Only the name is handed on; the event's arguments are dropped.
    void RaiseEvent(const QString& name, const QVariantList&) override { m_onEvent(name); }

private:
    std::function<void(const QString&)> m_onEvent;
};

}  // namespace

// Builds the controls once, with untranslated captions and no values; Initialize supplies both.
// The form is just a home for pboDocker, and Kind::Container makes Hide and Move act on the part
// even before docking.
FConfigTestGroup::FConfigTestGroup() : DockedDialog(std::make_unique<QWidget>(), Kind::Container)
{
    form()->setObjectName(QStringLiteral("FConfigTestGroup"));
    m_images = std::make_unique<platform::ImageList>();
    // A picture's resource is named by its key in capitals, so chk:off loads CHK:OFF. A picture
    // key used in kRows, SetRowCheck or SetRowOption has to be in this list.
    for (const char* key : {"chk:off", "chk:on", "opt:off", "opt:on", "fld:opt", "fld:pwr", "fld:tg", "fld:blue"})
        m_images->Add(QString::fromLatin1(key), LoadResPicture(QString::fromLatin1(key).toUpper()));

    pboDocker = new QWidget(form());
    pboDocker->setObjectName(QStringLiteral("pboDocker"));
    setBackColour(pboDocker, platform::vbButtonFace);
    // The host resizes this widget and not the dialog object, so the layout follows its resize
    // events through eventFilter.
    pboDocker->installEventFilter(this);

    const std::array<const char*, 5> titles = {"20700::General Test Group Settings", "20701::Module Filter", "20701::Module Filter",
                                               "20700::General Test Group Settings", "20785::Patient Lead Configuration - Module Setup"};
    for (std::size_t i = 0; i < titles.size(); ++i) {
        lblTitle[i] = new QLabel(QString::fromLatin1(titles[i]), pboDocker);
        lblTitle[i]->setObjectName(QStringLiteral("lblTitle(%1)").arg(i));
        lblTitle[i]->setFont(formFont(12, true));
    }
    // The wide layout's captions lie over the narrow layout's and read the same; the second module
    // filter caption is not shown.
    lblTitle[2]->hide();

    shpContent = new platform::Shape(platform::Shape::Rectangle, pboDocker);
    shpContent->setObjectName(QStringLiteral("shpContent"));
    shpContent->setBorderColor(kFrameColour);
    tliSettings = new platform::SettingsList(pboDocker);
    tliSettings->setObjectName(QStringLiteral("tliSettings"));
    tliSettings->setFont(formFont(11));
    tliSettings->setImageList(m_images.get());
    addRows();
    connect(tliSettings, &platform::SettingsList::RowClick, this, &FConfigTestGroup::tliSettings_RowClick);
    connect(tliSettings, &platform::SettingsList::CellClick, this, &FConfigTestGroup::tliSettings_CellClick);
    // The editor lies over a cell at a place worked out when it opened, so a changed layout closes
    // it. Connected after addRows, so that filling the list cannot reach ShowEditor before txtEdit
    // exists.
    connect(tliSettings, &platform::SettingsList::LayoutChanged, this, [this] { ShowEditor(nullptr); });

    txtEdit = new QLineEdit(pboDocker);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->setFont(formFont(11));
    txtEdit->setFrame(false);
    txtEdit->setAlignment(Qt::AlignRight);
    // Also stops pasted text that is not up to four digits, which txtEdit_KeyPress does not see.
    // The empty text is allowed, so that a value can be cleared before a new one is typed.
    txtEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), txtEdit));
    txtEdit->setContextMenuPolicy(Qt::NoContextMenu);
    // The Tag holds the row being edited. Empty, it does not convert to a number, and
    // txtEdit_Change then ignores the text.
    txtEdit->setProperty("Tag", QString());
    txtEdit->hide();
    txtEdit->installEventFilter(this);
    selectWholeTextOnClick(txtEdit);
    // textChanged also fires for setText, which is why ShowEditor empties the Tag before it loads
    // a value.
    connect(txtEdit, &QLineEdit::textChanged, this, &FConfigTestGroup::txtEdit_Change);

    xmfModFilter = new XModuleFilter(pboDocker);
    xmfModFilter->setObjectName(QStringLiteral("xmfModFilter"));
    connect(xmfModFilter, &XModuleFilter::Change, this, &FConfigTestGroup::NotifyChange);
    connect(xmfModFilter, &XModuleFilter::EnterFocus, this, &FConfigTestGroup::xmfModFilter_EnterFocus);

    shpPatModuleSetup = new platform::Shape(platform::Shape::Rectangle, pboDocker);
    shpPatModuleSetup->setObjectName(QStringLiteral("shpPatModuleSetup"));
    shpPatModuleSetup->setBorderColor(kFrameColour);
    chkOverride = new QCheckBox(QStringLiteral("20786::Override Patient Lead Configuration"), pboDocker);
    chkOverride->setObjectName(QStringLiteral("chkOverride"));
    chkOverride->setFont(formFont(11));
    // clicked comes from the user only; the setChecked in Initialize does not raise it, so loading
    // a configuration reports no change.
    connect(chkOverride, &QCheckBox::clicked, this, &FConfigTestGroup::chkOverride_Click);
    xpmsSetup = new XPLCModuleSetup(pboDocker);
    xpmsSetup->setObjectName(QStringLiteral("xpmsSetup"));
    // Kept in a member, so the callback lives as long as this dialog whatever xpmsSetup holds of
    // it. Events other than Change are ignored.
    m_plcCallBack = std::make_shared<ForwardingCallBack>([this](const QString& name) {
        if (name == QLatin1String("Change"))
            NotifyChange();
    });
    xpmsSetup->setCallBack(m_plcCallBack);

    // Designed places; the heights follow the container.
    platform::moveTwips(lblTitle[0], 60, 60, 4620, 255);
    platform::moveTwips(lblTitle[3], 60, 60, 4620, 255);
    platform::moveTwips(shpContent, 0, 360, 4680, 4800);
    platform::moveTwips(lblTitle[4], 4800, 60, 6375, 255);
    platform::moveTwips(shpPatModuleSetup, 4740, 360, 6375, 4800);
    platform::moveTwips(chkOverride, 4860, 420, 6135, 255);
    platform::moveTwips(xpmsSetup, 4830, 735, XPLCModuleSetup::Width, XPLCModuleSetup::Height);
    platform::moveTwips(lblTitle[1], 11240, 60, 3500, 255);
    platform::moveTwips(lblTitle[2], 11240, 60, 3500, 255);
    platform::moveTwips(xmfModFilter, 11220, 360, 3500, 4800);
    pboDocker->resize(platform::twipsToPixels(DesignWidth), platform::twipsToPixels(DesignHeight));
    // Called directly, because a widget that is not visible gets its resize event only when it is
    // shown.
    layOut();
}

FConfigTestGroup::~FConfigTestGroup()
{
    // Has to happen here: Unload calls the virtual part(), which is pure in the base class and no
    // longer available once this destructor has finished.
    Unload();
}

// Adds the rows in the order of kRows, which makes the two indexes agree. The number given to a
// delay cell comes back in a click's SettingsCell and tells the editor which field to write.
void FConfigTestGroup::addRows()
{
    for (const RowDesign& r : kRows)
        tliSettings->AddRow(QString::fromLatin1(r.text), levelOf(r.kind), QString::fromLatin1(r.picture), r.option);
    // A delay cell's number is its row.
    for (int row = 0; row < RowCount; ++row)
        if (kRows[std::size_t(row)].delay)
            tliSettings->setValueCell(row, kDelayCell, row);
    tliSettings->setRowVisible(kPowerOffChoice, false);
}

// --- row operations ----------------------------------------------------------------------------

bool FConfigTestGroup::IsRowChecked(int Row) const
{
    return tliSettings->RowValue(Row) == 1;
}

void FConfigTestGroup::SetRowCheck(int Row, bool Value)
{
    // Value and picture change together: IsRowChecked reads the value, the user sees the picture.
    tliSettings->setRowValue(Row, Value ? 1 : 0);
    tliSettings->setRowPicture(Row, Value ? QStringLiteral("chk:on") : QStringLiteral("chk:off"));
}

int FConfigTestGroup::GetRowOption(int Row) const
{
    for (const int child : tliSettings->Children(Row))
        if (tliSettings->RowValue(child) == 1)
            return tliSettings->OptionValue(child);
    // No option is chosen, for instance after SetRowOption got a value that none of the rows has.
    return -1;
}

// Sets every option of the heading, so at most the rows with this value stay on. A value of 5 for
// heading 27, whose options are 0 to 2, turns all three off.
void FConfigTestGroup::SetRowOption(int Row, int Value)
{
    for (const int child : tliSettings->Children(Row)) {
        const bool chosen = tliSettings->OptionValue(child) == Value;
        tliSettings->setRowValue(child, chosen ? 1 : 0);
        tliSettings->setRowPicture(child, chosen ? QStringLiteral("opt:on") : QStringLiteral("opt:off"));
    }
}

void FConfigTestGroup::showDelayOptions(bool shown)
{
    // Wherever the group has a power-off delay, also where its delay rows are hidden: the choice
    // is stored with the configuration whatever rows are shown.
    tliSettings->setRowVisible(kAfterPowerOff, shown);
    tliSettings->setRowVisible(kBeforePowerOff, shown);
}

// --- binding -----------------------------------------------------------------------------------

void FConfigTestGroup::InitLng()
{
    quietly([&] {
        for (int r = 0; r < tliSettings->RowCount(); ++r)
            tliSettings->setRowText(r, host::HostApp::Translate(kZUR880, tliSettings->RowText(r), {}));
    });
    quietly([&] { host::HostApp::TranslateControls(kZUR880, pboDocker); });
    quietly([&] { xmfModFilter->InitLng(); });
}

// Binds the dialog to a configuration and fills the controls from it. It can be called again with
// another one; the steps below depend on their order.
void FConfigTestGroup::Initialize(const QVariant& data)
{
    quietly([&] { m_config = host::objectFrom<CConfigTestGroup>(data); });
    // Comes before UpdateRowStates, which copies the caption of lblTitle[1] into a tool tip and
    // should find it translated.
    InitLng();
    const std::shared_ptr<CConfigTestGroup> c = m_config;
    quietly([&] { UpdateRowStates(c ? c->Owner() : nullptr); });
    // Without a configuration the rows keep what they showed, and edits go nowhere: ToggleRow,
    // chkOverride_Click and txtEdit_Change each test m_config.
    if (!c) {
        layOut();
        return;
    }
    // Hidden rows are filled too, so a row that is shown later already has its value. Titles and
    // option rows match no branch; the options are set through their heading.
    for (int row = 0; row < RowCount; ++row) {
        const RowDesign& r = kRows[std::size_t(row)];
        if (r.flag)
            quietly([&] { SetRowCheck(row, r.flag(*c)); });
        else if (r.choice)
            quietly([&] { SetRowOption(row, r.choice->get(*c)); });
        else if (r.delay)
            quietly([&] { tliSettings->setCellText(row, QString::number(r.delay(*c))); });
    }
    // Has to follow UpdateRowStates, which shows rows 10 and 11 for an outermost whole device
    // check without looking at the delay. With Off at 0 this hides them again.
    quietly([&] { showDelayOptions(c->Test()->Off != 0); });
    quietly([&] { xmfModFilter->Initialize(c->Modules()->Filter()); });
    quietly([&] {
        xpmsSetup->Initialize(std::shared_ptr<host::IConfigData>(c->Modules()->ModuleSeup()));
        // A setup that may be edited does not unlock the editor of a locked dialog.
        if (m_locked)
            xpmsSetup->setLocked(true);
    });
    quietly([&] { chkOverride->setChecked(c->Modules()->OverridePatientLead()); });
    // The parts shown may have changed.
    quietly([&] { layOut(); });
}

// Decides from the owner's TestID and the enclosing groups what is visible. Hiding a row leaves
// its field as it is. Without an owner everything keeps its present visibility.
void FConfigTestGroup::UpdateRowStates(const host::TestElementPtr& Owner)
{
    if (!Owner)
        return;
    const int32_t T = Owner->TestID();
    const bool G100 = T == TestIDs::WholeDeviceCheck;
    bool requireModules = false;
    if (const AutoTestPtr test = host::query<IAutoTest>(Owner))
        requireModules = test->RequireModules();
    const bool MOD = TestIDs::IsMixedModuleGroup(T) || requireModules;
    // SHOWMOD is the gate for all module parts: the filter, rows 12 to 14, the patient lead rows
    // and the patient lead setup. The flags gathered below can only narrow it.
    const bool SHOWMOD = G100 || MOD;

    bool nested = false, opt = false, btnOff = false, sep = false, plcAbove = false;
    std::shared_ptr<CConfigTestGroup> outermost;
    // Walks up to the root, not just to the nearest group, because a setting of any enclosing
    // group counts.
    for (host::TestElementPtr parent = Owner->Parent(); parent; parent = parent->Parent()) {
        // The test group is the one element of this plug-in that is a group.
        const AutoTestPtr test = parent->PlugInID() == kZUR880 ? host::query<IAutoTest>(parent) : nullptr;
        if (!test || !test->IsGroup())
            continue;
        // Set before the configuration is read: a group whose configuration is of another type
        // still makes this one nested, though it adds no flags.
        nested = true;
        const auto config = host::query<CConfigTestGroup>(parent->Configuration());
        if (!config)
            continue;
        // Overwritten on the way up, so it ends as the topmost group that has a configuration.
        outermost = config;
        // One enclosing group is enough to set a flag. Inside a group with Sep on, a whole device
        // check loses rows 12 to 14 and the patient lead setup, but keeps the module filter, which
        // depends on SHOWMOD alone.
        opt = opt || config->Test()->Opt;
        btnOff = btnOff || !config->Buttons()->Step;
        sep = sep || config->Modules()->Sep;
        plcAbove = plcAbove || config->Modules()->PLConfigurationVisible();
    }

    // Both ends are included and are indexes into kRows: show(27, 30, ...) covers the heading of
    // the assigned value and its three options.
    const auto show = [&](int first, int last, bool shown) {
        for (int r = first; r <= last; ++r)
            tliSettings->setRowVisible(r, shown);
    };
    show(0, 0, T != TestIDs::ProtectiveEarth);
    show(2, 2, T != TestIDs::ProtectiveEarth);
    show(27, 30, T != TestIDs::ProtectiveEarth);
    // Hidden when an enclosing group already optimizes.
    show(1, 1, G100 && !opt);
    show(3, 8, G100 && !nested);
    show(10, 11, G100 && !nested);
    show(kPowerOffChoice, kPowerOffChoice, false);
    show(12, 14, SHOWMOD && !(opt || sep));
    // An enclosing group with its Step button off hides all the guide settings, rows 15 to 18. Row
    // 18 has its own line because protective earth hides it as well.
    show(15, 17, !btnOff);
    show(18, 18, !btnOff && T != TestIDs::ProtectiveEarth);
    // Mixed module groups do not get the patient lead rows even though SHOWMOD is true for them,
    // and a nested group does not repeat rows that a group above already offers.
    show(19, 22, !TestIDs::IsMixedModuleGroup(T) && SHOWMOD && !plcAbove);
    show(23, 26, T == TestIDs::MainsOnAppliedPart);
    show(31, 32, T == TestIDs::ProtectiveEarth);

    lblTitle[1]->setVisible(SHOWMOD);
    xmfModFilter->setVisible(SHOWMOD);

    if (!plcAbove) {
        // The outermost group records in its configuration whether it offers the patient lead
        // choice; nested groups read that above as plcAbove. Showing the dialog can therefore
        // write to the configuration, without a call of NotifyChange.
        if (!nested) {
            if (m_config)
                m_config->Modules()->setPLConfigurationVisible(SHOWMOD);
        } else if (outermost) {
            outermost->Modules()->setPLConfigurationVisible(false);
        }
    }

    // The same condition as for rows 12 to 14. layOut later reads the result from
    // shpPatModuleSetup to place the module filter.
    const bool plc = SHOWMOD && !(opt || sep);
    for (QWidget* w : std::initializer_list<QWidget*>{lblTitle[3], lblTitle[4], shpPatModuleSetup, xpmsSetup, chkOverride})
        w->setVisible(plc);
    // isHidden tells what was set on the label itself, while isVisible would be false until the
    // whole window is shown.
    lblTitle[1]->setToolTip(!lblTitle[4]->isHidden() ? lblTitle[1]->text() : QString());
}

// --- editing -----------------------------------------------------------------------------------

void FConfigTestGroup::tliSettings_RowClick(int row)
{
    if (m_locked)
        return;
    // A click on another row ends the editing of a delay; its value is already stored, as
    // txtEdit_Change writes on every change.
    ShowEditor(nullptr);
    ToggleRow(row);
}

void FConfigTestGroup::tliSettings_CellClick(const platform::SettingsCell& cell, int button)
{
    if (button == 1 && cell.kind == kDelayCell)
        ShowEditor(&cell);
}

// Check rows flip, option rows become the choice of their group. Titles, headings and delay rows
// return without reporting a change.
void FConfigTestGroup::ToggleRow(int Row)
{
    if (Row < 0 || Row >= RowCount || !m_config)
        return;
    const RowDesign& r = kRows[std::size_t(Row)];
    if (r.flag) {
        quietly([&] {
            const bool value = !IsRowChecked(Row);
            r.flag(*m_config) = value;
            SetRowCheck(Row, value);
        });
    } else if (r.kind == RowKind::Option) {
        quietly([&] {
            // A click on row 29 finds heading 27 and value 1: row 29 goes on, 28 and 30 go off,
            // and setValueFilter gets 1. A click on the option already chosen takes the same path
            // and also reports a change.
            const int group = groupOf(Row);
            const int value = tliSettings->OptionValue(Row);
            SetRowOption(group, value);
            kRows[std::size_t(group)].choice->set(*m_config, value);
        });
    } else {
        return;
    }
    NotifyChange();
}

// The one way to the host for all edits, including those of the filter and the patient lead setup.
// While m_changeSent is set, further edits raise nothing, so three toggles in a row give one
// Change.
void FConfigTestGroup::NotifyChange()
{
    if (!m_callBack || m_changeSent)
        return;
    // Set before the call, so that an edit made by the receiver does not raise the event again
    // from within it.
    m_changeSent = true;
    quietly([&] { m_callBack->RaiseEvent(QStringLiteral("Change"), {}); });
}

void FConfigTestGroup::chkOverride_Click()
{
    if (m_locked || !m_config)
        return;
    const bool value = chkOverride->isChecked();
    // Compared with the stored value, so only a real difference is written and reported.
    if (value == m_config->Modules()->OverridePatientLead())
        return;
    m_config->Modules()->setOverridePatientLead(value);
    NotifyChange();
}

void FConfigTestGroup::xmfModFilter_EnterFocus()
{
    quietly([&] {
        // A filter without entries has nothing to edit, so the focus goes on to the settings list.
        if (m_config && m_config->Modules()->Filter() && m_config->Modules()->Filter()->Count() == 0)
            tliSettings->SetFocus();
    });
}

// --- the delay editor --------------------------------------------------------------------------

void FConfigTestGroup::ShowEditor(const platform::SettingsCell* Cell)
{
    // Null closes the editor. Nothing needs to be saved at this point.
    if (!Cell) {
        txtEdit->hide();
        return;
    }
    quietly([&] {
        // The order of these three lines matters. With the old Tag in place, opening the cell of
        // row 8 after that of row 7 would store the delay of row 8 in row 7.
        txtEdit->setProperty("Tag", QString());
        txtEdit->setText(Cell->text);
        txtEdit->setProperty("Tag", QString::number(Cell->number));
        platform::moveTwips(txtEdit, Cell->rect.x() + 15, Cell->rect.y() + 30, Cell->rect.width() - 30, Cell->rect.height() - 45);
        // With the whole text selected, the first digit typed replaces the old value, even one of
        // four digits.
        txtEdit->setSelection(0, int(txtEdit->text().length()));
        txtEdit->show();
        txtEdit->raise();
        txtEdit->setFocus();
    });
}

// True lets the key through to the editor; false makes eventFilter swallow it. The validator would
// refuse the same characters, but without the beep.
bool FConfigTestGroup::txtEdit_KeyPress(const QString& text, int key)
{
    if (key == Qt::Key_Backspace || key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return true;
    // Keys that type nothing keep their own work (arrows, Delete, Home and the like).
    if (text.isEmpty() || !text.front().isPrint())
        return true;
    const bool digit = text.size() == 1 && text.front() >= QLatin1Char('0') && text.front() <= QLatin1Char('9');
    // At 1234 a fifth digit is refused, unless part of the text is selected and the digit replaces
    // it.
    if (digit && (txtEdit->text().length() < kMaxDelayDigits || txtEdit->hasSelectedText()))
        return true;
    platform::beep();
    return false;
}

// Stores the delay on every change of the text. Clearing the cell of row 8 stores 0 and hides the
// options in rows 10 and 11; typing 3 stores 3 and shows them again.
void FConfigTestGroup::txtEdit_Change()
{
    if (m_locked)
        return;
    // Showing or hiding rows below may close the editor, and its loss of focus may then set the
    // text to 0 and lead back here; the guard ends such a nested call.
    Busy guard(m_editBusy);
    if (!guard)
        return;
    quietly([&] {
        bool number = false;
        const int row = txtEdit->property("Tag").toString().toInt(&number);
        // The Tag is checked against kRows, because calling a null delay pointer of another kind
        // of row would crash.
        if (!m_config || !number || row < 0 || row >= RowCount || !kRows[std::size_t(row)].delay)
            return;
        const double typed = platform::Val(txtEdit->text());
        if (typed < 0)
            return;
        const int16_t value = platform::CInt(typed);
        int16_t& field = kRows[std::size_t(row)].delay(*m_config);
        // Taken before the field is overwritten. Replacing an empty text by 0 finds 0 already
        // stored and reports no change.
        const bool changed = field != value;
        field = value;
        if (row == kPowerOffRow)
            showDelayOptions(value > 0);
        tliSettings->setCellText(row, QString::number(value));
        if (changed)
            NotifyChange();
    });
}

// An empty editor has already stored 0; this makes the text say so. It also turns 000 into 0.
void FConfigTestGroup::txtEdit_LostFocus()
{
    quietly([&] {
        if (platform::Val(txtEdit->text()) == 0)
            txtEdit->setText(QStringLiteral("0"));
    });
}

// --- host dialog -------------------------------------------------------------------------------

void FConfigTestGroup::setLocked(bool locked)
{
    // A repeated setLocked(true) ends here and does not reach xpmsSetup, so Initialize locks that
    // control again by itself.
    if (locked == m_locked)
        return;
    m_locked = locked;
    chkOverride->setEnabled(!locked);
    quietly([&] { xmfModFilter->setLocked(locked); });
    quietly([&] { xpmsSetup->setLocked(locked); });
    // Unlocked, the delay editor takes values again.
    txtEdit->setReadOnly(locked);
}

void FConfigTestGroup::Refresh()
{
    if (pboDocker)
        pboDocker->repaint();
}

void FConfigTestGroup::SetFocus()
{
    // tliSettings is a child of pboDocker and is destroyed with it, so this one test covers both.
    if (pboDocker)
        tliSettings->SetFocus();
}

// --- events and layout -------------------------------------------------------------------------

bool FConfigTestGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pboDocker && event->type() == QEvent::Resize) {
        quietly([&] { layOut(); });
    } else if (watched == txtEdit) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Returning true keeps the key from the editor. A lost focus is only observed and
            // still reaches the editor below, which needs it for its own work.
            if (!txtEdit_KeyPress(key->text(), key->key()))
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            txtEdit_LostFocus();
        }
    }
    return QObject::eventFilter(watched, event);
}

// Fits the heights to pboDocker and moves the module filter next to whatever stands left of it.
// Widths are kept; places are in twips.
void FConfigTestGroup::layOut()
{
    if (!pboDocker)
        return;
    // The lower limit keeps the heights positive: with a top of 360, at least 1080 remain for the
    // frames.
    const int H = std::max(platform::twipsGeometry(pboDocker).height(), 1440);
    const QRect filter = platform::twipsGeometry(xmfModFilter);
    const QRect plc = platform::twipsGeometry(shpPatModuleSetup);
    const QRect frame = platform::twipsGeometry(shpContent);
    platform::moveTwips(xmfModFilter, filter.x(), filter.y(), filter.width(), H - filter.y());
    platform::moveTwips(shpPatModuleSetup, plc.x(), plc.y(), plc.width(), H - plc.y());
    platform::moveTwips(shpContent, frame.x(), frame.y(), frame.width(), H - frame.y());
    // Inset, so that the border of shpContent stays visible around the list. A container height of
    // 6000 gives the frame 5640 and the list 5595.
    platform::moveTwips(tliSettings, frame.x() + 30, frame.y() + 30, frame.width() - 45, H - frame.y() - 45);
    if (shpPatModuleSetup->isHidden()) {
        // With the patient lead setup hidden, the filter takes its place: a frame width of 4680
        // gives 4740, with the caption at 4760.
        const int left = frame.width() + 60;
        platform::moveTwips(xmfModFilter, left, filter.y(), 3500, H - filter.y());
        const QRect title = platform::twipsGeometry(lblTitle[1]);
        platform::moveTwips(lblTitle[1], left + 20, title.y(), title.width(), title.height());
    } else {
        // The designed place is set again, since an earlier call may have moved the filter to the
        // left.
        platform::moveTwips(xmfModFilter, 11220, filter.y(), 3500, H - filter.y());
        const QRect title = platform::twipsGeometry(lblTitle[1]);
        platform::moveTwips(lblTitle[1], 11240, title.y(), title.width(), title.height());
    }
}

}  // namespace plugin
