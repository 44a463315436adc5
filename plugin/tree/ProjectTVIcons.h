// The icon of an item in one tree, from the icon file name the server gives it.
#pragma once
#include "host/PMString.h"
#include "host/Types.h"

enum class ProjectTVIconTree {
    kMain,
    kWorkBox,
    kLibrary,
    kImageViewer,
    kContent,
    kContentFields,
    kExtensions
};

namespace ProjectTVIcons {
// The picture resource for the name (everything up to its last "/" dropped),
// compared exactly: the table's ID, 30 above it without privilege bit 16, or
// 300 for a name the tree does not know.
RsrcID IconFor(const PMString& iconFileName, ProjectTVIconTree tree, bool16 hasPlainPrivilege);
} // namespace ProjectTVIcons
