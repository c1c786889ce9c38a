#pragma once
// The forms' shape control: a rectangle, rounded rectangle or circle drawn on its container, with
// a back colour, a fill pattern and a border, all in OLE colours. It takes no mouse input.
#include <QWidget>
#include <cstdint>

namespace platform {

class Shape final : public QWidget {
    Q_OBJECT
public:
    enum Kind { Rectangle = 0, Square = 1, Oval = 2, Circle = 3, RoundedRectangle = 4, RoundedSquare = 5 };
    // 0 solid, 1 transparent, 2 horizontal, 3 vertical, 4 upward diagonal, 5 downward diagonal,
    // 6 cross, 7 diagonal cross.
    enum FillStyle { Solid = 0, Transparent = 1, DiagonalCross = 7 };

    explicit Shape(Kind kind = Rectangle, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // BackStyle: an opaque shape is filled with its back colour under its fill pattern.
    void setOpaque(bool opaque);
    int32_t backColor() const { return m_backColor; }
    void setBackColor(int32_t color);
    int32_t fillColor() const { return m_fillColor; }
    void setFillColor(int32_t color);
    int fillStyle() const { return m_fillStyle; }
    void setFillStyle(int style);
    // A border colour of -1 draws no border (BorderStyle transparent).
    int32_t borderColor() const { return m_borderColor; }
    void setBorderColor(int32_t color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    bool m_opaque = false;
    int32_t m_backColor = 0xFFFFFF;
    int32_t m_fillColor = 0x000000;
    int m_fillStyle = Transparent;
    int32_t m_borderColor = 0x000000;
};

}  // namespace platform
