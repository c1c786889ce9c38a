// zur880-screens DIR [NAME...]: draws the plug-in's windows offscreen, each in a representative
// state, into DIR: NAME.png and NAME.json (the widget tree with positions and sizes in twips),
// so that a layout can be checked without a display. Without names it draws every window.
// Children are listed back to front, as they are stacked.
#include "host/Instruments.h"
#include "host/TestSetup.h"
#include "host/ui/XLimitView.h"
#include "host/ui/XTgToolbar.h"
#include "platform/Graphics.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Modal.h"
#include "platform/Operator.h"
#include "platform/TreeView.h"
#include "plugin/core/CModuleFilter.h"
#include "plugin/core/CResultTestGroup.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/run/MGlobalTestGuide.h"
#include "plugin/run/MGlobalVTI.h"
#include "plugin/runui/FAbortOption.h"
#include "plugin/runui/FCalibrate.h"
#include "plugin/runui/FConnectLeads.h"
#include "plugin/runui/FHaltOnFail.h"
#include "plugin/runui/FMultiTest.h"
#include "plugin/runui/FTestGuide.h"
#include "plugin/setupui/FConfigTestGroup.h"
#include "plugin/setupui/XDetailedResult.h"
#include "plugin/setupui/XModuleFilter.h"
#include "plugin/setupui/XModuleSetup.h"
#include "plugin/setupui/XOptionButtonEx.h"
#include "plugin/setupui/XPLCModuleSetup.h"
#include "plugin/setupui/XPatLeadSetup.h"
#include "plugin/setupui/XPatientLead.h"
#include "plugin/setupui/XPlugInPreferences.h"
#include "plugin/setupui/XResultECG.h"
#include "plugin/setupui/XResultModuleSetup.h"
#include "sim/SimSerialLine.h"
#include "support/FakeLimits.h"
#include "support/ModuleSetups.h"
#include "support/StartedPlugIn.h"
#include "support/TestElements.h"
#include "support/TestPlugIn.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QHeaderView>
#include <QTreeView>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

QString g_dir;

QString textOf(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (w->isWindow())
        return w->windowTitle();
    const QVariant text = w->property("text");
    return text.isValid() ? text.toString() : QString();
}

QJsonObject treeOf(const QWidget* w)
{
    const QRect g = platform::twipsGeometry(w);
    QJsonObject o{
        {QStringLiteral("objectName"), w->objectName()},
        {QStringLiteral("class"), QString::fromLatin1(w->metaObject()->className())},
        {QStringLiteral("left"), w->isWindow() ? 0 : g.x()},
        {QStringLiteral("top"), w->isWindow() ? 0 : g.y()},
        {QStringLiteral("width"), g.width()},
        {QStringLiteral("height"), g.height()},
        {QStringLiteral("text"), textOf(w)},
        {QStringLiteral("visible"), !w->isHidden()},
        {QStringLiteral("enabled"), !w->testAttribute(Qt::WA_Disabled)},
    };
    // A list's columns in twips and its rows' texts, with the cells whose text is cut.
    if (const auto* list = qobject_cast<const QTreeView*>(w); list && list->model() && list->header()) {
        const QAbstractItemModel* model = list->model();
        QJsonArray columns;
        for (int c = 0; c < model->columnCount(); ++c)
            columns.append(QJsonObject{{QStringLiteral("text"), model->headerData(c, Qt::Horizontal).toString()},
                                       {QStringLiteral("width"), platform::pixelsToTwips(list->columnWidth(c))}});
        QJsonArray rows;
        QJsonArray cut;
        for (int r = 0; r < model->rowCount(); ++r) {
            QJsonArray texts;
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex index = model->index(r, c);
                texts.append(index.data().toString());
                if (list->sizeHintForIndex(index).width() > list->columnWidth(c))
                    cut.append(QStringLiteral("%1:%2").arg(r).arg(c));
            }
            rows.append(texts);
        }
        o.insert(QStringLiteral("columns"), columns);
        o.insert(QStringLiteral("rows"), rows);
        o.insert(QStringLiteral("cutCells"), cut);
    }
    // Whether a label's text is cut: it needs more room than the label gives it.
    if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty() && l->pixmap().isNull()) {
        const QRect room = l->contentsRect();
        const int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect needed = l->fontMetrics().boundingRect(room, flags, l->text());
        o.insert(QStringLiteral("cut"), needed.width() > room.width() || needed.height() > room.height());
    }
    QJsonArray children;
    for (const QObject* c : w->children())
        if (const auto* cw = qobject_cast<const QWidget*>(c))
            children.append(treeOf(cw));
    if (!children.isEmpty())
        o.insert(QStringLiteral("children"), children);
    return o;
}

