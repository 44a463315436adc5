/*
 * Keeps the UI host's whole session in one shared State and works on it. LoadViewResources reads
 * XML resource texts into view specs and action-component mappings. BuildWidget turns a spec into
 * a widget tree, and Start builds each registered panel once. Panels and widgets that leave go
 * through Retire or RemovePanel into a retired list, which ReleaseRetired frees once nothing in a
 * widget's subtree is referenced and no drag is running. Action components are created lazily, one
 * boss per class, and Stop releases them after it has cancelled dialogs and destroyed panels;
 * Reset then also clears the loaded resources, queued answers and logs.
 */
#include "host/ui/UIHost.h"

#include "DialogInstance.h"
#include "DragSession.h"
#include "KernelGlue.h"
#include "PageItemScrap.h"
#include "TreeViewState.h"
#include "UIState.h"
#include "host/Host.h"
#include "host/Menu.h"
#include "host/ui/Scrolling.h"
#include "host/ui/Views.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <map>

namespace host::ui {

namespace state {

// The one State behind every function here, made on first call and kept for the rest of the
// process.
State& Get() {
    static State s;
    return s;
}

// Lazy work goes onto the host's idle-task queue; DeliverLazy runs whatever is queued there now.
void QueueLazy(std::function<void()> f) {
    host::QueueIdleTask(std::move(f));
}

void DeliverLazy() {
    host::RunIdleTasks();
}

} // namespace state

namespace {

using state::Get;

// Tag names of resource elements; "group" and "panel" both give kPanel, and any tag not listed
// makes ReadWidget fail.
const std::map<std::string, WidgetKind>& KindNames() {
    static const std::map<std::string, WidgetKind> names = {
        {"group", WidgetKind::kPanel},           {"panel", WidgetKind::kPanel},
        {"statictext", WidgetKind::kStaticText}, {"edittext", WidgetKind::kEditText},
        {"password", WidgetKind::kPasswordText}, {"number", WidgetKind::kNumberEdit},
        {"button", WidgetKind::kButton},         {"checkbox", WidgetKind::kCheckBox},
        {"dropdown", WidgetKind::kDropDown},     {"stringlist", WidgetKind::kStringList},
        {"picture", WidgetKind::kPicture},       {"tree", WidgetKind::kTreeView},
        {"listarea", WidgetKind::kListArea},     {"treenode", WidgetKind::kTreeNode},
        {"expander", WidgetKind::kExpander},     {"scrollbar", WidgetKind::kScrollBar},
        {"custom", WidgetKind::kCustom},
    };
    return names;
}

// IDs in resources: numbers, or the few host names a layout needs.
bool ReadID(const pugi::xml_attribute& a, uint32& out, std::string& error) {
    // A missing attribute reads as 0 and is not an error, so id, class, picture and rsrc are all
    // optional.
    if (!a) {
        out = 0;
        return true;
    }
    static const std::map<std::string, uint32> names = {
        {"kOKButtonWidgetID", kOKButtonWidgetID},
        {"kCancelButton_WidgetID", kCancelButton_WidgetID},
        {"kTreeNodeExpanderWidgetID", kTreeNodeExpanderWidgetID},
    };
    // A number is tried first, then the named host IDs; anything else fails, and the error names
    // both the value and the attribute.
    if (auto n = host::ParseID(a.value())) {
        out = *n;
        return true;
    }
    if (auto it = names.find(a.value()); it != names.end()) {
        out = it->second;
        return true;
    }
    error = std::string("unknown ID \"") + a.value() + "\" in attribute " + a.name();
    return false;
}

// Fills the spec from the element's attributes and its element children, recursing into them. Each
// <item> child adds a string to the widget instead of a child widget. Reading stops at the first
// unknown tag or ID, with error set.
bool ReadWidget(const pugi::xml_node& n, WidgetSpec& spec, std::string& error) {
    auto kind = KindNames().find(n.name());
    if (kind == KindNames().end()) {
        error = std::string("unknown widget kind <") + n.name() + ">";
        return false;
    }
    spec.kind = kind->second;
    if (!ReadID(n.attribute("id"), spec.id, error) ||
        !ReadID(n.attribute("class"), spec.bossClass, error))
        return false;
    spec.text = PMString(n.attribute("text").value());
    // translatable, enabled and visible default to true when the attribute is absent; checked and
    // showroot default to false.
    spec.translatable = n.attribute("translatable").as_bool(true) ? kTrue : kFalse;
    spec.text.SetTranslatable(spec.translatable);
    spec.enabled = n.attribute("enabled").as_bool(true) ? kTrue : kFalse;
    spec.visible = n.attribute("visible").as_bool(true) ? kTrue : kFalse;
    spec.value = n.attribute("value").as_double(0.0);
    // A checked widget gets tri-state value 2, any other gets 0; ApplySpec casts this to
    // ITriStateControlData::TriState.
    spec.checked = n.attribute("checked").as_bool(false) ? 2 : 0;
    spec.selected = n.attribute("selected").as_int(-1);
    spec.showRoot = n.attribute("showroot").as_bool(false) ? kTrue : kFalse;
    uint32 picture = 0;
    if (!ReadID(n.attribute("picture"), picture, error))
        return false;
    spec.picture = picture;
    // binding="right,bottom": the edges that follow the parent's on a resize.
    for (const char* word : {"left", "right", "bottom"}) {
        std::string b = std::string(",") + n.attribute("binding").value() + ",";
        if (b.find(std::string(",") + word + ",") != std::string::npos)
            spec.binding |= word[0] == 'l'   ? kBindLeftTop
                            : word[0] == 'r' ? kBindRight
                                             : kBindBottom;
    }
    if (auto f = n.attribute("frame")) {
        double l = 0, t = 0, r = 0, b = 0;
        // The frame is read only when all four numbers "left top right bottom" parse; otherwise
        // the spec keeps its default frame.
        if (std::sscanf(f.value(), "%lf %lf %lf %lf", &l, &t, &r, &b) == 4)
            spec.frame = PMRect(l, t, r, b);
    }
    for (auto child : n.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), "item") == 0) {
            spec.strings.emplace_back(child.text().get());
            continue;
        }
        WidgetSpec c;
        if (!ReadWidget(child, c, error))
            return false;
        spec.children.push_back(std::move(c));
    }
    return true;
}

