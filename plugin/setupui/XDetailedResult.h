#pragma once
// The detail page of a single or multi test's result: its comment, read-only, under a title. It
// changes nothing and reports nothing.
#include "host/HostInterfaces.h"
#include "plugin/core/PlugInNames.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace plugin {

class XDetailedResult final : public QWidget, public host::ICustomControl {
    Q_OBJECT
public:
    static constexpr const char* ProgID = ProgIDs::XDetailedResult;

    explicit XDetailedResult(QWidget* parent = nullptr);

    // ICustomControl
    host::CallBackPtr CallBack() override { return nullptr; }
    void setCallBack(const host::CallBackPtr&) override {}
    QWidget* hWnd() override { return this; }
    bool Visible() override { return !isHidden(); }
    void setVisible(bool visible) override { QWidget::setVisible(visible); }
    bool Locked() override { return false; }
    void setLocked(bool) override {}
    // data: the result (IResultData); anything else leaves the box empty.
    void Initialize(const QVariant& data) override;
    void Refresh() override { repaint(); }
    void SetFocus() override;

    QLabel* lblTitle;
    QPlainTextEdit* txtComment;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace plugin
