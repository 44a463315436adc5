#include "ProjectTVDataModel.h"

#include "ProjectTVServer.h"
#include "ProjectTreeIDs.h"
#include "TGeneric.h"
#include "host/Alert.h"
#include "host/ui/Widgets.h"

#include <unordered_set>

namespace {

// Which fields of a node a record fills.
enum class Fill { kAll, kAllButID, kRecordOnly };

void FillNode(ProjectTVDataNode& node, const MTDataCollector& record, Fill fill) {
    if (fill == Fill::kAll)
        node.SetCorvantisID(record.CorvantisID);
    node.SetName(record.Name);
    node.SetDisplayName(record.DisplayName);
    node.SetMaster(record.Master);
    node.SetIcon(record.Icon);
    node.SetPrivelege(record.Privelege);
    node.SetCvPath(record.CvPath);
    node.SetToolTip(record.ToolTip);
    node.SetAddInfo(record.AddInfo);
    node.SetItemField(record.ItemField);
    node.SetItemReference(record.ItemReference);
    node.SetItemReferenceDisplayName(record.ItemReferenceDisplayName);
    node.SetMediaLibraryReferenceDisplayName(record.MediaLibraryReferenceDisplayName);
    if (fill != Fill::kRecordOnly)
        node.SetChildIds(record.ChildIds);
}

int32 PartCount(const PMString& list) {
    return static_cast<int32>(TGeneric::SplitStringToVector(list, PMString("|")).size());
}

// The key of the warning that a folder's rows are not all there.
const char* const kChildrenNotLoadedKey = "0x149700kTreeChildrenNotLoadedStringKey";

const char* TitleKeyOf(int32 caller) {
    switch (caller) {
    case kCallerExtensionsBrowser:
        return "0x149700kEBTreeTitleKey";
    case kCallerWorkBox:
        return "0x149700kWBTreeTitleKey";
    case kCallerLibraryBrowser:
        return "0x149700kLBTreeTitleKey";
    case kCallerContentBrowser:
        return "0x149700kCBTreeTitleKey";
    default:
        return nullptr;
    }
}

} // namespace

ProjectTVDataModel::ProjectTVDataModel(IPMUnknown* boss) : CPMUnknown<IProjectTVDataModel>(boss) {}

ProjectTVDataModel::~ProjectTVDataModel() = default;

// Reading -------------------------------------------------------------------

PMString ProjectTVDataModel::GetRootItemID() const {
    return fRoot ? fRoot->GetCorvantisID() : PMString();
}

ProjectTVDataNode* ProjectTVDataModel::GetNode(const PMString& id) const {
    return fNodes.Get(id);
}

ProjectTVDataNode* ProjectTVDataModel::GetNodeByPath(const PMString& path) const {
    for (const auto& [key, node] : fNodes)
        if (node->GetCvPath().Compare(kFalse, path) == 0)
            return node.get();
    return nullptr;
}

PMString ProjectTVDataModel::GetParentItemID(const PMString& id) const {
    ProjectTVDataNode* node = GetNode(id);
    if (!node || (fRoot && *node == *fRoot) || !node->GetParent())
        return PMString();
    return node->GetParent()->GetCorvantisID();
}

K2Vector<PMString> ProjectTVDataModel::GetItemsOfTemplate(const PMString& templateName) {
    K2Vector<PMString> out;
    for (const auto& [key, node] : fNodes)
        if (node->GetMaster().Compare(kFalse, templateName) == 0)
            out.push_back(key);
    return out;
}

bool ProjectTVDataModel::IsSelfOrAncestor(const ProjectTVDataNode* node,
                                          const ProjectTVDataNode* other) const {
    // Parents always point at nodes of the map, so the walk ends at the root;
    // the step limit only guards against a fault elsewhere.
    size_t steps = 0;
    for (const ProjectTVDataNode* n = node; n && steps <= fNodes.size();
         n = n->GetParent(), ++steps)
        if (n == other)
            return true;
    return false;
}

// Loading -------------------------------------------------------------------

bool ProjectTVDataModel::TreeWidgetID(WidgetID& id) const {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!view)
        return false;
    id = view->GetWidgetID();
    return true;
}

bool ProjectTVDataModel::Collect(const PMString& ids, bool fromWorkBox, bool fromImagesViewer,
                                 int32 caller, PMString& reply) {
    TCorvantis* facade = ProjectTVServer::Facade();
    ++fServerCalls;
    reply = facade->CollectDataString(ids, fromWorkBox, fromImagesViewer, caller);
    return !facade->LastCallFailed();
}

