/*
 * Fills the workbox's workflow area for the item in "SelectedItemID". The server's reply is split
 * into nine fields by ParseWorkflowInfo and shown as the workflow, state, two info lines and
 * owner. The ninth field becomes the command drop-down and is also kept in "WorkflowCommands" for
 * the accept button. EnableControlsOfMaster decides between clearing and loading, and it sets the
 * refresh and open-project buttons.
 */
#include "WBWidgetHelper.h"

#include "MTFormat.h"
#include "MTPanelTree.h"
#include "ProjectTreeIDs.h"
#include "TGeneric.h"
#include "host/ui/Panels.h"

namespace {

enum WBWidget : WidgetID {
    kRefresh = 0x14977D,
    kOpenProject = 0x14977F,
    kWorkflowText = 0x149780,
    kStateText = 0x149781,
    kInfo1 = 0x149782,
    kInfo2 = 0x149783,
    kAccept = 0x149786,
    kCommands = 0x149787,
    kOwnerText = 0x149788,
};

// Treats both an empty string and the literal "null" from the server as no value.
bool IsNull(const PMString& s) {
    return s.IsEmpty() || s == PMString("null");
}

PMString Key(const char* key) {
    PMString t(key);
    t.Translate();
    return t;
}

// The key's text, a blank and the value.
PMString Line(const char* key, const PMString& value) {
    PMString t = Key(key);
    t.Append(" ");
    t.Append(value);
    return t;
}

void Show(const PMString& text, WidgetID widget) {
    WBWidgetHelper::SetDisplayString(text, widget, kWBPanelWID);
}

// Workbox templates that open a project: case-insensitive, except the pattern.
bool OpensProject(const PMString& templateName) {
    static const char* const kNames[] = {
        "P_Project",       "P_Book",  "P_Document",   "P_Page",      "P_Snippet",
        "P_MasterSnippet", "P_Image", "P_ImageFrame", "P_Rectangle", "P_Ellipse",
        "P_Path",          "P_Line",  "P_Script",     "P_TextFrame", "P_Polygon"};
    for (const char* n : kNames)
        if (SameTemplate(templateName, n))
            return true;
    // "P_Pattern" alone is compared exactly.
    return templateName == PMString("P_Pattern");
}

} // namespace

void WBWidgetHelper::EnableControlsOfMaster(PMString templateName) {
    PMString user = MTSessionValue("Username");
    // An empty template clears the commands and texts; any other template fetches them from the
    // server.
    if (templateName.IsEmpty())
        LoadWorkflowCommands(PMString());
    else
        LoadWorkflowTexts();
    TGeneric::EnableControl(kRefresh, kTrue, kWBPanelWID);
    // A project-opening template returns here with refresh enabled, even when nobody is logged in.
    if (OpensProject(templateName)) {
        TGeneric::EnableControl(kOpenProject, kTrue, kWBPanelWID);
        return;
    }
    TGeneric::EnableControl(kOpenProject, kFalse, kWBPanelWID);
    // Only for other templates does an empty user name turn refresh off and clear the list.
    if (user.IsEmpty()) {
        TGeneric::EnableControl(kRefresh, kFalse, kWBPanelWID);
        LoadWorkflowCommands(PMString());
    }
}

