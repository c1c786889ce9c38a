#pragma once
// The question the test guide asks before it ends a test and discards its results: Yes or No.
// It always stands above other windows.
#include "plugin/runui/RunDialog.h"

namespace plugin {

class FAbortOption final : public RunDialog {
    Q_OBJECT
public:
    FAbortOption();

    // Shows the question top-most, owned by owner; answer becomes True for Yes. Closed without a
    // button, the answer is No.
    void QueryAbortTest(QWidget* owner, bool& answer);

    QLabel* imgMBoxIcon;
    QLabel* lblMsg;
    QPushButton* cmdAccept;
    QPushButton* cmdRefuse;

private:
    int32_t m_answer = 0;  // 6 Yes, 7 No, 0 not answered

    QWidget* pboLeftMargin;
};

}  // namespace plugin
