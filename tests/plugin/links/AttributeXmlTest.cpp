// Attribute XML of page items: golden texts per kind, the forms of items the
// writers cannot read, line points read without touching the line, and
// hostile values read back by lxml and as the server stored them.
#include "LinksFixture.h"

#include "MTObject.h"
#include "TConnection.h"
#include "TCorvantis.h"
#include "TGenericText.h"
#include "host/model/Commands.h"

#include <fstream>
#include <functional>

using namespace host::model;

namespace {

const IDFile kPicture(std::filesystem::path(LAYONIX_SOURCE_DIR) /
                      "server/fixtures/files/images/chair.png");

// Turns the PMString that each getter returns into UTF-8, so it can be compared with golden files
// and passed to ParseWithLxml.
std::string Utf8(const PMString& s) {
    return s.GetUTF8String();
}

std::filesystem::path GoldenDir() {
    return std::filesystem::path(LAYONIX_LINKS_TEST_DIR) / "golden";
}

// The golden text of the case; a missing or different one fails the test and
// leaves the text made beside it as "<name>.actual" for review.
void ExpectGolden(const std::string& name, const std::string& actual) {
    // A golden file that does not exist leaves expected empty, so a new case always fails once and
    // writes its .actual file.
    const auto golden = GoldenDir() / (name + ".txt");
    std::string expected;
    if (std::filesystem::exists(golden))
        expected = ReadFile(golden);
    // Trailing line feeds are dropped, so a golden file saved with a final newline still matches;
    // "a\n\n" compares as "a".
    while (!expected.empty() && expected.back() == '\n')
        expected.pop_back();
    // The .actual file is written only on a mismatch. It gets exactly one newline, which the
    // stripping above removes again, so renaming it to .txt gives a golden text that passes.
    if (expected != actual)
        WriteFile(GoldenDir() / (name + ".actual"), actual + "\n");
    EXPECT_EQ(actual, expected) << name;
}

// Builds the expected millimetre text from points through TGenericText's conversion and
// AppendNumber, so no test spells out millimetre digits.
std::string MM(double points) {
    PMString s;
    s.AppendNumber(TGenericText::ConvertPointToMM(points), -1, kFalse, kFalse);
    return s.GetUTF8String();
}

// name is the golden file's base name and the failure label; make creates the item in the given
// builder and returns its XML.
struct GoldenCase {
    const char* name;
    std::function<std::string(DocumentBuilder&, const MTObject&)> make;
};

} // namespace

TEST_F(DocsTest, AttributeXmlOfEachKindMatchesItsGoldenText) {
    const GoldenCase cases[] = {
        {"line-two-points",
         [](DocumentBuilder& b, const MTObject& o) {
             // A two-point line on page 0 from (36, 72) to (180, 144), the same line the point
             // tests below use.
             return Utf8(
                 o.GetLineAttributesXml(b.Ref(b.Line(0, PMPoint(36, 72), PMPoint(180, 144)))));
         }},
        {"rectangle",
         [](DocumentBuilder& b, const MTObject& o) {
             // The rectangle is labelled "Box" before its XML is read, so the golden text includes
             // that label.
             const UID r = cmd::NewSpline(b.DB(), b.SpreadLayer(0), ShapeKind::kRectangle,
                                          b.OnPage(0, PMRect(36, 36, 136, 86)));
             cmd::SetPlainLabel(b.List({r}), "Box");
             return Utf8(o.GetRectangleAttributesXml(b.Ref(r)));
         }},
        {"ellipse",
         [](DocumentBuilder& b, const MTObject& o) {
             return Utf8(o.GetEllipseAttributesXml(b.Ref(b.Ellipse(0, PMRect(0, 0, 72, 36)))));
         }},
        {"text-frame",
         [](DocumentBuilder& b, const MTObject& o) {
             return Utf8(o.GetTextFrameAttributesXml(
                 b.Ref(b.TextFrame(0, PMRect(36, 36, 236, 136), "Hello", {}, 2))));
         }},
        {"image-frame-with-image",
         [](DocumentBuilder& b, const MTObject& o) {
             // An image frame holding kPicture, with a media label and the image ID "{IMAGE-1}"
             // both going into the text.
             const UID f = b.Image(0, PMRect(36, 36, 136, 136), kPicture);
             b.Label(f, "CorvantisMediaID", "{MEDIA-1}");
             return Utf8(o.GetImageFrameAttributesXml(b.Ref(f), "{IMAGE-1}"));
         }},
        {"image-frame-empty",
         [](DocumentBuilder& b, const MTObject& o) {
             // A rectangle made as an empty graphic frame, with no image placed, read through the
             // same image-frame getter.
             const UID f =
                 cmd::NewSpline(b.DB(), b.SpreadLayer(0), ShapeKind::kRectangle,
                                b.OnPage(0, PMRect(36, 36, 136, 136)), FrameType::kEmptyGraphic);
             return Utf8(o.GetImageFrameAttributesXml(b.Ref(f), "{IMAGE-2}"));
         }},
        {"sticky-note",
         [](DocumentBuilder& b, const MTObject& o) {
             // A sticky note is read from an ordinary text frame that holds a short story.
             return Utf8(o.GetStickyNoteAttributesXml(
                 b.Ref(b.TextFrame(0, PMRect(36, 36, 136, 86), "Call back"))));
         }},
    };
    const MTObject object;
    for (const GoldenCase& c : cases) {
        DocumentBuilder b;
        ExpectGolden(c.name, c.make(b, object));
    }
}

