#include "app/EditCommand.h"
#include "app/Arguments.h"

#include "host/CallBack.h"
#include "host/ElementFactory.h"
#include "host/RegistryKeys.h"
#include "host/SequenceFile.h"
#include "host/ui/XLimitView.h"
#include "platform/Error.h"
#include "platform/FileWrite.h"
#include "platform/Graphics.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Registry.h"
#include "plugin/library/PlugIn.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/CPlugInSetup.h"
#include "plugin/core/CPlugInZUR880.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/PlugInNames.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <optional>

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

// Writes the edited file back. Should that fail all the same (a disk that filled meanwhile), the
// operator is told why and may retry once the cause is mended; the edit is lost only when they
// give up, with the error.
void writeBack(const std::shared_ptr<host::IXmlFile>& file, const QString& path)
{
    for (;;) {
        try {
            file->Save(path);
            return;
        } catch (const platform::Error& e) {
            const QString text = QStringLiteral("%1\n\nRetry once the cause is mended; Cancel loses the change.").arg(e.description());
            if (platform::msgBox(text, platform::MsgIcon::Critical, platform::vbRetryCancel, QStringLiteral("zur880-host")) != platform::vbRetry)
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
        if (showDocked(dialog, QStringLiteral("Module setup - %1").arg(QFileInfo(path).fileName()), kWidth, kHeight, false)) {
            host::SequenceFile::SetDeviceData(file, setup->Save(file));
            writeBack(file, path);
        }
        return 0;
    } catch (const platform::Error& e) {
        printError(e);
        return 1;
    }
}

int editElement(const QString& path, ElementPart part, int32_t id)
{
    try {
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
        if (showDocked(dialog, title, large ? 15000 : kWidth, large ? 5400 : kHeight, true)) {
            const host::XmlElementPtr scratch = file->CreateElement(QStringLiteral("Scratch"));
            host::SequenceFile::ReplaceChild(file, index, top->Save(scratch, 0));
            writeBack(file, path);
        }
        top->Terminate();
        return 0;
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
        auto setup = std::make_shared<plugin::CPlugInSetup>();
        setup->RegLoad(0, QString());
        const host::DialogPtr dialog = setup->CreateDialog();
        if (!dialog)
            fail(QStringLiteral("The plug-in has no preferences page."));
        if (showDocked(dialog, QStringLiteral("ZUR880 preferences"), kWidth, 4800, false))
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
