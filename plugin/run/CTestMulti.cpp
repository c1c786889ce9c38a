#include "plugin/run/CTestMulti.h"

#include "host/ElementFilter.h"
#include "host/HostErrors.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/MMiscTools.h"

namespace plugin {

namespace {
const QString kSource = QStringLiteral("CTestMulti");
}  // namespace

CTestMulti::CTestMulti()
    : CTestElement(std::make_shared<host::HostTestBase>(), ElementClass::TestMulti), m_doneModules(std::make_shared<CModuleSetup>())
{
}

int32_t CTestMulti::TestID()
{
    return ignoring<int32_t>([&] { return CTestElement::TestID(); });
}

host::TestElementPtr CTestMulti::Parent()
{
    return ignoring<host::TestElementPtr>([&] { return CTestElement::Parent(); });
}

void CTestMulti::setParent(const host::TestElementPtr& parent)
{
    platform::ignoreErrors([&] { CTestElement::setParent(parent); });
}

std::shared_ptr<host::IElementFilter> CTestMulti::Filter()
{
    return ignoring<std::shared_ptr<host::IElementFilter>>([&] { return CTestElement::Filter(); });
}

std::shared_ptr<host::ILimitData> CTestMulti::Limits()
{
    return ignoring<std::shared_ptr<host::ILimitData>>([&] { return CTestElement::Limits(); });
}

void CTestMulti::Initialize(int32_t testID, int32_t typeID, const std::shared_ptr<host::IConfigData>& config)
{
    InitializeParts(testID, typeID, config, false);
}

void CTestMulti::CreateResult()
{
    auto result = std::make_shared<CResultData>();
    result->setUnit(m_unit);
    base().setResult(result);
}

void CTestMulti::ResetResult(int32_t mode)
{
    platform::ignoreErrors([&] {
        if (mode == 2) {
            base().setResult(nullptr);
            return;
        }
        if (!base().Result())
            CreateResult();
        const auto result = std::dynamic_pointer_cast<CResultData>(base().Result());
        if (!result)
            return;
        result->Reset();
        if (mode == 1)
            result->setStatus(3);
    });
}

void CTestMulti::ResetLimits()
{
    if (const auto limits = base().Limits())
        if (const auto standards = limits->Standards())
            standards->Clear();
}

host::TestElementPtr CTestMulti::Clone()
{
    try {
        auto copy = std::make_shared<CTestMulti>();
        copy->SetBase(base().CloneBase());
        copy->CopyFrom(*this);
        return copy;
    } catch (const platform::Error& e) {
        host::HostErrors::Forward(e, kSource);
    }
}

void CTestMulti::CopyFrom(CTestMulti& source)
{
    platform::ignoreErrors([&] {
        m_requireModules = source.m_requireModules;
        m_unit = source.m_unit;
    });
    platform::ignoreErrors([&] { m_safetyTest->Initialize(source.m_safetyTest->TestCode(), source.m_safetyTest->PowerConfig()); });
    BindParts(false);
}

int32_t CTestMulti::RunTest(const std::shared_ptr<CAutoRunSetup>&)
{
    return vti::etsNotPerformed;
}

void CTestMulti::Perform(const host::TestSetupPtr& testSetup)
{
    try {
        if (!testSetup)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the run context"));
        if (!testSetup->ShouldPerform(self()))
            return;
        if (!base().Result())
            CreateResult();
        const GuideSession session(self(), testSetup);
        ShowGuide(testSetup);
        const TestGuidePtr guide = session.Guide();
        if (!guide)
            MErrorTail::RaiseMissingObject(kSource, QStringLiteral("the test guide"));
        const int32_t code = testSetup->Action();
        if (code == etgStepChildren) {
            testSetup->setAction(etgNext);
        } else if (code == etgNotApplicable || code == etgEndDiscard || code == etgSkip) {
            ResetResult(code == etgNotApplicable ? 1 : 2);
            guide->AddResult(self());
            testSetup->ElementDone(self());
        }
        // A governing test (520, or above 900 and not a group's multiple of 100) keeps the module
        // setup that the run used.
        if (const host::TestElementPtr owner = MMiscTools::GetOwnerElement(self())) {
            const int32_t t = owner->TestID();
            if ((t > 900 || t == 520) && t % 100 != 0)
                if (const auto result = std::dynamic_pointer_cast<CResultData>(owner->Result()))
                    result->setModuleSetup(guide->ResultModuleSetupData());
        }
        if (guide->ResetTheLeadValue())
            m_resetTheVariables = true;
    } catch (const platform::Error& e) {
        host::HostErrors::Forward(e, kSource);
    }
}

void CTestMulti::Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context)
{
    LoadElement(element, context, kSource, [&] { CreateResult(); }, [&] { BindParts(false); });
}

host::XmlElementPtr CTestMulti::Save(const host::XmlElementPtr& parent, int32_t flags)
{
    return SaveElement(parent, flags, kSource);
}

void CTestMulti::PrintReport(const host::ReportPtr& report, const host::TestSetupPtr& testSetup)
{
    platform::ignoreErrors([&] {
        const auto filter = base().Filter();
        const auto result = base().Result();
        if (report && filter && filter->Print() && result && result->Status() != 0)
            base().PrintReport(report, testSetup);
    });
}

void CTestMulti::QuerySetParent(const host::TestElementPtr& parent, bool& accepted)
{
    QuerySameBlockParent(parent, accepted);
}

QVariant CTestMulti::GetMeasurementList()
{
    return host::objectVariant(host::ObjectPtr());
}

}  // namespace plugin
