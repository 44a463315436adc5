// The scripted user's verbs: pressing, typing, choosing, selecting and
// expanding tree rows, answering dialogs and the folder chooser, dragging
// and dropping, and printing what a user would see.
#include "Script.h"
#include "host/Host.h"
#include "host/ui/LayoutView.h"
#include "host/ui/ScriptedUser.h"

#include <memory>
#include <ostream>
#include <sstream>

namespace hostsim {

namespace {

using host::ui::ScriptedUser;

// Parses a widget, action or resource ID with host::ParseID; on failure out is left as it was and
// false comes back.
bool ID(const std::string& text, uint32& out) {
    auto n = host::ParseID(text);
    if (!n)
        return false;
    out = *n;
    return true;
}

// Runs a user action; anything the scripted user recorded as a failure
// while it ran (inside dialogs too) becomes this line's error.
std::string Guarded(const std::function<std::string()>& action) {
    // Failures recorded after index before are taken and appended to the action's own error with
    // "; ", e.g. error "busy" and failures A, B give "busy; A; B"; with no error the result starts
    // at the first failure.
    size_t before = host::ui::Failures().size();
    std::string error = action();
    auto failures = host::ui::TakeFailuresSince(before);
    for (auto& f : failures) {
        if (!error.empty())
            error += "; ";
        error += f;
    }
    return error;
}

std::string Result(ScriptedUser& user, bool ok) {
    // The error text comes from the ScriptedUser passed in, so it must be the object that
    // performed the action.
    return ok ? std::string() : user.Error();
}

PMString Text(const std::string& s) {
    // Marked not translatable so the script's text is kept as written.
    PMString t(s);
    t.SetTranslatable(kFalse);
    return t;
}

// key=value options after the fixed words.
std::map<std::string, std::string> Options(const std::vector<std::string>& args, size_t from) {
    std::map<std::string, std::string> out;
    for (size_t i = from; i < args.size(); ++i) {
        auto eq = args[i].find('=');
        // Each argument from index from is split at its first '=': "row=A=B" gives row with "A=B",
        // a word without '=' maps to empty text, and a repeated key keeps its last value.
        out[args[i].substr(0, eq)] = eq == std::string::npos ? "" : args[i].substr(eq + 1);
    }
    return out;
}

int32 Modifiers(const std::string& list) {
    int32 m = 0;
    std::istringstream in(list);
    std::string k;
    // Comma-separated key names are ORed together, e.g. "shift,option" gives kShiftKey |
    // kOptionKey; an empty list gives 0, and any other word goes through atoi, so a non-number
    // adds nothing.
    while (std::getline(in, k, ','))
        m |= k == "shift"     ? kShiftKey
             : k == "command" ? kCommandKey
             : k == "option"  ? kOptionKey
             : k == "control" ? kControlKey
                              : std::atoi(k.c_str()); // a number: the keys' bits as given
    return m;
}

IEvent::EventType EventType(const std::string& s, bool& ok) {
    ok = true;
    // No kind at all means a left press.
    if (s == "left" || s.empty())
        return IEvent::kLButtonDn;
    if (s == "right")
        return IEvent::kRButtonDn;
    if (s == "double")
        return IEvent::kDoubleClick;
    if (s == "drag")
        return IEvent::kMouseDrag;
    if (s == "wheel")
        return IEvent::kMouseWheel;
    // An unknown kind sets ok to false and still answers a left press, which callers must not use.
    ok = false;
    return IEvent::kLButtonDn;
}

// One step of a dialog answer, run while the dialog is open.
std::string Step(const std::vector<std::string>& w, std::ostream& out) {
    ScriptedUser user;
    uint32 id = 0;
    if (w.empty())
        return "empty step";
    const std::string& verb = w[0];
    // ok, cancel and print take no widget ID and are matched before the ID is read, with ok and
    // cancel pressing the dialog's standard buttons.
    if (verb == "ok" && w.size() == 1)
        return Result(user, user.Press(kOKButtonWidgetID));
    if (verb == "cancel" && w.size() == 1)
        return Result(user, user.Press(kCancelButton_WidgetID));
    if (verb == "print" && w.size() == 1) {
        out << host::ui::DescribeState();
        return {};
    }
    // Every other step needs a widget ID as its second word; a step matches only with its exact
    // word count, so extra words fall through to the unknown-step message.
    if (w.size() < 2 || !ID(w[1], id))
        return "step \"" + verb + "\" wants a widget ID";
    if (verb == "press" && w.size() == 2)
        return Result(user, user.Press(id));
    if (verb == "type" && w.size() == 3)
        return Result(user, user.Type(id, Text(w[2])));
    if (verb == "check" && w.size() == 3)
        return Result(user, user.Check(id, w[2] == "on"));
    if (verb == "choose" && w.size() == 3)
        return Result(user, user.Choose(id, Text(w[2])));
    // select-row adds to the selection only when a fourth word "add" is given.
    if (verb == "select-row" && (w.size() == 3 || w.size() == 4))
        return Result(user, user.SelectRow(id, Text(w[2]), w.size() == 4 && w[3] == "add"));
    if (verb == "expand-row" && w.size() == 3)
        return Result(user, user.ExpandRow(id, Text(w[2])));
    return "unknown dialog step \"" + verb + "\"";
}

// dialog RSRC STEP [; STEP ...]: queues the answer to the next dialog.
std::string AnswerDialog(Context& ctx, const std::vector<std::string>& args) {
    uint32 rsrc = 0;
    if (!ID(args[0], rsrc))
        return "dialog wants a resource ID";
    // steps starts with one empty step so words before the first ";" have a place; e.g. press 3 ;
    // ok becomes [press 3] and [ok], while two ";" in a row make an empty step that Step rejects
    // when it runs.
    std::vector<std::vector<std::string>> steps(1);
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == ";")
            steps.emplace_back();
        else
            steps.back().push_back(args[i]);
    }
    // The lambda runs later, when the dialog with this resource ID opens, so it captures copies of
    // steps and rsrc and only a pointer to ctx.out, which must still exist then.
    std::ostream* out = &ctx.out;
    host::ui::QueueDialogAnswer(rsrc, [steps, out, rsrc] {
        for (const auto& s : steps) {
            std::string e = Step(s, *out);
            // The first failing step ends the answer; its error becomes a UI failure, which
            // Guarded attaches to the line that opened the dialog or FinalChecks reports at the
            // end.
            if (!e.empty()) {
                host::ui::AddFailure("dialog " + std::to_string(rsrc) + ": " + e);
                return;
            }
        }
    });
    return {};
}

