// The image viewer's actions on its tree and list: refresh, fill, find and
// the buttons' enabling.
#include "IProjectTVDataModel.h"
#include "IVListBoxHelper.h"
#include "IVWidgetHelper.h"
#include "IVWidgets.h"
#include "MTGeneralEvents.h"
#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"
#include "TGenericWidgets.h"
#include "host/Alert.h"
#include "host/ui/Feedback.h"
#include "host/ui/TreeView.h"

namespace {

constexpr RsrcID kIVFindDialogRsrcID = 252;

struct MediaTree {
    InterfacePtr<IProjectTVDataModel> model;
    InterfacePtr<ITreeViewMgr> mgr;
    InterfacePtr<ITreeViewController> controller;
};

// A tree widget that cannot be found leaves all three interfaces null, and callers check the ones
// they use.
MediaTree FindTree() {
    MediaTree t;
    IControlView* tree = IVWidgets::Find(kIVTreeWID);
    if (!tree)
        return t;
    t.model = InterfacePtr<IProjectTVDataModel>(tree, IID_IPROJECTTVDATAMODEL);
    t.mgr = InterfacePtr<ITreeViewMgr>(tree, IID_ITREEVIEWMGR);
    t.controller = InterfacePtr<ITreeViewController>(tree, IID_ITREEVIEWCONTROLLER);
    return t;
}

// The tree view drops its rows and takes the model's root anew.
void ShowModel(const MediaTree& t) {
    if (!t.mgr)
        return;
    t.mgr->ClearTree(kFalse);
    t.mgr->ChangeRoot(kFalse);
}

} // namespace

void IVWidgetHelper::RefreshTV(const PMString& itemID) {
    // The preview is hidden on every refresh, whichever branch follows.
    TGenericWidgets::HideControl(kIVPreviewAreaWID, kTrue, kIVPanelWID);
    MediaTree t = FindTree();
    // With no logged-in user, the tree and the thumbnail list are emptied and the server is not
    // asked for anything.
    if (ProjectTVServer::SessionValue("Username").IsEmpty()) {
        if (!t.model)
            return;
        t.model->ClearTree();
        ShowModel(t);
        IVListBoxHelper::RemoveAll();
        return;
    }
    if (!t.model || !t.mgr || !t.controller)
        return;
    TCorvantis* facade = ProjectTVServer::Facade();
    // An item other than the root is refreshed on its own. Its node is reloaded if the item still
    // exists, or removed with its parent selected if the server reports it gone.
    if (!itemID.IsEmpty() && itemID != ProjectTVHelper::GetRootNode(kIVPanelWID, kIVTreeWID)) {
        if (facade->CheckIfItemExist(itemID)) {
            t.model->PrepareNodeForRefresh(itemID);
            t.mgr->NodeChanged(ProjectTVNodeID::Create(itemID), kTrue, 0);
        } else if (!facade->LastCallFailed()) {
            // Gone from the server. A call that failed says nothing about the
            // item, so its node stays.
            PMString parent = ProjectTVHelper::GetParentID(itemID, kIVPanelWID, kIVTreeWID);
            t.model->ClearTree(K2Vector<PMString>{itemID});
            t.mgr->NodeDeleted(ProjectTVNodeID::Create(itemID));
            t.controller->Select(ProjectTVNodeID::Create(parent), kTrue, kTrue);
        }
        FillListContent();
        return;
    }
    // An empty or root item rebuilds the whole tree from the server's image-library start node;
    // with no start node the tree is shown empty.
    PMString start = facade->GetImagesLibStartNodeId();
    if (start.IsEmpty()) {
        t.model->ClearTree();
        ShowModel(t);
        return;
    }
    t.model->Rebuild(start, false, true, kCallerImageViewer, false);
    ShowModel(t);
    FillListContent();
}

void IVWidgetHelper::FillListContent() {
    // A panel without a scroll panel is left alone. Otherwise the wait cursor lasts until this
    // function returns.
    if (!IVWidgets::Panel() || !IVWidgets::Find(kIVScrollPanelWID))
        return;
    AcquireWaitCursor wait;
    IVListBoxHelper::RemoveAll();
    PMString selected = ProjectTVHelper::GetSelectedTreeItemId(kIVPanelWID, kIVTreeWID);
    PMString templateName = ProjectTVHelper::GetItemsMasterName(selected, kIVPanelWID, kIVTreeWID);
    templateName.ToLower();
    // The list is filled only for a selected item whose lowered template name contains "folder",
    // as "Media Folder" does. Any other selection leaves the list empty after RemoveAll.
    if (templateName.IndexOfString(PMString("folder")) >= 0 && !selected.IsEmpty())
        IVListBoxHelper::FillThumbnailsList(selected, PMString());
}

void IVWidgetHelper::Find() {
    PMString selected = ProjectTVHelper::GetSelectedTreeItemId(kIVPanelWID, kIVTreeWID);
    if (selected.IsEmpty()) {
        CAlert::WarningAlert(PMString("0x149700kNoItemSelectedStringKey"));
        return;
    }
    PMString searchText;
    MTGeneralEvents events;
    if (!events.DoEditBoxDialog(PMString("0x149700kIVFindButtonStringKey"), PMString(),
                                PMString("0x149700kIVFindDialogLabelStringKey"), PMString(),
                                &searchText, kIVFindDialogRsrcID) ||
        searchText.IsEmpty())
        return;
    ShowHidePreview(kFalse);
    // A result of 0 means the reply was empty or held no record with a "|", and it is reported as
    // no hits.
    if (IVListBoxHelper::FillThumbnailsList(selected, searchText) == 0)
        CAlert::InformationAlert(PMString("0x149700kIVWidgetHelper1StringKey"));
}

void IVWidgetHelper::EnableControlsOfMaster(const PMString& templateName) {
    // Find and Refresh are enabled only for the "Media Folder" template and disabled for every
    // other one.
    bool16 on = templateName.Compare(kFalse, PMString("Media Folder")) == 0 ? kTrue : kFalse;
    TGenericWidgets::EnableControl(kIVFindButtonWID, on, kIVPanelWID);
    TGenericWidgets::EnableControl(kIVRefreshButtonWID, on, kIVPanelWID);
}
