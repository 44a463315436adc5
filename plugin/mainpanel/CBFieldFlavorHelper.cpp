/*
 * Handles a content-browser field dropped on the layout. ProcessDragDropCommand builds a Field
 * from the drag data, its kind being the lowercased master name of the dragged node in the fields
 * tree, and sends kinds containing "text" to TextRoad and the others containing "image" to
 * ImageRoad; any other kind changes nothing. Both roads find the graphic frame under the drop
 * point, get a file from the server, put it into that frame or a new one, and collect labels that
 * one ProcessOn writes at the end.
 */
#include "CBFieldFlavorHelper.h"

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
#include "TCommands.h"
#include "TFunctions.h"
#include "host/Alert.h"
#include "host/model/Application.h"
#include "host/model/Document.h"
#include "host/ui/LayoutView.h"

namespace {

constexpr MTLayoutDrop::Rules kRules{kCBFieldFlavor, true, true, true};
constexpr const char* kNothingDoneKey = "0x149700kMTDropHandler1StringKey";
constexpr double kNewFrameSide = 112.0;

using MTDropImage::Frame;

// What the drag says of the field and the content item it belongs to.
struct Field {
    PMString id, name, contentID, contentName, kind;
    bool modifier; // exactly the first modifier key held at the drop
    bool IsQRCode() const { return kind == PMString("qr code image"); }
    void AddBinding(MTDropImage::Labels& labels) const {
        labels.Add("CorvantisFieldname", name);
        labels.Add("ItemReferenceID", contentID);
        labels.Add("ItemReferenceDisplayName", contentName);
    }
};

// A new 112 by 112 point text frame on the active layer of the current page,
// its top left where a placed image would have it.
UIDRef NewTextFrame(const MTLayoutDrop& drop) {
    using namespace host::model;
    ILayoutControlData* layout = drop.Layout();
    IDocument* doc = layout->GetDocument();
    Database* db = doc ? doc->GetDataBase() : nullptr;
    const UID page = layout->GetPage();
    const Object* pageObject = db ? db->Find(page) : nullptr;
    // The layer the view puts new items on when none was chosen.
    const UIDRef chosen = layout->GetActiveDocLayer();
    const UID layer = chosen != UIDRef::gNull ? chosen.GetUID()
                      : doc                   ? Application::Get().ActiveLayer(doc)
                                              : kInvalidUID;
    // Any missing piece (no document, a UID that is not a page with geometry, no layer) returns
    // gNull, which TextRoad treats as nothing to do.
    if (!pageObject || pageObject->kind != Kind::kPage || !pageObject->geometry ||
        layer == kInvalidUID)
        return UIDRef::gNull;
    const UID spreadLayer = SpreadLayerFor(*db, SpreadOf(*db, page), layer, false);
    if (spreadLayer == kInvalidUID)
        return UIDRef::gNull;
    // The box is the page's spread bounds cut to 112 by 112 and shifted by the drop point's offset
    // from point 4 of the page's pasteboard bounds: a drop 50 right of and 30 below that point
    // puts the frame's top left 50 right of and 30 below the page's.
    const PMPoint anchor = BoundsInPasteboard(*db, page).GetPoint(4);
    PMRect box = BoundsInSpread(*db, page);
    box.SetDimensions(kNewFrameSide, kNewFrameSide);
    box.MoveTo(PMPoint(box.Left() + drop.Point().X() - anchor.X(),
                       box.Top() + drop.Point().Y() - anchor.Y()));
    return TFunctions().CreateTextFrame(UIDRef(db, spreadLayer), box, 1, 0, 12.0);
}

void TextRoad(const MTLayoutDrop& drop, const Field& field) {
    const bool16 highRes = MTSessionValue("UseHighRes").Compare(kFalse, PMString("true")) == 0;
    UIDRef frame = HitTestHelper().QueryHitGraphicFrame(drop.ViewHelper(), drop.Point());
    // No frame or a non-text frame under the point counts as new, so a new text frame is made
    // instead.
    const bool isNew = MTDropImage::KindOf(frame) != Frame::kText;
    if (!isNew && TFunctions().IsLocked(frame)) {
        CAlert::WarningAlert(PMString(kNothingDoneKey));
        return;
    }
    if (isNew)
        frame = NewTextFrame(drop);
    if (frame == UIDRef::gNull)
        return;
    // A threaded frame is swapped for the first frame of its thread, so its labels and content are
    // read and written there.
    if (TCommands::IsPartOfFlow(frame))
        frame = TCommands::GetFirstFrameInFlow(frame);
    const MTObject object;
    const PMString itemID = object.GetCorvantisID(frame);
    const PMString renderingID = object.GetScriptTagValue(frame, "RenderingID");
    PMString fieldLabel = object.GetScriptTagValue(frame, "CorvantisFieldname");
    const PMString path = MTFacade()->RenderItem(itemID, renderingID, object.GetObjectType(frame),
                                                 field.contentID, field.name, highRes);
    const IDFile file = MTDropImage::Existing(path);
    // No file or a failed load ends the drop before any label is written; the load gets 0 for a
    // new frame and 1 for an existing one.
    if (file.IsEmpty() || !object.LoadFrameContent(drop.Document(), frame, isNew ? 0 : 1, file))
        return;
    MTDropImage::Labels labels;
    if (!itemID.IsEmpty()) {
        // Only when the frame's server item has a first child in the main tree with the "P_Text"
        // template does the modifier decide the field label: held, it becomes the dropped field's
        // name and "StaticToDynamic" is set; not held, it is cleared.
        const PMString child = ProjectTVHelper::GetNthChildID(itemID, 0, kMTPanelWID, kMTTreeWID);
        if (!child.IsEmpty() &&
            SameTemplate(ProjectTVHelper::GetItemsMasterName(child, kMTPanelWID, kMTTreeWID),
                         "P_Text")) {
            if (field.modifier) {
                fieldLabel = field.name;
                labels.Add("StaticToDynamic", PMString("true"));
            } else {
                fieldLabel = PMString();
            }
        }
    }
    // Example: an existing "P_Text" frame dropped on without the modifier has its label cleared
    // above and is not new, so it gets no binding and ProcessOn runs with no labels.
    if (!fieldLabel.IsEmpty() || isNew || field.modifier)
        field.AddBinding(labels);
    labels.ProcessOn(frame);
}

void ImageRoad(const MTLayoutDrop& drop, const Field& field) {
    TCorvantis* facade = MTFacade();
    // A QR code's image has no media item of its own: it is made afresh
    // each time, so it is always fetched.
    const PMString mediaID = field.IsQRCode()
                                 ? PMString()
                                 : facade->GetMediaItemIDByFieldName(field.contentID, field.id);
    // The cache is tried first; the server download runs only when the cache has no path for the
    // media ID.
    PMString path = MTDropImage::Cached(mediaID);
    if (path.IsEmpty())
        path = facade->DownloadImageByFieldName(field.contentID, field.id, mediaID, "ImageViewer");
    const IDFile file = MTDropImage::Existing(path);

    const UIDRef frame = HitTestHelper().QueryHitGraphicFrame(drop.ViewHelper(), drop.Point());
    const Frame kind = MTDropImage::KindOf(frame);
    // With no frame or a text frame under the point, the file is placed as a new item at the drop
    // point and bound to the field; when nothing is placed no labels are written.
    if (kind == Frame::kNone || kind == Frame::kText) {
        const UIDRef placed = IVImageHelper::PlaceFile(file, drop.Point());
        if (placed != UIDRef::gNull) {
            MTDropImage::Labels labels;
            field.AddBinding(labels);
            labels.ProcessOn(placed);
        }
        return;
    }
    const MTObject object;
    const PMString itemID = object.GetCorvantisID(frame);
    const UIDRef content = MTDropImage::ContentOf(frame);
    const PMString contentItemID = object.GetCorvantisID(content);
    MTDropImage::Labels labels;
    // A frame with a server item counts as bound when that item's "Item Field" value is set; one
    // without, when the frame has its own field label.
    const bool bound = !itemID.IsEmpty()
                           ? !facade->GetDataFieldValue(itemID, "Item Field").IsEmpty()
                           : !object.GetScriptTagValue(frame, "CorvantisFieldname").IsEmpty();
    if (bound) {
        field.AddBinding(labels);
        // A frame with content that no server item links keeps its media label.
        if (kind == Frame::kEmpty || !itemID.IsEmpty())
            labels.Add("CorvantisMediaID", PMString());
    } else if (field.modifier && !field.name.IsEmpty() && !field.contentID.IsEmpty()) {
        // Reached for an unbound frame only with the modifier held and both a field name and a
        // content ID in the drag; the media label is cleared.
        field.AddBinding(labels);
        labels.Add("CorvantisMediaID", PMString());
    } else if (field.IsQRCode()) {
        CAlert::InformationAlert(PMString(kNothingDoneKey));
        return;
    } else {
        // Otherwise the frame is linked to the media item as a plain image, not bound to the
        // field.
        labels.Add("CorvantisMediaID", mediaID);
    }
    if (kind == Frame::kEmpty) {
        if (file.IsEmpty()) {
            labels.ProcessOn(frame);
            return;
        }
        TFunctions().ImportResourceToFrame(frame, file);
        // After a successful label write, a frame with a server item has its new content given the
        // ID of that item's first child in the main tree.
        if (labels.ProcessOn(frame) == kSuccess && !itemID.IsEmpty())
            object.SetCorvantisIDs(
                MTDropImage::ContentOf(frame),
                ProjectTVHelper::GetNthChildID(itemID, 0, kMTPanelWID, kMTTreeWID));
        return;
    }
    // A frame with content keeps it, and its labels, when no file came.
    if (file.IsEmpty()) {
        CAlert::InformationAlert(PMString(kNothingDoneKey));
        return;
    }
    MTGeneralFunctions().RelinkGraphicFrame(frame, file);
    if (labels.ProcessOn(frame) == kSuccess && !itemID.IsEmpty())
        object.SetCorvantisIDs(MTDropImage::ContentOf(frame), contentItemID);
}

} // namespace

