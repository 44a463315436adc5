/*
 * Handles a content item from the content browser's tree dropped onto a group on the layout,
 * outside InCopy. CouldAcceptTypes accepts only when a group lies under the pointer, first making
 * the spread there current; ProcessDragDropCommand hands the group's items to a GroupFill.
 * GroupFill walks them in order: bound text frames are rendered by the server for the dropped
 * item, bound image frames get its field's media, and each filled frame gets "ItemReferenceID" and
 * "ItemReferenceDisplayName". All frames share one Labels object, so every ProcessOn writes what
 * it holds by then.
 */
#include "CBGroupFlavorHelper.h"

#include "HitTestHelper.h"
#include "HostEdition.h"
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
#include "host/model/Document.h"
#include "host/ui/LayoutView.h"

namespace {

constexpr MTLayoutDrop::Rules kRules{kCBTreeNodeFlavor, true, true, true};

using MTDropImage::Frame;

bool IsGroupAt(const UIDRef& item) {
    host::model::Database* db = host::model::ModelDB(item);
    // No database or an invalid UID is not a group.
    return db && item.GetUID() != kInvalidUID && host::model::IsGroup(*db, item.GetUID());
}

// One drop onto a group: the item dropped, and the label command that every
// frame of the group gets.
class GroupFill {
public:
    // The dropped item's ID comes from the drag's item ID; high resolution only when the session's
    // "UseHighRes" equals "true".
    GroupFill(const MTLayoutDrop& drop)
        : fDrop(drop), fContentID(drop.Data().GetDragItemID()),
          fContentName(drop.Data().GetItemReferenceDisplayName()), fFacade(MTFacade()),
          fHighRes(MTSessionValue("UseHighRes").Compare(kFalse, PMString("true")) == 0) {}

    // Fills the frames in order; false when a locked, linked frame in
    // InCopy stops the drop.
    bool Fill(const UIDList& items);
    // Some frame kept its image because no new one could be had.
    bool KeptAny() const { return fKept; }

private:
    bool FillOne(const UIDRef& item);
    // The text the server renders for the frame replaces the frame's own.
    bool Render(const UIDRef& item, const PMString& itemID, const PMString& renderingID,
                const PMString& fieldName);
    // The field's media into an image frame; false when the frame keeps
    // its image (and labels) because no file came.
    bool Image(const UIDRef& frame, const PMString& itemID, const PMString& fieldName);
    void Reference(const UIDRef& item) {
        fLabels.Add("ItemReferenceID", fContentID);
        fLabels.Add("ItemReferenceDisplayName", fContentName);
        fLabels.ProcessOn(item);
    }

    const MTLayoutDrop& fDrop;
    const PMString fContentID, fContentName;
    TCorvantis* fFacade;
    const bool16 fHighRes;
    const MTObject fObject{};
    MTDropImage::Labels fLabels;
    bool fKept = false;
};

bool GroupFill::Fill(const UIDList& items) {
    // Stops at the first frame FillOne refuses; the frames after it are left alone.
    for (int32 i = 0; i < items.Length(); ++i)
        if (!FillOne(items.GetRef(i)))
            return false;
    return true;
}

bool GroupFill::FillOne(const UIDRef& item) {
    // A thread is filled once, through its first frame.
    if (TCommands::IsPartOfFlow(item) && TCommands::GetPreviousGraphicFrame(item) != UIDRef::gNull)
        return true;
    const PMString itemID = fObject.GetCorvantisID(item);
    const PMString fieldName = fObject.GetScriptTagValue(item, "CorvantisFieldname");
    const PMString renderingID = fObject.GetScriptTagValue(item, "RenderingID");
    // In InCopy a locked frame without a server item is skipped, and one with an item stops the
    // whole drop with the alert.
    if (TFunctions().IsLocked(item) && IsHostEdition(kInCopyProductFS)) {
        if (itemID.IsEmpty())
            return true;
        CAlert::InformationAlert(PMString("0x149700kItemWasNotCheckedOutBefore"));
        return false;
    }
    const Frame kind = MTDropImage::KindOf(item);
    // For a frame without a field label, the render passes the dropped item's ID where the
    // rendering ID goes and an empty field name; such a frame is labelled only if the render
    // succeeds.
    if (fieldName.IsEmpty()) {
        // An unbound text frame is filled only when its server item merges content.
        if (kind == Frame::kText &&
            !fFacade->GetFrameChildId(itemID, PMString("p_contentmerge")).IsEmpty() &&
            Render(item, itemID, fContentID, PMString()))
            Reference(item);
        return true;
    }
    // A bound text frame whose render fails gets no reference labels, but the walk goes on.
    if (kind == Frame::kText && !Render(item, itemID, renderingID, fieldName))
        return true;
    // An image frame keeping its image skips the reference labels; a frame of any other kind gets
    // them without new content.
    if ((kind == Frame::kEmpty || kind == Frame::kWithContent) && !Image(item, itemID, fieldName))
        return true;
    Reference(item);
    return true;
}

bool GroupFill::Render(const UIDRef& item, const PMString& itemID, const PMString& renderingID,
                       const PMString& fieldName) {
    const PMString path = fFacade->RenderItem(itemID, renderingID, fObject.GetObjectType(item),
                                              fContentID, fieldName, fHighRes);
    const IDFile file = MTDropImage::Existing(path);
    // False when the rendered path gives no file or the frame does not load it.
    return !file.IsEmpty() && fObject.LoadFrameContent(fDrop.Document(), item, file);
}

bool GroupFill::Image(const UIDRef& frame, const PMString& itemID, const PMString& fieldName) {
    const PMString mediaID = fFacade->GetMediaItemIDByFieldName(fContentID, fieldName);
    PMString path = MTDropImage::Cached(mediaID);
    if (path.IsEmpty())
        path = fFacade->DownloadImageByFieldName(fContentID, fieldName, mediaID, "ImageViewer");
    const IDFile file = MTDropImage::Existing(path);
    // An empty frame with no file gets only the labels held so far; with a file, the import is
    // followed by the labels and, on success, the content gets the ID of the frame item's first
    // child in the main tree.
    if (MTDropImage::KindOf(frame) == Frame::kEmpty) {
        if (file.IsEmpty()) {
            fLabels.ProcessOn(frame);
            return true;
        }
        TFunctions().ImportResourceToFrame(frame, file);
        if (fLabels.ProcessOn(frame) == kSuccess)
            fObject.SetCorvantisIDs(
                MTDropImage::ContentOf(frame),
                ProjectTVHelper::GetNthChildID(itemID, 0, kMTPanelWID, kMTTreeWID));
        return true;
    }
    if (file.IsEmpty()) {
        // Kept images are noted so ProcessDragDropCommand can tell the user once, after the walk.
        fKept = true;
        return false;
    }
    // Read before the relink and written back onto the content after it.
    const PMString contentItemID = fObject.GetCorvantisID(MTDropImage::ContentOf(frame));
    MTGeneralFunctions().RelinkGraphicFrame(frame, file);
    if (fLabels.ProcessOn(frame) == kSuccess && !itemID.IsEmpty())
        fObject.SetCorvantisIDs(MTDropImage::ContentOf(frame), contentItemID);
    return true;
}

} // namespace

