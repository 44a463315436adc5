/*
 * Reads and empties the cut-or-copy state that is kept in two session values through
 * ProjectTVServer.
 */
#include "PanelClipboard.h"

#include "ProjectTVServer.h"
#include "host/Alert.h"

bool16 PanelClipboard::ReadForPaste(PMString& sourceId, PMString& command) {
    sourceId = ProjectTVServer::SessionValue("cpItemID");
    command = ProjectTVServer::SessionValue("cpCommand");
    // Both out values are assigned before this check, even when false is returned.
    if (sourceId.IsEmpty() || command.IsEmpty()) {
        CAlert::WarningAlert(PMString("0x149700kLBButtonEvents38StringKey"));
        return kFalse;
    }
    return kTrue;
}

void PanelClipboard::Clear() {
    ProjectTVServer::SetSessionValue("cpCommand", PMString());
    ProjectTVServer::SetSessionValue("cpItemID", PMString());
}
