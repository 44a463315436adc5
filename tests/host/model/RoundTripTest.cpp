/*
 * Tests that documents survive being saved and reopened, and that damaged file text is read by
 * fixed rules or refused. BuildEverything fills one DocumentBuilder with every kind of object. The
 * first test saves it through Application, reopens it and compares the database text written
 * before and after. Other tests build file text by hand with FileWithRootAttr or spoil good text,
 * then check through ReadDatabaseText which values are kept, read as 0 or refused. The last tests
 * cover finding open documents by file, copies, failed saves and books, all using files under the
 * fixture's Dir().
 */
#include "ModelFixture.h"

#include "host/Unicode.h"
#include "host/model/Composition.h"
#include "host/model/DocumentFile.h"
#include "host/model/XMLStructure.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>

using namespace host::model;

namespace {

// A document holding every kind of object the model has.
DocumentBuilder BuildEverything(const std::filesystem::path& dir) {
    // Three facing pages with a 3-point bleed on each side, so page pairing and bleed both go
    // through the file.
    DocumentBuilder b({.pages = 3, .facingPages = true, .bleed = {3, 3, 3, 3}});
    Database& db = b.DB();
    // The line drawn later is put on this layer by name, so layer membership is saved as well.
    b.Layer("Notes", false, true);
    UID red = b.Swatch("Red", ColorSpace::kRGB, {1, 0, 0});
    b.Swatch("Ink", ColorSpace::kCMYK, {0.1, 0.2, 0.3, 0.4});
    UID head = b.ParagraphStyle("Head", 24);
    // Sub names Head as its parent, so the style's base link must be written and resolved on
    // reading.
    UID sub = b.ParagraphStyle("Sub", 18, head);
    AttributeList charAttrs;
    charAttrs.Set(attr::kTextAttrFontStyle, PMString("Bold"));
    // The second tab stop has one more field than the first, and one of its fields is empty, so
    // both lengths of entry and an empty string must read back.
    charAttrs.Set(attr::kTextAttrTabs, TabTable{{72, 1, "."}, {144, 2, "", ","}});
    UID bold = cmd::NewStyle(db, Kind::kCharacterStyle, "Bold", kInvalidUID, charAttrs);
    cmd::NewStyle(db, Kind::kTableStyle, "Grid", kInvalidUID, {});
    cmd::NewStyle(db, Kind::kCellStyle, "Cell", kInvalidUID, {});
    cmd::NewStyle(db, Kind::kObjectStyle, "Frame", kInvalidUID, {});
    cmd::NewFontFamily(db, "DejaVu Sans");
    cmd::NewLanguage(db, "German");

    UID rect = b.Rect(0, PMRect(10, 10, 100, 60));
    b.Fill(rect, red);
    UID ell = b.Ellipse(0, PMRect(120, 10, 200, 60));
    UID line = b.Line(0, PMPoint(10, 100), PMPoint(200, 120), "Notes");
    Path poly;
    // The third point carries two more points than its anchor, so curve data and not just straight
    // corners reach the file.
    poly.points = {PMPathPoint(PMPoint(0, 0)), PMPathPoint(PMPoint(50, 0)),
                   PMPathPoint(PMPoint(25, 40), PMPoint(30, 45), PMPoint(20, 35))};
    UID polygon = cmd::NewSpline(db, b.SpreadLayer(1), ShapeKind::kPolygon,
                                 b.OnPage(1, PMRect(0, 0, 50, 45)), FrameType::kUnassigned, {poly});
    // Grouping and then rotating and skewing the group gives it a matrix that is not the identity,
    // which must be written exactly for the text comparison to match.
    UID g = b.Group({rect, ell});
    cmd::TransformItems(b.List({g}), Transform::kInnerCoordinates, PMPoint(50, 50),
                        Transform::kInnerCoordinates, PMMatrix().Rotate(15).SkewHorizontal(5));
    b.Label(g, "CorvantisID", "{G}");
    cmd::SetPlainLabel(b.List({g}), "plain label");
    cmd::SetOpacity(b.List({line}), 40);
    cmd::SetLocks(b.List({polygon}), true, false);

    // The file's bytes are not an image; only the linked file and the label on the image frame are
    // compared after reopening.
    std::ofstream(dir / "pic.png") << "not really a picture";
    UID image = b.Image(1, PMRect(300, 300, 400, 400), IDFile(dir / "pic.png"));
    b.Label(image, "CorvantisMediaID", "{M}");

    // The \r splits the text into two paragraphs and the tab is kept inside the second.
    UID t1 = b.TextFrame(2, PMRect(36, 36, 300, 200), "Title\rBody text with\ttab");
    UID t2 = b.TextFrame(2, PMRect(36, 300, 300, 500));
    // Linking the frames makes one story run through two frames; the reopen test expects
    // frames.size() to be 2.
    cmd::LinkFrames(db, b.ColumnsOf(t1), b.ColumnsOf(t2));
    cmd::SetColumns(db, b.ColumnsOf(t2), 2, 9);
    cmd::SetTextInsets(db, b.ColumnsOf(t1), {1, 2, 3, 4});
    UID story = b.StoryOf(t1);
    cmd::ApplyParagraphStyle(db, story, 0, 0, sub);
    cmd::ApplyCharacterStyle(db, story, 6, 4, bold);
    AttributeList over;
    over.Set(attr::kTextAttrPointSize, 9.5);
    over.Set(attr::kTextAttrUnderline, int32(1));
    over.Set(attr::kTextAttrStrikethru, true);
    cmd::ApplyTextAttributes(db, story, 2, 5, over);
    // Characters XML forbids and ones beyond the BMP survive too.
    cmd::InsertText(db, story, 0, std::u32string(U"\x01\x1F%u0041 \U0001F600 <&>\""));
    UID var = cmd::NewTextVariable(db, "FN:Price", kTextVariableBoss, "12,50");
    // The variable instance, inline frame and table are placed in the story at offsets 3, 5 and 7;
    // after reopening the story is expected to own three items.
    cmd::InsertVariableInstance(db, story, 3, var);
    UID inl = cmd::CreateInline(db, story, 5, 20, 10, FrameType::kText);
    UID table = cmd::InsertTable(db, story, 7, 3, 2, 1, 1);
    cmd::SetCellText(db, table, 0, 0, "Head");
    cmd::MergeCells(db, table, 1, 0, 1, 2);
    // Cell text with a style run, row, table and cell attributes and styles.
    cmd::ApplyParagraphStyle(db, cmd::CellStory(db, table, 0, 0), 0, 4, head);
    AttributeList rowAttrs;
    rowAttrs.Set(attr::kRowAttrMinHeight, 14.0);
    cmd::SetRowAttributes(db, table, 2, 1, rowAttrs);
    AttributeList tableAttrs;
    tableAttrs.Set(attr::kTableAttrHeaderRepeat, int32(2));
    cmd::SetTableAttributes(db, table, tableAttrs);
    AttributeList cellStyleAttrs;
    cellStyleAttrs.Set(attr::kCellAttrInsetTop, 3.0);
    cmd::ApplyCellStyle(db, table, 2, 1, 1, 1,
                        cmd::NewStyle(db, Kind::kCellStyle, "Inset", kInvalidUID, cellStyleAttrs));
    cmd::SetColumnWidth(db, table, 1, 72);
    // The & in the link must be escaped in the XML and read back as a plain character.
    cmd::NewHyperlink(db, t1, "https://example.org/?a=1&b=2");
    UID btn = cmd::ConvertToButton(db, b.Rect(1, PMRect(0, 0, 10, 10)));
    cmd::ConvertToMultiState(
        db, b.List({b.Rect(1, PMRect(20, 0, 30, 10)), b.Rect(1, PMRect(40, 0, 50, 10))}));
    cmd::NewGuide(db, SpreadLayerFor(db, b.Spread(0), FindLayer(db, "Layer 1"), true), 0, 100,
                  b.Page(0));
    cmd::SetMargins(db, b.Page(1), {10, 20, 30, 40});
    // The bytes include 0 and 0xFF, the ends of the byte range; the reopen test searches every
    // object for this key and compares the four bytes.
    cmd::SetPersistentData(db, btn, 0x149711, {0, 1, 2, 0xFF});
    // The imported XML mixes an attribute, plain text, a child element, tail text and a CDATA
    // section; after reopening, the root's first child must give all its text joined as
    // textintailx<y.
    ImportXMLText(db,
                  "<Document a=\"1\">text<Page id=\"p\">in</Page>tail<![CDATA[x<y]]></Document>");
    (void)inl;
    return b;
}

// A document file whose root holds one attribute, with the objects after it.
std::string FileWithRootAttr(ClassID key, const char* type, const char* value,
                             const char* more = "") {
    // Any attribute text longer than the 256-byte buffer is cut short by snprintf; the key is
    // written in hexadecimal.
    char attr[256];
    std::snprintf(attr, sizeof attr, "<a c=\"%X\" t=\"%s\" v=\"%s\"/>", key, type, value);
    // Object 1 is the Document root with parent 0. When more is not empty, the root lists child 2
    // with c="2", so more must hold an object with u="2" whose parent is 1, as the geometry test
    // passes.
    return std::string("<?xml version=\"1.0\"?><layonix-document version=\"1\" name=\"x\">") +
           "<o u=\"1\" k=\"Document\" p=\"0\"" + (*more ? " c=\"2\">" : ">") + attr + "</o>" +
           more + "</layonix-document>";
}

} // namespace

