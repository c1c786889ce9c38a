/*
 * Measures one test on several modules or leads and stores a row for each that the reading covers.
 * Measure runs the analyzer, then makes rows by one of two ways: CollectModules takes the modules
 * that the run's lead number covers, while WalkAllLeads takes the next lead of the ordered modules
 * and moves on. That walk lives in m_progress between calls, so one call handles one lead and a
 * repeat has to restore the earlier state. Store then places the rows, derives the verdict of the
 * whole result and posts it. The row keys tie this together: ordering, replacement rows and rows
 * for unmeasured modules all build on them.
 */
#include "plugin/run/CTestMulti.h"

#include "host/ElementFilter.h"
#include "platform/VbRuntime.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CModuleGroup.h"
#include "plugin/core/CResultData.h"
#include "plugin/core/MCommon.h"
#include "plugin/core/MModuleUtils.h"
#include "plugin/core/TestIDs.h"
#include "plugin/run/CAutoRunSetup.h"
#include "plugin/run/CRunnerBase.h"

namespace plugin {

namespace {

const QString kSource = QStringLiteral("CTestMulti");

bool within(int32_t id, int32_t low, int32_t high)
{
    // Both ends are included.
    return id >= low && id <= high;
}

// The key of a measurement by the key table of the header.
QString keyOf(const QString& id, const QString& cls, const QString& extra, const QString& prefix, int32_t lead)
{
    // Lead 0 stands for a row of the whole module. Module 12 of class BF gives "::12::BF", and
    // inside group 5 it gives "::5$12::BF".
    if (lead == 0)
        return extra.isEmpty() ? QStringLiteral("::%1::%2").arg(id, cls) : QStringLiteral("::%1$%2::%3").arg(extra, id, cls);
    // Without a prefix the group ID is not part of a lead's key: lead 3 of module 12 gives
    // "::12::BF#3".
    if (prefix.isEmpty())
        return QStringLiteral("::%1::%2#%3").arg(id, cls).arg(lead);
    const QString head = extra.isEmpty() ? QStringLiteral("::%1::%2").arg(id, cls) : QStringLiteral("::%1$%2::%3").arg(extra, id, cls);
    // The prefix is a position followed by "@", so position 2 and lead 3 in group 5 give
    // "::5$12::BF#2@3". Store cuts the key at the "@" to find earlier leads, so a change of this
    // form has to be made there too.
    return head + QLatin1Char('#') + prefix + QString::number(lead);
}

void addKeepingID(CModuleSetup& set, const ModulePtr& module)
{
    // The module keeps its own ID in the new set, which the walk needs to recognise it again; an
    // ID of 0 is handed over as -1.
    set.Add(module, module->ID() != 0 ? module->ID() : -1);
}

}  // namespace

CTestMulti::CTestMulti() : CTestLeaf(ElementClass::TestMulti, kSource)
{
    // The walk uses this set without a null check, so it has to exist before the first step.
    m_progress.doneModules = std::make_shared<CModuleSetup>();
}

int32_t CTestMulti::TestID()
{
    return ignoring<int32_t>([&] { return CTestElement::TestID(); });
}

void CTestMulti::Initialize(int32_t testID, int32_t typeID, const std::shared_ptr<host::IConfigData>& config)
{
    InitializeParts(testID, typeID, config, false);
}

host::TestElementPtr CTestMulti::Clone()
{
    return CloneInto(std::make_shared<CTestMulti>());
}

void CTestMulti::Perform(const host::TestSetupPtr& testSetup)
{
    PerformLeaf(testSetup, [&](ITestGuide& guide) {
        // The governing test keeps the module setup that the run used.
        if (const host::TestElementPtr owner = MCommon::GetOwnerElement(self())) {
            // The setup goes to the result of the owner and not to this test's own; an owner
            // without a CResultData is passed over.
            if (TestIDs::TestKeepsRunModuleSetup(owner->TestID()))
                if (const auto result = std::dynamic_pointer_cast<CResultData>(owner->Result()))
                    result->setModuleSetup(guide.ResultModuleSetupData());
        }
        // The request is latched, because the guide may be gone by the time the next Measure acts
        // on it and clears it.
        if (guide.ResetTheLeadValue())
            m_resetTheVariables = true;
    });
}

void CTestMulti::PrintReport(const host::ReportPtr& report, const host::TestSetupPtr& testSetup)
{
    // An error while printing is swallowed, so this test cannot break off the rest of the report.
    platform::ignoreErrors([&] {
        const auto filter = base().Filter();
        const auto result = std::dynamic_pointer_cast<CResultData>(base().Result());
        // A result without a verdict still prints the readings it holds, and its rows not measured.
        if (report && filter && filter->Print() && result && (StatusOf(result) != EResultStatus::NotJudged || result->Count() > 0))
            base().PrintReport(report, testSetup);
    });
}

QVariant CTestMulti::GetMeasurementList()
{
    return host::objectVariant(host::ObjectPtr());
}

// --- the measuring step ----------------------------------------------------------------------

void CTestMulti::RestartProgress()
{
    // Sets every counter back to its starting value; the set of started modules is made anew, as
    // the walk needs one that is not null.
    m_progress = Progress{};
    m_progress.doneModules = std::make_shared<CModuleSetup>();
}

bool CTestMulti::AllLeads()
{
    const host::TestElementPtr owner = MCommon::GetOwnerElement(self());
    const auto config = owner ? std::dynamic_pointer_cast<CConfigTestGroup>(owner->Configuration()) : nullptr;
    const int32_t id = TestID();
    // Without an owner, a group configuration or its test the answer is false, and the step
    // measures by module instead of lead by lead. Test IDs in NeverAllLeads keep to that way
    // whatever the configuration says.
    return config && config->Test() && config->Test()->PLConfiguration() == vti::eepl_All && !TestIDs::NeverAllLeads(id);
}

// One step of the run: it measures, makes the rows, asks the operator about a failed one and
// stores. The answer of HaltOnFailure decides what follows: 0 stores and goes on, 1 stores the
// rows as not measured, 2 throws them away and measures again, 3 stores them and then stops the
// run.
int32_t CTestMulti::Measure(CAutoRunSetup& setup)
{
    const TestGuidePtr guide = setup.Services().Guide();
    // Either the guide or the latched request restarts the walk. Both flags are cleared here, so
    // that one request restarts it once and not on each following step.
    if ((guide && guide->ResetTheLeadValue()) || m_resetTheVariables) {
        if (guide)
            guide->setResetTheLeadValue(false);
        m_resetTheVariables = false;
        RestartProgress();
    }
    const bool allLeads = AllLeads();

    std::shared_ptr<vti::CZurTestResult> reading;
    int32_t action;
    do {
        // A repeat measures the same lead again: the walk starts from where this step began.
        Progress before = m_progress;
        // Copying the progress copies just the pointer to its module set, and the walk adds to
        // that set in place. Without a set of its own the saved state would change along with the
        // current one, and a repeat would find its module already started.
        before.doneModules = std::make_shared<CModuleSetup>();
        for (const ModulePtr& module : m_progress.doneModules->NewEnum())
            addKeepingID(*before.doneModules, module);

        if (guide)
            guide->HighlightTestElement(self());
        // Lead number and text have to reach the analyzer test before it is started below.
        m_safetyTest->setLeadNo(int16_t(setup.LeadNumber()));
        m_safetyTest->setPART(setup.LeadText());
        // Made anew for each attempt, so what a rejected attempt noted about its group and lead
        // does not steer how the repeat is stored.
        Pass pass;
        // The two ways differ in a side effect: WalkAllLeads moves m_progress on, CollectModules
        // leaves it alone.
        const auto walk = [&](const vti::CZurTestResult& r) { return allLeads ? WalkAllLeads(r, setup, pass) : CollectModules(r, setup); };
        try {
            reading = RunOnAnalyzer(setup);
        } catch (const platform::Error& e) {
            // A failure leaves the rows of this step not measured, with the reading taken
            // before it (a switch-off refused after the reading); only the operator's stop
            // leaves nothing.
            if (!IsStop(e))
                platform::ignoreErrors([&] {
                    // When the analyzer gave nothing before failing, the reading is one not
                    // performed and the walk makes rows without a value. In an all-leads run the
                    // walk also moves the progress on, so the next step takes the lead after the
                    // failed one.
                    const Measurements rows = walk(TakenBeforeFailure());
                    for (const auto& m : rows)
                        if (m->HasNumber())
                            m->MarkNotMeasured();
                    if (!rows.empty())
                        Store(rows, setup, allLeads, pass);
                });
            // The first error goes on to the caller, even if storing the rows failed as well.
            throw;
        }

        // A reading the analyzer never gave makes rows that are not measured.
        Measurements collection = walk(*reading);
        // Also raises the stop for an aborted reading when the walk made no row and so had no
        // occasion to check it.
        const bool taken = HasReading(*reading);
        action = 0;
        for (const auto& m : collection) {
            if (taken && StatusOf(m) == EResultStatus::Failed) {
                // The rows of a step come from one reading, so the operator is asked once, about
                // the first failed row, and the answer holds for all of them.
                action = setup.HaltOnFailure(self(), m);
                break;
            }
        }
        // No module took the reading: nothing is stored or posted, and just the state is returned.
        if (collection.empty())
            break;
        if (action == 1) {
            // A discarded step is not measured, not left out.
            for (auto& m : collection)
                if (m->HasNumber())
                    m = NotMeasuredRow(m->Key(), m->Description());
            action = 0;
        }
        // A repeat (2) passes by here, so the rejected reading leaves no trace in the result.
        if (action == 0 || action == 3) {
            // Stop Test keeps the failed reading the operator was shown, beside the stop.
            Store(collection, setup, allLeads, pass);
            if (!taken)
                TellNotMeasured();
        }
        if (action == 3) {
            // The flag has to be set before RaiseStop, which does not return.
            if (const auto instrument = setup.Services().Instrument())
                instrument->setStopFlagForAPScreen(true);
            RaiseStop();
        } else if (action == 2) {
            // Undoes the move that the walk has made; otherwise the repeat would measure the next
            // lead and leave this one out.
            m_progress = before;
        }
    } while (action == 2);
    // After repeats this is the state of the last reading.
    return reading->State();
}

std::shared_ptr<CModuleSetup> CTestMulti::OrderedModules(const CAutoRunSetup& setup)
{
    // Sorts by class and keeps the order of the selection inside a class: a selection of CF, BF, B
    // becomes B, BF, CF where the test takes body modules, and BF, CF where it does not. Modules
    // of other classes are left out. The order is built again for each step, so it follows a
    // changed selection.
    auto ordered = std::make_shared<CModuleSetup>();
    const int32_t id = TestID();
    QStringList classes{QStringLiteral("BF"), QStringLiteral("CF")};
    if (TestIDs::AllLeadsTakesBodyModules(id))
        classes.prepend(QStringLiteral("B"));
    const std::shared_ptr<CModuleSetup> selected = setup.SelectedModules();
    for (const QString& cls : classes)
        for (const ModulePtr& module : selected ? selected->NewEnum() : std::vector<ModulePtr>{})
            if (module && module->Class() == cls)
                addKeepingID(*ordered, module);
    return ordered;
}

// Finds the module whose turn it is and measures one lead of it. With M1 of two leads and M2 of
// one, step 1 starts M1, puts it among the started modules and sets nextModule to 2. Step 2
// recognises M1 as still in progress at lead 2. Step 3 finds M1 finished, starts M2, and then sets
// the walk back to the first module.
CTestMulti::Measurements CTestMulti::WalkAllLeads(const vti::CZurTestResult& reading, CAutoRunSetup& setup, Pass& pass)
{
    const std::shared_ptr<CModuleSetup> ordered = OrderedModules(setup);
    Measurements collection;
    bool walked = false;
    for (int32_t i = 1; i <= ordered->Count() && !walked; ++i) {
        const ModulePtr entry = ordered->Item(i, 0);
        bool current = false;
        if (i == m_progress.nextModule) {
            // A module already started (the selection changed between steps) keeps its place.
            if (!m_progress.doneModules->IsUsed(entry->ID()))
                addKeepingID(*m_progress.doneModules, entry);
            ++m_progress.nextModule;
            current = true;
        }
        // nextModule already points past the module started last, so that one is at nextModule -
        // 1. It is compared by ID, first lead and code, and continues just while some of its leads
        // are still open.
        const ModulePtr last = m_progress.doneModules->Item(m_progress.nextModule - 1, 0);
        if (last && last->ID() == entry->ID() && last->FirstLead() == entry->FirstLead() && last->Code() == entry->Code() &&
            m_progress.moduleInProgress && m_progress.leadIndex != 1)
            current = true;
        // The offset turns a lead counted inside the module into its connection: with a first lead
        // of 4 the offset is 3, and the module's second lead is connection 5. For a group the
        // first member sets the offset.
        int32_t offset = entry->FirstLead() - 1;
        if (entry->IsGroup())
            if (const auto group = std::dynamic_pointer_cast<CModuleGroup>(entry))
                if (const ModulePtr first = group->Item(1, 0))
                    offset = first->FirstLead() - 1;
        const int32_t leads = entry->Leads();
        if (!current)
            continue;
        walked = true;
        // A module with one lead needs no lead count, so leadIndex stays at 1 and its row gets the
        // key of a whole module.
        if (leads > 1)
            collection = entry->IsGroup() ? MeasureGroupLead(reading, setup, ordered, i, *entry, offset, pass)
                                          : MeasurePlainLead(reading, setup, ordered, i, *entry, offset);
        else if (leads == 1)
            collection = CollectModules(reading, setup);
    }
    // When no selected module belongs to the ordered classes, the reading still gets its rows from
    // the selection itself.
    if (!walked && ordered->Count() == 0)
        collection = CollectModules(reading, setup);
    // After the last module's last lead the walk starts again with the first module.
    if (m_progress.doneModules->Count() == ordered->Count() && m_progress.leadIndex == 1) {
        // The last module is counted as started from its first lead on, so the count alone would
        // restart too early. With three leads, leadIndex is 2 and then 3 after the first two
        // steps, and returns to 1 after the third.
        m_progress.nextModule = 1;
        m_progress.doneModules = std::make_shared<CModuleSetup>();
    }
    return collection;
}

void CTestMulti::AdvanceLead(int32_t leads)
{
    // With 3 leads the index goes 1, 2, 3 and back to 1. The module stays in progress until that
    // return, which lets WalkAllLeads pick the next one.
    ++m_progress.leadIndex;
    if (m_progress.leadIndex == leads + 1) {
        m_progress.leadIndex = 1;
        m_progress.moduleInProgress = false;
    } else {
        m_progress.moduleInProgress = true;
    }
}

CTestMulti::Measurements CTestMulti::MeasureGroupLead(const vti::CZurTestResult& reading, CAutoRunSetup& setup,
                                                      const std::shared_ptr<CModuleSetup>& ordered, int32_t i, const CModule& entry,
                                                      int32_t offset, Pass& pass)
{
    // Tells Store that this step adds one lead to several members, so its rows cannot simply go to
    // the end.
    pass.groupStep = true;
    const auto* group = dynamic_cast<const CModuleSetup*>(&entry);
    // The group's own member count: a member's name may hold the ";" that its tooltip ends with.
    const int32_t members = group && group->Count() > 0 ? group->Count() : 1;
    const int32_t leads = entry.Leads();
    const QString gid = QString::number(entry.ID());
    Measurements step;
    for (int32_t j = 1; j <= members; ++j) {
        // All members get the same lead from the one reading. For member 2 with ID 12 in group 5
        // and class BF, lead 3 has the key "::5$12::BF#2@3".
        if (within(m_progress.leadIndex, 1, leads)) {
            const LeadRow row{m_progress.leadIndex + offset, m_progress.leadIndex, i, QString::number(j) + QLatin1Char('@'), j, ordered, gid};
            const Measurements rows = CollectLead(reading, setup, row);
            step.insert(step.end(), rows.begin(), rows.end());
        }
        if (j == members) {
            // Noted before AdvanceLead can set the index back to 1, and just after the last
            // member, so that no member sees a changed lead. Store reads 2 here as the first lead
            // of the group.
            pass.newLead = m_progress.leadIndex + 1;
            AdvanceLead(leads);
        }
    }
    return step;
}

CTestMulti::Measurements CTestMulti::MeasurePlainLead(const vti::CZurTestResult& reading, CAutoRunSetup& setup,
                                                      const std::shared_ptr<CModuleSetup>& ordered, int32_t i, const CModule& entry,
                                                      int32_t offset)
{
    // Modules that belong to a group but are listed singly are numbered by their place in it.
    // Three modules with group IDs 5, 5 and 6 get the positions 1, 2 and 1. The number changes at
    // a module's first lead, so its later leads share one prefix.
    const int32_t gid = entry.GroupID();
    if (entry.InGroup()) {
        if (m_progress.groupPosition == 0) {
            m_progress.groupPosition = 1;
            m_progress.lastGroupID = gid;
        } else if (m_progress.leadIndex == 1) {
            if (m_progress.lastGroupID == gid) {
                ++m_progress.groupPosition;
            } else {
                m_progress.groupPosition = 1;
                m_progress.lastGroupID = gid;
            }
        }
    }
    const int32_t leads = entry.Leads();
    if (!within(m_progress.leadIndex, 1, leads))
        return {};
    LeadRow row{m_progress.leadIndex + offset, m_progress.leadIndex, i, QString(), 0, ordered, QString()};
    // nextModule is 2 while the first module is being measured. For this test CollectLead then
    // looks the module up by the same index in the run's selection instead of the ordered set.
    if (m_progress.nextModule == 2 && TestID() == TestIDs::EquipmentLeakageAlternative)
        row.moduleSet = nullptr;
    // A module outside a group gets neither prefix nor group ID, which gives it the short form of
    // the lead key.
    if (entry.InGroup()) {
        row.prefix = QString::number(m_progress.groupPosition) + QLatin1Char('@');
        row.extra = QString::number(gid);
    }
    const Measurements rows = CollectLead(reading, setup, row);
    AdvanceLead(leads);
    return rows;
}

CTestMulti::Measurements CTestMulti::CollectModules(const vti::CZurTestResult& reading, CAutoRunSetup& setup)
{
    Measurements collection;
    HasReading(reading);  // an aborted reading stops here
    const std::shared_ptr<CModuleSetup> selected = setup.SelectedModules();
    const int32_t ln = setup.LeadNumber();
    for (const ModulePtr& module : selected ? selected->NewEnum() : std::vector<ModulePtr>{}) {
        // Lead number 0 takes all modules. Otherwise the lead has to lie in the module's range: a
        // first lead of 4 with 3 leads covers 4 to 6.
        if (!module || (ln != 0 && (ln < module->FirstLead() || ln > module->FirstLead() + module->Leads() - 1)))
            continue;
        std::vector<ModulePtr> rows{module};
        QString extra;
        // A group gives one row per member, with the group's ID in the key so that the rows can be
        // told from those of single modules.
        if (module->IsGroup()) {
            const auto group = std::dynamic_pointer_cast<CModuleGroup>(module);
            rows = group ? group->NewEnum() : std::vector<ModulePtr>{};
            extra = QString::number(module->ID());
        }
        for (const ModulePtr& m : rows)
            if (auto measurement = MakeMeasurement(m, reading, setup, false, 0, QString(), QString(), QString(), extra))
                collection.push_back(std::move(measurement));
    }
    return collection;
}

CTestMulti::Measurements CTestMulti::CollectLead(const vti::CZurTestResult& reading, CAutoRunSetup& setup, const LeadRow& row)
{
    Measurements collection;
    HasReading(reading);  // an aborted reading stops here
    // A row without a set of its own is looked up in the selection. An index that finds nothing
    // gives no rows and no error.
    const std::shared_ptr<CModuleSetup> set = row.moduleSet ? row.moduleSet : setup.SelectedModules();
    const ModulePtr entry = set ? set->Item(row.moduleIndex, 0) : nullptr;
    if (!entry)
        return collection;
    ModulePtr module = entry;
    QString extra = row.extra;
    if (entry->IsGroup()) {
        const auto group = std::dynamic_pointer_cast<CModuleGroup>(entry);
        // moduleIndex chose the group, memberIndex now chooses the member that the row is about.
        module = group ? group->Item(row.memberIndex, 0) : nullptr;
        if (!module)
            return collection;
    } else if (!entry->InGroup()) {
        extra.clear();
    }
    // The heading is made along with the first lead, so it stands once above the leads of its
    // module. It has lead 0 and its own class in the key, which keeps it apart from a measured
    // row.
    if (row.lead == 1)
        if (auto heading = MakeMeasurement(module, reading, setup, true, 0, QString(), QString(), kHeadingClass, extra))
            collection.push_back(std::move(heading));
    // The key counts leads inside the module, while the name shown comes from the connection
    // number.
    if (auto leadRow = MakeMeasurement(module, reading, setup, false, row.lead, MModuleUtils::LeadName(row.post), row.prefix, QString(),
                                       extra))
        collection.push_back(std::move(leadRow));
    return collection;
}

std::shared_ptr<CMeasurement> CTestMulti::MakeMeasurement(const std::shared_ptr<CModule>& module, const vti::CZurTestResult& reading,
                                                          CAutoRunSetup& setup, bool noValue, int32_t lead, const QString& leadName,
                                                          const QString& prefix, const QString& classOverride, const QString& extra)
{
    // Null means that the module does not take part in this test; the callers leave such a row
    // out.
    if (!MModuleUtils::ModuleAllowedInGroups(self(), module))
        return nullptr;
    const QString cls = classOverride.isEmpty() ? MModuleUtils::ModuleLimitClass(module->ClassID()) : classOverride;
    const QString key = keyOf(MCommon::TrimStr(module->ID()), cls, extra, prefix, lead);
    // Lead rows are indented, so that they appear below the heading with the module's code.
    const QString description = lead == 0 ? module->Code() : QStringLiteral("     ") + leadName;
    // Headings go past this check and are made in the usual way, even when the reading was not
    // performed.
    if (!noValue && reading.State() == vti::etsNotPerformed)
        return NotMeasuredRow(key, description);
    auto measurement = std::make_shared<CMeasurement>();
    measurement->Init(key, description, m_safetyTest->TestCode(), nullptr, noValue);
    // A heading has nothing to judge. Standing as passed, it cannot turn the verdict of the whole
    // result to failed.
    if (noValue) {
        measurement->setValue(QStringLiteral(" "));
        measurement->setStatus(EResultStatus::Passed);
        return measurement;
    }
    return Evaluated(measurement, reading, setup);
}

std::vector<std::pair<QString, QString>> CTestMulti::NotMeasuredKeys(const CAutoRunSetup& setup)
{
    std::vector<std::pair<QString, QString>> keys;
    // Floating-class tests leave the body modules (class B or NI) out.
    const bool floating = TestIDs::IsFloatingClassTest(TestID());
    // Takes the modules of the run and not the selection, since no module has come through this
    // test's filters when these keys are needed. The keys have the form that CollectModules gives
    // to whole modules.
    const std::shared_ptr<CModuleSetup> device = setup.Modules();
    for (const ModulePtr& entry : device ? device->NewEnum() : std::vector<ModulePtr>{}) {
        if (!entry)
            continue;
        std::vector<ModulePtr> rows{entry};
        QString extra;
        if (entry->IsGroup()) {
            const auto group = std::dynamic_pointer_cast<CModuleGroup>(entry);
            rows = group ? group->NewEnum() : std::vector<ModulePtr>{};
            extra = QString::number(entry->ID());
        }
        for (const ModulePtr& m : rows) {
            if (!m || (floating && (m->ClassID() == emcB || m->ClassID() == emcNonIsolated)))
                continue;
            keys.emplace_back(keyOf(MCommon::TrimStr(m->ID()), MModuleUtils::ModuleLimitClass(m->ClassID()), extra, QString(), 0), m->Code());
        }
    }
    // With no module left, the single row of the base class still records that the test was due.
    return keys.empty() ? CTestLeaf::NotMeasuredKeys(setup) : keys;
}

void CTestMulti::Store(const Measurements& collection, CAutoRunSetup& setup, bool allLeads, const Pass& pass)
{
    const std::shared_ptr<CResultData> result = ResultData();
    // A place has to be searched just when a group step adds a later lead to rows already stored.
    // On the first lead, where newLead is 2, no earlier lead of this walk exists and the rows are
    // added in order.
    const bool afterPrevious = result->Count() > 0 && allLeads && pass.groupStep && pass.newLead != 2;
    for (const auto& m : collection) {
        QString afterKey;
        if (afterPrevious) {
            // The rows of each member stay together, lead after lead, although one step measures
            // one lead of every member: a row goes after the member's latest earlier lead that is
            // stored (a lead discarded by the operator has no row).
            const QString key = m->Key();
            const qsizetype at = key.indexOf(QLatin1Char('@'));
            if (at >= 0) {
                // For "::5$12::BF#2@3" the head is "::5$12::BF#2@" and the search tries lead 2,
                // then lead 1. If neither is stored, the row is added without a place.
                const QString head = key.left(at + 1);
                for (int64_t lead = platform::CLng(platform::Val(key.mid(at + 1))) - 1; lead >= 1 && afterKey.isEmpty(); --lead)
                    if (result->Measurement(head + QString::number(lead)))
                        afterKey = head + QString::number(lead);
            }
        }
        result->AddMeasurement(m, afterKey);
    }
    // The guide shows the result's own verdict: not judged while rows are missing or unjudged.
    EvaluateCompleteness(setup);
    PostStored(setup, [&](ITestGuide& guide) { guide.AddResult(self()); });
}

// The checks run from the strongest finding down: one failed row decides at once, then an open row
// withholds the verdict, and the count comes last. Changing this order could let a missing row
// hide a failure.
void CTestMulti::EvaluateCompleteness(const CAutoRunSetup& setup)
{
    const std::shared_ptr<CResultData> result = ResultData();
    for (int32_t i = 1; i <= result->Count(); ++i) {
        if (StatusOf(result->Item(i)) == EResultStatus::Failed) {
            // A failed row is never hidden: the lead it failed on may never be measured again.
            result->setStatus(EResultStatus::Failed);
            return;
        }
    }
    // A row not measured, or a reading that no limit judged, leaves the result without a verdict.
    if (result->NotMeasured() || result->HasUnjudgedReading()) {
        result->setStatus(EResultStatus::NotJudged);
        return;
    }
    // Counted against the modules this run was given. Without a count (a test ID outside the
    // counted sets, no modules) nothing says the rows are all there: not complete.
    const int32_t expected = MModuleUtils::BuildLeadList(self(), setup.Modules());
    // With 6 rows expected, 4 stored rows leave the result not judged and 6 let it pass.
    result->setStatus(expected > 0 && result->Count() >= expected ? EResultStatus::Passed : EResultStatus::NotJudged);
}

}  // namespace plugin