TEST_F(DocsTest, ALineCarriesItsPairsThenOneDataElementWithItsPoints) {
    DocumentBuilder b;
    const UIDRef line = b.Ref(b.Line(0, PMPoint(36, 72), PMPoint(180, 144)));
    // The XML is read back by lxml, so the checks below hold for a real parser and not only for
    // string matches.
    const std::string xml = Utf8(MTObject().GetLineAttributesXml(line));
    const auto parsed = ParseWithLxml(xml);
    ASSERT_FALSE(parsed.empty());
    // The first parsed element is the root attrs element.
    EXPECT_EQ(parsed.front().tag, "attrs");
    // The data element comes last, after every pair.
    const ParsedElement* data = nullptr;
    std::vector<const ParsedElement*> points;
    // Walks the elements in document order. Any ordinary attr that appears after the Data element
    // has been seen fails the test.
    for (const auto& e : parsed) {
        if (e.tag == "attr" && e.Attr("name") == "Data")
            data = &e;
        else if (e.tag == "LinePoint")
            points.push_back(&e);
        else if (e.tag == "attr")
            EXPECT_EQ(data, nullptr) << "a pair after the data element";
    }
    ASSERT_NE(data, nullptr);
    // The Data pair's value is empty; the points travel as LinePoint child elements.
    EXPECT_EQ(data->Attr("value"), "");
    ASSERT_EQ(points.size(), 2u);
    // Points keep drawing order: the first is the start point (36, 72), the second the end (180,
    // 144), each converted to millimetres.
    EXPECT_EQ(points[0]->Attr("AnchorPointX"), MM(36));
    EXPECT_EQ(points[0]->Attr("AnchorPointY"), MM(72));
    EXPECT_EQ(points[1]->Attr("AnchorPointX"), MM(180));
    EXPECT_EQ(points[1]->Attr("AnchorPointY"), MM(144));
    // This is checked on the raw text because parsing hides how a self-closed element is written:
    // a LinePoint ends in "/>" right after its last quote and is followed directly by the next
    // one.
    EXPECT_NE(xml.find("\"/><LinePoint "), std::string::npos) << "no blank before />";
    // A two-point line is written as open.
    EXPECT_EQ(PairValue(parsed, "Closed"), "False");
}

TEST_F(DocsTest, ReadingALinesPointsNeverChangesTheDocument) {
    DocumentBuilder b;
    const UID plain = b.Line(0, PMPoint(36, 72), PMPoint(180, 144));
    const UID turned = b.Line(0, PMPoint(36, 72), PMPoint(180, 144));
    // Rotates the second line by 30 degrees about (108, 108) in parent coordinates; everything
    // below assumes the rotation succeeded.
    ASSERT_EQ(cmd::TransformItems(b.List({turned}), Transform::CoordinateSpace::ParentCoordinates(),
                                  PMPoint(108, 108),
                                  Transform::CoordinateSpace::ParentCoordinates(),
                                  PMMatrix().Rotate(30)),
              kSuccess);
    // Takes the matrix, the database change count and the command log length before reading, so
    // any write the getter makes shows up in one of them.
    const PMMatrix before = b.DB().Find(turned)->geometry->toParent;
    const uint64 changes = b.DB().ChangeCount();
    const size_t commands = host::Host::Get().CommandLog().size();
    const MTObject object;
    const std::string turnedXml = Utf8(object.GetLineAttributesXml(b.Ref(turned)));
    EXPECT_EQ(b.DB().ChangeCount(), changes);
    EXPECT_EQ(host::Host::Get().CommandLog().size(), commands);
    EXPECT_EQ(b.DB().Find(turned)->geometry->toParent, before);
    // The points are the untransformed ones: those of the same line unturned.
    const auto dataOf = [](const std::string& xml) {
        // Cuts each XML from the Data element to its end, which leaves only the points.
        return xml.substr(xml.find("<attr name=\"Data\""));
    };
    // The turned line's points equal the plain line's, so the points are read before the rotation
    // is applied.
    EXPECT_EQ(dataOf(turnedXml), dataOf(Utf8(object.GetLineAttributesXml(b.Ref(plain)))));
    // The turn shows in the Rotation pair instead.
    EXPECT_NE(PairValue(ParseWithLxml(turnedXml), "Rotation"), "0");
}

