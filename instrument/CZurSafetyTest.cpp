/*
 * Holds a test as code, outlet configuration and lead, and checks them against a fixed table of
 * rules. Initialize and Load set code and configuration, then call SetTest, which takes the
 * default lead and checks the combination. setLeadNo must come after them, since it checks against
 * the present code and SetTest overwrites the lead. BuildMicroSequence hands all three to
 * CMicroSequence.
 */
#include "instrument/CZurSafetyTest.h"

#include "host/HostErrors.h"
#include "instrument/MError.h"
#include "instrument/ZurNames.h"
#include "platform/Error.h"
#include "platform/VbRuntime.h"

namespace vti {

namespace {

const QString kSource = QStringLiteral("CZurSafetyTest");
const QString& kModule = Names::ZUR880;

// What one test code allows. The lead range includes both ends; -1 in all three lead fields marks
// a test without a lead, for which -1 is then the one value accepted.
struct TestRule {
    std::initializer_list<int32_t> powerConfigs;
    int16_t defaultLead;
    int minLead, maxLead;
};

// The row is found by position, code 1 in the first, so the order of the rows must follow the test
// codes. Null means an unknown code, and callers test for it.
const TestRule* ruleOf(int32_t code)
{
    // Rows that reuse this list share its elements, since copying an initializer_list does not
    // copy them; it must therefore live as long as the table.
    static const TestRule all{{epcON, epcNC, epcOE, epcONRM, epcNCRM, epcOERM}, 0, 0, 0};
    static const TestRule rules[12] = {
        {{epcOff}, -1, -1, -1},                                   // 1 mains
        {{epcOff}, -1, -1, -1},                                   // 2 protective earth
        {{epcOff}, -1, -1, -1},                                   // 3 insulation mains
        {{epcOff}, 0, 0, 10},                                     // 4 insulation applied parts
        {{epcON, epcNC, epcONRM, epcNCRM}, -1, -1, -1},           // 5 earth leakage
        {all.powerConfigs, 1, 0, 1},                              // 6 enclosure leakage
        {all.powerConfigs, 0, 0, 10},                             // 7 patient leakage
        {all.powerConfigs, 1, 0, 10},                             // 8 patient auxiliary
        {{epcNC, epcNCRM}, 0, 0, 10},                             // 9 mains on applied part
        {{epcOff}, -1, -1, -1},                                   // 10 device leakage, alternative method
        {{epcOff}, 0, 0, 10},                                     // 11 patient leakage, alternative method
        {{epcNC}, -1, -1, -1},                                    // 12 differential current
    };
    return (code >= 1 && code <= 12) ? &rules[code - 1] : nullptr;
}

// A text read as a whole number: a number text, or else "Type mismatch".
int32_t toLong(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Text that starts with "&" is no plain number but is let through to Val. An empty text is a
    // mismatch.
    if (!ok && !t.startsWith(QLatin1Char('&')))
        platform::raise(platform::errors::TypeMismatch, kSource, QStringLiteral("Type mismatch"));
    return platform::CLng(ok ? d : platform::Val(t));
}

}  // namespace

int32_t CZurSafetyTest::Phase() const
{
    // An open neutral counts before polarity, so epcONRM is an open neutral phase and not a
    // reversed one. An open earth does not matter: epcOE is normal, epcOERM reversed.
    switch (m_powerConfig) {
    case epcOff: return eppPowerOff;
    case epcNC:
    case epcOE: return eppNormal;
    case epcON:
    case epcONRM: return eppOpenNeutral;
    case epcNCRM:
    case epcOERM: return eppReversed;
    default: return 0;
    }
}

bool CZurSafetyTest::IsValidLead(int leadNo) const
{
    const TestRule* r = ruleOf(m_testCode);
    return r && leadNo >= r->minLead && leadNo <= r->maxLead;
}

void CZurSafetyTest::SetTest()
{
    const TestRule* r = ruleOf(m_testCode);
    // Set before the configuration is checked, so the error for a refused configuration names the
    // default lead. Code 6 gives lead 1, code 5 gives -1; an unknown code leaves the lead as it
    // was.
    if (r)
        m_leadNo = r->defaultLead;
    if (!r || std::find(r->powerConfigs.begin(), r->powerConfigs.end(), m_powerConfig) == r->powerConfigs.end())
        MError::RaiseVtiError(errVTI_InvalidTest, kSource, QString(), QVariantList{m_testCode, m_powerConfig, m_leadNo});
}

void CZurSafetyTest::setLeadNo(int16_t leadNo)
{
    if (!IsValidLead(leadNo))
        MError::RaiseVtiError(errVTI_InvalidTest, kSource, QString(), QVariantList{m_testCode, m_powerConfig, leadNo});
    m_leadNo = leadNo;
}

QVariant CZurSafetyTest::Unit() const
{
    // The string number follows the test code: code 5 reads 8205 here and 8105 for the format. An
    // unknown code gives an empty text, not an error.
    return ruleOf(m_testCode) ? LoadResString(8200 + m_testCode) : QString();
}

QVariant CZurSafetyTest::ValueFormat() const
{
    return ruleOf(m_testCode) ? LoadResString(8100 + m_testCode) : QString();
}

void CZurSafetyTest::Initialize(int32_t testCode, int32_t powerConfig)
{
    // SetTest reads both members, so they are set first and hold the refused values after a
    // failure.
    m_testCode = testCode;
    m_powerConfig = powerConfig;
    try {
        SetTest();
    } catch (const platform::Error&) {
        MError::RaiseVtiError(errVTI_InvalidTest, kSource, QString(), QVariantList{m_testCode, m_powerConfig, m_leadNo});
    }
}

void CZurSafetyTest::Load(const host::XmlElementPtr& element)
{
    try {
        if (!element || element->Name() != Names::SafetyTestElement)
            host::HostErrors::Raise(kModule, host::HostErrors::WrongElement, kSource, 1);
        m_testCode = toLong(element->GetAttribute(QStringLiteral("ID")));
        m_powerConfig = toLong(element->GetAttribute(QStringLiteral("PC")));
        SetTest();
    } catch (const platform::Error& e) {
        // This error is already in the host's form and goes on unchanged. An invalid test is
        // raised anew as a host error with its three values, and the rest, such as a type
        // mismatch, is forwarded.
        if (e.number() == host::HostErrors::WrongElement)
            throw;
        if (e.number() == errVTI_InvalidTest)
            host::HostErrors::Raise(kModule, errVTI_InvalidTest, kSource, 1, {m_testCode, m_powerConfig, m_leadNo});
        host::HostErrors::Forward(e, kSource);
    }
}

host::XmlElementPtr CZurSafetyTest::Save(const host::XmlDocumentPtr& document) const
{
    try {
        host::XmlElementPtr e = document ? document->CreateElement(Names::SafetyTestElement) : nullptr;
        // A missing document ends in the same error as an element that could not be created.
        if (!e)
            host::HostErrors::Raise(kModule, host::HostErrors::ElementNotCreated, kSource, 1);
        // The lead is not stored; a loaded test starts with the default lead that SetTest chooses.
        e->SetAttribute(QStringLiteral("ID"), m_testCode);
        e->SetAttribute(QStringLiteral("PC"), m_powerConfig);
        return e;
    } catch (const platform::Error& e) {
        if (e.number() == host::HostErrors::ElementNotCreated)
            throw;
        host::HostErrors::Forward(e, kSource);
    }
}

std::unique_ptr<CMicroSequence> CZurSafetyTest::BuildMicroSequence(const CZurTestOptions& options) const
{
    // The caller owns the sequence. It is built from the present values, so a later change of lead
    // needs a new one.
    auto seq = std::make_unique<CMicroSequence>();
    seq->Initialize(m_testCode, m_powerConfig, m_leadNo, options);
    return seq;
}

}  // namespace vti
