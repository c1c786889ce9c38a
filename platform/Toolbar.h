#pragma once
// A toolbar of picture buttons, each known by its key, laid out from the left. Other controls
// may stand on it at places of their own.
#include <QWidget>
#include <vector>

class QToolButton;

namespace platform {

class ImageList;

class Toolbar final : public QWidget {
    Q_OBJECT
public:
    // A button's size in twips.
    static constexpr int ButtonWidth = 345;
    static constexpr int ButtonHeight = 330;

    explicit Toolbar(QWidget* parent = nullptr);

    // The pictures of the buttons (not owned); set before buttons are added.
    void setImageList(const ImageList* images) { m_images = images; }
    // Appends a button showing the picture of imageKey (none when the list lacks it).
    QToolButton* Add(const QString& key, const QString& imageKey, const QString& toolTip);
    // The button of key, or null.
    QToolButton* Buttons(const QString& key) const;
    const std::vector<QToolButton*>& buttons() const { return m_buttons; }

signals:
    void ButtonClick(const QString& key);

private:
    const ImageList* m_images = nullptr;
    std::vector<QToolButton*> m_buttons;
};

}  // namespace platform
