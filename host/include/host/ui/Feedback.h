// What the host shows while the plug-in works or asks for something outside
// its dialogs: the wait cursor, progress bars, the folder chooser and the
// browser a URL opens in. The stand-in records them; the scripted user may
// cancel a progress bar and answers the folder chooser.
#pragma once
#include "host/IDFile.h"
#include "host/PMString.h"

// Shows the wait cursor for its lifetime.
class AcquireWaitCursor {
public:
    AcquireWaitCursor();
    ~AcquireWaitCursor();
    AcquireWaitCursor(const AcquireWaitCursor&) = delete;
    AcquireWaitCursor& operator=(const AcquireWaitCursor&) = delete;
};

// A progress bar of a number of tasks, shown for its lifetime.
class TaskProgressBar {
public:
    TaskProgressBar(const PMString& title, int32 taskCount, bool16 showCancel = kTrue,
                    bool16 allowAbort = kTrue);
    ~TaskProgressBar();
    TaskProgressBar(const TaskProgressBar&) = delete;
    TaskProgressBar& operator=(const TaskProgressBar&) = delete;
    void SetTaskText(const PMString& text);
    // One task done; the text names the next.
    void Advance(const PMString& text = PMString());
    bool16 WasCancelled(bool16 reset = kFalse);
    int32 Index() const { return fIndex; }

private:
    int32 fIndex; // the host's record of this bar
};

// A progress bar over a range of positions.
class RangeProgressBar {
public:
    RangeProgressBar(const PMString& title, int32 min, int32 max, bool16 showCancel = kTrue);
    ~RangeProgressBar();
    RangeProgressBar(const RangeProgressBar&) = delete;
    RangeProgressBar& operator=(const RangeProgressBar&) = delete;
    void SetPosition(int32 position);
    void SetTaskText(const PMString& text);
    bool16 WasCancelled(bool16 reset = kFalse);

private:
    int32 fIndex;
    int32 fMin;
};

// The host's folder chooser: the scripted user picks a folder or cancels.
class SDKFolderChooser {
public:
    void SetTitle(const PMString& title) { fTitle = title; }
    void ShowDialog();
    bool16 IsChosen() const { return fChosen; }
    PMString GetPath() const { return fFolder.GetString(); }
    IDFile GetIDFile() const { return fFolder; }

private:
    PMString fTitle;
    IDFile fFolder;
    bool16 fChosen = kFalse;
};

namespace host::ui {
// Opens an http or https URL in the user's browser: never through a shell; the
// stand-in records it (and, when a program is set, starts that program with
// the URL as its one argument). Answers false for any other URL.
bool16 OpenURL(const PMString& url);
} // namespace host::ui
