// Commands: every change of persistent state goes through one, so the host
// can log it, undo it and notify observers.
#pragma once
#include "host/CPMUnknown.h"
#include "host/PMString.h"
#include "host/Session.h"
#include "host/UID.h"

#include <memory>

class ICommand : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ICOMMAND };
    enum Undoability { kRegularUndo = 0, kAutoUndo = 1, kUndoNotRequired = 2 };

    virtual void SetItemList(const UIDList& items) = 0;
    virtual const UIDList* GetItemList() const = 0;
    virtual void SetUndoability(Undoability u) = 0;
    virtual Undoability GetUndoability() const = 0;
    virtual void SetCreatorID(int32 id) = 0;
    virtual int32 GetCreatorID() const = 0;
    virtual PMString GetName() = 0;
    // Called by the command processor.
    virtual void Execute() = 0;
    virtual void Notify() = 0;
};

// Base of a command implementation: subclasses override Do, DoNotify and
// CreateName.
class Command : public CPMUnknown<ICommand> {
public:
    explicit Command(IPMUnknown* boss) : CPMUnknown<ICommand>(boss) {}
    void SetItemList(const UIDList& items) override { fItems = items; }
    const UIDList* GetItemList() const override { return &fItems; }
    void SetUndoability(Undoability u) override { fUndoability = u; }
    Undoability GetUndoability() const override { return fUndoability; }
    void SetCreatorID(int32 id) override { fCreatorID = id; }
    int32 GetCreatorID() const override { return fCreatorID; }
    PMString GetName() override {
        auto name = CreateName();
        return name ? *name : PMString();
    }
    void Execute() override { Do(); }
    void Notify() override { DoNotify(); }

protected:
    virtual void Do() = 0;
    virtual void DoNotify() {}
    virtual std::unique_ptr<PMString> CreateName() { return std::make_unique<PMString>(); }

private:
    UIDList fItems;
    Undoability fUndoability = kRegularUndo;
    int32 fCreatorID = 0;
};

namespace CmdUtils {
// A new command of the class with a reference for the caller, or null.
ICommand* CreateCommand(ClassID cls);
// Runs the command and answers the global error code it left.
ErrorCode ProcessCommand(ICommand* cmd);
} // namespace CmdUtils

// A named sequence of commands: what a user sees as one step. The stand-in
// undoes nothing; it records the sequence in the command log when it ends,
// under kCommandSequenceClass, with its name and the global error code the
// sequence ended with (a test can refuse sequences through
// Host::FailCommandsOfClass(kCommandSequenceClass)).
constexpr ClassID kCommandSequenceClass = 0x2F040;
class ICommandSequence {
public:
    virtual ~ICommandSequence() = default;
    virtual void SetName(const PMString& name) = 0;
    virtual PMString GetName() const = 0;
};

namespace CmdUtils {
// A new sequence, or null when none can be begun.
ICommandSequence* BeginCommandSequence();
// Ends (and frees) the sequence; null does nothing. The global error code
// is cleared afterwards, as after a command.
void EndCommandSequence(ICommandSequence* sequence);
// Sequences begun and not yet ended.
int32 OpenCommandSequences();
} // namespace CmdUtils

namespace ErrorUtils {
ErrorCode PMGetGlobalErrorCode();
void PMSetGlobalErrorCode(ErrorCode code);
} // namespace ErrorUtils
