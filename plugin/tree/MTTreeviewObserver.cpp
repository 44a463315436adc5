/*
 * Reacts to selection changes in a tree view by writing the selected item's ID and template name
 * into session values, then having the tree's panel enable its controls for that name. Update
 * passes only list-selection messages on to HandleSelectionChanged, with the widget ID of the tree
 * the observer sits on. HandleSelectionChanged looks that ID up in kTrees to get the row's origin
 * flag and enabling call. Both origin flags are reset on every change, so afterwards only the flag
 * of the tree just used can read "true".
 */
#include "MTTreeviewObserver.h"

#include "CBFieldsWidgetHelper.h"
#include "IProjectTVDataModel.h"
#include "MTPanelLinks.h"
#include "ProjectTVHelper.h"
#include "ProjectTVHooks.h"
#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"
#include "TGenericWidgets.h"
#include "host/Alert.h"
#include "host/ui/TreeView.h"

namespace {

// Button on the kCBPanelWID panel, disabled whenever the kCBTreeWID or kCBFieldsTreeWID tree is
// left without a selection.
constexpr WidgetID kCBInsertVarButtonWID = 0x149810;

void Set(const char* key, const char* value) {
    ProjectTVServer::SetSessionValue(key, PMString(value));
}

// What a selection in each tree does after the session values are written:
// the origin flag it sets ("fromWorkBox" or "fromLibraryBrowser") and the
// panel's enabling.
struct TreeRow {
    WidgetID tree;
    const char* originKey; // set to "true"; null for none
    MTPanelCall enable;
};

constexpr TreeRow kTrees[] = {
    {kIVTreeWID, nullptr, MTPanelCall::kIVEnableControlsOfMaster},
    {kMTTreeWID, nullptr, MTPanelCall::kMTEnableControlsOfMaster},
    {kWBTreeWID, "fromWorkBox", MTPanelCall::kWBEnableControlsOfMaster},
    {kLBTreeWID, "fromLibraryBrowser", MTPanelCall::kLBEnableControlsOfMaster},
    {kCBTreeWID, nullptr, MTPanelCall::kCBEnableControlsOfMaster},
    {kCBFieldsTreeWID, nullptr, MTPanelCall::kCBFieldsEnableControlsOfMaster},
    {kEBTreeWID, nullptr, MTPanelCall::kEBEnableControlsOfMaster},
    {kRVTreeWID, nullptr, MTPanelCall::kRVEnableControlsOfSelectedItem},
};

// Linear search of kTrees; null for a tree not in the table, which then gets only the
// session-value writes.
const TreeRow* RowOf(WidgetID tree) {
    for (const TreeRow& r : kTrees)
        if (r.tree == tree)
            return &r;
    return nullptr;
}

// The fields tree enables through CBFieldsWidgetHelper; every other row goes through MTPanelLinks.
void Enable(MTPanelCall call, const PMString& templateName) {
    if (call == MTPanelCall::kCBFieldsEnableControlsOfMaster)
        CBFieldsWidgetHelper::EnableControlsOfMaster(templateName);
    else
        MTPanelLinks::Call(call, templateName);
}

} // namespace

void MTTreeviewObserver::AutoAttach() {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    // The IsAttached check keeps a repeated AutoAttach from registering the observer twice.
    if (subject && !subject->IsAttached(this, IID_ITREEVIEWCONTROLLER, IID_IOBSERVER))
        subject->AttachObserver(this, IID_ITREEVIEWCONTROLLER, IID_IOBSERVER);
}

void MTTreeviewObserver::AutoDetach() {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (subject && subject->IsAttached(this, IID_ITREEVIEWCONTROLLER, IID_IOBSERVER))
        subject->DetachObserver(this, IID_ITREEVIEWCONTROLLER, IID_IOBSERVER);
}

void MTTreeviewObserver::Update(ClassID theChange, ISubject*, PMIID, void*) {
    if (theChange != kListSelectionChangedMessage)
        return;
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (view)
        HandleSelectionChanged(view->GetWidgetID());
}

bool16 MTTreeviewObserver::CheckIfItemExists(const PMString& itemID) {
    return ProjectTVServer::Facade()->CheckIfItemExist(itemID);
}

void MTTreeviewObserver::HandleSelectionChanged(WidgetID widgetID) {
    InterfacePtr<ITreeViewController> controller(this, IID_ITREEVIEWCONTROLLER);
    InterfacePtr<IProjectTVDataModel> model(this, IID_IPROJECTTVDATAMODEL);
    if (!controller || !model)
        return;
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    // Reset before any early return, so even an unreadable or unknown selection leaves no stale
    // origin flag set.
    Set("fromLibraryBrowser", "false");
    Set("fromWorkBox", "false");
    const TreeRow* row = RowOf(widgetID);

    if (selected.empty()) {
        Set("SelectedMaster", "");
        Set("SelectedItemID", "");
        // A cleared kCBTreeWID selection also empties the fields tree, whose contents follow the
        // selected kCBTreeWID item, and runs its enabling with an empty name.
        if (widgetID == kCBTreeWID) {
            ProjectTVHelper::ClearTree(kCBPanelWID, kCBFieldsTreeWID);
            TGenericWidgets::EnableControl(kCBInsertVarButtonWID, kFalse, kCBPanelWID);
            MTPanelLinks::Call(MTPanelCall::kCBEnableControlsOfMaster, PMString());
        } else if (widgetID == kCBFieldsTreeWID) {
            TGenericWidgets::EnableControl(kCBInsertVarButtonWID, kFalse, kCBPanelWID);
        } else if (row) {
            Enable(row->enable, PMString());
        }
        return;
    }

    PMString itemID;
    // Only the first selected node counts; if its ID cannot be read, the previous SelectedMaster
    // and SelectedItemID stay.
    if (!ProjectTVNodeID::IDOf(selected.front(), itemID))
        return;
    // kRVTreeWID selections go only to the links-selection hook, when one is set; its table row is
    // used only for an empty selection.
    if (widgetID == kRVTreeWID) {
        if (const auto& hook = ProjectTVHooks::GetLinksSelection())
            hook(model, itemID);
        return;
    }
    if (!row)
        return;
    // A missing item only warns; the model's node is still used if present.
    if (!CheckIfItemExists(itemID))
        CAlert::WarningAlert(PMString("0x149700kInvalidMasterSnippetReference"));
    ProjectTVDataNode* node = model->GetNode(itemID);
    if (!node)
        return;
    PMString templateName = node->GetMaster();
    // Every kIVTreeWID selection hides the preview; a "Media folder" master also refills the list
    // content first.
    if (widgetID == kIVTreeWID) {
        if (templateName.Compare(kFalse, "Media folder") == 0)
            MTPanelLinks::Call(MTPanelCall::kIVFillListContent, PMString());
        MTPanelLinks::Call(MTPanelCall::kIVShowHidePreview, PMString("false"));
    }
    // The values first: the workbox and extensions browser read them back.
    ProjectTVServer::SetSessionValue("SelectedMaster", templateName);
    ProjectTVServer::SetSessionValue("SelectedItemID", itemID);
    if (row->originKey)
        Set(row->originKey, "true");
    Enable(row->enable, templateName);
    // The fields context is refreshed with the item ID, not the template name.
    if (widgetID == kCBTreeWID)
        MTPanelLinks::Call(MTPanelCall::kCBRefreshFieldsContext, itemID);
}

CREATE_PMINTERFACE(MTTreeviewObserver, kMTTreeviewObserverImpl)
