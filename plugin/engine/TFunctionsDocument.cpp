// TFunctions: documents and frames.
#include "EngineSupport.h"
#include "TFunctions.h"
#include "TGeneric.h"

#include "host/WholeNumber.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Composition.h"
#include "host/model/Document.h"
#include "host/model/XMLStructure.h"

#include <filesystem>
#include <limits>

using namespace host::model;

namespace {

// Only a regular file counts; the error_code form turns a missing or unreadable path into false
// instead of an exception, and a directory is false as well.
bool Exists(const IDFile& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file.Path(), ec);
}

// Frames that showed the file before relink to it once the new content is
// in: each gets the file again and its link is normal.
void Relink(Database& db, const UIDList& formerlyLinked, const IDFile& file) {
    // Objects that no longer exist in the database are dropped before any relink.
    UIDList still(&db);
    for (UID u : formerlyLinked)
        if (db.Find(u))
            still.Append(u); // the frame's own old content went with the place
    if (still.IsEmpty())
        return;
    // The old links are removed as a group first; each remaining object is then relinked to the
    // file on its own.
    cmd::RemoveLinks(still);
    for (UID u : still)
        cmd::Relink(db, u, file);
}

// The frame's text-columns object, or kInvalidUID when the frame has no model database or no
// columns; the text operations below treat kInvalidUID as "not a text frame" and do nothing.
UID ColumnsOf(const UIDRef& frame) {
    Database* db = ModelDB(frame);
    return db ? TextColumnsOf(*db, frame.GetUID()) : kInvalidUID;
}

} // namespace

void TFunctions::SetDocName(const UIDRef& document, const PMString& name) {
    Database* db = engine::DocumentDB(document);
    if (!db)
        return;
    PMString current = db->GetName();
    // The tail starts at the first "-" and keeps the dash; with no dash the new name stands alone,
    // so "Untitled" named "Brochure" becomes "Brochure".
    int32 dash = current.IndexOfCharacter(u'-');
    PMString full = name;
    if (dash >= 0)
        full.Append(current.Substring(dash));
    full.SetTranslatable(kFalse);
    cmd::SetDocumentName(*db, full);
}

UIDRef TFunctions::GroupItems(UIDList* items) {
    // A null pointer, an empty list or a list outside a model database gives a null reference.
    if (!items || items->IsEmpty() || !ModelDB(items->GetDataBase()))
        return UIDRef();
    // A single item is returned as it is; no group is made.
    if (items->Length() == 1)
        return items->GetRef(0);
    Database* db = ModelDB(items->GetDataBase());
    UID group = cmd::Group(*db, *items);
    return group != kInvalidUID ? UIDRef(db, group) : UIDRef();
}

UIDList TFunctions::DeleteMissingLinks(IDataBase* database, const IDFile& file) {
    // Without a model database, an empty list bound to the given database comes back.
    Database* db = ModelDB(database);
    if (!db)
        return UIDList(database);
    // The returned list holds the same objects whose links were removed; it is empty when nothing
    // pointed at the file.
    UIDList linked = cmd::LinkedObjects(*db, file);
    if (!linked.IsEmpty())
        cmd::RemoveLinks(linked);
    return linked;
}

bool16 TFunctions::ImportResourceToFrame(const UIDRef& frame, IDFile file) {
    Database* db = ModelDB(frame);
    const Object* f = db ? db->Find(frame.GetUID()) : nullptr;
    // Only a spline frame and an existing file get past this point, so nothing is changed before
    // both are known.
    if (!f || f->kind != Kind::kSpline || !Exists(file))
        return kFalse;
    // Collected now, changed only once the new content is in place, so a
    // failure leaves every other frame's link as it was.
    UIDList formerlyLinked = cmd::LinkedObjects(*db, file);
    // The imported content exists in the database but belongs to no frame yet.
    UID content = cmd::ImportResource(*db, file);
    if (content == kInvalidUID)
        return kFalse;
    if (cmd::PlaceContentIntoFrame(*db, frame.GetUID(), content) != kSuccess) {
        db->Delete(content); // never placed: it belongs to nothing
        return kFalse;
    }
    // Centre the content in the frame.
    PMRect fb = BoundsInPasteboard(*db, frame.GetUID());
    PMRect cb = BoundsInPasteboard(*db, content);
    // The offset moves the content's centre onto the frame's centre: a frame from 0 to 100 and
    // content from 10 to 30 on x give (0 + 100) / 2 − (10 + 30) / 2 = 30.
    PMMatrix move(1, 0, 0, 1, (fb.Left() + fb.Right()) / 2 - (cb.Left() + cb.Right()) / 2,
                  (fb.Top() + fb.Bottom()) / 2 - (cb.Top() + cb.Bottom()) / 2);
    UIDList moved(db);
    moved.Append(content);
    // When the move fails, the content stays placed but uncentred and the old links are left
    // untouched.
    if (cmd::TransformItems(moved, Transform::kPasteboardCoordinates, PMPoint(0, 0),
                            Transform::kPasteboardCoordinates, move) != kSuccess)
        return kFalse;
    Relink(*db, formerlyLinked, file);
    return kTrue;
}

