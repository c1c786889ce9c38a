#include "app/EditCommand.h"
#include "app/Arguments.h"
#include "app/Interrupts.h"

#include "host/CallBack.h"
#include "host/ElementFactory.h"
#include "host/RegistryKeys.h"
#include "host/SequenceFile.h"
#include "host/ui/XLimitView.h"
#include "platform/Error.h"
#include "platform/FileRead.h"
#include "platform/FileWrite.h"
#include "platform/Graphics.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Modal.h"
#include "platform/Registry.h"
#include "plugin/library/PlugIn.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/CPlugInSetup.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/PlugInNames.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace app {

namespace {

using plugin::kZUR880;
const QString kSource = QStringLiteral("zur880-host");
constexpr int kWidth = 7800;   // twips
constexpr int kHeight = 5700;

// The host's window into which the dialog is docked; the dialog follows its size.
class EditWindow final : public QWidget {
public:
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

void printError(const platform::Error& e)
{
    std::fprintf(stderr, "zur880-host: error %s (%s): %s\n", qPrintable(platform::hexNumber(e.number())), qPrintable(e.source()),
                 qPrintable(e.description()));
}

[[noreturn]] void fail(const QString& why)
{
    platform::raise(platform::errors::ObjectRequired, kSource, why);
}

// An edit that cannot be written back would be lost when its window closes: refused before.
void checkWritable(const QString& path)
{
    if (const QString why = platform::whyNotWritable(path); !why.isEmpty())
        platform::raise(platform::errors::XmlFileWrite, kSource, QStringLiteral("The file %1 cannot be written: %2").arg(path, why));
}

// The file as an edit loaded it: the change is written back only over that same file.
struct Loaded {
    bool exists = false;
    bool plain = false;
    struct stat st {};
    QByteArray bytes;
};

Loaded loadedAt(const QString& path)
{
    Loaded l;
    // Only a plain file is read: opening a FIFO waits for a writer, and a device may never end.
    // Loading the sequence refuses either with the reason.
    l.exists = ::stat(QFile::encodeName(path).constData(), &l.st) == 0;
    l.plain = l.exists && platform::readPlainFile(path, l.bytes, &l.st).isEmpty();
    return l;
}

// How the file at path differs from the one loaded; empty when it is that file as it was.
QString changeSince(const Loaded& then, const QString& path)
{
    const Loaded now = loadedAt(path);
    if (!now.exists)
        return then.exists ? QStringLiteral("it was removed") : QString();
    if (!now.plain)
        return then.plain ? QStringLiteral("it is no longer a plain file") : QString();
    if (now.bytes != then.bytes)
        return QStringLiteral("its content changed");
    if (now.st.st_dev != then.st.st_dev || now.st.st_ino != then.st.st_ino)
        return QStringLiteral("it was replaced by a file of the same content");
    if (now.st.st_mtim.tv_sec != then.st.st_mtim.tv_sec || now.st.st_mtim.tv_nsec != then.st.st_mtim.tv_nsec)
        return QStringLiteral("it was written again with the same content");
    return {};
}

// A name beside path where nothing stands yet: "lu.xml" gives "lu.edited.xml", then
// "lu.edited-2.xml" and on.
QString asideOf(const QString& path)
{
    const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QFileInfo name(path.mid(folder.size()));
    const QString suffix = name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix();
    for (int n = 1;; ++n) {
        const QString aside = folder + name.completeBaseName() + QStringLiteral(".edited") + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + suffix;
        if (!QFileInfo::exists(aside) && !QFileInfo(aside).isSymLink())
            return aside;
    }
}

// SIGINT, SIGTERM and SIGHUP while an editor is open or its change is being written: the window,
// and any box over it, close, and nothing more is written.
class EditInterrupts {
public:
    EditInterrupts()
        : m_interrupts(
              [this](int signal, int) {
                  if (!m_signal)
                      m_signal = signal;
                  while (QWidget* box = platform::topModal())
                      box->hide();
                  for (QWidget* w : QApplication::topLevelWidgets())
                      if (w->objectName() == QLatin1String("EditWindow"))
                          w->close();
              },
              "zur880-host: interrupted a third time, ending at once; what the editor held was not saved.\n")
    {
    }
    // The first signal that came, or 0.
    int signal() const { return m_signal; }

private:
    int m_signal = 0;
    Interrupts m_interrupts;
};

// The exit status of an edit stopped by a signal, told with what it lost.
int stoppedBy(int signal, const QString& changeOf)
{
    if (changeOf.isEmpty())
        std::fprintf(stderr, "zur880-host: stopped by %s\n", qPrintable(Interrupts::name(signal)));
    else
        std::fprintf(stderr, "zur880-host: stopped by %s: the change to %s was not saved\n", qPrintable(Interrupts::name(signal)),
                     qPrintable(changeOf));
    return 2;
}

// Writes the edited file back over path while it is the file that was loaded. When it changed
// meanwhile (a run stored its results there, another edit saved), writing over it would lose
// that: the operator is asked, and the change goes to a new file beside it unless they choose to
// write over it. Should a write fail (a disk that filled meanwhile), the operator is told why and
// may retry once the cause is mended; the edit is lost only when they give up, with the error.
// Returns the exit status: 0 when path holds the change.
int writeBack(const std::shared_ptr<host::IXmlFile>& file, const QString& path, const Loaded& loaded, const EditInterrupts& interrupts)
{
    for (;;) {
        QString aside;
        const QString change = changeSince(loaded, path);
        if (!change.isEmpty()) {
            aside = asideOf(path);
            const QString text = QStringLiteral("%1 changed while it was being edited: %2. Writing your change over it would lose what "
                                                "changed there.\n\nYes saves your change as the new file %3 and leaves %1 as it is; "
                                                "No writes your change over %1.")
                                     .arg(path, change, aside);
            const int answer = platform::msgBox(text, platform::MsgIcon::Exclamation, platform::vbYesNo, kSource);
            if (interrupts.signal())
                return stoppedBy(interrupts.signal(), path);
            if (answer == platform::vbNo)
                aside.clear();
        }
        try {
            if (aside.isEmpty()) {
                file->Save(path);
                return 0;
            }
            if (const QString why = platform::writeNewFile(aside, file->Xml().toUtf8()); !why.isEmpty())
                platform::raise(platform::errors::XmlFileWrite, kSource, QStringLiteral("The file %1 cannot be written: %2").arg(aside, why));
            std::fprintf(stderr, "zur880-host: %s changed while it was being edited (%s): the change was saved as %s, and %s was left as it is\n",
                         qPrintable(path), qPrintable(change), qPrintable(aside), qPrintable(path));
            return 1;
        } catch (const platform::Error& e) {
            const QString text = QStringLiteral("%1\n\nRetry once the cause is mended; Cancel loses the change.").arg(e.description());
            const int answer = platform::msgBox(text, platform::MsgIcon::Critical, platform::vbRetryCancel, kSource);
            if (interrupts.signal())
                return stoppedBy(interrupts.signal(), path);
            if (answer != platform::vbRetry)
                throw;
        }
    }
}

// Docks dialog in a window of its own, of width x height twips, until the window closes, and
// unloads it. unlock: the editor is unlocked once it is laid out. Returns whether the dialog
// reported a change.
bool showDocked(const host::DialogPtr& dialog, const QString& title, int width, int height, bool unlock)
{
    auto callBack = std::make_shared<host::HostCallBack>();
    bool changed = false;
    QObject::connect(callBack.get(), &host::HostCallBack::ReceivedEvent, [&changed](const QString& name, const QVariantList&) {
        if (name == QLatin1String("Change"))
            changed = true;
    });
    dialog->setCallBack(callBack);

    EditWindow window;
    window.setObjectName(QStringLiteral("EditWindow"));
    window.setWindowTitle(title);
    window.onResize = [&] {
        dialog->Move(0, 0, platform::pixelsToTwips(window.width()), platform::pixelsToTwips(window.height()));
    };
    window.resize(platform::twipsToPixels(width), platform::twipsToPixels(height));
    dialog->Dock(&window);
    window.onResize();
    dialog->Show();
    window.show();
    // After the window is laid out: a page may lock itself whenever it is sized.
    if (unlock)
        dialog->setLocked(false);
    dialog->SetFocus();
    QPointer<QWidget> guard(&window);
    platform::loop().waitUntil([&guard] { return !guard || !guard->isVisible(); });
    window.onResize = nullptr;
    dialog->Unload();
    return changed;
}

// The host registers the plug-in on its first start: its settings key exists from then on.
void registerPlugIn()
{
    const QString key = host::RegistryKeys::Full(host::RegistryKeys::PlugIn);
    if (!platform::Registry::keyExists(key))
        platform::Registry::createKey(key);
}

// The plug-in started as the host starts it, for as long as the command runs: its settings and
// templates decide what the stored elements are and which limit keys they have. None is started
// when one is registered already. A failed start-up reaches the caller.
class PlugInScope {
public:
    PlugInScope()
    {
        if (plugin::MModuleUtils::PlugIn())
            return;
        registerPlugIn();
        m_started = plugin::CreatePlugIn();
        m_started->Initialize(nullptr);
    }
    ~PlugInScope()
    {
        if (m_started && plugin::MModuleUtils::PlugIn() == m_started)
            plugin::MModuleUtils::SetPlugIn(nullptr);
    }
    PlugInScope(const PlugInScope&) = delete;
    PlugInScope& operator=(const PlugInScope&) = delete;

private:
    std::shared_ptr<plugin::CPlugInZUR880> m_started;
};

// The host's own controls, known by their ProgIDs while the command runs.
class HostControlsScope {
public:
    HostControlsScope() : m_previous(host::XLimitView::Register()) {}
    ~HostControlsScope() { host::ControlFactory::Register(QString::fromLatin1(host::XLimitView::ProgID), std::move(m_previous)); }
    HostControlsScope(const HostControlsScope&) = delete;
    HostControlsScope& operator=(const HostControlsScope&) = delete;

private:
    host::ControlFactory::Maker m_previous;
};

const char* nameOf(ElementPart part)
{
    switch (part) {
    case ElementPart::Configuration: return "configuration";
    case ElementPart::Limits: return "limits";
    case ElementPart::Result: return "result";
    }
    return "";
}

host::DialogPtr dialogOf(const host::TestElementPtr& element, ElementPart part, bool& has)
{
    has = false;
    switch (part) {
    case ElementPart::Configuration:
        if (const auto c = element->Configuration()) {
            has = true;
            return c->CreateDialog();
        }
        break;
    case ElementPart::Limits:
        if (const auto l = element->Limits()) {
            has = true;
            return l->CreateDialog();
        }
        break;
    case ElementPart::Result:
        if (const auto r = element->Result()) {
            has = true;
            return r->CreateDialog();
        }
        break;
    }
    return nullptr;
}

bool hasPart(const host::TestElementPtr& element, ElementPart part)
{
    switch (part) {
    case ElementPart::Configuration: return element->Configuration() != nullptr;
    case ElementPart::Limits: return element->Limits() != nullptr;
    case ElementPart::Result: return element->Result() != nullptr;
    }
    return false;
}

// Depth first, the element itself before its children.
host::TestElementPtr findElement(const host::TestElementPtr& element, const std::function<bool(const host::TestElementPtr&)>& wanted)
{
    if (wanted(element))
        return element;
    if (const auto container = host::query<host::ITestContainer>(element))
        for (const host::TestElementPtr& child : container->NewEnum())
            if (host::TestElementPtr found = findElement(child, wanted))
                return found;
    return nullptr;
}

}  // namespace

int editModules(const QString& path)
{
    try {
        // Taken before it is read: a change from then on is one the edit did not see.
        const Loaded loaded = loadedAt(path);
        const std::shared_ptr<host::IXmlFile> file = host::SequenceFile::Load(path);
        checkWritable(path);
        // Started as the host starts it: its settings give the lead picture its overlay.
        PlugInScope plugIn;
        auto setup = std::make_shared<plugin::CModuleSetup>();
        if (const host::XmlElementPtr data = host::SequenceFile::DeviceData(file, kZUR880))
            setup->Load(data, nullptr);
        const host::DialogPtr dialog = setup->CreateDialog();
        if (!dialog)
            fail(QStringLiteral("The plug-in has no module setup editor."));
        const EditInterrupts interrupts;
        const bool changed = showDocked(dialog, QStringLiteral("Module setup - %1").arg(QFileInfo(path).fileName()), kWidth, kHeight, false);
        if (interrupts.signal())
            return stoppedBy(interrupts.signal(), changed ? path : QString());
        if (!changed)
            return 0;
        host::SequenceFile::SetDeviceData(file, setup->Save(file));
        return writeBack(file, path, loaded, interrupts);
    } catch (const platform::Error& e) {
        printError(e);
        return 1;
    }
}

int editElement(const QString& path, ElementPart part, int32_t id)
{
    try {
        const Loaded loaded = loadedAt(path);
        const std::shared_ptr<host::IXmlFile> file = host::SequenceFile::Load(path);
        checkWritable(path);
        PlugInScope plugIn;
        HostControlsScope controls;
        const host::XmlElementsPtr children = file->RootElement()->ChildElements();
        const auto wanted = [&](const host::TestElementPtr& e) {
            return e->PlugInID() == kZUR880 && (id >= 0 ? e->ID() == id : hasPart(e, part));
        };
        int32_t index = -1;
        host::TestElementPtr top;
        host::TestElementPtr element;
        for (int32_t i = 0; children && i < children->Count() && !element; ++i) {
            const host::XmlElementPtr stored = children->Item(i);
            if (stored->Name() != QLatin1String("TestElement") || stored->GetAttribute(QStringLiteral("PlugIn")) != kZUR880)
                continue;
            top = host::ElementFactory::Load(stored, nullptr);
            element = findElement(top, wanted);
            index = i;
        }
        if (!element)
            fail(id >= 0 ? QStringLiteral("The sequence has no test element with ID %1.").arg(id)
                         : QStringLiteral("The sequence has no test element with %1.").arg(QString::fromLatin1(nameOf(part))));
        bool has = false;
        const host::DialogPtr dialog = dialogOf(element, part, has);
        if (!has)
            fail(QStringLiteral("Test element %1 has no %2.").arg(element->ID()).arg(QString::fromLatin1(nameOf(part))));
        if (!dialog)
            fail(QStringLiteral("The %1 of test element %2 has no editor.").arg(QString::fromLatin1(nameOf(part))).arg(element->ID()));
        const QString title = QStringLiteral("%1 of test element %2 - %3")
                                  .arg(QString::fromLatin1(nameOf(part)))
                                  .arg(element->ID())
                                  .arg(QFileInfo(path).fileName());
        const bool large = part == ElementPart::Configuration;
        const EditInterrupts interrupts;
        const bool changed = showDocked(dialog, title, large ? 15000 : kWidth, large ? 5400 : kHeight, true);
        int rc = 0;
        if (interrupts.signal()) {
            rc = stoppedBy(interrupts.signal(), changed ? path : QString());
        } else if (changed) {
            const host::XmlElementPtr scratch = file->CreateElement(QStringLiteral("Scratch"));
            host::SequenceFile::ReplaceChild(file, index, top->Save(scratch, 0));
            rc = writeBack(file, path, loaded, interrupts);
        }
        top->Terminate();
        return rc;
    } catch (const platform::Error& e) {
        printError(e);
        return 1;
    }
}

int preferences(const QStringList& args)
{
    if (!checkPreferencesArguments(args))
        return 1;
    try {
        // The host shows the page of a loaded plug-in, started or not, registered on its first start.
        plugin::InstallPlugIn();
        registerPlugIn();
        // A change that could not be written would be lost when the window closes.
        platform::Registry::checkWritable();
        auto setup = std::make_shared<plugin::CPlugInSetup>();
        setup->RegLoad(0, QString());
        const host::DialogPtr dialog = setup->CreateDialog();
        if (!dialog)
            fail(QStringLiteral("The plug-in has no preferences page."));
        const EditInterrupts interrupts;
        const bool changed = showDocked(dialog, QStringLiteral("ZUR880 preferences"), kWidth, 4800, false);
        if (interrupts.signal())
            return stoppedBy(interrupts.signal(), changed ? QStringLiteral("the preferences") : QString());
        if (changed)
            setup->RegSave(0, QString());
        return 0;
    } catch (const platform::Error& e) {
        printError(e);
        return 1;
    }
}

namespace {

// What edit is asked to open: the module setup (no part) or a part of an element.
struct EditRequest {
    QString path;
    std::optional<ElementPart> part;
    int32_t id = -1;
};

// The request, or nothing after the usage error is printed.
std::optional<EditRequest> parseEdit(const QStringList& args)
{
    EditRequest r;
    QStringList operands;
    try {
        forEachArgument(args, {"--test"}, [&](const QString& a, const std::function<QString()>& value) {
            if (!value) {
                operands << a;
            } else if (a == QLatin1String("--test")) {
                bool number = false;
                r.id = value().toInt(&number);
                if (!number || r.id < 0)
                    throw UsageError{QStringLiteral("--test needs the ID of a test element")};
            } else if (a != QLatin1String("--gui")) {
                throw UsageError{QStringLiteral("unknown option %1").arg(a)};
            }
        });
        const QString what = operands.size() == 2 ? operands[1] : QString();
        if (what == QLatin1String("configuration"))
            r.part = ElementPart::Configuration;
        else if (what == QLatin1String("limits"))
            r.part = ElementPart::Limits;
        else if (what == QLatin1String("result"))
            r.part = ElementPart::Result;
        else if (what != QLatin1String("modules") || r.id >= 0)
            throw UsageError{QStringLiteral("edit needs a sequence file and what to edit: edit FILE modules, or edit FILE [--test ID] "
                                            "configuration|limits|result")};
    } catch (const UsageError& u) {
        std::fprintf(stderr, "zur880-host: %s (see --help)\n", qPrintable(u.why));
        return std::nullopt;
    }
    r.path = operands[0];
    return r;
}

}  // namespace

bool checkEditArguments(const QStringList& args)
{
    const std::optional<EditRequest> r = parseEdit(args);
    if (!r)
        return false;
    // Told before a display is looked for: no window, on any display, could save this edit.
    if (QFileInfo::exists(r->path)) {
        try {
            checkWritable(r->path);
        } catch (const platform::Error& e) {
            printError(e);
            return false;
        }
    }
    return true;
}

bool checkPreferencesArguments(const QStringList& args)
{
    try {
        forEachArgument(args, {}, [&](const QString& a, const std::function<QString()>& value) {
            if (!value)
                throw UsageError{QStringLiteral("preferences takes no arguments")};
            if (a != QLatin1String("--gui"))
                throw UsageError{QStringLiteral("unknown option %1").arg(a)};
        });
    } catch (const UsageError& u) {
        std::fprintf(stderr, "zur880-host: %s (see --help)\n", qPrintable(u.why));
        return false;
    }
    // Told before a display is looked for, as edit tells its file.
    try {
        platform::Registry::checkWritable();
    } catch (const platform::Error& e) {
        printError(e);
        return false;
    }
    return true;
}

int edit(const QStringList& args)
{
    const std::optional<EditRequest> r = parseEdit(args);
    if (!r)
        return 1;
    return r->part ? editElement(r->path, *r->part, r->id) : editModules(r->path);
}

}  // namespace app
