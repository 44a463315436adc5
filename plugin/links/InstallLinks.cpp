#include "InstallLinks.h"

#include "IMTFacade.h"
#include "MTGeneralFunctions.h"
#include "MTObject.h"
#include "ProjectTVHelper.h"
#include "ProjectTVHooks.h"
#include "RVDataModel.h"
#include "RVPanelIDs.h"
#include "RVWidgetHelper.h"
#include "WPLinks.h"
#include "host/model/Application.h"

namespace {

// A selection in the document links tree: only its own nodes count, and the
// template name ("SelectedMaster") stays as it was.
void LinksSelection(IProjectTVDataModel* model, const PMString& itemID) {
    auto* node = model ? dynamic_cast<RVDataNode*>(model->GetNode(itemID)) : nullptr;
    if (!node)
        return;
    if (Utils<IMTFacade> facade; facade)
        facade->SetKeyValuePair("SelectedItemID", itemID);
    RVWidgetHelper::EnableControlsOfMaster(node->GetObjectType());
}

// A double click selects the node's page items in the front document: a
// frame its own, a group (or another kind) those of its children.
void LinksDoubleClick(const PMString& itemID) {
    auto* node =
        dynamic_cast<RVDataNode*>(ProjectTVHelper::GetDataNode(itemID, kRVPanelWID, kRVTreeWID));
    IDocument* front = host::model::Application::Get().FrontDocument();
    if (!node || !front)
        return;
    UIDList items(front->GetDocWorkSpace().GetDataBase());
    const PMString kind = node->GetObjectType();
    if (kind.Compare(kFalse, "P_TextFrame") == 0 || kind.Compare(kFalse, "P_ImageFrame") == 0 ||
        kind.Compare(kFalse, "P_EmptyImageFrame") == 0) {
        if (node->GetPageItem().GetDataBase() == items.GetDataBase())
            items.Append(node->GetPageItem().GetUID());
    } else {
        for (int32 n = 0; n < node->ChildCount(); ++n) {
            auto* child = dynamic_cast<RVDataNode*>(ProjectTVHelper::GetDataNode(
                node->GetNthChild(n).GetCorvantisID(), kRVPanelWID, kRVTreeWID));
            if (child && child->GetPageItem().GetDataBase() == items.GetDataBase())
                items.Append(child->GetPageItem().GetUID());
        }
    }
    MTGeneralFunctions().SelectPageItemByUIDRef(items, kTrue);
}

} // namespace

void InstallLinks() {
    WPLinks::Install([](const UIDRef& item, const PMString& key) {
        return MTObject().GetScriptTagValue(item, key);
    });
    ProjectTVHooks::SetLinksSelection(LinksSelection);
    ProjectTVHooks::SetLinksDoubleClick(LinksDoubleClick);
}
