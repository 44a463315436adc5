// Table markup: shapes (plain, merged, empty), row and table words, and cell
// text written as paragraphs through the story walk.
#include "WriterTestSupport.h"

#include "host/model/Document.h"

using namespace host::model;

namespace {

class TableMarkup : public DocsTest {
protected:
    void SetUp() override {
        DocsTest::SetUp();
        b = std::make_unique<DocumentBuilder>();
        // Each test gets a frame holding "ab" and its story, and tables are inserted into that
        // story.
        frame = b->TextFrame(0, PMRect(36, 36, 336, 336), "ab");
        story = b->StoryOf(frame);
    }
    UIDRef R(UID u) { return b->Ref(u); }
    // Prints the markup of one table only, with the pages printer built on the document root.
    std::string Table(UID table) {
        WPPagesPrinter writer(R(b->DB().RootUID()), 1);
        return Utf8(writer.CollectTableContent(R(story), R(table)));
    }
    std::unique_ptr<DocumentBuilder> b;
    UID frame, story;
};

} // namespace

TEST_F(TableMarkup, PlainGridWithTextInEveryCell) {
    // The table goes in at text position 1, with 2 rows and 3 columns, so the story walk later
    // finds it between "a" and "b".
    UID table = cmd::InsertTable(b->DB(), story, 1, 2, 3);
    ASSERT_NE(table, kInvalidUID);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            cmd::SetCellText(b->DB(), table, r, c, PMString(std::to_string(r * 3 + c)));
    pugi::xml_document doc = ParseFragment(Table(table));
    auto t = doc.child("root").child("Table");
    std::vector<std::string> names;
    // Attribute names are collected in order, so the check also fixes the order they are written
    // in.
    for (auto a : t.attributes())
        names.push_back(a.name());
    EXPECT_EQ(names, (std::vector<std::string>{"HeaderRows", "FooterRows", "ColCount", "RowCount",
                                               "TableStyle", "RepeatHeader", "RepeatFooter"}));
    EXPECT_STREQ(t.attribute("ColCount").value(), "3");
    EXPECT_STREQ(t.attribute("RowCount").value(), "2");
    EXPECT_STREQ(t.attribute("TableStyle").value(), "[Basic Table]");
    int rows = 0, text = 0;
    for (auto row : t.children("Row")) {
        ++rows;
        // A default row is written as 10 mm min and max, in host text, with height "Exactly".
        EXPECT_STREQ(row.attribute("RowMin").value(), MMHostText(10).c_str());
        EXPECT_STREQ(row.attribute("RowMax").value(), MMHostText(10).c_str());
        EXPECT_STREQ(row.attribute("RowHeight").value(), "Exactly");
        EXPECT_STREQ(row.attribute("StartRow").value(), "AnyWhere");
        EXPECT_STREQ(row.attribute("KeepWithNext").value(), "False");
        int cells = 0;
        for (auto cell : row.children("Cell")) {
            ++cells;
            EXPECT_STREQ(cell.attribute("HorStradle").value(), "0");
            EXPECT_STREQ(cell.attribute("VerStradle").value(), "0");
            // Cell text appears as ParagraphStyle content, and the counter follows the same
            // row-by-row order.
            EXPECT_STREQ(cell.child("ParagraphStyle").child_value(),
                         std::to_string(text++).c_str());
        }
        EXPECT_EQ(cells, 3);
    }
    EXPECT_EQ(rows, 2);
    // Inside its story the table stands between CDATA sections.
    WideString out;
    // CollectContent walks the frame's whole story, so the table markup sits inside the text runs.
    WPPagesPrinter(R(b->DB().RootUID()), 1).CollectContent(R(frame), &out);
    EXPECT_NE(Utf8(out).find("<![CDATA[a]]><Table "), std::string::npos);
    EXPECT_NE(Utf8(out).find("</Table><![CDATA[b]]>"), std::string::npos);
    ParseFragment(Utf8(out));
}

TEST_F(TableMarkup, AMergedCellSpansItsPlaces) {
    UID table = cmd::InsertTable(b->DB(), story, 1, 4, 3);
    // Merges rows 1 to 3 and columns 0 to 1; the anchor reports one extra column as HorStradle 1
    // and two extra rows as VerStradle 2.
    ASSERT_EQ(cmd::MergeCells(b->DB(), table, 1, 0, 3, 2), kSuccess);
    cmd::SetCellText(b->DB(), table, 1, 0, "merged");
    pugi::xml_document doc = ParseFragment(Table(table));
    int r = 0, withContent = 0, spanned = 0;
    for (auto row : doc.child("root").child("Table").children("Row")) {
        int c = 0;
        for (auto cell : row.children("Cell")) {
            bool anchor = r == 1 && c == 0;
            EXPECT_STREQ(cell.attribute("HorStradle").value(), anchor ? "1" : "0");
            EXPECT_STREQ(cell.attribute("VerStradle").value(), anchor ? "2" : "0");
            if (cell.first_child())
                ++withContent;
            // The merged block is 3 rows by 2 columns, 6 places minus the anchor gives 5, each
            // written as an empty Cell, so every row still has 3 cells.
            if (r >= 1 && c < 2 && !anchor) {
                ++spanned;
                EXPECT_FALSE(cell.first_child());
            }
            ++c;
        }
        EXPECT_EQ(c, 3);
        ++r;
    }
    EXPECT_EQ(spanned, 5);
    // Only the second row's first cell, the anchor, holds the text.
    EXPECT_STREQ(doc.child("root")
                     .child("Table")
                     .child("Row")
                     .next_sibling()
                     .child("Cell")
                     .child("ParagraphStyle")
                     .child_value(),
                 "merged");
}

