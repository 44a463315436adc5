// Document operations of the publishing engine that process host commands.
#pragma once
#include "host/UID.h"

class TCommands {
public:
    // Threads the second page item's text frame after the first's; the second
    // story's text (beyond its final mark) joins the first story. Nothing
    // happens unless both are text frames with stories.
    static void LinkFrames(const UIDRef& first, const UIDRef& second);
    // Takes the item's text frame out of its thread.
    static void UnlinkFrames(const UIDRef& item);
    // True when the item is a text frame with a story that is threaded to
    // another frame (a frame alone has no thread to leave).
    static bool16 CanUnlinkTextFrame(const UIDRef& item);
};
