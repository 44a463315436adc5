// New server items for page items: the kind of each page item names the
// template and the attribute writer of its server item.
#include "MTGeneralFunctions.h"
#include "MTItemsXml.h"
#include "MTObject.h"
#include "MTSnippet.h"
#include "ProjectTVServer.h"
#include "host/Alert.h"
#include "host/model/Document.h"

using namespace host::model;

namespace {

// Selects which attribute writer Add calls after the server item is made. Rectangle, ellipse and
// line share one branch of the switch.
enum class Shape { kText, kImage, kRectangle, kEllipse, kLine };

// One row for each page item kind that can get a server item.
struct Recipe {
    const char* kind;         // the page item's kind
    const char* templateName; // the server item made for it
    // The name given to the new server item; its display name is left empty.
    const char* itemName;
    Shape shape;
};

// In the order the kinds are compared, without regard to case.
constexpr Recipe kRecipes[] = {
    {"P_TextFrame", "P_TextFrame", "TextFrame", Shape::kText},
    {"P_ImageFrame", "P_ImageFrame", "ImageFrame", Shape::kImage},
    {"P_EmptyImageFrame", "P_ImageFrame", "ImageFrame", Shape::kImage},
    {"P_Rectangle", "P_Rectangle", "Rectangle", Shape::kRectangle},
    {"P_Ellipse", "P_Ellipse", "Ellipse", Shape::kEllipse},
    {"P_Path", "P_Path", "Path", Shape::kLine},
    {"P_Line", "P_Line", "Line", Shape::kLine},
    {"P_Polygon", "P_Path", "Path", Shape::kLine},
};

// A linear search where the first match wins. A kind not listed yields null, and Add skips that
// item. For example, "p_polygon" matches the "P_Polygon" row without regard to case and becomes a
// "P_Path" item named "Path".
const Recipe* RecipeOf(const PMString& kind) {
    for (const Recipe& r : kRecipes)
        if (kind.Compare(kFalse, PMString(r.kind)) == 0)
            return &r;
    return nullptr;
}

// False for a reference without a database as well as for an item that is not a group.
bool IsGroupItem(const UIDRef& item) {
    Database* db = item.GetDataBase() ? ModelDB(item) : nullptr;
    return db && IsGroup(*db, item.GetUID());
}

// The frame's "Item Reference": its parent's when that has one, else the
// frame's own item reference label.
PMString ItemReference(TCorvantis* facade, const PMString& parentID, const PMString& label) {
    // An empty value on the parent falls back to the frame's own label.
    PMString parents = facade->GetDataFieldValue(parentID, PMString("Item Reference"));
    return parents.IsEmpty() ? label : parents;
}

// Holds the settings for one call and the labels read for the current item. fGroupID, fFieldName
// and fRendering are overwritten on each loop pass, so Text and Image read the values of the item
// they are given.
class ItemMaker {
public:
    ItemMaker(const PMString& parentID, int16 sendContent, UIDList* labelled)
        : fFacade(ProjectTVServer::Facade()), fParent(parentID), fSendContent(sendContent),
          fLabelled(labelled) {}

    int32 Add(UIDList* items);

private:
    bool Text(const UIDRef& item, const PMString& id);
    bool Image(const UIDRef& item, const PMString& id);
    // Records the item only when it shares the labelled list's database, since a UIDList holds one
    // database.
    void Label(const UIDRef& item, const PMString& id) {
        fObject.SetCorvantisIDs(item, id);
        if (fLabelled && item.GetDataBase() == fLabelled->GetDataBase())
            fLabelled->Append(item.GetUID());
    }
    void SetField(const PMString& id, const char* name, const PMString& value) {
        fFacade->SetDataFieldValue(id, PMString(name), value);
    }

