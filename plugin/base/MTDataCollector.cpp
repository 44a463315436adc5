/*
 * Parses one record's text into the class's named members. A table of member pointers maps each
 * field number to its member, so the parse loop fills most fields by lookup and handles only the
 * privilege number and the display-name fallback as special cases.
 */
#include "MTDataCollector.h"

#include <iterator>

namespace {

// Where each field's text goes, by field number (1-based); null for the
// field that is not stored. Fields 3 and 9 are special (see StripData).
PMString MTDataCollector::*const kTextFields[] = {
    &MTDataCollector::CorvantisID,
    &MTDataCollector::Name,
    &MTDataCollector::DisplayName,
    &MTDataCollector::Master,
    nullptr,
    &MTDataCollector::CvPath,
    &MTDataCollector::SpareText,
    &MTDataCollector::ChildIds,
    nullptr, // Privelege, a number
    &MTDataCollector::Icon,
    &MTDataCollector::AddInfo,
    &MTDataCollector::ItemField,
    &MTDataCollector::ItemReference,
    &MTDataCollector::ItemReferenceDisplayName,
    &MTDataCollector::MediaLibraryReferenceDisplayName,
};
// Fifteen entries, so the loop stops at field 15 and any later fields are ignored.
constexpr int32 kFieldCount = static_cast<int32>(std::size(kTextFields));
constexpr int32 kDisplayNameField = 3;
constexpr int32 kPrivilegeField = 9;

PMString NotTranslated(const PMString& s) {
    PMString copy(s);
    copy.SetTranslatable(kFalse);
    return copy;
}

} // namespace

MTDataCollector::MTDataCollector(const PMString& recordText) {
    // Every member is a value no table translates.
    for (PMString MTDataCollector::*member : kTextFields)
        if (member)
            (this->*member).SetTranslatable(kFalse);
    RecordText.SetTranslatable(kFalse);
    ToolTip.SetTranslatable(kFalse);
    // An empty record leaves every text member empty and Privelege at 0.
    if (recordText.IsEmpty())
        return;
    RecordText = NotTranslated(recordText);
    StripData();
}

void MTDataCollector::StripData() {
    if (RecordText.IsEmpty())
        return;
    // Example: "A1;Pic;;M;" gives CorvantisID "A1", Name "Pic", DisplayName "Pic" (field 3 is
    // empty), Master "M", and the parse stops because no ";" follows.
    int32 end = RecordText.IndexOfCharacter(u';');
    // A first ";" at position 0, or none at all, means the record yields no fields.
    if (end <= 0)
        return;
    int32 start = 0;
    for (int32 field = 1; field <= kFieldCount; ++field) {
        PMString text = NotTranslated(RecordText.Substring(start, end - start));
        if (field == kPrivilegeField) {
            Privelege = text.GetAsNumber();
        } else if (field == kDisplayNameField) {
            // Name is field 2, so it is already parsed by the time an empty field 3 falls back to
            // it.
            DisplayName = text.IsEmpty() ? Name : text;
        } else if (PMString MTDataCollector::*member = kTextFields[field - 1]) {
            this->*member = text;
        }
        start = end + 1;
        // Text after the last ";" never becomes a field, because the loop breaks when no further
        // ";" is found.
        end = RecordText.IndexOfCharacter(u';', start);
        if (end < 0)
            break;
    }
}
