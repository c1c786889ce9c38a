#pragma once
// Test elements that write down every measuring step a runner asks of them (test ID, lead number,
// selected module IDs), so a walk is a table of lines such as "910 3 2" or "510 -1 1,2,3,4".
// Their result is cleared and marked as the real tests' are; a step stores a passed reading.
#include "instrument/CZurSafetyTest.h"
#include "plugin/core/CResultData.h"
#include "plugin/run/CAutoRunSetup.h"
#include "support/FakeAutoTest.h"

#include <QStringList>
#include <functional>

using Journal = std::shared_ptr<QStringList>;

// The IDs of the selected modules, comma-separated; "-" for none.
inline QString selectedIDs(const plugin::CAutoRunSetup& setup)
{
    QStringList ids;
    if (const auto selected = setup.SelectedModules())
        for (const plugin::ModulePtr& m : selected->NewEnum())
            ids << QString::number(m->ID());
    return ids.isEmpty() ? QStringLiteral("-") : ids.join(QLatin1Char(','));
}

class RecordingTest final : public FakeAutoTest {
public:
    RecordingTest(int32_t testID, int32_t testCode, int32_t powerConfig, Journal journal)
        : FakeAutoTest(testID, isAppliedPartCode(testCode), QStringLiteral("µA")), m_journal(std::move(journal))
    {
        m_safetyTest->Initialize(testCode, powerConfig);
    }

    // Runs inside each step after it is written down: the operator's stop, a failure, ...
    std::function<void(plugin::CAutoRunSetup&)> during;

    // Held by its group: the parent is not owned back.
    void setParent(const host::TestElementPtr& parent) override { setParentWeakly(parent); }
    std::shared_ptr<vti::CZurSafetyTest> SafetyTest() override { return m_safetyTest; }
    int32_t RunTest(const std::shared_ptr<plugin::CAutoRunSetup>& setup) override
    {
        *m_journal << QStringLiteral("%1 %2 %3").arg(TestID()).arg(setup->LeadNumber()).arg(selectedIDs(*setup));
        if (const auto r = std::dynamic_pointer_cast<plugin::CResultData>(result)) {
            auto reading = std::make_shared<plugin::CMeasurement>();
            reading->Init(QStringLiteral("::ST"), QStringLiteral("Reading"), 0, nullptr, false);
            reading->setValue(QVariant::fromValue(1.0f));
            reading->setStatus(plugin::EResultStatus::Passed);
            r->AddMeasurement(reading, QString());
            r->setStatus(plugin::EResultStatus::Passed);
        }
        if (during)
            during(*setup);
        return vti::etsCompleted;
    }
    void ResetResult(plugin::EResetMode mode) override
    {
        if (mode == plugin::EResetMode::Discard) {
            result.reset();
            return;
        }
        auto r = std::make_shared<plugin::CResultData>();
        r->setStatus(mode == plugin::EResetMode::MarkNotApplicable ? plugin::EResultStatus::NotApplicable : plugin::EResultStatus::NotJudged);
        result = r;
    }

private:
    static bool isAppliedPartCode(int32_t code)
    {
        return code == vti::etcIRAppl || code == vti::etcPatLeak || code == vti::etcPatAux || code == vti::etcMAP || code == vti::etcVdePat;
    }

    Journal m_journal;
    std::shared_ptr<vti::CZurSafetyTest> m_safetyTest = std::make_shared<vti::CZurSafetyTest>();
};
