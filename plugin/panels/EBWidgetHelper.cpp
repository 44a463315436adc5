#include "EBWidgetHelper.h"

#include "ProjectTVHelper.h"
#include "ProjectTVServer.h"
#include "ProjectTreeIDs.h"
#include "TGeneric.h"

namespace {

constexpr int kButtons = 14;
// Refresh, load, save, add, new folder, delete, cut, copy, paste, first, last,
// up, down, variable.
constexpr WidgetID kButtonWidgets[kButtons] = {0x1497BE, 0x1497C0, 0x1497C1, 0x149818, 0x149819,
                                               0x14981A, 0x14981B, 0x14981C, 0x14981D, 0x14981E,
                                               0x14981F, 0x149820, 0x149821, 0x149822};

struct EnablingRow {
    const char* templateName; // nullptr: matched by the rules below the table
    bool cells[kButtons];
};

// clang-format off
const EnablingRow kRows[] = {
    //                      refr load save add fold del cut copy paste first last up down var
    {"Task",                {1,   1,   0,   0,  0,   0,  0,  0,   0,    0,    0,   0, 0,   0}},
    {"ContentMerge",        {1,   1,   1,   0,  0,   1,  1,  1,   0,    1,    1,   1, 1,   1}},
    {"Pattern",             {1,   1,   0,   0,  0,   0,  0,  0,   0,    0,    0,   0, 0,   1}},
    {"P_MasterScript",      {1,   0,   0,   0,  0,   0,  0,  0,   0,    0,    0,   0, 0,   1}},
};
const char kMergeFolder[] = "Content merge folder";
// A content-merge folder directly below the root, and anywhere else.
const EnablingRow kTopMergeFolderRow =
                            {kMergeFolder, {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0}};
const EnablingRow kMergeFolderRow =
                            {kMergeFolder, {1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}};
const EnablingRow kEmptyRow = {nullptr, {}};
const EnablingRow kOtherRow = {nullptr, {1}};
// clang-format on

bool Same(const PMString& a, const char* b) {
    return a.Compare(kFalse, PMString(b)) == 0;
}

} // namespace

void EBWidgetHelper::EnableControlsOfMaster(PMString templateName) {
    // Read on every call, whatever the template name.
    PMString selected = ProjectTVServer::SessionValue("SelectedItemID");
    PMString parent = ProjectTVHelper::GetParentID(selected, kEBPanelWID, kEBTreeWID);
    PMString root = ProjectTVHelper::GetRootNode(kEBPanelWID, kEBTreeWID);

    const EnablingRow* row = nullptr;
    for (const EnablingRow& r : kRows)
        if (Same(templateName, r.templateName)) {
            row = &r;
            break;
        }
    if (!row) {
        // An item the model lacks has an empty parent: a folder anywhere else.
        // The root's own row, a content-merge folder too, keeps its place as
        // the folders below it do: it is not deleted, cut or moved.
        const bool top = parent.Compare(kTrue, root) == 0 ||
                         (!root.IsEmpty() && selected.Compare(kTrue, root) == 0);
        if (Same(templateName, kMergeFolder))
            row = top ? &kTopMergeFolderRow : &kMergeFolderRow;
        else
            row = templateName.IsEmpty() ? &kEmptyRow : &kOtherRow;
    }
    for (int b = 0; b < kButtons; ++b)
        TGeneric::EnableControl(kButtonWidgets[b], row->cells[b] ? kTrue : kFalse, kEBPanelWID);
}
