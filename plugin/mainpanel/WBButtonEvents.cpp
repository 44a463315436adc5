/*
 * Handles the workbox's buttons. One opens the selected item's project in the main panel, another
 * runs the chosen workflow command on the item held in "SelectedItemID" after a comment dialog.
 * Each command ID is read from the "WorkflowCommands" session value, which the workbox stored when
 * it loaded the item's workflow.
 */
#include "WBButtonEvents.h"

#include "MTButtonEvents.h"
#include "MTModalDialog.h"
#include "MTPanelTree.h"
#include "ProjectTVHelper.h"
#include "TGeneric.h"
#include "WBMenuEvents.h"
#include "WBWidgetHelper.h"
#include "host/ui/Panels.h"

namespace {
constexpr WidgetID kCommands = 0x149787;
constexpr RsrcID kCommentDialogRsrcID = 262;
constexpr WidgetID kCommentLabel = 0x14978B;
constexpr WidgetID kCommentText = 0x14978C;
} // namespace

void WBButtonEvents::OpenProjectAndSelectItem() {
    TCorvantis* facade = MTFacade();
    PMString itemId = ProjectTVHelper::GetSelectedTreeItemId(kWBPanelWID, kWBTreeWID);
    if (itemId.IsEmpty())
        return;
    // A failed look-up is no project: the main tree keeps what it shows.
    PMString project = facade->LookupProject(itemId);
    if (project.IsEmpty() || facade->LastCallFailed())
        return;
    // The steps run in order: note the project, refresh the main panel's project context, expand
    // the item's pages, show the panel, then select the item.
    MTSetSessionValue("ProjectItemID", project);
    MTButtonEvents::RefreshProjectContext(PMString());
    MTButtonEvents::ExpandTreeItems(kMTPanelWID, kMTTreeWID, itemId, "P_Page");
    TGeneric::HidePanel(kMTPanelWID, kFalse);
    MTButtonEvents::FindItem(itemId, kMTPanelWID, kMTTreeWID);
}

void WBButtonEvents::AcceptWfCommand() {
    TCorvantis* facade = MTFacade();
    PMString itemId = MTSessionValue("SelectedItemID");
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IPanelMgr> mgr(app ? app->QueryPanelManager() : nullptr);
    IControlView* panel = mgr ? mgr->GetPanelFromWidgetID(kWBPanelWID) : nullptr;
    InterfacePtr<IPanelControlData> data(panel, IID_IPANELCONTROLDATA);
    // The drop-down is looked up through the panel manager on each call; if any step misses,
    // nothing runs.
    IControlView* list = data ? data->FindWidget(kCommands, 9999) : nullptr;
    InterfacePtr<IDropDownListController> dropDown(list, IID_IDROPDOWNLISTCONTROLLER);
    if (!dropDown)
        return;
    int32 n = dropDown->GetSelected();
    // The command list alternates its entries, so the n-th command's ID is at index 2n; for
    // example, in "a|A|b|B" the choice n = 1 gives "b".
    K2Vector<PMString> entries =
        TGeneric::SplitStringToVector(MTSessionValue("WorkflowCommands"), PMString("|"));
    PMString commandId;
    // A selection of -1 or past the list leaves commandId empty.
    if (n >= 0 && static_cast<size_t>(2 * n) < entries.size())
        commandId = entries[2 * n];
    PMString comment;
    // Cancelling the comment dialog runs nothing.
    if (!DoCommentDialog(PMString("0x149700kMTCommentTitle"), PMString("0x149700kMTCommentText"),
                         PMString("0x149700kMTCommentTitle"), &comment))
        return;
    facade->ExecuteWorkflowCommand(itemId, commandId, comment);
    // After the command the workbox tree is refreshed from its root and the workflow texts are
    // read again.
    WBMenuEvents::RefreshProjectContext(PMString());
    WBWidgetHelper::LoadWorkflowTexts();
}

bool16 WBButtonEvents::DoCommentDialog(PMString title, PMString text, PMString label,
                                       PMString* out) {
    MTModalDialog dialog(kCommentDialogRsrcID, title);
    // If the dialog cannot be built, the call reports false and out is left unchanged.
    if (!dialog.Ready())
        return kFalse;
    dialog.SetText(kCommentText, text);
    dialog.SetText(kCommentLabel, label);
    if (!dialog.Run())
        return kFalse;
    if (out)
        *out = dialog.Text(kCommentText);
    return kTrue;
}
