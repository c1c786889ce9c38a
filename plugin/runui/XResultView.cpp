/*
 * Shows test results as rows of a list: one for the test and, where the module setup calls for it,
 * more for modules and leads. ShowResults walks the test tree and AddResult decides whether a test
 * needs detail; AddElementRows lays out that detail and places the readings by their keys.
 * SetValueCell and ShowLimitsInRow write the cells. A row carries its element and its VAL cell the
 * measurement, so SelectStandard can renew limits and verdicts from the rows alone. Initialize
 * supplies the modules the rows are built from, so it comes before ShowResults.
 */
#include "plugin/runui/XResultView.h"

#include "host/HostApp.h"
#include "host/HostStandards.h"
#include "host/HostUtils.h"
#include "host/Standards.h"
#include "host/TestInfo.h"
#include "host/TestSetup.h"
#include "host/ui/TranslateControls.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/ListView.h"
#include "platform/VbRuntime.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/CModuleGroup.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/IAutoTest.h"
#include "plugin/core/MCommon.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/MVerdict.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/core/TestIDs.h"
#include "plugin/setupui/Forms.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeWidgetItem>

namespace plugin {

namespace {

const QString NAM = QStringLiteral("NAM");
const QString MOD = QStringLiteral("MOD");
const QString VAL = QStringLiteral("VAL");
const QString HIL = QStringLiteral("HIL");
const QString LOL = QStringLiteral("LOL");
const QString RES = QStringLiteral("RES");
const QString kBlank = QStringLiteral(" ");
constexpr int32_t kRed = 255;

int32_t testIDOf(const host::TestElementPtr& element)
{
    int32_t id = 0;
    platform::ignoreErrors([&] { id = element ? element->TestID() : 0; });
    return id;
}

// The module part of a measurement key: from its third character up to the next "::".
QString modulePartOf(const QString& key)
{
    // The search starts behind the first two characters so that a leading "::" is not taken for
    // the end: "::12$3::#1@2" has its next "::" at position 6 and gives "12$3".
    const qsizetype end = key.indexOf(QStringLiteral("::"), 2);
    return end < 0 ? key.mid(2) : key.mid(2, end - 2);
}

// Whether the result holds a row of the module (a group's members included): such a row is shown
// even where the filters now leave the module out, so that no stored row goes unseen.
bool holdsModule(const std::shared_ptr<host::IResultData>& result, const std::shared_ptr<CModule>& entry)
{
    bool holds = false;
    platform::ignoreErrors([&] {
        const QString id = QString::number(entry->ID());
        for (int32_t i = 1; result && !holds && i <= result->MeasurementCount(); ++i) {
            const auto m = result->Measurement(i);
            const QString part = m ? modulePartOf(m->Key()) : QString();
            // A separator has to follow the ID, else module 1 would claim the rows of module 12:
            // "12$3" starts with "12$" but not with "1$".
            holds = part == id || part.startsWith(id + QLatin1Char('$')) || part.startsWith(id + QLatin1Char('@')) || part.startsWith(id + QLatin1Char('#'));
        }
    });
    return holds;
}

// Whether element, or a test below it that the run performs, holds a stored row.
bool holdsStoredRows(const host::TestElementPtr& element, host::ITestSetup& testSetup)
{
    bool holds = false;
    platform::ignoreErrors([&] {
        if (const auto data = std::dynamic_pointer_cast<CResultData>(element->Result()))
            holds = data->Count() > 0;
        if (const auto container = host::query<host::ITestContainer>(element))
            for (const host::TestElementPtr& child : container->NewEnum())
                platform::ignoreErrors([&] {
                    // Once a row is found, the short circuit spares the remaining children. Each
                    // child has its own error guard, so one that fails does not hide the rows of
                    // its siblings.
                    holds = holds || (child && child->PlugInID() == kZUR880 && testSetup.ShouldPerform(child) &&
                                      holdsStoredRows(child, testSetup));
                });
    });
    return holds;
}

// The lead part: what follows the first "#"; empty without one.
QString leadPartOf(const QString& key)
{
    // The first "#" splits the key, so "::12$3::#1@2" gives "1@2", the form AddAllLeads uses for
    // lead 2 of a group's first member.
    const qsizetype hash = key.indexOf(QLatin1Char('#'));
    return hash < 0 ? QString() : key.mid(hash + 1);
}

bool isIsolated(const ModulePtr& entry)
{
    // Classes "B" and "NI" are the exceptions; any other class, even an empty one, counts as
    // isolated.
    const QString c = entry->Class();
    return c != QLatin1String("B") && c != QLatin1String("NI");
}

std::shared_ptr<CConfigTestGroup> ownerConfig(const host::TestElementPtr& element)
{
    std::shared_ptr<CConfigTestGroup> config;
    platform::ignoreErrors([&] {
        if (const host::TestElementPtr owner = MCommon::GetOwnerElement(element))
            config = std::dynamic_pointer_cast<CConfigTestGroup>(owner->Configuration());
    });
    return config;
}

}  // namespace

XResultView::XResultView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("XResultView"));
    lvwResult = new platform::ListView(this);
    lvwResult->setObjectName(QStringLiteral("lvwResult"));
    // The column widths are laid out for the forms' face at this size.
    lvwResult->setFont(formFont(11));
    // Mouse presses are delivered to the list's viewport and not to the list or this widget, so
    // the filter has to sit there.
    lvwResult->viewport()->installEventFilter(this);
    // The font has to be set by now, because VerdictWidth measures its texts in it, and the
    // columns have to exist before they are marked below.
    CreateColumns();
    // No text is cut: a column widens to its widest text, never below its given width, and none
    // gives its room to another (the list scrolls sideways when the window is narrower).
    for (const QString& column : {NAM, VAL, HIL, LOL, RES})
        lvwResult->setWholeTexts(column);
    m_notAvailable = translated(QStringLiteral("20343::NA"));
}

