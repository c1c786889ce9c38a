#pragma once
// A scripted operator for windows that wait for a person: each window that is shown is written
// down with its texts and, when a rule says so, answered by clicking one of its buttons after a
// delay on the message loop's clock. Tests and the host application without a screen use it.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace platform {

struct ShownWindow {
    qint64 time = 0;       // when it was shown, on the loop's clock
    QString className;     // the form's object name, e.g. "FStopOnPC"
    QString title;
    QStringList labels;    // texts of its labels, in creation order, as shown
};

struct OperatorAnswer {
    QString button;  // object name of the button to click
    int afterMs = 0;
};

class Operator final : public QObject {
public:
    // rule: for a window just shown, the button to click, or nothing to leave it alone.
    using Rule = std::function<std::optional<OperatorAnswer>(const ShownWindow&)>;

    explicit Operator(Rule rule = {});
    ~Operator() override;

    void setRule(Rule rule) { m_rule = std::move(rule); }
    const std::vector<ShownWindow>& shown() const { return m_shown; }
    // Label texts of a window as they are now (a countdown changes them).
    static QStringList labelsOf(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Rule m_rule;
    std::vector<ShownWindow> m_shown;
};

}  // namespace platform