// Writes the window as it stands: NAME.png and NAME.json.
void shoot(const QString& name, QWidget* w)
{
    if (!w->isVisible())
        w->show();
    platform::loop().processEvents();
    w->grab().save(QDir(g_dir).filePath(name + QStringLiteral(".png")));
    QFile json(QDir(g_dir).filePath(name + QStringLiteral(".json")));
    if (json.open(QIODevice::WriteOnly | QIODevice::Truncate))
        json.write(QJsonDocument(treeOf(w)).toJson());
    std::printf("%s\n", qPrintable(json.fileName()));
}

// The device's modules: a BF module named ECG and a CF module named Catheter, with their leads.
std::shared_ptr<plugin::CModuleSetup> deviceModules(int32_t ecgLeads = 4, int32_t catheterLeads = 3)
{
    auto setup = std::make_shared<plugin::CModuleSetup>();
    const auto add = [&](int32_t classID, int32_t leads, const char* code) {
        auto m = std::make_shared<plugin::CModule>();
        m->setClassID(classID);
        m->setLeads(leads);
        m->ModuleInfo()->Add(QStringLiteral("Code"), QStringLiteral("Code"), QString::fromLatin1(code), true);
        setup->Add(m, 0);
    };
    add(2, ecgLeads, "ECG");
    add(3, catheterLeads, "Catheter");
    return setup;
}

// Limits of one standard, "IEC 60601-1", with one upper limit of key.
std::shared_ptr<StandardLimits> sampleLimits(const char* key, const char* upper)
{
    return limitsOf({standard("IEC 60601-1", {{key, upper, ""}}, QString())});
}

// A test element as the dialogs read it: a title and its limits.
std::shared_ptr<InfoElement> sampleTest(const char* title, const char* key, const char* upper)
{
    auto test = std::make_shared<InfoElement>();
    test->info->setTitle(QString::fromLatin1(title));
    test->limits = sampleLimits(key, upper);
    return test;
}

// A reading of test: its value evaluated against the test's limits.
std::shared_ptr<plugin::CMeasurement> sampleReading(const InfoElement& test, const char* key, double value, int32_t testCode,
                                                    const char* unit)
{
    auto m = std::make_shared<plugin::CMeasurement>();
    m->Init(QString::fromLatin1(key), test.info->Title(), testCode, nullptr, false);
    m->setValue(value);
    m->setUnit(QString::fromLatin1(unit));
    m->EvaluateLimits(test.limits, test.limits->Standards());
    return m;
}

// --- the windows, each in its representative state ----------------------------------------

void patientLead(const QString& name)
{
    plugin::XPatientLead post;
    post.Initialize(1, 0xFFFFFF, 0x0000FF);
    shoot(name, &post);
}

void patLeadSetup(const QString& name)
{
    plugin::XPatLeadSetup picture;
    picture.Initialize(deviceModules());
    shoot(name, &picture);
}

void abortOption(const QString& name)
{
    plugin::FAbortOption dialog;
    shoot(name, &dialog);
}

// Calibration step 2, against the simulated analyzer: the lead is being zeroed.
void calibrate(const QString& name)
{
    sim::InProcessAnalyzer sim{{1}};
    platform::Scoped<host::HostMlcConfig::setRunPort> port(plugin::kZUR880, 1);
    plugin::FCalibrate dialog;
    dialog.Initialize();
    platform::loop().singleShot(100, [&] { dialog.cmdCalibrate->click(); });
    platform::loop().singleShot(6600, [&] { shoot(name, &dialog); });
    platform::loop().singleShot(20000, [&] { dialog.cmdContinue->click(); });
    platform::showModal(&dialog, nullptr);
    plugin::MGlobalVTI::ReleaseVTI();
}

void connectLeads(const QString& name)
{
    plugin::FConnectLeads dialog;
    int32_t first = 1;
    dialog.Initialize(deviceModules(), first);
    shoot(name, &dialog);
}