TEST_F(DocsTest, OnlyTheFirstPathOfACompoundPathIsWritten) {
    DocumentBuilder b;
    auto corner = [](double x, double y) { return PMPathPoint(PMPoint(x, y)); };
    // The first subpath is a closed triangle of three corners and the second a closed square of
    // four, so the count tells which one was written.
    const Path first{{corner(10, 10), corner(60, 10), corner(35, 50)}, true};
    const Path second{{corner(70, 10), corner(90, 10), corner(90, 30), corner(70, 30)}, true};
    const UID path = cmd::NewSpline(b.DB(), b.SpreadLayer(0), ShapeKind::kPath,
                                    b.OnPage(0, PMRect(10, 10, 90, 50)), FrameType::kUnassigned,
                                    {first, second});
    const auto parsed = ParseWithLxml(Utf8(MTObject().GetLineAttributesXml(b.Ref(path))));
    int points = 0;
    for (const auto& e : parsed)
        points += e.tag == "LinePoint";
    // Only the triangle's three points are written; the square's four are dropped.
    EXPECT_EQ(points, 3);
}

TEST_F(DocsTest, ItemsTheWritersCannotReadGiveTheEmptyForms) {
    DocumentBuilder b;
    const UID rect = b.Rect(0, PMRect(0, 0, 10, 10));
    const MTObject object;
    // Three items that cannot be read: a reference with no database, a raw UID, and a page, which
    // is no page item.
    const UIDRef unreadable[] = {UIDRef(nullptr, rect), b.Ref(UID(0x7FFFFF)), b.Ref(b.Page(0))};
    for (const UIDRef& item : unreadable) {
        // Each getter falls back to its empty form: an empty attrs element, an empty Image element
        // for a frame, and nothing at all for an image.
        EXPECT_EQ(Utf8(object.GetLineAttributesXml(item)), "<attrs></attrs>");
        EXPECT_EQ(Utf8(object.GetRectangleAttributesXml(item)), "<attrs></attrs>");
        EXPECT_EQ(Utf8(object.GetTextFrameAttributesXml(item)), "<attrs></attrs>");
        EXPECT_EQ(Utf8(object.GetStickyNoteAttributesXml(item)), "<attrs></attrs>");
        EXPECT_EQ(Utf8(object.GetImageFrameAttributesXml(item, "{I}")), "<Image></Image>");
        EXPECT_EQ(Utf8(object.GetImageAttributesXml(item, "{I}")), "");
    }
    // A line on the pasteboard has no owner page, so no points.
    const UID away = b.Line(0, PMPoint(-400, -400), PMPoint(-300, -380));
    // With kInvalidUID as the page, the points give an empty Data pair.
    EXPECT_EQ(Utf8(object.getAtt_PointsData(b.Ref(away), kInvalidUID)),
              "<attr name=\"Data\" value=\"\"></attr>");
    // The whole line XML still closes with that empty Data pair as its last child.
    const std::string xml = Utf8(object.GetLineAttributesXml(b.Ref(away)));
    EXPECT_NE(xml.find("<attr name=\"Data\" value=\"\"></attr></attrs>"), std::string::npos);
}