void XResultView::CreateColumns()
{
    lvwResult->setVisible(false);
    lvwResult->AddColumn(NAM, translated(QStringLiteral("20340::Test")), 3690, Qt::AlignLeft);
    lvwResult->AddColumn(MOD, translated(QStringLiteral("20342::Module")), 1440, Qt::AlignLeft);
    lvwResult->AddColumn(VAL, translated(QStringLiteral("231::Value")), 1000, Qt::AlignRight);
    lvwResult->AddColumn(HIL, translated(QStringLiteral("232::High limit")), 1000, Qt::AlignRight);
    lvwResult->AddColumn(LOL, translated(QStringLiteral("233::Low limit")), 1000, Qt::AlignRight);
    // The verdict of the row's reading, as the report prints it: red alone does not tell a
    // reading that no limit judged from one that passed.
    lvwResult->AddColumn(RES, translated(QStringLiteral("20857::Verdict")), VerdictWidth(), Qt::AlignLeft);
    lvwResult->setVisible(true);
}

// Takes the widest of the heading and the fixed verdict texts, so the column starts wide enough
// for them. A verdict that names its standard can be longer; the column then widens as set in the
// constructor. The result is in twips, like the other widths.
int XResultView::VerdictWidth() const
{
    const QFontMetrics metrics(lvwResult->font());
    int widest = metrics.horizontalAdvance(translated(QStringLiteral("20857::Verdict")));
    for (const EResultStatus status : {EResultStatus::Passed, EResultStatus::Failed, EResultStatus::NotJudged, EResultStatus::NotApplicable})
        widest = std::max(widest, metrics.horizontalAdvance(CMeasurement::VerdictText(status)));
    widest = std::max(widest, metrics.horizontalAdvance(translated(QStringLiteral("20345::not measured"))));
    // The cell's margins on either side.
    const int margin = 2 * (lvwResult->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lvwResult) + 1);
    return platform::pixelsToTwips(widest + margin);
}

void XResultView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    lvwResult->setGeometry(0, 0, width(), height());
}

bool XResultView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvwResult->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(event);
        // The numbers are bit values: left 1, right 2, middle 4, and Shift 1, Ctrl 2, Alt 4. A
        // right click with Ctrl and Alt held gives button 2 and shift 6.
        const int16_t button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : e->button() == Qt::MiddleButton ? 4 : 0;
        const Qt::KeyboardModifiers m = e->modifiers();
        const int16_t shift = int16_t((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
        const QPointF p = e->position();
        emit MouseDown(button, shift, float(platform::pixelsToTwips(int(p.x()))), float(platform::pixelsToTwips(int(p.y()))));
    }
    return QWidget::eventFilter(watched, event);
}

void XResultView::SetCellText(QTreeWidgetItem* row, const QString& column, const QString& text, const QString& toolTip)
{
    lvwResult->setCell(row, column, text, toolTip);
}

void XResultView::SetRowColor(QTreeWidgetItem* row, int32_t colour)
{
    lvwResult->setRowColour(row, colour);
}

int32_t XResultView::MemberCount(const ModulePtr& entry)
{
    // The group's own count: a ";" in a code or an information value cannot miscount it.
    if (const auto group = std::dynamic_pointer_cast<CModuleGroup>(entry))
        return group->Count();
    return 1;
}

// --- rows ------------------------------------------------------------------------------------

