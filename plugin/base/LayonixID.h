// IDs of the plug-in: the prefix 0x149700 plus an offset. The kinds overlap
// numerically; the call an ID is passed to tells its kind.
#pragma once
#include "host/Types.h"

#include <array>

constexpr uint32 kLayonixPrefix = 0x149700;
constexpr PluginID kLayonixPluginID = kLayonixPrefix;

// Implementation IDs.
enum LayonixImplementationID : ImplementationID {
#define LAYONIX_IMPL(id, impl, cls, persistent, subsystem) impl = id,
#include "ImplementationTable.def"
};

struct ImplementationInfo {
    ImplementationID id;
    const char* name;
    const char* className;
    bool persistent;
    int subsystem;
};

constexpr ImplementationInfo kImplementationTable[] = {
#define LAYONIX_IMPL(id, impl, cls, persistent, subsystem)                                         \
    {id, #impl, #cls, persistent != 0, subsystem},
#include "ImplementationTable.def"
};

constexpr ImplementationID kUnusedImplementationIDs[] = {
#define LAYONIX_NO_IMPL(id) id,
#include "ImplementationTable.def"
};

// Interface IDs of the plug-in's own interfaces.
enum LayonixInterfaceID : PMIID {
    IID_IPROJECTTVDATAMODEL = 0x149700,
    IID_ISELECTIONSUITE = 0x149701,
    IID_IMTOPTIONS = 0x149702,
    IID_IMTFACADE = 0x149703,
    IID_IMTDRAGDATA = 0x14970B,
    // The linked-object model's observers on documents and page items, and
    // the persistent content-item name.
    IID_IMTDOCUMENTOBSERVER = 0x149707,
    IID_IMTPAGEITEMOBSERVER = 0x14970A,
    IID_IMTOBJECTDATA = 0x149704,
};

// Class IDs used in code.
enum LayonixClassID : ClassID {
    kMTStartupShutdownBoss = 0x149701,
    kMTChangeOptionsCmdBoss = 0x149705,
    kMTSetScriptTagCmdBoss = 0x14970F,
    // The signal responders' bosses (service provider and responder).
    kMTDocumentResponderServiceBoss = 0x149720,
    kMTReplaceResponderServiceBoss = 0x149721,
};

// Menu actions.
enum LayonixActionID : ActionID {
    kMTAboutActionID = 0x149703,
    kMTLanguageActionID = 0x149705,
    kMTLogInActionID = 0x149706,
    kMTLogOffActionID = 0x149707,
    kMTWipeCacheActionID = 0x149708,
    kMTUseHighResActionID = 0x14970A,
    kMTUseLowResActionID = 0x14970B,
    kMTChangePasswordActionID = 0x149710,
    kMTSettingsActionID = 0x149711,
    kMTServerHostActionID = 0x149712,
};

// The plug-in's panel menu.
inline constexpr const char* kMTInternalPopupMenuNameKey = "0x149700kMTInternalPopupMenuNameKey";
