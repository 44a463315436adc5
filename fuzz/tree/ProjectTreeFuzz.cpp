// Server record text fed to the tree model as the replies of its loads and
// refreshes: whatever the text, the model keeps no node whose parent is gone,
// no loop of parents, and its walks and removals end.
#include "ProjectTVDataModel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A boss that answers nothing: the parts fuzzed never ask it.
class NoBoss : public IPMUnknown {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
};

void Check(const ProjectTVDataModel& m) {
    if (!m.IsSound())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Up to four replies, separated by NUL bytes.
    std::vector<std::string> replies(1);
    for (size_t i = 0; i < size && replies.size() <= 4; ++i) {
        if (data[i] == 0)
            replies.emplace_back();
        else
            replies.back().push_back(static_cast<char>(data[i]));
    }
    replies.resize(4);
    NoBoss boss;
    ProjectTVDataModel model(&boss);
    const PMString root("{ROOT}");
    model.AddRootFrom(root, PMString(replies[0]), 0, false);
    Check(model);
    model.LoadChildrenFrom(root, PMString(replies[1]));
    Check(model);
    ProjectTVDataNode* r = model.GetNode(root);
    K2Vector<PMString> children;
    for (int32 i = 0; r && i < r->ChildCount(); ++i)
        children.push_back(r->GetNthChild(i).GetCorvantisID());
    for (const PMString& c : children) {
        model.LoadChildrenFrom(c, PMString(replies[2]));
        Check(model);
        model.UpdateNodeFrom(c, PMString(replies[3]));
        Check(model);
        (void)model.GetNthChildItemID(c, 0);
    }
    for (const PMString& c : children) {
        model.PrepareNodeForRefresh(c);
        Check(model);
    }
    model.LoadChildrenFrom(root, PMString(replies[2]));
    Check(model);
    (void)model.GetItemsOfTemplate("P_Page");
    model.ClearTree(children);
    Check(model);
    model.ClearTree(K2Vector<PMString>{root});
    Check(model);
    return 0;
}