std::string Folder(Context&, const std::vector<std::string>& args) {
    // cancel queues an empty choice; any other word is taken as the folder's path.
    if (args[0] == "cancel")
        host::ui::QueueFolderChoice(std::nullopt);
    else
        host::ui::QueueFolderChoice(IDFile(args[0]));
    return {};
}

std::string Press(Context&, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "press wants a widget ID";
    // The lambda captures by reference; Guarded calls it at once, so args and id are still alive.
    return Guarded([&] {
        ScriptedUser u;
        return Result(u, u.Press(id));
    });
}

// Tries a press and says what happened, without failing the script.
std::string TryPress(Context& ctx, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "try-press wants a widget ID";
    // Failures recorded by the press are taken and thrown away, so the outcome is only printed and
    // the script goes on.
    size_t before = host::ui::Failures().size();
    ScriptedUser u;
    bool ok = u.Press(id);
    host::ui::TakeFailuresSince(before);
    ctx.out << "press " << args[0] << ": " << (ok ? "done" : u.Error()) << "\n";
    return {};
}

std::string Type(Context&, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "type wants a widget ID";
    return Guarded([&] {
        ScriptedUser u;
        return Result(u, u.Type(id, Text(args[1])));
    });
}

std::string Check(Context&, const std::vector<std::string>& args) {
    uint32 id = 0;
    // Anything but on or off is rejected before the user acts.
    if (!ID(args[0], id) || (args[1] != "on" && args[1] != "off"))
        return "usage: check WIDGET on|off";
    return Guarded([&] {
        ScriptedUser u;
        return Result(u, u.Check(id, args[1] == "on"));
    });
}

std::string Choose(Context&, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "choose wants a widget ID";
    return Guarded([&] {
        ScriptedUser u;
        return Result(u, u.Choose(id, Text(args[1])));
    });
}

std::string SelectRow(Context&, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "select-row wants a tree's widget ID";
    return Guarded([&] {
        ScriptedUser u;
        // A third argument "add" extends the current selection; any other third word is ignored.
        return Result(u, u.SelectRow(id, Text(args[1]), args.size() > 2 && args[2] == "add"));
    });
}

std::string DeselectAll(Context&, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "deselect-all wants a tree's widget ID";
    return Guarded([&] {
        ScriptedUser u;
        return Result(u, u.DeselectAll(id));
    });
}

std::string ExpandRow(Context&, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "expand-row wants a tree's widget ID";
    return Guarded([&] {
        ScriptedUser u;
        return Result(u, u.ExpandRow(id, Text(args[1])));
    });
}

std::string CollapseRow(Context&, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "collapse-row wants a tree's widget ID";
    return Guarded([&] {
        ScriptedUser u;
        return Result(u, u.CollapseRow(id, Text(args[1])));
    });
}

