#include "ProjectTVNodeMap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

bool ProjectTVNodeMap::IDLess::operator()(const PMString& a, const PMString& b) const {
    const std::u16string& x = a.Raw();
    const std::u16string& y = b.Raw();
    const size_t n = std::min(x.size(), y.size());
    size_t i = 0;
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
    return x.size() < y.size();
}

void ProjectTVNodeMap::Put(const PMString& id, std::unique_ptr<ProjectTVDataNode> node) {
    auto [it, added] = fOrdered.try_emplace(id);
    it->second = std::move(node);
    if (added)
        fIndex.emplace(std::u16string_view(it->first.Raw()), &it->second);
}

std::unique_ptr<ProjectTVDataNode> ProjectTVNodeMap::Take(const PMString& id) {
    auto it = fOrdered.find(id);
    if (it == fOrdered.end())
        return nullptr;
    std::unique_ptr<ProjectTVDataNode> node = std::move(it->second);
    fIndex.erase(std::u16string_view(it->first.Raw()));
    fOrdered.erase(it);
    return node;
}

void ProjectTVNodeMap::Clear() {
    fIndex.clear();
    fOrdered.clear();
}