QString XResultView::RowText(const host::TestElementPtr& element, const QString& moduleText, const QString& rowText, const QString& leadText)
{
    // The indent shows the level. Under a parent of the same title the title is not repeated: the
    // test gets 3 spaces and its name, a module row 6 and a lead row 9. Otherwise the test stands
    // unindented with its title, and module and lead rows get 3 and 6. HighlightTestElement tests
    // for the 6 and 9 spaces, so a change here has to be made there too.
    QString text;
    platform::ignoreErrors([&] {
        const std::shared_ptr<host::ITestInfo> info = element->Info();
        if (host::query<host::ITestContainer>(element)) {
            text = info ? info->Description() : QString();
            return;
        }
        const QString title = info ? info->Title() : QString();
        const QString name = info ? info->Name() : QString();
        const bool leadRow = !leadText.isEmpty();
        const bool moduleRow = !moduleText.isEmpty() && !leadRow;
        QString parentTitle;
        bool sameTitle = false;
        platform::ignoreErrors([&] {
            if (const host::TestElementPtr parent = element->Parent())
                if (const auto parentInfo = parent->Info()) {
                    parentTitle = parentInfo->Title();
                    sameTitle = parentTitle == title;
                }
        });
        if (sameTitle)
            text = leadRow ? QString(9, QLatin1Char(' ')) + rowText : moduleRow ? QString(6, QLatin1Char(' ')) + rowText : QStringLiteral("   ") + name;
        else if (!leadRow && !moduleRow)
            text = name.isEmpty() || name == title ? title : title + QStringLiteral(" - ") + name;
        else if (name.isEmpty())
            text = title;
        else
            text = (leadRow ? QString(6, QLatin1Char(' ')) : QStringLiteral("   ")) + rowText;
    });
    return text;
}

QTreeWidgetItem* XResultView::AddTestElement(const host::TestElementPtr& element, const QString& moduleText, const QString& rowText,
                                             const QString& leadText, bool noCreate, bool noCreate2)
{
    if (!element)
        return nullptr;
    // A lead is keyed below its module, so a lead text without a module text has no row.
    if (moduleText.isEmpty() && !leadText.isEmpty())
        return nullptr;
    QTreeWidgetItem* row = nullptr;
    platform::ignoreErrors([&] {
        // Element 42, module text "12$3" and lead text "1@2" make the key "::42@12$3::1@2";
        // without the texts it is "::42". Measurement keys are cut into the same parts, which is
        // how a reading finds its row.
        QString key = QStringLiteral("::") + QString::number(element->ID());
        if (!moduleText.isEmpty())
            key += QLatin1Char('@') + moduleText;
        if (!leadText.isEmpty())
            key += QStringLiteral("::") + leadText;
        // An existing row is returned as it stands, so rowText counts only when the row is first
        // made, and callers may ask for a row repeatedly without making a duplicate.
        row = lvwResult->Item(key);
        // With noCreate the call is a pure lookup and gives null for a row that was not laid out.
        if (row || noCreate || noCreate2)
            return;
        row = lvwResult->Add(key, RowText(element, moduleText, rowText, leadText));
        if (!row)
            return;
        platform::ignoreErrors([&] {
            if (const auto info = element->Info())
                row->setToolTip(0, info->Title());
        });
        platform::ListView::setBold(row, host::query<host::ITestContainer>(element) != nullptr);
        platform::ListView::setTag(row, host::objectVariant(element));
        for (const QString& column : {MOD, VAL, HIL, LOL, RES})
            SetCellText(row, column, kBlank, QString());
    });
    return row;
}

bool XResultView::AllLeads(const host::TestElementPtr& element)
{
    const int32_t id = testIDOf(element);
    if (TestIDs::NeverAllLeads(id))
        return false;
    const auto config = ownerConfig(element);
    return config && config->Test() && config->Test()->PLConfiguration() == vti::eepl_All;
}

