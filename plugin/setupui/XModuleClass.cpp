/*
 * Draws five radio buttons in two boxes that lie on top of each other, joined by one exclusive
 * button group. The table kOptions drives the constructor, and an option, its picture and its
 * label share one index in the three arrays. The class number lives in each button's Tag, where
 * ClassID and setClassID look it up. Change comes from the buttons' own toggled signal. Switching
 * the visible box leaves the selection alone, so ClassID can return a class of the hidden box.
 */
#include "plugin/setupui/XModuleClass.h"

#include "host/HostApp.h"
#include "host/ui/TranslateControls.h"
#include "platform/Graphics.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/setupui/Forms.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

namespace plugin {

namespace {

struct Option {
    int group;
    int32_t classID;
    int left;
    const char* caption;
    const char* picture;
};

// Options of one group must stand together with left rising, because a label's width is taken from
// the next entry's left.
constexpr std::array<Option, XModuleClass::Options> kOptions = {{
    {0, 1, 0, "20540::B", "CLASS:B"},
    {0, 2, 720, "20541::BF", "CLASS:BF"},
    {0, 3, 1560, "20542::CF", "CLASS:CF"},
    {1, 4, 0, "20543::Non-isolated", "CLASS:B"},
    {1, 5, 1560, "20544::Isolated", "CLASS:CF"},
}};

// Where each group's options end: a label reaches to the next option or the group's edge.
constexpr int kGroupWidth = 2895;
constexpr int kRowHeight = 195;

}  // namespace

XModuleClass::XModuleClass(QWidget* parent) : QWidget(parent), m_options(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("XModuleClass"));
    // One class at a time, across both groups: a class of the hidden group cannot stay selected
    // beside one of the shown group.
    m_options->setExclusive(true);
    for (int g = 0; g < 2; ++g) {
        auto* box = new QWidget(this);
        box->setObjectName(QStringLiteral("pboClass(%1)").arg(g));
        platform::moveTwips(box, 0, 0, kGroupWidth, kRowHeight);
        box->setVisible(g == 0);
        pboClass[std::size_t(g)] = box;
    }
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        const Option& o = kOptions[i];
        QWidget* box = pboClass[std::size_t(o.group)];
        auto* option = new QRadioButton(box);
        option->setObjectName(QStringLiteral("optClass(%1)").arg(i));
        option->setProperty("Tag", QString::number(o.classID));
        platform::moveTwips(option, o.left, 0, 195, kRowHeight);
        m_options->addButton(option, int(i));
        // toggled fires for the button going off as well; reporting only the one going on gives a
        // single Change per switch and none for clearing.
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                emit Change();
        });
        optClass[i] = option;

        auto* picture = new QLabel(box);
        picture->setObjectName(QStringLiteral("imgClass(%1)").arg(i));
        picture->setPixmap(LoadResPicture(QString::fromLatin1(o.picture)));
        platform::moveTwips(picture, o.left + 225, 0, 150, 180);
        picture->installEventFilter(this);
        imgClass[i] = picture;

        // The first label starts at 420 and ends at the next option's 720, so it is 300 wide; the
        // third starts at 1980 and runs to the group's edge at 2895, so it is 915 wide.
        const bool lastInGroup = i + 1 == kOptions.size() || kOptions[i + 1].group != o.group;
        const int right = lastInGroup ? kGroupWidth : kOptions[i + 1].left;
        auto* label = new QLabel(QString::fromLatin1(o.caption), box);
        label->setObjectName(QStringLiteral("lblClass(%1)").arg(i));
        label->setFont(formFont(11));
        platform::moveTwips(label, o.left + 420, 0, right - o.left - 420, kRowHeight);
        label->installEventFilter(this);
        lblClass[i] = label;
    }
    host::HostApp::TranslateControls(kZUR880, this);
    resize(platform::twipsToPixels(kGroupWidth), platform::twipsToPixels(kRowHeight));
}

int32_t XModuleClass::ClassID() const
{
    int32_t id = 0;
    for (const QRadioButton* option : optClass)
        if (option->isChecked())
            id = option->property("Tag").toString().toInt();
    return id;
}

void XModuleClass::setClassID(int32_t classID)
{
    // Clearing every option needs the group's exclusiveness out of the way for a moment.
    m_options->setExclusive(false);
    // The others go off before the wanted one goes on, because Change is raised in the second
    // loop. Going from class 3 to 1 the other way round, a listener calling ClassID would still
    // get 3, the last checked option. Setting the class already selected toggles nothing and
    // raises no Change.
    for (QRadioButton* option : optClass)
        if (option->property("Tag").toString().toInt() != classID)
            option->setChecked(false);
    for (QRadioButton* option : optClass)
        if (option->property("Tag").toString().toInt() == classID)
            option->setChecked(true);
    m_options->setExclusive(true);
}

bool XModuleClass::Enabled() const
{
    // One option stands for all, since setEnabled treats them alike; it also reads false while a
    // parent widget is disabled.
    return optClass[0]->isEnabled();
}

// Hides QWidget::setEnabled, which is not virtual: a call through a QWidget pointer disables the
// whole chooser instead.
void XModuleClass::setEnabled(bool enabled)
{
    for (std::size_t i = 0; i < optClass.size(); ++i) {
        optClass[i]->setEnabled(enabled);
        lblClass[i]->setEnabled(enabled);
        imgClass[i]->setEnabled(enabled);
    }
}

void XModuleClass::setNomenclature(int32_t nomenclature)
{
    for (int g = 0; g < 2; ++g)
        pboClass[std::size_t(g)]->setVisible(g == nomenclature);
}

bool XModuleClass::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (std::size_t i = 0; i < optClass.size(); ++i) {
            if ((watched == imgClass[i] || watched == lblClass[i]) && optClass[i]->isEnabled()) {
                // click() goes through the button group like a click on the button itself, so a
                // click on the option already selected raises no Change.
                optClass[i]->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace plugin