TEST_F(ModelTest, SaveAndReopenGivesTheSameDocument) {
    DocumentBuilder b = BuildEverything(Dir());
    auto& app = Application::Get();
    IDFile file(Dir() / "all.lnx");
    ASSERT_EQ(app.SaveDocumentAs(b.Doc(), file), kSuccess);
    // The text is taken after saving and before closing, so it shows the database exactly as it
    // was saved.
    std::string first = WriteDatabaseText(b.DB());
    ASSERT_EQ(app.CloseDocument(b.Doc()), kSuccess);

    IDocument* doc = app.OpenDocument(file);
    ASSERT_NE(doc, nullptr);
    Database& db = *doc->GetDataBase();
    // Equal text means every object, attribute and link written before the close came back
    // unchanged.
    EXPECT_EQ(WriteDatabaseText(db), first);
    // A freshly opened document must not count as changed, or closing it would ask to save.
    EXPECT_FALSE(db.IsModified());
    bool persisted = false;
    // The persistent data is found by searching every object, so the check does not rely on the
    // button's UID staying the same after reopening.
    db.ForEach([&](const Object& o) {
        if (auto it = o.persistent.find(0x149711); it != o.persistent.end())
            persisted = it->second == std::vector<uint8>{0, 1, 2, 0xFF};
    });
    EXPECT_TRUE(persisted);
    // A few values read back through the model, not the writer.
    auto pages = Pages(db);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(db.Find(pages[1])->attrs.GetOr<RealList>(prop::kMargins, {}),
              (RealList{10, 20, 30, 40}));
    auto stories = Stories(db);
    bool found = false;
    for (UID s : stories) {
        const StoryData& st = *db.Find(s)->story;
        // Of all the stories, only the frame story holds the emoji inserted at offset 0.
        if (st.text.find(U"\U0001F600") != std::u32string::npos) {
            found = true;
            EXPECT_EQ(st.text.substr(0, 3), std::u32string(U"\x01\x1F%"));
            EXPECT_EQ(st.frames.size(), 2u);
            EXPECT_EQ(st.ownedItems.size(), 3u);
        }
    }
    EXPECT_TRUE(found);
    UID xmlRoot = XMLRootElement(db);
    ASSERT_NE(xmlRoot, kInvalidUID);
    // XMLRootElement gives the UID of the root element; its first child is the Document element
    // brought in by ImportXMLText.
    InterfacePtr<IIDXMLElement> root(XMLReference(&db, xmlRoot).Instantiate());
    InterfacePtr<IIDXMLElement> docEl(root->GetNthChild(0).Instantiate());
    EXPECT_EQ(docEl->GetTextContent().GetUTF8String(), "textintailx<y");
}

