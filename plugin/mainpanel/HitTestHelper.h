// What lies under a drop point on the layout: the frame hit there (also when
// the point hits the image inside it) or the group hit there. The drop
// handlers make one on their stack for one drop.
//
// The host's document model has no per-aspect interfaces on page items, so
// the three look-ups answer the item itself: a UIDRef in the front document,
// or UIDRef::gNull for none. A "graphic frame" here is what carries the
// host's graphic-frame data, a spline item of any frame type (empty, holding
// an image, holding text, unassigned); callers tell them apart with
// host::model::GetFrameType.
#pragma once
#include "host/PMPoint.h"
#include "host/UID.h"

class ILayoutControlViewHelper;

class HitTestHelper {
public:
    HitTestHelper() = default;
    virtual ~HitTestHelper() = default;

    // The frame hit at the point (pasteboard coordinates): the innermost
    // item there, or its nearest ancestor that is a frame.
    UIDRef QueryHitGraphicFrame(const ILayoutControlViewHelper* view, const PMPoint& point) const;
    // The item itself when it is a frame, else its nearest ancestor that is.
    UIDRef QueryAssociatedGraphicFrame(const UIDRef& item) const;
    // The top-level item hit at the point (a group when the point lies in
    // one); the caller checks that it is a group.
    UIDRef QueryHitGroup(const ILayoutControlViewHelper* view, const PMPoint& point) const;
};
