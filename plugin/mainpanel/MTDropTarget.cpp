/*
 * Implements the drop target of the main tree's rows. CouldAcceptTypes screens a drag by flavor
 * and by the masters of the dragged item (read from kDragItemIdKey) and of the target row.
 * ProcessDragDropCommand sends layout page items to DropPageItems and anything else to
 * DropTreeItem. DropTreeItem applies edition, permission and text-frame checks, asks the facade
 * for a drop action code, and hands it to CarryOutDropAction. CarryOutDropAction runs the matching
 * row of kDropActions, a table built from MTDropActions.def, as up to three steps in order.
 */
#include "MTDropTarget.h"

#include "HostEdition.h"
#include "MTButtonEvents.h"
#include "MTDragFlavors.h"
#include "MTGeneralFunctions.h"
#include "MTObject.h"
#include "MTPage.h"
#include "MTPanelLinks.h"
#include "MTPanelTree.h"
#include "MTSnippet.h"
#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "ProjectTreeIDs.h"
#include "RVButtonEvents.h"
#include "host/Alert.h"
#include "host/model/Application.h"
#include "host/ui/Feedback.h"
#include "host/ui/TreeView.h"

#include <algorithm>
#include <initializer_list>

namespace {

// The host's cursor resource of a drag over a row that takes it.
constexpr int32 kDropCursor = 370;

// A table row with fewer than three steps leaves the rest default-initialised to kNone, which ends
// the row.
enum DropStepKind {
    kNone, // the rest of a row
    kInfo,
    kWarning,
    kRefreshMain,
    kRefreshLibrary,
    kLoadSnippet,
    kLoadPage,
    kIfLoaded,
    kSnapshotPage,
    kSnapshotAll,
    kOpenProject,
    kPlaceAndThread,
};
struct DropStep {
    DropStepKind kind = kNone;
    // The string-table key shown by kInfo, kWarning and kIfLoaded steps.
    const char* key = nullptr;
};
struct DropActionRow {
    // first and last form an inclusive range of action codes.
    int32 first, last;
    DropStep steps[3];
};

constexpr DropActionRow kDropActions[] = {
#define DROP_ACTION(First, Last, ...) {First, Last, {__VA_ARGS__}},
#include "MTDropActions.def"
};

// The rows are scanned in table order, so when ranges overlap, the first listed row wins; a code
// in no range yields null.
const DropActionRow* FindDropAction(int32 code) {
    for (const DropActionRow& row : kDropActions)
        if (code >= row.first && code <= row.last)
            return &row;
    return nullptr;
}

// Page-item kinds a library-browser item may not be dropped onto.
constexpr const char* kPageItemTemplates[] = {
    "P_TextFrame",  "P_ImageFrame",   "P_Line",       "P_Ellipse", "P_Rectangle",
    "P_Path",       "P_Script",       "P_Pattern",    "P_Image",   "P_Polygon",
    "P_StickyNote", "P_ContentMerge", "ContentMerge", "P_Text"};
// Extensions-browser items the main tree takes.
constexpr const char* kExtensionTemplates[] = {"ContentMerge", "Task", "Pattern", "P_MasterScript",
                                               "P_Script"};

// Names are compared with SameTemplate; an empty name list never matches.
bool OneOf(const PMString& name, std::initializer_list<const char*> list) {
    return std::any_of(list.begin(), list.end(),
                       [&](const char* t) { return SameTemplate(name, t); });
}
// The array overload serves the constexpr template tables above.
template <size_t N> bool OneOf(const PMString& name, const char* const (&list)[N]) {
    return std::any_of(std::begin(list), std::end(list),
                       [&](const char* t) { return SameTemplate(name, t); });
}

// Below, a non-empty result is read as the item belonging to that panel's tree.
PMString MasterIn(const PMString& id, WidgetID panel, WidgetID tree) {
    return ProjectTVHelper::GetItemsMasterName(id, panel, tree);
}

bool RowItem(const IPMUnknown* row, PMString& id) {
    InterfacePtr<ITreeNodeIDData> data(row, IID_ITREENODEIDDATA);
    return data && ProjectTVNodeID::IDOf(data->Get(), id);
}

// The tree the row belongs to.
WidgetID TreeOf(const IPMUnknown* row) {
    InterfacePtr<IWidgetParent> parent(row, IID_IWIDGETPARENT);
    InterfacePtr<IPMUnknown> tree(parent ? parent->QueryParentFor(IID_ITREEVIEWMGR) : nullptr);
    InterfacePtr<IControlView> view(tree, IID_ICONTROLVIEW);
    // The result is kInvalidWidgetID when the row has no tree-view-manager parent.
    return view ? view->GetWidgetID() : kInvalidWidgetID;
}

void RefreshDocumentLinks() {
    RVButtonEvents().RefreshProjectContext(host::model::Application::Get().FrontDocument());
}

// Builds the item on the document page linked to its page item; false when
// no such page can be made current.
bool LoadOnItsPage(const PMString& id) {
    MTGeneralFunctions gf;
    // The page is the item's P_Page parent in the main tree. SelectPageByItemId answering
    // kInvalidUID means it could not be made current, and nothing is built.
    PMString page = gf.GetParentOfMaster(id, PMString("P_Page"), kMTPanelWID, kMTTreeWID);
    if (gf.SelectPageByItemId(page) == kInvalidUID)
        return false;
    MTObject().Load(id, kMTPanelWID, kMTTreeWID);
    return true;
}

// Code 26: the dragged frame and the target built on their pages, every
// frame of the dragged frame's flow built, and the target's flow threaded.
ErrorCode PlaceAndThread(const PMString& dragged, const PMString& target) {
    IDocument* doc = host::model::Application::Get().FrontDocument();
    // Without a front document nothing can be placed, so the user is asked to open a master first.
    if (!doc) {
        CAlert::InformationAlert(PMString("0x149700kOpenMasterFirstStringKey"));
        return kFailure;
    }
    // The dragged frame must be built; the target is built too, but a failure there does not stop
    // threading.
    if (!LoadOnItsPage(dragged))
        return kFailure;
    (void)LoadOnItsPage(target);
    MTGeneralFunctions gf;
    UIDRef frame = gf.GetCvPageItemUidRef(dragged);
    if (frame.GetDataBase() == nullptr || frame.GetUID() == kInvalidUID)
        return kFailure;
    // Frames are gathered by the dragged frame's FlowName label across the whole document
    // workspace; when none match, the drop fails.
    PMString flow = MTObject().GetScriptTagValue(frame, PMString("FlowName"));
    UIDList all = gf.GetListOfAllItems(doc->GetDocWorkSpace(), kFalse);
    UIDList frames = gf.FilterConnectedFrames(&all, flow);
    if (frames.IsEmpty())
        return kFailure;
    for (int32 i = 0; i < frames.Length(); ++i) {
        // Each frame of the flow is built by its Corvantis ID, and a frame that cannot be loaded
        // is skipped.
        PMString id = MTObject().GetCorvantisID(frames.GetRef(i));
        (void)LoadOnItsPage(id);
    }
    // Threading comes after every build, so the flow's frames exist on their pages.
    gf.ConnectTextFrames(target, doc);
    return kSuccess;
}

// "write" and editability of the row's item, before page items join it.
bool MayAddTo(const PMString& target) {
    TCorvantis* facade = MTFacade();
    // Write privilege is checked before editability, so a user lacking both sees only the
    // permission error.
    if (!facade->CheckRequestedPrivelege(target, "write")) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return false;
    }
    if (!facade->CheckIfItemCanBeEdited(target)) {
        CAlert::WarningAlert(PMString("0x149700kItemCantBeEdited"));
        return false;
    }
    return true;
}

} // namespace

