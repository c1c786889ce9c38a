#pragma once
// What the two dialogs that show a reading against its limit share: two displays, reading on
// the left and limit on the right, titled above, with the relation sign between them and the
// unit beside the limit.
#include "plugin/runui/RunDialog.h"

#include <array>

namespace platform {
class DigitBox;
}

namespace plugin {

class CMeasurement;

class ReadingDialog : public RunDialog {
    Q_OBJECT
public:
    std::array<QLabel*, 2> lblValTitle{};  // above the reading and above the limit
    platform::DigitBox* xdbReading = nullptr;
    QLabel* lblDiff = nullptr;
    platform::DigitBox* xdbLimit = nullptr;
    QLabel* lblUnit = nullptr;

protected:
    using RunDialog::RunDialog;

    // Titles at top, displays below them; each control named by the caller (its object name).
    void makeDisplays(int top, const char* readingTitle, const char* readingTitleText, const char* limitTitle,
                      const char* limitTitleText, const char* readingBox, const char* diffText);
    // Shows text with "." for "," and 3 decimals when it holds a separator, else none.
    static void SetDigitBox(platform::DigitBox* box, const QString& text);
    // "OL" for an overflowed measurement, else its value in pattern.
    static QString readingText(CMeasurement& measurement, const QString& pattern);
};

}  // namespace plugin
