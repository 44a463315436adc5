// Host IDs of document tracking: the signals the responders answer, the
// protocols the observers listen on and the changes they act on.
#pragma once
#include "host/Types.h"

enum MTTrackingID : uint32 {
    kMTAfterNewDocSignal = 0xE0C,
    kMTAfterOpenDocSignal = 0xE0E,
    kMTBeforeCloseDocSignal = 0xE19,
    kMTAfterPlaceSignal = 0x730B,
    // Page items put into a document, announced on the document's subject.
    kMTPageItemsProtocol = 0x2C2A,
    kMTItemsAddedChange = 0x2C19,
    // Labels of page items, and the protocol their changes come on.
    kMTScriptLabelProtocol = 0x7703,
    // A paste: its data interface names the scrap, of this class.
    kMTPasteCmdClass = 0xF06,
    kMTPasteDataIID = 0xF01,
    kMTScrapClass = 0xF05,
};