DragDrop::TargetResponse MTDropTarget::CouldAcceptTypes(DataObjectIterator* iterator,
                                                        const IDragDropSource*,
                                                        const IDragDropController*) const {
    if (!iterator)
        return kWontAcceptTargetResponse;
    DragDrop::DataExchangeResponse match = DragDrop::kNoMatch;
    // The flavors are tried in order, stopping at the first full match. Otherwise match keeps the
    // last flavor's response and the drag is refused.
    for (PMFlavor f : {kPageItemFlavor, kCBTreeNodeFlavor, kMTProjectFlavor}) {
        match = iterator->FlavorExistsWithPriorityInAllObjects(f);
        if (match == DragDrop::kMatch)
            break;
    }
    if (match != DragDrop::kMatch)
        return kWontAcceptTargetResponse;
    PMString target;
    if (!RowItem(this, target))
        return kWontAcceptTargetResponse;
    const DragDrop::TargetResponse accept(match, 1, 0, 1, 0);
    // A value left by an earlier drag steers this one too: only an empty one
    // accepts at once.
    PMString dragged = MTSessionValue(kDragItemIdKey);
    if (dragged.IsEmpty())
        return accept;
    // The dragged item's masters in the content, library and extensions browsers tell which
    // browser it comes from; the target's master comes from the main tree.
    PMString cb = MasterIn(dragged, kCBPanelWID, kCBTreeWID);
    PMString lb = MasterIn(dragged, kLBPanelWID, kLBTreeWID);
    PMString eb = MasterIn(dragged, kEBPanelWID, kEBTreeWID);
    PMString m = MasterIn(target, kMTPanelWID, kMTTreeWID);
    // For example, a library-browser item is refused on a P_TextFrame row and accepted on a P_Page
    // row. A content-browser item goes only onto pages and snippets.
    if (!cb.IsEmpty() && !OneOf(m, {"P_Page", "P_Snippet"}))
        return kWontAcceptTargetResponse;
    if (!eb.IsEmpty() && !OneOf(eb, kExtensionTemplates))
        return kWontAcceptTargetResponse;
    if (!lb.IsEmpty() && OneOf(m, kPageItemTemplates))
        return kWontAcceptTargetResponse;
    return accept;
}

