// One document holding every kind of page item, a threaded story with
// styles, overrides, a variable, the special characters, anchored objects and
// a table with a merge, and style chains with a cycle. Everything the writer
// makes of it, wrapped in one root, must pass xmllint and the vocabulary's
// RELAX NG schema; the wrapped file stays in the build folder.
#include "WriterTestSupport.h"

#include "WPColorPrinter.h"
#include "WPLayerPrinter.h"
#include "WPStylePrinter.h"

#include "host/model/Document.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace host::model;

namespace {

// Builds one document that gives the writer something of nearly every kind, then checks that the
// whole output is well formed and passes the schema. Build fills a DocumentBuilder with swatches,
// a layer, style chains with a based-on cycle, a threaded story with special characters, a
// variable, overrides, anchored frames and a merged table, and one item of each page-item kind,
// and returns their UIDs in Rich. The test writes the story, each item's lists in the order its
// template name selects, and the style, color and layer output inside one Fragments root. It then
// checks for required pieces, saves the file and runs xmllint twice.
struct Rich {
    UIDRef doc;
    UID page;
    // The template name picks which attList calls the test makes for the item.
    std::vector<std::pair<UID, std::string>> items; // item and its template name
    // first begins the threaded story and second continues it; story is read from first after
    // threading.
    UID story, first, second;
};

// Names and values hold quotes, ampersands and angle brackets throughout, so each printer must
// escape what it writes.
Rich Build(DocumentBuilder& b) {
    Rich r;
    // The database root, the object every printer in the test is built on.
    r.doc = b.Ref(b.DB().RootUID());
    r.page = b.Page(0);
    b.Layer("Back & \"front\"");
    UID red = b.Swatch("Red & <Co>", ColorSpace::kRGB, {1, 0, 0});
    b.Swatch("Process", ColorSpace::kCMYK, {0.1, 0.2, 0.3, 0.4});
    b.Swatch("Mixed ink", ColorSpace::kMixedInk, {0.5, 0.5}); // never listed

    // Styles: a chain, a cycle, export tags, lists, table and cell styles.
    AttributeList body, heading, list, emph, table, cell;
    body.Set(0x1B03, 10.0);
    body.Set(0x1B16, 4.0);
    body.Set(0x1B2B, cmd::NewFontFamily(b.DB(), "Serif \"Pro\""));
    body.Set(0x1B1D, cmd::NewLanguage(b.DB(), "German: 2006 Reform"));
    // One tab stop in Body, so the output has the Tabs element the piece list requires.
    TabTable tabs;
    tabs.push_back({36.0, 1, ".", ""});
    body.Set(0x1B29, tabs);
    body.Set(0x1B2A, int32(1));
    body.Set(0x1B3D, true);
    body.Set(0x1B01, red);
    // This export tag gives the Tag="h1" required below.
    heading.Set(prop::kExportTag, PMString("h1"));
    heading.Set(0x1B03, 18.0);
    // Set to 2, as for the Numbers row in StoryMarkup.TagWords, so List paragraphs are tagged ol,
    // which the piece list requires.
    list.Set(0x1A401, int32(2));
    list.Set(0x1A40B, ClassValue{0x1A478});
    list.Set(0x1A407, int32(3));
    emph.Set(0x1B02, PMString("Italic"));
    UID bodyStyle = b.Style(Kind::kParagraphStyle, "Body", body);
    // Heading and List are both based on Body, a chain of two steps.
    UID headingStyle = b.Style(Kind::kParagraphStyle, "Heading <1>", heading, bodyStyle);
    UID listStyle = b.Style(Kind::kParagraphStyle, "List", list, bodyStyle);
    UID emphStyle = b.Style(Kind::kCharacterStyle, "Emph & Co", emph);
    UID cycleA = b.Style(Kind::kParagraphStyle, "CycleA", body);
    UID cycleB = b.Style(Kind::kParagraphStyle, "CycleB", heading, cycleA);
    // Closes the loop CycleA → CycleB → CycleA once both exist; PrintStyles has to return through
    // it for the test to go on.
    b.DB().Find(cycleA)->attrs.Set(prop::kBasedOn, cycleB);
    table.Set(0xB653, 1.0);
    table.Set(0xB683, int32(1));
    cell.Set(0xB62B, 2.0);
    cell.Set(0xB6D3, true);
    cell.Set(0xB6D5, true);
    UID tableStyle = b.Style(Kind::kTableStyle, "Grid & Co", table);
    // A child table style with no attributes of its own.
    b.Style(Kind::kTableStyle, "Grid child", {}, tableStyle);
    b.Style(Kind::kCellStyle, "Cell \"x\"", cell);

    // A threaded story.
    std::u32string text = U"Heading\rBody ";
    // The same eighteen characters StoryMarkup checks one by one; 0x2014 is 8212, the
    // SpecialCharacter Type required below.
    for (char32_t c : {0x0003, 0x0007, 0x0008, 0x0009, 0x0018, 0x0019, 0x00A0, 0x00AD, 0x2001,
                       0x2002, 0x2003, 0x2007, 0x2008, 0x2009, 0x200A, 0x2011, 0x2013, 0x2014})
        text += c;
    // A CDATA end inside the story text, which the writer has to split across sections.
    text += U" bold plain ]]> tail\rItem\r";
    r.first = b.TextFrame(0, PMRect(36, 36, 300, 300));
    r.second = b.TextFrame(0, PMRect(36, 320, 300, 500));
    cmd::InsertText(b.DB(), b.StoryOf(r.first), 0, text);
    // Threads only after the text is in, so the story runs across both frames.
    b.Thread(r.first, r.second);
    r.story = b.StoryOf(r.first);
    // Indexes 0..8 cover "Heading\r" exactly, eight characters.
    cmd::ApplyParagraphStyle(b.DB(), r.story, 0, 8, headingStyle);
    cmd::ApplyParagraphStyle(b.DB(), r.story, 8, 40, bodyStyle);
    // Positions are found in the text, so the ranges stay right if the text above changes.
    int32 itemAt = static_cast<int32>(text.find(U"Item"));
    cmd::ApplyParagraphStyle(b.DB(), r.story, itemAt, 5, listStyle);
    int32 boldAt = static_cast<int32>(text.find(U"bold"));
    cmd::ApplyCharacterStyle(b.DB(), r.story, boldAt, 4, emphStyle);
    AttributeList bold;
    bold.Set(0x1B02, PMString("Bold"));
    bold.Set(0x1B03, 11.0);
    // A local override on two characters of "bold", the source of the Format element required
    // below.
    b.Override(r.first, boldAt, 2, bold);
    b.Variable(r.first, 5, "Chapter \"1\"", "One & <Two>");
    // Each anchored frame has a single child, the frame that gets the text or the placed file.
    UID anchoredText = b.InlineFrame(r.first, 3, 72, 36, FrameType::kText);
    cmd::InsertText(b.DB(), StoryOf(b.DB(), b.DB().Find(anchoredText)->children.front()), 0,
                    PMString("Inside"));
    UID anchoredImage = b.InlineFrame(r.first, 2, 72, 72, FrameType::kEmptyGraphic);
    cmd::PlaceIntoFrame(b.DB(), b.DB().Find(anchoredImage)->children.front(),
                        IDFile("/images/a&b.png"));
    UID grid = b.Table(r.first, 1, 4, 3, {"a", "b", "c", "d"});
    // This merge is what must produce the HorStradle and VerStradle values checked below.
    cmd::MergeCells(b.DB(), grid, 1, 0, 3, 2);

    // Every page-item kind.
    UID layer = b.SpreadLayer(0);
    UID image = b.Image(0, PMRect(320, 36, 420, 136), IDFile("/images/x.png"));
    b.Label(image, "CorvantisMediaID", "{m&1}");
    UID empty = b.Rect(0, PMRect(320, 150, 420, 250));
    UID ellipse = b.Ellipse(0, PMRect(320, 260, 420, 320));
    UID rect = cmd::NewSpline(b.DB(), layer, ShapeKind::kRectangle, PMRect(0, 0, 40, 40));
    UID line = b.Line(0, PMPoint(36, 600), PMPoint(336, 600));
    UID polygon = cmd::NewSpline(b.DB(), layer, ShapeKind::kPolygon, PMRect(100, 100, 160, 160));
    Path p;
    p.closed = false;
    p.points = {PMPathPoint(PMPoint(0, 0), PMPoint(5, 0), PMPoint(10, 0), 0),
                PMPathPoint(PMPoint(30, 30), 2)};
    UID path = cmd::NewSpline(b.DB(), layer, ShapeKind::kPath, PMRect(0, 0, 30, 30),
                              FrameType::kUnassigned, {p});
    // Gives the rectangle the HLLinkTo name required below; its URL holds & and < for escaping.
    b.Hyperlink(rect, "https://example.org/?a=1&b=<2>");
    // An animated item on a motion path, ignoring the wrap of others.
    cmd::AnimationSettings motion;
    // The preset's name is written as the Animation value checked below.
    motion.preset = Application::FindMotionPreset("Fly-in from Left");
    // The first point has type 2, which PathPoints shows is written as kL, so AniPath begins with
    // "kL;".
    motion.motionPath = {PMPathPoint(PMPoint(320, 260), 2),
                         PMPathPoint(PMPoint(330, 270), PMPoint(340, 280), PMPoint(350, 290), 1)};
    cmd::SetAnimation(b.List({ellipse}), motion);
    AttributeList ignore;
    // Written as WIgnore with value 1, checked below.
    ignore.Set(prop::kTextWrapIgnore, true);
    cmd::ApplyGraphicAttributes(b.List({ellipse}), ignore);
    b.Fill(rect, red);
    cmd::SetPlainLabel(b.List({rect}), "Name with \"quotes\" & <tags>");
    // The order of this list is the order in which the items' lists are written.
    r.items = {{r.first, "P_TextFrame"}, {image, "P_ImageFrame"}, {empty, "P_EmptyImageFrame"},
               {ellipse, "P_Ellipse"},   {rect, "P_Rectangle"},   {line, "P_Line"},
               {polygon, "P_Polygon"},   {path, "P_Path"}};
    return r;
}

std::string AttrsOf(const WPPagesPrinter::AttributeList& list) {
    return Utf8(WPGeneralFunctions::WriteAttributeListXml(list));
}

} // namespace