UIDRef TFunctions::CreateDocument() {
    cmd::DocumentSetup setup;
    setup.pageWidth = 612;
    // The margins below are five per cent of these sizes: 0.05 × 792 = 39.6 and 0.05 × 612 = 30.6.
    setup.pageHeight = 792;
    // Five per cent of the page's width at the sides, of its height at top and bottom.
    setup.margins = {39.6, 30.6, 39.6, 30.6};
    IDocument* doc = Application::Get().NewDocument(setup);
    if (!doc)
        return UIDRef();
    Database* db = doc->GetDataBase();
    cmd::SetUpNewDocument(*db);
    // The reference answered is the new document's root object.
    return UIDRef(db, db->RootUID());
}

UIDRef TFunctions::PlaceFileInFrame(const IDFile& file, const UIDRef& parent,
                                    const PMRect& bounds) {
    Database* db = ModelDB(parent);
    if (!db || !db->Find(parent.GetUID()))
        return UIDRef();
    // Collected before the place, for the same reason as in ImportResourceToFrame.
    UIDList formerlyLinked = cmd::LinkedObjects(*db, file);
    UID frame = cmd::PlaceFile(*db, parent.GetUID(), bounds, file);
    // A frame that came back without content counts as a failed place: null is answered and no
    // link is changed.
    if (frame == kInvalidUID || ContentOf(*db, frame) == kInvalidUID)
        return UIDRef();
    Relink(*db, formerlyLinked, file);
    return UIDRef(db, frame);
}

void TFunctions::SetTextInset(const UIDRef& frame, const PMRect& insets) {
    Database* db = ModelDB(frame);
    UID cols = ColumnsOf(frame);
    // A frame with no text columns changes nothing.
    if (!db || cols == kInvalidUID)
        return;
    // The model keeps top, left, bottom, right.
    cmd::SetTextInsets(*db, cols, {insets.Top(), insets.Left(), insets.Bottom(), insets.Right()});
}

void TFunctions::SetTextInset(const UIDRef& frame, const XMLReference& element,
                              short isMillimetres) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (!e)
        return;
    // Sides whose attribute is absent stay at 0.
    PMReal sides[4] = {0, 0, 0, 0};
    static const char* const kNames[] = {"margin-left", "margin-top", "margin-right",
                                         "margin-bottom"};
    for (int i = 0; i < 4; ++i) {
        WideString name(kNames[i]);
        // An element with none of the four attributes still applies, setting every inset to 0.
        if (e->HasAttribute(name))
            sides[i] = TGeneric::ConvertMMToPoint(isMillimetres, e->GetAttributeValue(name));
    }
    // The rectangle is built left, top, right, bottom, the order the other overload reads.
    SetTextInset(frame, PMRect(sides[0], sides[1], sides[2], sides[3]));
}

void TFunctions::CopyTextFrameProperties(const UIDRef& source, const UIDRef& target) {
    Database* db = ModelDB(source);
    UID from = ColumnsOf(source);
    UID to = ColumnsOf(target);
    // Both frames must be text frames in the same database.
    if (!db || ModelDB(target) != db || from == kInvalidUID || to == kInvalidUID)
        return;
    // The columns are set on the model directly, as the host's own setter does.
    const Object* src = db->Find(from);
    Object* dst = db->Find(to);
    // When the source lacks them, one column and a 12-point gutter are copied.
    dst->attrs.Set(prop::kColumnCount, src->attrs.GetOr<int32>(prop::kColumnCount, 1));
    dst->attrs.Set(prop::kGutter, src->attrs.GetOr<double>(prop::kGutter, 12.0));
    db->Touch();

    PMRect box = BoundsInPasteboard(*db, target.GetUID());
    // Every transform below pivots on the target's centre in pasteboard coordinates.
    PMPoint centre((box.Left() + box.Right()) / 2, (box.Top() + box.Bottom()) / 2);
    PMMatrix m = InnerToParent(*db, source.GetUID());
    double rotation = m.GetRotationAngle();
    // The skew is turned round: a source skew of 30 gives 330, and 0 gives 360, which wraps to 0.
    double skew = 360.0 - m.GetSkewAngle().Value();
    if (skew >= 360.0)
        skew -= 360.0;
    // The source's rotation is applied with its sign flipped.
    TGeneric::Rotate(target, centre, -rotation);
    TGeneric::Skew(target, centre, skew);
    TGeneric::Scale(target, centre, m.GetXScale(), m.GetYScale());
}

