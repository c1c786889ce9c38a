#pragma once
// The lead diagram's name label and connector line. A module whose name does not fit in its box
// of the one-row lead picture gets one of each; the editor places them. A name label has two
// modes: framed, a bold name in a frame as it is made, and plain, the small name alone, as the
// editors use it after LoadControls.
#include <QWidget>
#include <cstdint>

class QLabel;

namespace platform {
class Shape;
}

namespace plugin {

class XModuleName final : public QWidget {
    Q_OBJECT
public:
    explicit XModuleName(QWidget* parent = nullptr);

    // Shows Name with the whole name as tool tip. Plain: the first MaxChars characters (0 all),
    // and the label is as wide as its text. Framed: at most 42 characters, fewer for a name with
    // "w" or "W" among its first 42 (one less for each, but not below 30); MaxChars is not used.
    void ModuleName(const QString& Name, int32_t MaxChars);
    // Plain mode: the frame goes, the label becomes small and the control shrinks to it.
    void LoadControls();
    // The control's width in twips.
    void ReadUCWidth(int32_t& Width) const;

    QLabel* lblModuleName;
    platform::Shape* shpRect;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool framed() const;
    void setLabelText(const QString& text);
};

class XLineDraw final : public QWidget {
    Q_OBJECT
public:
    // The line runs from the control's top this far down (twips); the control cuts it off.
    static constexpr int LineLength = 1900;

    explicit XLineDraw(QWidget* parent = nullptr);

    void LineColor(int32_t Color);
    int32_t lineColor() const { return m_color; }
    // One pixel wide, with the line down the left edge from the top.
    void ResizeControl();
    // Where the line ends, in twips from the top (0 before ResizeControl).
    int lineEnd() const { return m_end; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int32_t m_color = 0;
    int m_end = 0;
};

}  // namespace plugin
