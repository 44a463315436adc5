// The page builder's walk of "Pages", "Page" and "Flow", the page lookup, the
// item order by "Z-Index", and the page setup: guides, transitions, size and
// margins.
#include "PagesFixture.h"
#include "TGeneric.h"
#include "host/output/Output.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>

using namespace host::model;

namespace {
// A 5 × 5 rectangle at (10, 10) with a name and a Z-Index; the Z-Index is text so tests can pass
// empty or non-numeric values, and extra appends attributes.
std::string Rect(const char* name, const char* z, const char* extra = "") {
    return std::string("<Rectangle Name=\"") + name + "\" Z-Index=\"" + z +
           "\" X=\"10\" Y=\"10\" Width=\"5\" Height=\"5\" " + extra + "/>";
}
} // namespace

class PageWalkTest : public PagesTest {};

TEST_F(PageWalkTest, PagesAreFoundAtAnyDepthInDocumentOrder) {
    struct Case {
        const char* name;
        std::string xml;
        size_t pages;
    } cases[] = {
        // The first "Page" takes the document's only page, the second a new one.
        {"depth 0", "<Pages><Page/><Page/></Pages>", 2},
        {"depth 1", "<Document><Pages><Page/><Page/></Pages></Document>", 2},
        {"depth 3", "<Root><A><B><Pages><Page/><Page/></Pages></B></A></Root>", 2},
        // Each "Pages" starts afresh: both take the one page the document has.
        {"two", "<Root><A><Pages><Page/></Pages></A><Pages><Page/></Pages></Root>", 1},
        {"two, then more", "<Root><Pages><Page/></Pages><Pages><Page/><Page/></Pages></Root>", 2},
    };
    for (const Case& c : cases) {
        // Restart returns to a fresh one-page document, so each case counts only its own pages.
        Restart();
        BuildPages(c.xml);
        // The page count alone shows whether each Page reused a page or made one.
        EXPECT_EQ(Pages(DB()).size(), c.pages) << c.name;
    }
}

TEST_F(PageWalkTest, PagesWithoutNumberTakeTheOnlyPageThenNewOnes) {
    UID first = B().Page(0);
    BuildPages("<Pages><Page CorvantisID=\"a\"/><Page CorvantisID=\"b\"/>"
               "<Page CorvantisID=\"c\"/></Pages>");
    auto pages = Pages(DB());
    ASSERT_EQ(pages.size(), 3u);
    // The first Page reuses the document's only page; each later one appends a new page, labelled
    // in order.
    EXPECT_EQ(pages[0], first);
    EXPECT_EQ(Obj(pages[0])->GetLabel("CorvantisID"), PMString("a"));
    EXPECT_EQ(Obj(pages[1])->GetLabel("CorvantisID"), PMString("b"));
    EXPECT_EQ(Obj(pages[2])->GetLabel("CorvantisID"), PMString("c"));
}

TEST_F(PageWalkTest, ATwoPageDocumentGetsAThirdPage) {
    B().AddPage();
    // With two pages already, even the first unnumbered Page makes a new page, so page 0 keeps no
    // label.
    BuildPages("<Pages><Page CorvantisID=\"new\"/></Pages>");
    auto pages = Pages(DB());
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(Obj(pages[0])->GetLabel("CorvantisID"), PMString());
    EXPECT_EQ(Obj(pages[2])->GetLabel("CorvantisID"), PMString("new"));
}

TEST_F(PageWalkTest, NumberFindsItsPageOrMakesOne) {
    B().AddPage();
    // Numbers are matched as page strings: "2" finds the second page, "9" names none and appends a
    // third, and "02" is not "2", so it appends a fourth.
    BuildPages("<Pages><Page Number=\"2\" CorvantisID=\"two\"/><Page Number=\"9\" "
               "CorvantisID=\"nine\"/><Page Number=\"02\" CorvantisID=\"zero-two\"/></Pages>");
    auto pages = Pages(DB());
    ASSERT_EQ(pages.size(), 4u); // "9" and "02" match no page string
    EXPECT_EQ(Obj(pages[1])->GetLabel("CorvantisID"), PMString("two"));
    EXPECT_EQ(Obj(pages[2])->GetLabel("CorvantisID"), PMString("nine"));
    EXPECT_EQ(Obj(pages[3])->GetLabel("CorvantisID"), PMString("zero-two"));
}

