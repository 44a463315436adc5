/*
 * Places image files on the front layout through host model commands. PlaceFile checks the front
 * view's current page, its spread and a layer, then makes the frame with PlaceFileInFrame in the
 * page's spread bounds. It moves the frame by the drop point's offset from the page box, fits it
 * and writes the media label in a transaction of its own.
 */
#include "IVImageHelper.h"

#include "MTObject.h"
#include "TFunctions.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/ui/LayoutView.h"

using namespace host::model;

namespace {

constexpr double kEmptyFrameSide = 112.0;

Database* ImageDB(const UIDRef& ref) {
    return dynamic_cast<Database*>(ref.GetDataBase());
}

// The document's active layer, else the first of its layers (the internal
// layer, which holds no items, does not count).
UID ChooseLayer(const Database& db, const ILayoutControlData& layout) {
    // The active layer is used only while the database still holds it. Otherwise the first
    // non-internal layer in Layers' order is taken. When there is none, the result is kInvalidUID,
    // which stops the placing.
    UIDRef active = layout.GetActiveDocLayer();
    if (active != UIDRef::gNull && db.Find(active.GetUID()))
        return active.GetUID();
    for (UID layer : Layers(db))
        if (!db.Find(layer)->attrs.GetOr<bool>(prop::kInternal, false))
            return layer;
    return kInvalidUID;
}

} // namespace

// Same as the three-argument form with an empty media ID, so the label written is empty.
UIDRef IVImageHelper::PlaceFile(const IDFile& file, const PMPoint& point) {
    return PlaceFile(file, PMString(), point);
}

UIDRef IVImageHelper::PlaceFile(const IDFile& file, const PMString& mediaId, const PMPoint& point) {
    InterfacePtr<IControlView> view(LayoutUtils::QueryFrontLayoutView());
    InterfacePtr<ILayoutControlData> layout(view, IID_ILAYOUTCONTROLDATA);
    if (!layout)
        return UIDRef::gNull;
    IDocument* doc = layout->GetDocument();
    UID page = layout->GetPage();
    Database* db = doc ? doc->GetDataBase() : nullptr;
    const Object* pageObject = db ? db->Find(page) : nullptr;
    // Only a page as the view's current item is placed on. Anything else, or no document, gives
    // gNull before anything is made.
    if (!pageObject || pageObject->kind != Kind::kPage)
        return UIDRef::gNull;
    UID spread = SpreadOf(*db, page);
    if (spread == kInvalidUID)
        return UIDRef::gNull;

    UID layer = ChooseLayer(*db, *layout);
    if (layer == kInvalidUID)
        return UIDRef::gNull;
    // A missing spread layer or a page without geometry ends the call with nothing made.
    UID spreadLayer = SpreadLayerFor(*db, spread, layer, false);
    if (spreadLayer == kInvalidUID || !pageObject->geometry)
        return UIDRef::gNull;

    // The page box on the pasteboard gives the offset; the new frame is made
    // in the spread layer's (the spread's) coordinates.
    PMRect pageBox = BoundsInPasteboard(*db, page);
    // Example: with the page box's point 4 at (100, 50) and a drop at (300, 200), the offset is
    // (200, 150), applied below as a pure translation.
    PMPoint anchor = pageBox.GetPoint(4);
    PMPoint offset(point.X() - anchor.X(), point.Y() - anchor.Y());
    PMRect inSpread = BoundsInSpread(*db, page);

    UIDRef frame = PlaceFileInFrame(UIDRef(db, spreadLayer), file, inSpread);
    if (frame == UIDRef::gNull)
        return UIDRef::gNull;

    UIDList moved(db);
    moved.Append(frame.GetUID());
    (void)cmd::TransformItems(moved, Transform::kPasteboardCoordinates, PMPoint(0, 0),
                              Transform::kPasteboardCoordinates,
                              PMMatrix(1, 0, 0, 1, offset.X(), offset.Y()));
    (void)FitFrameToContent(frame);
    db->BeginTransaction();
    MTObject().SetScriptTagValue(frame, PMString("CorvantisMediaID"), mediaId);
    db->EndTransaction();
    return frame;
}

UIDRef IVImageHelper::PlaceFileInFrame(const UIDRef& parent, const IDFile& file,
                                       const PMRect& bounds) {
    Database* db = ImageDB(parent);
    const Object* p = db ? db->Find(parent.GetUID()) : nullptr;
    if (!p)
        return UIDRef::gNull;
    if (file.IsEmpty()) {
        PMRect box = bounds;
        box.SetDimensions(kEmptyFrameSide, kEmptyFrameSide);
        UID frame = cmd::NewSpline(*db, parent.GetUID(), ShapeKind::kRectangle, box,
                                   FrameType::kEmptyGraphic);
        return frame == kInvalidUID ? UIDRef::gNull : UIDRef(db, frame);
    }
    UIDRef placed = TFunctions().PlaceFileInFrame(file, parent, bounds);
    // A result without a database counts as a failed place.
    return placed.GetDataBase() ? placed : UIDRef::gNull;
}

bool16 IVImageHelper::FitFrameToContent(const UIDRef& frame) {
    Database* db = ImageDB(frame);
    const Object* o = db ? db->Find(frame.GetUID()) : nullptr;
    // A frame with no children, or whose first child the database does not hold, is not fitted and
    // gives kFalse.
    if (!o || o->children.empty() || !db->Find(o->children.front()))
        return kFalse;
    return cmd::FitFrameToContent(UIDList(frame)) == kSuccess;
}
