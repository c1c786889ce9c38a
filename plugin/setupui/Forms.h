#pragma once
// What the plug-in's windows share: their face, their pictures, their numbered texts and the
// silent habits of their handlers.
#include "platform/Error.h"

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <utility>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace plugin {

// A picture of the plug-in by its resource name ("PROG:CHECK"); a null picture when there is none.
QPixmap LoadResPicture(const QString& id);

// The windows' face: a small sans-serif, by pixel size.
QFont formFont(int pixelSize = 11, bool bold = false);

// A widget's back colour (filled) and text colour, as OLE colours; system colours resolved.
void setBackColour(QWidget* w, int32_t ole);
void setForeColour(QWidget* w, int32_t ole);

// A result's comment, to be read and not edited: on the button face, as a label would be.
void showReadOnlyComment(QPlainTextEdit* box, const QString& comment);

// An editor that lies over a cell: a click on it selects its whole text, as the click that opened
// it did, so that what is typed next replaces the value instead of landing beside it.
void selectWholeTextOnClick(QLineEdit* editor);

// A numbered text as the host shows it, for the plug-in's module key.
QString translated(const QString& text, const QVariantList& args = {});

// A step whose failure an editor passes over, going on with its next step.
template <class F>
void quietly(F&& step)
{
    platform::ignoreErrors(std::forward<F>(step));
}

// Sets a handler's busy flag for the length of the handler; a call that finds it set does nothing.
class Busy {
public:
    explicit Busy(bool& flag) : m_flag(flag), m_entered(!flag) { m_flag = true; }
    ~Busy()
    {
        if (m_entered)
            m_flag = false;
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    explicit operator bool() const { return m_entered; }

private:
    bool& m_flag;
    bool m_entered;
};

}  // namespace plugin