void MTDropTarget::DoDragEnter() {
    DragDrop::SetDragCursor(kDropCursor);
}

bool16 MTDropTarget::IsDragFromPage(IDragDropController* controller) {
    // Internalizing the page-item flavor fills the target handler's scrap; the drag comes from a
    // page only when that scrap lists at least one item.
    if (!controller || controller->InternalizeDrag(kPageItemFlavor, kPageItemFlavor) != kSuccess)
        return kFalse;
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
    InterfacePtr<IPageItemScrapData> scrap(handler, IID_IPAGEITEMSCRAPDATA);
    return scrap && scrap->CreateUIDList().Length() > 0;
}

ErrorCode MTDropTarget::ProcessDragDropCommand(IDragDropController* controller,
                                               DragDrop::eCommandType) {
    // The wait cursor lasts for the whole drop.
    AcquireWaitCursor wait;
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    // Every tree's rows carry the same widget ID here; only the main tree's
    // rows take drops.
    if (!view || view->GetWidgetID() != kProjectTVNodeWidgetID || TreeOf(this) != kMTTreeWID)
        return kSuccess;
    PMString target;
    // A main-tree row with no server item fails the drop, whereas rows of other trees report
    // success without doing anything.
    if (!RowItem(this, target))
        return kFailure;
    // Page items take precedence, so a drag carrying them never reaches DropTreeItem, even when
    // dragItemId is set.
    if (IsDragFromPage(controller))
        return DropPageItems(target);
    return DropTreeItem(target);
}

ErrorCode MTDropTarget::DropPageItems(const PMString& target) {
    PMString m = MasterIn(target, kMTPanelWID, kMTTreeWID);
    // Only snippet and page rows take page items, and only after MayAddTo; any other row gets a
    // warning.
    if (SameTemplate(m, "P_Snippet")) {
        if (MayAddTo(target)) {
            // The project context is refreshed only when at least one item was added; document
            // links are refreshed either way.
            if (MTSnippet().AddSelectedPageItems(target) > 0)
                MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, target);
            RefreshDocumentLinks();
        }
    } else if (SameTemplate(m, "P_Page")) {
        if (MayAddTo(target)) {
            // A page either reminds the user that the items were saved and refreshes the tree, or
            // shows the failure message.
            if (MTPage().AddSelectedPageItems(target)) {
                CAlert::InformationAlert(PMString("0x149700kItemsSavedRemindMasterStringKey"));
                MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, target);
            } else {
                CAlert::InformationAlert(PMString("0x149700kMTButtonEvents28StringKey"));
            }
            RefreshDocumentLinks();
        }
    } else {
        CAlert::WarningAlert(PMString("0x149700kMTDropHandler1StringKey"));
    }
    // The host is told the page items stay where they were.
    return kFailure;
}

