// Page-item XML of linked page items and the static text items of linked
// text frames.
#include "MTObject.h"

#include "ProjectTVHelper.h"
#include "ProjectTVServer.h"

namespace {

// Which attribute writer a template name uses; paths, lines and polygons share the line writer,
// and both image-frame names share the image one.
enum class Writer { kTextFrame, kImageFrame, kRectangle, kEllipse, kLine, kStickyNote };

// The writer of each template name, compared without regard to case.
constexpr std::pair<const char*, Writer> kWriters[] = {
    {"P_TextFrame", Writer::kTextFrame},
    {"P_ImageFrame", Writer::kImageFrame},
    {"P_EmptyImageFrame", Writer::kImageFrame},
    {"P_Rectangle", Writer::kRectangle},
    {"P_Ellipse", Writer::kEllipse},
    {"P_Path", Writer::kLine},
    {"P_Line", Writer::kLine},
    {"P_Polygon", Writer::kLine},
    {"P_StickyNote", Writer::kStickyNote},
};

bool IsTrue(const PMString& value) {
    // Compare with kFalse ignores case, so "TRUE" or "True" count too; any other value, empty
    // included, is false.
    return value.Compare(kFalse, PMString("true")) == 0;
}

} // namespace

PMString MTObject::GetItemsXml(const UIDRef& item, const PMString& itemID, WidgetID panel,
                               WidgetID tree) const {
    PMString templateName = ProjectTVHelper::GetItemsMasterName(itemID, panel, tree);
    return GetObjectXml(item, itemID, templateName, panel, tree);
}

PMString MTObject::GetItemsXml(const UIDRef& item, const PMString& itemID) const {
    return GetItemsXml(item, itemID, kMTPanelWID, kMTTreeWID);
}

PMString MTObject::GetObjectXml(const UIDRef& item, const PMString& itemID,
                                const PMString& templateName, WidgetID panel, WidgetID tree) const {
    // The table is scanned in order and the first match returns; a name that matches no entry
    // falls through to the empty result at the end.
    for (auto [name, writer] : kWriters) {
        if (templateName.Compare(kFalse, PMString(name)) != 0)
            continue;
        switch (writer) {
        case Writer::kTextFrame:
            return GetTextFrameAttributesXml(item);
        case Writer::kRectangle:
            return GetRectangleAttributesXml(item);
        case Writer::kEllipse:
            return GetEllipseAttributesXml(item);
        case Writer::kLine:
            return GetLineAttributesXml(item);
        case Writer::kStickyNote:
            return GetStickyNoteAttributesXml(item);
        case Writer::kImageFrame: {
            // The frame's server item holds its image item as first child.
            if (ProjectTVHelper::GetChildCount(itemID, panel, tree) < 1)
                return PMString();
            // An ID of "null" is turned away like an empty one, so no image block is written under
            // that ID.
            PMString image = ProjectTVHelper::GetNthChildID(itemID, 0, panel, tree);
            if (image.IsEmpty() || image == PMString("null"))
                return PMString();
            return GetImageFrameAttributesXml(item, image);
        }
        }
    }
    return PMString();
}

void MTObject::CreateStaticTextItemIfNeeded(UIDRef& frame) const {
    TCorvantis* facade = ProjectTVServer::Facade();
    PMString id = GetCorvantisID(frame);
    PMString fieldName = GetScriptTagValue(frame, PMString("CorvantisFieldname"));
    PMString reference = GetScriptTagValue(frame, PMString("ItemReferenceID"));
    if (id.IsEmpty())
        return;
    PMString staticText = facade->GetFrameChildId(id, PMString("p_text"));
    bool switched = false;
    // A frame flagged for the static-to-dynamic switch loses its old static item and has its flag
    // cleared, so the switch happens once; switched then forces the rebuild below even though a
    // static item existed.
    if (IsTrue(GetScriptTagValue(frame, PMString("StaticToDynamic")))) {
        // No delete without an ID: an empty one names no item.
        if (!staticText.IsEmpty())
            facade->DeleteItem(staticText);
        SetScriptTagValue(frame, PMString("StaticToDynamic"), PMString());
        switched = true;
    }
    // A static item already present with no switch means the frame is in step, and nothing is
    // sent.
    if (!staticText.IsEmpty() && !switched)
        return;
    PMString markup;
    CollectContent(frame, &markup);
    // A frame bound to a content field gets no static text. The field name goes on the frame item,
    // and the reference only when the parent's "Item Reference" field is empty.
    if (!fieldName.IsEmpty()) {
        PMString parent = ProjectTVHelper::GetParentID(id, kMTPanelWID, kMTTreeWID);
        if (facade->GetDataFieldValue(parent, PMString("Item Reference")).IsEmpty() &&
            !reference.IsEmpty())
            facade->SetDataFieldValue(id, PMString("Item Reference"), reference);
        facade->SetDataFieldValue(id, PMString("Item Field"), fieldName);
    } else if (markup.CharCount() >= 2) {
        facade->CreateStaticTextItem(id, markup, PMString("text"));
    }
}
