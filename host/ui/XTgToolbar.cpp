/*
 * Builds a row of checkable buttons from a fixed table, together with a status panel, a moving
 * busy bar and a combo box of standards. XTgToolbar keeps the buttons, their places and their
 * shortcuts in three maps under the same ID; placeButtons lays out the row from the places, and
 * Configure decides what is visible. A click, a shortcut and a menu entry all end in ButtonClick,
 * while the pressed look changes only through setPressed. A new choice in the combo box leaves as
 * StandardChanged.
 */
#include "host/ui/XTgToolbar.h"

#include "host/HostStandards.h"
#include "host/Standards.h"
#include "host/TestSetup.h"
#include "platform/Error.h"
#include "platform/Graphics.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QShortcut>
#include <QStyle>
#include <algorithm>
#include <vector>

namespace host {

namespace {

constexpr int kHeightTwips = 480;

struct ButtonLook {
    int32_t id;
    const char* caption;
    QStyle::StandardPixmap icon;
    int32_t group;  // the Configure flag that shows it; 0 for the guide's own button
    int32_t place;
    const char* key;
};

// The host's own buttons, in their places from the left.
const ButtonLook kButtons[] = {
    {202, "Start", QStyle::SP_MediaPlay, 2, 0, "F5"},
    {201, "Stop", QStyle::SP_MediaStop, 2, 1, "Shift+F5"},
    {203, "Step", QStyle::SP_ArrowDown, 2, 2, "F6"},
    {102, "Back", QStyle::SP_ArrowBack, 1, 3, "Alt+Left"},
    {103, "Next", QStyle::SP_ArrowForward, 1, 4, "Alt+Right"},
    {302, "Skip", QStyle::SP_MediaSkipForward, 4, 5, "Ctrl+K"},
    {301, "N/A", QStyle::SP_DialogNoButton, 4, 6, "Ctrl+N"},
    {101, "Abort", QStyle::SP_BrowserStop, 1, 7, "Ctrl+Q"},
    {900, "", QStyle::SP_CustomBase, 0, 8, ""},
    {401, "Menu", QStyle::SP_FileDialogDetailedView, 4, 9, "Shift+F10"},
};

// Whether element, or an element inside it, has limits under that standard. An element that
// cannot say carries none.
bool carries(const TestElementPtr& element, const QString& identifier, const QString& name)
{
    if (!element)
        return false;
    bool found = false;
    std::vector<TestElementPtr> children;
    // Limits and children are asked in separate guarded steps, so an element whose limits fail can
    // still have its children searched. The children are fetched only when the element itself has
    // no match.
    platform::ignoreErrors([&] {
        const std::shared_ptr<ILimitData> limits = element->Limits();
        const StandardSetPtr set = limits ? limits->Standards() : nullptr;
        found = set && set->Item(0, identifier, name);
    });
    platform::ignoreErrors([&] {
        if (const auto container = query<ITestContainer>(element); container && !found)
            children = container->NewEnum();
    });
    return found || std::any_of(children.begin(), children.end(), [&](const TestElementPtr& c) { return carries(c, identifier, name); });
}

const ButtonLook* lookOf(int32_t id)
{
    for (const ButtonLook& b : kButtons)
        if (b.id == id)
            return &b;
    return nullptr;
}

}  // namespace

// --- the parts ------------------------------------------------------------------------------

TgButton::TgButton(int32_t id, QWidget* parent) : QToolButton(parent), m_id(id)
{
    setObjectName(QStringLiteral("button%1").arg(id));
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Being checkable lets the button stand pressed, but also makes a click toggle it. The handler
    // below then sets it back to m_pressed, which fires toggled once more with on equal to
    // m_pressed, and so stops there.
    setCheckable(true);
    // A click does not change how the button stands; the owner says so.
    connect(this, &QToolButton::toggled, this, [this](bool on) {
        if (on != m_pressed)
            setChecked(m_pressed);
    });
}

void TgButton::setPressed(bool pressed)
{
    // m_pressed must change before setChecked, or the toggled handler would see a difference and
    // undo it.
    m_pressed = pressed;
    setChecked(pressed);
}

TgStatusPanel::TgStatusPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusPanel"));
    icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("StatusIcon"));
    icon->setFixedSize(16, 16);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("StatusText"));
    // A text too long for one line takes two rather than losing its end.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(icon);
    row->addWidget(label, 1);
}

