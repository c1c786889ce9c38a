/*
 * Runs one analyzer test as a step of a run and turns its outcome into rows of the element's
 * result, or lets the operator act on that result in the test guide. A run enters through RunTest,
 * which calls the derived Measure and turns a stop into one common error; the helpers below serve
 * that step from starting the instrument to judging and posting the rows. The guide enters through
 * PerformLeaf. Both paths share the base's result, made on first need. A reading kept from a
 * failing analyzer run stays until the next RunOnAnalyzer, so it has to be fetched before then.
 */
#include "plugin/run/CTestLeaf.h"

#include "host/HostApp.h"
#include "host/HostErrors.h"
#include "host/TestInfo.h"
#include "platform/MessageBox.h"
#include "plugin/core/CMeasurement.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/MError.h"
#include "plugin/core/MErrorTail.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/run/CAutoRunSetup.h"

namespace plugin {

// The type name serves as the error source wherever this class raises or forwards an error, so the
// derived class passes its own name.
CTestLeaf::CTestLeaf(const QString& className, QString typeName)
    : CTestElement(std::make_shared<host::HostTestBase>(), className), m_typeName(std::move(typeName))
{
}

host::TestElementPtr CTestLeaf::Parent()
{
    return ignoring<host::TestElementPtr>([&] { return CTestElement::Parent(); });
}

void CTestLeaf::setParent(const host::TestElementPtr& parent)
{
    platform::ignoreErrors([&] { CTestElement::setParent(parent); });
}

std::shared_ptr<host::IElementFilter> CTestLeaf::Filter()
{
    return ignoring<std::shared_ptr<host::IElementFilter>>([&] { return CTestElement::Filter(); });
}

std::shared_ptr<host::ILimitData> CTestLeaf::Limits()
{
    return ignoring<std::shared_ptr<host::ILimitData>>([&] { return CTestElement::Limits(); });
}

// Replaces whatever result the base held. The owner comes from weak_from_this, so the element must
// already be held by a shared_ptr; called from a constructor, this would set a null owner. The
// unit is the one known at this moment.
void CTestLeaf::CreateResult()
{
    auto result = std::make_shared<CResultData>();
    result->setUnit(m_unit);
    result->setOwner(weak_from_this().lock());
    base().setResult(result);
}

std::shared_ptr<CResultData> CTestLeaf::ResultData()
{
    if (!base().Result())
        CreateResult();
    // A result of another type counts as missing and raises, so callers can use the returned
    // pointer unchecked.
    const auto result = std::dynamic_pointer_cast<CResultData>(base().Result());
    if (!result)
        MErrorTail::RaiseMissingObject(m_typeName, QStringLiteral("the test result"));
    return result;
}

void CTestLeaf::ResetResult(EResetMode mode)
{
    // CreateResult is handed in so that a result made during the reset carries this element's unit
    // and owner.
    ResetOwnResult<CResultData>(mode, [this] { CreateResult(); });
}

void CTestLeaf::ResetLimits()
{
    // The limits object stays with the base and just its standards are emptied; without limits or
    // standards there is nothing to do.
    if (const auto limits = base().Limits())
        if (const auto standards = limits->Standards())
            standards->Clear();
}

host::TestElementPtr CTestLeaf::CloneInto(const std::shared_ptr<CTestLeaf>& copy)
{
    try {
        // The cloned base has to be in place first: ownership is asked of the copy and the parts
        // are bound to it, and both must meet the clone rather than the base that the copy was
        // constructed with.
        copy->SetBase(base().CloneBase());
        copy->m_requireModules = m_requireModules;
        copy->m_unit = m_unit;
        // A failure here does not end the cloning; the copy then keeps the analyzer test it was
        // constructed with.
        platform::ignoreErrors([&] { copy->m_safetyTest->Initialize(m_safetyTest->TestCode(), m_safetyTest->PowerConfig()); });
        bool owner = false;
        // If the question fails, the copy counts as not owning its configuration.
        platform::ignoreErrors([&] { owner = copy->OwnsConfiguration(); });
        copy->BindParts(owner);
        return copy;
    } catch (const platform::Error& e) {
        host::HostErrors::Forward(e, m_typeName);
    }
}

void CTestLeaf::PerformLeaf(const host::TestSetupPtr& testSetup, const std::function<void(ITestGuide&)>& afterCommand)
{
    try {
        if (!testSetup)
            MErrorTail::RaiseMissingObject(m_typeName, QStringLiteral("the run context"));
        // Asked before a result is made or the guide opened, so a test that is left out stays
        // untouched and afterCommand does not run.
        if (!testSetup->ShouldPerform(self()))
            return;
        if (!base().Result())
            CreateResult();
        // Lives until the end of the try block, so the guide session also ends when a later line
        // throws.
        const GuideSession session(self(), testSetup);
        ShowGuide(testSetup);
        const TestGuidePtr guide = session.Guide();
        if (!guide)
            MErrorTail::RaiseMissingObject(m_typeName, QStringLiteral("the test guide"));
        using A = ETestGuideAction;
        const A code = ActionOf(*testSetup);
        if (code == A::StepChildren) {
            // A leaf has no children to step through, so the command is rewritten to go on to the
            // next element.
            SetAction(*testSetup, A::Next);
        } else if (code == A::NotApplicable || code == A::EndDiscard || code == A::Skip) {
            // The result is reset before the guide and the host are told, so both find the emptied
            // state and not the old rows.
            ResetResult(code == A::NotApplicable ? EResetMode::MarkNotApplicable : EResetMode::Discard);
            guide->AddResult(self());
            testSetup->ElementDone(self());
        }
        // Runs after any command, the discarding ones included, and therefore sees the result as
        // already reset.
        if (afterCommand)
            afterCommand(*guide);
    } catch (const platform::Error& e) {
        host::HostErrors::Forward(e, m_typeName);
    }
}

void CTestLeaf::Load(const host::XmlElementPtr& element, const host::LoadContextPtr& context)
{
    // Both steps are passed as callbacks, so ownership is asked when LoadElement runs the second
    // one and not when Load is entered.
    LoadElement(element, context, m_typeName, [&] { CreateResult(); }, [&] { BindParts(OwnsConfiguration()); });
}

host::XmlElementPtr CTestLeaf::Save(const host::XmlElementPtr& parent, int32_t flags)
{
    return SaveElement(parent, flags, m_typeName);
}

void CTestLeaf::QuerySetParent(const host::TestElementPtr& parent, bool& accepted)
{
    QuerySameBlockParent(parent, accepted);
}

std::shared_ptr<vti::CZurTestResult> CTestLeaf::RunOnAnalyzer(const CAutoRunSetup& setup)
{
    const std::shared_ptr<vti::CZurVti> instrument = setup.Services().Instrument();
    // Cleared ahead of the instrument check, so that even a missing instrument cannot leave the
    // reading of an earlier step behind.
    m_takenBeforeFailure = vti::CZurTestResult();
    if (!instrument)
        MErrorTail::RaiseMissingObject(m_typeName, QStringLiteral("the instrument"));
    // Every test the instrument starts has a result of its own: the one before stands for no
    // test of this step.
    const std::shared_ptr<vti::CZurTestResult> before = instrument->TestResult();
    try {
        instrument->RunSafetyTest(m_safetyTest, setup.Services().Owner());
    } catch (const platform::Error&) {
        const std::shared_ptr<vti::CZurTestResult> after = instrument->TestResult();
        // Comparing the pointers tells a reading of this run from the previous one: if the
        // instrument still holds the same object as before the start, nothing new was read.
        if (after && after != before && (after->TakenState() == vti::etsCompleted || after->TakenState() == vti::etsOverflow)) {
            m_takenBeforeFailure = *after;
            // The copy's State may already tell of the failure, so it is set back to the state in
            // which the value was taken. FailedStepRow and the row makers look at State and would
            // otherwise drop the value.
            m_takenBeforeFailure.SetState(after->TakenState());
        }
        throw;
    }
    const std::shared_ptr<vti::CZurTestResult> reading = instrument->TestResult();
    if (!reading)
        MErrorTail::RaiseMissingObject(m_typeName, QStringLiteral("the reading"));
    return reading;
}

void CTestLeaf::PostStored(const CAutoRunSetup& setup, const std::function<void(ITestGuide&)>& post)
{
    const std::shared_ptr<vti::CZurVti> instrument = setup.Services().Instrument();
    // The number goes into the result before the guide and the host hear of it, so that both find
    // it there.
    if (instrument && instrument->MtiData())
        ResultData()->setMTIID(instrument->MtiData()->Index());
    if (const TestGuidePtr guide = setup.Services().Guide())
        post(*guide);
    if (const host::TestSetupPtr testSetup = setup.TestSetup())
        testSetup->ElementDone(self());
}

int32_t CTestLeaf::RunTest(const std::shared_ptr<CAutoRunSetup>& setup)
{
    try {
        if (!setup)
            MErrorTail::RaiseMissingObject(m_typeName, QStringLiteral("the run context"));
        return Measure(*setup);
    } catch (const platform::Error& e) {
        // For example, the instrument's user abort leaves here under STOP_ERROR, so callers have
        // one number to test for. Other errors keep their number and source.
        if (IsStop(e))
            RaiseStop();
        throw;
    }
}

void CTestLeaf::RaiseStop() const
{
    MError::RaiseError(STOP_ERROR, m_typeName);
}

bool CTestLeaf::IsStop(const platform::Error& e)
{
    return e.number() == STOP_ERROR || e.number() == vti::errVTI_UserAbort;
}

std::shared_ptr<CMeasurement> CTestLeaf::NotMeasuredRow(const QString& key, const QString& description) const
{
    // The row keeps the key and description of the measured row it stands for, so it appears in
    // the same place with an empty value.
    auto row = std::make_shared<CMeasurement>();
    row->Init(key, description, m_safetyTest->TestCode(), nullptr, false);
    row->setUnit(m_unit);
    row->setValue(QVariant());
    row->MarkNotMeasured();
    return row;
}

std::shared_ptr<CMeasurement> CTestLeaf::FailedStepRow(const QString& key, const QString& description, const vti::CZurTestResult& taken,
                                                       const CAutoRunSetup& setup)
{
    std::shared_ptr<CMeasurement> row = NotMeasuredRow(key, description);
    if (taken.State() != vti::etsCompleted && taken.State() != vti::etsOverflow)
        return row;
    // The plain row is replaced on the last line of this block, so an error while judging still
    // returns a usable row. The mark comes after Evaluated, because the reading has to be judged
    // before the row is marked.
    platform::ignoreErrors([&] {
        auto measurement = std::make_shared<CMeasurement>();
        measurement->Init(key, description, m_safetyTest->TestCode(), nullptr, false);
        Evaluated(measurement, taken, setup);
        measurement->MarkNotMeasured();
        row = measurement;
    });
    return row;
}

std::vector<std::pair<QString, QString>> CTestLeaf::NotMeasuredKeys(const CAutoRunSetup&)
{
    QString description;
    // If the info is missing or fails, the description stays empty and the row is still made.
    platform::ignoreErrors([&] {
        if (const auto info = base().Info())
            description = info->Description();
    });
    return {{QStringLiteral("::ST"), description}};
}

void CTestLeaf::StoreNotMeasured(const CAutoRunSetup& setup)
{
    // The keys come from a virtual call, so a derived test can store several rows; the guide and
    // the host are told once, after the last row.
    for (const auto& [key, description] : NotMeasuredKeys(setup))
        ResultData()->AddMeasurement(NotMeasuredRow(key, description), QString());
    PostStored(setup, [&](ITestGuide& guide) { guide.AddResult(self()); });
}

void CTestLeaf::TellNotMeasured()
{
    QString name;
    platform::ignoreErrors([&] {
        // The name is preferred, then the title, then the test ID as a number.
        if (const auto info = base().Info())
            name = info->Name().isEmpty() ? info->Title() : info->Name();
        if (name.isEmpty())
            name = QString::number(TestID());
    });
    platform::ignoreErrors([&] {
        platform::msgBox(host::HostApp::Translate(kZUR880,
                                                  QStringLiteral("20346::The ZUR880 gave no reading for \"%%1\": it is not measured."), {name}),
                         platform::MsgIcon::Information, platform::vbOKOnly);
    });
}

bool CTestLeaf::HasReading(const vti::CZurTestResult& reading) const
{
    // Callers also use this for its exception alone, to stop before they make rows from an aborted
    // reading. An overflow counts as a reading, since it can be judged.
    if (reading.State() == vti::etsAborted)
        RaiseStop();
    return reading.State() != vti::etsNotPerformed;
}

std::shared_ptr<CMeasurement> CTestLeaf::Evaluated(const std::shared_ptr<CMeasurement>& measurement, const vti::CZurTestResult& reading,
                                                   const CAutoRunSetup& setup)
{
    // Value and flag are set before the limits are applied, because the row is judged as it stands
    // at that moment. Without a run context the limits are applied with no selected standards.
    measurement->setUnit(m_unit);
    measurement->setValue(QVariant::fromValue<float>(reading.Value()));
    measurement->setFlags(reading.State() == vti::etsOverflow ? QStringLiteral("O") : QString());
    const host::TestSetupPtr testSetup = setup.TestSetup();
    measurement->EvaluateLimits(base().Limits(), testSetup ? testSetup->SelectedStandards() : nullptr);
    // The mains voltage is recorded, not judged: without a limit of its own it stands as
    // passed, as it always has. Every other reading that no limit judged stays not judged.
    if (StatusOf(measurement) == EResultStatus::NotJudged && m_safetyTest->TestCode() == vti::etcMains)
        measurement->setStatus(EResultStatus::Passed);
    return measurement;
}

}  // namespace plugin