void XResultView::AddResult(const host::TestElementPtr& element)
{
    if (!element)
        return;
    QTreeWidgetItem* row = AddTestElement(element);
    const bool allLeads = AllLeads(element);
    const int32_t testID = testIDOf(element);
    // A group's result is one summary: it has no values per module or lead to spread over rows.
    const bool leadTest = TestIDs::ShowsReadingsPerModule(testID) && !host::query<host::ITestContainer>(element);
    QString name;
    platform::ignoreErrors([&] {
        if (const auto info = element->Info())
            name = info->Name();
    });
    std::shared_ptr<host::IResultData> result;
    platform::ignoreErrors([&] { result = element->Result(); });
    const std::shared_ptr<CModuleSetup> setup = m_modules;
    const int32_t entries = setup ? setup->Count() : 0;
    // Item takes a position with ID 0, or position 0 with an ID; here the sole entry is fetched by
    // position. It stays null for several entries, since one reading in the test's row could not
    // speak for them.
    const ModulePtr only = entries == 1 ? setup->Item(1, 0) : nullptr;

    bool detailed = false;
    if (row && result && !SetLeadRowValues(result, row)) {
        if (name.isEmpty() || !leadTest) {
            SetValueCell(row, result, 0, 0);
        } else if (setup && only) {
            // With one module the test's own row can carry the reading. A plain module not
            // measured at all leads shows measurement 1; a group of one member, or a plain module
            // of one lead under all leads, shows the last. Other combinations write nothing here.
            if (!allLeads && only->Leads() >= 1) {
                if (!only->IsGroup())
                    SetValueCell(row, result, 0, 1);
                else if (MemberCount(only) < 2)
                    SetValueCell(row, result, 0, 0);
            } else if (allLeads && only->Leads() == 1 && !only->IsGroup()) {
                SetValueCell(row, result, 0, 0);
            }
        }
    }
    if (leadTest && !name.isEmpty() && setup) {
        const ModulePtr first = entries >= 1 ? setup->Item(1, 0) : nullptr;
        // Three cases need rows of their own: a sole group of two or more members, a first module
        // of several leads measured at all of them, and a setup of two or more entries.
        detailed = (only && only->IsGroup() && MemberCount(only) >= 2) || (first && first->Leads() >= 2 && allLeads && ownerConfig(element))
                   || entries >= 2;
    }
    if (setup && detailed)
        AddElementRows(element, allLeads);
}

// Clears the row of a result that has nothing to show and returns true; false tells the caller
// that readings exist and the cells are still to be filled. A null row also gives true, so the
// caller does not go on to fill it.
bool XResultView::SetLeadRowValues(const std::shared_ptr<host::IResultData>& result, QTreeWidgetItem* row)
{
    if (!row)
        return true;
    EResultStatus status = EResultStatus::NotJudged;
    int32_t count = 0;
    if (result)
        platform::ignoreErrors([&] {
            status = StatusOf(result);
            count = result->MeasurementCount();
        });
    // Readings stand in their rows also while the result has no verdict (rows not measured, not
    // judged, or not yet taken): only a result without readings, or marked, clears them.
    if (result && status != EResultStatus::NotApplicable && count >= 1)
        return false;
    SetCellText(row, MOD, kBlank, QString());
    SetCellText(row, VAL, result && status == EResultStatus::NotApplicable ? m_notAvailable : kBlank, QString());
    // No reading stands in the row any more: a standard chosen later shows no verdict for it.
    lvwResult->setCellTag(row, VAL, QVariant());
    SetCellText(row, RES, kBlank, QString());
    SetRowColor(row, 0);
    return true;
}

void XResultView::AddAllLeads(const host::TestElementPtr& element, int32_t moduleIndex, const QString& moduleText, QString& leadPrefix)
{
    const std::shared_ptr<CModuleSetup> setup = m_modules;
    if (!setup)
        return;
    // Leads are numbered through the whole setup, including modules that have no rows here. With 2
    // and 3 leads before it, the third module starts at 1 + 2 + 3 = 6, so its second lead is named
    // by LeadName(7).
    int32_t firstPost = 1;
    for (int32_t i = 1; i < moduleIndex; ++i)
        if (const ModulePtr before = setup->Item(i, 0))
            firstPost += before->Leads();
    const ModulePtr entry = setup->Item(moduleIndex, 0);
    if (!entry || entry->Leads() <= 1)
        return;
    std::shared_ptr<host::IResultData> result;
    platform::ignoreErrors([&] { result = element->Result(); });
    for (int32_t lead = 1; lead <= entry->Leads(); ++lead) {
        // The key counts leads within the module, unlike the name shown. In a group the prefix
        // "1@" makes this "1@2" for lead 2 of the first member.
        const QString leadText = leadPrefix + QString::number(lead);
        if (QTreeWidgetItem* row = AddTestElement(element, moduleText, MModuleUtils::LeadName(firstPost + lead - 1), leadText))
            SetLeadRowValues(result, row);
    }
}

