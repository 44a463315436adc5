// Places an image file on the layout for the drop handlers: as a new frame
// at a drop point on the current page, as a new frame in a rectangle, and
// fits a frame to its content. Host commands only; no server, no session
// values. Runs inside the caller's command sequence.
#pragma once
#include "host/IDFile.h"
#include "host/PMPoint.h"
#include "host/PMString.h"
#include "host/UID.h"

class IVImageHelper {
public:
    // A new frame for the file (an empty one for an empty IDFile) on the
    // active layer of the current page, moved by the drop point (pasteboard
    // coordinates) less the page box's point 4, fitted to its content and
    // labelled "CorvantisMediaID" = mediaId; gNull when no frame was made.
    static UIDRef PlaceFile(const IDFile& file, const PMString& mediaId, const PMPoint& point);
    static UIDRef PlaceFile(const IDFile& file, const PMPoint& point);
    // A new frame under parent (a spread layer) in bounds (the parent's
    // coordinates) holding the file; without a file an empty graphic frame
    // of 112 by 112 points at the bounds' top left.
    static UIDRef PlaceFileInFrame(const UIDRef& parent, const IDFile& file, const PMRect& bounds);
    // Fits a frame that holds something to it; false for an empty frame or
    // a failed fit.
    static bool16 FitFrameToContent(const UIDRef& frame);
};