// The builders put any finite number into an attribute value (a text
// preference of 1e17 from a job): the file keeps each one, wherever the list
// of attributes sits.
TEST_F(ModelTest, AttributeValuesOfAnySizeReadBack) {
    constexpr double kMax = std::numeric_limits<double>::max();
    DocumentBuilder b;
    Database& db = b.DB();
    UID frame = b.TextFrame(0, PMRect(36, 36, 300, 200), "Some text");
    UID story = b.StoryOf(frame), columns = b.ColumnsOf(frame);
    AttributeList underline;
    underline.Set(attr::kTextAttrUnderline, int32(1));
    ASSERT_EQ(cmd::ApplyTextAttributes(db, story, 0, 4, underline), kSuccess);
    UID table = cmd::InsertTable(db, story, 5, 2, 2);
    UID style = cmd::NewStyle(db, Kind::kCharacterStyle, "Tabs", kInvalidUID, {});
    UID swatch = b.Swatch("Wide", ColorSpace::kRGB, {0, 0, 0});
    ASSERT_NE(table, kInvalidUID);
    ASSERT_NE(style, kInvalidUID);

    using Place = std::function<AttributeList&(Database&)>;
    // Each Place finds its list again in whatever database it is given, so the same lookup serves
    // the builder's database and the reopened one.
    auto object = [](UID u) -> Place {
        return [u](Database& d) -> AttributeList& { return d.Find(u)->attrs; };
    };
    struct Case {
        const char* what;
        Place list;
        ClassID key;
        AttrValue value;
    };
    // Each case puts a value at or beyond the usual ranges into a different kind of attribute
    // list, such as the root object, a style, a story's override list, a table row or a cell.
    const Case cases[] = {
        {"text preferences", object(db.RootUID()), prop::kTextPrefs, RealList{33, 1e17, 33, 58}},
        {"a real at the top of the range", object(columns), prop::kGutter, kMax},
        {"a list from end to end of the range", object(columns), prop::kInsets,
         RealList{-1e13, std::numeric_limits<double>::denorm_min(), 1e12 + 0.5, -kMax}},
        {"colour components", object(swatch), prop::kColorComponents, RealList{0.5, 1e300, -0.0}},
        {"tab positions", object(style), attr::kTextAttrTabs,
         TabTable{{1e15, 1, "."}, {-2.5e13, 0, ""}}},
        {"a story's override list",
         [story](Database& d) -> AttributeList& {
             // The override list at index 0 exists because underline was applied to characters 0
             // to 4 above; at() throws if it is missing.
             return d.Find(story)->story->overrideLists.at(0);
         },
         attr::kTextAttrPointSize, 1e20},
        {"a table row",
         [table](Database& d) -> AttributeList& { return d.Find(table)->table->rowAttrs.at(1); },
         attr::kRowAttrMaxHeight, 1e13},
        {"a table cell",
         [table](Database& d) -> AttributeList& { return d.Find(table)->table->cells.at(0).attrs; },
         attr::kCellAttrInsetTop, -1e14},
    };
    // Values are set straight on the lists and not through commands, so no command can check or
    // limit them before saving.
    for (const Case& c : cases)
        c.list(db).Set(c.key, c.value);
    // A row's least height and a column's width, as the table builder sets
    // them from a job, are the table's own heights and widths.
    AttributeList tall;
    tall.Set(attr::kRowAttrMinHeight, 1e17);
    ASSERT_EQ(cmd::SetRowAttributes(db, table, 0, 1, tall), kSuccess);
    ASSERT_EQ(cmd::SetColumnWidth(db, table, 1, 2e15), kSuccess);
    // The table data is copied before saving so its row heights and column widths can be compared
    // with those read back.
    const TableData heightsAndWidths = *db.Find(table)->table;

    auto& app = Application::Get();
    IDFile file(Dir() / "wide.lnx");
    ASSERT_EQ(app.SaveDocumentAs(b.Doc(), file), kSuccess);
    std::string saved = WriteDatabaseText(db);
    ASSERT_EQ(app.CloseDocument(b.Doc()), kSuccess);
    IDocument* doc = app.OpenDocument(file);
    ASSERT_NE(doc, nullptr);
    Database& back = *doc->GetDataBase();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Find returns null when the key is missing; the assertion stops the case before the null
        // would be dereferenced.
        const AttrValue* read = c.list(back).Find(c.key);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(*read, c.value);
    }
    EXPECT_EQ(back.Find(table)->table->rowHeights, heightsAndWidths.rowHeights);
    EXPECT_EQ(back.Find(table)->table->columnWidths, heightsAndWidths.columnWidths);
    // EXPECT_TRUE is used instead of EXPECT_EQ so a failure prints the short message, not two
    // whole database texts.
    EXPECT_TRUE(WriteDatabaseText(back) == saved) << "the file does not read back as written";
}

