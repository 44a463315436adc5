/*
 * Records the host's user feedback in the shared UI state instead of showing it. Wait cursors
 * count nesting and total uses; each progress bar becomes a record of logged steps whose
 * cancellation is scripted ahead by step number; the folder chooser consumes queued answers;
 * OpenURL logs web addresses and may pass them to a configured program.
 */
#include "host/ui/Feedback.h"

#include "UIState.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using host::ui::state::Get;

// waitDepth drops again on destruction, so it counts the cursors alive now, while waitCount only
// grows and counts every acquisition.
AcquireWaitCursor::AcquireWaitCursor() {
    ++Get().waitDepth;
    ++Get().waitCount;
}

AcquireWaitCursor::~AcquireWaitCursor() {
    --Get().waitDepth;
}

namespace {

int32 NewBar(const PMString& title, int32 count) {
    auto& s = Get();
    host::ui::ProgressRecord r;
    r.title = title;
    r.taskCount = count;
    // The one-shot cancel point is consumed by whichever bar opens next, then a point keyed by
    // this bar's index overrides it; e.g. with {2: 3} queued, the third bar cancels at its third
    // step.
    r.cancelAtStep = std::exchange(s.cancelNextProgressAt, -1);
    if (auto it = s.cancelProgressAt.find(static_cast<int32>(s.progress.size()));
        it != s.cancelProgressAt.end()) {
        r.cancelAtStep = it->second;
        s.cancelProgressAt.erase(it);
    }
    s.progress.push_back(r);
    return static_cast<int32>(s.progress.size()) - 1;
}

host::ui::ProgressRecord* Bar(int32 i) {
    return i >= 0 ? Get().progress.Find(static_cast<size_t>(i)) : nullptr;
}

void Step(int32 i, const PMString& text) {
    if (auto* r = Bar(i)) {
        r->steps.push_back(text);
        // More steps than the bar was made for is a fault of the caller.
        if (static_cast<int32>(r->steps.size()) > r->taskCount)
            host::ui::AddFailure("progress bar \"" + r->title.GetUTF8String() +
                                 "\" advanced past its " + std::to_string(r->taskCount) + " tasks");
        // Cancellation triggers once the logged steps reach the scripted count: with cancelAtStep
        // 2 the second Advance marks the bar cancelled.
        if (r->cancelAtStep >= 0 && static_cast<int32>(r->steps.size()) >= r->cancelAtStep)
            r->cancelled = true;
    }
}

bool16 Cancelled(int32 i, bool16 reset) {
    auto* r = Bar(i);
    if (!r)
        return kFalse;
    // A cancel point of zero means cancelled before any step.
    if (r->cancelAtStep == 0)
        r->cancelled = true;
    bool16 c = r->cancelled;
    // Reset also drops the cancel point, so later steps do not cancel the bar again.
    if (reset)
        r->cancelled = false, r->cancelAtStep = -1;
    return c;
}

} // namespace

TaskProgressBar::TaskProgressBar(const PMString& title, int32 taskCount, bool16, bool16)
    : fIndex(NewBar(title, taskCount)) {}
TaskProgressBar::~TaskProgressBar() {
    if (auto* r = Bar(fIndex))
        r->open = false;
}
void TaskProgressBar::SetTaskText(const PMString& text) {
    if (auto* r = Bar(fIndex))
        r->steps.push_back(PMString("(task) ") + text);
}
void TaskProgressBar::Advance(const PMString& text) {
    Step(fIndex, text);
}
bool16 TaskProgressBar::WasCancelled(bool16 reset) {
    return Cancelled(fIndex, reset);
}

// The task count is the range width: min 10 and max 20 give 10 tasks, and SetPosition(13) logs
// "3".
RangeProgressBar::RangeProgressBar(const PMString& title, int32 min, int32 max, bool16)
    : fIndex(NewBar(title, max - min)), fMin(min) {}
RangeProgressBar::~RangeProgressBar() {
    if (auto* r = Bar(fIndex))
        r->open = false;
}
void RangeProgressBar::SetPosition(int32 position) {
    PMString t;
    t.AppendNumber(position - fMin);
    Step(fIndex, t);
}
void RangeProgressBar::SetTaskText(const PMString& text) {
    if (auto* r = Bar(fIndex))
        r->steps.push_back(PMString("(task) ") + text);
}
bool16 RangeProgressBar::WasCancelled(bool16 reset) {
    return Cancelled(fIndex, reset);
}

void SDKFolderChooser::ShowDialog() {
    auto& answers = Get().folderAnswers;
    fChosen = kFalse;
    // An empty queue is reported as a failure; a queued empty answer leaves fChosen false without
    // one.
    if (answers.empty()) {
        host::ui::AddFailure("the folder chooser \"" + fTitle.GetUTF8String() +
                             "\" was shown with no answer");
        return;
    }
    auto answer = std::move(answers.front());
    answers.pop_front();
    if (answer) {
        fFolder = *answer;
        fChosen = kTrue;
    }
}

namespace host::ui {

bool16 OpenURL(const PMString& url) {
    std::string u = url.GetUTF8String();
    auto lower = u.substr(0, 8);
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    // Control characters and blanks never belong in a URL handed on.
    for (unsigned char c : u)
        if (c < 0x21 || c == 0x7F)
            web = false;
    if (!web)
        return kFalse;
    Get().urls.push_back(url);
    const std::string& program = Get().urlProgram;
    if (!program.empty()) {
        // The URL is one argument of the program; no shell sees it.
        pid_t pid = 0;
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(u.c_str()), nullptr};
        // The URL is argv[1]; the child inherits the host's environment and is waited for, but its
        // exit status does not change the result, and a failed spawn returns false after the URL
        // is already logged.
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
            return kFalse;
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return kTrue;
}

} // namespace host::ui
