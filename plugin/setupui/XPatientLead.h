#pragma once
// One of the analyzer's ten patient-lead posts: the picture of the post, a dot in the electrode
// colour of the lead that belongs on it, the electrode name and the post name. The lead pictures
// decide its number and colours; the post knows nothing of modules or colour codes.
#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;

namespace platform {
class Shape;
}

namespace plugin {

class XPatientLead final : public QWidget {
    Q_OBJECT
public:
    // The post's fixed size in twips, whatever its container asks.
    static constexpr int Width = 585;
    static constexpr int Height = 525;
    static constexpr int32_t PanelColour = 0xE0E0E0;

    explicit XPatientLead(QWidget* parent = nullptr);

    // 1: the picture on the left, the names and the dot on the right, left-justified; any other
    // value: names and dot on the left, right-justified towards the picture on the right.
    int32_t Alignment() const { return m_alignment; }
    void setAlignment(int32_t value);
    // Index 1 to 10: the electrode and post names of that post; Colour1 borders the dot and
    // Colour2 fills it. An index without names leaves the captions as they were.
    void Initialize(int16_t Index, int32_t Colour1, int32_t Colour2);
    // Width in twips; the post keeps its fixed size.
    void SetWidth(int32_t width);

    platform::Shape* shpCap;
    QLabel* imgLead;
    std::array<QLabel*, 2> lblCap;  // electrode name, post name

private:
    void layOut();
    int32_t m_alignment = 0;
};

}  // namespace plugin