// The view's root is a tree node for row views and a panel for every other kind, framed from 0,0
// to width,height, where a missing size reads as 0.
bool ReadView(const pugi::xml_node& n, ViewSpec::Kind kind, ViewSpec& view, std::string& error) {
    view.kind = kind;
    uint32 rsrc = 0;
    if (!ReadID(n.attribute("rsrc"), rsrc, error))
        return false;
    view.rsrc = rsrc;
    view.title = PMString(n.attribute("title").value());
    WidgetSpec& root = view.root;
    root.kind = kind == ViewSpec::kRowView ? WidgetKind::kTreeNode : WidgetKind::kPanel;
    if (!ReadID(n.attribute("id"), root.id, error) ||
        !ReadID(n.attribute("class"), root.bossClass, error))
        return false;
    double w = n.attribute("width").as_double(0), h = n.attribute("height").as_double(0);
    root.frame = PMRect(0, 0, w, h);
    for (auto child : n.children()) {
        if (child.type() != pugi::node_element)
            continue;
        WidgetSpec c;
        if (!ReadWidget(child, c, error))
            return false;
        root.children.push_back(std::move(c));
    }
    return true;
}

// The number value is applied only to number edits, and showRoot only to widgets that have a tree;
// every other field is set on each widget.
void ApplySpec(Widget& w, const WidgetSpec& spec) {
    PMString text = spec.text;
    text.SetTranslatable(spec.translatable);
    w.SetText(text, kFalse);
    w.SetEnabled(spec.enabled);
    w.SetVisible(spec.visible);
    if (spec.kind == WidgetKind::kNumberEdit)
        w.SetValue(spec.value, kFalse);
    w.SetTriState(static_cast<ITriStateControlData::TriState>(spec.checked), kFalse);
    w.Strings() = spec.strings;
    w.SetSelected(spec.selected, kFalse);
    w.SetPictureID(spec.picture);
    w.SetFrame(spec.frame);
    w.fFrameBinding = spec.binding;
    if (w.Tree())
        w.Tree()->fShowRoot = spec.showRoot;
}

