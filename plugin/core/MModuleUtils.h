#pragma once
// The process-wide plug-in object, applied-part class texts and the names of the patient leads.
#include <QString>
#include <cstdint>
#include <memory>

namespace plugin {

class CPlugInZUR880;

namespace MModuleUtils {

// The registered plug-in object, or null before start-up.
std::shared_ptr<CPlugInZUR880> PlugIn();
// Registers the object (null unregisters), replacing any earlier one.
void SetPlugIn(const std::shared_ptr<CPlugInZUR880>& plugIn);

// The class text of a class number: 1 and 4 "B", 2 "BF", 3 and 5 "CF", any other "". The AAMI
// classes are named by their IEC counterparts, so class texts are always IEC texts.
QString ModuleClassToStandard(int32_t classID);
// The class number of a text: "B" 1, "BF" 2, "CF" 3, "NI" 4, "I" 5 (case-sensitive), else 0.
int32_t ModuleClassFromText(const QString& text);

// The displayed name of patient lead 1 to 10 ("R", "N", "L", "F", "C1" to "C6"); "" otherwise.
QString LeadName(int32_t lead);

}  // namespace MModuleUtils
}  // namespace plugin
