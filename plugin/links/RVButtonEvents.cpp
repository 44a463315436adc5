/*
 * Serves the links panel's buttons by reaching the panel's tree through Reach on each call and
 * acting on its RVDataModel. RefreshProjectContext rebuilds the model from a document and resets
 * the view. SelectFrameInTree maps the layout's first selected page item to a node ID and selects
 * that row. LoadItem pauses the document observer, then handles a single node or every child of a
 * group. For each, it checks that the page item, content item and field still exist, then
 * re-renders text frames or reloads image frames. Failures get the missing icon, and the handled
 * items are selected at the end.
 */
#include "RVButtonEvents.h"

#include "IMTFacade.h"
#include "ISelectionSuite.h"
#include "IVWidgetHelper.h"
#include "LayonixID.h"
#include "MTGeneralFunctions.h"
#include "MTObject.h"
#include "PanelTree.h"
#include "PathGuard.h"
#include "ProjectTVNodeID.h"
#include "RVDataModel.h"
#include "RVPanelIDs.h"
#include "RVWidgetHelper.h"
#include "TConnection.h"
#include "TCorvantis.h"
#include "TFunctions.h"
#include "host/Alert.h"
#include "host/FileUtils.h"
#include "host/Subject.h"
#include "host/model/Application.h"
#include "host/model/Document.h"
#include "host/model/Selection.h"
#include "host/ui/Feedback.h"
#include "host/ui/TreeView.h"

namespace {

// The panel's tree and what is on its boss, found anew on every call.
struct Tree : PanelTree {
    // The model on the tree's boss, only when it is an RVDataModel; operator bool needs this as
    // well as a complete tree, so callers may use model without checking again.
    RVDataModel* Model() const { return dynamic_cast<RVDataModel*>(model.get()); }
    explicit operator bool() const { return Complete() && Model(); }
};

Tree Reach() {
    return {PanelTree::Find(kRVPanelWID, kRVTreeWID)};
}

// Returns an empty string when the facade cannot be had, which later makes path joins and
// comparisons fail quietly.
PMString SessionValue(const char* key) {
    Utils<IMTFacade> facade;
    return facade ? facade->GetValueFromKey(key) : PMString();
}

// Detaches the document's observer for the reload and attaches it again on
// every way out, so that the reload's own changes do not rebuild the panel.
class ObserverPause {
public:
    // Detaching happens in the constructor, so the observer is off from the point the pause is
    // made until the end of the enclosing scope.
    explicit ObserverPause(InterfacePtr<IObserver> observer) : fObserver(std::move(observer)) {
        if (fObserver)
            fObserver->AutoDetach();
    }
    ~ObserverPause() {
        if (fObserver)
            fObserver->AutoAttach();
    }
    ObserverPause(const ObserverPause&) = delete;
    ObserverPause& operator=(const ObserverPause&) = delete;

private:
    InterfacePtr<IObserver> fObserver;
};

// A page item the node names that still stands in the document.
bool Stands(const UIDRef& item) {
    // Without a database no lookup is made, so a node whose page item was never found counts as
    // gone.
    const host::model::Object* o = item.GetDataBase() ? host::model::FindObject(item) : nullptr;
    return o && host::model::IsPageItemKind(o->kind);
}

// Reloads the frame's image from the media the content field names: from
// the image viewer's cache when it holds the file, else downloaded there.
// False when no file can be had; the frame then keeps what it shows.
bool ReloadImage(TCorvantis& facade, const UIDRef& frame, const PMString& reference,
                 const PMString& field) {
    const PMString mediaID = facade.GetMediaItemIDByFieldName(reference, field);
    PMString base;
    // The media ID is server text: it joins the path only as one safe component.
    if (!PathGuard::Join(SessionValue("ProjectFolder"),
                         {SessionValue("ServerHost"), PMString("ImageViewer"), mediaID}, base))
        return false;
    // An empty result means the cache has no such file, and the download below is tried instead.
    PMString path = IVWidgetHelper::CheckIfFileExtists(base);
    if (path.IsEmpty())
        path = facade.DownloadImageByFieldName(reference, field, mediaID, "ImageViewer");
    const IDFile file = FileUtils::PMStringToSysFile(path);
    if (path.IsEmpty() || !FileUtils::DoesFileExist(file))
        return false;
    host::model::Database* db = host::model::ModelDB(frame);
    // A graphic frame that already holds content is relinked to the file; any other frame gets a
    // fresh import.
    if (db && host::model::GetFrameType(*db, frame.GetUID()) ==
                  host::model::FrameType::kGraphicWithContent)
        return MTGeneralFunctions().RelinkGraphicFrame(frame, file);
    return TFunctions().ImportResourceToFrame(frame, file);
}

} // namespace

