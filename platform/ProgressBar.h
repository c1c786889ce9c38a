#pragma once
// A progress bar of blocks: a value between a minimum and a maximum.
#include <QWidget>

namespace platform {

class ProgressBar final : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    int maximum() const { return m_max; }
    void setRange(int minimum, int maximum);
    int value() const { return m_value; }
    // Kept within the range.
    void setValue(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
};

}  // namespace platform
