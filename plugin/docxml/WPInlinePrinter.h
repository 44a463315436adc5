// The markup of an anchored object: one "Inline" element with the anchored
// settings and the frame's values, holding an image's "Image" element or a
// text frame's story.
#pragma once
#include "host/PMString.h"
#include "host/UID.h"

#include <set>
#include <utility>

class WPInlinePrinter {
public:
    // flag: the calling story writer's, handed on to the writer of an
    // anchored text frame's story.
    explicit WPInlinePrinter(int16 flag) : fFlag(flag) {}

    WideString CollectInlineData(const UIDRef& inlineObject);
    WideString GetImageElement(const UIDRef& frame);

    // The anchored settings of an inline object as words and millimetres;
    // empty when the object has none.
    WideString GetPosition(const UIDRef& inlineObject);
    WideString GetYOffset(const UIDRef& inlineObject);
    WideString GetXOffset(const UIDRef& inlineObject);
    WideString GetYOffsetAbove(const UIDRef& inlineObject);
    WideString GetLockPosition(const UIDRef& inlineObject);
    WideString GetSpineRelative(const UIDRef& inlineObject);
    WideString GetObjectHorizontal(const UIDRef& inlineObject);
    WideString GetObjectVertical(const UIDRef& inlineObject);
    WideString GetAnchorPtHorizontal(const UIDRef& inlineObject);
    WideString GetAnchorPtVertical(const UIDRef& inlineObject);
    WideString GetAnchorTypeHorizontal(const UIDRef& inlineObject);
    WideString GetAnchorTypeVertical(const UIDRef& inlineObject);
    WideString GetPinPosition(const UIDRef& inlineObject);

private:
    friend class WPPagesPrinter;
    using OpenStories = std::set<std::pair<void*, uint32>>;
    WPInlinePrinter(int16 flag, OpenStories* open) : fFlag(flag), fOpen(open) {}

    int16 fFlag;
    OpenStories* fOpen = nullptr;
};
