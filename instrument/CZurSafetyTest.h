#pragma once
// One analyzer test: function, outlet power configuration and patient lead, checked against
// what the analyzer can do; stored as the element "ZUR880Test".
#include "host/HostXml.h"
#include "instrument/CMicroSequence.h"
#include "instrument/CZurTestOptions.h"

#include <QVariant>
#include <memory>

namespace vti {

class CZurSafetyTest : public virtual host::IUnknown {
public:
    int32_t TestCode() const { return m_testCode; }
    int32_t PowerConfig() const { return m_powerConfig; }
    int32_t Phase() const;
    int16_t LeadNo() const { return m_leadNo; }
    // Raises errVTI_InvalidTest for a lead that the test code does not take.
    void setLeadNo(int16_t leadNo);
    QVariant Unit() const;
    QVariant ValueFormat() const;
    bool IsLeadTest() const { return m_testCode >= etcEnclLeak && m_testCode <= etcMAP; }
    // Raises errVTI_InvalidTest for a combination the analyzer cannot perform.
    void Initialize(int32_t testCode, int32_t powerConfig);
    // Host errors: 0x8004A3C2 wrong element, 0x8004A468 invalid test, others forwarded.
    void Load(const host::XmlElementPtr& element);
    host::XmlElementPtr Save(const host::XmlDocumentPtr& document) const;
    QString PART() const { return m_part; }
    void setPART(const QString& s) { m_part = s; }
    QString NAP() const { return m_nap; }
    void setNAP(const QString& s) { m_nap = s; }

    std::unique_ptr<CMicroSequence> BuildMicroSequence(const CZurTestOptions& options) const;

private:
    void SetTest();
    bool IsValidLead(int leadNo) const;

    int32_t m_testCode = 0;
    int32_t m_powerConfig = 0;
    int16_t m_leadNo = 0;
    QString m_part;
    QString m_nap;
};

}  // namespace vti
