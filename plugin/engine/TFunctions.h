// Stateless document operations of the publishing engine: documents and
// frames, colours, page-item appearance and link labels. Callers make one on
// the stack and call one operation; nothing is kept between calls. No
// operation raises an alert, logs or throws: failures show as a null
// reference, kInvalidUID, false, 0, an empty list or an unchanged document.
#pragma once
#include "host/IDFile.h"
#include "host/PMPoint.h"
#include "host/PMReal.h"
#include "host/PMString.h"
#include "host/UID.h"

class XMLReference;

class TFunctions {
public:
    TFunctions() = default;
    ~TFunctions() = default;

    // Documents and frames ------------------------------------------------

    // Names the document: the name plus the tail of its current name from
    // the first "-" on ("Untitled-3" named "Brochure" becomes "Brochure-3").
    void SetDocName(const UIDRef& document, const PMString& name);
    // A group of the items; the only item when there is one, null for none.
    UIDRef GroupItems(UIDList* items);
    // Removes the links that point at the file and answers the objects that
    // held them (the linked page items or contents).
    UIDList DeleteMissingLinks(IDataBase* database, const IDFile& file);
    // Places the file into the existing graphic frame, centred. Frames that
    // showed the same file before are relinked to the new content, but only
    // once the place succeeded: a failure leaves every link as it was.
    bool16 ImportResourceToFrame(const UIDRef& frame, IDFile file);
    // A new document, 612 by 792 points; null on failure.
    UIDRef CreateDocument();
    // A new graphic frame holding the file inside parent; null on failure.
    // Old links to the file are relinked as in ImportResourceToFrame.
    UIDRef PlaceFileInFrame(const IDFile& file, const UIDRef& parent, const PMRect& bounds);
    // Text insets in points: left, top, right, bottom.
    void SetTextInset(const UIDRef& frame, const PMRect& insets);
    // Insets from the element's "margin-left", "margin-top", "margin-right"
    // and "margin-bottom" (millimetres when isMillimetres is set).
    void SetTextInset(const UIDRef& frame, const XMLReference& element, short isMillimetres);
    // The target takes the source's column count and gutter, rotation, skew
    // and scale.
    void CopyTextFrameProperties(const UIDRef& source, const UIDRef& target);
    // A new text frame in parent with the document's text-frame defaults;
    // columns > 0 sets the column count, columns > 1 also the gutter.
    UIDRef CreateTextFrame(const UIDRef& parent, const PMRect& bounds, int columns, short flag,
                           PMReal gutter);
    // Applies the paragraph style of that name to the frame's whole story.
    void SetParagraphStyle(const UIDRef& frame, const PMString& styleName);
    // Whether the frame's story does not fit its frames; false for anything
    // that is no text frame.
    bool16 IsFrameOverset(const UIDRef& frame);
    // Either of the item's two locks set.
    bool16 IsLocked(const UIDRef& item);
    // Lines of the frame's story that do not fit; 0 for no text frame.
    int32 NrOfOversetLines(const UIDRef& frame);
    // Items on the master spread's page of that index whose name equals the
    // name without regard to case.
    UIDList GetItemsFromMasterSpreadByName(const UIDRef& masterSpread, unsigned short pageIndex,
                                           const PMString& name);

    // Colours ----------------------------------------------------------------

    // The colour a colour text names, found or made in the document: a
    // swatch bearing the text as its name; else for "c=..;m=..;y=..;k=..;" a
    // new unnamed CMYK colour, for "#RRGGBB" a new unnamed RGB colour, for
    // any other text a new swatch of that name (C, M, Y, K 50 %).
    // kInvalidUID on every failure (empty text, no document, a failed
    // command): callers must then skip applying the colour.
    UID GetColorUID(const UIDRef& document, const WideString& colorText);
    UID GetColorUIDCMYK(const UIDRef& document, const WideString& colorText);
    UID GetColorUIDRGB(const UIDRef& document, const WideString& colorText);
    UID CreateSwatch(const UIDRef& document, const WideString& swatchName);

    // Appearance -------------------------------------------------------------

    // Opacity in percent; values outside 0..100 and non-finite ones (-1 is
    // written for an unknown opacity) change nothing.
    void SetOpacity(const UIDRef& item, const PMReal& opacity);
    // Blend mode by its word ("Normal", "Multiply", ...), compared
    // case-sensitively; an unknown word changes nothing.
    void SetTransparency(const UIDRef& item, const PMString& blendMode);
    // Corner shapes: one word for all four corners, or four joined by "|".
    void SetCornerType(const UIDRef& item, const PMString& cornerList);
    // The corner-effect class of a corner word; 0 for "None" and unknown words.
    ClassID GetCornerClass(PMString cornerWord);
    // Corner radii as SetCornerType's list, in millimetres when
    // isMillimetres is set, else points.
    void SetCornerRadius(const UIDRef& item, const PMString& radiusList, short isMillimetres);
    // A fitting word ("Fit Content to Frame", ...), compared without regard
    // to case; an unknown word changes nothing.
    void ApplyFittingAction(const UIDRef& item, const PMString& fitting);

    // Link labels --------------------------------------------------------------

    // Stores the value under the key on any document, spread, page or page
    // item (note: the value comes first), directly inside a transaction, and
    // tells the object's observers on the script-label protocol.
    void SetFrameLabel(const UIDRef& object, const PMString& value, const PMString& key);
    // The value under the key; empty when unset or unreadable.
    PMString GetFrameLabel(const UIDRef& object, const PMString& key);
};