TEST_F(PageWalkTest, NumberIsComparedWithTheHostsPageString) {
    B().AddPage();
    // Numbering from 5 gives the pages the strings "5" and "6", so Number="6" finds the second
    // page.
    DB().Root().attrs.Set(prop::kStartPageNumber, int32(5));
    BuildPages("<Pages><Page Number=\"6\" CorvantisID=\"second\"/></Pages>");
    auto pages = Pages(DB());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Obj(pages[1])->GetLabel("CorvantisID"), PMString("second"));
}

TEST_F(PageWalkTest, NumberFindsThePageWhoseOwnStringItIs) {
    // Four pages, the numbering restarting at 10 on the second: 1, 10, 11, 12.
    for (int i = 0; i < 3; ++i)
        B().AddPage();
    direct::StartSection(DB(), B().Page(1), 10);
    BuildPages("<Pages><Page Number=\"11\" CorvantisID=\"eleven\"/>"
               "<Page Number=\"2\" CorvantisID=\"two\"/>"       // none: a new page, 13
               "<Page Number=\"13\" CorvantisID=\"thirteen\"/>" // the page just made
               "<Page Number=\"1\" CorvantisID=\"one\"/>"
               "<Page Number=\"2147483647\" CorvantisID=\"huge\"/></Pages>");
    auto pages = Pages(DB());
    ASSERT_EQ(pages.size(), 6u);
    std::vector<std::string> strings, labels;
    for (UID p : pages) {
        strings.push_back(PageString(DB(), p).GetUTF8String());
        labels.push_back(Obj(p)->GetLabel("CorvantisID").GetUTF8String());
    }
    EXPECT_EQ(strings, (std::vector<std::string>{"1", "10", "11", "12", "13", "14"}));
    // Page 13 got "two" first and then "thirteen": a later element's label replaces an earlier
    // one; "2147483647" names no page and appends page 14.
    EXPECT_EQ(labels, (std::vector<std::string>{"one", "", "eleven", "", "thirteen", "huge"}));

    // Two sections numbered alike: the first page of the string is taken.
    Restart();
    for (int i = 0; i < 3; ++i)
        B().AddPage();
    direct::StartSection(DB(), B().Page(2), 1);
    // The pages read 1, 2, 1, 2, so "2" names the second and fourth pages and the earlier one is
    // taken.
    BuildPages("<Pages><Page Number=\"2\" CorvantisID=\"two\"/></Pages>");
    EXPECT_EQ(Obj(B().Page(1))->GetLabel("CorvantisID"), PMString("two"));
    EXPECT_EQ(Obj(B().Page(3))->GetLabel("CorvantisID"), PMString());
}

