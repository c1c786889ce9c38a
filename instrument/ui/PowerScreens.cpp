/*
 * Puts the stop and settling screens before the operator and returns whether the test is to stop.
 * Stop and Wait build a screen on the stack, and show notes its address in m_shown while the modal
 * call runs, so that Close can hide it from an event handled meanwhile. The buttons, and the
 * countdown's end, store the choice in m_cancel and hide the dialog, which ends the showing; show
 * then reads Cancel. A showing hidden by Close leaves m_cancel false and counts as Continue.
 */
#include "instrument/ui/PowerScreens.h"

#include "host/HostApp.h"
#include "host/ui/TranslateControls.h"
#include "instrument/MScreenRules.h"
#include "instrument/ZurNames.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/Modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vti {

namespace {

const QString& kModule = Names::ZUR880;
// The settling countdown counts in seconds.
constexpr int kCountdownTickMs = 1000;

QString translated(const QString& text, const QVariantList& args = {})
{
    return host::HostApp::Translate(kModule, text, args);
}

QLabel* wrappingLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // QDialog would otherwise let Enter press whichever button has the focus; now it reaches only
    // a button made the default.
    b->setAutoDefault(false);
    return b;
}

// Title in bold above the body, buttons at the bottom right; the icon on the left.
void layOut(QDialog* d, QLabel* icon, QLabel* title, QList<QLabel*> body, QPushButton* next, QPushButton* stop)
{
    auto* text = new QVBoxLayout;
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    text->addWidget(title);
    for (QLabel* l : body)
        text->addWidget(l);
    text->addStretch(1);
    auto* top = new QHBoxLayout;
    if (icon) {
        top->addWidget(icon, 0, Qt::AlignTop);
        icon->setPixmap(d->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    }
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(next);
    buttons->addWidget(stop);
    auto* all = new QVBoxLayout(d);
    all->addLayout(top, 1);
    all->addLayout(buttons);
    d->setMinimumWidth(440);
}

void applyOnTopRule(QWidget* w)
{
    if (MScreenRules::IsTestGuideOnTop())
        platform::setTopMost(w);
}

}  // namespace

