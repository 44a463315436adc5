// The extensions browser's actions on the front document: loading a content
// merge or running a task, saving a content-merge frame, text variables.
#include "BrowserActions.h"
#include "CBButtonEvents.h"
#include "EBButtonEvents.h"
#include "MTGeneralFunctions.h"
#include "MTObject.h"
#include "MTSoftTextObject.h"
#include "ProjectTVHelper.h"
#include "ProjectTVServer.h"
#include "ProjectTreeIDs.h"
#include "host/Alert.h"
#include "host/model/Application.h"
#include "host/ui/Feedback.h"

namespace {

PMString Value(const char* key) {
    return ProjectTVServer::SessionValue(key);
}

// The panels whose selection a task is sent with, in the request's order:
// main panel, content browser, library browser, image viewer, workbox.
struct PanelPair {
    WidgetID panel;
    WidgetID tree;
};
constexpr PanelPair kTaskPanels[] = {{kMTPanelWID, kMTTreeWID},
                                     {kCBPanelWID, kCBTreeWID},
                                     {kLBPanelWID, kLBTreeWID},
                                     {kIVPanelWID, kIVTreeWID},
                                     {kWBPanelWID, kWBTreeWID}};

// The variables that mark an item in the text: name prefix and text, by the
// item's exact template name.
struct MarkVariable {
    const char* templateName;
    const char* prefix;
    const char* text;
};
constexpr MarkVariable kMarkVariables[] = {
    {"Pattern", "PTR:", "PTR"}, {"P_MasterScript", "SCR:", "SCR"}, {"ContentMerge", "MRG:", "MRG"}};

void WarnNoFrame() {
    CAlert::WarningAlert(PMString("0x149700kMTButtonEvents28StringKey"));
}

} // namespace

void EBButtonEvents::LoadSelectedItem() {
    AcquireWaitCursor wait;
    PMString master = Value("SelectedMaster");
    PMString itemId = Value("SelectedItemID");
    if (master == PMString("Task"))
        ExecuteTask();
    else if (master == PMString("ContentMerge"))
        MTSoftTextObject().Load(itemId);
}

void EBButtonEvents::ExecuteTask() {
    TCorvantis* facade = ProjectTVServer::Facade();
    PMString taskId = Value("SelectedItemID");
    PMString selected[std::size(kTaskPanels)];
    for (size_t i = 0; i < std::size(kTaskPanels); ++i)
        selected[i] =
            ProjectTVHelper::GetSelectedTreeItemId(kTaskPanels[i].panel, kTaskPanels[i].tree);
    PMString reply = facade->ExecuteTask(taskId, selected[0], selected[1], selected[2], selected[3],
                                         selected[4]);
    // The server's own words, shown as they came, never looked up as a key.
    reply.SetTranslatable(kFalse);
    CAlert::InformationAlert(reply);
}

void EBButtonEvents::SaveSelectedItem() {
    AcquireWaitCursor wait;
    PMString treeItem = Value("SelectedItemID");
    TCorvantis* facade = ProjectTVServer::Facade();
    if (!BrowserActions::Granted(facade, treeItem, "write") ||
        !BrowserActions::Editable(facade, treeItem))
        return;
    MTGeneralFunctions functions;
    UIDList selection = functions.CheckSelection();
    if (selection.IsEmpty() || functions.FilterCorvantisFrames(&selection).IsEmpty())
        return WarnNoFrame();
    // The first selected item decides, even when a later one is linked.
    PMString linked = MTObject().GetCorvantisID(selection.GetRef(0));
    if (linked.IsEmpty() || facade->GetItemTemplateName(linked) != PMString("ContentMerge"))
        return WarnNoFrame();
    // The item saved is the frame's, which need not be the tree's: its own
    // rights are checked too.
    if (linked != treeItem && (!BrowserActions::Granted(facade, linked, "write") ||
                               !BrowserActions::Editable(facade, linked)))
        return;
    MTSoftTextObject().SaveSoftTextItem(linked);
}

void EBButtonEvents::CreateVar() {
    AcquireWaitCursor wait;
    PMString itemId = Value("SelectedItemID");
    PMString master = Value("SelectedMaster");
    IDocument* front = host::model::Application::Get().FrontDocument();
    if (!front) {
        CAlert::InformationAlert(PMString("0x149700kOpenMasterFirstStringKey"));
        return;
    }
    for (const MarkVariable& v : kMarkVariables)
        if (master == PMString(v.templateName)) {
            PMString name(v.prefix);
            name.Append(itemId);
            CBButtonEvents::InsertTextVar(WideString(name), WideString(PMString(v.text)), front);
            return;
        }
}
