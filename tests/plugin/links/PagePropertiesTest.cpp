// A page's properties as the page item's fields: guides from the page's
// edges, the applied master, margins, size and the transition's words. The
// expected millimetres are worked out here from points (mm = pt * 25.4 / 72).
#include "DocsFixture.h"

#include "MTPage.h"
#include "UIFixture.h"
#include "host/model/Commands.h"

#include <cstdlib>

using namespace host::model;

namespace {

// Points per millimetre: 72 points to the inch and 25.4 mm to the inch, so Pt(210) is 210 * 72 /
// 25.4, about 595.28 pt.
constexpr double kPointsPerMM = 72.0 / 25.4;

double Pt(double mm) {
    return mm * kPointsPerMM;
}

// Always returns one more piece than there are separators: "" gives {""} and ";" gives {"", ""},
// which lets the tests see empty lists and trailing separators.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::string piece;
    for (char c : text) {
        if (c == separator) {
            out.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    out.push_back(piece);
    return out;
}

// Each number of a "|"-joined list, read back.
std::vector<double> Numbers(const std::string& list) {
    std::vector<double> out;
    if (list.empty())
        return out;
    for (const auto& piece : Split(list, '|')) {
        char* end = nullptr;
        out.push_back(std::strtod(piece.c_str(), &end));
        EXPECT_EQ(*end, '\0') << "not a number: " << piece;
    }
    return out;
}

// The size check is an ASSERT, so on a mismatch only this helper returns; the values are then
// compared to within 1e-9 mm.
void ExpectMM(const std::vector<double>& actual, const std::vector<double>& expectedMM) {
    ASSERT_EQ(actual.size(), expectedMM.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expectedMM[i], 1e-9) << "value " << i;
}

// Orientation 0 makes a horizontal guide and 1 a vertical one; the position is in points, measured
// from the spread's origin.
UID Guide(DocumentBuilder& b, int32 pageIndex, int32 orientation, double positionPt) {
    Database& db = b.DB();
    UID spread = b.Spread(pageIndex);
    UID layer = SpreadLayerFor(db, spread, FindLayer(db, "Layer 1"), true);
    return cmd::NewGuide(db, layer, orientation, positionPt, b.Page(pageIndex));
}

// A single MTPage answers every query in a test.
class PagePropertiesTest : public DocsTest {
protected:
    MTPage fPage;
};

} // namespace

TEST_F(PagePropertiesTest, GuidesOfASinglePageAreMeasuredFromItsEdges) {
    // A 210 x 297 mm page; the getters must return millimetres.
    DocumentBuilder b({.pageWidth = Pt(210), .pageHeight = Pt(297)});
    Guide(b, 0, 0, 0.0); // horizontal at the spread's origin
    Guide(b, 0, 1, 0.0); // vertical at the spread's origin
    // The guides come back as "horizontal;vertical", each a "|"-joined list.
    auto parts = Split(Str(fPage.GetGuides(b.Doc(), b.Page(0))), ';');
    ASSERT_EQ(parts.size(), 2u);
    // A guide at the spread's origin reads 148.5 mm (297 / 2) from the top and 105 mm (210 / 2)
    // from the left, so on a single page the origin sits at the page's centre.
    ExpectMM(Numbers(parts[0]), {148.5});
    ExpectMM(Numbers(parts[1]), {105});
}

TEST_F(PagePropertiesTest, VerticalGuidesOfFacingPagesFollowThePagesPlace) {
    // Three facing pages: the first alone, then a left and a right page.
    DocumentBuilder b(
        {.pageWidth = Pt(210), .pageHeight = Pt(297), .pages = 3, .facingPages = true});
    // Page 1 has position code 0 and page 2 has code 2; the left and right placing of the comment
    // above rests on these codes.
    ASSERT_EQ(PagePositionCode(b.DB(), b.Page(1)), 0);
    ASSERT_EQ(PagePositionCode(b.DB(), b.Page(2)), 2);
    // The left page runs from -210 to 0 mm on the spread, so -190 mm reads as 20 mm from its left
    // edge.
    Guide(b, 1, 1, Pt(-190));
    // The right page starts at the origin, so 20 mm stays 20 mm; its horizontal guide at -100
    // reads -100 + 148.5 = 48.5 mm.
    Guide(b, 2, 1, Pt(20));
    Guide(b, 2, 0, Pt(-100));
    auto left = Split(Str(fPage.GetGuides(b.Doc(), b.Page(1))), ';');
    auto right = Split(Str(fPage.GetGuides(b.Doc(), b.Page(2))), ';');
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 2u);
    // The left page has no horizontal guide, so its first list is empty.
    EXPECT_EQ(left[0], "");
    ExpectMM(Numbers(left[1]), {20});
    ExpectMM(Numbers(right[0]), {-100 + 148.5});
    ExpectMM(Numbers(right[1]), {20});
}

