/*
 * Builds the fixed frame of a run-time dialog and the controls its subclasses place on it.
 * Positions and sizes arrive in twips, and new controls are owned by their Qt parent. Esc and the
 * close box take separate ways out: reject clicks the registered cancel button, while closeEvent
 * asks closeBoxCloses.
 */
#include "plugin/runui/RunDialog.h"

#include "host/HostApp.h"
#include "host/ui/TranslateControls.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/setupui/Forms.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace plugin {

namespace {
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
}  // namespace

RunDialog::RunDialog(const char* name, const char* caption, int width, int height)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromLatin1(caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(formFont());
    setFixedSize(platform::twipsToPixels(width), platform::twipsToPixels(height));
}

QPushButton* RunDialog::button(const char* name, const char* text, int left, int top, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent ? parent : this);
    b->setObjectName(QString::fromLatin1(name));
    platform::moveTwips(b, left, top, kButtonWidth, kButtonHeight);
    return b;
}

QLabel* RunDialog::label(const char* name, const char* text, int left, int top, int width, int height, QWidget* parent)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent ? parent : this);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    platform::moveTwips(l, left, top, width, height);
    return l;
}

QLabel* RunDialog::picture(const char* name, const QPixmap& pixmap, int left, int top, int width, int height)
{
    QLabel* l = label(name, "", left, top, width, height);
    l->setPixmap(pixmap);
    return l;
}

QWidget* RunDialog::buttonBand(int top, int height)
{
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("picButtonBar"));
    setBackColour(band, platform::vbButtonFace);
    // width() is in pixels and has to go back to twips; it is already final, as the constructor
    // fixes the size.
    platform::moveTwips(band, 0, top, platform::pixelsToTwips(width()), height);
    return band;
}

void RunDialog::setDefaultButton(QPushButton* b)
{
    b->setDefault(true);
}

void RunDialog::translateForm()
{
    // Title and controls are translated apart, so an error in one does not keep the other from
    // being translated.
    platform::ignoreErrors([this] { setWindowTitle(translated(windowTitle())); });
    platform::ignoreErrors([this] { host::HostApp::TranslateControls(kZUR880, this); });
}

void RunDialog::reject()
{
    // The base reject is not called, so Esc does nothing while the cancel button is missing,
    // hidden or disabled.
    if (m_cancel && m_cancel->isVisible() && m_cancel->isEnabled())
        m_cancel->click();
}

void RunDialog::closeEvent(QCloseEvent* event)
{
    // QDialog's own handler would call reject and so click the cancel button; here an accepted
    // event just hides the window.
    if (closeBoxCloses())
        event->accept();
    else
        event->ignore();
}

void makeBold(QLabel* label, int pixelSize)
{
    label->setFont(formFont(pixelSize, true));
}

}  // namespace plugin
