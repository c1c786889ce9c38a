#pragma once
// What the run-time dialogs share: a window of fixed size laid out in twips on the forms' face;
// Enter clicks the default button and Esc the cancel button, each only while it is shown and
// enabled; the close box hides the dialog without touching its answer, unless the dialog keeps
// itself open. Answers are read from the dialog after it is hidden.
#include <QDialog>

class QLabel;
class QPushButton;

namespace plugin {

class RunDialog : public QDialog {
    Q_OBJECT
protected:
    // name: the form's name; caption: its numbered caption; width, height: inner size in twips.
    RunDialog(const char* name, const char* caption, int width, int height);

    // A button at a place in twips on parent (the dialog when null).
    QPushButton* button(const char* name, const char* text, int left, int top, QWidget* parent = nullptr);
    // A word-wrapping label at a place in twips on parent (the dialog when null).
    QLabel* label(const char* name, const char* text, int left, int top, int width, int height, QWidget* parent = nullptr);
    // A picture label; the picture keeps its own size.
    QLabel* picture(const char* name, const QPixmap& pixmap, int left, int top, int width, int height);
    // The grey band along the bottom edge that carries the buttons.
    QWidget* buttonBand(int top, int height);
    void setDefaultButton(QPushButton* b);
    void setCancelButton(QPushButton* b) { m_cancel = b; }
    // The caption and every control's numbered text, for the plug-in's module key.
    void translateForm();
    // Whether the close box may hide the dialog now; false keeps it open.
    virtual bool closeBoxCloses() { return true; }

    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* m_cancel = nullptr;
};

// Bold, or another size, for one label.
void makeBold(QLabel* label, int pixelSize = 11);

}  // namespace plugin