// Works in two steps: it lays out rows module by module, then runs through the readings and puts
// them into the rows their keys lead to. A reading without a laid-out row is left out. Where a
// single isolated module is measured without lead rows, the reading stands in the test's own row
// and no key is needed.
void XResultView::AddElementRows(const host::TestElementPtr& element, bool allLeads)
{
    const std::shared_ptr<CModuleSetup> setup = m_modules;
    if (!setup || !element)
        return;
    const int32_t testID = testIDOf(element);
    std::shared_ptr<host::IResultData> result;
    platform::ignoreErrors([&] { result = element->Result(); });

    // The rows are those of the modules that the run measures: every enclosing group filters.
    const bool filter = MVerdict::ModulesFiltered(element);

    const std::vector<ModulePtr> entries = setup->NewEnum();
    int32_t isolatedCount = 0;
    ModulePtr singleIsolated;
    // Counts what an isolated-class test measures, with a group counting its members: one group of
    // three gives 3. singleIsolated keeps the last entry found, so it is meaningful only at a
    // count of exactly 1 and is dropped otherwise.
    if (TestIDs::IsIsolatedClassTest(testID)) {
        for (const ModulePtr& entry : entries) {
            if (!entry || !isIsolated(entry))
                continue;
            const int32_t members = MemberCount(entry);
            isolatedCount += entry->IsGroup() && members > 1 ? members : 1;
            singleIsolated = entry;
        }
        if (isolatedCount != 1)
            singleIsolated.reset();
    }

    // The last module, member or test row laid out. It is kept over entries that add no row, so
    // the readings can still be placed when the last module of the setup has none.
    QTreeWidgetItem* current = nullptr;
    const auto memberOrModuleRows = [&](const ModulePtr& entry, int32_t index, bool leadRows) {
        if (entry->IsGroup()) {
            for (int32_t j = 1; j <= MemberCount(entry); ++j) {
                const std::shared_ptr<CModule> member = MModuleUtils::ModuleByIndex(setup, index, j);
                if (!member)
                    continue;
                // Members are keyed under their group, so member 3 of group 12 gets "12$3"; this
                // is the text that the reading's key has to yield below.
                const QString moduleText = QString::number(entry->ID()) + QLatin1Char('$') + QString::number(member->ID());
                QTreeWidgetItem* row = AddTestElement(element, moduleText, member->Code());
                if (allLeads) {
                    QString prefix = QString::number(j) + QLatin1Char('@');
                    AddAllLeads(element, index, moduleText, prefix);
                }
                if (row) {
                    SetLeadRowValues(result, row);
                    current = row;
                }
            }
        } else {
            const QString moduleText = QString::number(entry->ID());
            if (QTreeWidgetItem* row = AddTestElement(element, moduleText, entry->Code()))
                current = row;
            if (allLeads && leadRows) {
                QString prefix;
                AddAllLeads(element, index, moduleText, prefix);
            }
        }
    };

    const int32_t last = int32_t(entries.size());
    for (int32_t i = 1; i <= last; ++i) {
        const ModulePtr& entry = entries[std::size_t(i - 1)];
        if (!entry)
            continue;
        if (filter && !MVerdict::ModulePasses(element, entry) && !holdsModule(result, entry))
            continue;
        if (TestIDs::IsIsolatedClassTest(testID)) {
            // Modules of class "B" or "NI" and those without a lead get no row in such a test. One
            // isolated module needs no row of its own unless its leads are listed, so the reading
            // stands in the test's row.
            if (isIsolated(entry) && entry->Leads() >= 1) {
                if ((entry->Leads() > 1 && allLeads) || isolatedCount > 1)
                    memberOrModuleRows(entry, i, true);
                else if (QTreeWidgetItem* row = AddTestElement(element))
                    current = row;
            }
        } else {
            memberOrModuleRows(entry, i, TestIDs::GivesLeadRows(testID));
        }

        if (!current || SetLeadRowValues(result, current))
            continue;
        const int32_t count = result ? result->MeasurementCount() : 0;
        // Without a filter the readings are placed once, at the last entry, when the rows exist.
        // With a filter the last entry may have been skipped above, so they are placed after each
        // entry that got this far; a repeated pass finds the same rows and writes them again.
        if (count < 1 || !(i == last || filter))
            continue;
        const bool intoElementRow = singleIsolated && singleIsolated->Leads() >= 1 && (!allLeads || singleIsolated->Leads() == 1);
        for (int32_t position = 1; position <= count; ++position) {
            if (intoElementRow) {
                SetValueCell(current, result, 0, 0);
                continue;
            }
            const auto m = std::dynamic_pointer_cast<CMeasurement>(result->Measurement(position));
            if (!m)
                continue;
            const QString key = m->Key();
            QString modulePart = modulePartOf(key);
            QTreeWidgetItem* row = nullptr;
            if (allLeads) {
                // Key "::12$3::#1@2" looks for the row of module "12$3", lead "1@2". The true at
                // the end makes this a lookup, so a reading adds no row here.
                const bool hasLead = key.contains(QLatin1Char('@')) || key.contains(QLatin1Char('#'));
                row = AddTestElement(element, modulePart, QString(), hasLead ? leadPartOf(key) : QString(), true);
                // A module of one lead has no lead rows: its reading stands in the module's row.
                if (!row && hasLead)
                    row = AddTestElement(element, modulePart, QString(), QString(), true);
            } else {
                // A reading may name a group's member by its bare ID, while the row is keyed with
                // the group. Member 3 found in group 12 turns "3" into "12$3"; a module in no
                // group keeps its bare ID.
                if (!modulePart.contains(QLatin1Char('$'))) {
                    bool found = false;
                    for (const ModulePtr& e : entries) {
                        if (found || !e || !e->IsGroup())
                            continue;
                        for (const ModulePtr& member : std::dynamic_pointer_cast<CModuleGroup>(e)->NewEnum())
                            if (member && QString::number(member->ID()) == modulePart) {
                                modulePart = QString::number(e->ID()) + QLatin1Char('$') + modulePart;
                                found = true;
                                break;
                            }
                    }
                }
                row = AddTestElement(element, modulePart, QString(), QString(), true);
            }
            if (row)
                SetValueCell(row, result, position, 0);
        }
    }
}

