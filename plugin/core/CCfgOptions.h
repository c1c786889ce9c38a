#pragma once
// The option objects of a test-group configuration: how its tests run (CCfgTestOptions), how the
// device's modules are walked and which of them the tests cover (CCfgModuleOptions), which
// buttons the test guide offers (CCfgButtonOptions) and whether the protective-earth test lead
// is calibrated (CCfgResistOptions). Each copies itself and is stored as one element:
//
//   <ModuleOptions Sep="False" Exp="False" Stop="False" Override="True">
//     <FilterItem Name="...">value</FilterItem> ...
//     <PlugInData PlugIn="ZUR880"><ModuleSetup .../></PlugInData>
//   </ModuleOptions>
//   <TestOptions MAPVoltage="0" MAPPolarity="0" MAPCurrent="0" PLConfiguration="0" PowerOff="0">
//     <Run Opt="True" HaltOnFail="True" MultiPE="False" AppliedParts="0"/>
//     <StopOnPC Before="False" After="False"/>
//     <Delay On="2" Off="0"/>
//   </TestOptions>
//   <EnableBtn Skip="True" NA="True" Step="True"/>
//   <ResOptions SkipCalibration="-1"/>
//
// Flags read True only from the exact text "True" (a missing "Override" counts as "True");
// numbers read as their leading number, a missing or empty one as its default.
#include "host/HostXml.h"
#include "instrument/VtiEnums.h"

namespace plugin {

class CModuleFilter;
class CModuleSetup;

class CCfgTestOptions : public virtual host::IUnknown {
public:
    // Optimized run; cleared for a configuration whose owner is not the whole device check.
    bool Opt = true;
    bool HaltOnFail = true;
    // Protective earth measured at several points.
    bool MultiPE = false;
    // Stop before and after a new power configuration.
    bool Before = false;
    bool After = false;
    // Power-up and power-off delays in seconds.
    int16_t On = 2;
    int16_t Off = 0;
    // Stored only.
    int32_t AppliedParts = 0;
    int32_t MAPVoltage = 0;
    int32_t MAPCurrent = 0;

    // AppliedParts, IRDuration and MeasType are not copied: the copy has their defaults.
    std::shared_ptr<CCfgTestOptions> Clone() const;
    // Reads "TestOptions" with its children "Run", "StopOnPC" and "Delay"; a missing child raises
    // "Object required" and leaves the values read before it. IRDuration and MeasType stay.
    void Load(const host::XmlElementPtr& element);
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) const;

    // EZurPLConfiguration: 0 worst case, 1 all leads.
    int32_t PLConfiguration() const { return m_plConfiguration; }
    void setPLConfiguration(int32_t value) { m_plConfiguration = value; }
    // EZurPowerOFFScreen, stored as "PowerOff".
    int32_t PowerOFFScreen() const { return m_powerOffScreen; }
    void setPowerOFFScreen(int32_t value) { m_powerOffScreen = value; }
    // Not stored.
    int32_t IRDuration() const { return m_irDuration; }
    void setIRDuration(int32_t value) { m_irDuration = value; }
    // EZurMAPPolarity.
    int32_t MAPPolarity() const { return m_mapPolarity; }
    void setMAPPolarity(int32_t value) { m_mapPolarity = value; }
    // EMeasType; not stored.
    int32_t MeasType() const { return m_measType; }
    void setMeasType(int32_t value) { m_measType = value; }

private:
    int32_t m_plConfiguration = vti::eepl_Worst;
    int32_t m_powerOffScreen = vti::eepo_After;
    int32_t m_irDuration = 2;
    int32_t m_mapPolarity = vti::eemp_Normal;
    int32_t m_measType = vti::emt_ACDC;
};

class CCfgModuleOptions : public virtual host::IUnknown {
public:
    CCfgModuleOptions();
    ~CCfgModuleOptions() override;

    // Test each module separately, expand module groups, stop at a new module.
    bool Sep = false;
    bool Exp = false;
    bool Stop = false;

    // Which modules the group's tests cover. A null filter raises "Object required".
    std::shared_ptr<CModuleFilter> Filter() const { return m_filter; }
    void setFilter(const std::shared_ptr<CModuleFilter>& filter);
    // Deep copies of filter and module setup.
    std::shared_ptr<CCfgModuleOptions> Clone() const;
    // Starts from a new object; then every child other than "PlugInData" becomes a filter item
    // (one not named "FilterItem" an empty one) and the last "PlugInData" the module setup,
    // loaded with context.
    void Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context);
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) const;
    // The module setup kept with the group; may be set to null, which is then not stored.
    std::shared_ptr<CModuleSetup> ModuleSeup() const { return m_moduleSetup; }
    void setModuleSeup(const std::shared_ptr<CModuleSetup>& setup) { m_moduleSetup = setup; }
    // The group's module setup overrides the patient-lead configuration; when False the test
    // guide locks that setup.
    bool OverridePatientLead() const { return m_overridePatientLead; }
    void setOverridePatientLead(bool value) { m_overridePatientLead = value; }
    // For the configuration dialog; not stored.
    bool PLConfigurationVisible() const { return m_plConfigurationVisible; }
    void setPLConfigurationVisible(bool value) { m_plConfigurationVisible = value; }

private:
    std::shared_ptr<CModuleFilter> m_filter;
    std::shared_ptr<CModuleSetup> m_moduleSetup;
    bool m_overridePatientLead = true;
    bool m_plConfigurationVisible = true;
};

class CCfgButtonOptions : public virtual host::IUnknown {
public:
    // The test guide's Skip, NA and Step buttons; Skip also offers discarding a failed measurement.
    bool Skip = true;
    bool NA = true;
    bool Step = true;

    std::shared_ptr<CCfgButtonOptions> Clone() const;
    // A missing attribute reads False.
    void Load(const host::XmlElementPtr& element);
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) const;
};

class CCfgResistOptions : public virtual host::IUnknown {
public:
    // When False the single test asks for the calibration of the protective-earth test lead.
    bool SkipCalibration = true;

    std::shared_ptr<CCfgResistOptions> Clone() const;
    // Any number other than 0 reads True; a missing or empty value 0.
    void Load(const host::XmlElementPtr& element);
    // Written as a number: "-1" or "0".
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) const;
};

}  // namespace plugin
