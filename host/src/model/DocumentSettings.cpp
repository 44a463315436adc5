// Document-wide settings kept as the document's properties: the first
// section's numbering, page shuffling, text preferences and orientation. All are saved with the
// document like any other property.
#include "CommandSupport.h"

namespace host::model {

int32 FirstPageNumber(const Database& db) {
    return db.Root().attrs.GetOr<int32>(prop::kStartPageNumber, 1);
}

bool AllowsPageShuffle(const Database& db) {
    return db.Root().attrs.GetOr<bool>(prop::kAllowPageShuffle, true);
}

namespace cmd {

ErrorCode PageSetup(Database& db, double width, double height, const RealList& bleed,
                    int32 orientation) {
    ErrorCode code = PageSetup(db, width, height, bleed);
    if (code == kSuccess) {
        db.Root().attrs.Set(prop::kPageOrientation, orientation);
        db.Touch();
    }
    return code;
}

} // namespace cmd

namespace direct {

void SetSectionStart(Database& db, int32 start) {
    db.Root().attrs.Set(prop::kStartPageNumber, start);
    db.Touch();
}

void StartSection(Database& db, UID page, int32 start) {
    Object* o = Need(db, page, Kind::kPage);
    if (!o)
        return;
    if (start >= 1)
        o->attrs.Set(prop::kSectionStart, start);
    else
        o->attrs.Remove(prop::kSectionStart);
    db.PagesRenumbered();
}

void SetSectionContinues(Database& db, bool continues) {
    db.Root().attrs.Set(prop::kSectionContinues, continues);
    db.Touch();
}

void SetAllowPageShuffle(Database& db, bool allow) {
    db.Root().attrs.Set(prop::kAllowPageShuffle, allow);
    db.Touch();
}

void SetTextPreferences(Database& db, const RealList& values) {
    db.Root().attrs.Set(prop::kTextPrefs, values);
    db.Touch();
}

} // namespace direct

} // namespace host::model
