// The user-interface model's shared state (private to host/src/ui).
#pragma once
#include "host/RecordLog.h"
#include "host/ui/UIHost.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host::ui::state {

struct DialogInstance;

struct State {
    std::map<RsrcID, ViewSpec> views;
    std::map<WidgetID, RsrcID> panelViews; // panel widget ID -> its view
    std::map<WidgetID, std::unique_ptr<Widget>> panels;
    std::vector<WidgetID> panelOrder;
    std::vector<Palette> palettes;
    int32 nextPalette = 1;
    std::vector<DialogInstance*> openDialogs;
    std::map<RsrcID, std::deque<DialogAnswer>> dialogAnswers;
    // The newest dialogs and progress bars are kept, so a long session
    // holds no more than that.
    RecordLog<DialogRecord> dialogLog{kDialogsKept};
    std::deque<std::optional<IDFile>> folderAnswers;
    RecordLog<ProgressRecord> progress{kProgressBarsKept};
    int32 cancelNextProgressAt = -1;
    // Cancel steps of bars yet to come, by their place in the progress log.
    std::map<int32, int32> cancelProgressAt;
    int32 waitDepth = 0;
    int32 waitCount = 0;
    std::vector<PMString> urls;
    std::string urlProgram;
    std::map<ActionID, ClassID> actionComponents;
    std::map<ClassID, IPMUnknown*> componentBosses; // created on first use, held
    std::function<int32()> documentCounter;
    std::vector<std::string> failures;
    std::vector<std::unique_ptr<Widget>> detached; // created, not yet placed
    std::vector<std::unique_ptr<Widget>> retired;  // removed; freed at reset
    bool started = false;
};

State& Get();
void QueueLazy(std::function<void()> f);
// Delivers the lazy notifications queued so far.
void DeliverLazy();

} // namespace host::ui::state

namespace host::ui {
// Takes a detached widget (made by CreateDetachedWidget) out of the pool, or
// a placed one out of its parent.
std::unique_ptr<Widget> TakeDetached(Widget* w);
// Keeps a removed widget alive until reset: a handler may still run on it.
void Retire(std::unique_ptr<Widget> w);
} // namespace host::ui

namespace host::ui::state {
// Closing a dialog as its OK and Cancel buttons do. OK runs the controller's
// validation and answers false, with the refused field, when it stays open.
bool OkDialog(DialogInstance& d, WidgetID* refused);
void CancelDialog(DialogInstance& d);
// The open dialog a widget belongs to, or null.
DialogInstance* DialogOf(Widget* w);
} // namespace host::ui::state
