// The interactive values of page items: key frames, trigger events, page
// events of the spread that holds the item, motion-path points, hyperlinks.
#include "WriterTestSupport.h"

#include "host/model/Document.h"

using namespace host::model;

namespace {

// Each test gets a two-page document and one 100-by-100-point rectangle, item, built with 1 as
// Rect's first argument. The page-event checks below compare it with a rectangle built with 0.
class AnimationLinks : public DocsTest {
protected:
    void SetUp() override {
        DocsTest::SetUp();
        b = std::make_unique<DocumentBuilder>(cmd::DocumentSetup{.pages = 2});
        item = b->Rect(1, PMRect(36, 36, 136, 136));
    }
    UIDRef R(UID u) { return b->Ref(u); }
    std::unique_ptr<DocumentBuilder> b;
    UID item;
};

} // namespace

TEST_F(AnimationLinks, KeyFramesAndEvents) {
    // Record index 0 feeds the opacity values and index 1 the rotation values, each list joined
    // with '|'. 12.345 comes back as "12.35", rounded to two places. Scale X was never set and
    // gives an empty text.
    SetRecord(*b, item, prop::AnimationKeyFrames(0), RealList{100, 50, 0});
    SetRecord(*b, item, prop::AnimationKeyFrames(1), RealList{12.345});
    EXPECT_EQ(Utf8(WPPagesPrinter::GetAnimationOpacityValues(R(item))), "100|50|0");
    EXPECT_EQ(Utf8(WPPagesPrinter::GetAnimationRotationValues(R(item))), "12.35");
    EXPECT_EQ(Utf8(WPPagesPrinter::GetAnimationScaleXValues(R(item))), "");

    // Codes 3 to 8 each name an event, and 0, 1, 2 and 9 all give "None|", so every word ends in
    // the separator.
    const std::pair<double, const char*> triggers[] = {
        {0, "None|"},           {1, "None|"},    {2, "None|"},      {3, "OnSelfClick|"},
        {4, "OnSelfRollover|"}, {5, "OnClick|"}, {6, "OnRelease|"}, {7, "OnRollover|"},
        {8, "OnRolloff|"},      {9, "None|"}};
    for (const auto& [t, word] : triggers) {
        SetRecord(*b, item, prop::kTriggerEvents, RealList{t});
        EXPECT_EQ(Utf8(WPPagesPrinter::CheckDynamicEvents(R(item))), word) << t;
    }
    // The spread that holds the item times it, whatever the front view shows.
    UID spread = SpreadOf(b->DB(), item);
    // Before the spread's page-load list names the item, no argument matches. Afterwards only 1
    // does, and an item missing from that list or a null ref stays false.
    EXPECT_FALSE(WPPagesPrinter::CheckPageEvent(R(item), 1));
    SetRecord(*b, spread, prop::kPageLoadItems, UIDVector{item});
    EXPECT_TRUE(WPPagesPrinter::CheckPageEvent(R(item), 1));
    EXPECT_FALSE(WPPagesPrinter::CheckPageEvent(R(item), 2));
    EXPECT_FALSE(WPPagesPrinter::CheckPageEvent(R(item), 3));
    UID elsewhere = b->Rect(0, PMRect(36, 36, 136, 136));
    EXPECT_FALSE(WPPagesPrinter::CheckPageEvent(R(elsewhere), 1));
    EXPECT_FALSE(WPPagesPrinter::CheckPageEvent(UIDRef(), 1));
    // Not animated: no list at all.
    EXPECT_TRUE(WPPagesPrinter::GetAnimationAtts(R(item)).empty());
}

