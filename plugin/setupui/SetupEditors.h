#pragma once
// Makes the setup editors known where lower layers create them by name: the element-setup form
// to the data model, the editor controls to the host by ProgID. The plug-in library does it when
// it loads; a test installs them for its own scope.
#include <memory>

namespace plugin {

void RegisterSetupEditors();

// Installs the editors for its lifetime and then puts back what was installed before.
class ScopedSetupEditors {
public:
    ScopedSetupEditors();
    ~ScopedSetupEditors();
    ScopedSetupEditors(const ScopedSetupEditors&) = delete;
    ScopedSetupEditors& operator=(const ScopedSetupEditors&) = delete;

private:
    struct Previous;
    std::unique_ptr<Previous> m_previous;
};

}  // namespace plugin