// A patient leakage of 123 uA on the BF part, against 100 uA.
void haltOnFail(const QString& name)
{
    const auto test = sampleTest("Patient Leakage", "::BF", "100");
    plugin::FHaltOnFail dialog;
    dialog.Initialize(test, sampleReading(*test, "::1::BF#1", 123, 7, "uA"), std::make_shared<plugin::CCfgButtonOptions>());
    shoot(name, &dialog);
}

// A protective-earth resistance of 0.112 Ohm under its limit of 0.2 Ohm.
void multiTest(const QString& name)
{
    const auto test = sampleTest("Protective Earth Resistance", "::ST", "0.2");
    plugin::FMultiTest dialog;
    dialog.Initialize(test, sampleReading(*test, "::ST", 0.112, 2, "Ohm"));
    shoot(name, &dialog);
}

// Three modules, one of them a group of two, and a name too long for its box.
std::shared_ptr<plugin::CModuleSetup> setupWithGroup()
{
    const auto setup = setupOf({module("ECG", 2, 4, "E-1021")});
    addGroup(*setup, {module("Catheter A", 3, 2, "C-77"), module("Catheter B", 3, 2, "C-78")});
    setup->Add(module("Temperature probe", 2, 1, "T-5"), 0);
    numberPosts(*setup);
    return setup;
}

void moduleSetup(const QString& name)
{
    plugin::XModuleSetup editor;
    editor.resize(platform::twipsToPixels(7200), platform::twipsToPixels(5400));
    editor.Initialize(host::objectVariant(setupWithGroup()));
    // The group's second member selected, as the operator left it.
    editor.tvwModules->view()->setCurrentIndex(editor.tvwModules->indexOf(editor.tvwModules->Node(3)));
    shoot(name, &editor);
}

void plcModuleSetup(const QString& name)
{
    plugin::XPLCModuleSetup editor;
    editor.Initialize(host::objectVariant(setupWithGroup()));
    shoot(name, &editor);
}

// The test guide during a run of patient leakage under normal condition and with open neutral over
// all leads of an ECG module of three leads and a CF catheter, while the second test measures:
// rows per module and lead; the catheter's 12.5 uA fail its 10 uA under normal condition.
void testGuide(const QString& name)
{
    // A plug-in object with its default settings and no templates, enough for limits to be made.
    ScopedPlugIn plugIn;
    sim::InProcessAnalyzer sim{{1}};
    platform::Scoped<host::HostMlcConfig::setRunPort> port(plugin::kZUR880, 1);
    const std::shared_ptr<plugin::CModuleSetup> device = deviceModules(3, 1);

    const auto group = newGroup(900);
    group->setID(1);
    group->setRequireModules(true);
    group->Info()->setName(QStringLiteral("Patient leakage current"));
    group->Info()->setDescription(QStringLiteral("Patient leakage current, all conditions"));
    const auto config = configOf(group);
    config->Test()->setPLConfiguration(vti::eepl_All);
    config->Test()->HaltOnFail = false;
    struct Test {
        int32_t id;
        const char* name;
        int32_t pc;
        double cf, others;  // upper limits in uA
    };
    for (const Test& t : {Test{910, "Patient leakage NC", vti::epcNC, 10, 100}, Test{920, "Patient leakage ON", vti::epcON, 50, 500}}) {
        const auto multi = addTo(group, newMulti(t.id));
        multi->setID(t.id);
        multi->Info()->setName(QString::fromLatin1(t.name));
        multi->setRequireModules(true);
        multi->setUnit(QStringLiteral("uA"));
        multi->SafetyTest()->Initialize(vti::etcPatLeak, t.pc);
        const host::StandardPtr standard = multi->Limits()->CreateStandard(QStringLiteral("IEC 60601-1"), QStringLiteral("3rd edition, class I"));
        for (int32_t i = 1; i <= standard->Limits()->Count(); ++i) {
            const host::StandardLimitPtr limit = standard->Limits()->Item(i);
            limit->setLimitValue(host::LimitUpper, limit->Key() == QLatin1String("::CF") ? t.cf : t.others);
            limit->setLimitEnabled(host::LimitUpper, true);
        }
    }

    auto setup = std::make_shared<host::HostTestSetup>();
    setup->setPlugInData(plugin::kZUR880, device);
    setup->selectedStandards = std::make_shared<host::HostStandardSet>();
    auto selected = std::make_shared<host::HostStandard>();
    selected->Init(QStringLiteral("IEC 60601-1"), QStringLiteral("3rd edition, class I"), 1);
    setup->selectedStandards->Add(selected);

    auto guide = std::make_shared<plugin::FTestGuide>();
    platform::Scoped<plugin::MGlobalTestGuide::SetGuideMaker> maker([guide] { return guide; });
    const auto press = [guide](int32_t id) { guide->xtbToolbar->Button(id)->click(); };
    platform::loop().singleShot(10, [&] {
        platform::loop().singleShot(38000, [&] { shoot(name, guide.get()); });
        press(plugin::etbPlay);
        press(plugin::etbNext);
    });
    group->Perform(setup);
    plugin::MGlobalVTI::ReleaseVTI();
}

