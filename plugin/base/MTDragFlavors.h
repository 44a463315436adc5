// The plug-in's private drag-and-drop flavors: four-character codes of its
// own, distinct from each other and from the host's kPageItemFlavor. The
// data-exchange handler, the drag source and the drop-side helpers of one
// flavor all use the same value.
#pragma once
#include "host/ui/DragDrop.h"

constexpr PMFlavor kIVCustomFlavor = 0x4C584976;  // 'LXIv' image-viewer thumbnail
constexpr PMFlavor kCBFieldFlavor = 0x4C584366;   // 'LXCf' content-browser field
constexpr PMFlavor kMTProjectFlavor = 0x4C585074; // 'LXPt' project-tree item (master snippet)
constexpr PMFlavor kCBTreeNodeFlavor = 0x4C584369; // 'LXCi' content-browser item
constexpr PMFlavor kEBTreeNodeFlavor = 0x4C584562; // 'LXEb' extensions-browser item

// Session values a drag writes: the dragged tree item, and the extensions
// browser's rendering item (written, read by nobody).
inline constexpr const char* kDragItemIdKey = "dragItemId";
inline constexpr const char* kDragSrcFlavorKey = "dragSrcFlavor";
