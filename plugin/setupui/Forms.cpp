#include "plugin/setupui/Forms.h"

#include "host/HostApp.h"
#include "platform/Graphics.h"
#include "plugin/core/PlugInNames.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWidget>

// The pictures are a resource of a static library: registering them by name keeps the linker
// from dropping them from programs that link the library.
static void initResources()
{
    Q_INIT_RESOURCE(pictures);
}

namespace plugin {

QPixmap LoadResPicture(const QString& id)
{
    static const bool registered = (initResources(), true);
    Q_UNUSED(registered);
    return QPixmap(kPicturesPrefix + id, "XPM");
}

QFont formFont(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    // Narrow enough for the texts in the widths that the forms' layouts give them.
    f.setStretch(QFont::SemiCondensed);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void setBackColour(QWidget* w, int32_t ole)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, platform::toQColor(platform::translateOleColor(ole)));
    w->setPalette(pal);
}

void setForeColour(QWidget* w, int32_t ole)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, platform::toQColor(platform::translateOleColor(ole)));
    w->setPalette(pal);
}

void showReadOnlyComment(QPlainTextEdit* box, const QString& comment)
{
    box->setPlainText(comment);
    box->setReadOnly(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, platform::toQColor(platform::translateOleColor(platform::vbButtonFace)));
    box->setPalette(pal);
}

namespace {

class WholeTextOnClick final : public QObject {
public:
    explicit WholeTextOnClick(QLineEdit* editor) : QObject(editor), m_editor(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_editor)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            m_editor->setFocus(Qt::MouseFocusReason);
            m_editor->selectAll();
            return true;
        case QEvent::MouseMove:
            // A hand that moves while it clicks would drag the selection short.
            return static_cast<QMouseEvent*>(event)->buttons().testFlag(Qt::LeftButton);
        default: return false;
        }
    }

private:
    QLineEdit* m_editor;
};

}  // namespace

void selectWholeTextOnClick(QLineEdit* editor)
{
    editor->installEventFilter(new WholeTextOnClick(editor));
}

QString translated(const QString& text, const QVariantList& args)
{
    return host::HostApp::Translate(kZUR880, text, args);
}

}  // namespace plugin