// Unlike RemovePanel, this destroys the panels at once instead of retiring them, after detaching
// each one.
void DestroyPanels() {
    auto& s = Get();
    for (auto& [id, p] : s.panels)
        p->AutoDetachAll();
    s.panels.clear();
    s.panelOrder.clear();
}

} // namespace

// Every text is parsed into local maps, and State is touched only when all of them succeed, so one
// bad text loads nothing. The text list ends at a null pointer; a null list loads nothing and
// returns kTrue.
bool16 LoadViewResources(const char* const* texts, std::string* error) {
    std::map<RsrcID, ViewSpec> views;
    std::map<WidgetID, RsrcID> panels;
    std::map<ActionID, ClassID> components;
    std::string err;
    // A panel with no rsrc gets the next number counting from here, starting over in each call:
    // 0x7F000000, then 0x7F000001, and so on.
    RsrcID nextPanelRsrc = 0x7F000000; // panels without a resource ID of their own
    for (; texts && *texts; ++texts) {
        pugi::xml_document doc;
        // DOCTYPE declarations are not parsed.
        auto result = doc.load_string(*texts, pugi::parse_default & ~pugi::parse_doctype);
        if (!result) {
            err = std::string("resources: ") + result.description();
            break;
        }
        auto root = doc.child("resources");
        struct Group {
            const char* tag;
            ViewSpec::Kind kind;
        };
        // Groups are read in the order panel, dialog, row, element. A later view with the same
        // rsrc replaces an earlier one, and an error stops both loops.
        for (Group g :
             {Group{"panel", ViewSpec::kPanelView}, Group{"dialog", ViewSpec::kDialogView},
              Group{"row", ViewSpec::kRowView}, Group{"element", ViewSpec::kElementView}}) {
            for (auto n : root.children(g.tag)) {
                ViewSpec v;
                if (!ReadView(n, g.kind, v, err))
                    break;
                if (g.kind == ViewSpec::kPanelView) {
                    if (v.rsrc == 0)
                        v.rsrc = nextPanelRsrc++;
                    panels[v.root.id] = v.rsrc;
                }
                views[v.rsrc] = std::move(v);
            }
            if (!err.empty())
                break;
        }
        // Each action in an actioncomponent maps to that component's boss class; when an action
        // appears twice, the later mapping wins.
        for (auto c : root.children("actioncomponent")) {
            uint32 boss = 0;
            if (!ReadID(c.attribute("boss"), boss, err))
                break;
            for (auto a : c.children("action")) {
                uint32 id = 0;
                if (!ReadID(a.attribute("id"), id, err))
                    break;
                components[id] = boss;
            }
        }
        if (!err.empty())
            break;
    }
    if (!err.empty()) {
        if (error)
            *error = err;
        return kFalse;
    }
    // Merges into State: keys loaded before and not in these texts are kept, and matching keys are
    // overwritten.
    auto& s = Get();
    for (auto& [k, v] : views)
        s.views[k] = std::move(v);
    for (auto& [k, v] : panels)
        s.panelViews[k] = v;
    for (auto& [k, v] : components)
        s.actionComponents[k] = v;
    return kTrue;
}

const ViewSpec* FindView(RsrcID rsrc) {
    auto& s = Get();
    auto it = s.views.find(rsrc);
    return it == s.views.end() ? nullptr : &it->second;
}

const ViewSpec* FindPanelView(WidgetID id) {
    auto& s = Get();
    auto it = s.panelViews.find(id);
    return it == s.panelViews.end() ? nullptr : FindView(it->second);
}

std::vector<const ViewSpec*> PanelViews() {
    std::vector<const ViewSpec*> out;
    for (auto& [id, rsrc] : Get().panelViews)
        out.push_back(FindView(rsrc));
    return out;
}

// Children are built and added first, so the widget's DoPostCreate runs only once its whole
// subtree exists.
std::unique_ptr<Widget> BuildWidget(const WidgetSpec& spec) {
    auto w = std::make_unique<Widget>(spec.kind, spec.id, spec.bossClass);
    ApplySpec(*w, spec);
    for (const auto& c : spec.children)
        w->AddChild(BuildWidget(c));
    if (auto* view = dynamic_cast<DVControlView*>(w->PlugInFace(IID_ICONTROLVIEW)))
        view->DoPostCreate();
    return w;
}