ErrorCode MTDropTarget::DropTreeItem(const PMString& target) {
    // Without the session value the dragged item is unknown, so the drop fails without a message.
    PMString dragged = MTSessionValue(kDragItemIdKey);
    if (dragged.IsEmpty())
        return kFailure;
    PMString lb = MasterIn(dragged, kLBPanelWID, kLBTreeWID);
    PMString m = MasterIn(target, kMTPanelWID, kMTTreeWID);
    PMString cb = MasterIn(dragged, kCBPanelWID, kCBTreeWID);
    TCorvantis* facade = MTFacade();

    // InCopy-only rules. For example, a P_MasterSnippet dropped on a P_Page row is refused, a
    // P_Project passes wherever it is dropped, and any item passes on a P_Snippet row.
    if (IsHostEdition(kInCopyProductFS)) {
        PMString t = facade->GetItemTemplateName(dragged);
        if (!SameTemplate(t, "P_Project") && !SameTemplate(m, "P_Snippet")) {
            if (!SameTemplate(m, "P_Page") ||
                OneOf(t, {"Workflow", "State", "P_MasterSnippet", "P_Snippet"})) {
                CAlert::InformationAlert(PMString("0x149700kMTDropHandler1StringKey"));
                return kFailure;
            }
        }
        // In InCopy, a content-browser item dropped on a page or snippet needs the target to be
        // checked out first.
        if (OneOf(m, {"P_Page", "P_Snippet"}) && !cb.IsEmpty() &&
            !facade->CheckItemIsCheckedOut(target)) {
            CAlert::InformationAlert(PMString("0x149700kItemWasNotCheckedOutBefore"));
            return kFailure;
        }
    }

    // Always asked; only a library-browser project goes without it.
    bool16 mayWrite = facade->CheckRequestedPrivelege(target, "write");
    // Without write permission, the drop still goes on when the dragged item's library master is
    // P_Project.
    if (!mayWrite && !SameTemplate(lb, "P_Project")) {
        CAlert::ErrorAlert(PMString("0x149700kNoPermissionStringKey"));
        return kFailure;
    }

    // A content-browser content item dropped on a page, unless it is a library snippet or master
    // snippet, needs an editable target and the user's confirmation; a modal result of 2 ends the
    // drop.
    if (SameTemplate(m, "P_Page") && !OneOf(lb, {"P_Snippet", "P_MasterSnippet"}) &&
        !cb.IsEmpty() && facade->CheckIfContentItem(dragged)) {
        if (!facade->CheckIfItemCanBeEdited(target)) {
            CAlert::InformationAlert(PMString("0x149700kItemCantBeEdited"));
            return kFailure;
        }
        if (CAlert::ModalAlert(PMString("0x149700kMTDropHandler42StringKey"), kOKString,
                               kCancelString, kNullString, 2, 4) == 2)
            return kFailure;
    }

    if (SameTemplate(m, "P_TextFrame")) {
        // A main-tree text frame dropped on another text frame is refused when the target has an
        // Item Field value or any child. The message depends on whether its first child is P_Text.
        if (SameTemplate(MasterIn(dragged, kMTPanelWID, kMTTreeWID), "P_TextFrame")) {
            PMString field = facade->GetDataFieldValue(target, "Item Field");
            if (!field.IsEmpty()) {
                CAlert::InformationAlert(PMString("0x149700kMTDropHandler44StringKey"));
                return kFailure;
            }
            if (ProjectTVHelper::GetChildCount(target, kMTPanelWID, kMTTreeWID) > 0) {
                PMString first = ProjectTVHelper::GetNthChildID(target, 0, kMTPanelWID, kMTTreeWID);
                bool text = SameTemplate(MasterIn(first, kMTPanelWID, kMTTreeWID), "P_Text");
                CAlert::InformationAlert(PMString(text ? "0x149700kMTDropHandler45StringKey"
                                                       : "0x149700kMTDropHandler46StringKey"));
                return kFailure;
            }
        }
        PMString flow = facade->GetDataFieldValue(target, "FlowName");
        PMString eb = MasterIn(dragged, kEBPanelWID, kEBTreeWID);
        // Master scripts and content merges from the extensions browser are refused on a text
        // frame that already has a flow name.
        if (OneOf(eb, {"P_MasterScript", "ContentMerge"}) && !flow.IsEmpty()) {
            CAlert::InformationAlert(PMString("0x149700kMTDropHandler44StringKey"));
            return kFailure;
        }
    }

    // The facade decides the action, and its code selects the table row.
    int32 code = facade->ProcessDragAndDropCommand(dragged, target);
    if (CarryOutDropAction(code, dragged, target) != kSuccess)
        return kFailure; // a failed placing keeps "dragItemId"
    // Clearing the value only after success means a later drag is no longer screened by this item.
    MTSetSessionValue(kDragItemIdKey, PMString());
    return kSuccess;
}