DragDrop::TargetResponse CBFieldFlavorHelper::CouldAcceptTypes(IDragDropTarget*,
                                                               DataObjectIterator* iterator,
                                                               const IDragDropSource*,
                                                               const IDragDropController*) const {
    return MTLayoutDrop::Accept(iterator, kCBFieldFlavor);
}

ErrorCode CBFieldFlavorHelper::ProcessDragDropCommand(IDragDropTarget* target,
                                                      IDragDropController* controller,
                                                      DragDrop::eCommandType type) {
    MTLayoutDrop drop(kRules, target, controller, type);
    if (!drop.Started())
        return drop.Result();
    IMTDragData& data = drop.Data();
    Field field{
        data.GetDragItemID(),
        data.GetItemFieldName(),
        data.GetItemReferenceID(),
        data.GetItemReferenceDisplayName(),
        ProjectTVHelper::GetItemsMasterName(data.GetDragItemID(), kCBPanelWID, kCBFieldsTreeWID),
        controller->GetModifierKeys() == 1};
    field.kind.ToLower();
    if (field.kind.Contains("text"))
        TextRoad(drop, field);
    else if (field.kind.Contains("image"))
        ImageRoad(drop, field);
    // A kind matching neither road still returns kSuccess.
    return kSuccess;
}

CREATE_PMINTERFACE(CBFieldFlavorHelper, kCBFieldFlavorHelperImpl)
