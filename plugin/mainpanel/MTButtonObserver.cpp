/*
 * Routes clicks on the plugin's push buttons to their handlers. AutoAttach and AutoDetach attach
 * the observer only to widgets in a fixed set. On a true-state message, Update finds the widget's
 * row in a table built from MTButtonRows.def. The row sets the library-browser and work-box origin
 * flags in the session, names the tree whose selection SetKeys stores, and supplies the action,
 * which receives that tree's selected ID.
 */
#include "MTButtonObserver.h"

#include "CBButtonEvents.h"
#include "EBButtonEvents.h"
#include "IProjectTVDataModel.h"
#include "IVWidgetHelper.h"
#include "LBButtonEvents.h"
#include "MTButtonEvents.h"
#include "MTPage.h"
#include "MTPanelLinks.h"
#include "PanelClipboard.h"
#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"
#include "RVButtonEvents.h"
#include "WBButtonEvents.h"
#include "WBMenuEvents.h"
#include "host/ui/Panels.h"

#include <algorithm>
#include <iterator>

namespace {

// The buttons the observer attaches to.
constexpr WidgetID kAttachSet[] = {
    0x149701, 0x149702, 0x149703, 0x149704, 0x149705, 0x149706, 0x149707, 0x149708,
    0x149729, 0x14972A, 0x14972F, 0x14973A, 0x14973B, 0x14974D, 0x149750, 0x149751,
    0x149754, 0x149760, 0x149761, 0x149772, 0x14977D, 0x14977F, 0x149784, 0x149785,
    0x149786, 0x149793, 0x149796, 0x149797, 0x149798, 0x14979A, 0x14979B, 0x14979E,
    0x14979F, 0x1497A0, 0x1497BE, 0x1497C0, 0x1497C1, 0x1497FB, 0x149810, 0x149818,
    0x149819, 0x14981A, 0x14981B, 0x14981C, 0x14981D, 0x14981E, 0x14981F, 0x149820,
    0x149821, 0x149822, 0x1498F4, 0x1498F5, 0x1498F6, 0x1498F7, 0x1498F8, 0x14992B,
};

// A linear search; a widget outside the list is neither attached nor detached.
bool InAttachSet(WidgetID id) {
    return std::find(std::begin(kAttachSet), std::end(kAttachSet), id) != std::end(kAttachSet);
}

// The trees whose selection a row stores, by panel and tree widget.
enum ButtonPair {
    // Each value indexes kPairs, so the enum and that table must keep the same order. kNoPair maps
    // to an entry Update never reads.
    kNoPair,
    kMainPair,
    kLibraryPair,
    kContentPair,
    kFieldsPair,
    kWorkboxPair,
    kExtensionsPair,
    kLinksPair
};
struct PairWidgets {
    WidgetID panel;
    WidgetID tree;
};
// The content and fields pairs share one panel and differ only in the tree.
constexpr PairWidgets kPairs[] = {
    {0, 0},
    {kMTPanelWID, kMTTreeWID},
    {kLBPanelWID, kLBTreeWID},
    {kCBPanelWID, kCBTreeWID},
    {kCBPanelWID, kCBFieldsTreeWID},
    {kWBPanelWID, kWBTreeWID},
    {kEBPanelWID, kEBTreeWID},
    {kRVPanelWID, kRVTreeWID},
};

PMString SelectedIn(WidgetID panel, WidgetID tree) {
    return ProjectTVHelper::GetSelectedTreeItemId(panel, tree);
}

// Cut and copy: the clipboard names the item SetKeys stored.
void Clip(const char* command) {
    // Stores the command along with the item ID SetKeys last wrote; Update refreshes that key only
    // for rows that have a pair.
    ProjectTVServer::SetSessionValue("cpCommand", PMString(command));
    ProjectTVServer::SetSessionValue("cpItemID", ProjectTVServer::SessionValue("SelectedItemID"));
}

struct ButtonRow {
    WidgetID button;
    // Either origin string may be null, and that flag then keeps the "false" Update wrote.
    const char* fromLibraryBrowser;
    const char* fromWorkBox;
    ButtonPair pair;
    // A plain function pointer, which the captureless lambdas in the table convert to.
    void (*action)(const PMString& selected);
};

// Each row from the definitions file becomes a lambda that runs its action text with the selected
// ID in scope. The void cast keeps actions that ignore the ID free of unused-parameter warnings.
const ButtonRow kRows[] = {
#define MT_BUTTON(widget, fromLB, fromWB, pair, act)                                               \
    {widget, fromLB, fromWB, pair, [](const PMString& selected) {                                  \
         (void)selected;                                                                           \
         act;                                                                                      \
     }},
#include "MTButtonRows.def"
};

// Returns the first row for the widget, or null when there is none; Update then does nothing more.
const ButtonRow* RowOf(WidgetID id) {
    for (const ButtonRow& r : kRows)
        if (r.button == id)
            return &r;
    return nullptr;
}

} // namespace

