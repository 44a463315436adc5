// Helpers the model's command files share: finding the database and objects
// a command works on, running a creating command, and the edits several
// commands make (text insertion, deletion of page items, new splines, owned
// items anchored in a story). Private to the command files.
#pragma once
#include "host/WholeNumber.h"
#include "host/model/Commands.h"

#include <functional>
#include <string>

namespace host::model {

Database* DBOf(const UIDList& items);
// A list holding uid alone (empty for kInvalidUID).
UIDList One(Database& db, UID uid);
// Runs a command of class cls that changes each item of the list in turn:
// change(object) answers false for an item it refuses, which fails the
// command there, as does an item that is not in the database.
template <class Change>
ErrorCode ChangeEach(ClassID cls, const UIDList& items, Change change,
                     const PMString& name = PMString()) {
    Database* db = DBOf(items);
    if (!db)
        return kFailure;
    return RunCommand(
        cls, items,
        [db, &items, &change]() -> ErrorCode {
            for (UID u : items) {
                Object* o = db->Find(u);
                if (!o || !change(*o))
                    return kFailure;
            }
            return kSuccess;
        },
        name);
}
// Runs body and, on success, answers the UID it left in out.
UID RunCreating(ClassID cls, Database& db, const std::function<ErrorCode(UID&)>& body,
                const UIDList& items = UIDList());
// The object when it is of the kind, else null.
Object* Need(Database& db, UID uid, Kind kind);
StoryData* StoryData_(Database& db, UID story);

// Inserts text at pos; styles and owned items after it move along.
void DoInsertText(StoryData& s, int32 pos, const std::u32string& text);
// Deletes page items; frames leave their threads, and a story without frames goes too.
void DeleteItems(Database& db, const UIDList& items);

// Whether page items may be made inside parent.
bool CanHoldItems(const Database& db, UID parent);
// A polygon's path in its bounds: sides corners (3 to 100), the first at the
// top, with an inner corner between each two when starInset (percent) is above 0.
void SetPolygonPath(Object& o, int32 sides, double starInset);
// The outline a spline of the shape kind takes in its bounds (ellipse,
// polygon, line and path; a rectangle's is its bounds).
void SetShapeOutline(Object& o, ShapeKind shape);
Object& MakeSpline(Database& db, UID parent, ShapeKind shape, const PMRect& bounds, FrameType type,
                   const std::vector<Path>& paths);

// Puts an owned item at a story position behind an anchor character.
ErrorCode Anchor(Database& db, UID story, int32 position, char32_t anchor, Object& owned);
bool ValidPosition(Database& db, UID story, int32 position);
// The anchored frame of an inline object: a text frame with a story of its
// own, or a graphic frame or shape of the content kind, width x height.
Object& MakeInlineFrame(Database& db, UID inlineObject, FrameType content, double width,
                        double height);

// The pixel size of a PNG or JPEG file (points at 72 pixels per inch); false
// when the header cannot be read.
bool ImageSizeOf(const IDFile& file, double& width, double& height);

} // namespace host::model