std::unique_ptr<Widget> CreateWidgetFromResource(RsrcID rsrc) {
    const ViewSpec* v = FindView(rsrc);
    return v ? BuildWidget(v->root) : nullptr;
}

// State keeps ownership of the widget in detached until TakeDetached moves it out.
IControlView* CreateDetachedWidget(RsrcID rsrc) {
    auto w = CreateWidgetFromResource(rsrc);
    if (!w)
        return nullptr;
    Widget* raw = w.get();
    Get().detached.push_back(std::move(w));
    return static_cast<IControlView*>(raw->HostFaceOrPlugIn(IID_ICONTROLVIEW));
}

// A detached widget is taken from the list and re-attached. Any other widget is removed from its
// parent. A widget that is neither gives nullptr.
std::unique_ptr<Widget> TakeDetached(Widget* w) {
    auto& d = Get().detached;
    for (auto it = d.begin(); it != d.end(); ++it) {
        if (it->get() == w) {
            auto owned = std::move(*it);
            d.erase(it);
            owned->AutoAttachAll();
            return owned;
        }
    }
    if (Widget* p = w->Parent())
        return p->RemoveChild(w);
    return nullptr;
}

namespace {
// True when the widget or any widget below it is still referenced.
bool Referenced(const Widget& w) {
    if (w.RefCount() > 0)
        return true;
    for (const auto& c : w.ChildrenAsMade())
        if (Referenced(*c))
            return true;
    return false;
}
} // namespace

void ReleaseRetired() {
    // A drag in progress keeps its source widget, which may be one of them.
    if (Dragging())
        return;
    // Frees only retired widgets that have no reference anywhere in their subtree; the rest wait
    // for a later call.
    std::erase_if(Get().retired, [](const std::unique_ptr<Widget>& w) { return !Referenced(*w); });
}

void Retire(std::unique_ptr<Widget> w) {
    if (!w)
        return;
    // Detached before it is kept, so a retired widget no longer takes part while it waits to be
    // freed.
    w->AutoDetachAll();
    Get().retired.push_back(std::move(w));
}

Widget* FindPanel(WidgetID id) {
    auto& s = Get();
    auto it = s.panels.find(id);
    return it == s.panels.end() ? nullptr : it->second.get();
}

std::vector<Widget*> AllPanels() {
    std::vector<Widget*> out;
    for (WidgetID id : Get().panelOrder)
        if (Widget* p = FindPanel(id))
            out.push_back(p);
    return out;
}

Widget* AddPanel(std::unique_ptr<Widget> panel) {
    auto& s = Get();
    WidgetID id = panel->ID();
    // A panel already holding this ID is retired first, and the new panel goes at the end of
    // panelOrder.
    RemovePanel(id);
    Widget* raw = panel.get();
    raw->AutoAttachAll();
    s.panels[id] = std::move(panel);
    s.panelOrder.push_back(id);
    return raw;
}

void RemovePanel(WidgetID id) {
    auto& s = Get();
    auto it = s.panels.find(id);
    if (it == s.panels.end())
        return;
    it->second->AutoDetachAll();
    // Retired rather than destroyed, so pointers still held to it stay valid until ReleaseRetired
    // finds it unreferenced. The ID is also taken out of every palette.
    s.retired.push_back(std::move(it->second));
    s.panels.erase(it);
    std::erase(s.panelOrder, id);
    for (auto& p : s.palettes)
        std::erase(p.panels, id);
}

const std::vector<Palette>& Palettes() {
    return Get().palettes;
}

const RecordLog<DialogRecord>& DialogLog() {
    return Get().dialogLog;
}

void QueueDialogAnswer(RsrcID rsrc, DialogAnswer answer) {
    Get().dialogAnswers[rsrc].push_back(std::move(answer));
}

void QueueFolderChoice(std::optional<IDFile> folder) {
    Get().folderAnswers.push_back(std::move(folder));
}