// The test guide after a run of a group 100 on a device with an ECG module and a catheter: the
// mains voltage, a protective-earth resistance of 0.112 Ohm that fails its 0.100 Ohm and the
// insulation of the mains part, each value and limit with its whole unit.
void testGuideProtectiveEarth(const QString& name)
{
    // A plug-in object with its default settings and no templates, enough for limits to be made.
    ScopedPlugIn plugIn;
    sim::InProcessAnalyzer sim{{1}};
    platform::Scoped<host::HostMlcConfig::setRunPort> port(plugin::kZUR880, 1);

    const auto group = newGroup(100);
    group->setID(1);
    group->Info()->setName(QStringLiteral("Safety test"));
    group->Info()->setDescription(QStringLiteral("Safety test of a class I device"));
    configOf(group)->Test()->HaltOnFail = false;
    const QString standardID = QStringLiteral("IEC 60601-1");
    const QString standardName = QStringLiteral("3rd edition, class I");
    struct Test {
        int32_t id;
        const char* name;
        int32_t code, pc;
        const char* unit;
        int bound;  // host::LimitUpper or host::LimitLower, or -1 for none
        double limit;
    };
    for (const Test& t : {Test{200, "Mains voltage", vti::etcMains, vti::epcOff, "V", -1, 0},
                          Test{400, "Protective earth resistance", vti::etcProtEarth, vti::epcOff, "Ohm", host::LimitUpper, 0.1},
                          Test{510, "Insulation mains part to PE", vti::etcIRMains, vti::epcOff, "MOhm", host::LimitLower, 2}}) {
        const auto single = addTo(group, newSingle(t.id));
        single->setID(t.id);
        single->Info()->setName(QString::fromLatin1(t.name));
        single->setUnit(QString::fromLatin1(t.unit));
        single->SafetyTest()->Initialize(t.code, t.pc);
        if (const auto config = configOf(single))
            config->ResistOptions()->SkipCalibration = true;
        const host::StandardPtr standard = single->Limits()->CreateStandard(standardID, standardName);
        for (int32_t i = 1; t.bound >= 0 && i <= standard->Limits()->Count(); ++i) {
            standard->Limits()->Item(i)->setLimitValue(t.bound, t.limit);
            standard->Limits()->Item(i)->setLimitEnabled(t.bound, true);
        }
    }

    auto setup = std::make_shared<host::HostTestSetup>();
    setup->setPlugInData(plugin::kZUR880, deviceModules(3, 1));
    setup->selectedStandards = std::make_shared<host::HostStandardSet>();
    auto selected = std::make_shared<host::HostStandard>();
    selected->Init(standardID, standardName, 1);
    setup->selectedStandards->Add(selected);

    auto guide = std::make_shared<plugin::FTestGuide>();
    platform::Scoped<plugin::MGlobalTestGuide::SetGuideMaker> maker([guide] { return guide; });
    const auto press = [guide](int32_t id) { guide->xtbToolbar->Button(id)->click(); };
    platform::loop().singleShot(10, [&] {
        press(plugin::etbPlay);
        shoot(name, guide.get());
        press(plugin::etbNext);
    });
    group->Perform(setup);
    plugin::MGlobalVTI::ReleaseVTI();
}