// Every number is looked up by page string, whatever its value: one that
// names no page makes a new page at the end, and a later number finds
// whatever page its string names, a page made for another number included.
// Each case starts from a document of one page, "1"; each "Page" holds one
// frame.
TEST_F(PageWalkTest, EveryNumberFindsThePageItsStringNames) {
    struct Case {
        std::vector<const char*> numbers; // nullptr: no "Number"
        std::vector<int> pages;           // the page (in page order) of each frame
    } cases[] = {
        {{"0", "1"}, {1, 0}},
        {{"1000000", "1000000", "2"}, {1, 2, 1}},
        {{"-1", "2", "1"}, {1, 1, 0}},
        {{"2", "1000000", "3"}, {1, 2, 2}},
        {{"0", "1", "1"}, {1, 0, 0}},
        {{"0", "1", "2", "2"}, {1, 0, 1, 1}},
        {{"0", "2", "1"}, {1, 1, 0}},
        {{"2147483647", "99999999999999999999", "-2147483648", "3", "2"}, {1, 2, 3, 2, 1}},
        {{"1", "1"}, {0, 0}},
        {{"5", "2"}, {1, 1}},
        {{nullptr, "1"}, {0, 0}},
        {{"1", "0"}, {0, 1}},
    };
    // Traced: in {"1000000", "1000000", "2"} the first number names no page and appends page "2",
    // the second still names none and appends page "3", and "2" then finds the page made for the
    // first, giving {1, 2, 1}.
    for (const Case& c : cases) {
        std::string trace, xml = "<Pages>";
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            trace += std::string(c.numbers[i] ? c.numbers[i] : "-") + " ";
            xml += std::string("<Page") +
                   (c.numbers[i] ? std::string(" Number=\"") + c.numbers[i] + "\"" : "") + ">" +
                   Rect(("f" + std::to_string(i)).c_str(), "0") + "</Page>";
        }
        // The trace lists the numbers, "-" for none, so a failure shows which case it came from.
        SCOPED_TRACE(trace);
        Restart();
        BuildPages(xml + "</Pages>");
        auto pages = Pages(DB());
        std::vector<int> placed;
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            UID frame = Named(("f" + std::to_string(i)).c_str());
            int at = -1;
            // Each frame's page is found by scanning every page's items; -1 stays when the frame
            // is on none.
            for (size_t p = 0; p < pages.size(); ++p) {
                auto items = ItemsOnPage(DB(), pages[p]);
                if (std::find(items.begin(), items.end(), frame) != items.end())
                    at = static_cast<int>(p);
            }
            placed.push_back(at);
        }
        EXPECT_EQ(placed, c.pages);
        // The page count must equal the highest page index used plus one, so no page is made
        // without a frame on it.
        EXPECT_EQ(pages.size(),
                  static_cast<size_t>(*std::max_element(c.pages.begin(), c.pages.end()) + 1));
    }
}

// Page strings past the 32-bit range, from a section starting at its top:
// a number finds its page there like anywhere else.
TEST_F(PageWalkTest, NumbersPastThe32BitRangeFindTheirPages) {
    B().AddPage();
    // The section starts at the top of the 32-bit range, so the second page's string is already
    // "2147483648".
    direct::StartSection(DB(), B().Page(0), 2147483647);
    BuildPages("<Pages><Page Number=\"2147483648\" CorvantisID=\"second\"/>"
               "<Page Number=\"2147483649\" CorvantisID=\"third\"/>"
               "<Page Number=\"2147483649\" CorvantisID=\"third again\"/>"
               "<Page Number=\"2147483647\" CorvantisID=\"first\"/></Pages>");
    auto pages = Pages(DB());
    std::vector<std::string> strings, labels;
    for (UID p : pages) {
        strings.push_back(PageString(DB(), p).GetUTF8String());
        labels.push_back(Obj(p)->GetLabel("CorvantisID").GetUTF8String());
    }
    EXPECT_EQ(strings, (std::vector<std::string>{"2147483647", "2147483648", "2147483649"}));
    // The repeated "2147483649" finds the page its first use made, and its label replaces "third".
    EXPECT_EQ(labels, (std::vector<std::string>{"first", "second", "third again"}));
}

TEST_F(PageWalkTest, AfterAFlowNumberNoLongerFindsPages) {
    B().AddPage();
    BuildPages("<Root><Pages><Flow/><Page Number=\"1\" CorvantisID=\"after\"/></Pages>"
               "<Pages><Page Number=\"2\" CorvantisID=\"later\"/></Pages></Root>");
    // The "Flow" takes a new page of its own, as every later "Page" does.
    auto pages = Pages(DB());
    // Two starting pages, one for the Flow and one for each later Page element make five; page 0
    // keeps no label though Number="1" names it.
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_EQ(Obj(pages[0])->GetLabel("CorvantisID"), PMString());
    EXPECT_EQ(Obj(pages[2])->GetLabel("CorvantisID"), PMString());
    EXPECT_EQ(Obj(pages[3])->GetLabel("CorvantisID"), PMString("after"));
    EXPECT_EQ(Obj(pages[4])->GetLabel("CorvantisID"), PMString("later"));
}

