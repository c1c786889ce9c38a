// zur880-screens DIR [NAME...]: draws the plug-in's windows offscreen, each in a representative
// state, into DIR: NAME.png and NAME.json (the widget tree with positions and sizes in twips),
// so that a layout can be checked without a display. Without names it draws every window.
// Children are listed back to front, as they are stacked.
#include "platform/Graphics.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/TreeView.h"
#include "plugin/core/CModuleGroup.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/setupui/XModuleSetup.h"
#include "plugin/setupui/XPLCModuleSetup.h"
#include "plugin/setupui/XPatLeadSetup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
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

std::shared_ptr<plugin::CModuleSetup> deviceModules()
{
    auto setup = std::make_shared<plugin::CModuleSetup>();
    const auto add = [&](int32_t classID, int32_t leads, const char* code) {
        auto m = std::make_shared<plugin::CModule>();
        m->setClassID(classID);
        m->setLeads(leads);
        m->ModuleInfo()->Add(QStringLiteral("Code"), QStringLiteral("Code"), QString::fromLatin1(code), true);
        setup->Add(m, 0);
    };
    add(2, 4, "ECG");
    add(3, 3, "Catheter");
    return setup;
}

// --- the windows, each in its representative state ----------------------------------------

void patLeadSetup(const QString& name)
{
    plugin::XPatLeadSetup picture;
    picture.Initialize(deviceModules());
    shoot(name, &picture);
}

std::shared_ptr<plugin::CModule> module(int32_t classID, int32_t leads, const char* code, const char* serial)
{
    auto m = std::make_shared<plugin::CModule>();
    m->setClassID(classID);
    m->setLeads(leads);
    m->ModuleInfo()->Add(QStringLiteral("Code"), QStringLiteral("Code"), QString::fromLatin1(code), true);
    m->ModuleInfo()->Add(QStringLiteral("Serial"), QStringLiteral("Serial number"), QString::fromLatin1(serial), false);
    return m;
}

// Three modules, one of them a group of two, and a name too long for its box.
std::shared_ptr<plugin::CModuleSetup> setupWithGroup()
{
    auto setup = std::make_shared<plugin::CModuleSetup>();
    setup->Add(module(2, 4, "ECG", "E-1021"), 0);
    auto group = std::make_shared<plugin::CModuleGroup>();
    group->Add(module(3, 2, "Catheter A", "C-77"), setup->NewID());
    group->Add(module(3, 2, "Catheter B", "C-78"), setup->NewID());
    setup->Add(group, 0);
    setup->Add(module(2, 1, "Temperature probe", "T-5"), 0);
    int32_t post = 1;
    for (const auto& entry : setup->NewEnum()) {
        entry->setFirstLead(post);
        post += entry->Leads();
    }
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

// Adding a window is one line here.
const std::vector<std::pair<QString, std::function<void(const QString&)>>> kScreens = {
    {QStringLiteral("XPatLeadSetup"), patLeadSetup},
    {QStringLiteral("XModuleSetup"), moduleSetup},
    {QStringLiteral("XPLCModuleSetup"), plcModuleSetup},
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