// A value the reader cannot take reads as 0 in its place: the others keep
// theirs, and a list of fixed places (the four text preferences) its length.
TEST_F(ModelTest, AValueTheReaderCannotTakeCostsNoOther) {
    struct Case {
        const char* what;
        const char* text;
        RealList read;
    };
    // Each text is split on spaces; a word that is not a whole finite number reads as 0 in its
    // place. For "33 x 33 58" the second value becomes 0 and the list keeps four entries.
    const Case cases[] = {
        {"as written", "33 1e+17 33 58", {33, 1e17, 33, 58}},
        {"not a number", "33 x 33 58", {33, 0, 33, 58}},
        {"a number with a tail", "33 17pt 33 58", {33, 0, 33, 58}},
        {"infinite", "33 1e+17 inf 58", {33, 1e17, 0, 58}},
        {"not a number, spelt", "nan 1e+17 33 58", {0, 1e17, 33, 58}},
        {"beyond any double", "33 1e+17 33 -1e999", {33, 1e17, 33, 0}},
        {"more spaces", " 33  1e+17   33 58 ", {33, 1e17, 33, 58}},
        {"nothing taken", "- + . e", {0, 0, 0, 0}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto db = ReadDatabaseText(FileWithRootAttr(prop::kTextPrefs, "reals", c.text));
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->Root().attrs.GetOr<RealList>(prop::kTextPrefs, {}), c.read);
        // What was read writes as it reads again.
        std::string once = WriteDatabaseText(*db);
        auto again = ReadDatabaseText(once);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(WriteDatabaseText(*again), once);
    }
}

