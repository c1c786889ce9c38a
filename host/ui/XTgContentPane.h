#pragma once
// The host's content pane of a test guide window: a heading that names the element being shown
// and pages under tabs. Page 1 holds the result control with the lead control beside it; pages
// added by the owner are numbered from 4 on (2 and 3 are kept for pages of the host's own, and
// this host has none). When a page comes to the front, PageShown reports its number.
#include "host/HostInterfaces.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QSplitter;
class QTabWidget;

namespace host {

// How an added page looks: Style says what its tab shows (1 the caption, 2 the picture; 255
// everything); BackColor (&H00BBGGRR) is the page's background; Picture1 stands on the tab, and
// Picture2 while the page is in front.
struct TgContentPage {
    int32_t Style = 255;
    int32_t BackColor = 0xFFFFFF;
    QPixmap Picture1;
    QPixmap Picture2;
    QString Caption;
};

class XTgContentPane final : public QWidget {
    Q_OBJECT
public:
    static constexpr int16_t ResultPage = 1;
    static constexpr int16_t FirstAddedPage = 4;

    explicit XTgContentPane(QWidget* parent = nullptr);

    // Shows element: its title and description in the heading.
    void Initialize(const TestElementPtr& element, const TestSetupPtr& testSetup);
    // The controls of page 1; the pane holds them as its children from then on.
    void setResultControl(QWidget* control);
    void setLeadControl(QWidget* control);
    QWidget* LeadControl() const { return m_lead; }
    // Adds a page showing control; gives the page's number.
    int16_t AddPage(const TgContentPage& page, QWidget* control);
    // The number of the page in front.
    int16_t CurrentPage() const;
    void ShowPage(int16_t number);
    void AttachOwner(QWidget* owner);
    void DetachOwner(QWidget* owner);
    QWidget* Owner() const { return m_owner; }
    // Lets go of the element.
    void Terminate();
    // In twips.
    void Move(int32_t left, int32_t top, int32_t width, int32_t height);

    QLabel* lblTitle;
    QTabWidget* tabPages;

signals:
    void PageShown(int16_t page);

private:
    void refreshPictures();

    QWidget* m_resultPage;
    QSplitter* m_split;
    QPointer<QWidget> m_result;
    QPointer<QWidget> m_lead;
    QWidget* m_leadColumn = nullptr;
    QPointer<QWidget> m_owner;
    std::vector<std::pair<int16_t, TgContentPage>> m_pages;  // by tab position, page 1 first
    TestElementPtr m_element;

    QLabel* lblDescription;
};

}  // namespace host