    MTObject fObject;
    TCorvantis* fFacade;
    PMString fParent;
    int16 fSendContent;
    UIDList* fLabelled;
    PMString fGroupID, fFieldName, fRendering;
};

int32 ItemMaker::Add(UIDList* items) {
    int32 count = 0;
    if (!items)
        return 0;
    for (int32 i = 0; i < items->Length(); ++i) {
        UIDRef item = items->GetRef(i);
        PMString kind = fObject.GetObjectType(item);
        PMString linked = fObject.GetCorvantisID(item);
        // The labels are read before the linked test so that an already linked item still gets its
        // GroupID refreshed.
        fGroupID = fObject.GetRootGroupID(item);
        fFieldName = fObject.GetScriptTagValue(item, PMString("CorvantisFieldname"));
        fRendering = fObject.GetScriptTagValue(item, PMString("RenderingID"));
        // An item that is already linked gets only its GroupID and is not counted.
        if (!linked.IsEmpty()) {
            SetField(linked, "GroupID", fGroupID);
            continue;
        }
        // The members go through a nested maker with the same parent and labelled list, and the
        // count it returns is added to this one.
        if (IsGroupItem(item)) {
            // Members never send their content; the group gets no item.
            UIDList members = MTGeneralFunctions().GetGroupItems(item);
            ItemMaker inner(fParent, 0, fLabelled);
            count += inner.Add(&members);
            continue;
        }
        const Recipe* recipe = RecipeOf(kind);
        if (!recipe)
            continue;
        // An empty id skips the item, and that item is not counted.
        PMString id = fFacade->AddItem(PMString(recipe->templateName), fParent,
                                       PMString(recipe->itemName), PMString());
        if (id.IsEmpty())
            continue;
        // Only Image can return false, when it has deleted the frame item it could not complete.
        bool counted = true;
        switch (recipe->shape) {
        case Shape::kText:
            counted = Text(item, id);
            break;
        case Shape::kImage:
            counted = Image(item, id);
            break;
        case Shape::kRectangle:
        case Shape::kEllipse:
        case Shape::kLine:
            // GroupID and the CorvantisID label are set before the shape's attribute writer runs.
            SetField(id, "GroupID", fGroupID);
            Label(item, id);
            if (recipe->shape == Shape::kRectangle)
                fObject.SetRectangleAttributes(item, id);
            else if (recipe->shape == Shape::kEllipse)
                fObject.SetEllipseAttributes(item, id);
            else
                fObject.SetLineAttributes(item, id);
            break;
        }
        if (counted)
            ++count;
    }
    return count;
}

bool ItemMaker::Text(const UIDRef& item, const PMString& id) {
    SetField(id, "GroupID", fGroupID);
    if (!fRendering.IsEmpty())
        SetField(id, "Xml Renderer", fRendering);
    Label(item, id);
    fObject.SetTextFrameAttributes(item, id);
    PMString markup;
    // The content is collected from the item's first frame, not from the item passed in.
    fObject.CollectContent(fObject.GetFirstFrame(item), &markup);
    // A frame bound to no field gets a static text item only when its markup has at least 2
    // characters. For example, 1 character creates none, yet the frame still counts.
    if (fFieldName.IsEmpty()) {
        if (markup.CharCount() >= 2)
            fFacade->CreateStaticTextItem(id, markup, PMString("text"));
        return true;
    }
    // A bound frame gets its field, its reference and the field name as its item name.
    SetField(id, "Item Field", fFieldName);
    PMString reference = ItemReference(
        fFacade, fParent, fObject.GetScriptTagValue(item, PMString("ItemReferenceID")));
    SetField(id, "Item Reference", reference);
    fFacade->SetItemName(id, fFieldName);
    // The content goes in a one-item batch only when sendContent is non-zero; members of a group
    // always get 0.
    if (fSendContent) {
        MTItemsXml batch;
        batch.Add(id, markup);
        fFacade->SetItemsContentByXML(batch.GetXml());
    }
    return true;
}

bool ItemMaker::Image(const UIDRef& item, const PMString& id) {
    SetField(id, "GroupID", fGroupID);
    // The image item is created as a child of the frame item just made.
    PMString image = fFacade->AddItem(PMString("P_Image"), id, PMString("Image"), PMString());
    if (image.IsEmpty()) {
        // No frame item without its image item: nothing stays linked to a
        // half-made item.
        fFacade->DeleteItem(id);
        return false;
    }
    Label(item, id);
    fObject.SetImageFrameAttributes(item, id, image);
    Database* db = ModelDB(item);
    const Object* frame = db ? db->Find(item.GetUID()) : nullptr;
    // The frame's first child in the model, if it has one, is labelled with the image item's id.
    if (frame && !frame->children.empty())
        Label(UIDRef(item.GetDataBase(), frame->children.front()), image);
    PMString media = fObject.GetScriptTagValue(item, PMString("CorvantisMediaID"));
    // The media reference goes to both the frame and the image item, and only when the label is
    // set.
    if (!media.IsEmpty()) {
        SetField(id, "MediaLibrary Reference", media);
        SetField(image, "MediaLibrary Reference", media);
    }
    if (!fFieldName.IsEmpty()) {
        PMString reference = ItemReference(
            fFacade, fParent, fObject.GetScriptTagValue(item, PMString("ItemReferenceID")));
        for (const PMString& target : {id, image}) {
            SetField(target, "Item Reference", reference);
            SetField(target, "Item Field", fFieldName);
        }
        fFacade->SetItemName(id, fFieldName);
        fFacade->SetItemName(image, fFieldName);
    }
    return true;
}

} // namespace

int32 MTSnippet::AddItemsToSnippet(UIDList* pageItems, PMString parentID, int16 sendContent) {
    return AddItemsToSnippet(pageItems, parentID, sendContent, nullptr);
}

int32 MTSnippet::AddItemsToSnippet(UIDList* pageItems, PMString parentID, int16 sendContent,
                                   UIDList* labelled) {
    // A temporary maker does the work; labelled may be null.
    return ItemMaker(parentID, sendContent, labelled).Add(pageItems);
}

int32 MTSnippet::AddSelectedPageItems(PMString snippetID) {
    UIDList selection = MTGeneralFunctions().CheckSelection();
    if (selection.IsEmpty()) {
        CAlert::InformationAlert(PMString("0x149700kMTButtonEvents28StringKey"));
        return 0;
    }
    int32 count = AddItemsToSnippet(&selection, snippetID, 0);
    // A count below 1 reuses the empty-selection message. For example, a selection made only of
    // linked items creates 0 and shows that message.
    CAlert::InformationAlert(PMString(count < 1 ? "0x149700kMTButtonEvents28StringKey"
                                                : "0x149700kItemsSavedRemindMasterStringKey"));
    return count;
}
