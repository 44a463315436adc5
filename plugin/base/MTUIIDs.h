// IDs of the plug-in's user interface: boss classes of its panels, dialogs
// and widgets, panel and dialog widget IDs, and view resource IDs.
#pragma once
#include "LayonixID.h"

// Boss classes of the user interface.
enum MTUIClassID : ClassID {
    kMTActionComponentBoss = 0x149780,
    kMTPanelInitializerBoss = 0x149781,
    kMTMainPanelBoss = 0x149782,
    kLBPanelBoss = 0x149783,
    kWBPanelBoss = 0x149784,
    kCBPanelBoss = 0x149785,
    kIVPanelBoss = 0x149786,
    kEBPanelBoss = 0x149787,
    kRVPanelBoss = 0x149788,
    kMTDialogBoss = 0x149789,
    kMTSettingsDialogBoss = 0x14978A,
    kMTAddConnectionDialogBoss = 0x14978B,
    kMTConnectionsListBoss = 0x14978C,
};

// Panels (their widget IDs).
enum MTPanelWidgetID : WidgetID {
    kMTMainPanelWidgetID = 0x149700,
    kLBPanelWidgetID = 0x149792,
    kWBPanelWidgetID = 0x149777,
    kCBPanelWidgetID = 0x1497FA,
    kIVPanelWidgetID = 0x14973D,
    kEBPanelWidgetID = 0x1497BD,
    kRVPanelWidgetID = 0x149929,
};

// View resources of the dialogs.
enum MTDialogRsrcID : RsrcID {
    kMTLogInDialogRsrcID = 250,
    kMTDropDownDialogRsrcID = 251,
    kMTNumEditBoxDialogRsrcID = 256,
    kMTCreateStaticTextDialogRsrcID = 263,
    kMTMasterSnippetDialogRsrcID = 264,
    kMTTextFrameDialogRsrcID = 265,
    kMTPageDialogRsrcID = 266,
    kMTDocDialogRsrcID = 268,
    kMTSaveItemDialogRsrcID = 273,
    kMTMergeItemDialogRsrcID = 275,
    kMTSettingsDialogRsrcID = 276,
    kMTRenameDialogRsrcID = 277,
    kMTEditConnectionDialogRsrcID = 278,
    kMTConnectionsRowRsrcID = 1306,
};

// Widgets of the dialogs.
enum MTDialogWidgetID : WidgetID {
    // log-in dialog
    kMTUserNameWidgetID = 0x149710,
    kMTPasswordWidgetID = 0x149711,
    kMTLogInMarkerWidgetID = 0x149712,
    kMTServerDropDownWidgetID = 0x149776,
    // drop-down dialog
    kMTDropDownLabelWidgetID = 0x149714,
    kMTDropDownWidgetID = 0x149715,
    // text and address dialogs
    kMTEditLabelWidgetID = 0x149717,
    kMTEditBoxWidgetID = 0x149718,
    kMTEditHintWidgetID = 0x14991F,
    kMTValidateAddressMarkerWidgetID = 0x14992F,
    // number dialog
    kMTNumLabelWidgetID = 0x149731,
    kMTNumEditWidgetID = 0x149732,
    // rename dialog
    kMTDisplayNameLabelWidgetID = 0x149920,
    kMTDisplayNameWidgetID = 0x149921,
    // property dialogs
    kMTValue1WidgetID = 0x1497A9,
    kMTValue2WidgetID = 0x149922,
    kMTValue3WidgetID = 0x1497AA,
    kMTValue4WidgetID = 0x1497BB,
    kMTTextFrameCheckWidgetID = 0x1497AB,
    kMTStaticListLabelWidgetID = 0x149791,
    kMTStaticListWidgetID = 0x149790,
    kMTPageValue3WidgetID = 0x1497B5,
    kMTPageValue4WidgetID = 0x1497B7,
    kMTPageValue5WidgetID = 0x14992D,
    kMTPageValue6WidgetID = 0x14992C,
    kMTPageValue7WidgetID = 0x1497B9,
    kMTPageCheckWidgetID = 0x14992E,
    kMTDocCheckWidgetID = 0x149757,
    kMTSaveCheck1WidgetID = 0x149836,
    kMTSaveCheck2WidgetID = 0x149837,
    kMTMergeListWidgetID = 0x14990B,
    kMTMergeValue3WidgetID = 0x14990D,
    kMTMergeValue4WidgetID = 0x14990F,
    kMTMergeCheck1WidgetID = 0x149911,
    kMTMergeCheck2WidgetID = 0x149912,
    // settings dialog
    kMTChooseFolderButtonWidgetID = 0x149914,
    kMTCacheFolderWidgetID = 0x149915,
    kMTConnectionRowTextWidgetID = 0x149919,
    kMTConnectionsListWidgetID = 0x14991B,
    kMTAddServerButtonWidgetID = 0x14991C,
    kMTRemoveServerButtonWidgetID = 0x14991D,
    kMTEditServerButtonWidgetID = 0x14991E,
};

// Node type of the server-address list's rows.
constexpr int32 kMTConnectionsNodeType = 0x14970E;
