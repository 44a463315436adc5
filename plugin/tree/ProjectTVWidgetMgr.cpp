/*
 * Fills a tree row when the host applies a node to it. ShowExpander sets the expander from the
 * hierarchy adapter's child count, SetIconForContent picks the icon through kIconTrees, and the
 * text comes from the data model's node through SetNodeText. A missing widget, interface or node
 * ID ends the call early with kTrue and leaves the rest of the row as it was. The text is looked
 * up only while the session's Username is non-empty. Without a user name, or when the node gives
 * no text, the row shows the translatable refresh string.
 */
#include "ProjectTVWidgetMgr.h"

#include "IProjectTVDataModel.h"
#include "LayonixID.h"
#include "ProjectTVHelper.h"
#include "ProjectTVIcons.h"
#include "ProjectTVNodeID.h"
#include "ProjectTVServer.h"

namespace {

PMString Translated(const char* key) {
    PMString s(key);
    s.Translate();
    return s;
}

struct TreeOfWidget {
    WidgetID tree;
    WidgetID panel;
    ProjectTVIconTree icons;
};

// Pairs each tree widget with its panel and icon table; the fields tree shares the content panel.
constexpr TreeOfWidget kIconTrees[] = {
    {kIVTreeWID, kIVPanelWID, ProjectTVIconTree::kImageViewer},
    {kWBTreeWID, kWBPanelWID, ProjectTVIconTree::kWorkBox},
    {kMTTreeWID, kMTPanelWID, ProjectTVIconTree::kMain},
    {kLBTreeWID, kLBPanelWID, ProjectTVIconTree::kLibrary},
    {kCBTreeWID, kCBPanelWID, ProjectTVIconTree::kContent},
    {kCBFieldsTreeWID, kCBPanelWID, ProjectTVIconTree::kContentFields},
    {kEBTreeWID, kEBPanelWID, ProjectTVIconTree::kExtensions},
};

const TreeOfWidget* IconTreeOf(WidgetID tree) {
    for (const TreeOfWidget& t : kIconTrees)
        if (t.tree == tree)
            return &t;
    return nullptr;
}

} // namespace

// Gives kTrue once the expander is shown or hidden, which lets ApplyDataToWidget go on to the icon
// and text.
bool16 ProjectTVWidgetMgr::ShowExpander(const NodeID& node, IPanelControlData* widgetList) const {
    IControlView* expander =
        widgetList ? widgetList->FindWidget(kTreeNodeExpanderWidgetID) : nullptr;
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, IID_ITREEVIEWHIERARCHYADAPTER);
    if (!expander || !adapter)
        return kFalse;
    if (adapter->GetNumChildren(node) > 0)
        expander->Show(kTrue);
    else
        expander->Hide();
    return kTrue;
}

void ProjectTVWidgetMgr::RegisterStyles() {
    RegisterStyleWidget(kProjectTVRowStyle, kProjectTVRowRsrcID, kLayonixPluginID);
}

bool16 ProjectTVWidgetMgr::ApplyDataToWidget(const NodeID& node, IPanelControlData* widgetList,
                                             int32) const {
    // Without an expander or an adapter, the row is left untouched.
    if (!ShowExpander(node, widgetList))
        return kTrue;

    IControlView* textWidget = widgetList->FindWidget(kProjectTVTextWidgetID);
    InterfacePtr<ITextControlData> textData(textWidget, IID_ITEXTCONTROLDATA);
    if (!textData)
        return kTrue;
    // Nodes of other types carry no item ID, so the row keeps its old icon and text.
    const PMString* id = ProjectTVNodeID::IDIn(node);
    if (!id)
        return kTrue;
    const PMString& itemID = *id;
    IControlView* icon = widgetList->FindWidget(kProjectTVIconWidgetID);
    if (!icon)
        return kTrue;
    SetIconForContent(icon, itemID);

    PMString text;
    text.SetTranslatable(kFalse);
    // Without a user name the model is never asked for the node.
    if (!ProjectTVServer::SessionValue("Username").IsEmpty()) {
        InterfacePtr<IProjectTVDataModel> model(this, IID_IPROJECTTVDATAMODEL);
        if (model) {
            text = SetNodeText(model->GetNode(itemID));
            // The root's name may be a string-table key.
            if (model->GetRootItemID().Compare(kFalse, itemID) == 0)
                text.SetTranslatable(kTrue);
        }
    }
    // Covers no user name, no model, a node the model lacks, and a node whose name and suffix are
    // both empty.
    if (text.IsEmpty()) {
        text = PMString("0x149700kRefreshStringKey");
        text.SetTranslatable(kTrue);
    }
    textData->SetString(text, kTrue, kTrue);
    return kTrue;
}

