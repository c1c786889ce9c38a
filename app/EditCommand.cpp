#include "app/EditCommand.h"

#include "host/CallBack.h"
#include "host/SequenceFile.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/MessageLoop.h"
#include "plugin/core/CModuleSetup.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <functional>

namespace app {

namespace {

const QString kZUR880 = QStringLiteral("ZUR880");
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

}  // namespace

int editModules(const QString& path)
{
    try {
        const std::shared_ptr<host::IXmlFile> file = host::SequenceFile::Load(path);
        auto setup = std::make_shared<plugin::CModuleSetup>();
        if (const host::XmlElementPtr data = host::SequenceFile::DeviceData(file, kZUR880))
            setup->Load(data, nullptr);
        const host::DialogPtr dialog = setup->CreateDialog();
        if (!dialog)
            platform::raise(platform::errors::ObjectRequired, QStringLiteral("zur880-host"),
                            QStringLiteral("The plug-in has no module setup editor."));

        auto callBack = std::make_shared<host::HostCallBack>();
        bool changed = false;
        QObject::connect(callBack.get(), &host::HostCallBack::ReceivedEvent, [&changed](const QString& name, const QVariantList&) {
            if (name == QLatin1String("Change"))
                changed = true;
        });
        dialog->setCallBack(callBack);

        EditWindow window;
        window.setObjectName(QStringLiteral("EditWindow"));
        window.setWindowTitle(QStringLiteral("Module setup - %1").arg(QFileInfo(path).fileName()));
        window.onResize = [&] {
            dialog->Move(0, 0, platform::pixelsToTwips(window.width()), platform::pixelsToTwips(window.height()));
        };
        window.resize(platform::twipsToPixels(kWidth), platform::twipsToPixels(kHeight));
        dialog->Dock(&window);
        window.onResize();
        dialog->Show();
        window.show();
        dialog->SetFocus();
        QPointer<QWidget> guard(&window);
        platform::loop().waitUntil([&guard] { return !guard || !guard->isVisible(); });
        window.onResize = nullptr;
        dialog->Unload();

        if (changed) {
            host::SequenceFile::SetDeviceData(file, setup->Save(file));
            file->Save(path);
        }
        return 0;
    } catch (const platform::Error& e) {
        printError(e);
        return 1;
    }
}

int edit(const QStringList& args)
{
    QStringList rest = args;
    rest.removeAll(QStringLiteral("--gui"));
    if (rest.size() != 2 || rest[1] != QLatin1String("modules")) {
        std::fprintf(stderr, "zur880-host: edit needs a sequence file and what to edit: edit FILE modules (see --help)\n");
        return 1;
    }
    return editModules(rest[0]);
}

}  // namespace app