// A code or count the file holds beyond any integer reads as its reader's
// rule reads a bad one: a code keeps its default. A size too small to halve
// leaves no number of characters for a column of no width: one a line, as in
// any column too narrow.
TEST_F(ModelTest, NumbersNoIntegerHoldsReadByTheirRule) {
    DocumentBuilder b;
    Database& db = b.DB();
    UID rect = b.Rect(0, PMRect(10, 10, 100, 60));
    // The frame's left and right edges are both at 36, so its column has no width.
    UID narrow = b.TextFrame(0, PMRect(36, 100, 36, 300), "ab");
    UID tiny = b.ParagraphStyle("Tiny", 12);
    // The style covers 3 characters: the two letters and the story's final paragraph mark.
    ASSERT_EQ(cmd::ApplyParagraphStyle(db, b.StoryOf(narrow), 0, 3, tiny), kSuccess);
    UID story = b.StoryOf(narrow);
    struct Case {
        const char* what;
        UID uid;
        ClassID key;
        AttrValue value;
        std::function<void(const Database&)> check;
    };
    const Case cases[] = {
        {"watermark positions", db.RootUID(), prop::kWatermarkSettings,
         RealList{1, 1, 0, 58, 100, -15, 1e17, 5, -1e17, 7},
         [](const Database& d) {
             cmd::WatermarkSettings w = cmd::GetWatermark(d);
             EXPECT_EQ(w.horizontalCode, 1);
             EXPECT_EQ(w.verticalCode, 1);
             EXPECT_EQ(w.horizontalOffset, 5);
             EXPECT_EQ(w.verticalOffset, 7);
         }},
        {"fitting codes", rect, prop::kFrameFitting, RealList{1e17, 1, 2, 3, 4, -1e17, 0x1p31},
         [rect](const Database& d) {
             cmd::FittingOptions f = cmd::GetFittingOptions(*d.Find(rect));
             EXPECT_EQ(f.referencePoint, 4);
             EXPECT_EQ(f.fitting, 0);
             EXPECT_EQ(f.flag, 0);
             EXPECT_EQ(f.crop, PMRect(1, 2, 3, 4));
         }},
        {"animation codes and plays", rect, prop::kAnimation,
         RealList{1e17, 2, 1, 0, 3e9, 1, -1e17, 2147483647.5},
         [rect](const Database& d) {
             cmd::AnimationSettings a = cmd::GetAnimation(*d.Find(rect));
             EXPECT_EQ(a.preset, 0);
             EXPECT_EQ(a.duration, 2);
             EXPECT_EQ(a.plays, 1);
             EXPECT_EQ(a.easing, 0);
             EXPECT_EQ(a.animate, 2147483647); // its whole part is in range
         }},
        {"motion path point types", rect, prop::kMotionPath,
         RealList{1e17, 1, 2, 3, 4, 5, 6, 2, 7, 8, 9, 10, 11, 12},
         [rect](const Database& d) {
             std::vector<PMPathPoint> path = cmd::GetAnimation(*d.Find(rect)).motionPath;
             ASSERT_EQ(path.size(), 2u);
             // No type: neither smooth, corner nor line.
             for (int32 type : {PMPathPoint::kSmooth, PMPathPoint::kCorner, PMPathPoint::kLine})
                 EXPECT_NE(path[0].type, type);
             EXPECT_EQ(path[0].anchor, PMPoint(3, 4));
             EXPECT_EQ(path[1].type, PMPathPoint::kLine);
         }},
        {"a point size too small to halve", tiny, attr::kTextAttrPointSize,
         std::numeric_limits<double>::denorm_min(),
         [story](const Database& d) {
             std::vector<std::pair<int32, int32>> lines;
             for (const ComposedLine& l : Compose(d, story).lines)
                 lines.emplace_back(l.start, l.end);
             // In a column of no width each line takes one character: line [0, 1) holds "a" and
             // line [1, 3) holds "b" with the final mark.
             EXPECT_EQ(lines, (std::vector<std::pair<int32, int32>>{{0, 1}, {1, 3}}));
         }},
    };
    // The values go straight into the attribute lists, so the save writes numbers no command would
    // have allowed.
    for (const Case& c : cases)
        db.Find(c.uid)->attrs.Set(c.key, c.value);
    auto& app = Application::Get();
    IDFile file(Dir() / "beyond.lnx");
    ASSERT_EQ(app.SaveDocumentAs(b.Doc(), file), kSuccess);
    ASSERT_EQ(app.CloseDocument(b.Doc()), kSuccess);
    IDocument* doc = app.OpenDocument(file);
    ASSERT_NE(doc, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The raw value must read back unchanged, and only the getters in check turn it into codes
        // and counts.
        ASSERT_NE(doc->GetDataBase()->Find(c.uid)->attrs.Find(c.key), nullptr);
        EXPECT_EQ(*doc->GetDataBase()->Find(c.uid)->attrs.Find(c.key), c.value);
        c.check(*doc->GetDataBase());
    }
}