DragDrop::TargetResponse CBGroupFlavorHelper::CouldAcceptTypes(IDragDropTarget* target,
                                                               DataObjectIterator* iterator,
                                                               const IDragDropSource*,
                                                               const IDragDropController* c) const {
    if (IsHostEdition(kInCopyProductFS) || !iterator)
        return kWontAcceptTargetResponse;
    // A drag this helper refuses anyway leaves the view's spread alone.
    const DragDrop::TargetResponse answer = MTLayoutDrop::Accept(iterator, kCBTreeNodeFlavor);
    if (!answer.Accepts() || !target || !c)
        return kWontAcceptTargetResponse;
    InterfacePtr<IControlView> view(target, IID_ICONTROLVIEW);
    InterfacePtr<ILayoutControlData> layout(target, IID_ILAYOUTCONTROLDATA);
    if (!view || !layout)
        return kWontAcceptTargetResponse;
    // The drag location is turned into pasteboard coordinates to find the spread and group under
    // it.
    const PMPoint point = LayoutUtils::GlobalToPasteboard(view, c->GetDragMouseLocation());
    const UIDRef spread = LayoutUtils::QuerySpreadAtPoint(view, point);
    // A spread other than the layout's current one is made current; failing that, the drag is
    // refused.
    if (spread == UIDRef::gNull ||
        (spread != layout->GetSpreadRef() && !MTLayoutDrop::SetCurrentSpread(layout, spread, true)))
        return kWontAcceptTargetResponse;
    // The group hit test goes through the front layout view's helper, not the target's.
    InterfacePtr<IControlView> front(LayoutUtils::QueryFrontLayoutView());
    InterfacePtr<ILayoutControlViewHelper> helper(front, IID_ILAYOUTCONTROLVIEWHELPER);
    if (!IsGroupAt(HitTestHelper().QueryHitGroup(helper, point)))
        return kWontAcceptTargetResponse;
    return answer;
}

ErrorCode CBGroupFlavorHelper::ProcessDragDropCommand(IDragDropTarget* target,
                                                      IDragDropController* controller,
                                                      DragDrop::eCommandType type) {
    MTLayoutDrop drop(kRules, target, controller, type);
    if (!drop.Started())
        return drop.Result();
    const UIDRef group = HitTestHelper().QueryHitGroup(drop.ViewHelper(), drop.Point());
    // No group at the drop point ends the drop with kSuccess and nothing changed.
    if (!IsGroupAt(group))
        return kSuccess;
    GroupFill fill(drop);
    // The alert shows only when every frame was walked and at least one kept its image.
    if (fill.Fill(MTGeneralFunctions().GetGroupItems(group)) && fill.KeptAny())
        CAlert::InformationAlert(PMString("0x149700kMTDropHandler1StringKey"));
    return kSuccess;
}

CREATE_PMINTERFACE(CBGroupFlavorHelper, kCBGroupFlavorHelperImpl)
