// Story text from imported story XML, checked on the story the model holds:
// its text, style runs, local overrides and owned items, and the index each
// operation answers.
#include "EngineFixture.h"
#include "TPagesBuilder.h"

#include "host/Unicode.h"
#include "host/model/TextAttribute.h"

using namespace host::model;

namespace {

std::u32string U(const char* utf8) {
    return unicode::Utf8ToUtf32(utf8);
}

class StoryTextTest : public EngineTest {
protected:
    // A new text frame holding text, filled from the frame element's XML.
    UID Fill(const std::string& frameXML, const PMString& existing = {}) {
        UID frame = B().TextFrame(0, PMRect(36, 36, 500, 700), existing);
        fStory = B().StoryOf(frame);
        fBuilder.SetText(B().Ref(frame), Import(frameXML));
        return frame;
    }
    // One "ParagraphStyle" element's content in a frame of its own.
    UID FillParagraph(const std::string& content) {
        return Fill("<TextFrame><ParagraphStyle>" + content + "</ParagraphStyle></TextFrame>");
    }
    const StoryData& Story() { return *Obj(fStory)->story; }
    UIDRef StoryRef() { return B().Ref(fStory); }
    // The local overrides of the character at i.
    AttributeList At(int32 i) {
        int32 k = Story().overrides.At(i, -1);
        return k < 0 ? AttributeList() : Story().overrideLists[static_cast<size_t>(k)];
    }
    UID ParaStyleAt(int32 i) { return Story().paragraphStyles.At(i, kInvalidUID); }
    UID CharStyleAt(int32 i) { return Story().characterStyles.At(i, kInvalidUID); }