TEST_F(PageWalkTest, AMasterNeedsPrefixAndBaseName) {
    UID second = cmd::NewMasterSpread(DB(), "B", "Second");
    UID first = MasterSpreads(DB())[0];
    BuildPages("<Pages><Page MasterPrefix=\"B\" MasterBase=\"Second\"/>"
               "<Page MasterPrefix=\"B\"/><Page MasterBase=\"Second\"/></Pages>");
    auto pages = Pages(DB());
    ASSERT_EQ(pages.size(), 3u);
    // Either name alone is not enough and leaves the page on the document's first master spread.
    EXPECT_EQ(Obj(pages[0])->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID), second);
    EXPECT_EQ(Obj(pages[1])->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID), first);
    EXPECT_EQ(Obj(pages[2])->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID), first);
}

TEST_F(PageWalkTest, EveryPageLeavesAGuidesLayerExceptInTheThirdEdition) {
    BuildPages("<Pages><Page/></Pages>");
    // A plain page, with the setting untouched, leaves a "Guides" layer though it asks for no
    // guide.
    EXPECT_NE(FindLayer(DB(), "Guides"), kInvalidUID);

    Restart();
    // With productFS set to 0x400 no "Guides" layer and no guide is made, even for a page asking
    // for a horizontal guide.
    host::Host::Get().GetSettings().productFS = 0x400;
    BuildPages("<Pages><Page HorizontalGuides=\"10\" Width=\"100\" Height=\"100\" "
               "CorvantisID=\"p\"/></Pages>");
    EXPECT_EQ(FindLayer(DB(), "Guides"), kInvalidUID);
    int guides = 0;
    DB().ForEach([&](const Object& o) { guides += o.kind == Kind::kGuide; });
    EXPECT_EQ(guides, 0);
    // The other page steps still run.
    EXPECT_EQ(Obj(B().Page(0))->GetLabel("CorvantisID"), PMString("p"));
    EXPECT_NEAR(Bounds(DB(), B().Page(0)).Width(), 100 * kMM, 1e-6);
}

TEST_F(PageWalkTest, ItemsAreBuiltByZIndexTiesInFileOrder) {
    // Items inside Grid elements, nested or not, join the page's single ordering; a negative,
    // empty or missing Z-Index and an unknown tag build nothing.
    BuildPages("<Pages><Page>" + Rect("three", "3") + Rect("one", "1") + Rect("two-a", "2") +
               Rect("two-b", "2") + "<Grid><Grid>" + Rect("zero", "0") + "</Grid>" +
               Rect("two-c", "2") + "</Grid>" + Rect("minus", "-1") + Rect("empty", "") +
               "<Rectangle Name=\"missing\" X=\"1\" Y=\"1\" Width=\"1\" Height=\"1\"/>" +
               "<Unknown Z-Index=\"0\"/>" + Rect("garbled", "x7") + "</Page></Pages>");
    // "x7" is no number: it reads as 0 and is built, after "zero" in file order.
    EXPECT_EQ(ShapeNames(), (std::vector<std::string>{"zero", "garbled", "one", "two-a", "two-b",
                                                      "two-c", "three"}));
}