TEST_F(PagePropertiesTest, GuideListsNeitherStartNorEndWithASeparator) {
    DocumentBuilder b({.pageWidth = Pt(100), .pageHeight = Pt(200)});
    // With no guides both lists are empty and only the separator is left.
    EXPECT_EQ(Str(fPage.GetGuides(b.Doc(), b.Page(0))), ";");
    Guide(b, 0, 0, Pt(-90));
    Guide(b, 0, 0, Pt(0));
    // With a page 200 mm high, -90, 0 and 12.5 mm read 10, 100 and 112.5 mm. No vertical guide
    // exists, so the text ends in ';'.
    Guide(b, 0, 0, Pt(12.5));
    std::string guides = Str(fPage.GetGuides(b.Doc(), b.Page(0)));
    ASSERT_FALSE(guides.empty());
    EXPECT_EQ(guides.back(), ';');
    auto parts = Split(guides, ';');
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NE(parts[0].front(), '|');
    EXPECT_NE(parts[0].back(), '|');
    ExpectMM(Numbers(parts[0]), {10, 100, 112.5});
}

TEST_F(PagePropertiesTest, AppliedMasterAndItsFallback) {
    DocumentBuilder b({.pages = 2});
    Database& db = b.DB();
    UID master = cmd::NewMasterSpread(db, "B", "Cover");
    ASSERT_EQ(cmd::ApplyMaster(db, b.Page(0), master), kSuccess);
    ASSERT_EQ(cmd::ApplyMaster(db, b.Page(1), kInvalidUID), kSuccess);
    // A master reads as "prefix;name"; a page with no master applied reads "A;None".
    EXPECT_EQ(Str(fPage.GetAppliedMasterPage(b.Doc(), b.Page(0))), "B;Cover");
    EXPECT_EQ(Str(fPage.GetAppliedMasterPage(b.Doc(), b.Page(1))), "A;None");
}

TEST_F(PagePropertiesTest, MarginsGoLeftRightTopBottomAndSizeWidthHeight) {
    DocumentBuilder b({.pageWidth = Pt(148), .pageHeight = Pt(210)});
    // The host holds top, left, bottom, right.
    ASSERT_EQ(cmd::SetMargins(b.DB(), b.Page(0), RealList{Pt(10), Pt(20), Pt(30), Pt(40)}),
              kSuccess);
    // Stored as top 10, left 20, bottom 30, right 40; returned in the order left, right, top,
    // bottom.
    ExpectMM(Numbers(Str(fPage.GetPageMargins(b.Doc(), b.Page(0)))), {20, 40, 10, 30});
    // The size comes back as "width;height" in millimetres.
    auto size = Split(Str(fPage.GetPageSize(b.Doc(), b.Page(0))), ';');
    ASSERT_EQ(size.size(), 2u);
    ExpectMM(Numbers(size[0]), {148});
    ExpectMM(Numbers(size[1]), {210});
}

TEST_F(PagePropertiesTest, TransitionWords) {
    struct Case {
        uint32 value;
        const char* word;
    };
    // The last two rows, an unlisted code and 0, show that any code without a word reads "None".
    const Case classes[] = {
        {0x205C7, "None"},   {0x205C8, "Blinds"},   {0x205C9, "Box"},     {0x205CA, "Comb"},
        {0x205CB, "Cover"},  {0x205CC, "Dissolve"}, {0x205CD, "Fade"},    {0x205CE, "PageTurn"},
        {0x205CF, "Push"},   {0x205D0, "Split"},    {0x205D1, "Uncover"}, {0x205D2, "Wipe"},
        {0x205D3, "ZoomIn"}, {0x205D4, "ZoomOut"},  {0x205D5, "None"},    {0, "None"}};
    for (const Case& c : classes)
        EXPECT_EQ(Str(fPage.GetPageTransitionClassIdString(c.value)), c.word) << c.value;
    // 0 and 17, either side of the named range, both read as an empty direction.
    const Case directions[] = {{0, ""},
                               {1, "Down"},
                               {2, "Left"},
                               {3, "LeftDown"},
                               {4, "LeftUp"},
                               {5, "Right"},
                               {6, "RightDown"},
                               {7, "RightUp"},
                               {8, "Up"},
                               {9, "In"},
                               {10, "Out"},
                               {11, "Horizontal"},
                               {12, "Vertical"},
                               {13, "HorizontalIn"},
                               {14, "HorizontalOut"},
                               {15, "VerticalIn"},
                               {16, "VerticalOut"},
                               {17, ""}};
    for (const Case& c : directions)
        EXPECT_EQ(Str(fPage.GetPageTransitionDirectionString(c.value)), c.word) << c.value;
    // Only 20 and 40 have their own words; every other speed, 50 and 0 included, reads "Slow".
    const Case speeds[] = {{20, "Fast"}, {40, "Medium"}, {60, "Slow"}, {50, "Slow"}, {0, "Slow"}};
    for (const Case& c : speeds)
        EXPECT_EQ(Str(fPage.GetPageTransitionSpeedString(c.value)), c.word) << c.value;
}

