/*
 * Builds a pane with a title, a description and a row of tabs, which its owner fills. The result
 * control and the lead control share the first tab through a splitter, and AddPage appends further
 * tabs. m_pages runs parallel to the tab positions: CurrentPage, ShowPage and refreshPictures all
 * rely on entry i describing tab i, so tabs are only appended. A change of the front tab refreshes
 * the tab pictures and then emits PageShown.
 */
#include "host/ui/XTgContentPane.h"

#include "host/TestInfo.h"
#include "platform/Error.h"
#include "platform/Graphics.h"

#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace host {

XTgContentPane::XTgContentPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("XTgContentPane"));
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    bold.setPixelSize(14);
    lblTitle->setFont(bold);
    lblDescription = new QLabel(this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    tabPages = new QTabWidget(this);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    m_resultPage = new QWidget(tabPages);
    m_resultPage->setObjectName(QStringLiteral("pgResults"));
    m_split = new QSplitter(Qt::Horizontal, m_resultPage);
    m_split->setChildrenCollapsible(false);
    auto* pageLayout = new QVBoxLayout(m_resultPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(m_split);
    tabPages->addTab(m_resultPage, QStringLiteral("Results"));
    // The result page needs an entry too, or every later tab index would meet the wrong page. Its
    // default TgContentPage is not used, as refreshPictures starts at index 1.
    m_pages.emplace_back(ResultPage, TgContentPage{});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->addWidget(lblTitle);
    column->addWidget(lblDescription);
    column->addWidget(tabPages, 1);

    // Connected after the first tab is in place, so building the pane emits no PageShown.
    connect(tabPages, &QTabWidget::currentChanged, this, [this](int) {
        refreshPictures();
        emit PageShown(CurrentPage());
    });
}

void XTgContentPane::Initialize(const TestElementPtr& element, const TestSetupPtr&)
{
    m_element = element;
    QString title, description;
    // An element that fails to give its information leaves the heading empty, or with the title
    // alone if only the description fails.
    platform::ignoreErrors([&] {
        if (const auto info = element ? element->Info() : nullptr) {
            title = info->Title();
            description = info->Description();
        }
    });
    lblTitle->setText(title);
    lblDescription->setText(description);
    lblDescription->setVisible(!description.isEmpty());
}

void XTgContentPane::setResultControl(QWidget* control)
{
    if (m_result == control)
        return;
    // The old control is detached, not deleted, and from then on the pane no longer frees it.
    // m_result is a QPointer, so a control deleted elsewhere reads as null here.
    if (m_result)
        m_result->setParent(nullptr);
    m_result = control;
    // Index 0 keeps the result to the left of the lead column, whichever was set first.
    if (control)
        m_split->insertWidget(0, control);
}

void XTgContentPane::setLeadControl(QWidget* control)
{
    if (m_lead == control)
        return;
    if (m_lead)
        m_lead->setParent(nullptr);
    m_lead = control;
    if (!control)
        return;
    // At the top of its column, whatever its own size.
    if (!m_leadColumn) {
        m_leadColumn = new QWidget(m_split);
        m_leadColumn->setObjectName(QStringLiteral("pgLeadColumn"));
        auto* column = new QVBoxLayout(m_leadColumn);
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch(1);
        m_split->addWidget(m_leadColumn);
        m_split->setStretchFactor(0, 1);
        m_split->setStretchFactor(1, 0);
    }
    // Index 0 puts the control above the stretch, which takes the height left over.
    static_cast<QVBoxLayout*>(m_leadColumn->layout())->insertWidget(0, control);
}

int16_t XTgContentPane::AddPage(const TgContentPage& page, QWidget* control)
{
    // With only the result page the size is 1 and the number is 4 + 1 - 1 = 4; the next page gets
    // 5.
    const int16_t number = int16_t(FirstAddedPage + int16_t(m_pages.size()) - 1);
    auto* holder = new QWidget(tabPages);
    holder->setObjectName(QStringLiteral("pg%1").arg(number));
    holder->setAutoFillBackground(true);
    QPalette p = holder->palette();
    p.setColor(QPalette::Window, platform::toQColor(platform::translateOleColor(page.BackColor)));
    holder->setPalette(p);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    if (control)
        layout->addWidget(control);
    // Style is tested by bits: 3 shows caption and picture, 2 leaves the caption empty.
    const QString caption = (page.Style & 1) ? page.Caption : QString();
    tabPages->addTab(holder, caption);
    m_pages.emplace_back(number, page);
    refreshPictures();
    return number;
}

int16_t XTgContentPane::CurrentPage() const
{
    const int index = tabPages->currentIndex();
    return index >= 0 && index < int(m_pages.size()) ? m_pages[std::size_t(index)].first : 0;
}

void XTgContentPane::ShowPage(int16_t number)
{
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].first == number)
            tabPages->setCurrentIndex(int(i));
}

void XTgContentPane::refreshPictures()
{
    for (std::size_t i = 1; i < m_pages.size(); ++i) {
        const TgContentPage& page = m_pages[i].second;
        const bool front = tabPages->currentIndex() == int(i);
        const QPixmap& picture = front && !page.Picture2.isNull() ? page.Picture2 : page.Picture1;
        tabPages->setTabIcon(int(i), (page.Style & 2) ? QIcon(picture) : QIcon());
    }
}

void XTgContentPane::AttachOwner(QWidget* owner)
{
    m_owner = owner;
}

void XTgContentPane::DetachOwner(QWidget* owner)
{
    // A late call from a former owner must not clear the one attached since.
    if (m_owner == owner)
        m_owner = nullptr;
}

void XTgContentPane::Terminate()
{
    m_element.reset();
    lblTitle->clear();
    lblDescription->clear();
}

void XTgContentPane::Move(int32_t left, int32_t top, int32_t width, int32_t height)
{
    platform::moveTwips(this, left, top, std::max(0, width), std::max(0, height));
}

}  // namespace host