TEST_F(PageWalkTest, CreatePageItemDispatchesByTagExactly) {
    // Tags match exactly: lowercase "rectangle" builds nothing, and Grid is no item by itself.
    EXPECT_EQ(BuildItem("<rectangle X=\"1\" Y=\"1\" Width=\"1\" Height=\"1\"/>"), kInvalidUIDRef);
    EXPECT_EQ(BuildItem("<Grid/>"), kInvalidUIDRef);
    struct Case {
        const char* xml;
        ShapeKind shape;
    } cases[] = {
        {"<Rectangle X=\"10\" Y=\"10\" Width=\"4\" Height=\"4\"/>", ShapeKind::kRectangle},
        {"<Ellipse X=\"10\" Y=\"10\" Width=\"4\" Height=\"4\"/>", ShapeKind::kEllipse},
        {"<Polygon X=\"10\" Y=\"10\" Width=\"4\" Height=\"4\" Sides=\"3\"/>", ShapeKind::kPolygon},
        {"<Path><LinePoint PointType=\"kL\" LeftDirPointX=\"1\" LeftDirPointY=\"1\"/></Path>",
         ShapeKind::kPath},
        {"<Line><LinePoint PointType=\"kL\" LeftDirPointX=\"1\" LeftDirPointY=\"1\"/></Line>",
         ShapeKind::kLine},
    };
    for (const Case& c : cases) {
        UIDRef item = BuildItem(c.xml);
        ASSERT_NE(item.GetUID(), kInvalidUID) << c.xml;
        EXPECT_EQ(GetShapeKind(DB(), item.GetUID()), c.shape) << c.xml;
    }
    // A polygon always has six sides, whatever else its element says.
    UIDRef polygon = BuildItem(cases[2].xml);
    // Sides="3" is ignored: the polygon's path has six points.
    EXPECT_EQ(Item(polygon)->geometry->paths.at(0).points.size(), 6u);
}

TEST_F(PageWalkTest, GuidesStandAtTheirDistanceFromEachPagesEdges) {
    // Facing pages: the first alone (code 1), then left (0) and right (2).
    DocumentBuilder facing({.pages = 3, .facingPages = true});
    Database& db = facing.DB();
    ImportXMLText(db, "<Pages><Page Number=\"1\" HorizontalGuides=\"10|20\" VerticalGuides=\"15\"/>"
                      "<Page Number=\"2\" VerticalGuides=\"15\"/><Page Number=\"3\" "
                      "VerticalGuides=\"15\" Width=\"100\" Height=\"100\"/></Pages>");
    // The imported Pages element is the root's last child; DoPages runs on it directly with a
    // millimetre builder because this test uses its own facing-pages document, not the fixture's.
    XMLReference pagesEl(&db, db.Find(XMLRootElement(db))->children.back());
    auto pages = Pages(db);
    std::vector<PMRect> before;
    // Page bounds are recorded before the build because the third page's Width and Height change
    // its size.
    for (UID p : pages)
        before.push_back(BoundsInSpread(db, p));
    TPagesBuilder builder(1, 0, PMString());
    builder.DoPages(UIDRef(&db, db.RootUID()), pagesEl);

    std::vector<const Object*> guides;
    db.ForEach([&](const Object& o) {
        if (o.kind == Kind::kGuide)
            guides.push_back(&o);
    });
    // Two horizontal guides on the first page plus one vertical guide on each of the three pages
    // make five.
    ASSERT_EQ(guides.size(), 5u);
    for (const Object* g : guides) {
        UID page = g->attrs.GetOr<UID>(prop::kGuidePage, kInvalidUID);
        size_t i = std::find(pages.begin(), pages.end(), page) - pages.begin();
        ASSERT_LT(i, pages.size());
        double position = g->attrs.GetOr<double>(prop::kGuidePosition, 0);
        // On the guide half of the "Guides" layer's pair.
        EXPECT_TRUE(db.Find(g->parent)->attrs.GetOr<bool>(prop::kGuideLayer, false));
        if (g->attrs.GetOr<int32>(prop::kGuideOrientation, -1) == 0) {
            double d = position - before[i].Top();
            // Horizontal guides, orientation 0, stand 10 or 20 mm below the page's top.
            EXPECT_TRUE(std::fabs(d - 10 * kMM) < 1e-6 || std::fabs(d - 20 * kMM) < 1e-6) << d;
        } else {
            // Placed against the page as it was before its own size changed.
            EXPECT_NEAR(position - before[i].Left(), 15 * kMM, 1e-6) << "page " << i;
        }
    }
    EXPECT_EQ(PagePositionCode(db, pages[1]), 0);
    EXPECT_EQ(PagePositionCode(db, pages[2]), 2);
}

