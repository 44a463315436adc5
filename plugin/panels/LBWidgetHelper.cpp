#include "LBWidgetHelper.h"

#include "ProjectTVHelper.h"
#include "ProjectTreeIDs.h"
#include "TGeneric.h"

#include <initializer_list>

namespace {

constexpr int kButtons = 13;
// Refresh, load, save, add, folder, delete, cut, copy, paste, first, last, up, down.
constexpr WidgetID kButtonWidgets[kButtons] = {0x149793, 0x149796, 0x149797, 0x149798, 0x14979A,
                                               0x14979B, 0x14979E, 0x14979F, 0x1497A0, 0x1498F4,
                                               0x1498F5, 0x1498F6, 0x1498F7};

// A cell: off, on, or on by a rule over the selected item.
enum Cell : char {
    O = 0, // disabled
    I,     // enabled
    R,     // the item's parent is not the tree's root
    S,     // the item's parent is not a "Snapshots folder"
};

struct EnablingRow {
    std::initializer_list<const char*> templates;
    Cell cells[kButtons];
};

// clang-format off
const EnablingRow kRows[] = {
    //                                               refr load save add fold del cut copy paste first last up down
    {{"P_Pattern"},                                  {I,   O,   O,   O,  O,   I,  O,  I,   O,    I,    I,   I, I}},
    {{"P_MasterSnippet"},                            {I,   O,   O,   O,  O,   I,  I,  I,   I,    I,    I,   I, I}},
    {{"P_Image", "P_ImageFrame", "P_Rectangle", "P_Ellipse", "P_Path", "P_Line", "P_Script",
      "P_TextFrame", "P_Polygon"},                   {I,   O,   O,   O,  O,   O,  O,  O,   O,    I,    I,   I, I}},
    {{"Folder"},                                     {I,   O,   O,   O,  O,   R,  R,  O,   O,    R,    R,   R, R}},
    {{"Master documents folder"},                    {I,   O,   O,   I,  I,   R,  R,  I,   I,    R,    R,   R, R}},
    {{"Snapshots folder"},                           {I,   O,   O,   O,  I,   R,  R,  I,   I,    R,    R,   R, R}},
    {{"Master snippets folder"},                     {I,   O,   O,   O,  I,   R,  R,  I,   I,    R,    R,   R, R}},
    {{"Master grids folder"},                        {I,   O,   O,   I,  I,   R,  R,  I,   I,    R,    R,   R, R}},
    {{"Projects folder"},                            {I,   O,   O,   I,  I,   R,  R,  I,   I,    R,    R,   R, R}},
    {{"P_Project"},                                  {I,   O,   O,   O,  O,   I,  I,  I,   O,    I,    I,   I, I}},
    {{"Soft texts folder"},                          {I,   O,   O,   I,  I,   R,  R,  I,   I,    R,    R,   R, R}},
    {{"File", "P_MasterDocument"},                   {I,   S,   S,   O,  O,   I,  I,  I,   O,    I,    I,   I, I}},
    {{"P_Text"},                                     {I,   I,   I,   O,  O,   O,  O,  I,   O,    I,    I,   I, I}},
    {{"Pattern", "P_MasterScript", "Template field"},{I,   O,   O,   O,  O,   O,  O,  I,   O,    I,    I,   I, I}},
};
// Nothing selected, and a template no row names.
const EnablingRow kEmptyRow = {{}, {}};
const EnablingRow kOtherRow = {{}, {I}};
// clang-format on

const EnablingRow& RowOf(const PMString& templateName) {
    if (templateName.IsEmpty())
        return kEmptyRow;
    for (const EnablingRow& row : kRows)
        for (const char* name : row.templates)
            if (templateName.Compare(kFalse, PMString(name)) == 0)
                return row;
    return kOtherRow;
}

} // namespace

void LBWidgetHelper::EnableControlsOfMaster(PMString templateName) {
    // Taken on every call, whatever the template name.
    PMString selected = ProjectTVHelper::GetSelectedTreeItemId(kLBPanelWID, kLBTreeWID);
    PMString parent = ProjectTVHelper::GetParentID(selected, kLBPanelWID, kLBTreeWID);
    PMString root = ProjectTVHelper::GetRootNode(kLBPanelWID, kLBTreeWID);
    PMString parentTemplate = ProjectTVHelper::GetItemsMasterName(parent, kLBPanelWID, kLBTreeWID);

    // The top-level folders of the library cannot be deleted, cut or moved;
    // a snapshot is neither loaded nor saved.
    const bool belowTop = parent.Compare(kTrue, root) != 0;
    const bool outsideSnapshots = parentTemplate.Compare(kFalse, PMString("Snapshots folder")) != 0;

    const EnablingRow& row = RowOf(templateName);
    for (int b = 0; b < kButtons; ++b) {
        bool enabled = false;
        switch (row.cells[b]) {
        case O:
            break;
        case I:
            enabled = true;
            break;
        case R:
            enabled = belowTop;
            break;
        case S:
            enabled = outsideSnapshots;
            break;
        }
        TGeneric::EnableControl(kButtonWidgets[b], enabled ? kTrue : kFalse, kLBPanelWID);
    }
}
