#pragma once
// Procedures the plug-in's layers share: text, colours, the owner element, the nomenclature
// setting and the placement of run-time windows.
#include "host/HostInterfaces.h"

#include <QVariant>

class QWidget;

namespace plugin::MCommon {

// The text of any value without leading and trailing blanks; "" for a value without text.
QString TrimStr(const QVariant& value);
// The RGB value of an OLE colour, system colours resolved; -1 when it cannot be resolved.
int32_t TranslateColor(int32_t color, int32_t palette = 0);
// The element whose configuration governs element, or null.
host::TestElementPtr GetOwnerElement(const host::TestElementPtr& element);
// The plug-in's "Nomenclature" registry value; 0 when it or its key is missing.
int32_t GetNomenclature();
// The on-top rule for run-time windows, the one both libraries follow
// (host::TestGuideSettings::OnTop): the DWORD "Test guide settings" is 4 or at least 9.
bool IsTestGuideOnTop();
// Makes a loaded window top-most without activating it.
void SetTopMost(QWidget* form);

}  // namespace plugin::MCommon
