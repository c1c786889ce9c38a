#pragma once
// The plug-in's settings: the template file, the nomenclature and the lead-picture overlay, kept
// in the registry under HKEY_LOCAL_MACHINE\Software\Tarvik\olvex\ZUR880.
#include "host/HostInterfaces.h"

namespace plugin {

class CPlugInSetup : public host::ISetup, public std::enable_shared_from_this<CPlugInSetup> {
public:
    bool HasDialog() override { return true; }
    host::ObjectPtr Settings() override { return nullptr; }
    void setSettings(const host::ObjectPtr&) override {}
    // The preferences page in an element-setup form, bound to these settings; null when the
    // settings are not held by a shared pointer or no form can be made.
    host::DialogPtr CreateDialog() override;
    // rootKey 0 reads the plug-in's own key and ignores subKey.
    void RegLoad(uint32_t rootKey, const QString& subKey) override;
    // Writes Nomenclature and Overlay; the template path is never written.
    void RegSave(uint32_t rootKey, const QString& subKey) override;

    QString Configuration() const { return m_configuration; }
    void setConfiguration(const QString& path) { m_configuration = path; }
    // 0 IEC terms (B, BF, CF), 1 AAMI terms (NI, I).
    int32_t Nomenclature() const { return m_nomenclature; }
    void setNomenclature(int32_t nomenclature) { m_nomenclature = nomenclature; }
    int32_t Overlay() const { return m_overlay; }
    void setOverlay(int32_t overlay) { m_overlay = overlay; }

private:
    QString m_configuration;
    int32_t m_nomenclature = 0;
    int32_t m_overlay = 0;
};

}  // namespace plugin
