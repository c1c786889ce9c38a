#pragma once
// What the patient-lead pictures share: ten posts coloured in the IEC or AAMI electrode code
// (read from the plug-in's settings when the picture is made), and each module drawn as a
// pastel, cross-hatched box over its posts, labelled with its name. A picture decides where its
// posts stand and where a module's boxes go; this class keeps the boxes, their colours and their
// highlighting.
#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QFrame;
class QLabel;

namespace platform {
class Shape;
}

namespace plugin {

class CModuleSetup;
class XPatientLead;

class LeadPicture : public QWidget {
    Q_OBJECT
public:
    static constexpr int Posts = 10;
    static constexpr int32_t DefaultBackColour = 0xF7DFD6;

    int32_t BackColor() const { return m_backColor; }
    void setBackColor(int32_t colour);
    // Highlights the boxes of the module ID and turns every other highlighted box back to normal.
    void HighlightActiveModule(int32_t ID);
    // Hides the module-name labels and their connector lines.
    void HideControls();
    // Geometry in twips and current fill colour of box Index (from 1); raises for a box that does
    // not exist.
    void DataToDraw(int32_t& Top, int32_t& Width, int32_t& Left, int32_t Index, int32_t& Colour) const;
    // Hides the caption of box Index (the box stays); raises for a box that does not exist.
    void HideLabels(int32_t Index);

    // Post 1 to 10.
    XPatientLead* post(int i) const { return m_posts.at(std::size_t(i)); }
    // Number of boxes drawn; a module split over two rows has two.
    int32_t BoxCount() const { return int32_t(m_boxes.size()); }
    // Box shape and caption Index (0 is the hidden template), or null.
    platform::Shape* shpModule(int Index) const;
    QLabel* lblModule(int Index) const;
    std::array<QLabel*, Posts + 1> lblModuleName{};  // 1 to 10, kept hidden

protected:
    explicit LeadPicture(QWidget* parent);

    // The palette, the posts' colours by the overlay and the hidden labels; the picture calls it
    // once its posts exist.
    void Create();
    // Post i (1 to 10) of the picture; the picture makes them.
    void setPost(int i, XPatientLead* post) { m_posts.at(std::size_t(i)) = post; }
    virtual void ColourPostsIEC() = 0;
    void ColourPostsAAMI();
    // Colours post i with Colour1 around a dot of Colour2.
    void colourPost(int i, int32_t colour1, int32_t colour2);

    // Removes every box and hides the module-name labels; the palette starts again.
    void ClearPicture();
    void SetHighlight(int32_t Index, bool Highlight);
    // The palette colour that a new module gets: 1, 2, ... 6, 1, ...
    int32_t nextPaletteColour();
    // One step of the palette back, so that the two halves of a split module share a colour.
    void stepPaletteBack() { --m_paletteCounter; }
    int32_t paletteColour() const { return m_palette.at(std::size_t(m_paletteCounter)); }
    // Adds box record and shape, in twips, with its caption at captionTop.
    void addBox(int32_t moduleID, int32_t colour, int left, int top, int width, int height, int captionTop, const QString& code,
                const QString& toolTip);
    // The post that the boxes must stay behind.
    virtual QWidget* lowestPost() const;
    // Draws a box for each entry of Modules that has leads, over its posts, the posts numbered
    // on from FirstLead in list order; an entry whose box fails is passed over.
    void AddModules(const std::shared_ptr<CModuleSetup>& Modules, int32_t FirstLead);
    // The box (or boxes) of one module over posts firstPost to lastPost.
    virtual void AddModule(int32_t firstPost, int32_t lastPost, int32_t moduleID, const QString& code, const QString& toolTip) = 0;

private:
    struct Box {
        int32_t moduleID = 0;
        int32_t colour = 0;
        bool highlighted = false;
        QRect twips;  // as placed, before the shape is snapped to whole pixels
    };
    void InitPalette();
    const Box& box(int32_t Index) const;

    int32_t m_backColor = DefaultBackColour;
    std::array<int32_t, 7> m_palette{};
    int16_t m_paletteCounter = 0;
    std::vector<Box> m_boxes;
    std::vector<platform::Shape*> m_shapes;  // 0 the template
    std::vector<QLabel*> m_captions;         // 0 the template
    std::array<XPatientLead*, Posts + 1> m_posts{};
    std::array<QFrame*, Posts + 1> lModLine{};  // 1 to 10, kept hidden
};

}  // namespace plugin
