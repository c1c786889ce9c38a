#pragma once
// The result page that shows the module setup kept with a result, with the result's comment. It
// looks like the module setup editor, but only a module's class and lead count can change, and
// only until the page is sized again: every resize locks it. Both edits go straight into the kept
// setup and are reported as "Change".
#include "plugin/core/PlugInNames.h"
#include "plugin/setupui/ModuleSetupEditor.h"

class QPlainTextEdit;

namespace plugin {

class XResultModuleSetup final : public ModuleSetupEditor {
    Q_OBJECT
public:
    static constexpr const char* ProgID = ProgIDs::XResultModuleSetup;
    // The inner layout's least size, in twips.
    static constexpr int MinWidth = 6480;
    static constexpr int MinHeight = 1900;

    explicit XResultModuleSetup(QWidget* parent = nullptr);

    // Data: a test-group result or a test result; its kept module setup is shown (none: an empty
    // tree) and its comment, read-only. Data of another kind binds nothing.
    void Initialize(const QVariant& Data) override;

    bool hasComment() const { return m_hasComment; }

    QLabel* lblSetup;
    QLabel* lblComment;
    QPlainTextEdit* txtComment;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    bool m_hasComment = false;

    QWidget* picModuleSetup;
    platform::Shape* shpModInfo;
    QFrame* lnModInfo;
};

}  // namespace plugin
