// The table builder: one table of "Table" elements against the table, rows
// and cells they must make, and the index answered.
#include "StyleFixture.h"
#include "TTableBuilder.h"

#include "host/MeasurementSystem.h"
#include "host/model/DocumentBuilder.h"

#include <functional>

using namespace host::model;

namespace {

// Each test runs inside a session and gets a story whose text "ab" leaves room to insert a table
// at index 1, between the two letters.
class TableBuilderTest : public StyleTest {
protected:
    void SetUp() override {
        StyleTest::SetUp();
        host::Host::Get().StartSession();
        DocumentBuilder b(fDoc);
        fStory = b.StoryOf(b.TextFrame(0, PMRect(0, 0, 300, 300), "ab"));
    }
    void TearDown() override {
        // The session ends before the base tear-down resets the host, which is the reverse of the
        // set-up order.
        host::Host::Get().EndSession();
        StyleTest::TearDown();
    }
    // Builds the table at index 1 of the story; the table made, if any.
    UID Build(const std::string& xml, bool mm, int& answer, XMLReference element = {}) {
        // An element passed in is built as it is; otherwise the text is imported first. The answer
        // is the insertion index plus one when a table is made (1 gives 2) and the index unchanged
        // when none is made.
        if (!element.IsValid())
            element = Import(xml);
        TTableBuilder builder{mm ? kTrue : kFalse, kFalse, PMString()};
        answer = builder.CreateTable(UIDRef(&DB(), fStory), element, 1);
        const StoryData& s = *DB().Find(fStory)->story;
        auto it = s.ownedItems.find(1);
        // The table is whatever item the story owns at index 1, or kInvalidUID when nothing is
        // there.
        return it == s.ownedItems.end() ? kInvalidUID : it->second;
    }
    UID fStory;
};

// Points per millimetre: 72 points to the inch divided by 25.4 millimetres to the inch, about
// 2.835.
constexpr double kMM = 72.0 / 25.4;

// A case that makes no table leaves its counts at zero and has no check. A made case compares its
// rows, columns, header rows and footer rows.
struct Case {
    const char* name;
    const char* xml;
    bool mm;
    bool made;
    int32 rows, columns, header, footer;
    std::function<void(Database&, const Object& table)> check;
};

// Reads a row attribute as a double, or -1 when it is unset. The row must lie within the table's
// rows.
double RowAttr(const TableData& t, int32 row, ClassID cls) {
    return t.rowAttrs[static_cast<size_t>(row)].GetOr<double>(cls, -1);
}
int32 RowInt(const TableData& t, int32 row, ClassID cls) {
    return t.rowAttrs[static_cast<size_t>(row)].GetOr<int32>(cls, -1);
}

} // namespace