int32 ProjectTVDataModel::GetChildCount(const PMString& id) {
    ProjectTVDataNode* node = GetNode(id);
    if (node && node->ChildCount() > 0)
        return node->ChildCount();
    // An unmarked node that names no children has none: nothing to ask.
    if (node && !node->IsForPartialRefresh() && !node->HasChildIds())
        return 0;
    // The tree view counts a row whenever it fills it: a list that failed
    // waits for the next expansion or a refresh.
    if (fFailedLoads.count(id))
        return 0;
    GetChildren(id);
    node = GetNode(id);
    return node ? node->ChildCount() : 0;
}

void ProjectTVDataModel::GetChildren(const PMString& id) {
    WidgetID tree = kInvalidWidgetID;
    if (!TreeWidgetID(tree))
        return;
    ProjectTVDataNode* node = GetNode(id);
    if (!node)
        return;
    const bool fromImagesViewer = tree == kIVTreeWID;
    const int32 caller = node->GetCaller();
    PMString reply;
    if (node->IsForPartialRefresh()) {
        if (!Collect(node->GetCorvantisID(), false, fromImagesViewer, caller, reply)) {
            FailedLoad(id); // still marked: read again with its list
            return;
        }
        MTDataCollector record(reply);
        FillNode(*node, record, Fill::kAllButID);
        node->SetForPartialRefresh(kFalse);
    }
    if (!node->HasChildIds())
        return;
    if (!Collect(node->GetChildIds(), false, fromImagesViewer, caller, reply)) {
        FailedLoad(id);
        return;
    }
    fFailedLoads.erase(id);
    fWarned = false;
    LoadChildrenFrom(id, reply);
}

void ProjectTVDataModel::FailedLoad(const PMString& id) {
    // The child IDs stay, so that the next expansion or a refresh asks
    // again; until then the node's rows and counts do not ask once each.
    // One warning tells of lists that fail until one loads again.
    fFailedLoads.insert(id);
    if (fWarned)
        return;
    fWarned = true;
    CAlert::WarningAlert(PMString(kChildrenNotLoadedKey));
}

PMString ProjectTVDataModel::TakenAnew(const PMString& child) {
    // The tree view takes the child anew in an expansion of its parent.
    if (!fFailedLoads.empty())
        fFailedLoads.erase(child);
    return child;
}

void ProjectTVDataModel::LoadChildrenFrom(const PMString& id, const PMString& reply) {
    ProjectTVDataNode* node = GetNode(id);
    if (!node)
        return;
    // The loaded children become exactly the records of this reply: earlier
    // ones leave the map with their descendants.
    K2Vector<PMString> old;
    for (int32 i = 0; i < node->ChildCount(); ++i)
        old.push_back(node->GetNthChild(i).GetCorvantisID());
    for (const PMString& c : old)
        if (ProjectTVDataNode* child = GetNode(c); child && child->GetParent() == node)
            RemoveSubtree(c);
    node->RemoveAllChildren();

    if (reply.IsEmpty()) {
        node->SetChildCount(0);
        node->SetChildIds(PMString());
        return;
    }
    const int32 caller = node->GetCaller();
    PMString list;
    int32 count = 0;
    std::unordered_set<std::u16string> seen;
    const K2Vector<PMString> records = TGeneric::SplitStringToVector(reply, PMString("#"));
    node->ReserveChildren(static_cast<int32>(records.size()));
    seen.reserve(records.size());
    for (const PMString& text : records) {
        MTDataCollector record(text);
        const PMString& childID = record.CorvantisID;
        // A record without an ID names nothing the tree could show again, and
        // one whose ID holds the list separator could not be named in a list.
        if (childID.IsEmpty() || childID.Contains(PMString("|")) ||
            !seen.insert(childID.Raw()).second)
            continue;
        if (ProjectTVDataNode* existing = fNodes.Get(childID)) {
            // A record naming this node or one above it would make a cycle.
            if (IsSelfOrAncestor(node, existing))
                continue;
            // The same item listed by another loaded parent: one node, kept
            // where it is with what was loaded below it, and named here too,
            // so that neither parent's list asks for it again.
            list.Append(childID);
            list.Append("|");
            ++count;
            node->AddChild(*existing);
            continue;
        }
        if (!fFailedLoads.empty())
            fFailedLoads.erase(childID);
        auto child = std::make_unique<ProjectTVDataNode>();
        FillNode(*child, record, Fill::kAll);
        child->SetParent(node);
        child->SetCaller(caller);
        child->SetChildCount(PartCount(child->GetChildIds()));
        list.Append(childID);
        list.Append("|");
        ++count;
        node->AddChild(*child);
        fNodes.Put(childID, std::move(child));
    }
    node->SetChildCount(count);
    node->SetChildIds(list);
}

