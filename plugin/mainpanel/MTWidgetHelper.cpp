/*
 * Enables the main panel's item buttons and writes its owner line for the selected tree item. The
 * template name picks a row of a fixed table, one cell per button column, and each cell is either
 * a fixed state or a rule checked against the selected item through ProjectTVHelper. InCopy then
 * switches off the row's listed columns. Every column's widgets are set on each call, so nothing
 * keeps a state from an earlier selection.
 */
#include "MTWidgetHelper.h"

#include "HostEdition.h"
#include "MTPanelTree.h"
#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "TGeneric.h"
#include "WBWidgetHelper.h"
#include "host/Locale.h"

#include <initializer_list>

namespace {

// The button columns of the table, each one or more widgets.
enum Column {
    kAdd,
    kLoad,
    kSave,
    kSavePageItems,
    kDelete,
    kMove,
    kRefresh,
    kDuplicate,
    kNote,
    kFindAssigned,
    kCheckOutIn,
    kColumns
};
// Indexed by Column, so its order must follow the enum; kMove drives four widgets and kCheckOutIn
// two, fifteen widgets in all.
const std::initializer_list<WidgetID> kColumnWidgets[kColumns] = {
    {0x149701}, {0x149702},          {0x149703},
    {0x149704}, {0x149705},          {0x149706, 0x149707, 0x149729, 0x14972A},
    {0x149708}, {0x14972F},          {0x149750},
    {0x1498F8}, {0x149784, 0x149785}};

// A cell: off, on, or on by a rule over the selected item.
enum Cell : char {
    O = 0, // disabled
    I,     // enabled
    D,     // a page somewhere below the item
    C,     // the item has children
    N,     // the item's name is "Documents" or "Pages"
    G,     // the grandparent is a "Snippets folder"
};

// One table line: the template names it covers, one Cell per Column in enum order, and the columns
// that InCopy turns off.
struct EnablingRow {
    std::initializer_list<const char*> templates;
    Cell cells[kColumns];
    // Columns switched off in InCopy.
    std::initializer_list<Column> inCopyOff;
};

// clang-format off
const EnablingRow kRows[] = {
    //                                                add load save spi del move refr dup note find chk
    {{"P_Project"},                                  {O, D,   O,   I,  O,  O,   I,   O,  O,   O,   O}, {kLoad}},
    {{"P_Book"},                                     {I, D,   O,   I,  O,  O,   I,   O,  O,   O,   O}, {kLoad}},
    {{"P_Script", "P_Pattern", "P_ContentMerge"},    {O, O,   O,   I,  I,  I,   I,   O,  O,   O,   O}, {}},
    {{"P_Document"},                                 {I, D,   I,   I,  I,  I,   I,   O,  O,   O,   O}, {kSave, kSavePageItems}},
    {{"P_Page"},                                     {O, I,   I,   I,  I,  I,   I,   I,  I,   O,   I}, {}},
    {{"P_Snippet"},                                  {O, G,   G,   I,  I,  I,   I,   I,  O,   I,   O}, {}},
    {{"P_ImageFrame", "P_Rectangle", "P_Ellipse", "P_Path", "P_Line", "P_TextFrame", "P_Polygon",
      "P_StickyNote"},                               {O, O,   O,   I,  I,  I,   I,   O,  O,   I,   O}, {}},
    {{"Folder", "Books folder"},                     {N, O,   O,   O,  O,  O,   I,   O,  O,   O,   O}, {}},
    {{"Pages folder"},                               {I, C,   O,   I,  I,  I,   I,   I,  O,   O,   O}, {kLoad}},
    {{"Documents folder"},                           {I, D,   O,   I,  I,  I,   I,   O,  O,   O,   O}, {}},
    {{"P_Image", "P_Text"},                          {O, O,   O,   I,  O,  O,   I,   O,  O,   O,   O}, {}},
    {{"Snippets folder"},                            {I, O,   I,   I,  I,  I,   I,   I,  O,   O,   O}, {kSave}},
};
// clang-format on

const EnablingRow* RowOf(const PMString& templateName) {
    // The first row naming the template wins, so a name must appear in only one row for its cells
    // to apply.
    for (const EnablingRow& row : kRows)
        for (const char* name : row.templates)
            if (SameTemplate(templateName, name))
                return &row;
    // An unknown or empty template has no row, and the caller then leaves every column disabled.
    return nullptr;
}

// Resolves a cell for the selected item; for example, under "Pages folder" the load column is C,
// so load is enabled only while the folder has at least one child.
bool Rule(Cell cell, const PMString& id) {
    switch (cell) {
    case O:
        return false;
    case I:
        return true;
    case D:
        return ProjectTVHelper::HasDescendantOfTemplate(id, "P_Page", kMTPanelWID, kMTTreeWID);
    case C:
        return ProjectTVHelper::GetChildCount(id, kMTPanelWID, kMTTreeWID) > 0;
    case N: {
        PMString name = ProjectTVHelper::GetItemsName(id, kMTPanelWID, kMTTreeWID);
        return SameTemplate(name, "Documents") || SameTemplate(name, "Pages");
    }
    case G: {
        // Two parent look-ups reach the grandparent, whose master name must equal "Snippets
        // folder" exactly.
        PMString parent = ProjectTVHelper::GetParentID(id, kMTPanelWID, kMTTreeWID);
        PMString grandparent = ProjectTVHelper::GetParentID(parent, kMTPanelWID, kMTTreeWID);
        return ProjectTVHelper::GetItemsMasterName(grandparent, kMTPanelWID, kMTTreeWID) ==
               PMString("Snippets folder");
    }
    }
    // Reached only by a value outside the enum, which then counts as disabled.
    return false;
}

// The selected node has a row the user sees: a hidden node has no owner to show.
bool RowShown(const PMString& id) {
    // Without the tree's manager no row can be found, so the owner line stays empty.
    MTPanelTree t = MTPanelTree::Find(kMTPanelWID, kMTTreeWID);
    if (!t.mgr)
        return false;
    InterfacePtr<IControlView> row(t.mgr->QueryWidgetFromNode(ProjectTVNodeID::Create(id)));
    return row != nullptr;
}

// Turns a string key into its translated text.
PMString Key(const char* key) {
    PMString t(key);
    t.Translate();
    return t;
}

} // namespace

