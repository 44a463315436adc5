// Document-wide settings kept as the document's properties: the first
// section's numbering, page shuffling, text preferences, orientation and the
// watermark. All are saved with the document like any other property.
#include "CommandSupport.h"

namespace host::model {

int32 FirstPageNumber(const Database& db) {
    const AttributeList& a = db.Root().attrs;
    if (a.GetOr<bool>(prop::kSectionContinues, false))
        return a.GetOr<int32>(prop::kBookPageStart, 1);
    return a.GetOr<int32>(prop::kStartPageNumber, 1);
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

ErrorCode SetWatermark(Database& db, const WatermarkSettings& w) {
    return RunCommand(kSetWatermarkCmdBoss, One(db, db.RootUID()), [&] {
        AttributeList& a = db.Root().attrs;
        a.Set(prop::kWatermark, w.text);
        PMString font = w.fontFamily;
        font.Append("|");
        font.Append(w.fontStyle);
        a.Set(prop::kWatermarkFont, font);
        a.Set(prop::kWatermarkSettings,
              RealList{w.shown ? 1.0 : 0.0, w.second ? 1.0 : 0.0, w.third ? 1.0 : 0.0,
                       double(w.size), double(w.color.Get()), w.opacity, w.angle,
                       double(w.horizontalCode), w.horizontalOffset, double(w.verticalCode),
                       w.verticalOffset});
        return kSuccess;
    });
}

WatermarkSettings GetWatermark(const Database& db) {
    WatermarkSettings w;
    const AttributeList& a = db.Root().attrs;
    const RealList* r = a.Get<RealList>(prop::kWatermarkSettings);
    if (!r)
        return w;
    RealList v = *r;
    v.resize(11, 0.0);
    w.shown = v[0] != 0;
    w.second = v[1] != 0;
    w.third = v[2] != 0;
    w.text = a.GetOr<PMString>(prop::kWatermark, PMString());
    PMString font = a.GetOr<PMString>(prop::kWatermarkFont, PMString());
    int32 bar = font.IndexOfString(PMString("|"));
    w.fontFamily = bar < 0 ? font : font.Substring(0, bar);
    w.fontStyle = bar < 0 ? PMString() : font.Substring(bar + 1);
    w.size = static_cast<int32>(v[3]);
    w.color = v[4] > 0 && v[4] < 4294967296.0 ? UID(static_cast<uint32>(v[4])) : kInvalidUID;
    w.opacity = v[5];
    w.angle = v[6];
    w.horizontalCode = static_cast<int32>(v[7]);
    w.horizontalOffset = v[8];
    w.verticalCode = static_cast<int32>(v[9]);
    w.verticalOffset = v[10];
    return w;
}

} // namespace cmd

namespace direct {

void SetSectionStart(Database& db, int32 start) {
    db.Root().attrs.Set(prop::kStartPageNumber, start);
    db.Touch();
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