// The test guide after a run of the shipped group 100 on the main job's device (a BF module of 5
// leads, a CF module of 1) with both shipped standards selected and IEC 62353 chosen: every
// verdict names IEC 60601-1, whose limits judged it.
void testGuideOtherStandard(const QString& name)
{
    StartedPlugIn started;
    sim::InProcessAnalyzer sim{{1}};
    platform::Scoped<host::HostMlcConfig::setRunPort> port(plugin::kZUR880, 1);
    const auto group = started.numbered<plugin::CTestGroup>(100);
    if (!group)
        return;

    auto setup = std::make_shared<host::HostTestSetup>();
    setup->setPlugInData(plugin::kZUR880, deviceModules(5, 1));
    setup->selectedStandards = StartedPlugIn::selection({kIec60601, kIec62353});
    // Every dialog of the run goes on.
    platform::Operator person([](const platform::ShownWindow& w) -> std::optional<platform::OperatorAnswer> {
        for (const auto& [form, button] : {std::pair{"FStopOnPC", "cmdContinue"}, std::pair{"FConnectLeads", "cmdOK"},
                                           std::pair{"FHaltOnFail", "cmdOK"}, std::pair{"FMultiTest", "cmdContinue"}})
            if (w.className == QLatin1String(form))
                return platform::OperatorAnswer{QString::fromLatin1(button), 0};
        return std::nullopt;
    });

    auto guide = std::make_shared<plugin::FTestGuide>();
    platform::Scoped<plugin::MGlobalTestGuide::SetGuideMaker> maker([guide] { return guide; });
    const auto press = [guide](int32_t id) { guide->xtbToolbar->Button(id)->click(); };
    platform::loop().singleShot(10, [&] {
        QComboBox* chooser = guide->xtbToolbar->StandardSelector()->combo;
        chooser->setCurrentIndex(chooser->findText(kIec62353.first + QLatin1Char(' ') + kIec62353.second));
        press(plugin::etbPlay);
        shoot(name, guide.get());
        press(plugin::etbNext);
    });
    group->Perform(setup);
    plugin::MGlobalVTI::ReleaseVTI();
}

std::shared_ptr<plugin::CModuleFilter> sampleFilter()
{
    auto filter = std::make_shared<plugin::CModuleFilter>();
    filter->Add(QStringLiteral("Code"), QStringLiteral("ECG"), 0);
    filter->Add(QStringLiteral("Code"), QStringLiteral("Catheter A"), 0);
    filter->Add(QStringLiteral("Serial"), QStringLiteral("T-5"), 0);
    return filter;
}

// A top-level group 100 with a power-off delay, a module filter and its own module setup.
void configTestGroup(const QString& name)
{
    const auto group = newGroup(100);
    const auto config = configOf(group);
    config->Test()->Off = 3;
    config->Modules()->setFilter(sampleFilter());
    config->Modules()->setModuleSeup(setupWithGroup());
    plugin::FConfigTestGroup dialog;
    dialog.Initialize(host::objectVariant(config));
    dialog.form()->resize(dialog.pboDocker->size());
    shoot(name, dialog.form());
}

// The protective-earth element's configuration: button and calibration rows only.
void configProtectiveEarth(const QString& name)
{
    const auto test = newSingle(400);
    plugin::FConfigTestGroup dialog;
    dialog.Initialize(host::objectVariant(test->Configuration()));
    dialog.Move(0, 0, 9000, 4200);
    dialog.form()->resize(dialog.pboDocker->size());
    shoot(name, dialog.form());
}

void moduleFilter(const QString& name)
{
    plugin::XModuleFilter filter;
    filter.InitLng();
    filter.Initialize(sampleFilter());
    shoot(name, &filter);
}

void optionButton(const QString& name)
{
    plugin::XOptionButtonEx option;
    option.setCaption(QStringLiteral("IEC Overlay"));
    option.setHelpText(QStringLiteral("Patient leads input displayed as on ZUR880 models with IEC terms."));
    option.setValue(true);
    shoot(name, &option);
}

// AAMI overlay and IEC terms chosen.
void preferences(const QString& name)
{
    auto setup = std::make_shared<plugin::CPlugInSetup>();
    setup->setOverlay(1);
    plugin::XPlugInPreferences page;
    page.Initialize(host::objectVariant(setup));
    shoot(name, &page);
}

void detailedResult(const QString& name)
{
    auto result = std::make_shared<plugin::CResultData>();
    result->setComment(QStringLiteral("Leads checked twice; the catheter's connector was replaced before the second run."));
    plugin::XDetailedResult view;
    view.Initialize(host::objectVariant(result));
    shoot(name, &view);
}

