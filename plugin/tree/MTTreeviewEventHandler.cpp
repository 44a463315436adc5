/*
 * Handles mouse events on the rows of the plug-in's server-item trees. Each handler first finds
 * the row's place (item ID, tree widget and panel widget) by walking up the widget hierarchy. A
 * right click runs the property dialog in ProjectNodeRightButtonUp, then refreshes either the
 * panel's whole tree after a renumbering or only the one row. A double click selects the item's
 * counterpart in the front document by its template name and then passes the event on to the row's
 * default handler, as left clicks are passed on.
 */
#include "MTTreeviewEventHandler.h"

#include "HostEdition.h"
#include "MTGeneralLinks.h"
#include "MTPanelLinks.h"
#include "ProjectTVHelper.h"
#include "ProjectTVHooks.h"
#include "ProjectTVNodeID.h"
#include "host/Alert.h"
#include "host/Locale.h"
#include "host/ui/Panels.h"
#include "host/ui/TreeView.h"

namespace {

// A right click's refresh of a panel's tree after pages were renumbered.
struct PanelRefresh {
    WidgetID panel;
    MTPanelCall refresh;
};

// A renumbering in a panel not listed here refreshes nothing.
constexpr PanelRefresh kRefreshes[] = {
    {kMTPanelWID, MTPanelCall::kMTRefreshProjectContext},
    {kCBPanelWID, MTPanelCall::kCBRefreshProjectContext},
    {kIVPanelWID, MTPanelCall::kIVRefreshTV},
    {kWBPanelWID, MTPanelCall::kWBRefreshProjectContext},
    {kLBPanelWID, MTPanelCall::kLBRefreshProjectContext},
    {kEBPanelWID, MTPanelCall::kEBRefreshProjectContext},
};

// What a double click selects in the front document, by template name.
enum class Counterpart { kPage, kChildren, kItself, kParent };

struct DoubleClickRow {
    const char* templateName;
    Counterpart what;
};

// Template names not listed here still reach SelectPageItems, with an empty list.
constexpr DoubleClickRow kDoubleClicks[] = {
    {"P_Page", Counterpart::kPage},
    {"P_Snippet", Counterpart::kChildren},
    {"P_MasterSnippet", Counterpart::kChildren},
    {"P_TextFrame", Counterpart::kItself},
    {"P_ImageFrame", Counterpart::kItself},
    {"P_Line", Counterpart::kItself},
    {"P_Rectangle", Counterpart::kItself},
    {"P_Ellipse", Counterpart::kItself},
    {"P_Path", Counterpart::kItself},
    {"P_Script", Counterpart::kItself},
    {"P_Polygon", Counterpart::kItself},
    {"P_StickyNote", Counterpart::kItself},
    {"P_Text", Counterpart::kParent},
    {"P_Image", Counterpart::kParent},
};

WidgetID IDOfView(IPMUnknown* face) {
    InterfacePtr<IControlView> view(face, IID_ICONTROLVIEW);
    // kInvalidWidgetID when the object has no control view, so a missing tree or panel makes
    // FindPlace answer false.
    return view ? view->GetWidgetID() : kInvalidWidgetID;
}

} // namespace

InterfacePtr<IEventHandler> MTTreeviewEventHandler::DefaultHandler() const {
    return InterfacePtr<IEventHandler>(this, IID_IMTDEFAULTEVENTHANDLER);
}

bool16 MTTreeviewEventHandler::FindPlace(Place& place) const {
    InterfacePtr<ITreeNodeIDData> data(this, IID_ITREENODEIDDATA);
    // A row without node data keeps isProjectNode false.
    if (data)
        place.isProjectNode = ProjectTVNodeID::IDOf(data->Get(), place.itemID) ? kTrue : kFalse;
    InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
    if (!parent)
        return kFalse;
    InterfacePtr<ITreeViewMgr> treeMgr(
        static_cast<ITreeViewMgr*>(parent->QueryParentFor(IID_ITREEVIEWMGR)));
    // Without a tree manager among the parents, the tree ID stays invalid.
    place.tree = IDOfView(treeMgr.get());
    // The panel: the nearest parent the panel manager knows by its widget ID.
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IPanelMgr> panels(app ? app->QueryPanelManager() : nullptr);
    // Walks up from the row's own parent; the panel stays invalid when there is no panel manager
    // or no ancestor is a known panel.
    for (IPMUnknown* p = parent->GetParent(); p && panels;) {
        WidgetID id = IDOfView(p);
        if (id != kInvalidWidgetID && panels->GetPanelFromWidgetID(id)) {
            place.panel = id;
            break;
        }
        InterfacePtr<IWidgetParent> up(p, IID_IWIDGETPARENT);
        p = up ? up->GetParent() : nullptr;
    }
    return place.tree != kInvalidWidgetID && place.panel != kInvalidWidgetID;
}