    TPagesBuilder fBuilder{kFalse, kFalse, PMString()};
    UID fStory;
};

// Paragraphs are separated by one U+000D each, whatever the children are;
// none comes before the first or after the last.
TEST_F(StoryTextTest, SeparatorsBetweenTheFramesChildren) {
    struct Case {
        const char* xml;
        const char* existing;
        const char* text;
    };
    const Case cases[] = {
        {"<TextFrame><ParagraphStyle>a</ParagraphStyle><ParagraphStyle>b</ParagraphStyle>"
         "<ParagraphStyle>c</ParagraphStyle></TextFrame>",
         "", "a\rb\rc\r"},
        {"<TextFrame><ParagraphStyle>a</ParagraphStyle><Note>x</Note>"
         "<ParagraphStyle>c</ParagraphStyle></TextFrame>",
         "", "a\r\rc\r"},
        {"<TextFrame><ParagraphStyle>a</ParagraphStyle><ParagraphStyle>b</ParagraphStyle>"
         "</TextFrame>",
         "Old", "Olda\rb\r"},
        {"<TextFrame/>", "Old", "Old\r"},
        {"<TextFrame>loose text<ParagraphStyle>a</ParagraphStyle></TextFrame>", "", "a\r"},
    };
    for (const Case& c : cases) {
        Fill(c.xml, c.existing);
        EXPECT_EQ(Story().text, U(c.text)) << c.xml;
    }
}

// Every code of the table, the break code, and codes outside the table, each
// between two letters so that the answered index shows in where "|" lands.
TEST_F(StoryTextTest, SpecialCharactersByCode) {
    struct Case {
        const char* type; // as the XML attribute is written
        std::u32string inserted;
    };
    const Case cases[] = {
        {"&amp;lt;", U"<"},
        {"&amp;gt;", U">"},
        {"3", {host::model::textchar::kBreakRunInStyle}},
        {"7", {host::model::textchar::kIndentToHere}},
        {"8", {host::model::textchar::kRightAlignedTab}},
        {"9", {U'\t'}},
        {"10", {U'\r'}},
        {"24", {0x18}},
        {"25", {0x19}},
        {"160", {0xA0}},
        {"173", {0xAD}},
        {"8193", {0x2001}},
        {"8194", {0x2002}},
        {"8195", {0x2003}},
        {"8199", {0x2007}},
        {"8200", {0x2008}},
        {"8201", {0x2009}},
        {"8202", {0x200A}},
        {"8209", {0x2011}},
        {"8211", {0x2013}},
        {"8212", {0x2014}},
        {"1396927554", {host::model::textchar::kColumnBreak}},
        {"42", U"42"},
        {"&lt;", U"<"}, // a code outside the table is its own text
        {"", U""},
    };
    for (const Case& c : cases) {
        FillParagraph(std::string("a<SpecialCharacter Type=\"") + c.type + "\"/>|");
        EXPECT_EQ(Story().text, U"a" + c.inserted + U"|\r") << c.type;
    }
    // The table's replacements carry the paragraph's style and the base
    // character style like the text around them.
    FillParagraph("a<SpecialCharacter Type=\"8211\"/>b");
    UID body = FindStyle(DB(), Kind::kParagraphStyle, "Default");
    EXPECT_EQ(ParaStyleAt(1), body);
    EXPECT_EQ(CharStyleAt(1), RootStyle(DB(), Kind::kCharacterStyle));
    // No "Type": nothing.
    FillParagraph("a<SpecialCharacter/>b");
    EXPECT_EQ(Story().text, U"ab\r");
}

// The break advances the index only when its command succeeded.
TEST_F(StoryTextTest, AFailedBreakAdvancesNothing) {
    host::Host::Get().FailCommandsOfClass(kInsertBreakCharacterCmdBoss);
    FillParagraph("a<SpecialCharacter Type=\"1396927554\"/>|");
    EXPECT_EQ(Story().text, U"a|\r");
}

TEST_F(StoryTextTest, StylesAreFoundOrMadeByName) {
    Fill("<TextFrame><ParagraphStyle>one</ParagraphStyle>"
         "<ParagraphStyle Style=\"\">two</ParagraphStyle>"
         "<ParagraphStyle Style=\"Body\">x<CharacterStyle>y</CharacterStyle>"
         "<CharacterStyle Style=\"Em\">z</CharacterStyle></ParagraphStyle>"
         "<ParagraphStyle Style=\"Body\">w</ParagraphStyle></TextFrame>");
    ASSERT_EQ(Story().text, U"one\rtwo\rxyz\rw\r");
    auto named = [&](Kind kind, const char* name) {
        int n = 0;
        for (UID s : Styles(DB(), kind))
            n += Obj(s)->name == PMString(name);
        return n;
    };
    // "Default" is made once and found again; so is "Body".
    EXPECT_EQ(named(Kind::kParagraphStyle, "Default"), 1);
    EXPECT_EQ(named(Kind::kParagraphStyle, "Body"), 1);
    EXPECT_EQ(named(Kind::kCharacterStyle, "Default"), 1);
    UID def = FindStyle(DB(), Kind::kParagraphStyle, "Default");
    UID body = FindStyle(DB(), Kind::kParagraphStyle, "Body");
    EXPECT_EQ(ParaStyleAt(0), def);
    EXPECT_EQ(ParaStyleAt(4), def);
    EXPECT_EQ(ParaStyleAt(8), body);
    EXPECT_EQ(ParaStyleAt(12), body);
    // Plain text takes the base character style; runs their own.
    UID base = RootStyle(DB(), Kind::kCharacterStyle);
    EXPECT_EQ(CharStyleAt(0), base);
    EXPECT_EQ(CharStyleAt(8), base);
    EXPECT_EQ(CharStyleAt(9), FindStyle(DB(), Kind::kCharacterStyle, "Default"));
    EXPECT_EQ(CharStyleAt(10), FindStyle(DB(), Kind::kCharacterStyle, "Em"));
}

TEST_F(StoryTextTest, TextVariables) {
    struct Case {
        const char* var;
        const char* text;
        bool instance;
    };
    const Case cases[] = {
        {"<InsertVar Value=\"v\"/>", "ab\r", false},
        {"<InsertVar Name=\"\" Value=\"v\"/>", "ab\r", false},
        {"<InsertVar Name=\"NoValue\"/>",
         "a\x18"
         "b\r",
         true},
        {"<InsertVar Name=\"Price\" Value=\"12\">tail<X>dropped</X>!</InsertVar>", "a\x18tail!b\r",
         true},
    };
    for (const Case& c : cases) {
        FillParagraph(std::string("a") + c.var + "b");
        EXPECT_EQ(Story().text, U(c.text)) << c.var;
        ASSERT_EQ(Story().ownedItems.size(), c.instance ? 1u : 0u) << c.var;
        if (c.instance)
            EXPECT_EQ(Obj(Story().ownedItems.at(1))->kind, Kind::kVariableInstance);
    }
    UID noValue = FindTextVariable(DB(), "NoValue");
    ASSERT_NE(noValue, kInvalidUID);
    EXPECT_EQ(Obj(noValue)->attrs.GetOr<PMString>(prop::kVariableText, "x"), PMString());
    EXPECT_EQ(Obj(FindTextVariable(DB(), "Price"))->attrs.GetOr<PMString>(prop::kVariableText, {}),
              PMString("12"));
}

// The variable's anchor is styled; the text after it is inserted with no
// style command of its own.
TEST_F(StoryTextTest, TextAfterAVariableIsInsertedUnstyled) {
    Mark();
    FillParagraph("<InsertVar Name=\"V\" Value=\"1\">tail</InsertVar>");
    std::vector<ClassID> log = CommandsSinceMark();
    auto at = std::find(log.begin(), log.end(), ClassID(kInsertVariableCmdBoss));
    ASSERT_NE(at, log.end());
    std::vector<ClassID> after(at, std::min(at + 5, log.end()));
    EXPECT_EQ(after, (std::vector<ClassID>{kInsertVariableCmdBoss, kApplyParaStyleCmdBoss,
                                           kApplyCharStyleCmdBoss, kInsertTextCmdBoss,
                                           kInsertTextCmdBoss}));
}

// A variable of the name exists: it keeps its text and the instance names it.
TEST_F(StoryTextTest, AnExistingVariableKeepsItsText) {
    UID old = cmd::NewTextVariable(DB(), "V", kTextVariableBoss, "old");
    FillParagraph("a<InsertVar Name=\"V\" Value=\"new\"/>b");
    EXPECT_EQ(Story().text, U"a\x18"
                            "b\r");
    EXPECT_EQ(Obj(old)->attrs.GetOr<PMString>(prop::kVariableText, {}), PMString("old"));
    ASSERT_EQ(Story().ownedItems.count(1), 1u);
    EXPECT_EQ(Obj(Story().ownedItems.at(1))->attrs.GetOr<UID>(prop::kVariable, kInvalidUID), old);
}

// Indices count characters as the story does: one per character outside the
// basic plane, one for an anchor, and the blank between two formats stays.
TEST_F(StoryTextTest, IndexArithmetic) {
    FillParagraph("\xF0\x9F\x98\x80\xF0\x9F\x98\x81x<Format Bold=\"True\">y</Format>"
                  "<Inline/>z<Format Italic=\"True\">w</Format> <Format Bold=\"True\">v</Format>");
    EXPECT_EQ(Story().text, U"\U0001F600\U0001F601xy\uFFFCzw v\r");
    EXPECT_EQ(At(2).GetOr<PMString>(attr::kTextAttrFontStyle, {}), PMString());
    EXPECT_EQ(At(3).GetOr<PMString>(attr::kTextAttrFontStyle, {}), PMString("Bold"));
    EXPECT_EQ(At(4).GetOr<PMString>(attr::kTextAttrFontStyle, {}), PMString());
    EXPECT_EQ(At(6).GetOr<PMString>(attr::kTextAttrFontStyle, {}), PMString("Italic"));
    EXPECT_TRUE(At(7).IsEmpty());
    EXPECT_EQ(At(8).GetOr<PMString>(attr::kTextAttrFontStyle, {}), PMString("Bold"));

    // Each operation answers the index after what it put in.
    UID frame = B().TextFrame(0, PMRect(0, 0, 100, 100));
    UIDRef story = B().Ref(B().StoryOf(frame));
    XMLReference p = Import("<ParagraphStyle>\xF0\x9F\x98\x80<Inline/>b</ParagraphStyle>");
    EXPECT_EQ(fBuilder.AppendParagraph(story, p, 0), 3);
    EXPECT_EQ(fBuilder.AppendText(story,
                                  PMString("\xF0\x9F\x98\x80"
                                           "c"),
                                  3),
              5);
    EXPECT_EQ(fBuilder.InsertAnchorChar(story, 5), kSuccess);
    EXPECT_EQ(fBuilder.InsertText(story, PMString("x"), 99), kFailure);
    EXPECT_EQ(fBuilder.InsertText(UIDRef(), PMString("x"), 0), kFailure);
    EXPECT_EQ(fBuilder.AppendStyledText(UIDRef(), PMString("x"), kInvalidUID, kInvalidUID, 4), 4);
    // A failed insertion still advances by the text's length.
    EXPECT_EQ(fBuilder.AppendText(story, PMString("abc"), 99), 102);
}

// An index past the end (failed insertions advance it) changes nothing.
TEST_F(StoryTextTest, AnIndexPastTheEndChangesNothing) {
    UID frame = B().TextFrame(0, PMRect(0, 0, 100, 100), "ab");
    UIDRef story = B().Ref(B().StoryOf(frame));
    fStory = story.GetUID();
    StoryData before = Story();
    XMLReference p =
        Import("<ParagraphStyle Style=\"Body\">text<Format Bold=\"True\">b</Format>"
               "<SpecialCharacter Type=\"9\"/><InsertVar Name=\"V\"/></ParagraphStyle>");
    EXPECT_EQ(fBuilder.AppendParagraph(story, p, 10), 17);
    EXPECT_EQ(Story().text, before.text);
    EXPECT_EQ(Story().paragraphStyles, before.paragraphStyles);
    EXPECT_EQ(Story().characterStyles, before.characterStyles);
    EXPECT_EQ(Story().overrides, before.overrides);
    EXPECT_TRUE(Story().ownedItems.empty());
}

TEST_F(StoryTextTest, SingleParagraphGoesToTheStart) {
    UID frame = B().TextFrame(0, PMRect(0, 0, 100, 100), "xyz");
    UIDRef story = B().Ref(B().StoryOf(frame));
    fStory = story.GetUID();
    EXPECT_EQ(fBuilder.AppendSingleParagraph(story, WideString("OverFlow"), WideString("12")), 2);
    EXPECT_EQ(Story().text, U"12xyz\r");
    UID made = FindStyle(DB(), Kind::kParagraphStyle, "OverFlow");
    ASSERT_NE(made, kInvalidUID);
    EXPECT_EQ(ParaStyleAt(0), made);
    // No style name, or no story: nothing, and 0.
    EXPECT_EQ(fBuilder.AppendSingleParagraph(story, WideString(), WideString("n")), 0);
    EXPECT_EQ(fBuilder.AppendSingleParagraph(UIDRef(), WideString("OverFlow"), WideString("n")), 0);
    EXPECT_EQ(Story().text, U"12xyz\r");
}

TEST_F(StoryTextTest, InsertLockIsACaseSensitiveContainment) {
    const std::pair<const char*, bool> cases[] = {
        {"<TextFrame InsLck=\"True\"/>", true},
        {"<TextFrame InsLck=\"IsTrueOrNot\"/>", true},
        {"<TextFrame InsLck=\"true\"/>", false},
        {"<TextFrame InsLck=\"False\"/>", false},
        {"<TextFrame/>", false},
    };
    for (auto [xml, locked] : cases) {
        Fill(xml);
        EXPECT_EQ(Story().locked, locked) << xml;
    }
}

// Cell text: a story without frames takes paragraphs and text at its own
// index, as the table builder writes each cell from 0.
TEST_F(StoryTextTest, AFramelessStoryTakesParagraphsAtItsOwnIndex) {
    UID frame = B().TextFrame(0, PMRect(0, 0, 300, 300), "t");
    UID table = cmd::InsertTable(DB(), B().StoryOf(frame), 0, 2, 2);
    ASSERT_NE(table, kInvalidUID);
    UID cell = cmd::CellStory(DB(), table, 1, 1);
    ASSERT_NE(cell, kInvalidUID);
    ASSERT_TRUE(Obj(cell)->story->frames.empty());
    fStory = cell;
    UIDRef story = B().Ref(cell);
    int32 i = fBuilder.AppendParagraph(
        story, Import("<ParagraphStyle>a<Format Bold=\"True\">b</Format></ParagraphStyle>"), 0);
    ASSERT_EQ(i, 2);
    ASSERT_EQ(fBuilder.InsertText(story, PMString("\r"), i), kSuccess);
    i = fBuilder.AppendParagraph(story, Import("<ParagraphStyle Style=\"Cell\">c</ParagraphStyle>"),
                                 i + 1);
    EXPECT_EQ(i, 4);
    EXPECT_EQ(Story().text, U"ab\rc\r");
    EXPECT_EQ(At(1).GetOr<PMString>(attr::kTextAttrFontStyle, {}), PMString("Bold"));
    EXPECT_EQ(ParaStyleAt(3), FindStyle(DB(), Kind::kParagraphStyle, "Cell"));
}

// What is not a story, or an element that is not a paragraph, adds nothing.
TEST_F(StoryTextTest, WrongTargetsAddNothing) {
    UID rect = B().Rect(0, PMRect(0, 0, 10, 10));
    XMLReference p = Import("<ParagraphStyle>a</ParagraphStyle>");
    EXPECT_EQ(fBuilder.AppendParagraph(B().Ref(rect), p, 0), 0);
    fBuilder.SetText(B().Ref(rect),
                     Import("<TextFrame><ParagraphStyle>a</ParagraphStyle></TextFrame>"));
    UID frame = B().TextFrame(0, PMRect(0, 0, 100, 100));
    UIDRef story = B().Ref(B().StoryOf(frame));
    EXPECT_EQ(fBuilder.AppendParagraph(story, Import("<Format>a</Format>"), 0), 0);
    EXPECT_EQ(fBuilder.AppendParagraph(story, XMLReference(), 0), 0);
    EXPECT_EQ(*B().Text(frame).rbegin(), U'\r');
    EXPECT_EQ(B().Text(frame).size(), 1u);
}

} // namespace

namespace {

// A table stands on one anchor character: the text goes on after it, and at
// the same index when no table was made.
TEST_F(StoryTextTest, ATableTakesOneAnchorCharacter) {
    FillParagraph("a<Table><Row><Cell><ParagraphStyle>c</ParagraphStyle></Cell></Row></Table>b");
    EXPECT_EQ(Story().text, U"a\x16"
                            "b\r");
    ASSERT_EQ(Story().ownedItems.count(1), 1u);
    EXPECT_EQ(Obj(Story().ownedItems.at(1))->kind, Kind::kTable);
    FillParagraph("a<Table><Cell/></Table>b");
    EXPECT_EQ(Story().text, U"ab\r");
}

} // namespace