TEST_F(PageWalkTest, TransitionWordsInAnyCase) {
    TPagesBuilder b(1, 0, PMString());
    // Transition, direction and speed words match in any case; unknown or empty words give
    // kInvalidClass, direction 0 and speed 40.
    EXPECT_EQ(b.GetPageTransitionClassId(WideString("fade")), 0x205CDu);
    EXPECT_EQ(b.GetPageTransitionClassId(WideString("ZOOMOUT")), 0x205D4u);
    EXPECT_EQ(b.GetPageTransitionClassId(WideString("Sparkle")), kInvalidClass);
    EXPECT_EQ(b.GetPageTransitionClassId(WideString("")), kInvalidClass);
    EXPECT_EQ(b.GetPageTransitionDirection(WideString("leftup")), 4);
    EXPECT_EQ(b.GetPageTransitionDirection(WideString("VerticalOut")), 16);
    EXPECT_EQ(b.GetPageTransitionDirection(WideString("Sideways")), 0);
    EXPECT_EQ(b.GetPageTransitionSpeed(WideString("FAST")), 20);
    EXPECT_EQ(b.GetPageTransitionSpeed(WideString("slow")), 60);
    EXPECT_EQ(b.GetPageTransitionSpeed(WideString("Quick")), 40);

    B().AddPage();
    BuildPages("<Pages><Page Number=\"1\" Transition=\"fade\"/><Page Number=\"2\" "
               "Transition=\"Sparkle\" Direction=\"Up\" Speed=\"FAST\"/></Pages>");
    auto spreads = Spreads(DB());
    // The spread stores class, direction and speed; page 1 gives no Direction or Speed, so it gets
    // 0 and 40.
    EXPECT_EQ(Obj(spreads[0])->attrs.GetOr<RealList>(prop::kPageTransition, {}),
              (RealList{0x205CD, 0, 40}));
    // An unknown transition still writes the list, with kInvalidClass, while "Up" gives 8 and
    // "FAST" 20.
    EXPECT_EQ(Obj(spreads[1])->attrs.GetOr<RealList>(prop::kPageTransition, {}),
              (RealList{double(kInvalidClass), 8, 20}));
    // No "Transition": nothing set.
    Restart();
    BuildPages("<Pages><Page Direction=\"Up\" Speed=\"Fast\"/></Pages>");
    EXPECT_FALSE(Obj(Spreads(DB())[0])->attrs.Has(prop::kPageTransition));
}

TEST_F(PageWalkTest, PageSizeNeedsBothSidesAndAUsableSize) {
    struct Case {
        const char* attrs;
        double width, height; // points
    } cases[] = {
        {"Width=\"210\" Height=\"297\"", 210 * kMM, 297 * kMM},
        {"Width=\"210\"", 612, 792},                 // the document's default size
        {"Height=\"\" Width=\"100\"", 612, 792},     // an empty side counts as missing
        {"Width=\"0.2\" Height=\"297\"", 400, 400},  // below 1 pt: left as it was
        {"Width=\"6000\" Height=\"297\"", 400, 400}, // beyond a PDF page box
        {"Width=\"abc\" Height=\"297\"", 400, 400},  // no number reads 0
    };
    // Each case first sets the page to 400 × 400 pt, so "left as it was" can be told apart from
    // the document's default size, 612 × 792.
    for (const Case& c : cases) {
        Restart();
        direct::SetPageBounds(DB(), B().Page(0), PMRect(0, 0, 400, 400));
        BuildPages(std::string("<Pages><Page ") + c.attrs + "/></Pages>");
        PMRect b = Bounds(DB(), B().Page(0));
        EXPECT_NEAR(b.Width(), c.width, 1e-6) << c.attrs;
        EXPECT_NEAR(b.Height(), c.height, 1e-6) << c.attrs;
    }
}