// click WIDGET [left|right|double|drag|wheel] [mods=shift,option] [row=TEXT]
//       [wheel=N] [nth=N] (nth: the Nth widget of that ID, from 1)
std::string Click(Context&, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "click wants a widget ID";
    size_t from = 1;
    std::string kind;
    // The second word is the event kind only when it has no '='; otherwise options start at index
    // 1 and the kind stays empty, meaning a left press.
    if (args.size() > 1 && args[1].find('=') == std::string::npos)
        kind = args[from++];
    bool ok = false;
    IEvent::EventType type = EventType(kind, ok);
    if (!ok)
        return "click: unknown event \"" + kind + "\"";
    auto opts = Options(args, from);
    return Guarded([&] {
        ScriptedUser u;
        if (opts.count("row"))
            return Result(u, u.ClickRow(id, Text(opts["row"]), type, Modifiers(opts["mods"])));
        // nth counts from 1 and becomes a 0-based index; nth=0 or a non-number gives -1 through
        // atoi and is rejected, while no nth picks the first widget.
        int32 nth = opts.count("nth") ? std::atoi(opts["nth"].c_str()) - 1 : 0;
        if (nth < 0)
            return std::string("click: nth counts from 1");
        return Result(
            u, u.Click(id, type, Modifiers(opts["mods"]), std::atoi(opts["wheel"].c_str()), nth));
    });
}

// scroll SCROLLBAR VALUE: the user moves a scroll bar.
std::string ScrollBar(Context&, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "scroll wants a scroll bar's widget ID";
    return Guarded([&] {
        ScriptedUser u;
        // atof turns a non-number into 0, so a bad VALUE scrolls to 0 rather than failing.
        return Result(u, u.Scroll(id, std::atof(args[1].c_str())));
    });
}

// resize-panel PANEL WIDTH HEIGHT: the user drags the panel's corner.
std::string ResizePanel(Context&, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "resize-panel wants a panel's widget ID";
    return Guarded([&] {
        ScriptedUser u;
        return Result(u, u.ResizePanel(id, std::atof(args[1].c_str()), std::atof(args[2].c_str())));
    });
}

std::string Tip(Context& ctx, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "tip wants a widget ID";
    ScriptedUser u;
    auto opts = Options(args, 1);
    // Not wrapped in Guarded; an error is checked only for a row's tooltip, and a widget's tooltip
    // prints whatever ToolTip answers.
    bool ofRow = opts.count("row") != 0;
    PMString tip = ofRow ? u.ToolTipOfRow(id, Text(opts["row"])) : u.ToolTip(id);
    if (ofRow && !u.Error().empty())
        return u.Error();
    // Translated for printing.
    tip.Translate();
    ctx.out << "tip " << args[0] << (ofRow ? " row " + opts["row"] : std::string()) << ": \"" << tip
            << "\"\n";
    return {};
}

std::string ChooseMenu(Context&, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "choose-menu wants an action ID";
    return Guarded([&] {
        ScriptedUser u;
        return Result(u, u.ChooseMenu(id));
    });
}

std::string OpenPanel(Context&, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "open-panel wants a panel's widget ID";
    return Guarded([&] {
        ScriptedUser u;
        return Result(u, u.OpenPanel(id));
    });
}

// drag WIDGET [row=TEXT]; hover WIDGET [row=TEXT];
// drop WIDGET [row=TEXT] [x=N] [y=N] [spread=N] [mods=...]: on the layout
// (0x1D001) the point is measured from the top left of the first page of
// spread N (from 1; the current spread without it), which the view shows.
std::string Drag(Context& ctx, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "drag wants a widget ID";
    auto opts = Options(args, 1);
    return Guarded([&] {
        ScriptedUser u;
        // A refused drag is printed rather than returned, so the script continues; failures
        // recorded meanwhile still become this line's error through Guarded.
        if (!u.Drag(id, Text(opts["row"])))
            ctx.out << "drag " << args[0] << ": " << u.Error() << "\n";
        return std::string();
    });
}

std::string Hover(Context& ctx, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "hover wants a widget ID";
    auto opts = Options(args, 1);
    return Guarded([&] {
        ScriptedUser u;
        auto r = u.Hover(id, Text(opts["row"]));
        // Prints whether the target would take a drop, from the Hover result.
        ctx.out << "hover " << args[0] << ": " << (r.Accepts() ? "accepts" : "refuses") << "\n";
        return std::string();
    });
}

