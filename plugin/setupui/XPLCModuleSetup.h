#pragma once
// The module setup editor of a test group's own patient-lead configuration, placed on the
// test-group configuration dialog. The module setup editor without title, at fixed places.
#include "plugin/setupui/ModuleSetupEditor.h"

namespace plugin {

class XPLCModuleSetup final : public ModuleSetupEditor {
    Q_OBJECT
public:
    // Size in twips.
    static constexpr int Width = 6195;
    static constexpr int Height = 4335;

    explicit XPLCModuleSetup(QWidget* parent = nullptr);

protected:
    // Nothing moves: the diagram is only brought to the front again.
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace plugin
