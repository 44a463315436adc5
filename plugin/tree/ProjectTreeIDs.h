// IDs the server-item trees share: the node type of their node IDs, the
// widgets of a row, the row resources, the panels' widget pairs and the
// caller codes the server is told with every request.
#pragma once
#include "LayonixID.h"
#include "host/ui/UIIDs.h"

// Node IDs of the server-item trees carry this type.
constexpr int32 kProjectTVNodeType = 0x149703;

// The widgets of one row.
enum ProjectTVRowWidgetID : WidgetID {
    kProjectTVNodeWidgetID = 0x14970A,
    kProjectTVIconWidgetID = 0x14970C,
    kProjectTVTextWidgetID = 0x14970D,
};

// Row resources registered by the widget managers (tree style 2).
enum ProjectTVRowRsrcID : RsrcID {
    kProjectTVRowRsrcID = 1300,
    kCBFieldsRowRsrcID = 1302,
    kCBTreeRowRsrcID = 1303,
    kEBTreeRowRsrcID = 1307,
};
constexpr WidgetID kProjectTVRowStyle = 2;

// Icon resources: 300 for a name the tree does not know; a recognised icon
// has a variant this far above it, shown without privilege bit 16.
constexpr RsrcID kUnknownItemIconRsrcID = 300;
constexpr int32 kNoPrivilegeIconOffset = 30;

// Panels and their trees.
enum ProjectTVWidgetID : WidgetID {
    kMTPanelWID = 0x149700,
    kMTTreeWID = 0x149709,
    kCBPanelWID = 0x1497FA,
    kCBTreeWID = 0x1497FC,
    kCBFieldsTreeWID = 0x14980F,
    kLBPanelWID = 0x149792,
    kLBTreeWID = 0x149795,
    kWBPanelWID = 0x149777,
    kWBTreeWID = 0x149779,
    kEBPanelWID = 0x1497BD,
    kEBTreeWID = 0x1497BF,
    kIVPanelWID = 0x14973D,
    kIVTreeWID = 0x149744,
    kRVPanelWID = 0x149929,
    kRVTreeWID = 0x14992A,
};

// The caller code of each tree, sent to the server with every request.
enum ProjectTVCaller : int32 {
    kCallerMainTree = 0,
    kCallerExtensionsBrowser = 3,
    kCallerWorkBox = 4,
    kCallerImageViewer = 5,
    kCallerLibraryBrowser = 6,
    kCallerContentBrowser = 7,
    kCallerContentFields = 8,
};

// Privilege bits of an item, as the server's mask gives them.
enum Privelege : int32 {
    kPrivelegeIconPlain = 16,
    kPrivelegeAdd = 32,
};
