// The tree model's nodes by server item ID. They are kept in the host
// string's order, which the model's walks and its "first in key order"
// answers follow, and found through a hash of the ID: the host looks nodes up
// several times for every row it shows, and a tree's IDs share long prefixes
// that make every ordered comparison long. The last two nodes found are kept
// at hand, since the host asks about a parent and its nth child in turn.
#pragma once
#include "ProjectTVDataNode.h"

#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

class ProjectTVNodeMap {
public:
    // The host string's less-than, compared eight bytes at a time while the
    // IDs agree.
    struct IDLess {
        bool operator()(const PMString& a, const PMString& b) const;
    };
    using Ordered = std::map<PMString, std::unique_ptr<ProjectTVDataNode>, IDLess>;

    // The node of the ID, or null.
    ProjectTVDataNode* Get(const PMString& id) const;
    bool Contains(const PMString& id) const { return Get(id) != nullptr; }
    // Puts the node under the ID, in place of the node held there.
    void Put(const PMString& id, std::unique_ptr<ProjectTVDataNode> node);
    // Takes the ID's node out; null when there is none.
    std::unique_ptr<ProjectTVDataNode> Take(const PMString& id);
    void Clear();

    bool empty() const { return fOrdered.empty(); }
    size_t size() const { return fOrdered.size(); }
    Ordered::const_iterator begin() const { return fOrdered.begin(); }
    Ordered::const_iterator end() const { return fOrdered.end(); }

private:
    void Forget() const;

    Ordered fOrdered;
    // Views of the ordered map's keys, which stay where they are until their
    // entry goes, onto the entries' nodes.
    std::unordered_map<std::u16string_view, ProjectTVDataNode*> fIndex;
    struct Found {
        PMString id;
        ProjectTVDataNode* node = nullptr;
    };
    mutable Found fFound[2];
    mutable size_t fOlder = 0; // the entry of fFound to replace next
};
