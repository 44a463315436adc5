/*
 * Lets a layout view take drags whose every object carries the project flavor and, on drop, places
 * the dragged item's snippet with its top-left corner at the mouse point. CouldAcceptTypes only
 * answers and sets the cursor. ProcessDragDropCommand runs Drop inside one named command sequence.
 * Drop fails early without the drop command, the layout interfaces or a spread under the point.
 * Once the drag is internalized, it may still end in success without placing anything: on a
 * graphic frame, without drag data, or when the snippet yields no items.
 */
#include "MTProjectFlavorHelper.h"

#include "HitTestHelper.h"
#include "IMTDragData.h"
#include "MTDragFlavors.h"
#include "MTGeneralFunctions.h"
#include "MTObject.h"
#include "MTSnippet.h"
#include "ProjectTreeIDs.h"
#include "host/Alert.h"
#include "host/Command.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/ui/LayoutView.h"

namespace {

// The host's cursor resource of a layout that refuses the drag.
constexpr int32 kRefuseCursor = 372;

// The items' bounding box on the pasteboard.
PMRect PasteboardBounds(const UIDList& items) {
    auto* db = dynamic_cast<host::model::Database*>(items.GetDataBase());
    PMRect box;
    // An empty list, or a database that is not the host model's, leaves the box at its default.
    for (int32 i = 0; db && i < items.Length(); ++i) {
        PMRect r = host::model::BoundsInPasteboard(*db, items[i]);
        // The first item's box seeds the union, so the default box never takes part in it.
        box = i == 0 ? r : box.Union(r);
    }
    return box;
}

} // namespace

DragDrop::TargetResponse MTProjectFlavorHelper::CouldAcceptTypes(IDragDropTarget*,
                                                                 DataObjectIterator* iterator,
                                                                 const IDragDropSource*,
                                                                 const IDragDropController*) const {
    // Every dragged object must carry the flavor, so a partial match is refused too.
    if (iterator) {
        DragDrop::DataExchangeResponse match =
            iterator->FlavorExistsWithPriorityInAllObjects(kMTProjectFlavor);
        if (match == DragDrop::kMatch)
            return DragDrop::TargetResponse(match, 1, 0, 0, 0);
    }
    // The refusal cursor is set only on this path.
    DragDrop::SetDragCursor(kRefuseCursor);
    return kWontAcceptTargetResponse;
}

ErrorCode MTProjectFlavorHelper::ProcessDragDropCommand(IDragDropTarget* target,
                                                        IDragDropController* controller,
                                                        DragDrop::eCommandType type) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence)
        return kFailure;
    sequence->SetName(PMString("ProcessDragDropCommand"));
    ErrorCode result = Drop(target, controller, type);
    // A failure also becomes the global error code, and the sequence is ended either way.
    if (result != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(result);
    CmdUtils::EndCommandSequence(sequence);
    return result;
}

ErrorCode MTProjectFlavorHelper::Drop(IDragDropTarget* target, IDragDropController* controller,
                                      DragDrop::eCommandType type) {
    // Only the actual drop is handled, and any other command type fails.
    if (type != DragDrop::kDropCommand || !controller)
        return kFailure;
    InterfacePtr<IControlView> view(target, IID_ICONTROLVIEW);
    InterfacePtr<ILayoutControlData> layout(target, IID_ILAYOUTCONTROLDATA);
    if (!view || !layout)
        return kFailure;
    PMPoint point = LayoutUtils::GlobalToPasteboard(view, controller->GetDragMouseLocation());
    UIDRef spread = LayoutUtils::QuerySpreadAtPoint(view, point);
    if (spread == UIDRef::gNull)
        return kFailure;
    // The spread under the point is made current only when it is not current already.
    if (spread != layout->GetSpreadRef()) {
        IDocument* doc = layout->GetDocument();
        if (!doc)
            return kFailure;
        (void)host::model::cmd::SetCurrentSpread(doc, spread.GetUID());
    }
    // The drag's data reaches the target handler only after this internalizing step.
    if (ErrorCode e = controller->InternalizeDrag(kNoFlavor, kMTProjectFlavor); e != kSuccess)
        return e;
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
    if (!handler)
        return kFailure;

    InterfacePtr<IControlView> front(LayoutUtils::QueryFrontLayoutView());
    InterfacePtr<ILayoutControlViewHelper> helper(front, IID_ILAYOUTCONTROLVIEWHELPER);
    // A drop onto a graphic frame places nothing: the user is told, and the drop still counts as a
    // success.
    if (HitTestHelper().QueryHitGraphicFrame(helper, point) != UIDRef::gNull) {
        CAlert::InformationAlert(PMString("0x149700kMTDropHandler1StringKey"));
        return kSuccess;
    }
    InterfacePtr<IMTDragData> data(handler, IID_IMTDRAGDATA);
    // When the handler lacks the drag-data interface, the drop ends quietly with success.
    if (!data)
        return kSuccess;
    PMString id = data->GetDragItemID();

    MTSnippet snippet;
    snippet.Load(id, kLBPanelWID, kLBTreeWID);
    MTGeneralFunctions().DeselectAll();
    UIDList items = snippet.GetListOfSnippetItems(id, kLBPanelWID, kLBTreeWID);
    // The copy is no longer linked to the server.
    for (int32 i = 0; i < items.Length(); ++i)
        MTObject().SetScriptTagValue(items.GetRef(i), PMString("CorvantisID"), PMString());
    if (items.IsEmpty())
        return kSuccess; // the load placed nothing (and said why)
    // Example: items whose box starts at (100, 50) and are dropped at (300, 200) move by (200,
    // 150), which puts their top-left corner on the drop point.
    PMPoint corner = PasteboardBounds(items).LeftTop();
    return host::model::cmd::TransformItems(
        items, Transform::kPasteboardCoordinates, PMPoint(0, 0), Transform::kPasteboardCoordinates,
        PMMatrix(1, 0, 0, 1, point.X() - corner.X(), point.Y() - corner.Y()));
}

// Registers the class as the implementation for kMTProjectFlavorHelperImpl.
CREATE_PMINTERFACE(MTProjectFlavorHelper, kMTProjectFlavorHelperImpl)
