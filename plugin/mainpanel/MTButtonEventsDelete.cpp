// Deleting the selected item: on the server first, then what belongs to it
// in the front document, then its node.
#include "MTButtonEvents.h"
#include "MTPanelTree.h"
#include "ProjectTVHelper.h"
#include "host/Alert.h"
#include "host/ui/Feedback.h"

#include <initializer_list>

namespace {

struct DeleteRow {
    std::initializer_list<const char*> templates;
    WidgetID panel; // the only panel it may be deleted from; 0: any
    MTButtonEvents::DocumentStep step;
};

using Step = MTButtonEvents::DocumentStep;

// clang-format off
const DeleteRow kRows[] = {
    {{"P_Page"}, kMTPanelWID, Step::kPage},
    {{"P_Document"}, kMTPanelWID, Step::kNone},
    {{"P_TextFrame", "P_ImageFrame", "P_Line", "P_Ellipse", "P_Rectangle", "P_Path", "P_Script",
      "P_Pattern", "P_Image", "P_Polygon", "P_StickyNote", "P_ContentMerge"}, 0, Step::kFrames},
    {{"P_Snippet"}, kMTPanelWID, Step::kSnippetFrames},
    {{"P_MasterSnippet"}, kLBPanelWID, Step::kSnippetFrames},
    {{"File", "P_MasterDocument"}, kLBPanelWID, Step::kNone},
    {{"P_Text"}, 0, Step::kNone},
    {{"P_Project"}, kLBPanelWID, Step::kNone},
    {{"Master documents folder", "Snapshots folder", "Folder", "Master grids folder",
      "Master snippets folder", "Soft texts folder", "Projects folder"}, kLBPanelWID, Step::kNone},
    {{"Documents folder"}, 0, Step::kNone},
    {{"Pages folder"}, 0, Step::kPagesFolder},
    {{"Snippets folder"}, kMTPanelWID, Step::kNone},
};
// clang-format on

// The item's children in the tree: a node never opened loads them from the
// server, which no longer has them once the item is deleted.
void LoadChildren(const PMString& itemId, WidgetID panel, WidgetID tree) {
    int32 count = ProjectTVHelper::GetChildCount(itemId, panel, tree);
    for (int32 i = 0; i < count; ++i)
        ProjectTVHelper::GetNthChildID(itemId, i, panel, tree);
}

const DeleteRow* RowOf(const PMString& master) {
    for (const DeleteRow& row : kRows)
        for (const char* name : row.templates)
            if (SameTemplate(master, name))
                return &row;
    return nullptr;
}

} // namespace

void MTButtonEvents::DeleteSelectedItem(WidgetID panel, WidgetID tree) {
    AcquireWaitCursor wait;
    PMString itemId = MTSessionValue("SelectedItemID");
    TCorvantis* facade = MTFacade();
    if (!facade->CheckRequestedPrivelege(itemId, "delete")) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return;
    }
    if (!facade->CheckIfItemCanBeEdited(itemId)) {
        CAlert::WarningAlert(PMString("0x149700kItemCantBeEdited"));
        return;
    }
    PMString master = MTSessionValue("SelectedMaster");
    PMString question = ProjectTVHelper::GetDeleteMessage(itemId, panel, tree);
    const DeleteRow* row = RowOf(master);
    if (!row) {
        CAlert::WarningAlert(PMString("0x149700kLevelDeniedStringKey"));
        return;
    }
    if (row->panel != 0 && row->panel != panel) {
        CAlert::ErrorAlert(PMString("0x149700kWrongTreeSelectedStringKey"));
        return;
    }
    if (CAlert::ModalAlert(question, kOKString, kCancelString, kNullString, 2, 4) == 2)
        return;
    // The snippet's frames and the folder's pages are found through the
    // item's children, read before the server deletes them with the item.
    if (row->step == Step::kSnippetFrames || row->step == Step::kPagesFolder)
        LoadChildren(itemId, panel, tree);
    // The server's deletion comes first: the document loses nothing unless
    // the item is gone on the server too.
    if (facade->DeleteItem(itemId).IsEmpty()) {
        CAlert::WarningAlert(PMString("0x149700kMTItemNotDeletedStringKey"));
        return;
    }
    DeleteInDocument(row->step, itemId, panel, tree);
    ProjectTVHelper::RemoveNode(itemId, panel, tree);
}
