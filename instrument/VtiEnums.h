#pragma once
// The instrument library's public enumerations; the plug-in passes and compares their values.
#include <cstdint>

namespace vti {

enum EZurTestCode : int32_t {
    etcMains = 1,
    etcProtEarth = 2,
    etcIRMains = 3,
    etcIRAppl = 4,
    etcEarthLeak = 5,
    etcEnclLeak = 6,
    etcPatLeak = 7,
    etcPatAux = 8,
    etcMAP = 9,
    etcVdeDev = 10,
    etcVdePat = 11,
    etcDifCur = 12,
};

enum EZurPowerConfiguration : int32_t {
    epcOff = 1,
    epcON = 2,    // open neutral
    epcNC = 3,    // normal condition
    epcOE = 4,    // open earth
    epcONRM = 5,  // the same three with mains reversed
    epcNCRM = 6,
    epcOERM = 7,
};

enum EZurPowerPhase : int32_t {
    eppMin = 1,
    eppPowerOff = 1,
    eppNormal = 2,
    eppOpenNeutral = 3,
    eppReversed = 4,
    eppMax = 4,
};

enum EZurAppliedParts : int32_t {
    ZUR_LEAD_NONE = -1,
    ZUR_LEAD_ALL = 0,
    ZUR_LEAD_FIRST = 1,
    ZUR_LEAD_LAST = 10,
};

enum EZurVtiState : int32_t {
    evsClosed = 0,
    evsConnecting = 1,
    evsIdle = 2,
    evsBusy = 3,
};

enum EZurTestState : int32_t {
    etsNotPerformed = 0,
    etsCompleted = 1,
    etsAborted = 2,
    etsOverflow = 3,
};

enum EZurTestLoad : int32_t { etlAAMI = 0, etlIEC = 1 };
enum EZurMAPPolarity : int32_t { eemp_Normal = 0, eemp_Reverse = 1 };
enum EZurPowerOFFScreen : int32_t { eepo_After = 0, eepo_before = 1 };
enum EMeasType : int32_t { emt_ACDC = 0, emt_AC = 1, emt_DC = 2 };
enum EAppliedParts : int32_t { eap_open = 0, eap_ground = 1 };
// Published for the plug-in; nothing in this library reads the four below.
enum EZurPLConfiguration : int32_t { eepl_Worst = 0, eepl_All = 1 };
enum EZurMAPVoltage : int32_t { eemv_100 = 0, eemv_110 = 1 };
enum EZurMAPCurrent : int32_t { eemc_1mA = 0, eemc_3_5mA = 1, eemc_7_5mA = 2 };
enum EZurStopOptions : int32_t { ZUR_STOP_BEFORE_NEWPC = 1, ZUR_STOP_AFTER_NEWPC = 2 };

enum EZurVtiErrors : int32_t {
    errVTI_Error = int32_t(0x8004A462),
    errVTI_NotOpen,
    errVTI_Busy,
    errVTI_AlreadyOpen,
    errVTI_ZurError,
    errVTI_InvalidMuSeq,
    errVTI_InvalidTest,
    errVTI_NoReply,
    errVTI_InvalidReply,
    errVTI_UserAbort,
    errVTI_InvalidPort,
    // The serial line failed or its device went away while the channel was open.
    errVTI_PortLost,
};
static_assert(errVTI_UserAbort == int32_t(0x8004A46B));
static_assert(errVTI_InvalidPort == int32_t(0x8004A46C));
static_assert(errVTI_PortLost == int32_t(0x8004A46D));

// The numbers this library counts as its own when it reports a failure.
constexpr int32_t VtiErrorRangeSize = 30;

}  // namespace vti