const RecordLog<ProgressRecord>& ProgressLog() {
    return Get().progress;
}
void CancelNextProgressAtStep(int32 n) {
    Get().cancelNextProgressAt = n;
}
void CancelProgressAtStep(int32 barsFromNow, int32 n) {
    auto& s = Get();
    // The key is the progress log's size plus barsFromNow. For example, with 3 records and
    // barsFromNow 1, the key is 4.
    s.cancelProgressAt[static_cast<int32>(s.progress.size()) + barsFromNow] = n;
}
int32 WaitCursorDepth() {
    return Get().waitDepth;
}
int32 WaitCursorCount() {
    return Get().waitCount;
}
const std::vector<PMString>& OpenedURLs() {
    return Get().urls;
}
void SetURLOpenerProgram(const std::string& program) {
    Get().urlProgram = program;
}

void RegisterActionComponent(ActionID id, ClassID boss) {
    Get().actionComponents[id] = boss;
}

namespace {

// Gives nullptr when the action has no registered component or its boss cannot be made. A boss is
// cached per class, and a class whose creation failed is tried again on the next call.
IActionComponent* ComponentFor(ActionID id) {
    auto& s = Get();
    auto it = s.actionComponents.find(id);
    if (it == s.actionComponents.end())
        return nullptr;
    IPMUnknown*& boss = s.componentBosses[it->second];
    if (!boss)
        boss = glue::CreateBoss(it->second);
    if (!boss)
        return nullptr;
    InterfacePtr<IActionComponent> c(
        static_cast<IActionComponent*>(boss->QueryInterface(IID_IACTIONCOMPONENT)));
    return c.get(); // the boss is held until the session ends
}

} // namespace

// Actions are grouped by component, so each component gets one UpdateActionStates call with all of
// its actions, and the results are written into the action manager. Each ID is then read back from
// the manager in input order, duplicates included; an ID with no component reports whatever the
// manager already holds.
std::vector<std::pair<ActionID, int16>> ActionStates(const std::vector<ActionID>& ids) {
    std::map<IActionComponent*, IActionStateList> lists;
    std::vector<std::pair<ActionID, int16>> out;
    for (ActionID id : ids)
        if (IActionComponent* c = ComponentFor(id))
            lists[c].AddAction(id, kEnabledAction);
    auto* actions = host::GetActionManager();
    for (auto& [component, list] : lists) {
        component->UpdateActionStates(nullptr, &list, PMPoint(), nullptr);
        for (int32 i = 0; i < list.Length(); ++i)
            actions->SetEnabled(list.GetNthAction(i),
                                list.GetNthActionState(i) != kDisabled_Unselected);
    }
    for (ActionID id : ids)
        out.emplace_back(id, actions->IsEnabled(id) ? kEnabledAction : kDisabled_Unselected);
    return out;
}

void RefreshMenuStates(const PMString& menuPath) {
    std::vector<ActionID> ids;
    for (auto& e : host::GetMenuManager()->GetEntries(menuPath))
        ids.push_back(e.action);
    // The result is dropped; this call is made only for the states it writes into the action
    // manager.
    ActionStates(ids);
}

bool16 ChooseAction(ActionID id, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return kFalse;
    };
    // Checked in order: the action exists, it has a component, and that component reports it
    // enabled. The first check that fails gives the error.
    if (!host::GetActionManager()->IsValidAction(id))
        return fail("no such menu action");
    IActionComponent* c = ComponentFor(id);
    if (!c)
        return fail("the action has no action component");
    if (ActionStates({id}).front().second == kDisabled_Unselected)
        return fail("the menu action is disabled");
    c->DoAction(nullptr, id, PMPoint(), nullptr);
    // Queued lazy work runs before returning, so the action's effects can be seen when
    // ChooseAction returns.
    state::DeliverLazy();
    return kTrue;
}

void SetOpenDocumentCounter(std::function<int32()> counter) {
    Get().documentCounter = std::move(counter);
}

const std::vector<std::string>& Failures() {
    return Get().failures;
}
void AddFailure(const std::string& what) {
    Get().failures.push_back(what);
}