TEST_F(PagePropertiesTest, TransitionOfThePagesSpread) {
    DocumentBuilder b({.pages = 2});
    // A spread with no transition set reads "None;;Medium": no direction, medium speed.
    EXPECT_EQ(Str(fPage.GetAppliedTransition(b.Doc(), b.Page(0))), "None;;Medium");
    // The transition belongs to a spread, so setting it on spread 1 changes page 1 and leaves page
    // 0 as it was.
    ASSERT_EQ(cmd::SetPageTransition(b.DB(), b.Spread(1), 0x205CE, 6, 20), kSuccess);
    EXPECT_EQ(Str(fPage.GetAppliedTransition(b.Doc(), b.Page(1))), "PageTurn;RightDown;Fast");
    EXPECT_EQ(Str(fPage.GetAppliedTransition(b.Doc(), b.Page(0))), "None;;Medium");
}

// A document file keeps any number as a spread's transition; one that no code
// can be reads as an unknown code.
TEST_F(PagePropertiesTest, ATransitionNoCodeCanBeReadsAsAnUnknownOne) {
    struct Case {
        RealList transition;
        const char* words;
    };
    // Class 1e17 and -1 read None; directions -1e17 and 2^32 + 6 read empty; speeds 2^32 + 40 and
    // -20 read Slow rather than wrapping round to a known value. The fractional row reads as if
    // truncated: 6.9 gives RightDown (code 6), where 7 would give RightUp.
    const Case cases[] = {
        {{1e17, 5, 20}, "None;Right;Fast"},
        {{0x205CE, -1e17, 4294967296.0 + 40}, "PageTurn;;Slow"},
        {{-1, 4294967296.0 + 6, -20}, "None;;Slow"},
        {{0x205CE + 0.5, 6.9, 40}, "PageTurn;RightDown;Medium"},
    };
    // One page per case, and case i is written straight to the attributes of Spread(i), which lets
    // values go in that no command would set.
    DocumentBuilder b({.pages = static_cast<int32>(std::size(cases))});
    for (size_t i = 0; i < std::size(cases); ++i)
        b.DB()
            .Find(b.Spread(static_cast<int32>(i)))
            ->attrs.Set(prop::kPageTransition, cases[i].transition);
    IDFile file(Host().DataDir() / "transitions.indd");
    // Saving and reopening makes the values pass through the document file before they are read.
    ASSERT_EQ(Application::Get().SaveDocumentAs(b.Doc(), file), kSuccess);
    Application::Get().CloseDocument(b.Doc());
    IDocument* doc = Application::Get().OpenDocument(file);
    ASSERT_NE(doc, nullptr);
    std::vector<UID> pages = Pages(*doc->GetDataBase());
    ASSERT_EQ(pages.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Str(fPage.GetAppliedTransition(doc, pages[i])), cases[i].words) << i;
}

TEST_F(PagePropertiesTest, TheTenFieldsInOrderAndNothingForNoPage) {
    DocumentBuilder b;
    auto fields = fPage.GetPageProperties(b.Doc(), b.Page(0));
    std::vector<std::string> names;
    for (const auto& f : fields)
        names.push_back(Str(f.first));
    // The names come in this exact order; the save test sends the same list.
    EXPECT_EQ(names, (std::vector<std::string>{"HorizontalGuides", "VerticalGuides", "MasterPrefix",
                                               "MasterBase", "Margin", "Width", "Height",
                                               "Transition", "Direction", "Speed"}));
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i)
        joined += (i ? ";" : "") + Str(fields[i].second);
    // Guides give two fields, the master two, the margins one, the size two and the transition
    // three, ten in all, so joining the fields with ';' must equal joining the five getters with
    // ';'.
    std::string getters = Str(fPage.GetGuides(b.Doc(), b.Page(0))) + ";" +
                          Str(fPage.GetAppliedMasterPage(b.Doc(), b.Page(0))) + ";" +
                          Str(fPage.GetPageMargins(b.Doc(), b.Page(0))) + ";" +
                          Str(fPage.GetPageSize(b.Doc(), b.Page(0))) + ";" +
                          Str(fPage.GetAppliedTransition(b.Doc(), b.Page(0)));
    EXPECT_EQ(joined, getters);

    UID notAPage = b.Rect(0, PMRect(0, 0, 10, 10));
    // An item that is not a page and an invalid UID both give empty strings and no fields; a null
    // document gives an empty guide string as well.
    for (UID u : {notAPage, kInvalidUID}) {
        EXPECT_EQ(Str(fPage.GetGuides(b.Doc(), u)), "");
        EXPECT_EQ(Str(fPage.GetAppliedMasterPage(b.Doc(), u)), "");
        EXPECT_EQ(Str(fPage.GetPageMargins(b.Doc(), u)), "");
        EXPECT_EQ(Str(fPage.GetPageSize(b.Doc(), u)), "");
        EXPECT_EQ(Str(fPage.GetAppliedTransition(b.Doc(), u)), "");
        EXPECT_TRUE(fPage.GetPageProperties(b.Doc(), u).empty());
    }
    EXPECT_EQ(Str(fPage.GetGuides(nullptr, b.Page(0))), "");
}
