#pragma once
// An option button with a caption, a picture and a longer help text beside it, framed in the
// highlight colour while it is selected. Several of them do not exclude each other: their holder
// sets their values. Click comes when the operator selects it, also when it is selected already,
// and when the program selects it while it was not.
#include <QPixmap>
#include <QVariantMap>
#include <QWidget>

class QFrame;
class QLabel;
class QRadioButton;

namespace platform {
class Shape;
}

namespace plugin {

class XOptionButtonEx final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QString HelpText READ HelpText WRITE setHelpText)
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)
    Q_PROPERTY(bool Value READ Value WRITE setValue)
public:
    explicit XOptionButtonEx(QWidget* parent = nullptr);

    QString Caption() const;
    void setCaption(const QString& caption);
    QString HelpText() const;
    void setHelpText(const QString& text);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);
    bool Value() const;
    void setValue(bool value);

    // The stored properties by their names "Caption", "HelpText", "Picture" and "Value"; a missing
    // one reads as its default (empty, no picture, False).
    void ReadProperties(const QVariantMap& bag);
    QVariantMap WriteProperties() const;

    QRadioButton* optCaption;
    QLabel* lblHelpTxt;
    platform::Shape* shpBorder;

signals:
    void Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateColors();
    void optCaption_Click();

    QPixmap m_picture;

    QFrame* pboOption;
    QLabel* imgPicture;
};

}  // namespace plugin