// Add-info wins over media, and media wins over reference and field. For example, name "Logo" with
// reference "Page 1" and field "Title" gives "Logo (<reference label>: Page 1, <field label>:
// Title)". With the field alone it gives "Logo (<field label>: Title)".
PMString ProjectTVWidgetMgr::SetNodeText(const ProjectTVDataNode* node) const {
    PMString text;
    text.SetTranslatable(kFalse);
    if (!node)
        return text;
    text.Append(node->GetDisplayName());
    PMString suffix;
    if (!node->GetAddInfo().IsEmpty()) {
        suffix = " (" + node->GetAddInfo() + ")";
    } else if (!node->GetMediaLibraryReferenceDisplayName().IsEmpty()) {
        suffix = " (" + Translated("0x149700kMTSecPanelTitleKey") + ": " +
                 node->GetMediaLibraryReferenceDisplayName() + ")";
    } else {
        PMString ref = node->GetItemReferenceDisplayName();
        PMString field = node->GetItemField();
        if (!ref.IsEmpty())
            suffix = " (" + Translated("0x149700kCBTreeTitleKey") + ": " + ref;
        if (!field.IsEmpty()) {
            // Opens the bracket when no reference came first, or joins the field after the
            // reference; the field part then closes the bracket.
            suffix.Append(suffix.IsEmpty() ? " (" : ", ");
            suffix += Translated("0x149700kMTStaticText4StringKey") + ": " + field + ")";
        } else if (!suffix.IsEmpty()) {
            suffix.Append(")");
        }
    }
    text.Append(suffix);
    return text;
}

void ProjectTVWidgetMgr::SetIconOf(IControlView* iconWidget, const PMString& itemID, WidgetID panel,
                                   WidgetID tree) {
    const TreeOfWidget* t = IconTreeOf(tree);
    if (!iconWidget || !t)
        return;
    // Both the privilege and the icon name are asked of the helper by item, panel and tree.
    bool16 plain = ProjectTVHelper::CheckPrivelege(itemID, kPrivelegeIconPlain, panel, tree);
    PMString name = ProjectTVHelper::GetItemsIcon(itemID, panel, tree);
    iconWidget->SetRsrcID(ProjectTVIcons::IconFor(name, t->icons, plain));
}

void ProjectTVWidgetMgr::SetIconForContent(IControlView* iconWidget, const PMString& itemID) const {
    if (!iconWidget)
        return;
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!view)
        return;
    // The tree is the widget this manager sits on. Each of the four served trees is in kIconTrees,
    // so IconTreeOf is not null inside the loop.
    WidgetID tree = view->GetWidgetID();
    // This manager serves these four trees; the others have managers of their own.
    for (WidgetID served : {kIVTreeWID, kWBTreeWID, kMTTreeWID, kLBTreeWID})
        if (tree == served)
            SetIconOf(iconWidget, itemID, IconTreeOf(tree)->panel, tree);
}

CREATE_PMINTERFACE(ProjectTVWidgetMgr, kProjectTVWidgetMgrImpl)
