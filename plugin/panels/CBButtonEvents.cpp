/*
 * Refreshes the content browser's tree, then makes its fields tree follow the first selected
 * content item: the item's template fills the fields tree, and any other item empties it.
 * RefreshProjectContext calls RefreshFieldsContext once the content tree is refreshed. CreateVar
 * reads the field selected in the fields tree and passes it to InsertTextVar. InsertTextVar
 * creates a custom text variable in the front document and inserts it at the text selection.
 */
#include "CBButtonEvents.h"

#include "BrowserRefresh.h"
#include "PanelTree.h"
#include "ProjectTVHelper.h"
#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"
#include "ProjectTreeIDs.h"
#include "host/Alert.h"
#include "host/model/Application.h"
#include "host/model/Selection.h"
#include "host/ui/Feedback.h"

using namespace host::model;

namespace {

// The content root's caller type for GetLibrariesSettingsItemId.
constexpr int32 kContentRootType = 2;

// A new custom variable as the host describes it: name, text and type.
struct VariableInfo {
    // Both strings come through Plain, so user-typed names are never looked up as string keys.
    PMString name;
    PMString text;
    // InsertTextVar never changes this, so every variable made here is a text variable.
    ClassID type = kTextVariableBoss;
};

// Copies the wide string and marks it non-translatable, so it is shown exactly as given.
PMString Plain(const WideString& w) {
    PMString s(w);
    s.SetTranslatable(kFalse);
    return s;
}

} // namespace

void CBButtonEvents::RefreshProjectContext(PMString itemId) {
    AcquireWaitCursor wait;
    // When RefreshBrowserTree reports kNoTree, the fields tree is left untouched.
    if (RefreshBrowserTree(kCBPanelWID, kCBTreeWID, itemId, kContentRootType,
                           kCallerContentBrowser) == BrowserRefresh::kNoTree)
        return;
    // The fields tree follows the content tree's selection.
    PanelTree content = PanelTree::Find(kCBPanelWID, kCBTreeWID);
    NodeIDList selected;
    // Only the first selected node drives the fields tree.
    content.controller->GetSelectedItems(selected);
    // No selection empties both the fields model and its view; the view is only cleared when the
    // manager and model were both found.
    if (selected.empty()) {
        PanelTree fields = PanelTree::Find(kCBPanelWID, kCBFieldsTreeWID);
        if (fields.mgr && fields.model) {
            fields.model->ClearTree();
            fields.mgr->ClearTree(kTrue);
        }
        return;
    }
    PMString id;
    // When no ID can be read from the node, the fields tree keeps what it showed.
    if (ProjectTVNodeID::IDOf(selected.front(), id))
        RefreshFieldsContext(id);
}

void CBButtonEvents::RefreshFieldsContext(PMString itemId) {
    AcquireWaitCursor wait;
    PanelTree fields = PanelTree::Find(kCBPanelWID, kCBFieldsTreeWID);
    // Returns before the server is asked when the fields tree's parts are not all found.
    if (!fields.Complete())
        return;
    TCorvantis* facade = ProjectTVServer::Facade();
    if (facade->CheckIfContentItem(itemId)) {
        PMString templateId = facade->GetItemTemplateID(itemId);
        // No template: the fields tree stays as it was.
        if (templateId.IsEmpty())
            return;
        // The model is rebuilt from the template first. The view's selection and rows are then
        // dropped, and its root is reset onto the rebuilt model.
        fields.model->Rebuild(templateId, false, false, kCallerContentFields, false);
        fields.controller->DeselectAll(kTrue, kTrue);
        fields.mgr->ClearTree(kFalse);
        fields.mgr->ChangeRoot(kFalse);
        return;
    }
    // For anything that is not a content item, the model is emptied and the view cleared, with no
    // ChangeRoot.
    fields.model->ClearTree();
    fields.controller->DeselectAll(kTrue, kTrue);
    fields.mgr->ClearTree(kFalse);
}

void CBButtonEvents::CreateVar() {
    AcquireWaitCursor wait;
    IDocument* front = Application::Get().FrontDocument();
    // No open document: one alert, and the fields tree is not read.
    if (!front) {
        CAlert::InformationAlert(PMString("0x149700kMTButtonEvents10StringKey"));
        return;
    }
    PMString fieldId = ProjectTVHelper::GetSelectedTreeItemId(kCBPanelWID, kCBFieldsTreeWID);
    // No selected field or no name: returns without an alert.
    if (fieldId.IsEmpty())
        return;
    PMString name = ProjectTVHelper::GetItemsName(fieldId, kCBPanelWID, kCBFieldsTreeWID);
    if (name.IsEmpty())
        return;
    // A field named Title gives a variable named Title whose text is FN:Title.
    PMString text("FN:");
    text.Append(name);
    // The result is ignored; InsertTextVar shows its own alert when there is no text selection.
    InsertTextVar(WideString(name), WideString(text), front);
}

bool16 CBButtonEvents::InsertTextVar(const WideString& name, const WideString& text,
                                     IDocument* document) {
    // A null document returns kFalse before anything is created.
    if (!document)
        return kFalse;
    VariableInfo info{Plain(name), Plain(text)};
    // Created before the selection is looked at; a variable of the same name
    // that is there already stays as it is.
    cmd::NewTextVariable(*document->GetDataBase(), info.name, info.type, info.text);
    if (!Application::Get().HasTextSelection()) {
        // Shows an information alert and returns kFalse.
        CAlert::InformationAlert(PMString("0x149700kCBPlaceCursorStringKey"));
        return kFalse;
    }
    InterfacePtr<ITextVariableSuite> suite = QueryActiveSelectionSuite<ITextVariableSuite>();
    // A missing suite, or one that cannot insert now, returns kFalse with no alert.
    if (!suite || !suite->CanInsertVariable())
        return kFalse;
    // Inserted by name; only kSuccess gives kTrue.
    return suite->InsertVariable(info.name) == kSuccess ? kTrue : kFalse;
}