bool16 MTTreeviewEventHandler::LButtonDn(IEvent* e) {
    InterfacePtr<IEventHandler> def = DefaultHandler();
    return def ? def->LButtonDn(e) : kFalse;
}

bool16 MTTreeviewEventHandler::RButtonDn(IEvent* e) {
    InterfacePtr<IEventHandler> def = DefaultHandler();
    // No property dialogs in InCopy: the default handler sees a right-button-up.
    if (IsHostEdition(kInCopyProductFS) || IDOfView(Boss()) != kProjectTVNodeWidgetID)
        return def ? def->RButtonUp(e) : kFalse;
    Place place;
    // The document links panel has no property dialogs; the click is consumed either way, even
    // when no place was found.
    if (!FindPlace(place) || place.panel == kRVPanelWID)
        return kTrue;
    bool16 renumbered = kFalse, written = kFalse;
    bool16 changed = ProjectNodeRightButtonUp(renumbered, written);
    if (changed)
        CAlert::InformationAlert(PMString("0x149700kMTTreeviewEventHandler1StringKey"));
    // A refused write after others that went through (names kept, the list
    // refused) still brings the row up to date.
    if (!(changed || written) || !place.isProjectNode)
        return kTrue;
    // Only a successful renumbering refreshes the whole panel tree, since page numbers in many
    // rows change; any other outcome that reached the server updates the single row.
    if (changed && renumbered) {
        for (const PanelRefresh& r : kRefreshes)
            if (r.panel == place.panel)
                MTPanelLinks::Call(r.refresh, place.itemID);
    } else {
        ProjectTVHelper::UpdateNode(place.itemID, place.panel, place.tree);
    }
    return kTrue;
}

bool16 MTTreeviewEventHandler::ButtonDblClk(IEvent* e) {
    if (IDOfView(Boss()) == kProjectTVNodeWidgetID)
        ProjectNodeDoubleClicked();
    InterfacePtr<IEventHandler> def = DefaultHandler();
    return def ? def->ButtonDblClk(e) : kFalse;
}

void MTTreeviewEventHandler::ProjectNodeDoubleClicked() {
    Place place;
    if (!FindPlace(place) || !place.isProjectNode)
        return;
    if (place.panel == kRVPanelWID) {
        // The document links tree's nodes are the links subsystem's own.
        if (const auto& hook = ProjectTVHooks::GetLinksDoubleClick())
            hook(place.itemID);
        return;
    }
    PMString templateName =
        ProjectTVHelper::GetItemsMasterName(place.itemID, place.panel, place.tree);
    // Items without a template name are ignored.
    if (!templateName.IsEmpty())
        ProjectNodeDoubleClicked_cont(templateName, place.panel, place.tree, place.itemID);
}

void MTTreeviewEventHandler::ProjectNodeDoubleClicked_cont(const PMString& templateName,
                                                           WidgetID panelID, WidgetID treeID,
                                                           const PMString& itemID) {
    IMTGeneralFunctions& functions = MTGeneralLinks::Functions();
    const DoubleClickRow* row = nullptr;
    // The comparison ignores case, so "p_page" matches P_Page.
    for (const DoubleClickRow& r : kDoubleClicks)
        if (templateName.Compare(kFalse, r.templateName) == 0)
            row = &r;
    K2Vector<PMString> ids;
    if (row && row->what == Counterpart::kPage) {
        // kInvalidUID means no page of the front document belongs to the item; the user is told,
        // and no selection is made.
        if (functions.SelectPageByItemId(itemID) == kInvalidUID)
            CAlert::InformationAlert(PMString("0x149700kMTTreeviewEventHandler2StringKey"));
        return;
    }
    if (row && row->what == Counterpart::kChildren) {
        // Snippets select their child items. Children with empty IDs are skipped, so a snippet
        // without children gives an empty selection.
        int32 count = ProjectTVHelper::GetChildCount(itemID, panelID, treeID);
        for (int32 n = 0; n < count; ++n) {
            PMString child = ProjectTVHelper::GetNthChildID(itemID, n, panelID, treeID);
            if (!child.IsEmpty())
                ids.push_back(child);
        }
    } else if (row && row->what == Counterpart::kItself) {
        ids.push_back(itemID);
    } else if (row && row->what == Counterpart::kParent) {
        // Text and image content select the frame holding them, found as the item's parent in the
        // tree.
        PMString parent = ProjectTVHelper::GetParentID(itemID, panelID, treeID);
        if (!parent.IsEmpty())
            ids.push_back(parent);
    }
    // Reached for every template except pages, including with an empty list.
    functions.SelectPageItems(&ids, kTrue);
}

CREATE_PMINTERFACE(MTTreeviewEventHandler, kMTTreeviewEventHandlerImpl)