void MTWidgetHelper::EnableControlsOfMaster(PMString templateName) {
    PMString selectedId = ProjectTVHelper::GetSelectedTreeItemId(kMTPanelWID, kMTTreeWID);
    PMString user = MTSessionValue("Username");

    PMString owner;
    // The owner is fetched from the server only for a shown row; otherwise the owner string stays
    // empty.
    if (!selectedId.IsEmpty() && RowShown(selectedId)) {
        PMString name = MTFacade()->FetchOwnerOfItem(selectedId);
        owner = Key("0x149700kMTOwnedBy");
        owner.Append(" ");
        owner.Append(name.IsEmpty() ? Key("0x149700kMTOwnedByUserNobody") : name);
    }
    // Written on every call, so an empty string clears the owner line left by an earlier
    // selection.
    WBWidgetHelper::SetDisplayString(owner, 0x149789, kMTPanelWID);

    // This control is only disabled here, never enabled.
    if (user.IsEmpty())
        TGeneric::EnableControl(0x14973A, kFalse, kMTPanelWID);

    const bool inCopy = IsHostEdition(kInCopyProductFS);
    const EnablingRow* row = RowOf(templateName);
    // Zero-initialized, so every column stays false unless a row is found.
    bool enabled[kColumns] = {};
    if (row) {
        for (int c = 0; c < kColumns; ++c)
            enabled[c] = Rule(row->cells[c], selectedId);
        // For example, "P_Document" in InCopy keeps load, delete and the other enabled columns,
        // but save and save page items go off.
        if (inCopy)
            for (Column c : row->inCopyOff)
                // The grandparent rule of a snippet holds in InCopy too.
                if (row->cells[c] != G)
                    enabled[c] = false;
    }
    // Every widget of every column is set, including those of columns that stayed false.
    for (int c = 0; c < kColumns; ++c)
        for (WidgetID w : kColumnWidgets[c])
            TGeneric::EnableControl(w, enabled[c] ? kTrue : kFalse, kMTPanelWID);
}