// Geometry keeps its guard against hostile files: bounds beyond what a page
// can hold are refused, where an attribute value as large reads.
TEST_F(ModelTest, GeometryBeyondWhatAPageHoldsIsRefused) {
    // The same 1e13 that is accepted as an attribute value is given as a spread's width, through
    // object 2, which the root lists.
    auto db =
        ReadDatabaseText(FileWithRootAttr(prop::kTextPrefs, "reals", "1e+13 1e+13 1e+13 1e+13",
                                          "<o u=\"2\" k=\"Spread\" p=\"1\">"
                                          "<geometry b=\"0 0 1e+13 10\"/></o>"));
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->Root().attrs.GetOr<RealList>(prop::kTextPrefs, {}), RealList(4, 1e13));
    ASSERT_TRUE(db->Find(UID(2))->geometry);
    // Bounds that are too large read as an empty rectangle, but the object and its geometry record
    // are still kept.
    EXPECT_EQ(db->Find(UID(2))->geometry->bounds, PMRect());
}

TEST_F(ModelTest, SaveAsCopyAndOpenAsCopyLeaveTheFileAlone) {
    DocumentBuilder b = BuildEverything(Dir());
    auto& app = Application::Get();
    IDFile master(Dir() / "master.lnx");
    // Saving a copy must not tie the document to the file, so its own file stays empty.
    ASSERT_EQ(app.SaveACopy(b.Doc(), master), kSuccess);
    EXPECT_TRUE(b.Doc()->GetFile().IsEmpty());
    std::string bytes = WriteDatabaseText(*ReadDatabaseFile(master.Path()));
    // The second argument opens the file as a copy, so the new document has no file of its own
    // either.
    IDocument* copy = app.OpenDocument(master, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetFile().IsEmpty());
    cmd::NewLayer(*copy->GetDataBase(), "Changed", true, false);
    IDFile target(Dir() / "target.lnx");
    ASSERT_EQ(app.SaveDocumentAs(copy, target), kSuccess);
    // Saving the opened copy elsewhere leaves master's contents as they were first read.
    EXPECT_EQ(WriteDatabaseText(*ReadDatabaseFile(master.Path())), bytes);
    EXPECT_EQ(app.FindDocument(target), copy);
}

