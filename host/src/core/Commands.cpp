/*
 * Runs plug-in commands through the host. ProcessCommand clears the global error, then either
 * applies a failure injected for the command's class or executes it. It logs the class, name and
 * result, then clears the error again. Command sequences only keep a count of open ones and log
 * their name with the error.
 */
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
    // An injected failure skips both Execute and Notify.
    if (auto injected = h.InjectedFailure(cls)) {
        global = *injected;
    } else {
        cmd->Execute();
        // Execute reports failure through the global error, so Notify runs only when nothing set
        // it.
        if (global == kSuccess)
            cmd->Notify();
    }
    ErrorCode result = global;
    h.CommandLog().push_back({cls, cmd->GetName(), result});
    // A failed command does not poison the ones after it.
    global = kSuccess;
    return result;
}

namespace {

class Sequence final : public ICommandSequence {
public:
    void SetName(const PMString& name) override { fName = name; }
    PMString GetName() const override { return fName; }

private:
    PMString fName;
};

int32 gOpenSequences = 0;

} // namespace

ICommandSequence* BeginCommandSequence() {
    // Returns null without counting; EndCommandSequence ignores null, so the open count stays
    // balanced.
    if (Host::Get().InjectedFailure(kCommandSequenceClass))
        return nullptr;
    ++gOpenSequences;
    return new Sequence;
}

void EndCommandSequence(ICommandSequence* sequence) {
    if (!sequence)
        return;
    Host& h = Host::Get();
    h.CommandLog().push_back({kCommandSequenceClass, sequence->GetName(), h.GlobalError()});
    h.GlobalError() = kSuccess;
    --gOpenSequences;
    delete sequence;
}

int32 OpenCommandSequences() {
    return gOpenSequences;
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