FStopOnPC::FStopOnPC()
{
    setObjectName(QStringLiteral("FStopOnPC"));
    setWindowTitle(QStringLiteral("21010::Stop On Power Configuration"));
    lblTitle = wrappingLabel(this, "lblTitle");
    lblBody = wrappingLabel(this, "lblBody");
    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    cmdContinue = button(this, "cmdContinue", "20010::&Continue");
    cmdStop = button(this, "cmdStop", "20011::Stop &Test");
    layOut(this, imgIcon, lblTitle, {lblBody}, cmdContinue, cmdStop);
    cmdStop->setDefault(true);
    // Runs after the captions are set and the controls are in place, since it works on what the
    // dialog holds by then; texts set later go through translated instead.
    host::HostApp::TranslateControls(kModule, this);
    connect(cmdContinue, &QPushButton::clicked, this, [this] { decide(false); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { decide(true); });
}

void FStopOnPC::decide(bool cancel)
{
    // Stored before hiding, because the caller reads Cancel as soon as the modal call is over.
    m_cancel = cancel;
    hide();
}

// QDialog's own reject would hide the screen with m_cancel still false, which the caller would
// take for Continue.
void FStopOnPC::reject()
{
    decide(true);
}

void FStopOnPC::showOwned(QWidget* owner)
{
    // Space presses the focused button, so Stop Test gets the focus as well as being the default.
    cmdStop->setFocus();
    // An error from the on-top rule must not keep the operator from seeing the screen.
    platform::ignoreErrors([this] { applyOnTopRule(this); });
    platform::showModal(this, owner);
}

void FStopOnPC::ShowStopBefore(bool toOn, bool toOff, QWidget* owner)
{
    lblTitle->setText(translated(QStringLiteral("21011::Power configuration on Equpment Output is about to change")));
    // The double change is tested first, as either single branch would also match it and tell only
    // half of it. With neither flag the body stays as it was, empty on a fresh screen.
    if (toOn && toOff)
        lblBody->setText(translated(QStringLiteral("21014::The power on the ZUR880's equipment output will now change from ON to OFF and then to ON again. Perform any required operations on the DUT, then click Continue to keep on testing.")));
    else if (toOn)
        lblBody->setText(translated(QStringLiteral("21013::The power on the ZUR880's equipment output will now change from OFF to ON. Perform any required operations on the DUT, then click Continue to keep on testing.")));
    else if (toOff)
        lblBody->setText(translated(QStringLiteral("21012::The power on the ZUR880's equipment output will now change from ON to OFF. Perform any required operations on the DUT, then click Continue to keep on testing.")));
    showOwned(owner);
}

void FStopOnPC::ShowStopAfter(bool toOn, bool toOff, QWidget* owner)
{
    Q_UNUSED(toOff);
    // After an off-and-on change the outlet ends up on, so toOn alone decides the state named.
    const QString state = toOn ? translated(QStringLiteral("21017::ON")) : translated(QStringLiteral("21018::OFF"));
    lblTitle->setText(translated(QStringLiteral("21015::Power is now %%1."), {state}));
    lblBody->setText(translated(QStringLiteral("21016::The power on the the ZUR880's equipment output is now set to %%1. Perform any required operations on the DUT, then click Continue to keep on testing."), {state}));
    showOwned(owner);
}

FWaitOnPC::FWaitOnPC()
{
    setObjectName(QStringLiteral("FWaitOnPC"));
    setWindowTitle(QStringLiteral("21030::Power On/Off Delay"));
    lblTitle = wrappingLabel(this, "lblTitle");
    lblBody = wrappingLabel(this, "lblBody");
    lblBody->setText(QStringLiteral("21032::When the time has elapsed the test will automatically continue. Click Continue to advance the test immediately, or click Stop Test to halt the safety test."));
    lblTimer = wrappingLabel(this, "lblTimer");
    cmdContinue = button(this, "cmdContinue", "20010::&Continue");
    cmdStop = button(this, "cmdStop", "20011::Stop &Test");
    layOut(this, nullptr, lblTitle, {lblBody, lblTimer}, cmdContinue, cmdStop);
    host::HostApp::TranslateControls(kModule, this);
    tmrContinue.setInterval(kCountdownTickMs);
    // Errors stop here rather than passing out through the timer's callback into the message loop.
    tmrContinue.onTimeout = [this] { platform::ignoreErrors([this] { tick(); }); };
    connect(cmdContinue, &QPushButton::clicked, this, [this] { finish(false); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { finish(true); });
}

void FWaitOnPC::WaitOnPC(const QString& lidOnOff, int32_t seconds, QWidget* owner, bool before)
{
    // No screen appears and m_cancel stays false, so Wait answers false and the test goes on.
    if (seconds <= 0)
        return;
    const QString state = translated(lidOnOff);
    // Both sides are translated, so the match does not hang on the language shown. A wait before
    // the change, or a state that is neither, gets the switch-off title below.
    const bool onOrOff = state == translated(QStringLiteral("21017::ON")) || state == translated(QStringLiteral("21018::OFF"));
    if (!before && onOrOff)
        lblTitle->setText(translated(QStringLiteral("21015::Power is now %%1."), {state}) + QLatin1Char(' ')
                          + translated(QStringLiteral("21031::In order for the DUT to stabilize, the test will pause for %%1 seconds."), {seconds}));
    else
        lblTitle->setText(translated(QStringLiteral("21022::DUT will switch off after %%1 seconds."), {seconds}));
    // The full count is shown before the first tick: 3 seconds reads 3, then 2 and 1, and the
    // third tick finishes.
    m_remaining = seconds;
    lblTimer->setText(translated(QStringLiteral("20030::The test will automatically continue in %%1 seconds."), {m_remaining}));
    tmrContinue.start();
    platform::ignoreErrors([this] { applyOnTopRule(this); });
    platform::showModal(this, owner);
    // Close hides the dialog without passing through finish, so the timer may still be running
    // here.
    tmrContinue.stop();
}

void FWaitOnPC::tick()
{
    --m_remaining;
    if (m_remaining > 0)
        lblTimer->setText(translated(QStringLiteral("20030::The test will automatically continue in %%1 seconds."), {m_remaining}));
    else
        finish(false);
}

void FWaitOnPC::finish(bool cancel)
{
    tmrContinue.stop();
    m_cancel = cancel;
    hide();
}

template <class Screen, class Show>
bool OperatorPowerScreens::show(Screen& screen, const Show& how)
{
    // Clears m_shown even when how throws; otherwise Close could reach a dialog that the caller's
    // frame has already destroyed.
    struct Shown {
        QDialog*& current;
        ~Shown() { current = nullptr; }
    } shown{m_shown = &screen};
    how();
    return screen.Cancel();
}

bool OperatorPowerScreens::Stop(bool beforeChange, bool toOn, bool toOff, QWidget* owner)
{
    FStopOnPC screen;
    return show(screen, [&] {
        if (beforeChange)
            screen.ShowStopBefore(toOn, toOff, owner);
        else
            screen.ShowStopAfter(toOn, toOff, owner);
    });
}

bool OperatorPowerScreens::Wait(const QString& lidOnOff, int32_t seconds, QWidget* owner, bool before)
{
    FWaitOnPC screen;
    return show(screen, [&] { screen.WaitOnPC(lidOnOff, seconds, owner, before); });
}

void OperatorPowerScreens::Close()
{
    // Only hides: the screen belongs to the Stop or Wait call still in progress, which destroys it
    // on return.
    if (m_shown)
        m_shown->hide();
}

}  // namespace vti
