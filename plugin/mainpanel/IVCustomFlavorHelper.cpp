/*
 * Handles a drop of an image-viewer thumbnail on the layout. The image file for the media ID comes
 * from the cache, or from a download by the facade when the cache has none. The kind of frame
 * under the drop point then picks the path. No frame or a text frame gets a new frame at the
 * point, while an empty frame and a frame with content go to the two helpers below, which label
 * the frame with the media ID when they act. The drop answers kSuccess whatever happened.
 */
#include "IVCustomFlavorHelper.h"

#include "HitTestHelper.h"
#include "IVImageHelper.h"
#include "LayonixID.h"
#include "MTDragFlavors.h"
#include "MTDropImage.h"
#include "MTGeneralFunctions.h"
#include "MTLayoutDrop.h"
#include "MTObject.h"
#include "MTPanelTree.h"
#include "ProjectTVHelper.h"
#include "TFunctions.h"
#include "host/Alert.h"

namespace {

constexpr MTLayoutDrop::Rules kRules{kIVCustomFlavor, false, true, false};
constexpr const char* kNothingDoneKey = "0x149700kMTDropHandler1StringKey";

using MTDropImage::Frame;

// An empty frame takes the image unless it is bound to a content field.
void IntoEmptyFrame(const UIDRef& frame, const IDFile& file, const PMString& mediaID) {
    const MTObject object;
    // A frame bound to a content field is left untouched, and the user gets an alert.
    if (!object.GetScriptTagValue(frame, "CorvantisFieldname").IsEmpty()) {
        CAlert::InformationAlert(PMString(kNothingDoneKey));
        return;
    }
    const PMString itemID = object.GetCorvantisID(frame);
    MTDropImage::Labels labels;
    labels.Add("CorvantisMediaID", mediaID);
    // Without a file only the media label is written, so the frame stays empty but linked to the
    // media item.
    if (file.IsEmpty()) {
        labels.ProcessOn(frame);
        return;
    }
    TFunctions().ImportResourceToFrame(frame, file);
    // The imported content is linked to the first child in the main tree of the frame's item. This
    // happens only when the labels were written and the frame is linked to an item.
    if (labels.ProcessOn(frame) == kSuccess && !itemID.IsEmpty())
        object.SetCorvantisIDs(MTDropImage::ContentOf(frame),
                               ProjectTVHelper::GetNthChildID(itemID, 0, kMTPanelWID, kMTTreeWID));
}

// A frame with an image takes the new one unless it shows a content field;
// without a file it keeps what it shows.
void IntoFilledFrame(const UIDRef& frame, const IDFile& file, const PMString& mediaID) {
    const MTObject object;
    const PMString itemID = object.GetCorvantisID(frame);
    const PMString contentID = object.GetCorvantisID(MTDropImage::ContentOf(frame));
    // An item-linked frame counts as bound when the server gives its "Item Field" a value. An
    // unlinked frame counts as bound when it carries a field name.
    const bool bound = !itemID.IsEmpty()
                           ? !MTFacade()->GetDataFieldValue(itemID, "Item Field").IsEmpty()
                           : !object.GetScriptTagValue(frame, "CorvantisFieldname").IsEmpty();
    if (bound || file.IsEmpty()) {
        CAlert::InformationAlert(PMString(kNothingDoneKey));
        return;
    }
    MTDropImage::Labels labels;
    labels.Add("CorvantisMediaID", mediaID);
    MTGeneralFunctions().RelinkGraphicFrame(frame, file);
    // contentID was read before the relink, so the content after the relink gets the ID the old
    // content had.
    if (labels.ProcessOn(frame) == kSuccess && !itemID.IsEmpty())
        object.SetCorvantisIDs(MTDropImage::ContentOf(frame), contentID);
}

} // namespace

DragDrop::TargetResponse IVCustomFlavorHelper::CouldAcceptTypes(IDragDropTarget*,
                                                                DataObjectIterator* iterator,
                                                                const IDragDropSource*,
                                                                const IDragDropController*) const {
    return MTLayoutDrop::Accept(iterator, kIVCustomFlavor);
}

ErrorCode IVCustomFlavorHelper::ProcessDragDropCommand(IDragDropTarget* target,
                                                       IDragDropController* controller,
                                                       DragDrop::eCommandType type) {
    MTLayoutDrop drop(kRules, target, controller, type);
    if (!drop.Started())
        return drop.Result();
    const PMString mediaID = drop.Data().GetDragItemID();
    TCorvantis* facade = MTFacade();
    // The cache is tried first, so only a miss triggers a download.
    PMString path = MTDropImage::Cached(mediaID);
    if (path.IsEmpty())
        path = facade->DownloadImage(mediaID, "ImageViewer");
    const IDFile file = MTDropImage::Existing(path);
    const UIDRef frame = HitTestHelper().QueryHitGraphicFrame(drop.ViewHelper(), drop.Point());
    // An empty file still reaches every path. PlaceFile then makes an empty 112-point frame,
    // IntoEmptyFrame only writes the label, and IntoFilledFrame shows an alert.
    switch (MTDropImage::KindOf(frame)) {
    case Frame::kNone:
    case Frame::kText:
        IVImageHelper::PlaceFile(file, mediaID, drop.Point());
        break;
    case Frame::kEmpty:
        IntoEmptyFrame(frame, file, mediaID);
        break;
    case Frame::kWithContent:
        IntoFilledFrame(frame, file, mediaID);
        break;
    }
    return kSuccess;
}

CREATE_PMINTERFACE(IVCustomFlavorHelper, kIVCustomFlavorHelperImpl)
