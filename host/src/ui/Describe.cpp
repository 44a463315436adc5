/*
 * Builds plain-text descriptions of the host's user interface state for inspection. DescribeWidget
 * writes one line per widget, kind first, then whatever that kind shows, and recurses into
 * children two spaces deeper. DescribeState walks the palettes, panels and open dialogs held in
 * state::Get() and hands their widgets to DescribeWidget. DescribeRecords reports the logs kept in
 * the same state: dialogs shown with their outcomes, progress bars, wait cursor count and URLs
 * opened. Every user-visible string passes through Shown so translatable text appears translated.
 */
#include "DialogInstance.h"
#include "TreeViewState.h"
#include "UIState.h"
#include "host/Menu.h"
#include "host/ui/ScriptedUser.h"

#include <cstdio>
#include <sstream>

namespace host::ui {

namespace {

// Gives the short word each described line starts with; a value the switch does not cover yields
// "?".
const char* KindName(WidgetKind k) {
    switch (k) {
    case WidgetKind::kPanel:
        return "group";
    case WidgetKind::kStaticText:
        return "text";
    case WidgetKind::kEditText:
        return "field";
    case WidgetKind::kPasswordText:
        return "password";
    case WidgetKind::kNumberEdit:
        return "number";
    case WidgetKind::kButton:
        return "button";
    case WidgetKind::kCheckBox:
        return "checkbox";
    case WidgetKind::kDropDown:
        return "dropdown";
    case WidgetKind::kStringList:
        return "list";
    case WidgetKind::kPicture:
        return "picture";
    case WidgetKind::kTreeView:
        return "tree";
    case WidgetKind::kListArea:
        return "area";
    case WidgetKind::kTreeNode:
        return "row";
    case WidgetKind::kExpander:
        return "expander";
    case WidgetKind::kScrollBar:
        return "scrollbar";
    case WidgetKind::kCustom:
        return "view";
    }
    return "?";
}

// Formats an ID as uppercase hex with a 0x prefix, e.g. 0x1A2B; the longest 32-bit result,
// "0xFFFFFFFF", needs 11 bytes, which fits in 16.
std::string Hex(uint32 v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%X", v);
    return b;
}

// Works on a copy so translating never changes the widget's own string; strings not marked
// translatable come out as stored.
std::string Shown(const PMString& s) {
    PMString t = s;
    if (t.GetTranslatable())
        t.Translate();
    return t.GetUTF8String();
}

} // namespace

// Returns the widget's line ending in a newline, followed by its subtree; indent is the number of
// leading spaces, and each level of children adds two.
std::string DescribeWidget(const Widget& w, int indent) {
    std::ostringstream o;
    std::string pad(static_cast<size_t>(indent), ' ');
    o << pad << KindName(w.Kind());
    if (w.ID() != kInvalidWidgetID)
        o << " " << Hex(w.ID());
    switch (w.Kind()) {
    case WidgetKind::kPasswordText:
        // A password is never shown, not even its length.
        o << (w.Text().IsEmpty() ? " (empty)" : " (filled)");
        break;
    case WidgetKind::kCheckBox:
        o << " \"" << Shown(w.Text()) << "\" "
          << (w.TriState() == ITriStateControlData::kSelected ? "[x]" : "[ ]");
        break;
    case WidgetKind::kDropDown:
    case WidgetKind::kStringList: {
        // Items are joined by " | " and the selected one is prefixed with *; with Selected() at 1
        // three items print as [a | *b | c], and a negative or too-large selection marks none.
        o << " [";
        for (size_t i = 0; i < w.Strings().size(); ++i)
            o << (i ? " | " : "") << (static_cast<int32>(i) == w.Selected() ? "*" : "")
              << Shown(w.Strings()[i]);
        o << "]";
        break;
    }
    case WidgetKind::kPicture:
        // A picture given a file shows the file's name.
        if (!w.fFileData.IsEmpty())
            o << " file \"" << w.fFileData.Path().filename().string() << "\"";
        else if (!w.Text().IsEmpty())
            o << " \"" << Shown(w.Text()) << "\"";
        break;
    case WidgetKind::kScrollBar:
        // Adding 0.0 gives a double with no negative zero, so a zero position prints as 0 rather
        // than -0; the same holds for the other coordinates below.
        o << " at " << w.Value().Value() + 0.0 << " of " << w.fScrollMaximum.Value() + 0.0;
        break;
    default:
        if (!w.Text().IsEmpty())
            o << " \"" << Shown(w.Text()) << "\"";
    }
    // A plug-in's view given a file (a preview) names it too.
    if (w.Kind() == WidgetKind::kCustom && !w.fFileData.IsEmpty())
        o << " file \"" << w.fFileData.Path().filename().string() << "\"";
    // A list's elements: where each sits, what it stands for, whether chosen.
    if (w.Parent() && w.Parent()->Kind() == WidgetKind::kListArea)
        o << " at " << w.Frame().Left().Value() + 0.0 << "," << w.Frame().Top().Value() + 0.0;
    if (!w.fStringData.IsEmpty())
        o << " data \"" << w.fStringData.GetUTF8String() << "\"";
    // A highlight is reported only where it starts, so children of a highlighted parent are not
    // each tagged again.
    if (w.Highlighted() && !(w.Parent() && w.Parent()->Highlighted()))
        o << " [highlighted]";
    if (w.PlugInFace(IID_IPANORAMA))
        o << " scrolled to " << w.fScrollOffset.Y().Value() + 0.0;
    if (!w.IsEnabledSelf())
        o << " [disabled]";
    if (!w.IsVisibleSelf())
        o << " [hidden]";
    o << "\n";
    // A tree view lists its shown nodes instead of its child widgets: "* " or "- " for selection,
    // two spaces per depth, then "v " expanded, "> " collapsed or two spaces for a leaf, then the
    // row's text. It returns before the children loop, so the tree's own child widgets are never
    // described.
    if (w.Kind() == WidgetKind::kTreeView && w.Tree()) {
        for (TreeView::Node* n : w.Tree()->ShownNodes()) {
            o << pad << "  " << (w.Tree()->IsSelected(n->id) ? "* " : "- ");
            for (int32 i = 0; i < n->depth; ++i)
                o << "  ";
            o << (n->hasChildren ? (n->expanded ? "v " : "> ") : "  ");
            o << (n->row ? TreeView::RowText(*n->row).GetUTF8String() : std::string());
            // An icon ID of 0 counts as no icon and adds nothing.
            if (RsrcID icon = n->row ? TreeView::RowIcon(*n->row) : 0)
                o << " [icon " << icon << "]";
            o << "\n";
        }
        return o.str();
    }
    // A tree node's line is complete on its own; its children are not descended into.
    if (w.Kind() == WidgetKind::kTreeNode)
        return o.str();
    for (const auto& c : w.Children())
        o << DescribeWidget(*c, indent + 2);
    return o.str();
}

// Palettes come first: containers with their state and tab-pane mode, tab groups with each panel's
// title, falling back to the panel's hex ID when FindPanel finds nothing. Then every panel, with
// its widgets only while it is shown, then each open dialog's widgets at indent 2.
std::string DescribeState() {
    std::ostringstream o;
    auto& s = state::Get();
    o << "palettes:" << (s.palettes.empty() ? " none" : "") << "\n";
    for (const Palette& p : s.palettes) {
        if (p.container) {
            o << "  container " << p.id << (p.visible ? " open" : " closed")
              << (p.centred ? ", centred" : "") << ", tab-pane mode " << p.tabPaneMode << "\n";
            continue;
        }
        o << "  tab group " << p.id << " in " << p.parent << (p.visible ? " open" : " closed")
          << ":";
        for (WidgetID id : p.panels) {
            Widget* w = FindPanel(id);
            o << " [" << (w ? Shown(w->fTitle) : Hex(id)) << "]";
        }
        o << "\n";
    }
    o << "panels:\n";
    for (Widget* p : AllPanels()) {
        o << "  " << Hex(p->ID()) << " \"" << Shown(p->fTitle) << "\" "
          << (IsPanelShown(p->ID()) ? "shown" : "closed") << "\n";
        if (IsPanelShown(p->ID()))
            for (const auto& c : p->Children())
                o << DescribeWidget(*c, 4);
    }
    for (state::DialogInstance* d : s.openDialogs) {
        o << "dialog " << d->rsrc << " \"" << Shown(d->panel->fTitle) << "\":\n";
        for (const auto& c : d->panel->Children())
            o << DescribeWidget(*c, 2);
    }
    return o.str();
}

// The progress section appears only when at least one bar was recorded; each bar prints its
// recorded step count over its task count, e.g. 3/10.
std::string DescribeRecords() {
    std::ostringstream o;
    auto& s = state::Get();
    o << "dialogs shown:" << (s.dialogLog.empty() ? " none" : "") << "\n";
    for (const auto& d : s.dialogLog)
        o << "  " << d.rsrc << " \"" << Shown(d.title) << "\" " << d.outcome << "\n";
    if (!s.progress.empty()) {
        o << "progress bars:\n";
        for (const auto& p : s.progress) {
            o << "  \"" << Shown(p.title) << "\" " << p.steps.size() << "/" << p.taskCount
              << (p.cancelled ? " cancelled" : "") << "\n";
        }
    }
    o << "wait cursor: shown " << s.waitCount << " time(s)\n";
    o << "URLs opened:" << (s.urls.empty() ? " none" : "") << "\n";
    for (const auto& u : s.urls)
        o << "  " << u.GetUTF8String() << "\n";
    return o.str();
}

} // namespace host::ui