TEST_F(TableMarkup, RowAndTableWords) {
    UID table = cmd::InsertTable(b->DB(), story, 1, 7, 1);
    struct Row {
        int32 start;
        const char* word;
    } starts[] = {{0, "AnyWhere"}, {1, "AnyWhere"},    {2, "NextColumn"},  {3, "NextFrame"},
                  {4, "NextPage"}, {5, "NextOddPage"}, {6, "NextEvenPage"}};
    for (int r = 0; r < 7; ++r) {
        AttributeList a;
        // Start codes 0 and 1 both give "AnyWhere".
        a.Set(0x10407, starts[r].start);
        // Rows 1 and 2 get a nonzero 0xB69F and are written "AtLeast"; the others stay "Exactly".
        a.Set(0xB69F, int32(r == 1 ? 1 : r == 2 ? 5 : 0));
        // Only row 3 gets 2 in 0xB6A1, which writes KeepWithNext "True".
        a.Set(0xB6A1, int32(r == 3 ? 2 : 0));
        ASSERT_EQ(cmd::SetRowAttributes(b->DB(), table, r, 1, a), kSuccess);
    }
    // Header and footer get the same code; 1 and 3 both give "OncePerFrame".
    const std::pair<int32, const char*> repeats[] = {
        {0, "EveryTextColumn"}, {1, "OncePerFrame"}, {2, "OncePerPage"}, {3, "OncePerFrame"}};
    for (const auto& [code, word] : repeats) {
        AttributeList a;
        a.Set(0x10408, code);
        a.Set(0x10409, code);
        // The attributes are reset and the table is printed again on each round.
        cmd::SetTableAttributes(b->DB(), table, a);
        pugi::xml_document doc = ParseFragment(Table(table));
        auto t = doc.child("root").child("Table");
        EXPECT_STREQ(t.attribute("RepeatHeader").value(), word) << code;
        EXPECT_STREQ(t.attribute("RepeatFooter").value(), word) << code;
        int r = 0;
        for (auto row : t.children("Row")) {
            EXPECT_STREQ(row.attribute("StartRow").value(), starts[r].word) << r;
            EXPECT_STREQ(row.attribute("RowHeight").value(),
                         r == 1 || r == 2 ? "AtLeast" : "Exactly");
            EXPECT_STREQ(row.attribute("KeepWithNext").value(), r == 3 ? "True" : "False");
            ++r;
        }
    }
}

TEST_F(TableMarkup, NamesAreEscapedAndEmptyTablesClose) {
    // The style names hold &, ", < and >, which must be escaped in the attributes that name them.
    UID tableStyle = cmd::NewStyle(b->DB(), Kind::kTableStyle, "T&S \"x\"", kInvalidUID, {});
    UID cellStyle = cmd::NewStyle(b->DB(), Kind::kCellStyle, "C<&>", kInvalidUID, {});
    UID table = cmd::InsertTable(b->DB(), story, 1, 1, 2, 0, 0, 10.0, 10.0, tableStyle);
    // Only the second cell of the row gets the cell style, so the first cell writes none.
    ASSERT_EQ(cmd::ApplyCellStyle(b->DB(), table, 0, 1, 1, 1, cellStyle), kSuccess);
    pugi::xml_document doc = ParseFragment(Table(table));
    auto t = doc.child("root").child("Table");
    EXPECT_STREQ(t.attribute("TableStyle").value(), "T&S \"x\"");
    EXPECT_STREQ(t.child("Row").child("Cell").next_sibling().attribute("CellStyle").value(),
                 "C<&>");
    EXPECT_STREQ(t.child("Row").child("Cell").attribute("ColWidth").value(),
                 MMHostText(10).c_str());
    // A table without rows: the start tag and the end tag.
    b->DB().Find(table)->table->rows = 0;
    std::string empty = Table(table);
    // The last ten characters show the start tag's final attribute closing, then the end tag
    // straight after, with no rows between.
    EXPECT_EQ(empty.substr(empty.size() - 10), "\"></Table>");
    EXPECT_EQ(empty.find("<Row"), std::string::npos);
    // Not a table.
    EXPECT_EQ(Table(frame), "");
}