// --- cells -----------------------------------------------------------------------------------

void XResultView::SetValueCell(QTreeWidgetItem* row, const std::shared_ptr<host::IResultData>& result, int32_t index, int32_t second)
{
    if (!row || !result)
        return;
    // The colour is applied after the guarded block, so an error before it is worked out leaves
    // the row without red rather than with an old one.
    int32_t colour = 0;
    platform::ignoreErrors([&] {
        // second wins over index, and with both 0 the last measurement is taken: of 4 readings,
        // (0, 1) picks 1, (3, 0) picks 3 and (0, 0) picks 4.
        const int32_t position = second != 0 ? second : index != 0 ? index : result->MeasurementCount();
        const auto m = std::dynamic_pointer_cast<CMeasurement>(result->Measurement(position));
        const bool group = !std::dynamic_pointer_cast<CResultData>(result);
        const auto element = host::objectFrom<host::ITestElement>(platform::ListView::Tag(row));
        // A group's verdict is folded from its children's, as everywhere else.
        const EResultStatus groupStatus = group && element ? MVerdict::ResultOf(element) : StatusOf(result);
        if (!m) {
            colour = groupStatus == EResultStatus::Failed ? kRed : 0;
            // A group without a summary value still has its verdict.
            if (group)
                SetCellText(row, RES, CMeasurement::VerdictText(groupStatus), QString());
            return;
        }
        QString code;
        platform::ignoreErrors([&] {
            // Used here as a module ID: position 0 makes Item search by ID. No match leaves the
            // code empty.
            const int32_t moduleID = m->LeadNumber();
            if (moduleID > 0 && m_modules)
                if (const ModulePtr module = m_modules->Item(0, moduleID))
                    code = module->Code();
        });
        // Has to be set before ShowLimitsInRow below, which fetches the measurement back from this
        // tag.
        lvwResult->setCellTag(row, VAL, host::objectVariant(m));
        // A detail row already names its module, so the cell stays empty and the code is given as
        // its tool tip.
        if (index != 0)
            SetCellText(row, MOD, QString(), code);
        else
            SetCellText(row, MOD, code, code);
        QString text, tip;
        // The order matters: a reading not taken and without a number is settled first, then
        // overflow, so neither reaches the number formatting at the end. A reading not taken that
        // does hold a number passes through and is marked further down.
        if (m->NotMeasured() && !m->HasNumber()) {
            text = translated(QStringLiteral("20345::not measured"));
            tip = m->ToolTipText();
        } else if (m->Flags().contains(QLatin1Char('O'))) {
            text = m->DisplayValue();
            tip = translated(QStringLiteral("20344::Overflow"));
        } else if (m->ValueType() == 3 || m->ValueType() == 5) {
            text = host::HostUtils::ToText(m->Value());
            tip = text;
        } else {
            text = m->DisplayNumber(m->ValueFormat()) + QStringLiteral("  ") + m->Unit();
            tip = text;
        }
        // A reading taken for a row that lacks another keeps its value, marked.
        if (m->NotMeasured() && m->HasNumber()) {
            text += QStringLiteral(" (%1)").arg(translated(QStringLiteral("20345::not measured")));
            tip = m->ToolTipText();
        }
        SetCellText(row, VAL, text, tip);
        // The limits that judged the reading, and its verdict.
        ShowLimitsInRow(row);
        colour = (group ? groupStatus : MVerdict::Of(element, *m).status) == EResultStatus::Failed ? kRed : 0;
    });
    SetRowColor(row, colour);
}

