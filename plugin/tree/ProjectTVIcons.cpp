/*
 * Maps an icon file name to a resource ID through a table built once, on first use, from the
 * entries in ProjectTVIcons.def, each giving a name, a resource and seven flags for the trees that
 * may show it. IconFor drops any path up to the last '/' before the lookup, and gives the
 * unknown-item icon when the name is missing or not allowed in the tree.
 */
#include "ProjectTVIcons.h"

#include "ProjectTreeIDs.h"

#include <map>
#include <string>

namespace {

struct IconRecord {
    RsrcID rsrc;
    bool trees[7];
};

const std::map<std::u16string, IconRecord>& Table() {
    static const std::map<std::u16string, IconRecord> table = [] {
        std::map<std::u16string, IconRecord> t;
#define PROJECT_TV_ICON(name, rsrc, m, w, l, i, c, f, e)                                           \
    t.emplace(PMString(name).Raw(),                                                                \
              IconRecord{rsrc, {m != 0, w != 0, l != 0, i != 0, c != 0, f != 0, e != 0}});
#include "ProjectTVIcons.def"
        return t;
    }();
    return table;
}

} // namespace

namespace ProjectTVIcons {

RsrcID IconFor(const PMString& iconFileName, ProjectTVIconTree tree, bool16 hasPlainPrivilege) {
    const std::u16string& raw = iconFileName.Raw();
    size_t slash = raw.rfind(u'/');
    std::u16string name = slash == std::u16string::npos ? raw : raw.substr(slash + 1);
    auto it = Table().find(name);
    if (it == Table().end() || !it->second.trees[static_cast<int>(tree)])
        return kUnknownItemIconRsrcID;
    // Without the plain privilege, the resource is shifted by the no-privilege offset.
    return it->second.rsrc + (hasPlainPrivilege ? 0 : kNoPrivilegeIconOffset);
}

} // namespace ProjectTVIcons