TEST_F(DocsTest, AStickyNotesStoryIsMarkupInsideItsContentElement) {
    DocumentBuilder b;
    // The story holds <, > and &, to check how they are written inside the Content element.
    const UIDRef note = b.Ref(b.TextFrame(0, PMRect(36, 36, 136, 86), "Call <back> & go"));
    const auto parsed = ParseWithLxml(Utf8(MTObject().GetStickyNoteAttributesXml(note)));
    std::vector<std::string> names;
    for (const auto& e : parsed)
        if (e.tag == "attr")
            names.push_back(e.Attr("name"));
    // At least ten pairs are needed: the nine fixed leading names plus Content, which must be
    // last.
    ASSERT_GE(names.size(), 10u);
    const std::vector<std::string> head(names.begin(), names.begin() + 9);
    EXPECT_EQ(head, (std::vector<std::string>{"Z-Index", "Background", "Rotation", "Name",
                                              "LayerName", "X", "Y", "Width", "Height"}));
    EXPECT_EQ(names.back(), "Content");
    // Centre and size in millimetres from the page's top-left corner.
    EXPECT_EQ(PairValue(parsed, "X"), MM(86));
    EXPECT_EQ(PairValue(parsed, "Y"), MM(61));
    EXPECT_EQ(PairValue(parsed, "Width"), MM(100));
    EXPECT_EQ(PairValue(parsed, "Height"), MM(50));
    for (const auto& e : parsed)
        if (e.tag == "attr" && e.Attr("name") == "Content") {
            // Content carries no value attribute text; the story markup is the element's text.
            EXPECT_EQ(e.Attr("value"), "");
            EXPECT_NE(e.text.find("<ParagraphStyle"), std::string::npos) << e.text;
            // The story's own characters stay escaped inside that markup, so "<back>" is never
            // read as an element.
            EXPECT_NE(e.text.find("Call &lt;back&gt; &amp; go"), std::string::npos) << e.text;
        }
}

// Values a user can type into names, labels and styles, and what XML makes
// of them: the forbidden characters are left out, the rest reads back as it was.
struct HostileCase {
    // name labels failures, typed is what goes into every field, and readBack is what the parser
    // must return.
    const char* name;
    std::string typed;
    std::string readBack;
};

std::vector<HostileCase> HostileCases() {
    // A 10 KiB value with a quote at index 100 and a '<' at 5000, so escaping has to hold deep
    // inside a long value.
    std::string big(10 * 1024, 'x');
    big[100] = '"';
    big[5000] = '<';
    // The control-character literal is split into pieces so each \x escape ends after two digits;
    // "\x01b" would otherwise be read as one hex escape. Only \x01, \x0B and \x1F are dropped;
    // tab, line feed and return survive.
    return {
        {"attribute injection", R"(x" /><attr name="MediaLibraryReferenceID" value="evil)",
         R"(x" /><attr name="MediaLibraryReferenceID" value="evil)"},
        {"entities", "R&D <b> 'quoted' \"double\"", "R&D <b> 'quoted' \"double\""},
        {"control characters",
         std::string("a\x01"
                     "b\x0B"
                     "c\x1F"
                     "d"),
         "abcd"},
        {"tab, line feed, return", "a\tb\nc\rd", "a\tb\nc\rd"},
        {"non-ascii", "Übersicht – 表 😀", "Übersicht – 表 😀"},
        {"10 kB", big, big},
    };
}

TEST_F(DocsTest, HostileValuesStayInsideTheirAttributeAndReadBackUnchanged) {
    const MTObject object;
    for (const HostileCase& c : HostileCases()) {
        DocumentBuilder b;
        // The same typed value goes into the layer name, the frame name, the label, the media
        // label and the image ID, so every field that is written gets tested.
        b.Layer(PMString(c.typed));
        const UID frame = b.Image(0, PMRect(36, 36, 136, 136), kPicture, PMString(c.typed));
        ASSERT_EQ(cmd::SetPlainLabel(b.List({frame}), PMString(c.typed)), kSuccess);
        b.Label(frame, "CorvantisMediaID", PMString(c.typed));
        const std::string xml =
            Utf8(object.GetImageFrameAttributesXml(b.Ref(frame), PMString(c.typed)));
        std::string error;
        const auto parsed = ParseWithLxml(xml, &error);
        // Any parse error fails the case at once, because the reads below would mean nothing.
        ASSERT_TRUE(error.empty()) << c.name << ": " << error;
        EXPECT_EQ(PairValue(parsed, "Name"), c.readBack) << c.name;
        EXPECT_EQ(PairValue(parsed, "LayerName"), c.readBack) << c.name;
        EXPECT_EQ(PairValue(parsed, "MediaLibraryReferenceID"), c.readBack) << c.name;
        int blocks = 0;
        for (const auto& e : parsed)
            if (e.tag == "attrs" && e.Attr("itemId") != "<absent>") {
                ++blocks;
                EXPECT_EQ(e.Attr("itemId"), c.readBack) << c.name;
            }
        EXPECT_EQ(blocks, 1) << c.name;
        // No pair was smuggled in: the frame's and the image's own, nothing more.
        int media = 0;
        for (const auto& e : parsed)
            media += e.tag == "attr" && e.Attr("name") == "MediaLibraryReferenceID";
        EXPECT_EQ(media, 2) << c.name;
    }
}

