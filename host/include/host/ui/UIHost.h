// The host's user-interface state, for the host itself, hostsim and tests:
// view resources, open panels and palettes, dialogs, and the records of what
// the user was shown (progress bars, wait cursor, URLs, events, tips).
#pragma once
#include "host/RecordLog.h"
#include "host/ui/Actions.h"
#include "host/ui/DragDrop.h"
#include "host/ui/Panels.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widget.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host::ui {

// One widget of a view resource.
struct WidgetSpec {
    WidgetKind kind = WidgetKind::kPanel;
    WidgetID id = kInvalidWidgetID;
    ClassID bossClass = kInvalidClass;
    PMString text;
    bool16 translatable = kTrue;
    bool16 enabled = kTrue;
    bool16 visible = kTrue;
    PMReal value;
    int32 checked = 0; // tri-state
    std::vector<PMString> strings;
    int32 selected = -1;
    RsrcID picture = 0;
    PMRect frame;
    int32 binding = kBindNone; // WidgetFrameBinding bits
    bool16 showRoot = kFalse;  // a tree view that shows its root as a row
    std::vector<WidgetSpec> children;
};

// A view resource: a panel, a dialog or a tree row.
struct ViewSpec {
    enum Kind { kPanelView, kDialogView, kRowView, kElementView } kind = kPanelView;
    RsrcID rsrc = 0;
    PMString title;
    WidgetSpec root;
};

// Parses the plug-in's resource XML texts and keeps their views; answers false
// and leaves what it had when a text is malformed.
bool16 LoadViewResources(const char* const* xmlTexts, std::string* error = nullptr);
const ViewSpec* FindView(RsrcID rsrc);
const ViewSpec* FindPanelView(WidgetID panelID);
std::vector<const ViewSpec*> PanelViews();
// A new widget tree from a view resource (for rows and dynamic elements), or null.
std::unique_ptr<Widget> CreateWidgetFromResource(RsrcID rsrc);
// A widget tree made from a view resource for the plug-in to place into a
// panel with IPanelControlData::AddWidget (no reference added), or null.
IControlView* CreateDetachedWidget(RsrcID rsrc);
// Frees the widgets removed from their panels that nobody holds a reference
// to any more. Safe only while no plug-in code runs (between two user
// actions): a handler may still be running on a widget it removed.
void ReleaseRetired();
// Builds one widget tree from its spec.
std::unique_ptr<Widget> BuildWidget(const WidgetSpec& spec);

// Panels the application has (every panel view of the resources, unless left out).
Widget* FindPanel(WidgetID panelID);
std::vector<Widget*> AllPanels();
// Adds a panel made elsewhere (a test's, or the host's own).
Widget* AddPanel(std::unique_ptr<Widget> panel);
// Leaves a panel out of the application (a panel never opened), for tests of
// the "missing panel" branches.
void RemovePanel(WidgetID panelID);

struct Palette {
    int32 id = 0;
    int32 parent = 0; // container of a tab group
    bool container = false;
    bool visible = true;
    int32 tabPaneMode = 0;
    bool centred = false;
    std::vector<WidgetID> panels; // tab order
};
const std::vector<Palette>& Palettes();

// Tree views: the calls made on a tree's manager ("ChangeRoot",
// "ExpandNode <row>", "NodeChanged <row> recursive", "ScrollToNode <row> 2"...),
// and the answer its controller's next Select gives (for the scroll branches).
std::vector<std::string> TreeViewCalls(const Widget& tree);
void SetNextSelectAnswer(Widget& tree, int32 answer);
// Whether a tree shows its root as a row (off unless set).
void SetShowRoot(Widget& tree, bool show);
// Opens one panel (its palette shows with it) and calls WindowShown on it.
bool16 OpenPanel(WidgetID panelID);
bool16 IsPanelShown(WidgetID panelID);

// Dialogs open now, the innermost last.
std::vector<Widget*> OpenDialogs();
// A step of the scripted user inside a dialog; it acts through ScriptedUser.
using DialogAnswer = std::function<void()>;
// Queues the answer for the next dialog of the resource. An answer that leaves
// the dialog open is followed by the next one queued for it; a dialog without
// an answer is cancelled and counted as a failure.
void QueueDialogAnswer(RsrcID rsrc, DialogAnswer answer);
// Records of each dialog shown: resource, title, and how it ended.
struct DialogRecord {
    RsrcID rsrc;
    PMString title;
    std::string outcome; // "ok", "cancel", "unanswered"
};
// The newest kDialogsKept are kept; positions count every one.
inline constexpr size_t kDialogsKept = 32;
const RecordLog<DialogRecord>& DialogLog();

// Folder chooser answers: a folder, or nothing for Cancel.
void QueueFolderChoice(std::optional<IDFile> folder);

// Progress bars and the wait cursor.
struct ProgressRecord {
    PMString title;
    int32 taskCount = 0;
    std::vector<PMString> steps;
    bool open = true;
    bool cancelled = false;
    int32 cancelAtStep = -1;
};
// The newest kProgressBarsKept are kept; positions count every one.
inline constexpr size_t kProgressBarsKept = 32;
const RecordLog<ProgressRecord>& ProgressLog();
// The next progress bar reports a cancel once it has advanced n steps.
void CancelNextProgressAtStep(int32 n);
// The bar made barsFromNow bars from now (0: the next one) reports a cancel
// once it has advanced n steps; nested bars each take their own.
void CancelProgressAtStep(int32 barsFromNow, int32 n);
int32 WaitCursorDepth();
// The cursor the last drag target asked for (a cursor resource; 0 for none).
int32 LastDragCursor();
int32 WaitCursorCount(); // times acquired

// URLs opened.
const std::vector<PMString>& OpenedURLs();
void SetURLOpenerProgram(const std::string& program);

// Menus: the action component of each action comes from the resources.
void RegisterActionComponent(ActionID id, ClassID componentBoss);
// Asks the action components for the states of the actions (enabled unless
// the component says otherwise).
std::vector<std::pair<ActionID, int16>> ActionStates(const std::vector<ActionID>& ids);
// Performs a menu action through its component; false when the action is
// unknown or disabled.
bool16 ChooseAction(ActionID id, std::string* error = nullptr);

// Open documents the application reports (the document model sets this).
void SetOpenDocumentCounter(std::function<int32()> counter);

// Failures of the scripted session: unexpected dialogs, unused answers,
// presses of disabled widgets. Tests expect none.
const std::vector<std::string>& Failures();
void AddFailure(const std::string& what);
// Removes and answers the failures recorded after the first n.
std::vector<std::string> TakeFailuresSince(size_t n);
// Checks that every queued answer was used; adds a failure per unused one.
void CheckAnswersUsed();

// Asks for the states of a menu's actions (before the menu is shown).
void RefreshMenuStates(const PMString& menuPath);

// Creates the panels from the plug-ins' resources: the host does so when the
// session starts, before the initializers run.
void Start();
// Closes the panels and releases the plug-in's objects: at session end.
void Stop();
// Forgets all state (panels, palettes, dialogs, records, answers).
void Reset();

} // namespace host::ui