void RVButtonEvents::RefreshProjectContext(IDocument* document) {
    AcquireWaitCursor wait;
    Tree t = Reach();
    if (!t)
        return;
    // The model is rebuilt before the view is cleared and its root changed, so the view reads the
    // new nodes when it redraws.
    t.model->Rebuild(document);
    t.mgr->ClearTree(kTrue);
    t.mgr->ChangeRoot(kFalse);
    RVWidgetHelper::EnableControlsOfSelectedItem();
}

void RVButtonEvents::SelectFrameInTree() {
    Tree t = Reach();
    if (!t)
        return;
    // Deselecting first leaves the tree with nothing selected whenever no node matches below.
    t.controller->DeselectAll(kTrue, kTrue);
    InterfacePtr<ISelectionSuite> suite =
        QueryActiveSelectionSuite<ISelectionSuite>(IID_ISELECTIONSUITE);
    if (!suite) {
        CAlert::InformationAlert("0x149700kNoSelectedFrameInDocStringKey");
        return;
    }
    if (suite->SelectionIsEmpty())
        return;
    const UIDList selection = suite->GetSelection();
    if (selection.IsEmpty())
        return;
    const UIDRef first = selection.GetRef(0);
    // A page item without a CorvantisID is looked up as "tempID" followed by its UID, e.g. UID 305
    // gives "tempID305".
    PMString id = MTObject().GetCorvantisID(first);
    if (id.IsEmpty()) {
        id = PMString("tempID");
        id.AppendNumber(static_cast<int32>(first.GetUID().Get()));
    }
    if (!t.model->GetNode(id))
        return;
    // The node's group is opened, so that its row can take the selection.
    const PMString parent = t.model->GetParentItemID(id);
    // A parent equal to the root means the node is itself a group at top level, which needs no
    // expanding.
    if (!parent.IsEmpty() && parent != t.model->GetRootItemID())
        t.mgr->ExpandNode(ProjectTVNodeID::Create(parent), kFalse);
    const NodeID node = ProjectTVNodeID::Create(id);
    const int32 result = t.controller->Select(node, kTrue, kTrue);
    // Scrolling happens only when the controller reports that the row was selected.
    if (result == ITreeViewController::kSelected ||
        result == ITreeViewController::kSelectedAndScrolled)
        t.mgr->ScrollToNode(node, 2);
}

void RVButtonEvents::SetIcon(RVDataNode* node, InterfacePtr<ITreeViewMgr> treeViewMgr, int16 flag) {
    if (!node)
        return;
    // Only "P_TextFrame" gets the text icons; every other object type gets the other pair.
    const bool text = node->GetObjectType().Compare(kFalse, "P_TextFrame") == 0;
    node->SetIconID(flag ? (text ? kRVFoundTextIcon : kRVFoundOtherIcon)
                         : (text ? kRVMissingTextIcon : kRVMissingOtherIcon));
    if (treeViewMgr)
        treeViewMgr->NodeChanged(ProjectTVNodeID::Create(node->GetCorvantisID()), kFalse, 0);
}

