/*
 * Writes a session value by processing MTChangeOptionsCmd on the workspace, with the one pair
 * carried in the command's own IMTOptions. Reads a value straight from the workspace's IMTOptions.
 */
#include "MTFacade.h"

#include "IMTOptions.h"
#include "host/Command.h"
#include "host/Session.h"

CREATE_PMINTERFACE(MTFacade, kMTFacadeImpl)

ErrorCode MTFacade::SetKeyValuePair(const PMString& key, const PMString& value) {
    ISession* session = GetExecutionContextSession();
    if (!session)
        return kFailure;
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    if (!workspace)
        return kFailure;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kMTChangeOptionsCmdBoss));
    if (!cmd)
        return kFailure;
    // Each call gives its command the next counter value as its creator ID, starting at 0.
    cmd->SetCreatorID(fCommandCounter++);
    cmd->SetItemList(UIDList(::GetUIDRef(workspace)));
    InterfacePtr<IMTOptions> pairs(cmd, IID_IMTOPTIONS);
    if (!pairs)
        return kFailure;
    pairs->AddKeyValuePair(key, value);
    // Any earlier failure returns kFailure without processing a command; otherwise the command's
    // own result is returned.
    return CmdUtils::ProcessCommand(cmd);
}

PMString MTFacade::GetValueFromKey(const PMString& key) const {
    ISession* session = GetExecutionContextSession();
    if (!session)
        return PMString();
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    InterfacePtr<IMTOptions> options(workspace, IID_IMTOPTIONS);
    // An unknown key, or a workspace without the store, reads as empty text.
    return options ? options->GetValueFromKey(key) : PMString();
}
