#pragma once
// A numeric display: a text in large digits on a dark panel, with a number of decimals that the
// owner sets beside it.
#include <QWidget>

namespace platform {

class DigitBox final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit DigitBox(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals) { m_decimals = decimals; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_decimals = 0;
};

}  // namespace platform