TEST_F(ModelTest, AnOpenDocumentIsFoundUnderAnySpellingOfItsFile) {
    auto& app = Application::Get();
    std::filesystem::create_directories(Dir() / "sub");
    IDocument* a = app.NewDocument();
    IDocument* b = app.NewDocument();
    ASSERT_EQ(app.SaveDocumentAs(a, IDFile(Dir() / "a.lnx")), kSuccess);
    ASSERT_EQ(app.SaveDocumentAs(b, IDFile(Dir() / "sub" / "b.lnx")), kSuccess);
    // A symbolic link and a hard link give two more ways to reach the saved files.
    std::filesystem::create_symlink(Dir() / "sub" / "b.lnx", Dir() / "link.lnx");
    std::filesystem::create_hard_link(Dir() / "a.lnx", Dir() / "hard.lnx");
    struct Case {
        std::filesystem::path file;
        IDocument* found;
    } cases[] = {
        {Dir() / "a.lnx", a},     {Dir() / "sub" / ".." / "a.lnx", a}, {Dir() / "hard.lnx", a},
        {Dir() / "link.lnx", b},  {Dir() / "sub" / "b.lnx", b},        {Dir() / "c.lnx", nullptr},
        {Dir() / "sub", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app.FindDocument(IDFile(c.file)), c.found) << c.file;
    // The document's own spelling holds even when its file is gone.
    std::filesystem::remove(Dir() / "sub" / "b.lnx");
    EXPECT_EQ(app.FindDocument(IDFile(Dir() / "sub" / "b.lnx")), b);
    EXPECT_EQ(app.FindDocument(IDFile(Dir() / "link.lnx")), nullptr);
}

TEST_F(ModelTest, UnsoundFilesAreRefused) {
    DocumentBuilder b;
    b.TextFrame(0, PMRect(0, 0, 10, 10));
    std::string good = WriteDatabaseText(b.DB());
    ASSERT_NE(ReadDatabaseText(good), nullptr);
    struct Case {
        const char* what;
        std::string from, to;
    };
    // Each case spoils the good text once.
    std::vector<Case> cases{
        {"unknown kind", "k=\"Spread\"", "k=\"Bogus\""},
        {"wrong version", "version=\"1\"", "version=\"9\""},
        {"story without its final mark", "text=\"%0D\"", "text=\"\""},
        {"child that does not name its parent", "p=\"1\"", "p=\"2\""},
        {"child listed twice by its parent", "c=\"2 ", "c=\"2 2 "},
        {"child its parent does not list", "c=\"2 ", "c=\""},
        {"huge UID", "u=\"2\"", "u=\"99999999\""},
        {"not XML", "<o ", "<o <"},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        auto at = bad.find(c.from);
        // If from is missing, the text would not change and the case could pass by mistake, so
        // that is asserted first.
        ASSERT_NE(at, std::string::npos) << c.what;
        bad.replace(at, c.from.size(), c.to);
        EXPECT_EQ(ReadDatabaseText(bad), nullptr) << c.what;
    }
    EXPECT_EQ(Application::Get().OpenDocument(IDFile(Dir() / "missing.lnx")), nullptr);
}

TEST_F(ModelTest, ParentLoopsAreRefused) {
    // Objects 2 and 3 name each other as parent and child, so neither connects to the root, object
    // 1.
    const char* text = "<?xml version=\"1.0\"?><layonix-document version=\"1\" name=\"x\">"
                       "<o u=\"1\" k=\"Document\" p=\"0\"/>"
                       "<o u=\"2\" k=\"Group\" p=\"3\" c=\"3\"><geometry b=\"0 0 1 1\"/></o>"
                       "<o u=\"3\" k=\"Group\" p=\"2\" c=\"2\"><geometry b=\"0 0 1 1\"/></o>"
                       "</layonix-document>";
    EXPECT_EQ(ReadDatabaseText(text), nullptr);
}

TEST_F(ModelTest, AFailedSaveKeepsTheOldFile) {
    DocumentBuilder b;
    IDFile file(Dir() / "doc.lnx");
    ASSERT_EQ(Application::Get().SaveDocumentAs(b.Doc(), file), kSuccess);
    std::string before = WriteDatabaseText(*ReadDatabaseFile(file.Path()));
    cmd::NewLayer(b.DB(), "More", true, false);
    // A read-only file is not replaced.
    std::filesystem::permissions(file.Path(), std::filesystem::perms(0444));
    EXPECT_EQ(Application::Get().SaveDocument(b.Doc()), kFailure);
    // The failed save must leave the earlier contents on disk as they were.
    EXPECT_EQ(WriteDatabaseText(*ReadDatabaseFile(file.Path())), before);
    // The layer added after the first save still counts as an unsaved change.
    EXPECT_TRUE(b.Doc()->IsModified());
}

TEST_F(ModelTest, BooksListTheirDocuments) {
    auto& app = Application::Get();
    IDFile file(Dir() / "b.lnxb");
    Book* book = app.NewBook(file);
    ASSERT_EQ(cmd::AddDocumentToBook(*book->db, IDFile(Dir() / "one.lnx")), kSuccess);
    ASSERT_EQ(cmd::AddDocumentToBook(*book->db, IDFile(Dir() / "two.lnx")), kSuccess);
    ASSERT_EQ(app.SaveBook(book), kSuccess);
    app.CloseBook(book);
    Book* again = app.OpenBook(file);
    ASSERT_NE(again, nullptr);
    // OfKind lists the root's book entries in order, so index 1 is the second document added.
    auto entries = OfKind(*again->db, again->db->RootUID(), Kind::kBookContent);
    ASSERT_EQ(entries.size(), 2u);
    // The entry keeps only the file's name, not the directory it was in.
    EXPECT_EQ(again->db->Find(entries[1])->name, PMString("two.lnx"));
    // A book file does not open as a document.
    EXPECT_EQ(app.OpenDocument(file), nullptr);
}
