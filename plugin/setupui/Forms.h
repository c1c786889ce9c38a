#pragma once
// What the plug-in's windows share: their face, their pictures and their numbered texts.
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QVariantList>
#include <cstdint>

class QWidget;

namespace plugin {

// A picture of the plug-in by its resource name ("PROG:CHECK"); a null picture when there is none.
QPixmap LoadResPicture(const QString& id);

// The windows' face: a small sans-serif, by pixel size.
QFont formFont(int pixelSize = 11, bool bold = false);

// A widget's back colour (filled) and text colour, as OLE colours; system colours resolved.
void setBackColour(QWidget* w, int32_t ole);
void setForeColour(QWidget* w, int32_t ole);

// A numbered text as the host shows it, for the plug-in's module key.
QString translated(const QString& text, const QVariantList& args = {});

}  // namespace plugin
