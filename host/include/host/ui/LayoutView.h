// The layout view of the front document as drops onto it see it: its layout
// data (document, current spread and page, active layer), its view helper's
// page-item hit test, and the conversions between the view's points and the
// pasteboard. The layout widget (kLayoutWidgetID) answers the two
// interfaces beside its control view.
//
// The view shows one spread at a time (the current one unless a drop names
// another); a point in the view is measured from the top left of that
// spread's first page.
#pragma once
#include "host/PMPoint.h"
#include "host/UID.h"
#include "host/ui/Views.h"

class IDocument;

namespace host::ui {
// The layout's widget: drag from it, drop on it.
constexpr WidgetID kLayoutWidgetID = 0x1D001;
} // namespace host::ui

enum LayoutViewIDs : uint32 {
    IID_ILAYOUTCONTROLDATA = 0x1D00C,
    IID_ILAYOUTCONTROLVIEWHELPER = 0x1D011,
    // Hit-test filters: the first interface the hit item must offer.
    IID_IFRAMEHITTESTFILTER = 0x1D07C, // frames: the innermost item at the point
    IID_IGROUPHITTESTFILTER = 0x1D076, // groups: the top-level item at the point
    IID_IGEOMETRY = 0x16C8,
    IID_IGRAPHICFRAMEDATA = 0x16CD,
    IID_IHIERARCHY = 0x2C04,
};

class ILayoutControlData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ILAYOUTCONTROLDATA };
    // The front document; null when none is open.
    virtual IDocument* GetDocument() const = 0;
    // The current spread and page of the document's layout view.
    virtual UIDRef GetSpreadRef() const = 0;
    virtual UID GetPage() const = 0;
    // The document layer new items go on (the view's active layer).
    virtual UIDRef GetActiveDocLayer() const = 0;
};

class ILayoutControlViewHelper : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ILAYOUTCONTROLVIEWHELPER };
    // The page item at the point (pasteboard coordinates) of the spread under
    // it, on a visible layer: with IID_IFRAMEHITTESTFILTER the innermost item
    // (a group's member, a frame's image), with IID_IGROUPHITTESTFILTER the
    // top-level item. secondIID must be IID_IGEOMETRY; flags are kept for the
    // callers' sake. gNull when nothing is hit.
    virtual UIDRef HitTestPageItem(const PMPoint& pasteboardPoint, PMIID filterIID, PMIID secondIID,
                                   int32 flags) const = 0;
};

namespace LayoutUtils {
// The layout view of the active context (the front document's), a
// reference added; null without a front document or layout view.
IControlView* QueryFrontLayoutView();
// A point of the view to pasteboard coordinates.
PMPoint GlobalToPasteboard(const IControlView* layoutView, const PMPoint& viewPoint);
// The spread whose pasteboard (its pages' bounds widened by half the gap
// between spreads) holds the point; gNull when none does.
UIDRef QuerySpreadAtPoint(const IControlView* layoutView, const PMPoint& pasteboardPoint);
// The view shows the spread (index in the document, from 0) until the next
// drop; -1 shows the current spread.
void ShowSpread(int32 index);
} // namespace LayoutUtils