PMString ProjectTVDataModel::GetNthChildItemID(const PMString& id, int32 n) {
    ProjectTVDataNode* node = GetNode(id);
    if (node && node->ChildCount() > 0) {
        const K2Vector<PMString>& parts = node->GetChildIdParts();
        if (n >= 0 && n < parts.Length() && !parts[n].IsEmpty() && GetNode(parts[n]))
            return TakenAnew(parts[n]);
        // Past the loaded children there is no row: the server's records made
        // fewer children than the list named (skipped, folded or left out),
        // and asking again would bring none.
        if (n < 0 || n >= node->ChildCount())
            return PMString();
    }
    // A list that failed waits for the next expansion or a refresh.
    if (node && node->ChildCount() == 0 && fFailedLoads.count(id))
        return PMString();
    GetChildren(id);
    node = GetNode(id);
    if (!node || n < 0 || n >= node->ChildCount())
        return PMString();
    return TakenAnew(node->GetNthChild(n).GetCorvantisID());
}

int32 ProjectTVDataModel::GetChildIndexFor(const PMString& parentID, const PMString& childID) {
    if (!GetNode(parentID))
        return -1;
    GetChildren(parentID);
    ProjectTVDataNode* parent = GetNode(parentID);
    if (!parent)
        return -1;
    for (int32 i = 0; i < parent->ChildCount(); ++i)
        if (parent->GetNthChild(i).GetCorvantisID() == childID)
            return i;
    return -1;
}

void ProjectTVDataModel::Rebuild(const PMString& rootId, bool fromWorkBox, bool fromImagesViewer,
                                 int32 caller, bool skipLast) {
    if (fRoot)
        ClearTree();
    if (rootId.IsEmpty()) {
        ClearTree();
        return;
    }
    PMString reply;
    // A failed call leaves a root without fields, as an empty reply does.
    Collect(rootId, fromWorkBox, fromImagesViewer, caller, reply);
    AddRootFrom(rootId, reply, caller, skipLast);
}

void ProjectTVDataModel::AddRootFrom(const PMString& rootId, const PMString& reply, int32 caller,
                                     bool skipLast) {
    ClearTree();
    auto root = std::make_unique<ProjectTVDataNode>();
    FillNode(*root, MTDataCollector(reply), Fill::kAll);
    root->SetCaller(caller);
    if (const char* key = TitleKeyOf(caller)) {
        root->SetName(PMString(key));
        root->SetDisplayName(PMString(key));
    }
    root->SetChildCount(PartCount(root->GetChildIds()) - (skipLast ? 1 : 0));
    fRoot = root.get();
    fNodes.Put(rootId, std::move(root));
}

void ProjectTVDataModel::PrepareNodeForRefresh(const PMString& id) {
    ProjectTVDataNode* node = GetNode(id);
    if (!node)
        return;
    // Only what was loaded below this node goes; an ID of the list that names
    // the node itself or a node elsewhere stays.
    K2Vector<PMString> below(node->GetChildIdParts());
    for (int32 i = 0; i < node->ChildCount(); ++i)
        below.push_back(node->GetNthChild(i).GetCorvantisID());
    for (const PMString& c : below)
        if (ProjectTVDataNode* child = GetNode(c); child && child->GetParent() == node)
            RemoveSubtree(c);
    node->SetForPartialRefresh(kTrue);
    node->RemoveAllChildren();
    node->SetChildCount(0);
    fFailedLoads.erase(id);
}

void ProjectTVDataModel::UpdateSingleNode(const PMString& id) {
    WidgetID tree = kInvalidWidgetID;
    if (!TreeWidgetID(tree))
        return;
    ProjectTVDataNode* node = GetNode(id);
    if (!node)
        return;
    PMString reply;
    if (!Collect(node->GetCorvantisID(), false, tree == kIVTreeWID, node->GetCaller(), reply))
        return; // the node stays as it was
    UpdateNodeFrom(id, reply);
}

