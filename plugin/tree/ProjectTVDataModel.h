// The part of the server's item tree one panel tree shows: one node per item
// ID, owned here, loaded from the server a level at a time when the host asks
// for a node's children. Every server access is one CollectDataString call.
//
// Server data cannot break the model: a fetched record naming the loading node
// or one of its ancestors is skipped, as is a second record of the same ID in
// one reply; a record replacing a map entry first drops that node's loaded
// descendants; an item that another loaded parent lists too stays that
// parent's node, and this parent's list names it without loading it again;
// removal takes the entry out before it walks on, and only into nodes whose
// parent it removed. A failed call is not an empty answer: the node stays as
// it was, the user is warned, and the next expansion or a refresh asks again.
// A loaded list is not asked again (until a refresh) when its records made
// fewer children than it named.
#pragma once
#include "IProjectTVDataModel.h"
#include "MTDataCollector.h"
#include "ProjectTVNodeMap.h"
#include "host/CPMUnknown.h"

#include <memory>
#include <set>

class ProjectTVDataModel : public CPMUnknown<IProjectTVDataModel> {
public:
    explicit ProjectTVDataModel(IPMUnknown* boss);
    ~ProjectTVDataModel() override;

    PMString GetRootItemID() const override;
    ProjectTVDataNode* GetNode(const PMString& id) const override;
    ProjectTVDataNode* GetNodeByPath(const PMString& path) const override;
    PMString GetParentItemID(const PMString& id) const override;
    int32 GetChildCount(const PMString& id) override;
    bool16 HasDescendantOfTemplate(const PMString& id, const PMString& templateName) override;
    K2Vector<PMString> GetItemsOfTemplate(const PMString& templateName) override;
    PMString GetNthChildItemID(const PMString& id, int32 n) override;
    int32 GetChildIndexFor(const PMString& parentID, const PMString& childID) override;
    void Rebuild(const PMString& rootId, bool fromWorkBox, bool fromImagesViewer, int32 caller,
                 bool skipLast) override;
    void Rebuild(IDocument*) override {}
    void PrepareNodeForRefresh(const PMString& id) override;
    void UpdateSingleNode(const PMString& id) override;
    void ClearTree() override;
    void ClearTree(K2Vector<PMString> ids) override;
    bool16 IsEmpty() const override { return fNodes.empty(); }

    virtual void GetChildren(const PMString& id);
    virtual void TraverseTree(const PMString& id, const PMString& templateName, bool16& found);

    // The halves of GetChildren and UpdateSingleNode that read the server's
    // reply (the record text), for the calls above and for fuzzing.
    // LoadChildrenFrom: the node's children become the reply's records.
    void LoadChildrenFrom(const PMString& id, const PMString& reply);
    // Puts a root into the empty map, filled from the reply.
    void AddRootFrom(const PMString& rootId, const PMString& reply, int32 caller, bool skipLast);
    // Fills the node from the reply's first record (not its ID or child IDs).
    void UpdateNodeFrom(const PMString& id, const PMString& reply);

    // Every node's parent is a node of the map and no chain of parents loops
    // (tests and fuzzing).
    bool IsSound() const;

    // Calls the model made of the server since it was made (tests, benchmarks).
    int32 ServerCalls() const { return fServerCalls; }

protected:
    // The widget ID of the tree the model sits on; false without a control view.
    bool TreeWidgetID(WidgetID& id) const;
    // Asks the server for the record text of the items; false when the call failed.
    bool Collect(const PMString& ids, bool fromWorkBox, bool fromImagesViewer, int32 caller,
                 PMString& reply);
    // Remembers that the node's children failed to load, and warns.
    void FailedLoad(const PMString& id);
    // The child's ID, handed to the tree view for an expansion of its parent:
    // a list of the child that failed may be asked again.
    PMString TakenAnew(const PMString& child);
    // The node or one of its ancestors is `other`.
    bool IsSelfOrAncestor(const ProjectTVDataNode* node, const ProjectTVDataNode* other) const;
    // Takes the node and its loaded descendants out of the map.
    void RemoveSubtree(const PMString& id);

    ProjectTVNodeMap fNodes;
    ProjectTVDataNode* fRoot = nullptr;

private:
    std::set<PMString>* fWalk = nullptr; // the IDs a running TraverseTree has seen
    int32 fServerCalls = 0;
    // The nodes whose children failed to load, until the next expansion or a
    // refresh; and whether the user was told since a list last loaded.
    std::set<PMString> fFailedLoads;
    bool fWarned = false;
};
