/*
 * Puts a Yes/No question in its own window and turns the button pressed into a bool. Each button
 * stores its answer and then hides the dialog; QueryAbortTest, which waits in the modal call until
 * then, reads the stored value. The widgets are built and translated once in the constructor, so
 * an instance needs no other set-up.
 */
#include "plugin/runui/FAbortOption.h"

#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "plugin/setupui/Forms.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace plugin {

FAbortOption::FAbortOption() : RunDialog("FAbortOption", "20000::ZUR880 Safety Analyzer", 5115, 1995)
{
    pboLeftMargin = new QWidget(this);
    pboLeftMargin->setObjectName(QStringLiteral("pboLeftMargin"));
    setBackColour(pboLeftMargin, platform::vbWindowBackground);
    platform::moveTwips(pboLeftMargin, 0, 0, 855, 1995);
    imgMBoxIcon = new QLabel(pboLeftMargin);
    imgMBoxIcon->setObjectName(QStringLiteral("imgMBoxIcon"));
    imgMBoxIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    imgMBoxIcon->setGeometry(platform::twipsToPixels(180), platform::twipsToPixels(240), 32, 33);
    lblMsg = label("lblMsg", "202::Do you want to end this test and discard all previous test results?", 1095, 300, 3840, 795);
    cmdAccept = button("cmdAccept", "3::&Yes", 2445, 1380);
    cmdRefuse = button("cmdRefuse", "4::&No", 3720, 1380);
    setDefaultButton(cmdAccept);
    setCancelButton(cmdRefuse);
    translateForm();
    connect(cmdAccept, &QPushButton::clicked, this, [this] {
        m_answer = platform::vbYes;
        hide();
    });
    connect(cmdRefuse, &QPushButton::clicked, this, [this] {
        m_answer = platform::vbNo;
        hide();
    });
}

void FAbortOption::QueryAbortTest(QWidget* owner, bool& answer)
{
    // Done first because the modal call returns only after the dialog is hidden. A failure to
    // raise the window is ignored, so the question is still asked.
    platform::ignoreErrors([this] { platform::setTopMost(this); });
    platform::showModal(this, owner);
    // An unanswered 0 and a No of 7 both give false.
    answer = m_answer == platform::vbYes;
}

}  // namespace plugin
