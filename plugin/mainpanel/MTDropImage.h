// What the layout drops share about images and labels: a media item's file
// from the image viewer's cache or the server, the frame kinds a drop tells
// apart, and the label command of one drop.
#pragma once
#include "IMTOptions.h"
#include "host/Command.h"
#include "host/IDFile.h"
#include "host/PMString.h"
#include "host/UID.h"

class TCorvantis;

namespace MTDropImage {

// The media item's file in the image viewer's cache ("ProjectFolder" /
// "ServerHost" / "ImageViewer" / media ID, with an image extension); empty
// when it is not there. The ID joins the path only as one safe component,
// and an empty ID (a QR code's image) is never looked for.
PMString Cached(const PMString& mediaID);
// The file a path names when it exists; the empty file otherwise.
IDFile Existing(const PMString& path);

enum class Frame { kNone, kText, kEmpty, kWithContent };
// What the item is for a drop: no frame, a text frame, a graphic frame
// without or with content.
Frame KindOf(const UIDRef& item);
// The frame's content (its placed image); gNull when it holds none.
UIDRef ContentOf(const UIDRef& frame);

// The set-labels command of one drop: its pairs are replaced, never
// removed, so every processing writes all the pairs added so far.
class Labels {
public:
    Labels();
    bool Valid() const { return fCommand && fPairs; }
    void Add(const char* key, const PMString& value);
    // Processes the command on the item; its error code (failure when the
    // command could not be made).
    ErrorCode ProcessOn(const UIDRef& item);

private:
    InterfacePtr<ICommand> fCommand;
    InterfacePtr<IMTOptions> fPairs;
};

} // namespace MTDropImage