// Three readings: passed, failed and without decision.
void resultECG(const QString& name)
{
    auto result = std::make_shared<plugin::CResultData>();
    const auto add = [&](const char* key, const char* description, double value, plugin::EResultStatus status) {
        auto m = std::make_shared<plugin::CMeasurement>();
        m->Init(QString::fromLatin1(key), QString::fromLatin1(description), 7, nullptr, false);
        m->setValue(value);
        m->setUnit(QStringLiteral("uA"));
        m->setStatus(status);
        result->AddMeasurement(m, QString());
    };
    add("::1::BF#1", "ECG R", 4.2, plugin::EResultStatus::Passed);
    add("::1::BF#2", "ECG L", 123.0, plugin::EResultStatus::Failed);
    add("::1::BF#3", "ECG F", 3.9, plugin::EResultStatus::NotJudged);
    plugin::XResultECG grid;
    grid.ShowTestResult(result);
    shoot(name, &grid);
}

void resultModuleSetup(const QString& name)
{
    auto result = std::make_shared<plugin::CResultTestGroup>();
    result->setModuleSetup(setupWithGroup());
    result->setComment(QStringLiteral("Measured with the device's second catheter set."));
    plugin::XResultModuleSetup page;
    page.resize(platform::twipsToPixels(7800), platform::twipsToPixels(6600));
    page.Initialize(host::objectVariant(result));
    shoot(name, &page);
}

// Two standards of a multi test's class limits; the first one shown.
void limitView(const QString& name)
{
    const auto limits = sampleLimits("::BF", "100");
    host::XLimitView view;
    view.AddKey(QStringLiteral("::BF"), QStringLiteral("Body Float"), QStringLiteral("uA"), QString());
    view.AddKey(QStringLiteral("::CF"), QStringLiteral("Cardiac Float"), QStringLiteral("uA"), QString());
    view.Initialize(host::objectVariant(limits));
    shoot(name, &view);
}

// Adding a window is one line here.
const std::vector<std::pair<QString, std::function<void(const QString&)>>> kScreens = {
    {QStringLiteral("XPatientLead"), patientLead},
    {QStringLiteral("XPatLeadSetup"), patLeadSetup},
    {QStringLiteral("FAbortOption"), abortOption},
    {QStringLiteral("FCalibrate"), calibrate},
    {QStringLiteral("FConnectLeads"), connectLeads},
    {QStringLiteral("FHaltOnFail"), haltOnFail},
    {QStringLiteral("FMultiTest"), multiTest},
    {QStringLiteral("XModuleSetup"), moduleSetup},
    {QStringLiteral("XPLCModuleSetup"), plcModuleSetup},
    {QStringLiteral("FTestGuide"), testGuide},
    {QStringLiteral("FTestGuide-PE"), testGuideProtectiveEarth},
    {QStringLiteral("FTestGuide-62353"), testGuideOtherStandard},
    {QStringLiteral("FConfigTestGroup"), configTestGroup},
    {QStringLiteral("FConfigTestGroup-400"), configProtectiveEarth},
    {QStringLiteral("XModuleFilter"), moduleFilter},
    {QStringLiteral("XOptionButtonEx"), optionButton},
    {QStringLiteral("XPlugInPreferences"), preferences},
    {QStringLiteral("XDetailedResult"), detailedResult},
    {QStringLiteral("XResultECG"), resultECG},
    {QStringLiteral("XResultModuleSetup"), resultModuleSetup},
    {QStringLiteral("XLimitView"), limitView},
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Offscreen windows have nothing to say that matters here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.front().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "Usage: zur880-screens DIR [NAME...]\nWindows:");
        for (const auto& s : kScreens)
            std::fprintf(stderr, " %s", qPrintable(s.first));
        std::fprintf(stderr, "\n");
        return 2;
    }
    g_dir = args.front();
    if (!QDir().mkpath(g_dir)) {
        std::fprintf(stderr, "zur880-screens: cannot make %s\n", qPrintable(g_dir));
        return 1;
    }
    // Virtual time: countdowns and the simulated analyzer take no real time.
    platform::VirtualMessageLoop loop;
    platform::setLoop(&loop);
    platform::RecordingMessageBoxHandler boxes;
    platform::setMessageBoxHandler(&boxes);
    const QStringList wanted = args.mid(1);
    int rc = 0;
    for (const QString& name : wanted) {
        if (std::none_of(kScreens.begin(), kScreens.end(), [&](const auto& s) { return s.first == name; })) {
            std::fprintf(stderr, "zur880-screens: no window %s\n", qPrintable(name));
            rc = 1;
        }
    }
    for (const auto& [name, draw] : kScreens)
        if (wanted.isEmpty() || wanted.contains(name))
            draw(name);
    platform::setMessageBoxHandler(nullptr);
    platform::setLoop(nullptr);
    return rc;
}