void WBWidgetHelper::LoadWorkflowTexts() {
    PMString itemId = MTSessionValue("SelectedItemID");
    PMString reply = MTFacade()->GetItemWorkflowInfo(itemId);
    // An empty reply shows the "nobody" owner and "no workflow", blanks the other texts and
    // empties and disables the command list.
    if (reply.IsEmpty()) {
        Show(Line("0x149700kMTOwnedBy", Key("0x149700kMTOwnedByUserNobody")), kOwnerText);
        Show(Key("0x149700kWBNoWorkflowAttached"), kWorkflowText);
        for (WidgetID w : {kStateText, kInfo1, kInfo2})
            Show(PMString(), w);
        InterfacePtr<IApplication> app(QueryApplication());
        InterfacePtr<IPanelMgr> mgr(app ? app->QueryPanelManager() : nullptr);
        IControlView* panel = mgr ? mgr->GetPanelFromWidgetID(kWBPanelWID) : nullptr;
        InterfacePtr<IPanelControlData> data(panel, IID_IPANELCONTROLDATA);
        IControlView* list = data ? data->FindWidget(kCommands, 9999) : nullptr;
        InterfacePtr<IStringListControlData> strings(list, IID_ISTRINGLISTCONTROLDATA);
        if (strings)
            strings->Clear(kFalse, kFalse);
        TGeneric::EnableControl(kCommands, kFalse, kWBPanelWID);
        TGeneric::EnableControl(kAccept, kFalse, kWBPanelWID);
        return;
    }
    WorkflowInfo info;
    // A reply with no "|" after its first character is not parsed, and the texts keep what they
    // showed.
    if (!ParseWorkflowInfo(reply, info))
        return;
    const PMString* f = info.fields;
    Show(Line("0x149700kWBWorkflow", f[0]), kWorkflowText);
    Show(IsNull(f[1]) ? Key("0x149700kWBNoState") : Line("0x149700kWBState", f[1]), kStateText);
    const PMString null("null");
    // If any of fields two to five is "null", the first info line is blanked and the second shows
    // field six alone, if it is not "null".
    if (f[2] == null || f[3] == null || f[4] == null || f[5] == null) {
        Show(PMString(), kInfo1);
        Show(f[6] == null ? PMString() : Line("0x149700kWBInfo", f[6]), kInfo2);
    } else {
        Show(MTFormat("0x149700kWBInfo1", {f[2], f[3]}), kInfo1);
        // Field 6, a blank, the info text and field 7 make the second argument.
        PMString last(f[5]);
        // For example, f[5] = "x" and f[6] = "y" give "x " followed by the info text and then "y",
        // with no blank before "y".
        last.Append(" ");
        last.Append(Key("0x149700kWBInfo"));
        last.Append(f[6]);
        Show(MTFormat("0x149700kWBInfo2", {f[4], last}), kInfo2);
    }
    Show(Line("0x149700kMTOwnedBy", IsNull(f[7]) ? Key("0x149700kMTOwnedByUserNobody") : f[7]),
         kOwnerText);
    // Stored so that AcceptWfCommand can map the drop-down's index back to a command ID.
    MTSetSessionValue("WorkflowCommands", f[8]);
    LoadWorkflowCommands(f[8]);
}

// Refills the drop-down from a command list; the list is cleared first, so old entries never
// remain.
void WBWidgetHelper::LoadWorkflowCommands(PMString commands) {
    InterfacePtr<IApplication> app(QueryApplication());
    InterfacePtr<IPanelMgr> mgr(app ? app->QueryPanelManager() : nullptr);
    IControlView* panel = mgr ? mgr->GetPanelFromWidgetID(kWBPanelWID) : nullptr;
    InterfacePtr<IPanelControlData> data(panel, IID_IPANELCONTROLDATA);
    IControlView* list = data ? data->FindWidget(kCommands, 9999) : nullptr;
    InterfacePtr<IStringListControlData> strings(list, IID_ISTRINGLISTCONTROLDATA);
    if (!strings)
        return;
    strings->Clear(kFalse, kFalse);
    // An empty or "null" list disables the drop-down and accept and also blanks the owner and
    // workflow texts.
    if (IsNull(commands)) {
        TGeneric::EnableControl(kCommands, kFalse, kWBPanelWID);
        TGeneric::EnableControl(kAccept, kFalse, kWBPanelWID);
        for (WidgetID w : {kOwnerText, kWorkflowText, kStateText, kInfo1, kInfo2})
            Show(PMString(), w);
        return;
    }
    TGeneric::EnableControl(kCommands, kTrue, kWBPanelWID);
    TGeneric::EnableControl(kAccept, kTrue, kWBPanelWID);
    TGeneric::SplitDisplayNamesToStringList(commands, strings);
    InterfacePtr<IDropDownListController> dropDown(list, IID_IDROPDOWNLISTCONTROLLER);
    // Selects the first entry, if there is one, so accept has a choice.
    if (dropDown && strings->Length() > 0)
        dropDown->Select(0, kTrue, kFalse);
}