std::string Drop(Context& ctx, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "drop wants a widget ID";
    auto opts = Options(args, 1);
    // A missing x= or y= reads as 0.
    PMPoint where(std::atof(opts["x"].c_str()), std::atof(opts["y"].c_str()));
    // spread=N is 1-based in the script; ShowSpread gets N - 1 and runs before the drop and
    // outside Guarded, so the view shows that spread when the point is applied.
    if (!opts["spread"].empty()) {
        int32 spread = std::atoi(opts["spread"].c_str());
        if (spread < 1)
            return std::string("drop wants spread=N from 1");
        LayoutUtils::ShowSpread(spread - 1);
    }
    return Guarded([&] {
        ScriptedUser u;
        bool ok = u.Drop(id, Text(opts["row"]), where, Modifiers(opts["mods"]));
        ctx.out << "drop " << args[0] << ": " << (ok ? "done" : u.Error()) << "\n";
        return std::string();
    });
}

std::string CancelProgress(Context&, const std::vector<std::string>& args) {
    uint32 n = 0;
    // ParseID is reused to read the step number.
    if (!ID(args[0], n))
        return "cancel-progress wants a step number";
    // Hands the step number to the host for the next progress bar.
    host::ui::CancelNextProgressAtStep(static_cast<int32>(n));
    return {};
}

std::string PrintUI(Context& ctx, const std::vector<std::string>&) {
    ctx.out << host::ui::DescribeState();
    return {};
}

std::string PrintRecords(Context& ctx, const std::vector<std::string>&) {
    ctx.out << host::ui::DescribeRecords();
    return {};
}

std::string PrintWidget(Context& ctx, const std::vector<std::string>& args) {
    uint32 id = 0;
    if (!ID(args[0], id))
        return "widget wants a widget ID";
    ScriptedUser u;
    // Looks the widget up among those shown now; a missing one is an error.
    host::ui::Widget* w = u.Find(id);
    if (!w)
        return "no widget " + args[0];
    ctx.out << host::ui::DescribeWidget(*w);
    return {};
}

// RunScript rejects lines outside each verb's counts before the handler runs, so handlers index
// args up to the minimum without checking; optional words are checked inside.
VerbRegistrar r1({"press", "WIDGET", 1, 1, Press});
VerbRegistrar r2({"try-press", "WIDGET", 1, 1, TryPress});
VerbRegistrar r3({"type", "WIDGET TEXT", 2, 2, Type});
VerbRegistrar r4({"check", "WIDGET on|off", 2, 2, Check});
VerbRegistrar r5({"choose", "WIDGET ENTRY", 2, 2, Choose});
VerbRegistrar r6({"select-row", "TREE TEXT [add]", 2, 3, SelectRow});
VerbRegistrar r7({"deselect-all", "TREE", 1, 1, DeselectAll});
VerbRegistrar r8({"expand-row", "TREE TEXT", 2, 2, ExpandRow});
VerbRegistrar r9({"collapse-row", "TREE TEXT", 2, 2, CollapseRow});
VerbRegistrar r10({"click",
                   "WIDGET [left|right|double|drag|wheel] [row=TEXT] [mods=shift,...] [wheel=N] "
                   "[nth=N]",
                   1, 5, Click});
VerbRegistrar r11({"tip", "WIDGET [row=TEXT]", 1, 2, Tip});
VerbRegistrar r12({"choose-menu", "ACTION", 1, 1, ChooseMenu});
VerbRegistrar r13({"open-panel", "PANEL", 1, 1, OpenPanel});
// dialog takes up to 64 words after its name, the ";" separators included.
VerbRegistrar r14({"dialog", "RSRC STEP [; STEP]...", 2, 64, AnswerDialog});
VerbRegistrar r15({"folder", "PATH|cancel", 1, 1, Folder});
VerbRegistrar r16({"drag", "WIDGET [row=TEXT]", 1, 2, Drag});
VerbRegistrar r17({"hover", "WIDGET [row=TEXT]", 1, 2, Hover});
VerbRegistrar r18({"drop", "WIDGET [row=TEXT] [x=N] [y=N] [spread=N] [mods=...]", 1, 6, Drop});
VerbRegistrar r19({"cancel-progress", "STEP", 1, 1, CancelProgress});
VerbRegistrar r20({"ui", "", 0, 0, PrintUI});
VerbRegistrar r21({"ui-records", "", 0, 0, PrintRecords});
VerbRegistrar r22({"widget", "WIDGET", 1, 1, PrintWidget});
VerbRegistrar rScroll({"scroll", "SCROLLBAR VALUE", 2, 2, ScrollBar});
VerbRegistrar rResizePanel({"resize-panel", "PANEL WIDTH HEIGHT", 3, 3, ResizePanel});

} // namespace

} // namespace hostsim