// Both texts come back empty when there is no standard, measurement or limit, and a single blank
// when limits exist but none sets that bound. Where several limits share the key, the tightest
// pair is shown: the lowest upper and the highest lower bound.
void XResultView::GetLimitTexts(const host::StandardPtr& standard, const std::shared_ptr<CMeasurement>& measurement, QString& high, QString& low)
{
    high.clear();
    low.clear();
    if (!standard || !measurement)
        return;
    const QString key = measurement->LimitKey();
    const QString unit = measurement->Unit();
    const host::StandardLimitsPtr limits = standard->Limits();
    if (!limits || limits->Count() == 0)
        return;
    std::optional<double> upper, lower;
    bool bare = false;
    for (int32_t i = 1; i <= limits->Count(); ++i) {
        const host::StandardLimitPtr limit = limits->Item(i);
        if (!limit || limit->Key() != key)
            continue;
        // Shown in the reading's unit, as it was judged; a limit of another quantity has no
        // bound to show beside the reading, and one without a unit shows its bare number.
        const bool noUnit = limit->Unit().trimmed().isEmpty() || unit.trimmed().isEmpty();
        // The scale turns the limit into the reading's unit. For a reading in Ohm, upper limits of
        // 0.3 Ohm and 250 mOhm become 0.3 and 250 * 0.001 = 0.25, so 0.25 is kept.
        const std::optional<double> scale = noUnit ? std::optional<double>(1.0) : host::UnitScale(limit->Unit(), unit);
        if (noUnit)
            bare = true;
        if (!scale)
            continue;
        if (limit->LimitEnabled(host::LimitUpper)) {
            const double v = limit->LimitValue(host::LimitUpper) * *scale;
            if (!upper || v < *upper)
                upper = v;
        }
        if (limit->LimitEnabled(host::LimitLower)) {
            const double v = limit->LimitValue(host::LimitLower) * *scale;
            if (!lower || v > *lower)
                lower = v;
        }
    }
    // One matching limit without a unit, or a reading without one, makes both texts bare, since a
    // bound may then not be in the reading's unit.
    const QString shownUnit = bare ? QString() : kBlank + unit;
    high = upper ? measurement->BoundText(*upper) + shownUnit : kBlank;
    low = lower ? measurement->BoundText(*lower) + shownUnit : kBlank;
}

// Works from the row's tags and the chosen standard, so it serves both SetValueCell and
// SelectStandard. It leaves the row's colour alone.
void XResultView::ShowLimitsInRow(QTreeWidgetItem* row)
{
    platform::ignoreErrors([&] {
        const auto element = host::objectFrom<host::ITestElement>(platform::ListView::Tag(row));
        if (!element)
            return;
        const std::shared_ptr<host::ILimitData> limits = element->Limits();
        const host::StandardSetPtr standards = limits ? limits->Standards() : nullptr;
        const auto m = host::objectFrom<CMeasurement>(lvwResult->CellTag(row, VAL));
        if (!m) {
            // Without a reading there is no verdict to explain, so the limit cells are cleared
            // only if the chosen standard is not among the element's; the verdict cell is not
            // touched.
            if (standards && !standards->Item(0, m_standard1, m_standard2)) {
                SetCellText(row, HIL, kBlank, QString());
                SetCellText(row, LOL, kBlank, QString());
            }
            return;
        }
        // A verdict stands beside the limits that gave it: those of the chosen standard when
        // they judged the reading, else those of the standard that did, named.
        bool chosen = true;
        const host::StandardPtr standard = standards ? MVerdict::JudgingStandard(element, *m, m_standard1, m_standard2, chosen) : nullptr;
        QString high = kBlank, low = kBlank, judgedBy;
        if (standard) {
            GetLimitTexts(standard, m, high, low);
            judgedBy = host::ShownName(standard->Identifier(), standard->Name());
        }
        if (standards) {
            SetCellText(row, HIL, high, chosen ? m_standard2 : judgedBy);
            SetCellText(row, LOL, low, chosen ? m_standard2 : judgedBy);
        }
        std::shared_ptr<host::IResultData> result;
        platform::ignoreErrors([&] { result = element->Result(); });
        if (result && !std::dynamic_pointer_cast<CResultData>(result)) {
            // A group's row shows the group's verdict, folded from its children's.
            SetCellText(row, RES, CMeasurement::VerdictText(MVerdict::ResultOf(element)), QString());
            return;
        }
        const MVerdict::Reading reading = MVerdict::Of(element, *m);
        QString text = MVerdict::Text(reading);
        QString tip = reading.reason.isEmpty() ? m->ToolTipText() : reading.reason;
        // Recorded comes before the standard's name because no limit gave this text. Otherwise a
        // pass or fail by another standard names it: "Failed" by "S2" becomes "Failed (S2)", with
        // the shown name where the identifier is empty, and the tool tip says so ahead of its
        // former text.
        if (reading.recorded) {
            tip = translated(QStringLiteral("20874::No limit judges this reading: it is recorded, not judged."));
        } else if (!chosen && standard && (reading.status == EResultStatus::Passed || reading.status == EResultStatus::Failed)) {
            text = translated(QStringLiteral("20871::%%1 (%%2)"), {text, standard->Identifier().isEmpty() ? judgedBy : standard->Identifier()});
            const QString by = translated(QStringLiteral("20872::Judged by the limits of %%1."), {judgedBy});
            tip = tip.isEmpty() ? by : by + kBlank + tip;
        }
        SetCellText(row, RES, text, tip);
    });
}

