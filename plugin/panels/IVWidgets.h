// The image viewer's widgets, and the one way its helpers and views find
// them: through the application's panel manager, the panel's widgets at any
// depth. A missing panel or widget gives null; callers then leave out the
// steps that need it.
#pragma once
#include "ProjectTreeIDs.h"
#include "host/ui/Widgets.h"

enum IVWidgetID : WidgetID {
    kIVRefreshButtonWID = 0x14974D,
    kIVFindButtonWID = 0x149751,
    kIVPreviewAreaWID = 0x149743,
    kIVScrollPanelWID = 0x149742,
    kIVListContainerWID = 0x149745,
    kIVScrollBarWID = 0x149746,
    kIVBigPreviewWID = 0x149747,
    kIVElementWID = 0x149749,
    kIVElementPictureWID = 0x14974B,
    kIVElementLabelWID = 0x14974C,
    kIVNameLineWID = 0x149923,
    kIVDisplayNameLineWID = 0x149924,
    kIVDimensionsLineWID = 0x149925,
    kIVFormatLineWID = 0x149926,
    kIVSizeLineWID = 0x149927,
};

// The thumbnail element's view resource, and the plug-in's own interfaces on
// the image viewer's bosses: the scroll panel's content height and the
// element's second event handler, which clicks and drags are handed on to.
constexpr RsrcID kIVElementRsrcID = 1304;
constexpr PMIID IID_IIVCONTENTHEIGHT = 0x149706;
constexpr PMIID IID_IIVELEMENTEVENTHANDLER = 0x149704;

// The cache folder of the image viewer's thumbnails and images.
inline constexpr const char* kIVCacheFolder = "ImageViewer";

class IVWidgets {
public:
    // The image viewer panel (no reference added), or null.
    static IControlView* Panel();
    // A widget of the panel at any depth (no reference added), or null.
    static IControlView* Find(WidgetID id);
    // Tells the panorama's observers of its new bounds (the change 0x79F on
    // its protocol, the changer named) and scrolls it back to the origin.
    static void ResetPanorama(IPMUnknown* scrollPanel, void* changer);
};
