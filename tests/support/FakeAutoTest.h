#pragma once
// A test element of the plug-in as the data classes see it: identity and parent (FakeElement)
// and the IAutoTest members they read (unit, module need). FakeSingleTest is a single test.
#include "plugin/core/IAutoTest.h"
#include "plugin/core/MTestLimits.h"
#include "support/FakeElement.h"

class FakeAutoTest : public FakeElement, public plugin::IAutoTest {
public:
    FakeAutoTest(int32_t testID, bool requireModules, QString unit)
        : FakeElement(QStringLiteral("ZUR880"), testID), m_requireModules(requireModules), m_unit(std::move(unit))
    {
    }

    using FakeElement::Initialize;
    bool IsGroup() override { return false; }
    int32_t ChildCount() override { return 0; }
    std::shared_ptr<vti::CZurSafetyTest> SafetyTest() override { return nullptr; }
    bool RequireModules() override { return m_requireModules; }
    void setRequireModules(bool required) override { m_requireModules = required; }
    QString Unit() override { return m_unit; }
    void setUnit(const QString& unit) override { m_unit = unit; }
    int32_t RunTest(const std::shared_ptr<plugin::CAutoRunSetup>&) override { return 0; }
    void ResetResult(plugin::EResetMode) override {}
    void Initialize(int32_t, int32_t, const std::shared_ptr<host::IConfigData>&) override {}
    void ResetLimits() override {}

private:
    bool m_requireModules;
    QString m_unit;
};

class FakeSingleTest : public FakeAutoTest, public plugin::ISingleTest {
public:
    using FakeAutoTest::FakeAutoTest;
};
