#pragma once
// The two screens around a change of the outlet's power: the stop screen, which waits for the
// operator, and the settling screen, which counts the delay down and then goes on by itself.
// Both are shown modally with the caller's window as owner; Cancel tells that the operator chose
// Stop Test.
#include "instrument/IPowerScreens.h"
#include "platform/MessageLoop.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace vti {

// Only Continue goes on: closing the screen, Escape and Enter (its default button) stop the test,
// so that nothing but a deliberate choice switches the outlet.
class FStopOnPC final : public QDialog {
    Q_OBJECT
public:
    FStopOnPC();

    bool Cancel() const { return m_cancel; }
    void ShowStopBefore(bool toOn, bool toOff, QWidget* owner);
    void ShowStopAfter(bool toOn, bool toOff, QWidget* owner);
    // Closing the window, or Escape: Stop Test.
    void reject() override;

    QLabel* lblTitle;
    QLabel* lblBody;
    QPushButton* cmdContinue;
    QPushButton* cmdStop;

private:
    void showOwned(QWidget* owner);
    void decide(bool cancel);
    bool m_cancel = false;

    QLabel* imgIcon;
};

class FWaitOnPC final : public QDialog {
    Q_OBJECT
public:
    FWaitOnPC();

    bool Cancel() const { return m_cancel; }
    // Counts the given seconds down; returns at once for 0 or less.
    void WaitOnPC(const QString& lidOnOff, int32_t seconds, QWidget* owner, bool before = false);

    QLabel* lblTitle;
    QLabel* lblBody;
    QLabel* lblTimer;
    QPushButton* cmdContinue;
    QPushButton* cmdStop;

private:
    void tick();
    void finish(bool cancel);
    bool m_cancel = false;
    int32_t m_remaining = 0;
    platform::Timer tmrContinue;
};

// The screens above as the instrument shows them: a fresh screen for each showing.
class OperatorPowerScreens final : public IPowerScreens {
public:
    bool Stop(bool beforeChange, bool toOn, bool toOff, QWidget* owner) override;
    bool Wait(const QString& lidOnOff, int32_t seconds, QWidget* owner, bool before) override;
    void Close() override;

private:
    template <class Screen, class Show>
    bool show(Screen& screen, const Show& how);
    QDialog* m_shown = nullptr;
};

}  // namespace vti