void ProjectTVDataModel::UpdateNodeFrom(const PMString& id, const PMString& reply) {
    ProjectTVDataNode* node = GetNode(id);
    if (!node)
        return;
    FillNode(*node, MTDataCollector(reply), Fill::kRecordOnly);
    node->SetForPartialRefresh(kFalse);
}

// Removing ------------------------------------------------------------------

void ProjectTVDataModel::ClearTree() {
    fRoot = nullptr;
    fNodes.Clear();
    fFailedLoads.clear();
    fWarned = false;
}

void ProjectTVDataModel::ClearTree(K2Vector<PMString> ids) {
    for (const PMString& id : ids) {
        ProjectTVDataNode* node = GetNode(id);
        if (!node)
            continue;
        PMString parentID = GetParentItemID(node->GetCorvantisID());
        if (ProjectTVDataNode* parent = GetNode(parentID); parent && parent != node)
            parent->RemoveChild(*node);
        RemoveSubtree(id);
    }
}

void ProjectTVDataModel::RemoveSubtree(const PMString& id) {
    // Out of the map first: whatever the walk below meets, it cannot come
    // back to this node.
    std::unique_ptr<ProjectTVDataNode> owned = fNodes.Take(id);
    if (!owned)
        return;
    if (owned.get() == fRoot)
        fRoot = nullptr;
    K2Vector<PMString> below(owned->GetChildIdParts());
    for (int32 i = 0; i < owned->ChildCount(); ++i)
        below.push_back(owned->GetNthChild(i).GetCorvantisID());
    for (const PMString& c : below)
        if (ProjectTVDataNode* child = GetNode(c); child && child->GetParent() == owned.get())
            RemoveSubtree(c);
}

bool ProjectTVDataModel::IsSound() const {
    std::set<const ProjectTVDataNode*> inMap;
    for (const auto& [key, node] : fNodes)
        inMap.insert(node.get());
    if (fRoot && !inMap.count(fRoot))
        return false;
    for (const auto& [key, node] : fNodes) {
        size_t steps = 0;
        for (const ProjectTVDataNode* p = node->GetParent(); p; p = p->GetParent())
            if (!inMap.count(p) || ++steps > fNodes.size())
                return false;
    }
    return true;
}

// Walks ---------------------------------------------------------------------

void ProjectTVDataModel::TraverseTree(const PMString& id, const PMString& templateName,
                                      bool16& found) {
    if (found)
        return;
    std::set<PMString> local;
    bool outermost = fWalk == nullptr;
    if (outermost)
        fWalk = &local;
    struct Reset {
        std::set<PMString>*& walk;
        bool on;
        ~Reset() {
            if (on)
                walk = nullptr;
        }
    } reset{fWalk, outermost};

    ProjectTVDataNode* node = GetNode(id);
    if (!node || !fWalk->insert(id).second)
        return;
    if (node->GetMaster().Compare(kFalse, templateName) == 0) {
        found = kTrue;
        return;
    }
    if (node->ChildCount() == 0) {
        GetChildren(id);
        node = GetNode(id);
        if (!node)
            return;
    }
    K2Vector<PMString> children;
    for (int32 i = 0; i < node->ChildCount(); ++i)
        children.push_back(node->GetNthChild(i).GetCorvantisID());
    for (const PMString& c : children)
        TraverseTree(c, templateName, found);
}

bool16 ProjectTVDataModel::HasDescendantOfTemplate(const PMString& id,
                                                   const PMString& templateName) {
    ProjectTVDataNode* node = GetNode(id);
    if (!node)
        return kFalse;
    if (node->ChildCount() == 0) {
        GetChildren(id);
        node = GetNode(id);
        if (!node)
            return kFalse;
    }
    K2Vector<PMString> children;
    for (int32 i = 0; i < node->ChildCount(); ++i)
        children.push_back(node->GetNthChild(i).GetCorvantisID());
    std::set<PMString> seen{id};
    std::set<PMString>* outer = std::exchange(fWalk, &seen);
    bool16 found = kFalse;
    for (const PMString& c : children) {
        TraverseTree(c, templateName, found);
        if (found)
            break;
    }
    fWalk = outer;
    return found;
}
CREATE_PMINTERFACE(ProjectTVDataModel, kProjectTVDataModelImpl)