void MTButtonObserver::AutoAttach() {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!subject || !view || !InAttachSet(view->GetWidgetID()))
        return;
    // The IsAttached check keeps repeated calls from attaching the observer twice.
    if (!subject->IsAttached(this, IID_ITRISTATECONTROLDATA, IID_IOBSERVER))
        subject->AttachObserver(this, IID_ITRISTATECONTROLDATA, IID_IOBSERVER);
}

void MTButtonObserver::AutoDetach() {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!subject || !view || !InAttachSet(view->GetWidgetID()))
        return;
    if (subject->IsAttached(this, IID_ITRISTATECONTROLDATA, IID_IOBSERVER))
        subject->DetachObserver(this, IID_ITRISTATECONTROLDATA, IID_IOBSERVER);
}

void MTButtonObserver::Update(ClassID theChange, ISubject*, PMIID, void*) {
    if (theChange != kTrueStateMessage)
        return;
    // Both origin flags go back to "false" on every true-state click, before the row is even
    // looked up.
    ProjectTVServer::SetSessionValue("fromLibraryBrowser", PMString("false"));
    ProjectTVServer::SetSessionValue("fromWorkBox", PMString("false"));
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IPanelMgr> panels(app ? app->QueryPanelManager() : nullptr);
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!panels || !view)
        return;
    const ButtonRow* row = RowOf(view->GetWidgetID());
    if (!row)
        return;
    if (row->fromLibraryBrowser)
        ProjectTVServer::SetSessionValue("fromLibraryBrowser", PMString(row->fromLibraryBrowser));
    if (row->fromWorkBox)
        ProjectTVServer::SetSessionValue("fromWorkBox", PMString(row->fromWorkBox));
    PMString selected;
    // SetKeys runs before the action, so handlers that read the session keys see this tree's
    // selection.
    if (row->pair != kNoPair) {
        const PairWidgets& p = kPairs[row->pair];
        SetKeys(p.panel, p.tree);
        selected = SelectedIn(p.panel, p.tree);
    }
    row->action(selected);
}

void MTButtonObserver::SetKeys(WidgetID panelWidget, WidgetID treeWidget) {
    // Without a usable selection in this tree both keys are emptied, so that
    // no button acts on an item picked earlier in another panel.
    PMString master, id;
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IPanelMgr> panels(app ? app->QueryPanelManager() : nullptr);
    IControlView* panel = panels ? panels->GetPanelFromWidgetID(panelWidget) : nullptr;
    InterfacePtr<IPanelControlData> data(panel, IID_IPANELCONTROLDATA);
    IControlView* tree = data ? data->FindWidget(treeWidget, 9999) : nullptr;
    InterfacePtr<ITreeViewMgr> mgr(tree, IID_ITREEVIEWMGR);
    InterfacePtr<ITreeViewController> controller(tree, IID_ITREEVIEWCONTROLLER);
    InterfacePtr<IProjectTVDataModel> model(tree, IID_IPROJECTTVDATAMODEL);
    if (mgr && controller && model) {
        NodeIDList selected;
        controller->GetSelectedItems(selected);
        PMString candidate;
        // Only the first selected node counts. A node whose ID cannot be read, or that the model
        // does not know, leaves both keys empty.
        if (!selected.empty() && ProjectTVNodeID::IDOf(selected.front(), candidate))
            if (ProjectTVDataNode* node = model->GetNode(candidate)) {
                master = node->GetMaster();
                id = candidate;
            }
    }
    // Both keys are written even when empty.
    ProjectTVServer::SetSessionValue("SelectedMaster", master);
    ProjectTVServer::SetSessionValue("SelectedItemID", id);
}

CREATE_PMINTERFACE(MTButtonObserver, kMTButtonObserverImpl)
