/*
 * Builds a title over a text box and fills the box with the comment of the result handed to
 * Initialize. The constructor sets fonts and texts; the box gets its place only in resizeEvent,
 * which shares the control's area between the two.
 */
#include "plugin/setupui/XDetailedResult.h"

#include "host/HostApp.h"
#include "host/ui/TranslateControls.h"
#include "platform/Graphics.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/setupui/Forms.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace plugin {

XDetailedResult::XDetailedResult(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("XDetailedResult"));
    lblTitle = new QLabel(QStringLiteral("T1708::Comment"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(formFont(12, true));
    setForeColour(lblTitle, platform::vbHighlight);
    platform::moveTwips(lblTitle, 120, 0, 4680, 285);
    txtComment = new QPlainTextEdit(this);
    txtComment->setObjectName(QStringLiteral("txtComment"));
    txtComment->setFont(formFont(11));
    txtComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Runs after the title exists, so that its caption is there to translate.
    host::HostApp::TranslateControls(kZUR880, this);
    resize(platform::twipsToPixels(4800), platform::twipsToPixels(2400));
}

void XDetailedResult::Initialize(const QVariant& data)
{
    quietly([&] {
        const auto result = host::objectFrom<host::IResultData>(data);
        if (!result)
            return;
        showReadOnlyComment(txtComment, result->Comment());
    });
}

void XDetailedResult::SetFocus()
{
    txtComment->setFocus();
}

void XDetailedResult::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect size = platform::twipsGeometry(this);
    // The title keeps its height and the box takes the rest: at 4800 by 2400 twips with a title of
    // 285, the box is 4680 wide and 2115 high.
    const int title = platform::twipsGeometry(lblTitle).height();
    platform::moveTwips(lblTitle, 120, 0, size.width() - 120, title);
    platform::moveTwips(txtComment, 120, title, size.width() - 120, size.height() - title);
}

}  // namespace plugin