void RVButtonEvents::LoadItem(PMString itemID) {
    IDocument* document = host::model::Application::Get().FrontDocument();
    if (!document)
        return;
    const UIDRef docRef = document->GetDocWorkSpace();
    // The observer is reached through the document's workspace boss; without one nothing is
    // reloaded at all.
    InterfacePtr<IObserver> observer(static_cast<IObserver*>(
        docRef.GetDataBase()->Instantiate(docRef.GetUID(), IID_IMTDOCUMENTOBSERVER)));
    if (!observer)
        return;
    // The pause starts before the remaining checks, so each early return below reattaches the
    // observer through its destructor.
    ObserverPause pause(observer);
    if (itemID.IsEmpty())
        return;
    Tree t = Reach();
    if (!t)
        return;
    RVDataModel* model = t.Model();
    RVDataNode* node = model->GetRVNode(itemID);
    if (!node)
        return;
    const TConnection connection = TConnection::FromSession();
    if (connection.userName.IsEmpty())
        return;
    // Only a session value of "true" selects high resolution; any other value, including an empty
    // one, gives 0.
    const int16 highRes = SessionValue("UseHighRes").Compare(kFalse, "true") == 0 ? 1 : 0;
    TCorvantis* facade = TCorvantis::GetInstance(connection);
    if (!facade)
        return;

    const PMString nodeID = node->GetCorvantisID();
    // A node whose parent is the root is a group: all of its children are reloaded. Any other node
    // reloads only itself.
    const bool isGroup = model->GetParentItemID(nodeID) == model->GetRootItemID();
    K2Vector<PMString> ids;
    if (isGroup) {
        // A group whose content item is gone stops the load with one warning, before any icon
        // changes.
        if (!facade->CheckIfItemExist(nodeID)) {
            CAlert::WarningAlert("0x149700kMTContentItemDoesNotExistsItemStringKey");
            return;
        }
        t.mgr->ExpandNode(ProjectTVNodeID::Create(nodeID), kFalse);
        for (int32 n = 0, count = model->GetChildCount(nodeID); n < count; ++n)
            ids.push_back(model->GetNthChildItemID(nodeID, n));
    } else {
        ids.push_back(nodeID);
    }

    K2Vector<PMString> missing;
    UIDList selection(docRef.GetDataBase());
    const MTObject object;
    for (const PMString& id : ids) {
        // A child ID without a node ends the whole loop, so later children are neither reloaded
        // nor marked.
        RVDataNode* n = model->GetRVNode(id);
        if (!n)
            break;
        const PMString reference = n->GetItemReference();
        const PMString field = n->GetItemField();
        const UIDRef item = n->GetPageItem();
        // A page item deleted since the rebuild has nothing to reload into.
        if (!Stands(item) || !facade->CheckIfItemExist(reference) ||
            !facade->HasField(reference, field)) {
            missing.push_back(id);
            continue;
        }
        // The found icon is set before the reload; an image that then fails is listed as missing
        // and gets the missing icon again below.
        SetIcon(n, t.mgr, kTrue);
        // A node without reference or field keeps the found icon but is neither reloaded nor
        // selected.
        if (reference.IsEmpty() || field.IsEmpty())
            continue;
        // The item is added before its reload, so it is selected at the end even when the reload
        // fails.
        selection.Append(item.GetUID());
        // Nodes under a "tempID" key are rendered without an item ID.
        const PMString renderID = id.Contains("tempID") ? PMString() : id;
        const PMString kind = n->GetObjectType();
        if (kind.Compare(kFalse, "P_TextFrame") == 0) {
            const PMString path =
                facade->RenderItem(renderID, n->GetRenderingID(), kind, reference, field, highRes);
            const IDFile file = FileUtils::PMStringToSysFile(path);
            // A text frame whose rendering cannot be had keeps its content and is not listed as
            // missing.
            if (!path.IsEmpty() && FileUtils::DoesFileExist(file))
                object.LoadFrameContent(docRef, item, file);
        } else if (kind.Compare(kFalse, "P_ImageFrame") == 0 ||
                   kind.Compare(kFalse, "P_EmptyImageFrame") == 0) {
            if (!ReloadImage(*facade, item, reference, field))
                missing.push_back(id);
        }
    }

    if (!missing.empty()) {
        for (const PMString& id : missing)
            SetIcon(model->GetRVNode(id), t.mgr, kFalse);
        // A single node gets one message; a group gets another for two or more missing children
        // and a third for exactly one.
        const char* key = !isGroup              ? "0x149700kMTFieldDoesNotExistsItemStringKey2"
                          : missing.size() >= 2 ? "0x149700kMTFieldDoesNotExistsItemStringKey1"
                                                : "0x149700kMTFieldDoesNotExistsItemStringKey3";
        CAlert::WarningAlert(key);
    }
    // Selects every item appended above, whether its reload succeeded or not.
    MTGeneralFunctions().SelectPageItemByUIDRef(selection, kTrue);
}