TEST_F(DocsTest, RichFixturePassesTheSchema) {
    DocumentBuilder b;
    Rich r = Build(b);

    // One root, because the fragments alone have several top-level elements and would not parse.
    std::string out = "<Fragments>";
    WideString story;
    // Only the first frame is written; the story goes out once, and the second frame writes
    // nothing, as StoryMarkup shows.
    WPPagesPrinter(r.doc, 1).CollectContent(b.Ref(r.first), &story);
    out += Utf8(story);
    for (const auto& [item, master] : r.items) {
        UIDRef ref = b.Ref(item);
        WPPagesPrinter::AttributeList list;
        if (master == "P_TextFrame")
            list = WPPagesPrinter::attList_TextFrame(r.page, ref);
        else if (master == "P_ImageFrame" || master == "P_EmptyImageFrame") {
            list = WPPagesPrinter::attList_ImageFrame(r.page, ref);
            out += AttrsOf(list);
            list = master == "P_ImageFrame" ? WPPagesPrinter::attList_Image(r.page, ref)
                                            : WPPagesPrinter::attList_EmptyImage(r.page, ref);
        } else if (master == "P_Ellipse")
            list = WPPagesPrinter::attList_Elipse(r.page, ref);
        else if (master == "P_Rectangle")
            list = WPPagesPrinter::attList_Rectangle(r.page, ref);
        else {
            // Line, polygon and path all go through attList_Line; indexes 0..7 run past the path's
            // two points, and out-of-range indexes give empty lists, as PathPoints shows.
            list = WPPagesPrinter::attList_Line(r.page, ref);
            PMRect box = BoundsInPasteboard(b.DB(), r.page);
            for (int32 i = 0; i < 8; ++i)
                out += AttrsOf(WPPagesPrinter::GetPointsDataAtts(ref, i, box));
        }
        // An empty list means the item failed a gate, and the schema would then have nothing of
        // that kind to check.
        ASSERT_FALSE(list.empty()) << master;
        out += AttrsOf(list);
    }
    out += Utf8(WPStylePrinter(r.doc).PrintStyles());
    out += Utf8(WPColorPrinter(r.doc).PrintColors());
    out += Utf8(WPLayerPrinter(r.doc).PrintLayers());
    out += "</Fragments>";

    // What the fixture must show, so that the schema has something to check.
    for (const char* piece :
         {"<Table ", "HorStradle=\"1\" VerStradle=\"2\"", "<Inline ",
          "<Image  Width=", "<InsertVar ", "<SpecialCharacter Type=\"8212\"", "<Format ",
          "<CharacterStyle ", "Tag=\"h1\"", "Tag=\"ol\"", "<Tabs>", "<Fills ", "<DiagnolLine>",
          "HLLinkTo", "name=\"Animation\" value=\"Fly-in from Left\"",
          "name=\"AniPath\" value=\"kL;", "name=\"WIgnore\" value=\"1\""})
        EXPECT_NE(out.find(piece), std::string::npos) << piece;
    // The mixed-ink swatch must not appear anywhere.
    EXPECT_EQ(out.find("Mixed ink"), std::string::npos);

    std::filesystem::path file = std::filesystem::path(DOCXML_OUTPUT_DIR) / "rich-fixture.xml";
    {
        // Binary mode, so the bytes xmllint reads are exactly those built.
        std::ofstream f(file, std::ios::binary);
        f << out;
    }
    std::string schema = std::string(LAYONIX_SOURCE_DIR) + "/tests/plugin/docxml/schema/docxml.rng";
    // Checks well-formedness alone first; std::system returns xmllint's status, 0 on success, and
    // paths are quoted for the shell.
    EXPECT_EQ(std::system(("xmllint --noout '" + file.string() + "'").c_str()), 0);
    std::filesystem::path log = file;
    log.replace_extension(".log");
    // Validation messages go to a log next to the file, which the failure message prints.
    std::string validate = "xmllint --noout --relaxng '" + schema + "' '" + file.string() + "' >'" +
                           log.string() + "' 2>&1";
    EXPECT_EQ(std::system(validate.c_str()), 0) << ReadFile(log);
}