TEST_F(TableBuilderTest, ShapesRowsAndCells) {
    // Limits as checked: 1001 rows and 201 columns are refused, and 200 x 101 = 20200 cells is
    // refused while 100 x 200 = 20000 is built. A RowCount above the XML rows wins, but a ColCount
    // below the cells loses to them. Header and footer rows are clipped, so 3 and 3 over four rows
    // become 3 and 1.
    const std::vector<Case> cases = {
        {"first child not a row", "<Table><Cell/><Row><Cell/></Row></Table>", false, false},
        {"first row not starting with a cell", "<Table><Row><X/><Cell/></Row></Table>", false,
         false},
        {"no rows", "<Table/>", false, false},
        {"ColCount below the cells",
         "<Table ColCount=\"2\"><Row><Cell/><Cell/><Cell/></Row></Table>", false, true, 1, 3, 0, 0},
        {"ColCount 0", "<Table ColCount=\"0\"><Row><Cell/></Row></Table>", false, false},
        {"RowCount above the rows",
         "<Table RowCount=\"10\"><Row "
         "RowMin=\"7\"><Cell/></Row><Row><Cell/></Row><Row><Cell/></Row>"
         "<Row><Cell/></Row></Table>",
         false, true, 10, 1, 0, 0,
         [](Database&, const Object& t) {
             // The first row's "RowMin" of 7 lands in this row attribute, and rows past the four
             // given are left empty.
             EXPECT_EQ(RowAttr(*t.table, 0, 0xB66E), 7.0);
             EXPECT_TRUE(t.table->rowAttrs[4].IsEmpty()); // the insertion's defaults
             EXPECT_TRUE(t.table->rowAttrs[9].IsEmpty());
         }},
        {"header and footer rows",
         "<Table HeaderRows=\"1\" FooterRows=\"1\"><Row><Cell/></Row><Row><Cell/></Row>"
         "<Row><Cell/></Row></Table>",
         false, true, 3, 1, 1, 1},
        {"negative header, footer alone",
         "<Table HeaderRows=\"-1\" FooterRows=\"1\"><Row><Cell/></Row><Row><Cell/></Row></Table>",
         false, true, 2, 1, 0, 1},
        {"header and footer never exceed the rows",
         "<Table HeaderRows=\"3\" FooterRows=\"3\"><Row><Cell/></Row><Row><Cell/></Row>"
         "<Row><Cell/></Row><Row><Cell/></Row></Table>",
         false, true, 4, 1, 3, 1},
        {"repeat missing, empty, in lower case",
         "<Table RepeatHeader=\"\" RepeatFooter=\"onceperpage\"><Row><Cell/></Row></Table>", false,
         true, 1, 1, 0, 0,
         [](Database&, const Object& t) {
             // An empty repeat value gives 0, and "onceperpage" matches whatever its case, giving
             // 2.
             EXPECT_EQ(t.attrs.GetOr<int32>(0x10408, -1), 0);
             EXPECT_EQ(t.attrs.GetOr<int32>(0x10409, -1), 2);
         }},
        {"repeat missing", "<Table><Row><Cell/></Row></Table>", false, true, 1, 1, 0, 0,
         [](Database&, const Object& t) {
             // With neither attribute, both values default to 1.
             EXPECT_EQ(t.attrs.GetOr<int32>(0x10408, -1), 1);
             EXPECT_EQ(t.attrs.GetOr<int32>(0x10409, -1), 1);
         }},
        {"row defaults in points", "<Table><Row><Cell/></Row></Table>", false, true, 1, 1, 0, 0,
         [](Database&, const Object& t) {
             // A row without attributes gets these defaults, and its height becomes 2 points.
             EXPECT_EQ(RowInt(*t.table, 0, 0xB69F), 1);
             EXPECT_EQ(RowAttr(*t.table, 0, 0xB60C), 2.0);
             EXPECT_EQ(RowAttr(*t.table, 0, 0xB66E), 2.0);
             EXPECT_EQ(RowAttr(*t.table, 0, 0xB66F), 200.0);
             EXPECT_EQ(RowInt(*t.table, 0, 0xB6A1), 0);
             EXPECT_EQ(RowInt(*t.table, 0, 0x10407), 0);
             EXPECT_EQ(t.table->rowHeights[0], 2.0);
         }},
        {"row defaults in millimetres",
         "<Table><Row RowMin=\"\" RowHeight=\"\"><Cell ColWidth=\"10\"/></Row></Table>", true, true,
         1, 1, 0, 0,
         [](Database&, const Object& t) {
             // Empty "RowMin" and "RowHeight" fall back to the defaults, here read as millimetres:
             // 2 mm is about 5.669 points and 200 mm about 566.9. "ColWidth" 10 becomes about
             // 28.35 points.
             EXPECT_NEAR(RowAttr(*t.table, 0, 0xB66E), 2 * kMM, 1e-9);
             EXPECT_NEAR(RowAttr(*t.table, 0, 0xB66F), 200 * kMM, 1e-9);
             EXPECT_EQ(RowInt(*t.table, 0, 0xB69F), 1);
             EXPECT_NEAR(t.table->columnWidths[0], 10 * kMM, 1e-9);
         }},
        {"row words are contains tests",
         "<Table><Row StartRow=\"AnyWhere\" RowHeight=\"Exactly\" "
         "KeepWithNext=\"IsTrue\"><Cell/></Row>"
         "<Row StartRow=\"Anywhere\" RowHeight=\"AtLeastExactly\"><Cell/></Row>"
         "<Row StartRow=\"xNextOddPagex\" RowHeight=\"12\" KeepWithNext=\"true\"><Cell/></Row>"
         "<Row StartRow=\"NextEvenPage\"><Cell/></Row></Table>",
         false, true, 4, 1, 0, 0,
         [](Database&, const Object& t) {
             // Row words match by containment and by case. "IsTrue" sets 1 but "true" gives 0.
             // "AtLeastExactly" gives 1, like the default, even though it also contains "Exactly".
             // "xNextOddPagex" gives 5 and "NextEvenPage" gives 6.
             EXPECT_EQ(RowInt(*t.table, 0, 0x10407), 0);
             EXPECT_EQ(RowInt(*t.table, 0, 0xB69F), 0);
             EXPECT_EQ(RowInt(*t.table, 0, 0xB6A1), 1);
             EXPECT_EQ(RowInt(*t.table, 1, 0x10407), 0);
             EXPECT_EQ(RowInt(*t.table, 1, 0xB69F), 1);
             EXPECT_EQ(RowInt(*t.table, 2, 0x10407), 5);
             EXPECT_EQ(RowInt(*t.table, 2, 0xB69F), 1);
             EXPECT_EQ(RowInt(*t.table, 2, 0xB6A1), 0);
             EXPECT_EQ(RowInt(*t.table, 3, 0x10407), 6);
         }},
        {"spans merge, later cells keep their column",
         "<Table><Row><Cell HorStradle=\"1\" ColWidth=\"30\"/><Cell ColWidth=\"40\"/><Cell/></Row>"
         "<Row><Cell VerStradle=\"-3\"/><Cell VerStradle=\"x\"/><Cell HorStradle=\"99\"/></Row>"
         "</Table>",
         false, true, 2, 3, 0, 0,
         [](Database&, const Object& t) {
             // HorStradle 1 widens the first cell over two columns, so both positions answer the
             // same cell. VerStradle values of -3 and "x" leave a single row.
             const Cell* a = t.table->CellAt(0, 0);
             ASSERT_TRUE(a);
             EXPECT_EQ(a->columnSpan, 2);
             EXPECT_EQ(a->rowSpan, 1);
             EXPECT_EQ(t.table->CellAt(0, 1), a);
             EXPECT_EQ(t.table->CellAt(1, 0)->rowSpan, 1);
             EXPECT_EQ(t.table->CellAt(1, 1)->rowSpan, 1);
             // The last cell placed in a column gives its width; none is 120.
             EXPECT_EQ(t.table->columnWidths, (std::vector<double>{120, 120, 120}));
         }},
        {"a column width then none",
         "<Table><Row><Cell ColWidth=\"30\"/></Row><Row><Cell/></Row></Table>", false, true, 2, 1,
         0, 0, [](Database&, const Object& t) { EXPECT_EQ(t.table->columnWidths[0], 120.0); }},
        {"a cell style created", "<Table><Row><Cell CellStyle=\"Fresh\"/><Cell/></Row></Table>",
         false, true, 1, 2, 0, 0,
         [](Database& db, const Object& t) {
             // The missing cell style "Fresh" is created and given only to the cell that names it.
             UID fresh = FindStyle(db, Kind::kCellStyle, "Fresh");
             ASSERT_NE(fresh, kInvalidUID);
             EXPECT_EQ(t.table->CellAt(0, 0)->style, fresh);
             EXPECT_EQ(t.table->CellAt(0, 1)->style, kInvalidUID);
         }},
        {"a table style created on the basic one",
         "<Table TableStyle=\"Striped\"><Row><Cell/></Row></Table>", false, true, 1, 1, 0, 0,
         [](Database& db, const Object& t) {
             // A table style that does not exist yet is created based on "[Basic Table]".
             UID s = FindStyle(db, Kind::kTableStyle, "Striped");
             ASSERT_NE(s, kInvalidUID);
             EXPECT_EQ(t.table->style, s);
             EXPECT_EQ(db.Find(s)->attrs.GetOr<UID>(prop::kBasedOn, kInvalidUID),
                       FindStyle(db, Kind::kTableStyle, "[Basic Table]"));
         }},
        {"three paragraphs in a cell",
         "<Table><Row><Cell><ParagraphStyle Style=\"Head\">one</ParagraphStyle>"
         "<ParagraphStyle>two</ParagraphStyle><ParagraphStyle Style=\"Head\">three"
         "</ParagraphStyle></Cell><Cell/><Cell><X/></Cell></Row></Table>",
         false, true, 1, 3, 0, 0,
         [](Database& db, const Object& t) {
             // Paragraphs are joined by a return, so "two" starts at offset 4 and "three" at
             // offset 8. The paragraph without "Style" takes "Default".
             const StoryData& first = *db.Find(t.table->CellAt(0, 0)->story)->story;
             EXPECT_EQ(first.text, U"one\rtwo\rthree\r");
             UID head = FindStyle(db, Kind::kParagraphStyle, "Head");
             ASSERT_NE(head, kInvalidUID);
             EXPECT_EQ(first.paragraphStyles.At(0, kInvalidUID), head);
             EXPECT_EQ(first.paragraphStyles.At(4, kInvalidUID),
                       FindStyle(db, Kind::kParagraphStyle, "Default"));
             EXPECT_EQ(first.paragraphStyles.At(8, kInvalidUID), head);
             // No children, or none a paragraph: the cell stays empty.
             EXPECT_EQ(db.Find(t.table->CellAt(0, 1)->story)->story->text, U"\r");
             EXPECT_EQ(db.Find(t.table->CellAt(0, 2)->story)->story->text, U"\r");
         }},
        {"a merged cell holds its text, a table in a cell's paragraph is built",
         "<Table><Row><Cell HorStradle=\"1\"><ParagraphStyle>a<Table><Row><Cell>"
         "<ParagraphStyle>in</ParagraphStyle></Cell></Row></Table>b</ParagraphStyle></Cell>"
         "<Cell/></Row></Table>",
         false, true, 1, 2, 0, 0,
         [](Database& db, const Object& t) {
             // The merged cell's story holds "a", the inner table's anchor at offset 1 and then
             // "b", and it owns the nested table at that offset.
             const StoryData& cell = *db.Find(t.table->CellAt(0, 0)->story)->story;
             EXPECT_EQ(t.table->CellAt(0, 1), t.table->CellAt(0, 0));
             EXPECT_EQ(cell.text,
                       std::u32string(U"a") + host::model::textchar::kTableAnchor + U"b\r");
             auto inner = cell.ownedItems.find(1);
             ASSERT_NE(inner, cell.ownedItems.end());
             const Object* nested = db.Find(inner->second);
             ASSERT_TRUE(nested && nested->table);
             EXPECT_EQ(db.Find(nested->table->CellAt(0, 0)->story)->story->text, U"in\r");
         }},
        {"too many rows", "<Table RowCount=\"1001\"><Row><Cell/></Row></Table>", false, false},
        {"too many columns", "<Table ColCount=\"201\"><Row><Cell/></Row></Table>", false, false},
        {"too many cells", "<Table RowCount=\"200\" ColCount=\"101\"><Row><Cell/></Row></Table>",
         false, false},
        {"the largest grid", "<Table RowCount=\"100\" ColCount=\"200\"><Row><Cell/></Row></Table>",
         false, true, 100, 200, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int answer = 0;
        UID t = Build(c.xml, c.mm, answer);
        EXPECT_EQ(answer, c.made ? 2 : 1);
        ASSERT_EQ(t != kInvalidUID, c.made);
        if (!c.made)
            continue;
        const Object& table = *DB().Find(t);
        EXPECT_EQ(table.table->rows, c.rows);
        EXPECT_EQ(table.table->columns, c.columns);
        EXPECT_EQ(table.table->headerRows, c.header);
        EXPECT_EQ(table.table->footerRows, c.footer);
        if (c.check)
            c.check(DB(), table);
        // The next case inserts at the same place.
        cmd::DeleteText(DB(), fStory, 1, 1);
    }
}

// When the table style command fails, no table is made and the answer stays 1.
TEST_F(TableBuilderTest, AFailedTableStyleMakesNoTable) {
    host::Host::Get().FailCommandsOfClass(kNewTableStyleCmdBoss);
    int answer = 0;
    EXPECT_EQ(Build("<Table TableStyle=\"New\"><Row><Cell/></Row></Table>", false, answer),
              kInvalidUID);
    EXPECT_EQ(answer, 1);
    // Without a style name nothing is created, so the table is made.
    EXPECT_NE(Build("<Table><Row><Cell/></Row></Table>", false, answer), kInvalidUID);
}

// A failed cell style command stops the rest of that cell's set-up, but not the cells after it.
TEST_F(TableBuilderTest, AFailedCellStyleLeavesTheCellAlone) {
    host::Host::Get().FailCommandsOfClass(kNewCellStyleCmdBoss);
    int answer = 0;
    UID t = Build("<Table><Row><Cell CellStyle=\"New\" HorStradle=\"1\" ColWidth=\"50\"/><Cell/>"
                  "</Row></Table>",
                  false, answer);
    ASSERT_NE(t, kInvalidUID);
    const TableData& td = *DB().Find(t)->table;
    EXPECT_EQ(td.CellAt(0, 0)->columnSpan, 1); // no merge
    EXPECT_EQ(td.columnWidths[0], 10.0);       // no width
    EXPECT_EQ(td.columnWidths[1], 120.0);      // the next cell is built
}

TEST_F(TableBuilderTest, TablesInCellsStopEightDeep) {
    // Tables nested in cells: the innermost one is nine deep.
    std::string xml;
    // Nine tables are nested Table > Row > Cell, each inside the previous table's cell.
    for (int i = 0; i < 9; ++i)
        xml += "<Table><Row><Cell>";
    for (int i = 0; i < 9; ++i)
        xml += "</Cell></Row></Table>";
    XMLReference outer = Import(xml);
    std::vector<XMLReference> tables{outer};
    // Follows the first child of each table, row and cell down to the next table, collecting all
    // nine levels.
    for (int i = 1; i < 9; ++i) {
        InterfacePtr<IIDXMLElement> t(tables.back().Instantiate());
        InterfacePtr<IIDXMLElement> row(t->GetNthChild(0).Instantiate());
        InterfacePtr<IIDXMLElement> cell(row->GetNthChild(0).Instantiate());
        tables.push_back(cell->GetNthChild(0));
    }
    int answer = 0;
    EXPECT_NE(Build("", false, answer, tables[7]), kInvalidUID); // eighth level
    cmd::DeleteText(DB(), fStory, 1, 1);
    // The ninth level is refused even when it is built straight from its own element, so the depth
    // comes from the element's place in the XML.
    EXPECT_EQ(Build("", false, answer, tables[8]), kInvalidUID); // ninth
    EXPECT_EQ(answer, 1);
}

TEST_F(TableBuilderTest, NoStoryOrNoDocument) {
    XMLReference table = Import("<Table><Row><Cell/></Row></Table>");
    TTableBuilder builder{kFalse, kFalse, PMString()};
    // A UIDRef that is not a story, here the database root, or a null one, makes nothing and
    // answers the index 4 unchanged.
    EXPECT_EQ(builder.CreateTable(UIDRef(&DB(), DB().RootUID()), table, 4), 4);
    EXPECT_EQ(builder.CreateTable(UIDRef(), table, 4), 4);
    Database free;
    ASSERT_EQ(ImportXMLText(free, "<Table><Row><Cell/></Row></Table>"), kSuccess);
    XMLReference freeTable(&free, free.Find(XMLRootElement(free))->children.back());
    // An element living in a separate database is still built into the story, answering 2.
    EXPECT_EQ(builder.CreateTable(UIDRef(&DB(), fStory), freeTable, 1), 2);
}