void TgStatusPanel::setStatus(int32_t status)
{
    m_status = status;
    struct Look {
        QStyle::StandardPixmap picture;
        const char* tip;
    };
    static const Look looks[] = {{QStyle::SP_DialogApplyButton, "Passed"},
                                 {QStyle::SP_MessageBoxCritical, "Failed"},
                                 {QStyle::SP_MessageBoxInformation, "Not applicable"}};
    // Status n uses looks[n - 1], so 2 shows "Failed". Any other number clears picture and tip,
    // though Status() still returns it.
    if (status >= 1 && status <= 3) {
        icon->setPixmap(style()->standardIcon(looks[status - 1].picture).pixmap(16, 16));
        icon->setToolTip(QString::fromLatin1(looks[status - 1].tip));
    } else {
        icon->clear();
        icon->setToolTip(QString());
    }
}

QString TgStatusPanel::Text() const
{
    return label->text();
}

void TgStatusPanel::setText(const QString& text)
{
    label->setText(text);
    // Room for the whole text in the lines that the panel's height holds.
    const QFontMetrics metrics(label->font());
    // A panel 28 pixels high with a line spacing of 13 holds 28 / 13 = 2 lines. For a text 200
    // pixels long oneLine is 202, and the search tries 101, 105, 109 and so on until the wrapped
    // text fits in two lines. With one line the loop does not run and the full width stays.
    const int lines = std::max(1, height() / metrics.lineSpacing());
    const int oneLine = metrics.horizontalAdvance(text) + 2;
    int width = oneLine;
    for (int narrower = oneLine / lines; narrower < oneLine; narrower += 4)
        if (metrics.boundingRect(QRect(0, 0, narrower, 10000), Qt::TextWordWrap, text).height() <= lines * metrics.lineSpacing()) {
            width = narrower;
            break;
        }
    // The minimum width makes the layout keep this room. It rests on the panel's present height,
    // so a later change of height needs another setText.
    label->setMinimumWidth(width);
}

TgBusyIndicator::TgBusyIndicator(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("BusyIndicator"));
    setFixedSize(88, 18);
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, [this] {
        ++m_step;
        update();
    });
}

void TgBusyIndicator::setActive(bool active)
{
    m_active = active;
    restart();
}

void TgBusyIndicator::setAnimated(bool animated)
{
    m_animated = animated;
    restart();
}

void TgBusyIndicator::restart()
{
    // A call to either setter starts again from the left end, and the timer runs only while both
    // flags are set. Active without Animated still draws the block, standing at the left.
    m_step = 0;
    if (m_active && m_animated)
        m_timer->start();
    else
        m_timer->stop();
    update();
}

void TgBusyIndicator::paintEvent(QPaintEvent*)
{
    if (!m_active)
        return;
    QPainter p(this);
    const QRect frame = rect().adjusted(4, 4, -5, -5);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(palette().color(QPalette::Base));
    p.drawRect(frame);
    // The block goes over eight places and back.
    constexpr int kPlaces = 8;
    // The step repeats every 14: steps 0 to 7 give places 0 to 7, step 8 gives 14 - 8 = 6, step 13
    // gives 1 and step 14 gives 0 again, so neither end is held for two steps.
    const int place = m_step % (2 * kPlaces - 2) < kPlaces ? m_step % (2 * kPlaces - 2) : 2 * kPlaces - 2 - m_step % (2 * kPlaces - 2);
    const int width = frame.width() / 3;
    // The frame is 79 pixels wide and the block 79 / 3 = 26, which leaves 52 to travel: place 7
    // moves it by 52, place 1 by 52 / 7 = 7.
    const int left = frame.left() + 1 + (frame.width() - width - 1) * place / (kPlaces - 1);
    p.fillRect(QRect(left, frame.top() + 1, width, frame.height() - 1), palette().color(QPalette::Highlight));
}

