/*
 * Tests MTDataCollector, which parses one ';'-separated record into named PMString fields plus an
 * integer privilege, keeping the whole input in RecordText. Each case turns the parsed result into
 * an Expected of UTF-8 strings and compares it member by member, so a failure names the exact
 * field. Further tests split a '#'-separated reply with TGeneric::SplitStringToVector, check that
 * copies are independent, and check that StripData parses a RecordText assigned after
 * construction.
 */
#include "MTDataCollector.h"
#include "TGeneric.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The values a record fills, as UTF-8 for readable failures.
struct Expected {
    // Fields appear in record order minus the tooltip, which is checked on its own to be empty.
    std::string id, name, displayName, master, cvPath, spare, childIds;
    int32 privilege = 0;
    std::string icon, addInfo, itemField, itemRef, itemRefDisplay, mediaRefDisplay;
};

// The braced list must keep Expected's member order, so Privelege lands in privilege.
Expected Actual(const MTDataCollector& d) {
    return {d.CorvantisID.GetUTF8String(),
            d.Name.GetUTF8String(),
            d.DisplayName.GetUTF8String(),
            d.Master.GetUTF8String(),
            d.CvPath.GetUTF8String(),
            d.SpareText.GetUTF8String(),
            d.ChildIds.GetUTF8String(),
            d.Privelege,
            d.Icon.GetUTF8String(),
            d.AddInfo.GetUTF8String(),
            d.ItemField.GetUTF8String(),
            d.ItemReference.GetUTF8String(),
            d.ItemReferenceDisplayName.GetUTF8String(),
            d.MediaLibraryReferenceDisplayName.GetUTF8String()};
}

void ExpectEqual(const Expected& want, const Expected& got) {
    EXPECT_EQ(want.id, got.id);
    EXPECT_EQ(want.name, got.name);
    EXPECT_EQ(want.displayName, got.displayName);
    EXPECT_EQ(want.master, got.master);
    EXPECT_EQ(want.cvPath, got.cvPath);
    EXPECT_EQ(want.spare, got.spare);
    EXPECT_EQ(want.childIds, got.childIds);
    EXPECT_EQ(want.privilege, got.privilege);
    EXPECT_EQ(want.icon, got.icon);
    EXPECT_EQ(want.addInfo, got.addInfo);
    EXPECT_EQ(want.itemField, got.itemField);
    EXPECT_EQ(want.itemRef, got.itemRef);
    EXPECT_EQ(want.itemRefDisplay, got.itemRefDisplay);
    EXPECT_EQ(want.mediaRefDisplay, got.mediaRefDisplay);
}

// Fifteen fields, each closed by ';'. The third, the display name, is empty; the fifth, "tip",
// reaches no compared member; and the ninth gives privilege 16.
const char* const kFull = "{A1};Page 1;;P_Page;tip;/Project/Pages;spare;{C1}|{C2}|;16;page.png;"
                          "info;Headline;{R1};Ref name;Media name;";

// The display name is "Page 1" because the empty third field is filled from the name.
const Expected kFullValues{"{A1}",     "Page 1",     "Page 1",   "P_Page",    "/Project/Pages",
                           "spare",    "{C1}|{C2}|", 16,         "page.png",  "info",
                           "Headline", "{R1}",       "Ref name", "Media name"};

struct RecordCase {
    const char* label;
    std::string record;
    Expected want;
};

