/*
 * Handles a drop of an extensions-browser rendering on the layout. CouldAcceptTypes checks only
 * the flavor. ProcessDragDropCommand lets MTLayoutDrop decide whether the drop goes on, finds the
 * frame under the drop point and has the server facade render it with the dragged rendering ID. It
 * then loads the resulting file into the frame and labels it "RenderingID". A refusal is shown as
 * an alert and still answers kSuccess.
 */
#include "EBFlavorHelper.h"

#include "HitTestHelper.h"
#include "LayonixID.h"
#include "MTDragFlavors.h"
#include "MTDropImage.h"
#include "MTLayoutDrop.h"
#include "MTObject.h"
#include "MTPanelTree.h"
#include "TCommands.h"
#include "host/Alert.h"

namespace {

constexpr MTLayoutDrop::Rules kRules{kEBTreeNodeFlavor, false, false, true};

} // namespace

DragDrop::TargetResponse EBFlavorHelper::CouldAcceptTypes(IDragDropTarget*,
                                                          DataObjectIterator* iterator,
                                                          const IDragDropSource*,
                                                          const IDragDropController*) const {
    return MTLayoutDrop::Accept(iterator, kEBTreeNodeFlavor);
}

ErrorCode EBFlavorHelper::ProcessDragDropCommand(IDragDropTarget* target,
                                                 IDragDropController* controller,
                                                 DragDrop::eCommandType type) {
    MTLayoutDrop drop(kRules, target, controller, type);
    // When MTLayoutDrop has not started the drop, its own result is passed back unchanged.
    if (!drop.Started())
        return drop.Result();
    const PMString renderingID = drop.Data().GetDragItemID();
    TCorvantis* facade = MTFacade();
    // Compare with kFalse ignores case, so "TRUE" and "true" both give 1; any other value gives 0.
    const int16 highRes = MTSessionValue("UseHighRes").Compare(kFalse, PMString("true")) == 0;
    const UIDRef frame = HitTestHelper().QueryHitGraphicFrame(drop.ViewHelper(), drop.Point());
    if (MTDropImage::KindOf(frame) != MTDropImage::Frame::kText) {
        CAlert::WarningAlert(PMString("0x149700kMTDropHandler1StringKey"));
        return kSuccess;
    }
    // A threaded frame that has a frame before it is refused, so only the first frame of a thread
    // is rendered.
    if (TCommands::IsPartOfFlow(frame) &&
        TCommands::GetPreviousGraphicFrame(frame) != UIDRef::gNull) {
        CAlert::WarningAlert(PMString("0x149700kMTRenderingAssignmentDisallowed1"));
        return kSuccess;
    }
    const MTObject object;
    const PMString itemID = object.GetCorvantisID(frame);
    const PMString objectType = object.GetObjectType(frame);
    const PMString fieldName = object.GetScriptTagValue(frame, "CorvantisFieldname");
    const PMString contentID = object.GetScriptTagValue(frame, "ItemReferenceID");
    PMString path;
    // A frame with none of the three links is rendered from its collected text. Any one link sends
    // the item ID, content ID and field name to RenderItem instead.
    if (itemID.IsEmpty() && fieldName.IsEmpty() && contentID.IsEmpty()) {
        // An unlinked frame is rendered from its own text.
        PMString text;
        object.CollectContent(frame, &text);
        path = facade->RenderTextFrame(renderingID, objectType, text, highRes);
    } else {
        path = facade->RenderItem(itemID, renderingID, objectType, contentID, fieldName, highRes);
    }
    // A path that names no existing file ends the drop quietly, with the frame unchanged.
    const IDFile file = MTDropImage::Existing(path);
    if (file.IsEmpty())
        return kSuccess;
    if (!object.LoadFrameContent(drop.Document(), frame, file)) {
        CAlert::InformationAlert(PMString("0x149700kMTDropHandler1StringKey"));
        return kSuccess;
    }
    MTDropImage::Labels labels;
    labels.Add("RenderingID", renderingID);
    labels.ProcessOn(frame);
    return kSuccess;
}

CREATE_PMINTERFACE(EBFlavorHelper, kEBFlavorHelperImpl)
