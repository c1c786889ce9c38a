#pragma once
// One reading of the analyzer: the value in the test's unit and its state.
#include "host/IUnknown.h"
#include "instrument/VtiEnums.h"

#include <QString>

namespace vti {

class CZurTestResult : public virtual host::IUnknown {
public:
    float Value() const { return m_value; }
    int32_t State() const { return m_state; }

    // The analyzer's reading text: a plain decimal as the analyzer sends it (digits, at most one
    // ".", an optional "+", never a "-": readings are magnitudes; no exponent, read with "."
    // whatever the locale), "OL" over range,
    // "...." or nothing for no reading; blanks around them do not matter. Any other text is no
    // reading text: false, and the result is not performed with its value kept.
    bool SetValueText(const QString& text);
    // "....": the analyzer has no reading yet.
    static bool IsNoReadingYet(const QString& text);
    void SetState(int32_t state) { m_state = state; }
    // How the reading came when the analyzer gave one (completed or over range), else not
    // performed: a failure after it (a refused switch-off) leaves the test not performed, yet
    // the reading stands and is kept.
    int32_t TakenState() const { return m_taken; }

private:
    float m_value = 0.0f;
    int32_t m_state = etsNotPerformed;
    int32_t m_taken = etsNotPerformed;
};

}  // namespace vti