TEST_F(AnimationLinks, MotionPathPoints) {
    PMRect page(100, 200, 700, 1000);
    PMMatrix shift(1, 0, 0, 1, 172, 272); // 72 points right and down of the page's corner
    std::string mm72 = MMHostText(72), mm0 = MMHostText(0);
    // Worked trace: the matrix moves (0,0) to (172,272), and subtracting the page's corner
    // (100,200) leaves (72,72), written after kL as x then y with a closing '|'.
    EXPECT_EQ(
        Utf8(WPPagesPrinter::GetAnimationPointData(PMPathPoint(PMPoint(0, 0), 2), shift, page)),
        "kL;" + mm72 + ";" + mm72 + "|");
    // A type-1 point's three coordinates shift to (100,200), (172,272) and (100,272), which are
    // (0,0), (72,72) and (0,72) from the page corner, and are written in argument order after kCK.
    std::string corner = Utf8(WPPagesPrinter::GetAnimationPointData(
        PMPathPoint(PMPoint(-72, -72), PMPoint(0, 0), PMPoint(-72, 0), 1), shift, page));
    EXPECT_EQ(corner,
              "kCK;" + mm0 + ";" + mm0 + ";" + mm72 + ";" + mm72 + ";" + mm0 + ";" + mm72 + "|");
    EXPECT_EQ(
        Utf8(WPPagesPrinter::GetAnimationPointData(PMPathPoint(PMPoint(0, 0), 3), shift, page)),
        "");
    // The result keeps two kL points but only one separator, so the type-7 point in the middle
    // contributes no entry.
    K2Vector<PMPathPoint> points{PMPathPoint(PMPoint(0, 0), 2), PMPathPoint(PMPoint(1, 1), 7),
                                 PMPathPoint(PMPoint(2, 2), 2)};
    std::string path = Utf8(WPPagesPrinter::GetAnimationPathPointsData(R(item), points));
    EXPECT_EQ(path.rfind("kL;", 0), 0u);
    EXPECT_EQ(std::count(path.begin(), path.end(), '|'), 1) << path; // the last one removed
    EXPECT_EQ(Utf8(WPPagesPrinter::GetAnimationPathPointsData(UIDRef(), points)), "");
}

TEST_F(AnimationLinks, Hyperlinks) {
    EXPECT_TRUE(WPPagesPrinter::GetHyperlinkAtts(R(item)).empty());
    // The URL comes back with '&', '<' and '>' unescaped, and the three names always come in this
    // order.
    b->Hyperlink(item, "https://example.org/?q=1&r=<2>");
    auto list = WPPagesPrinter::GetHyperlinkAtts(R(item));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"HLink", "HLLinkTo", "HLInfo"}));
    EXPECT_EQ(Value(list, "HLink"), "True");
    EXPECT_EQ(Value(list, "HLLinkTo"), "https://example.org/?q=1&r=<2>");

    // A destination in another open document.
    DocumentBuilder other;
    other.Doc()->SetName("Other.indd");
    UID target = other.Rect(0, PMRect(0, 0, 10, 10));
    AttributeList texts;
    texts.Set(prop::kDestinationLinkTo, PMString("page 3"));
    texts.Set(prop::kDestinationInfo, PMString("Info & more"));
    cmd::ApplyGraphicAttributes(other.List({target}), texts);
    // This link has an empty URL, so its texts come from the target's destination records in the
    // document named "Other.indd".
    UID second = b->Rect(1, PMRect(200, 200, 300, 300));
    UID link = b->Hyperlink(second, "");
    AttributeList where;
    where.Set(prop::kHyperlinkDestination, target);
    where.Set(prop::kHyperlinkDestinationDocument, PMString("Other.indd"));
    cmd::ApplyGraphicAttributes(b->List({link}), where);
    list = WPPagesPrinter::GetHyperlinkAtts(R(second));
    EXPECT_EQ(Value(list, "HLLinkTo"), "page 3");
    EXPECT_EQ(Value(list, "HLInfo"), "Info & more");
    // Once that document is closed, the chain breaks: no list.
    Application::Get().CloseDocument(other.Doc());
    EXPECT_TRUE(WPPagesPrinter::GetHyperlinkAtts(R(second)).empty());
}
