/*
 * Holds the process's single instrument object in g_vti. CreateVTI makes and connects it on first
 * use and gives the same object afterwards. ReleaseVTI and a failed creation both end in drop,
 * which disconnects before it clears the reference. The reference can change while an instrument
 * connects, so CreateVTI and drop work on a shared pointer of their own.
 */
#include "plugin/run/MGlobalVTI.h"

#include "host/HostErrors.h"
#include "instrument/ui/PowerScreens.h"
#include "platform/Error.h"
#include "plugin/core/CConfigTestGroup.h"
#include "plugin/core/CModuleSetup.h"
#include "plugin/core/MTypeCast.h"
#include "plugin/core/PlugInNames.h"
#include "plugin/run/MGlobalTestGuide.h"

#include <utility>

namespace plugin::MGlobalVTI {

namespace {

const QString kSource = QStringLiteral("MGlobalVTI");
std::shared_ptr<vti::CZurVti> g_vti;

// Lets go of an instrument without leaving the analyzer in remote mode with the port open.
void drop(std::shared_ptr<vti::CZurVti> instrument)
{
    // The by-value parameter keeps the object alive even when g_vti itself was passed in. Errors
    // while disconnecting are swallowed so that the reference is still cleared below.
    platform::ignoreErrors([&] {
        if (instrument && instrument->State() != vti::evsClosed)
            instrument->EndRemote(MGlobalTestGuide::TestGuideWindow());
    });
    // Cleared only when it still holds this instrument; one installed in the meantime stays.
    if (g_vti == instrument)
        g_vti.reset();
}

void copyGroupOptions(vti::CZurTestOptions& to, const host::TestElementPtr& element);

}  // namespace

std::shared_ptr<vti::CZurVti> GetVTI()
{
    return g_vti;
}

std::shared_ptr<vti::CZurVti> CreateVTI(const host::TestSetupPtr& setup, const host::TestElementPtr& element)
{
    // Held here for every call made on it: a release while it connects (the guide's close, the
    // calibration dialog) drops only the shared reference.
    std::shared_ptr<vti::CZurVti> instrument = g_vti;
    try {
        if (!instrument) {
            instrument = std::make_shared<vti::CZurVti>(std::make_unique<vti::OperatorPowerScreens>());
            // Shared before it connects, so that code running inside InitRemote gets this object
            // from GetVTI. The options below are set only on a new instrument; a reused one keeps
            // those it has.
            g_vti = instrument;
            if (element)
                copyGroupOptions(*instrument->TestOptions(), element);
            if (setup)
                if (const auto modules = std::dynamic_pointer_cast<CModuleSetup>(setup->PlugInData(kZUR880)))
                    instrument->TestOptions()->TestLoad = modules->Nomenclature() != 0 ? vti::etlAAMI : vti::etlIEC;
            instrument->InitRemote(0);
            // InitRemote may return without reaching idle, or a release during it may have cleared
            // g_vti; both count as a failed connection. The error raised here is caught below,
            // where drop disconnects.
            if (instrument->State() != vti::evsIdle || g_vti != instrument)
                host::HostErrors::Raise(kZUR880, vti::errVTI_Error, kLibrary, 1);
        }
        // Done for a reused instrument too, since this run's setup may have another collection.
        if (setup)
            RegisterMti(instrument->MtiData(), setup->MtiCollection());
        return instrument;
    } catch (const platform::Error& e) {
        drop(instrument);
        // These two numbers reach the caller unchanged; other errors are forwarded with this
        // module as their source.
        if (e.number() == vti::errVTI_Error || e.number() == vti::errVTI_UserAbort)
            throw;
        host::HostErrors::Forward(e, kSource);
    }
}

void ReleaseVTI()
{
    if (g_vti)
        drop(g_vti);
}

std::shared_ptr<vti::CZurVti> SetVTI(std::shared_ptr<vti::CZurVti> instrument)
{
    return std::exchange(g_vti, std::move(instrument));
}

void RegisterMti(const std::shared_ptr<host::IMtiData>& record, const std::shared_ptr<host::IMtiCollection>& instruments)
{
    platform::ignoreErrors([&] {
        if (!record || !instruments)
            return;
        // With indexes 1 and 4 in the collection, next goes 1, 2, 5, so a new serial number gets
        // 5. An empty collection gives 1. A known serial number takes its old index and is not
        // added again.
        int32_t next = 1;
        bool known = false;
        for (int32_t i = 1; i <= instruments->Count(); ++i) {
            const std::shared_ptr<host::IMtiData> r = instruments->Item(i);
            if (!r)
                continue;
            if (r->SerialNo() == record->SerialNo()) {
                next = r->Index();
                known = true;
                break;
            }
            if (r->Index() >= next)
                next = r->Index() + 1;
        }
        record->SetType(kZUR880, next);
        if (!known)
            instruments->Add(record);
    });
}

namespace {
void copyGroupOptions(vti::CZurTestOptions& to, const host::TestElementPtr& element)
{
    const auto config = std::dynamic_pointer_cast<CConfigTestGroup>(MTypeCast::AsDispatch<host::ITestElement>(element)->Configuration());
    // Without group test options the instrument keeps the values it was made with.
    if (!config || !config->Test())
        return;
    const CCfgTestOptions& from = *config->Test();
    to.DelayTimePowerOn = from.On;
    to.DelayTimePowerOff = from.Off;
    to.StopAfterNewPC = from.After;
    to.StopBeforeNewPC = from.Before;
    to.PowerOFFScreen = from.PowerOFFScreen();
    to.MAPPolarity = from.MAPPolarity();
}
}  // namespace

}  // namespace plugin::MGlobalVTI
