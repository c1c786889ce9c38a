#include "instrument/CZurTestResult.h"

#include "platform/VbRuntime.h"

namespace vti {

void CZurTestResult::SetValueText(const QString& text)
{
    m_state = etsNotPerformed;
    if (text.isEmpty() || text == QLatin1String("...."))
        return;
    if (text == QLatin1String("OL")) {
        m_state = etsOverflow;
        return;
    }
    m_value = float(platform::Val(text));
    m_state = etsCompleted;
}

}  // namespace vti