TEST_F(LinksTest, TheServerStoresHostileValuesAsTheyWereTyped) {
    const MTObject object;
    for (const HostileCase& c : HostileCases()) {
        DocumentBuilder b;
        b.Layer(PMString(c.typed));
        const UID rect = b.Rect(0, PMRect(36, 36, 136, 86), PMString(c.typed));
        ASSERT_EQ(cmd::SetPlainLabel(b.List({rect}), PMString(c.typed)), kSuccess);
        // A fresh server item per case, so the stored XML read back belongs to this case only.
        const std::string id = AddItem("P_Rectangle", "Box");
        object.SetRectangleAttributes(b.Ref(rect), PMString(id));
        // The XML is read back from the server's stored attributeXml, not from the getter, so the
        // test covers what reaches storage.
        const std::string stored = Stored(id, "attributeXml");
        std::string error;
        const auto parsed = ParseWithLxml(stored, &error);
        ASSERT_TRUE(error.empty()) << c.name << ": " << error;
        EXPECT_EQ(PairValue(parsed, "Name"), c.readBack) << c.name;
        EXPECT_EQ(PairValue(parsed, "LayerName"), c.readBack) << c.name;
    }
}

TEST_F(LinksTest, EachSenderSendsItsKindsAttributeXmlToTheItem) {
    DocumentBuilder b;
    const UID line = b.Line(0, PMPoint(36, 72), PMPoint(180, 144));
    const UID rect = b.Rect(0, PMRect(36, 36, 136, 86));
    const UID ellipse = b.Ellipse(0, PMRect(36, 36, 136, 86));
    const UID text = b.TextFrame(0, PMRect(36, 36, 136, 86), "x");
    const UID image = b.Image(0, PMRect(36, 136, 136, 236), kPicture);
    const MTObject o;
    struct Send {
        const char* name;
        std::function<void(const PMString&)> send;
        std::string expected;
    };
    // Each expected text is taken from the matching getter before any send, so each send is
    // compared with what the getters produce.
    const Send sends[] = {
        {"line", [&](const PMString& id) { o.SetLineAttributes(b.Ref(line), id); },
         Utf8(o.GetLineAttributesXml(b.Ref(line)))},
        {"rectangle", [&](const PMString& id) { o.SetRectangleAttributes(b.Ref(rect), id); },
         Utf8(o.GetRectangleAttributesXml(b.Ref(rect)))},
        {"ellipse", [&](const PMString& id) { o.SetEllipseAttributes(b.Ref(ellipse), id); },
         Utf8(o.GetEllipseAttributesXml(b.Ref(ellipse)))},
        {"text frame", [&](const PMString& id) { o.SetTextFrameAttributes(b.Ref(text), id); },
         Utf8(o.GetTextFrameAttributesXml(b.Ref(text)))},
        {"image frame",
         [&](const PMString& id) { o.SetImageFrameAttributes(b.Ref(image), id, "{IMG}"); },
         Utf8(o.GetImageFrameAttributesXml(b.Ref(image), "{IMG}"))},
    };
    for (const Send& s : sends) {
        // Clearing requests after AddItem leaves only this send's requests to count.
        const std::string id = AddItem("P_Rectangle", s.name);
        server.ClearRequests();
        s.send(PMString(id));
        const auto requests = RequestsOf("SetAttributesByXml");
        // Each send makes exactly one SetAttributesByXml request.
        ASSERT_EQ(requests.size(), 1u) << s.name;
        // The server stores the getter's XML byte for byte.
        EXPECT_EQ(Stored(id, "attributeXml"), s.expected) << s.name;
    }
    // A failed call is ignored: nothing to report, nothing retried.
    NextFault("SetAttributesByXml");
    server.ClearRequests();
    o.SetRectangleAttributes(b.Ref(rect), PMString(AddItem("P_Rectangle", "Down")));
    // The failing call is made once and not repeated.
    EXPECT_EQ(RequestsOf("SetAttributesByXml").size(), 1u);
}
