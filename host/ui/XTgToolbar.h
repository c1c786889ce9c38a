#pragma once
// The host's toolbar of a test guide window: the guide's command buttons, each known by its
// numeric ID, a status panel (a picture of the result status and a text), a busy indicator and
// a chooser of the standards selected for the run. It stands along the bottom edge of its window.
//
// - Configure(buttons, panels) says what is shown, each a sum of flags: buttons 1 abort (101),
//   back (102) and next (103), 2 stop (201), play (202) and step (203), 4 not applicable (301),
//   skip (302) and the menu (401); panels 1 the status panel, 2 the busy indicator, 4 the chooser.
// - The guide's own button 900 stays hidden until it has a caption. SetButtonData gives a button
//   its shortcut (Ctrl and the key code) and its place in the row of buttons, from 0.
// - ButtonClick reports the button and a flag, always False: a click on the button, on its entry
//   in the popup menu and its key (F5 for Start too) do the same, what its tooltip names. Every
//   button has a key, named in its tooltip.
// - The menu button and ShowPopup open a menu of the shown buttons.
#include "host/HostInterfaces.h"

#include <QToolButton>
#include <QWidget>
#include <map>

class QComboBox;
class QKeySequence;
class QShortcut;
class QHBoxLayout;
class QLabel;
class QTimer;

namespace host {

class TgButton final : public QToolButton {
    Q_OBJECT
public:
    TgButton(int32_t id, QWidget* parent);
    int32_t ID() const { return m_id; }
    bool Enabled() const { return isEnabled(); }
    // Shown pressed in, whatever clicks do.
    void setPressed(bool pressed);
    bool Pressed() const { return m_pressed; }

private:
    int32_t m_id;
    bool m_pressed = false;
};

class TgStatusPanel final : public QWidget {
    Q_OBJECT
public:
    explicit TgStatusPanel(QWidget* parent);
    // The result status: 0 none, 1 passed, 2 failed, 3 not applicable.
    int32_t Status() const { return m_status; }
    void setStatus(int32_t status);
    QString Text() const;
    void setText(const QString& text);

    QLabel* icon;

private:
    int32_t m_status = 0;

    QLabel* label;
};

// A bar in which a block runs to and fro while the toolbar's owner is busy: five steps a second,
// so that a long run costs next to no processor time.
class TgBusyIndicator final : public QWidget {
    Q_OBJECT
public:
    explicit TgBusyIndicator(QWidget* parent);
    bool Active() const { return m_active; }
    void setActive(bool active);
    bool Animated() const { return m_animated; }
    void setAnimated(bool animated);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restart();
    bool m_active = false;
    bool m_animated = false;
    int m_step = 0;
    QTimer* m_timer;
};

class TgStandardSelector final : public QWidget {
    Q_OBJECT
public:
    explicit TgStandardSelector(QWidget* parent);
    // Identifier and name of the chosen standard; empty when none is chosen.
    QString Text1() const;
    QString Text2() const;
    // Lists the standards, each by its identifier and name, and chooses the first that element or
    // one of the elements inside it carries in its limits; the first of all when none does.
    void Fill(const std::shared_ptr<IStandardSet>& standards, const TestElementPtr& element = nullptr);

    QComboBox* combo;

signals:
    void Changed();
};

class XTgToolbar final : public QWidget {
    Q_OBJECT
public:
    explicit XTgToolbar(QWidget* parent = nullptr);

    void Configure(int32_t buttons, int32_t panels);
    void SetButtonCaption(int32_t id, const QString& caption);
    void SetButtonData(int32_t id, int16_t keyCode, int32_t place);
    // Fills the standard chooser with the run's selected standards and chooses one that element's
    // tests carry.
    void Initialize(const TestElementPtr& element, const TestSetupPtr& testSetup);
    // The button of id, or null.
    TgButton* Button(int32_t id) const;
    TgStatusPanel* StatusPanel() const { return m_status; }
    TgBusyIndicator* BusyIndicator() const { return m_busy; }
    TgStandardSelector* StandardSelector() const { return m_selector; }
    void ShowPopup();
    // In twips.
    int Height() const;

signals:
    void ButtonClick(host::TgButton* button, bool flag);
    void Resize();
    void StandardChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtons();
    void setKey(TgButton* b, const QKeySequence& key);
    void showKeyInToolTip(TgButton* b);

    QHBoxLayout* m_buttonRow;
    std::map<int32_t, TgButton*> m_buttons;
    std::map<int32_t, int32_t> m_places;
    std::map<int32_t, QShortcut*> m_keys;
    TgStatusPanel* m_status;
    TgBusyIndicator* m_busy;
    TgStandardSelector* m_selector;
    int32_t m_shownButtons = 0;
};

}  // namespace host