// Takes out the failures from index n on and returns them, so a caller can claim the failures its
// own step caused. An n at or past the end gives an empty list.
std::vector<std::string> TakeFailuresSince(size_t n) {
    auto& f = Get().failures;
    if (n >= f.size())
        return {};
    std::vector<std::string> out(f.begin() + static_cast<std::ptrdiff_t>(n), f.end());
    f.resize(n);
    return out;
}

// Leftover dialog and folder answers become failures and are then cleared, so they cannot carry
// over into the next test.
void CheckAnswersUsed() {
    auto& s = Get();
    for (auto& [rsrc, answers] : s.dialogAnswers)
        if (!answers.empty())
            AddFailure(std::to_string(answers.size()) + " unused answer(s) for dialog " +
                       std::to_string(rsrc));
    s.dialogAnswers.clear();
    if (!s.folderAnswers.empty())
        AddFailure(std::to_string(s.folderAnswers.size()) + " unused folder choice(s)");
    s.folderAnswers.clear();
}

// Runs only once until Stop. Implementations are registered before resources load, and a text that
// fails to load is recorded as a failure instead of stopping the start. Each registered panel view
// whose spec exists is built and attached.
void Start() {
    auto& s = Get();
    if (s.started)
        return;
    s.started = true;
    RegisterTreeViewImplementations();
    RegisterScrapImplementations();
    RegisterScrollingImplementations();
    for (const char* const* texts : glue::PlugInResources()) {
        std::string error;
        if (!LoadViewResources(texts, &error))
            AddFailure(error);
    }
    for (auto& [id, rsrc] : s.panelViews) {
        const ViewSpec* v = FindView(rsrc);
        if (!v)
            continue;
        auto panel = BuildWidget(v->root);
        panel->fTitle = v->title;
        panel->AutoAttachAll();
        s.panelOrder.push_back(id);
        s.panels[id] = std::move(panel);
    }
}

// Teardown order: drag state first, then open dialogs from the newest. The loop needs CancelDialog
// to take each dialog off openDialogs. After that come panels, detached and retired widgets, and
// then the held bosses. Loaded views stay for the next Start.
void Stop() {
    auto& s = Get();
    ResetDragState();
    while (!s.openDialogs.empty())
        state::CancelDialog(*s.openDialogs.back());
    DestroyPanels();
    s.detached.clear();
    s.retired.clear();
    for (auto& [cls, boss] : s.componentBosses)
        if (boss)
            boss->Release();
    s.componentBosses.clear();
    s.palettes.clear();
    s.started = false;
}

// Besides Stop, clears loaded resources, queued answers, logs and counters, and puts
// cancelNextProgressAt back to -1 and nextPalette back to 1.
void Reset() {
    Stop();
    auto& s = Get();
    s.views.clear();
    s.panelViews.clear();
    s.actionComponents.clear();
    s.dialogAnswers.clear();
    s.dialogLog.clear();
    s.folderAnswers.clear();
    s.progress.clear();
    s.cancelNextProgressAt = -1;
    s.cancelProgressAt.clear();
    s.waitDepth = 0;
    s.waitCount = 0;
    s.urls.clear();
    s.urlProgram.clear();
    s.documentCounter = nullptr;
    s.failures.clear();
    s.nextPalette = 1;
}

} // namespace host::ui

namespace host::ui {

// The calls the tree has kept; a widget without a tree gives an empty list.
std::vector<std::string> TreeViewCalls(const Widget& tree) {
    return tree.Tree() ? tree.Tree()->Log().Kept() : std::vector<std::string>{};
}

void SetNextSelectAnswer(Widget& tree, int32 answer) {
    // Nothing happens for a widget without a tree.
    if (tree.Tree())
        tree.Tree()->fNextSelectAnswer = answer;
}

void SetShowRoot(Widget& tree, bool show) {
    // Nothing happens for a widget without a tree.
    if (tree.Tree())
        tree.Tree()->fShowRoot = show;
}

// The panels of the open dialogs, in openDialogs order.
std::vector<Widget*> OpenDialogs() {
    std::vector<Widget*> out;
    for (state::DialogInstance* d : state::Get().openDialogs)
        out.push_back(d->panel.get());
    return out;
}

} // namespace host::ui
