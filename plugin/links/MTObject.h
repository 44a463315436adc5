// The linked-object model's object: link labels of page items and documents,
// the page-item kinds and their attribute XML, and loading single page items.
// A class without data; callers make one on their stack.
//
// The operations are grouped by the source file that holds them:
//   MTObject.cpp            link labels
//   MTObjectAttributes.cpp  page-item kinds, attribute XML, sending it
//   MTObjectLoad.cpp        loading single page items and frame content
//   MTObjectItems.cpp       page-item XML and static texts
#pragma once
#include "host/IDFile.h"
#include "host/PMString.h"
#include "host/UID.h"
#include "host/model/XMLStructure.h"

class ITextFrameColumn;

class MTObject {
public:
    // ------------------------------------------------------------------
    // Link labels

    // The value the item's keyed script labels hold under the key, as the
    // host gives it; empty when the item cannot be read or has no such label.
    PMString GetScriptTagValue(const UIDRef& item, const PMString& key) const;
    // Writes one label straight into the model (no command, no transaction);
    // an empty value clears it. Does nothing for an item that takes no labels.
    void SetScriptTagValue(const UIDRef& item, const PMString& key, const PMString& value) const;
    // The linked server item's ID ("CorvantisID"), or empty.
    PMString GetCorvantisID(const UIDRef& item) const;
    // Links the item to a server item inside one transaction of its database;
    // an empty ID clears the link.
    void SetCorvantisIDs(const UIDRef& item, const PMString& id) const;

    // ------------------------------------------------------------------
    // Page-item kinds and attribute XML
    //
    // Attribute XML is "<attrs>", one <attr name="..." value="..." /> per
    // pair of the writer's attribute list, "</attrs>". Every name and value
    // (and every LinePoint attribute and image item ID) is escaped; story
    // markup, which the writer makes well-formed, goes in as it is.

    // The server's template name of the page item ("P_ImageFrame",
    // "P_EmptyImageFrame", "P_TextFrame", "P_Rectangle", "P_Ellipse",
    // "P_Line", "P_Polygon", "P_Path"); empty for anything else (a group).
    PMString GetObjectType(const UIDRef& item) const;
    // Lines, paths and polygons: the pairs, then the "Data" element with the
    // points of the first path, read without the item's own transformation
    // and without changing the item.
    PMString GetLineAttributesXml(const UIDRef& item) const;
    // The "Data" element: one LinePoint per point of the item's first path,
    // measured from the page's top-left corner.
    PMString getAtt_PointsData(const UIDRef& item, UID page) const;
    PMString GetRectangleAttributesXml(const UIDRef& item) const;
    PMString GetEllipseAttributesXml(const UIDRef& item) const;
    // The frame's attributes only; its story travels apart.
    PMString GetTextFrameAttributesXml(const UIDRef& item) const;
    // "<Image>", the frame's attributes, the image block when there is one,
    // "</Image>".
    PMString GetImageFrameAttributesXml(const UIDRef& frame, const PMString& imageItemID) const;
    // <attrs itemId="..."> with the placed image's pairs (the empty image's
    // for a frame without one); empty without a database or hierarchy.
    PMString GetImageAttributesXml(const UIDRef& frame, const PMString& imageItemID) const;
    // The note's own pairs, its animation and hyperlink pairs and its story
    // markup inside a "Content" element.
    PMString GetStickyNoteAttributesXml(const UIDRef& item) const;
    // Pair elements only, without a wrapper; empty for none.
    PMString getAtt_Animation(const UIDRef& item) const;
    PMString getAtt_Hyperlink(const UIDRef& item) const;
    // Replaces *out with the markup of the frame's story; leaves it alone
    // without a front document.
    void CollectContent(const UIDRef& frame, PMString* out) const;

    // Send the item's attribute XML to its server item (SetAttributesByXml);
    // the server's answer is not looked at.
    void SetLineAttributes(const UIDRef& item, const PMString& itemID) const;
    void SetRectangleAttributes(const UIDRef& item, const PMString& itemID) const;
    void SetEllipseAttributes(const UIDRef& item, const PMString& itemID) const;
    void SetTextFrameAttributes(const UIDRef& item, const PMString& itemID) const;
    void SetImageFrameAttributes(const UIDRef& item, const PMString& frameItemID,
                                 const PMString& imageItemID) const;

    // ------------------------------------------------------------------
    // Loading single page items

    // Loads the item into the front document when the panel's tree names it
    // a page-item kind; nothing otherwise.
    void Load(const PMString& itemID, WidgetID panel, WidgetID tree) const;
    // Replaces the item's page item (when exactly one is linked) with the
    // server's rendering of it, on the active page and inside the old item's
    // outermost group. The server is asked first: the old item goes only
    // once the new one stands, so a failed render or import changes nothing.
    // True when a page item was built.
    bool16 LoadFrame(const UIDRef& document, const PMString& itemID) const;
    // Deletes every page item of the front document linked to the item.
    void DeleteFrameOfItem(const PMString& itemID) const;
    // Imports the XML file under the element; true when the import succeeded.
    bool16 ImportXML(const UIDRef& document, const IDFile& file, const XMLReference& element) const;
    // The UID (decimal) of the outermost group that holds the item, or of the
    // item itself when it is an outermost group; "" when in no group.
    PMString GetRootGroupID(const UIDRef& item) const;
    // Whether the file holds text content ("TextFrame") for a text frame.
    bool16 IsContentValid(const UIDRef& frame, const IDFile& file) const;
    // Replaces the frame's text with the file's; keepStyle re-applies the
    // paragraph style the text began in. True when the text was replaced.
    bool16 LoadFrameContent(const UIDRef& document, const UIDRef& frame, int16 keepStyle,
                            const IDFile& file) const;
    bool16 LoadFrameContent(const UIDRef& document, const UIDRef& frame, const IDFile& file) const {
        return LoadFrameContent(document, frame, 1, file);
    }
    // The page item holding the start of the item's text thread; null for
    // anything that is no text frame.
    UIDRef GetFirstFrame(const UIDRef& item) const;
    // The page item that holds the column; null when none does.
    UIDRef GetGraphicFrameRef(InterfacePtr<ITextFrameColumn>& column, int16 flag) const;

    // ------------------------------------------------------------------
    // Page-item XML and static texts (MTObjectItems.cpp)

    // The page-item XML (the body of one item of an attribute batch) of a
    // linked page item, chosen by the template name the panel's tree gives
    // its server item; the page item itself is not looked at for its kind.
    // "" for a template name without a writer, and for an image frame whose
    // tree item has no first child or one whose ID is "null".
    PMString GetItemsXml(const UIDRef& item, const PMString& itemID, WidgetID panel,
                         WidgetID tree) const;
    // The same in the main panel's tree.
    PMString GetItemsXml(const UIDRef& item, const PMString& itemID) const;
    PMString GetObjectXml(const UIDRef& item, const PMString& itemID, const PMString& templateName,
                          WidgetID panel, WidgetID tree) const;
    // Keeps the static text item ("p_text" child) of a linked text frame's
    // server item in step: made from the frame's markup when missing, made
    // again when the frame's "StaticToDynamic" label is "true" (the label is
    // emptied then); for a frame showing a content field, the field name and
    // the item reference go to the frame item's fields instead.
    void CreateStaticTextItemIfNeeded(UIDRef& frame) const;
};
