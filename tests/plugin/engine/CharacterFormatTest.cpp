// Character formatting of "Format" elements, checked on the overrides the
// story holds.
#include "EngineFixture.h"
#include "TPagesBuilder.h"

#include "host/model/DocumentFile.h"
#include "host/model/TextAttribute.h"

#include <algorithm>

using namespace host::model;

namespace {

// Each Formatted call builds a new frame and story and stores it in fStory, so Story and At always
// read the story from the most recent call.
class CharacterFormatTest : public EngineTest {
protected:
    // The overrides on "x" inside <Format attributes>x</Format>, in a frame
    // of its own.
    AttributeList Formatted(const std::string& attributes) {
        UID frame = B().TextFrame(0, PMRect(36, 36, 500, 700));
        fStory = B().StoryOf(frame);
        fBuilder.SetText(B().Ref(frame),
                         Import("<TextFrame><ParagraphStyle>a<Format " + attributes +
                                ">x</Format>b</ParagraphStyle></TextFrame>"));
        // The paragraph ends with CR, so the formatted "x" sits at index 1.
        EXPECT_EQ(Story().text, U"axb\r") << attributes;
        // Nothing leaks onto the text around the range.
        EXPECT_TRUE(At(0).IsEmpty()) << attributes;
        EXPECT_TRUE(At(2).IsEmpty()) << attributes;
        return At(1);
    }
    const StoryData& Story() { return *Obj(fStory)->story; }
    AttributeList At(int32 i) {
        // overrides maps a character index to a slot in overrideLists. -1 means no overrides and
        // yields an empty list.
        int32 k = Story().overrides.At(i, -1);
        return k < 0 ? AttributeList() : Story().overrideLists[static_cast<size_t>(k)];
    }