TgStandardSelector::TgStandardSelector(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StandardSelector"));
    combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("cboStandard"));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(combo);
    connect(combo, &QComboBox::currentIndexChanged, this, &TgStandardSelector::Changed);
}

QString TgStandardSelector::Text1() const
{
    // With nothing chosen the data is an invalid QVariant, which gives an empty list and so an
    // empty string.
    return combo->currentData().toStringList().value(0);
}

QString TgStandardSelector::Text2() const
{
    return combo->currentData().toStringList().value(1);
}

void TgStandardSelector::Fill(const std::shared_ptr<IStandardSet>& standards, const TestElementPtr& element)
{
    // Clearing and filling would otherwise emit Changed along the way. The caller reports the new
    // choice itself, as XTgToolbar::Initialize does.
    const QSignalBlocker quiet(combo);
    combo->clear();
    int chosen = -1;
    const int32_t count = standards ? standards->Count() : 0;
    // Standards count from 1 and null ones are skipped, so a position in the combo box is taken
    // from combo->count(), not from i.
    for (int32_t i = 1; i <= count; ++i) {
        const StandardPtr s = standards->Item(i);
        if (!s)
            continue;
        const QString identifier = s->Identifier();
        const QString name = s->Name();
        const QString shown = ShownName(identifier, name);
        combo->addItem(shown, QStringList{identifier, name});
        combo->setItemData(combo->count() - 1, shown, Qt::ToolTipRole);
        // Once a match is found, the test on chosen also spares the walk through the element tree
        // for the remaining standards.
        if (chosen < 0 && carries(element, identifier, name))
            chosen = combo->count() - 1;
    }
    combo->setCurrentIndex(chosen >= 0 ? chosen : combo->count() > 0 ? 0 : -1);
}

// --- the toolbar ----------------------------------------------------------------------------

XTgToolbar::XTgToolbar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("XTgToolbar"));
    setAutoFillBackground(true);
    // The narrow face of the guide's forms: the status text and the standard's whole name share
    // the row with the buttons.
    QFont narrow(QStringLiteral("DejaVu Sans"));
    narrow.setStyleHint(QFont::SansSerif);
    narrow.setStretch(QFont::SemiCondensed);
    narrow.setPixelSize(11);
    setFont(narrow);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(0);
    row->addLayout(m_buttonRow);
    m_status = new TgStatusPanel(this);
    row->addWidget(m_status, 1);
    m_busy = new TgBusyIndicator(this);
    row->addWidget(m_busy);
    m_selector = new TgStandardSelector(this);
    row->addWidget(m_selector);
    connect(m_selector, &TgStandardSelector::Changed, this, &XTgToolbar::StandardChanged);

    for (const ButtonLook& look : kButtons) {
        auto* b = new TgButton(look.id, this);
        b->setText(QString::fromLatin1(look.caption));
        setKey(b, QKeySequence(QString::fromLatin1(look.key)));
        // Reads both text and key, so it comes after they are set.
        showKeyInToolTip(b);
        if (look.icon != QStyle::SP_CustomBase)
            b->setIcon(style()->standardIcon(look.icon));
        else
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_buttons[look.id] = b;
        m_places[look.id] = look.place;
        connect(b, &QToolButton::clicked, this, [this, b] { emit ButtonClick(b, false); });
    }
    // Button 401 has two receivers, called in the order of connection: ButtonClick goes out first,
    // then the menu opens.
    connect(m_buttons[401], &QToolButton::clicked, this, &XTgToolbar::ShowPopup);
    placeButtons();
    setFixedHeight(platform::twipsToPixels(kHeightTwips));
    // TgStatusPanel::setText works out its lines from the panel's height, so the height is fixed
    // here before any text arrives. At 96 dpi the 480 twips are 32 pixels, and the two margins of
    // 2 leave 28.
    m_status->setFixedHeight(height() - row->contentsMargins().top() - row->contentsMargins().bottom());
    Configure(0, 0);
}