// A field counts only when a ';' closes it, so an unclosed "Page 1" is dropped. A leading ';', or
// no ';' at all, leaves every field empty, and fields past the fifteenth or trailing text are
// ignored. Non-numeric privilege and "null" read as 0, while "-1" reads as -1.
TEST(MTDataCollector, RecordShapes) {
    const std::vector<RecordCase> cases = {
        {"fifteen fields, display name from the name", kFull, kFullValues},
        {"two closed fields", "{A1};Page 1;", {"{A1}", "Page 1"}},
        {"second field not closed", "{A1};Page 1", {"{A1}"}},
        {"starts with a separator", ";{A1};Page 1;;P_Page;", {}},
        {"no separator at all", "{A1}", {}},
        {"seventeen fields", std::string(kFull) + "extra16;extra17;", kFullValues},
        {"text after the last separator", std::string(kFull) + "tail", kFullValues},
        {"empty record", "", {}},
        {"empty name copied into the display name",
         "{A1};;;P_Folder;",
         {"{A1}", "", "", "P_Folder"}},
        {"display name kept when given",
         "{A1};Name;Shown;P_Page;",
         {"{A1}", "Name", "Shown", "P_Page"}},
        {"privilege that is not a number",
         "{A1};N;D;M;t;p;s;c;rw;",
         {"{A1}", "N", "D", "M", "p", "s", "c", 0}},
        {"negative privilege",
         "{A1};N;D;M;t;p;s;c;-1;",
         {"{A1}", "N", "D", "M", "p", "s", "c", -1}},
        {"null stays as the server wrote it",
         "{A1};N;D;M;null;null;null;null;null;null;null;null;null;null;null;",
         {"{A1}", "N", "D", "M", "null", "null", "null", 0, "null", "null", "null", "null", "null",
          "null"}},
        {"non-ASCII text",
         "{A1};Caf\xC3\xA9 \xF0\x9F\x98\x80;",
         {"{A1}", "Caf\xC3\xA9 \xF0\x9F\x98\x80"}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case also checks that RecordText keeps the input unchanged and ToolTip stays empty.
        MTDataCollector d{PMString(c.record)};
        ExpectEqual(c.want, Actual(d));
        EXPECT_EQ(c.record, d.RecordText.GetUTF8String());
        EXPECT_TRUE(d.ToolTip.IsEmpty());
    }
}

// Every string member, ToolTip included, must be marked non-translatable.
TEST(MTDataCollector, ValuesAreNotTranslated) {
    MTDataCollector d{PMString(kFull)};
    for (const PMString* s :
         {&d.RecordText, &d.CorvantisID, &d.Name, &d.DisplayName, &d.Master, &d.ToolTip, &d.CvPath,
          &d.SpareText, &d.ChildIds, &d.Icon, &d.AddInfo, &d.ItemField, &d.ItemReference,
          &d.ItemReferenceDisplayName, &d.MediaLibraryReferenceDisplayName})
        EXPECT_FALSE(s->GetTranslatable());
}

TEST(MTDataCollector, ReplyOfSeveralRecords) {
    // A reply about several items: records separated by "#", with a final "#";
    // the children's IDs of field 8 split at "|".
    const std::string reply = std::string(kFull) + "#{B2};Second;;P_Snippet;;;;;0;#";
    // The final '#' produces no empty third record, so exactly two come back.
    K2Vector<PMString> records = TGeneric::SplitStringToVector(PMString(reply), PMString("#"));
    ASSERT_EQ(2, records.Length());
    MTDataCollector first(records[0]);
    MTDataCollector second(records[1]);
    ExpectEqual(kFullValues, Actual(first));
    // The empty display name again takes the name; the fields after the ninth are absent and stay
    // empty.
    ExpectEqual({"{B2}", "Second", "Second", "P_Snippet"}, Actual(second));
    K2Vector<PMString> children = TGeneric::SplitStringToVector(first.ChildIds, PMString("|"));
    ASSERT_EQ(2, children.Length());
    EXPECT_EQ(PMString("{C1}"), children[0]);
    EXPECT_EQ(PMString("{C2}"), children[1]);

    // Parsing the whole reply as one record reads the first record's fields.
    ExpectEqual(kFullValues, Actual(MTDataCollector(PMString(reply))));
}

// Copy construction gives separate strings and privilege. The copy's RecordText still parses to
// the original values, since only Name and Privelege were changed.
TEST(MTDataCollector, CopiesAreIndependent) {
    MTDataCollector original{PMString(kFull)};
    MTDataCollector copy(original);
    copy.Name = PMString("Changed");
    copy.Privelege = 3;
    EXPECT_EQ(PMString("Page 1"), original.Name);
    EXPECT_EQ(16, original.Privelege);
    ExpectEqual(kFullValues, Actual(MTDataCollector(copy.RecordText)));
}

TEST(MTDataCollector, StripDataAfterSettingTheRecord) {
    // The linked-item record fills the members itself; a default record is empty.
    MTDataCollector d;
    // A default-constructed collector has every string empty and privilege 0.
    ExpectEqual({}, Actual(d));
    d.RecordText = PMString("{X};Name;");
    // StripData parses whatever RecordText now holds, here only the ID and the name.
    d.StripData();
    ExpectEqual({"{X}", "Name"}, Actual(d));
}

} // namespace
