// The attribute lists of page items: names in order per kind (written here
// from the vocabulary, apart from the code's tables), the gates, and the
// values of the getters that feed them.
#include "WriterTestSupport.h"

#include "host/model/Document.h"

using namespace host::model;
using Strings = std::vector<std::string>;

namespace {

// Checks the attribute lists WPPagesPrinter builds for page items against lists spelled out here,
// joined from the constant groups by Cat and compared name by name in order. Each test gets a
// fresh DocumentBuilder and its page 0, makes items, and reads lists back through the Names and
// Value helpers. Beyond the name order per kind, the tests cover the gates that empty whole lists,
// the kind words of GetFrameType, placement in millimetres from the page, path points, image
// content measured from its frame, and XML escaping of every value.
const Strings kPlacement = {"HorizontalScale", "VerticalScale", "X", "Y", "Width", "Height"};
// The sixteen names attList_CommonAttributes gives on its own, in order; GatesEmptyWholeLists
// checks both the count and each default.
const Strings kCommon16 = {
    "Z-Index",   "Background", "Rotation",     "StrokeType",  "StrokeThickness",
    "Stroke",    "Opacity",    "Transparency", "CornerType",  "CornerRadius",
    "Name",      "LayerName",  "Skew",         "ObjectStyle", "FillTint",
    "StrokeTint"};
// Follows kCommon16 in the shared tail of the frame lists, and stands alone, with WCont after it,
// at the end of the image list.
const Strings kWrap = {"WMode", "WInvert", "WOffset", "WIgnore", "WSide"};
// Comes after kWrap, so the shared tail of text, image frame, ellipse, rectangle and line lists is
// 16 + 5 + 6 = 27 names.
const Strings kCaps = {"LCap", "JType", "MLim", "SAlign", "LEnd", "LStart"};
const Strings kAnimation = {"Animation", "Duration", "HideA",    "HideI",  "NPlays",
                            "OpKeyFr",   "Loop",     "RotKeyFr", "XKeyFr", "YKeyFr",
                            "Speed",     "Animate",  "Events",   "AniPath"};
// Only the rectangle list ends with these three, so NamesInOrderPerKind gives its rectangle a
// hyperlink before comparing.
const Strings kHyperlink = {"HLink", "HLLinkTo", "HLInfo"};

// Appends the groups end to end in the order given, so an expected list reads as the sum of its
// parts; no parts give an empty list.
Strings Cat(std::initializer_list<Strings> parts) {
    Strings out;
    for (const Strings& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Builds the DocumentBuilder only after DocsTest::SetUp, and keeps the UID of page 0, the page
// every attList call here measures items from.
class PageItemLists : public DocsTest {
protected:
    void SetUp() override {
        DocsTest::SetUp();
        b = std::make_unique<DocumentBuilder>();
        page = b->Page(0);
    }
    // Refs come from the fixture's own builder; GatesEmptyWholeLists uses a second builder's Ref
    // to point into another document.
    UIDRef R(UID u) { return b->Ref(u); }
    std::unique_ptr<DocumentBuilder> b;
    UID page;
};

} // namespace

// Compares names only, one item of each kind; values are left to the later tests.
TEST_F(PageItemLists, NamesInOrderPerKind) {
    UID text = b->TextFrame(0, PMRect(36, 36, 236, 136), "Hello");
    UID image = b->Image(0, PMRect(36, 200, 136, 300), IDFile("/nowhere/picture.png"));
    UID ellipse = b->Ellipse(0, PMRect(200, 200, 300, 260));
    UID rect = b->Rect(0, PMRect(300, 300, 400, 360));
    UID line = b->Line(0, PMPoint(36, 500), PMPoint(336, 500));
    // An item with a hyperlink: its lists end with it.
    cmd::NewHyperlink(b->DB(), rect, "https://example.org/");

    const Strings common = Cat({kCommon16, kWrap, kCaps});
    // Text frame: placement, then ten frame-specific names, then the 27-name shared tail.
    EXPECT_EQ(
        Names(WPPagesPrinter::attList_TextFrame(page, R(text))),
        Cat({kPlacement,
             {"margin-left", "margin-top", "margin-right", "margin-bottom", "NrOfColumns",
              "ColumnGutter", "BalCols", "VerticalAlignment", "ParagraphStyle", "CorvantisID"},
             common}));
    EXPECT_EQ(Names(WPPagesPrinter::attList_ImageFrame(page, R(image))),
              Cat({kPlacement,
                   {"MediaLibraryReferenceID", "ReferencePoint", "CropAmount", "Scaling"},
                   common}));
    // The image list, read through its frame, has its own order with the scales near the end and
    // no common, caps or hyperlink names; only wrap and WCont follow.
    EXPECT_EQ(
        Names(WPPagesPrinter::attList_Image(page, R(image))),
        Cat({{"X", "Y", "Width", "Height", "Name", "ObjectStyle", "LowResSrc", "HighResSrc",
              "Rotation", "Skew", "HorizontalScale", "VerticalScale", "MediaLibraryReferenceID"},
             kWrap,
             {"WCont"}}));
    // The rectangle has no content, yet the list still holds both source names;
    // GatesEmptyWholeLists shows these two are written for any input.
    EXPECT_EQ(Names(WPPagesPrinter::attList_EmptyImage(page, R(rect))),
              (Strings{"LowResSrc", "HighResSrc"}));
    EXPECT_EQ(Names(WPPagesPrinter::attList_Elipse(page, R(ellipse))), Cat({kPlacement, common}));
    EXPECT_EQ(Names(WPPagesPrinter::attList_Rectangle(page, R(rect))),
              Cat({kPlacement, common, kHyperlink}));
    // A line has no scale names; Closed follows its size.
    EXPECT_EQ(Names(WPPagesPrinter::attList_Line(page, R(line))),
              Cat({{"X", "Y", "Width", "Height", "Closed"}, common}));
    // The ellipse and rectangle lists of one item are the same.
    EXPECT_EQ(WPPagesPrinter::attList_Elipse(page, R(rect)),
              WPPagesPrinter::attList_Rectangle(page, R(rect)));
}

// Every bad input in the rows must empty each list and the kind word, while the empty-image list
// keeps its two entries in every row.
TEST_F(PageItemLists, GatesEmptyWholeLists) {
    UID text = b->TextFrame(0, PMRect(36, 36, 236, 136), "Hello");
    UID line = b->Line(0, PMPoint(36, 500), PMPoint(336, 500));
    UID swatch = b->Swatch("Red", ColorSpace::kRGB, {1, 0, 0});
    // A separate document, so other.Ref(text) refers to the UID in a database that did not make
    // it.
    DocumentBuilder other;
    struct Row {
        const char* label;
        UID page;
        UIDRef item;
    } rows[] = {
        {"no database", page, UIDRef()},
        {"no such object", page, R(UID(99999))},
        {"no geometry (a swatch)", page, R(swatch)},
        {"an object of another document", page, other.Ref(text)},
    };
    for (const Row& r : rows) {
        // Names the failing row in the output, since all rows share one set of checks.
        SCOPED_TRACE(r.label);
        EXPECT_TRUE(WPPagesPrinter::attList_TextFrame(r.page, r.item).empty());
        EXPECT_TRUE(WPPagesPrinter::attList_ImageFrame(r.page, r.item).empty());
        EXPECT_TRUE(WPPagesPrinter::attList_Image(r.page, r.item).empty());
        EXPECT_TRUE(WPPagesPrinter::attList_Elipse(r.page, r.item).empty());
        EXPECT_TRUE(WPPagesPrinter::attList_Rectangle(r.page, r.item).empty());
        EXPECT_TRUE(WPPagesPrinter::attList_Line(r.page, r.item).empty());
        // Index 0 with an empty page box, so only the item decides the result.
        EXPECT_TRUE(WPPagesPrinter::GetPointsDataAtts(r.item, 0, PMRect()).empty());
        EXPECT_EQ(WPPagesPrinter::GetFrameType(r.item), PMString());
        EXPECT_EQ(WPPagesPrinter::attList_EmptyImage(r.page, r.item).size(), 2u);
    }
    // The common attributes alone: their sixteen, each with its default.
    auto common = WPPagesPrinter::attList_CommonAttributes(page, UIDRef());
    EXPECT_EQ(Names(common), kCommon16);
    const std::pair<const char*, const char*> defaults[] = {{"Z-Index", "0"},
                                                            {"Background", ""},
                                                            {"Rotation", "0"},
                                                            {"StrokeType", ""},
                                                            {"StrokeThickness", "0"},
                                                            {"Stroke", ""},
                                                            {"Opacity", "-1"},
                                                            {"Transparency", ""},
                                                            {"CornerType", ""},
                                                            {"CornerRadius", "0|0|0|0"},
                                                            {"Name", ""},
                                                            {"LayerName", ""},
                                                            {"Skew", "0"},
                                                            {"ObjectStyle", ""},
                                                            {"FillTint", ""},
                                                            {"StrokeTint", ""}};
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(Value(common, name), value) << name;
    // A line needs its page's geometry; an image list needs the frame's child.
    EXPECT_TRUE(WPPagesPrinter::attList_Line(swatch, R(line)).empty());
    EXPECT_FALSE(WPPagesPrinter::attList_Line(page, R(line)).empty());
    EXPECT_TRUE(WPPagesPrinter::attList_Image(page, R(line)).empty());
}

// Reads GetFrameType for one item of each kind; an unknown shape and the page itself give an empty
// word.
TEST_F(PageItemLists, KindWords) {
    UID text = b->TextFrame(0, PMRect(36, 36, 236, 136));
    UID image = b->Image(0, PMRect(36, 200, 136, 300), IDFile("/nowhere/picture.png"));
    UID empty = b->Rect(0, PMRect(300, 300, 400, 360));
    UID ellipse = b->Ellipse(0, PMRect(200, 200, 300, 260));
    UID line = b->Line(0, PMPoint(36, 500), PMPoint(336, 500));
    UID layer = b->SpreadLayer(0);
    UID polygon = cmd::NewSpline(b->DB(), layer, ShapeKind::kPolygon, PMRect(0, 0, 50, 50));
    UID path = cmd::NewSpline(b->DB(), layer, ShapeKind::kPath, PMRect(0, 0, 50, 50));
    // plain and odd are made alike, so their different words below come only from the records set
    // on each.
    UID plain = cmd::NewSpline(b->DB(), layer, ShapeKind::kRectangle, PMRect(0, 0, 50, 50));
    UID odd = cmd::NewSpline(b->DB(), layer, ShapeKind::kRectangle, PMRect(0, 0, 50, 50));
    SetRecord(*b, odd, prop::kShapeKind, int32(7));   // a shape no question answers
    SetRecord(*b, plain, prop::kFrameType, int32(3)); // frame kind 3 asks the shape
    // The builder's Rect reads as EmptyImageFrame, while a rectangle spline reads as Rectangle.
    const std::pair<UID, const char*> rows[] = {
        {text, "TextFrame"},  {image, "ImageFrame"}, {empty, "EmptyImageFrame"},
        {ellipse, "Ellipse"}, {line, "Line"},        {polygon, "Polygon"},
        {path, "Path"},       {plain, "Rectangle"},  {odd, ""},
        {b->Page(0), ""}};
    for (const auto& [item, word] : rows)
        EXPECT_EQ(Utf8(WPPagesPrinter::GetFrameType(R(item))), word) << item.Get();
}

// The frame spans 36..236 by 72..172 points; the checks take its values through MMText.
TEST_F(PageItemLists, PlacementInMillimetresFromThePage) {
    UID text = b->TextFrame(0, PMRect(36, 72, 236, 172), "x");
    auto list = WPPagesPrinter::attList_TextFrame(page, R(text));
    // X and Y come out as the frame's centre: (36 + 236) / 2 = 136 and (72 + 172) / 2 = 122.
    EXPECT_EQ(Value(list, "X"), MMText(136));
    EXPECT_EQ(Value(list, "Y"), MMText(122));
    EXPECT_EQ(Value(list, "Width"), MMText(200));
    EXPECT_EQ(Value(list, "Height"), MMText(100));
    EXPECT_EQ(Value(list, "HorizontalScale"), "1");
    EXPECT_EQ(Value(list, "NrOfColumns"), "1");
    // The default gutter of 12 points goes through the same conversion as the placement values.
    EXPECT_EQ(Value(list, "ColumnGutter"), MMText(12));
    EXPECT_EQ(Value(list, "BalCols"), "False");
    EXPECT_EQ(Value(list, "CorvantisID"), "");
    EXPECT_EQ(Value(list, "LayerName"), "Layer 1");
    EXPECT_EQ(Value(list, "Opacity"), "100");
    // Labels set after the first read only show once the list is rebuilt.
    b->Label(text, "CorvantisID", "{42}");
    cmd::SetPlainLabel(b->List({text}), "plain name");
    list = WPPagesPrinter::attList_TextFrame(page, R(text));
    EXPECT_EQ(Value(list, "CorvantisID"), "{42}");
    EXPECT_EQ(Value(list, "Name"), "plain name");
}

// Each row gives a drawn height and the height written: 0 and 5e-9 both become 1.2, while 0.5 and
// 40 pass through; the width is 336 - 36 = 300.
TEST_F(PageItemLists, LinesAreNeverThinnerThanAStroke) {
    struct Row {
        double height;
        double written;
    } rows[] = {{0, 1.2}, {5e-9, 1.2}, {0.5, 0.5}, {40, 40}};
    for (const Row& r : rows) {
        UID line = b->Line(0, PMPoint(36, 500), PMPoint(336, 500 + r.height));
        auto list = WPPagesPrinter::attList_Line(page, R(line));
        EXPECT_EQ(Value(list, "Height"), MMHostText(r.written)) << r.height;
        EXPECT_EQ(Value(list, "Width"), MMHostText(300));
        EXPECT_EQ(Value(list, "Closed"), "False");
    }
}

// Four points with anchor types 0 to 3; the middle PMPoint of the first is its anchor, which is
// why AnchorPointX is checked against (10, 0).
TEST_F(PageItemLists, PathPoints) {
    UID layer = b->SpreadLayer(0);
    Path path;
    path.closed = false;
    path.points = {PMPathPoint(PMPoint(0, 0), PMPoint(10, 0), PMPoint(20, 0), 0),
                   PMPathPoint(PMPoint(30, 30), 1), PMPathPoint(PMPoint(40, 40), 2),
                   PMPathPoint(PMPoint(50, 50), 3)};
    UID item = cmd::NewSpline(b->DB(), layer, ShapeKind::kPath, PMRect(0, 0, 50, 50),
                              FrameType::kUnassigned, {path});
    // Box and matrix both work in pasteboard space, so the expected X is the inner point mapped to
    // the pasteboard minus the page's left edge.
    PMRect pageBox = BoundsInPasteboard(b->DB(), page);
    PMMatrix m = InnerToPasteboard(b->DB(), item);
    auto first = WPPagesPrinter::GetPointsDataAtts(R(item), 0, pageBox);
    EXPECT_EQ(Names(first), (Strings{"PointType", "LeftDirPointX", "LeftDirPointY", "AnchorPointX",
                                     "AnchorPointY", "RightDirPointX", "RightDirPointY"}));
    EXPECT_EQ(Value(first, "PointType"), "kCS");
    EXPECT_EQ(Value(first, "AnchorPointX"),
              MMText(m.Transform(PMPoint(10, 0)).X() - pageBox.Left()));
    // Type 1 gives kCK.
    EXPECT_EQ(Value(WPPagesPrinter::GetPointsDataAtts(R(item), 1, pageBox), "PointType"), "kCK");
    // Type 2 gives kL, whose list stops after the first coordinate pair: three names instead of
    // seven.
    auto line = WPPagesPrinter::GetPointsDataAtts(R(item), 2, pageBox);
    EXPECT_EQ(Names(line), (Strings{"PointType", "LeftDirPointX", "LeftDirPointY"}));
    EXPECT_EQ(Value(line, "PointType"), "kL");
    // An anchor type outside the three, and indexes outside the path.
    EXPECT_TRUE(WPPagesPrinter::GetPointsDataAtts(R(item), 3, pageBox).empty());
    // Index 4 is one past the last of four points and -1 lies before the first; both give empty
    // lists.
    EXPECT_TRUE(WPPagesPrinter::GetPointsDataAtts(R(item), 4, pageBox).empty());
    EXPECT_TRUE(WPPagesPrinter::GetPointsDataAtts(R(item), -1, pageBox).empty());
}

// Checks that the image's values in attList_Image are worked out from the frame's content through
// GetItemsScale and GetItemsDifference.
TEST_F(PageItemLists, ImagesDescribeTheirContentFromTheFrame) {
    UID frame = b->Image(0, PMRect(36, 200, 136, 300), IDFile("/pictures/a b.png"));
    UID image = ContentOf(b->DB(), frame);
    // The image is twice the frame's size, scaled to half, 10 points right.
    ASSERT_EQ(cmd::SetBounds(b->DB(), image, PMRect(0, 0, 200, 200)), kSuccess);
    // Scales both axes by 0.5 and moves 10 in x, in parent coordinates about (0, 0): the 200-point
    // bounds show as 100, the frame's width of 136 - 36.
    PMMatrix m(0.5, 0, 0, 0.5, 10, 0);
    ASSERT_EQ(cmd::TransformItems(b->List({image}), Transform::CoordinateSpace::ParentCoordinates(),
                                  PMPoint(0, 0), Transform::CoordinateSpace::ParentCoordinates(),
                                  m),
              kSuccess);
    auto list = WPPagesPrinter::attList_Image(page, R(frame));
    PMPoint scale = WPPagesPrinter::GetItemsScale(R(image));
    // The untransformed width times the reported scale, 200 × 0.5 = 100 here.
    EXPECT_EQ(Value(list, "Width"), MMHostText(200 * scale.X()));
    PMPoint offset = WPPagesPrinter::GetItemsDifference(R(frame), R(image));
    // X is the offset between frame and image, not the image's own position.
    EXPECT_EQ(Value(list, "X"), MMHostText(offset.X()));
    EXPECT_EQ(Value(list, "LowResSrc"), "/pictures/a b.png");
    EXPECT_EQ(Value(list, "HighResSrc"), "/pictures/a b.png");
    // Both scales stay empty though the image is scaled.
    EXPECT_EQ(Value(list, "HorizontalScale"), "");
    EXPECT_EQ(Value(list, "VerticalScale"), "");
    // Either media label empties both sources.
    for (const char* key : {"CorvantisMediaID", "CorvantisFieldname"}) {
        // A fresh frame per key, so each label is checked alone.
        UID f = b->Image(0, PMRect(36, 200, 136, 300), IDFile("/pictures/b.png"));
        b->Label(f, key, "{7}");
        auto l = WPPagesPrinter::attList_Image(page, R(f));
        EXPECT_EQ(Value(l, "LowResSrc"), "") << key;
        EXPECT_EQ(Value(l, "HighResSrc"), "") << key;
    }
    // With both labels on one frame, the frame list takes MediaLibraryReferenceID from the media
    // label, while the image list takes the label of that exact name.
    b->Label(frame, "CorvantisMediaID", "{media}");
    b->Label(frame, "MediaLibraryReferenceID", "{library}");
    EXPECT_EQ(Value(WPPagesPrinter::attList_ImageFrame(page, R(frame)), "MediaLibraryReferenceID"),
              "{media}");
    EXPECT_EQ(Value(WPPagesPrinter::attList_Image(page, R(frame)), "MediaLibraryReferenceID"),
              "{library}");
}

// Puts quotes, angle brackets, an ampersand, a CDATA end and a control character into labels,
// writes the list as XML, parses it with pugixml and pairs each attr element with the list entry
// at the same index.
TEST_F(PageItemLists, AttributeXmlEscapesEveryValue) {
    UID text = b->TextFrame(0, PMRect(36, 36, 236, 136));
    const std::string awkward = "a\"b<c>&d'e]]>";
    b->Label(text, "CorvantisID", PMString(awkward));
    cmd::SetPlainLabel(b->List({text}), PMString(awkward + "\x01"));
    auto list = WPPagesPrinter::attList_TextFrame(page, R(text));
    EXPECT_EQ(Value(list, "CorvantisID"), awkward); // lists hold plain values
    // The attr elements must come in list order, as n pairs them with list[n].
    std::string xml = Utf8(WPGeneralFunctions::WriteAttributeListXml(list));
    pugi::xml_document doc = ParseFragment(xml);
    auto attrs = doc.child("root").child("attrs");
    size_t n = 0;
    for (auto attr : attrs.children("attr")) {
        EXPECT_EQ(std::string(attr.attribute("name").value()), Utf8(list[n].fName));
        std::string want = Utf8(list[n].fValue);
        if (want == awkward + "\x01")
            want = awkward; // the forbidden character is left out
        EXPECT_EQ(std::string(attr.attribute("value").value()), want);
        ++n;
    }
    // Catches XML holding fewer attr elements than the list has entries.
    EXPECT_EQ(n, list.size());
}