ErrorCode MTDropTarget::CarryOutDropAction(int32 code, const PMString& dragged,
                                           const PMString& target) {
    const DropActionRow* row = FindDropAction(code);
    // An unlisted code does nothing and counts as success.
    if (!row)
        return kSuccess;
    // How the row's load ended, and whether it said so itself.
    MTLoadOutcome outcome = MTLoadOutcome::kLoaded;
    // loaded starts true, so a kIfLoaded step with no load before it shows its message.
    bool16 loaded = kTrue;
    for (const DropStep& step : row->steps) {
        switch (step.kind) {
        case kNone:
            // kNone ends the row early with success.
            return kSuccess;
        case kInfo:
            CAlert::InformationAlert(PMString(step.key));
            break;
        case kWarning:
            CAlert::WarningAlert(PMString(step.key));
            break;
        case kRefreshMain:
            MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, target);
            break;
        case kRefreshLibrary:
            MTPanelLinks::Call(MTPanelCall::kLBRefreshProjectContext, target);
            break;
        case kLoadSnippet:
            loaded = MTSnippet().Load(target, kMTPanelWID, kMTTreeWID, &outcome);
            break;
        case kLoadPage:
            loaded = MTPage().LoadPage(target, kMTPanelWID, kMTTreeWID, &outcome);
            break;
        case kIfLoaded:
            // After a failed load, the generic warning appears only when MTLoadTold says the load
            // did not report the problem itself.
            if (loaded)
                CAlert::InformationAlert(PMString(step.key));
            else if (!MTLoadTold(outcome))
                CAlert::WarningAlert(PMString("0x149700kMTLoadFailedStringKey"));
            break;
        case kSnapshotPage:
        case kSnapshotAll:
            // kSnapshotAll passes 1 and kSnapshotPage passes 0. A failed snapshot skips the row's
            // remaining steps but still reports success.
            if (!MTButtonEvents::CreateSnapshot(kMTPanelWID, kMTTreeWID, target,
                                                step.kind == kSnapshotAll ? 1 : 0, dragged))
                return kSuccess;
            break;
        case kOpenProject:
            // The dragged project becomes ProjectItemID, the main tree is refreshed with no
            // target, and its items are expanded with P_Page.
            MTSetSessionValue("ProjectItemID", dragged);
            MTPanelLinks::Call(MTPanelCall::kMTRefreshProjectContext, PMString());
            MTButtonEvents::ExpandTreeItems(kMTPanelWID, kMTTreeWID, dragged, PMString("P_Page"));
            break;
        case kPlaceAndThread:
            // Placing ends the row with its own result; it is the only step that can fail the
            // drop.
            return PlaceAndThread(dragged, target);
        }
    }
    return kSuccess;
}

CREATE_PMINTERFACE(MTDropTarget, kPnlTrvDropTargetImpl)
