#pragma once
// The host's limit view ("OlvexView.XLimitView"): the standards of an element's limit data in a
// list and, for the chosen standard, one row per limit key that the plug-in announced (AddKey),
// with its caption, its upper and lower bound, each enabled by its tick, and its unit. Without
// announced keys every limit of the standard is shown under its own key. A bound is written into
// the standard when the operator finishes editing it; a text that is no number is refused and the
// bound keeps its value. Every write is reported as "Change"; while locked nothing can be edited.
#include "host/CallBack.h"
#include "host/ControlFactory.h"
#include "host/LimitView.h"
#include "host/Standards.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QTableView;

namespace host {

class LimitTableModel;

class XLimitView final : public QWidget, public ILimitView, public ICustomControl {
    Q_OBJECT
public:
    static constexpr char ProgID[] = "OlvexView.XLimitView";
    // Columns of the limit table.
    enum Column { ColCaption = 0, ColUpper = 1, ColLower = 2, ColUnit = 3 };

    explicit XLimitView(QWidget* parent = nullptr);
    ~XLimitView() override;

    // Makes the view known by its ProgID; returns the maker it replaces.
    static ControlFactory::Maker Register();

    // ILimitView
    void AddKey(const QString& key, const QString& caption, const QString& unit, const QString& extra) override;

    // ICustomControl
    CallBackPtr CallBack() override { return m_callBack; }
    void setCallBack(const CallBackPtr& callBack) override { m_callBack = callBack; }
    QWidget* hWnd() override { return this; }
    bool Visible() override { return !isHidden(); }
    void setVisible(bool visible) override { QWidget::setVisible(visible); }
    bool Locked() override { return m_locked; }
    void setLocked(bool locked) override;
    // data: the limit data (ILimitData); anything else shows no standard. The first standard is
    // chosen. Reports nothing.
    void Initialize(const QVariant& data) override;
    void Refresh() override { repaint(); }
    void SetFocus() override;

    // The standard whose limits are shown, or null.
    StandardPtr currentStandard() const;
    void selectStandard(int row);

    QListWidget* lstStandards;
    QTableView* grdLimits;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    void reportChange();

    std::shared_ptr<ILimitData> m_data;
    LimitTableModel* m_model;
    CallBackPtr m_callBack;
    bool m_locked = false;

    QLabel* lblStandards;
    QLabel* lblLimits;
};

}  // namespace host