TEST_F(PageWalkTest, MarginsTakeFourPartsInTheWritersOrder) {
    struct Case {
        const char* margin;
        RealList expected; // top, left, bottom, right in millimetres; empty: unchanged
    } cases[] = {
        {"10|20|30|40", {30, 10, 40, 20}},
        {"10|20|30|40|50", {30, 10, 40, 20}},
        // What the page writer gives for top 10, left 20, bottom 30, right 40
        // comes back as those margins.
        {"20|40|10|30", {10, 20, 30, 40}},
        {"10|20|30", {}},
        {"", {}},
        {"1|x|3|4", {3, 1, 4, 0}},
    };
    // Parts a|b|c|d come back as top c, left a, bottom d, right b: "10|20|30|40" gives top 30,
    // left 10, bottom 40, right 20; a fifth part is ignored, fewer than four change nothing, and
    // "x" reads 0.
    for (const Case& c : cases) {
        Restart();
        RealList before = Obj(B().Page(0))->attrs.GetOr<RealList>(prop::kMargins, {});
        BuildPages(std::string("<Pages><Page Margin=\"") + c.margin + "\"/></Pages>");
        RealList after = Obj(B().Page(0))->attrs.GetOr<RealList>(prop::kMargins, {});
        if (c.expected.empty()) {
            EXPECT_EQ(after, before) << c.margin;
            continue;
        }
        ASSERT_EQ(after.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(after[i], c.expected[i] * kMM, 1e-6) << c.margin << " " << i;
    }
}

TEST_F(PageWalkTest, AnA4PageExportsAsA4) {
    BuildPages("<Pages><Page Width=\"210\" Height=\"297\"/></Pages>");
    IDFile pdf(Dir() / "a4.pdf");
    ASSERT_EQ(host::output::ExportPDF(B().Doc(), pdf), kSuccess);
    // The page size is read back with the pdfinfo tool, so the test needs it on the PATH; its
    // error output is discarded.
    std::string command = "pdfinfo '" + pdf.Path().string() + "' 2>/dev/null";
    // pclose closes the stream when pipe goes out of scope, assertion failures included.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, pipe.get()))
        out += buf;
    std::smatch m;
    // The regex takes the two numbers from the "Page size:" line; if none is found the failure
    // shows pdfinfo's whole output.
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)")))
        << out;
    // 210 × 297 mm at 72/25.4 points per millimetre is 595.28 × 841.89 pt.
    EXPECT_NEAR(std::stod(m[1]), 595.28, 0.01);
    EXPECT_NEAR(std::stod(m[2]), 841.89, 0.01);
}

TEST_F(PageWalkTest, DeepNestingAndHugeNumbersAreHarmless) {
    // "Pages" and "Grid" nested as deep as the import takes them: walked
    // without recursion.
    std::string open, close;
    for (int i = 0; i < 120; ++i) {
        open += "<A>";
        close = "</A>" + close;
    }
    std::string grids, ungrids;
    for (int i = 0; i < 120; ++i) {
        grids += "<Grid>";
        ungrids += "</Grid>";
    }
    // 120 levels of A and another 120 of Grid surround the rectangle; it must still be found
    // afterwards.
    BuildPages(open + "<Pages><Page>" + grids + Rect("deep", "0") + ungrids + "</Page></Pages>" +
               close);
    EXPECT_NE(Named("deep"), kInvalidUID);
    // Lengths beyond any pasteboard read as 0; turns, right-angle skews and
    // scales out of reach leave the item where numbers stay finite.
    UIDRef item = BuildItem("<Rectangle X=\"1e308\" Y=\"-1e300\" Width=\"1e299\" Height=\"10\" "
                            "Rotation=\"1e308\" Skew=\"90\" HorizontalScale=\"1e300\" "
                            "VerticalScale=\"2\"/>");
    ASSERT_NE(item.GetUID(), kInvalidUID);
    PMRect b = BoundsInPasteboard(DB(), item.GetUID());
    EXPECT_TRUE(std::isfinite(b.Left()) && std::isfinite(b.Right()) && std::isfinite(b.Top()) &&
                std::isfinite(b.Bottom()));
    // X of 1e308 is beyond any pasteboard and reads 0, so the item's centre sits at x 0 on its
    // page.
    EXPECT_NEAR(OnPage(item.GetUID(), B().Page(0)).GetCenter().X(), 0.0, 1e-6);
}