// --- the list --------------------------------------------------------------------------------

void XResultView::HighlightTestElement(const host::TestElementPtr& element)
{
    if (!element)
        return;
    platform::ignoreErrors([&] {
        QTreeWidgetItem* highlighted = lvwResult->Item(QStringLiteral("::") + QString::number(element->ID()));
        const int position = lvwResult->Index(highlighted);
        const std::shared_ptr<host::IResultData> result = element->Result();
        if (result) {
            const auto config = ownerConfig(element);
            const int32_t testID = testIDOf(element);
            const bool perStep = TestIDs::IsMeasuredPerStep(testID);
            // Only for these tests is the row of the last measurement sought; a key without "@" or
            // "#" keeps the test's own row.
            if (config && ((config->Modules() && config->Modules()->Sep) || perStep)) {
                const int32_t count = result->MeasurementCount();
                const auto m = std::dynamic_pointer_cast<CMeasurement>(result->Measurement(count));
                if (m) {
                    const QString key = m->Key();
                    if (key.contains(QLatin1Char('@')) || key.contains(QLatin1Char('#')))
                        highlighted = AddTestElement(element, modulePartOf(key), m->Description(), leadPartOf(key));
                }
                // Without a measurement, or without a row, the candidate is the row as far below
                // the test as there are readings, plus one. It is taken only if indented by 6
                // spaces or more, so that an unindented row, such as that of a following test, is
                // not selected instead.
                QTreeWidgetItem* candidate = highlighted && m ? highlighted : lvwResult->ItemAt(position + count + 1);
                if (candidate) {
                    const QString text = candidate->text(0);
                    if (text.startsWith(QString(9, QLatin1Char(' '))) || text.startsWith(QString(6, QLatin1Char(' '))))
                        highlighted = candidate;
                }
            }
        }
        if (highlighted)
            lvwResult->Select(highlighted);
    });
}

void XResultView::Clear()
{
    lvwResult->Clear();
    lvwResult->viewport()->update();
}

void XResultView::Initialize(const std::shared_ptr<CModuleSetup>& modules)
{
    m_modules = modules;
    host::HostApp::TranslateControls(kZUR880, this);
}

void XResultView::SelectStandard(const QString& first, const QString& second)
{
    // Both names are stored before the rows are visited, as ShowLimitsInRow reads them from here.
    // The row colour is not renewed: SetValueCell takes it from a verdict that is worked out
    // without the chosen standard.
    m_standard1 = first;
    m_standard2 = second;
    for (int i = 1; i <= lvwResult->Count(); ++i)
        ShowLimitsInRow(lvwResult->ItemAt(i));
}

void XResultView::ShowResults(const host::TestElementPtr& element, const host::TestSetupPtr& testSetup, bool resetLeads)
{
    if (!host::query<IAutoTest>(element))
        return;
    platform::ignoreErrors([&] {
        const auto hide = [&] {
            if (const auto data = std::dynamic_pointer_cast<CResultData>(element->Result()))
                data->TestVisible = false;
        };
        // A test the run leaves out is marked not visible and adds no rows; returning here skips
        // its children too.
        if (!testSetup || !testSetup->ShouldPerform(element)) {
            hide();
            return;
        }
        // The modules its guide gave this list; a stored row is shown whatever they are.
        if ((!MModuleUtils::TestAppliesToModules(element, m_modules) || !MModuleUtils::HasModulesOfClass(element, m_modules)) &&
            !holdsStoredRows(element, *testSetup)) {
            hide();
            return;
        }
        // Done before AddResult so that the rows show the values after the reset; an error here
        // does not keep the row from being shown.
        platform::ignoreErrors([&] { MModuleUtils::ResetLeadValues(element, resetLeads); });
        AddResult(element);
        if (const auto container = host::query<host::ITestContainer>(element))
            for (const host::TestElementPtr& child : container->NewEnum())
                platform::ignoreErrors([&] {
                    // Children of other plug-ins are left out, and the guard around each child
                    // lets the rest follow when one fails.
                    if (child && child->PlugInID() == kZUR880)
                        ShowResults(child, testSetup, resetLeads);
                });
    });
    lvwResult->viewport()->update();
}

}  // namespace plugin
