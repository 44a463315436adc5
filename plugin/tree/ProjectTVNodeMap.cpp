/*
 * Nodes are owned by an ordered map and mirrored by a hash index of string views onto that map's
 * keys, with a two-entry cache of recent lookups in front of it. Put, Take and Clear empty the
 * cache before changing anything, so Get never hands back a node that has gone. Take erases the
 * index entry before the map entry, so no view outlives the key it points into.
 */
#include "ProjectTVNodeMap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

bool ProjectTVNodeMap::IDLess::operator()(const PMString& a, const PMString& b) const {
    const std::u16string& x = a.Raw();
    const std::u16string& y = b.Raw();
    const size_t n = std::min(x.size(), y.size());
    size_t i = 0;
    // Four char16_t units make eight bytes, copied with memcpy rather than read through a cast
    // pointer. This loop only skips equal blocks: for "abcdX" against "abcdY" it passes one block
    // and stops, and the next loop compares X with Y.
    for (; i + 4 <= n; i += 4) {
        uint64_t p, q;
        std::memcpy(&p, x.data() + i, sizeof p);
        std::memcpy(&q, y.data() + i, sizeof q);
        if (p != q)
            break;
    }
    for (; i < n; ++i)
        if (x[i] != y[i])
            return x[i] < y[i];
    // When one ID is a prefix of the other, the shorter sorts first.
    return x.size() < y.size();
}

namespace {
// IDs of one tree share long prefixes: compared as whole blocks of memory.
bool SameID(const std::u16string& a, const std::u16string& b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
}
} // namespace

ProjectTVDataNode* ProjectTVNodeMap::Get(const PMString& id) const {
    for (size_t i = 0; i < 2; ++i)
        if (fFound[i].node && SameID(fFound[i].id.Raw(), id.Raw())) {
            // After a hit, the other entry becomes the one to replace next.
            fOlder = 1 - i;
            return fFound[i].node;
        }
    auto it = fIndex.find(std::u16string_view(id.Raw()));
    if (it == fIndex.end())
        return nullptr;
    // A node found in the index overwrites the older cached entry, and the entry after it becomes
    // the older one.
    Found& f = fFound[fOlder];
    f.id.Raw().assign(id.Raw());
    f.node = it->second;
    fOlder = 1 - fOlder;
    return it->second;
}

void ProjectTVNodeMap::Forget() const {
    for (Found& f : fFound)
        f.node = nullptr;
}

void ProjectTVNodeMap::Put(const PMString& id, std::unique_ptr<ProjectTVDataNode> node) {
    Forget();
    auto [it, added] = fOrdered.try_emplace(id);
    it->second = std::move(node);
    // The view points into the map's own key rather than the caller's id, so it stays valid for as
    // long as the entry exists.
    fIndex[std::u16string_view(it->first.Raw())] = it->second.get();
}

std::unique_ptr<ProjectTVDataNode> ProjectTVNodeMap::Take(const PMString& id) {
    Forget();
    auto it = fOrdered.find(id);
    if (it == fOrdered.end())
        return nullptr;
    std::unique_ptr<ProjectTVDataNode> node = std::move(it->second);
    fIndex.erase(std::u16string_view(it->first.Raw()));
    fOrdered.erase(it);
    return node;
}

void ProjectTVNodeMap::Clear() {
    Forget();
    fIndex.clear();
    fOrdered.clear();
}
