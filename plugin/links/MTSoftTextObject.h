// Soft texts: a text frame of the front document bound to a server text item
// by its "CorvantisID" label; the server holds the text, the frame shows it.
// A class without data; callers make one on their stack.
#pragma once
#include "host/PMString.h"
#include "host/UID.h"

class MTSoftTextObject {
public:
    // Places the item's text on the active page, in a one-column frame 10 mm
    // inside the page's edges on the layer "Default", in place of the frames
    // linked to the item before. The pattern is fetched first: without it,
    // without a front document or an active page, nothing changes (false).
    bool16 Load(PMString itemID);
    // Fills the frame with the item's text pattern; nothing when the pattern
    // cannot be had.
    void LoadContent(UIDRef frame, PMString itemID, UIDRef document);
    // Saves the text of the item's one frame and tells the user the outcome.
    void SaveSoftTextItem(PMString itemID);
    // Sends the selected frame's story as the item's "Content" field; the
    // server's result code, -1 when nothing was sent or the call failed.
    int32 SaveTextContent(PMString itemID);
};