void XTgToolbar::setKey(TgButton* b, const QKeySequence& key)
{
    // A key clicks at once (a button's own shortcut clicks a moment later, after showing it
    // pressed).
    QShortcut*& shortcut = m_keys[b->ID()];
    // On the first call the map entry is new and null, and deleting null does nothing. Later the
    // old shortcut must go, or the former key would still click.
    delete shortcut;
    shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, b, [b] {
        // An invisible button ignores its key, and click() does nothing on a disabled one, so the
        // key can do no more than the mouse.
        if (b->isVisible())
            b->click();
    });
}

void XTgToolbar::showKeyInToolTip(TgButton* b)
{
    const auto it = m_keys.find(b->ID());
    const QKeySequence key = it != m_keys.end() ? it->second->key() : QKeySequence();
    b->setToolTip(key.isEmpty() ? b->text() : QStringLiteral("%1 (%2)").arg(b->text(), key.toString(QKeySequence::NativeText)));
}

void XTgToolbar::placeButtons()
{
    std::vector<TgButton*> order;
    for (const auto& [id, b] : m_buttons) {
        m_buttonRow->removeWidget(b);
        order.push_back(b);
    }
    // m_buttons runs by ID and the sort is stable, so buttons that share a place stand in order of
    // ID: 900 moved to place 0 comes after 202.
    std::stable_sort(order.begin(), order.end(), [this](TgButton* a, TgButton* b) { return m_places[a->ID()] < m_places[b->ID()]; });
    for (TgButton* b : order)
        m_buttonRow->addWidget(b);
}

void XTgToolbar::Configure(int32_t buttons, int32_t panels)
{
    m_shownButtons = buttons;
    for (const auto& [id, b] : m_buttons) {
        const ButtonLook* look = lookOf(id);
        // With buttons = 6 the groups 2 and 4 show, while abort, back and next in group 1 are
        // hidden. Button 900 has group 0 and goes by its caption.
        const bool shown = look && look->group != 0 ? (buttons & look->group) != 0 : !b->text().isEmpty();
        b->setVisible(shown);
    }
    m_status->setVisible((panels & 1) != 0);
    m_busy->setVisible((panels & 2) != 0);
    m_selector->setVisible((panels & 4) != 0);
}

void XTgToolbar::SetButtonCaption(int32_t id, const QString& caption)
{
    TgButton* b = Button(id);
    if (!b)
        return;
    b->setText(caption);
    showKeyInToolTip(b);
    // Only a group 0 button appears and vanishes with its caption; the others stay as Configure
    // left them.
    if (const ButtonLook* look = lookOf(id); look && look->group == 0)
        b->setVisible(!caption.isEmpty());
}

void XTgToolbar::SetButtonData(int32_t id, int16_t keyCode, int32_t place)
{
    TgButton* b = Button(id);
    if (!b)
        return;
    // The code is used directly as a Qt key value: 75 is the letter K and gives Ctrl+K.
    setKey(b, QKeySequence(int(Qt::CTRL) | keyCode));
    showKeyInToolTip(b);
    m_places[id] = place;
    placeButtons();
}

void XTgToolbar::Initialize(const TestElementPtr& element, const TestSetupPtr& testSetup)
{
    m_selector->Fill(testSetup ? testSetup->SelectedStandards() : nullptr, element);
    // Fill keeps the combo box silent, so the choice is reported once here, even when it is
    // unchanged or the list is empty.
    emit StandardChanged();
}

TgButton* XTgToolbar::Button(int32_t id) const
{
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void XTgToolbar::ShowPopup()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuToolbar"));
    // popup() returns at once, so the menu has to free itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < m_buttonRow->count(); ++i) {
        auto* b = qobject_cast<TgButton*>(m_buttonRow->itemAt(i)->widget());
        if (!b || b->isHidden() || b->ID() == 401)
            continue;
        QAction* a = menu->addAction(b->icon(), b->text());
        a->setEnabled(b->isEnabled());
        connect(a, &QAction::triggered, this, [this, b] { emit ButtonClick(b, false); });
    }
    menu->popup(QCursor::pos());
}

int XTgToolbar::Height() const
{
    return platform::pixelsToTwips(height());
}

void XTgToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit Resize();
}

}  // namespace host