    TPagesBuilder fBuilder{kTrue, kFalse, PMString()};
    UID fStory;
};

// Flags are on when their text holds "True", case as written.
TEST_F(CharacterFormatTest, FlagsAreACaseSensitiveContainment) {
    const std::pair<const char*, bool> cases[] = {
        {"True", true},  {"IsTrue", true}, {"true", false},
        {"TRUE", false}, {"False", false}, {"", false},
    };
    // "IsTrue" turns a flag on, while "true", "TRUE" and the empty text do not.
    for (auto [value, on] : cases) {
        AttributeList a = Formatted(std::string("Underline=\"") + value + "\" Strike=\"" + value +
                                    "\" ACaps=\"" + value + "\"");
        EXPECT_EQ(a.Has(attr::kTextAttrUnderline), on) << value;
        EXPECT_EQ(a.Has(attr::kTextAttrStrikethru), on) << value;
        EXPECT_EQ(a.Has(attr::kTextAttrCapitalization), on) << value;
    }
    AttributeList a = Formatted("Underline=\"True\" Strike=\"True\" ACaps=\"True\"");
    // Underline is stored as the integer 1, strike as a bool, and ACaps as capitalization 2.
    // Compare SCaps, which gives 1 below.
    EXPECT_EQ(a.GetOr<int32>(attr::kTextAttrUnderline, 0), 1);
    EXPECT_TRUE(a.GetOr<bool>(attr::kTextAttrStrikethru, false));
    EXPECT_EQ(a.GetOr<int32>(attr::kTextAttrCapitalization, 0), 2);
}

TEST_F(CharacterFormatTest, FontSizeHasAFloorOfOnePoint) {
    // "0", "-3", "0.5" and unreadable "abc" all end at 1 point. 0.999999995 passes unchanged, so
    // values just under one are not raised. Surrounding spaces are read through.
    const std::pair<const char*, double> cases[] = {
        {"0", 1.0},
        {"-3", 1.0},
        {"0.5", 1.0},
        {"1", 1.0},
        {"12.5", 12.5},
        {"abc", 1.0},
        {"0.999999995", 0.999999995},
        {" 7 ", 7.0},
    };
    for (auto [text, size] : cases) {
        AttributeList a = Formatted(std::string("FontSize=\"") + text + "\"");
        EXPECT_EQ(a.GetOr<double>(attr::kTextAttrPointSize, -1), size) << text;
    }
    // An empty size sets nothing, unlike "abc", which yields the 1-point floor.
    EXPECT_FALSE(Formatted("FontSize=\"\"").Has(attr::kTextAttrPointSize));
}

// The numbers go to the host as they are, in points whatever the run's unit.
TEST_F(CharacterFormatTest, NumbersPassUnchanged) {
    AttributeList a = Formatted("Track=\"-25\" LSpacing=\"3\" Skew=\"12\" BLShift=\"2.5\" "
                                "Leading=\"14\" HScale=\"90\" VScale=\"110\"");
    const std::pair<ClassID, double> expected[] = {
        {attr::kTextAttrTracking, -25}, {attr::kTextAttrLetterSpacing, 3},
        {attr::kTextAttrSkew, 12},      {attr::kTextAttrBaselineShift, 2.5},
        {attr::kTextAttrLeading, 14},   {attr::kTextAttrXScale, 90},
        {attr::kTextAttrYScale, 110},
    };
    for (auto [cls, v] : expected)
        EXPECT_EQ(a.GetOr<double>(cls, -1), v) << std::hex << cls;
    // Seven attributes give exactly seven overrides, so none of them adds extras.
    EXPECT_EQ(a.Count(), 7);
    // Empty numeric values add no overrides.
    EXPECT_TRUE(Formatted("Track=\"\" HScale=\"\"").IsEmpty());
}

// Two attributes of one class: the later one stays.
TEST_F(CharacterFormatTest, LaterAttributeOfAClassWins) {
    // SuperScript alone gives position 1 and SubScript after it gives 2. ACaps followed by SCaps
    // gives 1, which is SCaps' value.
    EXPECT_EQ(Formatted("SuperScript=\"True\" SubScript=\"True\"")
                  .GetOr<int32>(attr::kTextAttrPosition, 0),
              2);
    EXPECT_EQ(Formatted("SuperScript=\"True\"").GetOr<int32>(attr::kTextAttrPosition, 0), 1);
    EXPECT_EQ(
        Formatted("ACaps=\"True\" SCaps=\"True\"").GetOr<int32>(attr::kTextAttrCapitalization, 0),
        1);
}

// The face each pair of flags asks for, by the answers of the three tests.
TEST_F(CharacterFormatTest, FaceChoice) {
    using Tests = TPagesBuilder::FontStyleTests;
    // The unary plus turns the captureless lambda into a function pointer that reads a static
    // vector. Each call to only overwrites the names, so a predicate must be used before the next
    // call.
    auto only = [](std::initializer_list<const char*> yes) {
        static std::vector<PMString> names;
        names.assign(yes.begin(), yes.end());
        return +[](const PMString& n) {
            return std::find(names.begin(), names.end(), n) != names.end();
        };
    };
    struct Case {
        bool16 bold, italic;
        std::initializer_list<const char*> pass;
        const char* face;
    };
    // For bold, "Bold" is preferred, then "Black". A font passing only "Heavy" is still given
    // "Black". Bold italic first tries "Bold Italic". When no test passes, or neither flag is set,
    // the face is empty.
    const Case cases[] = {
        {kTrue, kFalse, {"Bold", "Black", "Heavy"}, "Bold"},
        {kTrue, kFalse, {"Black"}, "Black"},
        {kTrue, kFalse, {"Heavy"}, "Black"},
        {kTrue, kFalse, {}, ""},
        {kFalse, kTrue, {"Italic", "Oblique"}, "Italic"},
        {kFalse, kTrue, {"Oblique"}, "Oblique"},
        {kFalse, kTrue, {"Bold"}, ""},
        {kTrue, kTrue, {"Bold Italic", "Bold"}, "Bold Italic"},
        {kTrue, kTrue, {"Heavy", "Italic"}, "Black"},
        {kTrue, kTrue, {"Italic"}, ""},
        {kFalse, kFalse, {"Bold", "Italic", "Bold Italic"}, ""},
    };
    for (const Case& c : cases) {
        auto test = only(c.pass);
        // All three tests share one predicate, so each answer depends only on the face name asked
        // about.
        Tests tests{test, test, test};
        EXPECT_EQ(TPagesBuilder::ChooseFontFace(c.bold, c.italic, tests), PMString(c.face))
            << c.bold << c.italic << " " << c.face;
    }
    // With the host's own tests.
    EXPECT_EQ(Formatted("Bold=\"True\"").GetOr<PMString>(attr::kTextAttrFontStyle, {}),
              PMString("Bold"));
    EXPECT_EQ(Formatted("Italic=\"True\"").GetOr<PMString>(attr::kTextAttrFontStyle, {}),
              PMString("Italic"));
    EXPECT_EQ(
        Formatted("Bold=\"True\" Italic=\"True\"").GetOr<PMString>(attr::kTextAttrFontStyle, {}),
        PMString("Bold Italic"));
    EXPECT_FALSE(Formatted("Bold=\"False\"").Has(attr::kTextAttrFontStyle));
}

// A family the document lacks is added under its name, so the name survives
// a save and an open.
TEST_F(CharacterFormatTest, AMissingFontFamilyIsAddedByName) {
    // The family must be absent first, so the test shows that it is created.
    ASSERT_EQ(FindFontFamily(DB(), "Nonesuch Sans"), kInvalidUID);
    AttributeList a = Formatted("Font=\"Nonesuch Sans\"");
    UID family = FindFontFamily(DB(), "Nonesuch Sans");
    ASSERT_NE(family, kInvalidUID);
    EXPECT_EQ(a.GetOr<UID>(attr::kTextAttrFont, kInvalidUID), family);
    // A family the document has is found, not made again.
    size_t families = OfKind(DB(), DB().RootUID(), Kind::kFontFamily).size();
    EXPECT_EQ(Formatted("Font=\"Nonesuch Sans\"").GetOr<UID>(attr::kTextAttrFont, kInvalidUID),
              family);
    EXPECT_EQ(OfKind(DB(), DB().RootUID(), Kind::kFontFamily).size(), families);

    // The round trip goes through the database text. The family is looked up again by name, and
    // the override at index 1 must point at it.
    std::unique_ptr<Database> back = ReadDatabaseText(WriteDatabaseText(DB()));
    ASSERT_TRUE(back);
    UID reopened = FindFontFamily(*back, "Nonesuch Sans");
    ASSERT_NE(reopened, kInvalidUID);
    const StoryData& s = *back->Find(fStory)->story;
    int32 k = s.overrides.At(1, -1);
    ASSERT_GE(k, 0);
    EXPECT_EQ(s.overrideLists[static_cast<size_t>(k)].GetOr<UID>(attr::kTextAttrFont, kInvalidUID),
              reopened);
}

// Formats are applied once the paragraph is in place, in document order, a
// "Format" inside a "CharacterStyle" included; an empty one runs over
// nothing and changes nothing.
TEST_F(CharacterFormatTest, FormatsFollowTheParagraphInDocumentOrder) {
    UID frame = B().TextFrame(0, PMRect(36, 36, 500, 700));
    fStory = B().StoryOf(frame);
    // The mark is set before the import, so the log holds every command the import sends.
    Mark();
    fBuilder.SetText(B().Ref(frame),
                     Import("<TextFrame><ParagraphStyle>ab<Format Bold=\"True\">cd</Format>e"
                            "<CharacterStyle Style=\"Em\">f<Format Underline=\"True\">gh</Format>"
                            "</CharacterStyle>i<Format Strike=\"True\"/></ParagraphStyle>"
                            "</TextFrame>"));
    ASSERT_EQ(Story().text, U"abcdefghi\r");
    std::vector<ClassID> log = CommandsSinceMark();
    // With text "abcdefghi\r", Bold covers 2–3 and Underline 6–7. The empty Strike format still
    // sends the third command but changes no character, so indices 8 and 9 stay empty.
    std::vector<ClassID> tail(log.end() - 3, log.end());
    EXPECT_EQ(tail, std::vector<ClassID>(3, kApplyTextAttrCmdBoss));
    EXPECT_EQ(std::count(log.begin(), log.end(), ClassID(kApplyTextAttrCmdBoss)), 3);
    EXPECT_EQ(At(2).GetOr<PMString>(attr::kTextAttrFontStyle, {}), PMString("Bold"));
    EXPECT_EQ(At(3).GetOr<PMString>(attr::kTextAttrFontStyle, {}), PMString("Bold"));
    EXPECT_TRUE(At(4).IsEmpty());
    EXPECT_EQ(At(6).GetOr<int32>(attr::kTextAttrUnderline, 0), 1);
    EXPECT_EQ(At(7).GetOr<int32>(attr::kTextAttrUnderline, 0), 1);
    EXPECT_TRUE(At(8).IsEmpty());
    EXPECT_TRUE(At(9).IsEmpty());
    // The format's text keeps the run's character style around it.
    EXPECT_EQ(Story().characterStyles.At(6, kInvalidUID),
              FindStyle(DB(), Kind::kCharacterStyle, "Em"));
}

TEST_F(CharacterFormatTest, MissingPiecesDoNothing) {
    UID frame = B().TextFrame(0, PMRect(36, 36, 500, 700), "abc");
    fStory = B().StoryOf(frame);
    XMLReference f = Import("<Format Bold=\"True\"/>");
    Mark();
    // There is no command for a null reference, a frame reference, or an empty XML reference.
    fBuilder.ApplyFormatting(UIDRef(), 0, 1, f);
    fBuilder.ApplyFormatting(B().Ref(frame), 0, 1, f); // a frame is no story
    fBuilder.ApplyFormatting(B().Ref(fStory), 0, 1, XMLReference());
    EXPECT_TRUE(CommandsSinceMark().empty());
    XMLReference empty = Import("<Format/>");
    Mark();
    // An empty Format element over 0 to 2 still sends one command, yet character 0 gains no
    // override.
    fBuilder.ApplyFormatting(B().Ref(fStory), 0, 2, empty);
    EXPECT_EQ(CommandsSinceMark(), std::vector<ClassID>{kApplyTextAttrCmdBoss});
    EXPECT_TRUE(At(0).IsEmpty());
}

} // namespace
