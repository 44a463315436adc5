// Widgets of the document links panel and the rows and icons it shows.
#pragma once
#include "ProjectTreeIDs.h"
#include "host/Types.h"

enum RVPanelWidgetID : WidgetID {
    kRVLoadButtonWID = 0x14992B,
    kRVSelectInTreeButtonWID = 0x14973B,
    kMTSelectInTreeButtonWID = 0x14973A,
};

// The row resource of the document links tree.
constexpr RsrcID kRVNodeRowRsrc = 1308;

// Icons of reloaded nodes: found, and the content item or field missing.
enum RVIconID : int32 {
    kRVFoundTextIcon = 313,
    kRVFoundOtherIcon = 312,
    kRVMissingTextIcon = 343,
    kRVMissingOtherIcon = 342,
};