UIDRef TFunctions::CreateTextFrame(const UIDRef& parent, const PMRect& bounds, int columns,
                                   short flag, PMReal gutter) {
    Database* db = ModelDB(parent);
    if (!db || !db->Find(parent.GetUID()))
        return UIDRef();
    (void)flag; // new frames of the model are never made as a placeholder
    // The document's text-frame defaults first. A frame has at least one
    // column, and a count beyond any a frame can have gives the most it can.
    RealList defaults = db->Root().attrs.GetOr<RealList>(prop::kTextFrameDefaults, {1, 12});
    // The default count is brought to a whole number from 1 up to the int32 maximum, so a stored 0
    // gives 1.
    int32 count = defaults.size() > 0
                      ? host::WholeWithin(defaults[0], 1, std::numeric_limits<int32>::max())
                      : 1;
    double space = defaults.size() > 1 ? defaults[1] : 12.0;
    // columns 3 with gutter 6 gives 3 columns 6 apart; columns 1 gives one column with the
    // document's default spacing, because the gutter is only taken above one column.
    if (columns > 0)
        count = columns;
    if (columns > 1)
        space = gutter.Value();
    UID frame = cmd::NewTextFrame(*db, parent.GetUID(), bounds, count, space);
    return frame != kInvalidUID ? UIDRef(db, frame) : UIDRef();
}

void TFunctions::SetParagraphStyle(const UIDRef& frame, const PMString& styleName) {
    Database* db = ModelDB(frame);
    UID cols = ColumnsOf(frame);
    // Frame, columns, story: a break anywhere in the chain leaves the story unstyled.
    UID story = db && cols != kInvalidUID ? StoryOf(*db, cols) : kInvalidUID;
    const Object* s = db ? db->Find(story) : nullptr;
    if (!s || !s->story)
        return;
    UID style = FindStyle(*db, Kind::kParagraphStyle, styleName);
    if (style == kInvalidUID)
        return;
    // The range from 0 to the full text length covers the whole story.
    cmd::ApplyParagraphStyle(*db, story, 0, static_cast<int32>(s->story->text.size()), style);
}

bool16 TFunctions::IsFrameOverset(const UIDRef& frame) {
    Database* db = ModelDB(frame);
    UID cols = ColumnsOf(frame);
    UID story = db && cols != kInvalidUID ? StoryOf(*db, cols) : kInvalidUID;
    const Object* s = db ? db->Find(story) : nullptr;
    // No frame list: nothing to be overset.
    if (!s || !s->story || s->story->frames.empty())
        return kFalse;
    // Whether text is overset comes from composing the story now.
    return Compose(*db, story).overset ? kTrue : kFalse;
}

bool16 TFunctions::IsLocked(const UIDRef& item) {
    const Object* o = engine::ObjectOf(item);
    if (!o)
        return kFalse;
    // Each lock reads false when its attribute is missing.
    return o->attrs.GetOr<bool>(prop::kLocked, false) ||
                   o->attrs.GetOr<bool>(prop::kInsertLock, false)
               ? kTrue
               : kFalse;
}

int32 TFunctions::NrOfOversetLines(const UIDRef& frame) {
    Database* db = ModelDB(frame);
    UID cols = ColumnsOf(frame);
    UID story = db && cols != kInvalidUID ? StoryOf(*db, cols) : kInvalidUID;
    const Object* s = db ? db->Find(story) : nullptr;
    if (!s || !s->story)
        return 0;
    return Compose(*db, story).oversetLines;
}

UIDList TFunctions::GetItemsFromMasterSpreadByName(const UIDRef& masterSpread,
                                                   unsigned short pageIndex, const PMString& name) {
    // Every failure answers this empty list in the master spread's database.
    UIDList out(masterSpread.GetDataBase());
    Database* db = ModelDB(masterSpread);
    const Object* m = db ? db->Find(masterSpread.GetUID()) : nullptr;
    if (!m || m->kind != Kind::kMasterSpread)
        return out;
    std::vector<UID> pages = PagesOfSpread(*db, m->uid);
    // An index past the spread's last page gives the empty list.
    if (pageIndex >= pages.size())
        return out;
    for (UID item : ItemsOnPage(*db, pages[pageIndex])) {
        const Object* o = db->Find(item);
        // Only page-item kinds take part; an item without a name reads as empty, so an empty name
        // matches every unnamed item.
        if (o && IsPageItemKind(o->kind) &&
            o->attrs.GetOr<PMString>(prop::kItemName, {}).Compare(false, name) == 0)
            out.Append(item);
    }
    return out;
}
