#include "RVDataModel.h"

#include "LayonixID.h"
#include "MTGeneralFunctions.h"
#include "TGenericText.h"
#include "host/model/Document.h"

#include <map>

CREATE_PMINTERFACE(RVDataModel, kRVDataModelImpl)

void RVDataModel::ClearTree() {
    ProjectTVDataModel::ClearTree();
    fUnmapped.clear();
}

void RVDataModel::Rebuild(IDocument* document) {
    ClearTree();
    if (!document)
        return;
    const K2Vector<MTDataRefItem> records = MTGeneralFunctions().RetrieveTags(document);
    // Keeps the first node under an ID; a later one stays ours, unmapped.
    auto keep = [&](std::unique_ptr<RVDataNode> node) -> RVDataNode* {
        RVDataNode* raw = node.get();
        const PMString id = node->GetCorvantisID();
        if (fNodes.Contains(id))
            fUnmapped.push_back(std::move(node));
        else
            fNodes.Put(id, std::move(node));
        return raw;
    };
    std::map<PMString, RVDataNode*> groups;
    PMString rootChildIDs;
    int32 groupCount = 0;
    RVDataNode* root = nullptr;
    for (const MTDataRefItem& record : records) {
        auto item = std::make_unique<RVDataNode>();
        item->SetCorvantisID(record.CorvantisID);
        item->SetName(record.DisplayName);
        item->SetDisplayName(record.DisplayName);
        item->SetItemReference(record.ItemReference);
        item->SetItemField(record.ItemField);
        item->SetItemReferenceDisplayName(record.ItemReferenceDisplayName);
        item->SetRenderingID(record.RenderingID);
        item->SetObjectType(record.ObjectType);
        item->SetPageItem(record.ItemRef);
        item->SetIconID(record.IconID);
        if (!root) {
            auto made = std::make_unique<RVDataNode>();
            made->SetCorvantisID(TGenericText::CreateGuid());
            root = keep(std::move(made));
            fRoot = root;
        }
        RVDataNode*& group = groups[record.ItemReference];
        if (!group) {
            auto made = std::make_unique<RVDataNode>();
            made->SetCorvantisID(record.ItemReference);
            made->SetName(record.ItemReference);
            made->SetDisplayName(record.ItemReferenceDisplayName.IsEmpty()
                                     ? record.ItemReference
                                     : record.ItemReferenceDisplayName);
            made->SetItemReference(record.ItemReference);
            made->SetObjectType("Content");
            made->SetParent(root);
            group = keep(std::move(made));
            // A group whose ID another node already holds would show that one.
            if (GetNode(record.ItemReference) == group) {
                root->AddChild(*group);
                rootChildIDs.Append(record.ItemReference);
                rootChildIDs.Append("|");
                ++groupCount;
            }
        }
        item->SetParent(group);
        // The items of a group the map does not show stay out of it too, so
        // that no mapped node hangs below an unmapped one.
        if (GetNode(record.ItemReference) != group) {
            fUnmapped.push_back(std::move(item));
            continue;
        }
        RVDataNode* node = keep(std::move(item));
        // Listed only when its ID shows an item node: a group or the root
        // under its own ID would come back below itself.
        RVDataNode* shown = GetRVNode(node->GetCorvantisID());
        if (shown && shown->GetParent() && shown->GetParent() != root) {
            group->AddChild(*node);
            group->AppendChildId(node->GetCorvantisID());
            group->AppendChildId("|");
        }
    }
    if (root) {
        root->SetChildIds(rootChildIDs);
        root->SetChildCount(groupCount);
    }
}
