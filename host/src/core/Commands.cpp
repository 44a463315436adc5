#include "host/Command.h"
#include "host/Host.h"

using host::Host;

namespace CmdUtils {

ICommand* CreateCommand(ClassID cls) {
    return static_cast<ICommand*>(Host::Get().Objects().CreateObject(cls, IID_ICOMMAND));
}

ErrorCode ProcessCommand(ICommand* cmd) {
    if (!cmd)
        return kFailure;
    Host& h = Host::Get();
    ClassID cls = GetClass(cmd);
    ErrorCode& global = h.GlobalError();
    global = kSuccess;
    if (auto injected = h.InjectedFailure(cls)) {
        global = *injected;
    } else {
        cmd->Execute();
        if (global == kSuccess)
            cmd->Notify();
    }
    ErrorCode result = global;
    h.CommandLog().push_back({cls, cmd->GetName(), result});
    // A failed command does not poison the ones after it.
    global = kSuccess;
    return result;
}

} // namespace CmdUtils

namespace ErrorUtils {
ErrorCode PMGetGlobalErrorCode() {
    return Host::Get().GlobalError();
}
void PMSetGlobalErrorCode(ErrorCode code) {
    Host::Get().GlobalError() = code;
}
} // namespace ErrorUtils
