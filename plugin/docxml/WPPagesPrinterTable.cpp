// Table markup: the "Table" element with its counts, style and repeat
// settings, a "Row" per row and a "Cell" per column, the cell that starts at
// a place holding its text as paragraphs.
#include "WPPagesPrinter.h"

#include "WPGeneralFunctions.h"
#include "WPModel.h"
#include "WPWords.h"

#include "host/model/Document.h"

using namespace host::model;

namespace {

// Table and row attributes, by class.
constexpr ClassID kHeaderRepeat = 0x10408, kFooterRepeat = 0x10409, kRowMinHeight = 0xB66E,
                  kRowMaxHeight = 0xB66F, kRowHeightMode = 0xB69F, kRowStart = 0x10407,
                  kRowKeepWithNext = 0xB6A1;

// Appends ` name="value"` with the value escaped for an attribute. An empty value is still written
// as `name=""`, so every Table, Row and Cell element carries each of its attributes.
void Attr(PMString& out, const char* name, const PMString& value) {
    out += " ";
    out += name;
    out += "=\"";
    out += WPGeneralFunctions::EscapeAttributeValue(value);
    out += "\"";
}

// Returns an empty name when the UID is not in the database, so a missing style becomes an empty
// attribute rather than an error.
PMString StyleName(const Database& db, UID style) {
    const Object* s = db.Find(style);
    return s ? s->name : PMString();
}

} // namespace

// Returns an empty string when the database, the story object, its story data, the table object or
// its table data is missing. Otherwise it writes one Table element holding td.rows Row elements,
// each holding td.columns Cell elements.
PMString WPPagesPrinter::CollectTableContent(const UIDRef& story, const UIDRef& table) {
    PMString out;
    Database* db = WPModel::DB(table);
    const Object* s = WPModel::Obj(story);
    const Object* t = WPModel::Obj(table);
    if (!db || !s || !s->story || !t || !t->table)
        return out;
    const TableData& td = *t->table;

    out += "<Table";
    Attr(out, "HeaderRows", WPModel::Int(td.headerRows));
    Attr(out, "FooterRows", WPModel::Int(td.footerRows));
    Attr(out, "ColCount", WPModel::Int(td.columns));
    Attr(out, "RowCount", WPModel::Int(td.rows));
    Attr(out, "TableStyle", StyleName(*db, td.style));
    // When the table has no repeat attribute, code 1 is looked up in the kRepeat word family.
    Attr(out, "RepeatHeader", wpwords::kRepeat.Find(t->attrs.GetOr<int32>(kHeaderRepeat, 1)));
    Attr(out, "RepeatFooter", wpwords::kRepeat.Find(t->attrs.GetOr<int32>(kFooterRepeat, 1)));
    out += ">";
    for (int32 r = 0; r < td.rows; ++r) {
        // The shared empty list stands in for rows past the end of rowAttrs. Those rows are
        // written with the defaults: min and max 10.0, height mode 0, start 0 and KeepWithNext
        // False.
        static const host::model::AttributeList kNoAttrs;
        const host::model::AttributeList& row = static_cast<size_t>(r) < td.rowAttrs.size()
                                                    ? td.rowAttrs[static_cast<size_t>(r)]
                                                    : kNoAttrs;
        out += "<Row";
        Attr(out, "RowMin", WPModel::NumMM(row.GetOr<double>(kRowMinHeight, 10.0)));
        Attr(out, "RowMax", WPModel::NumMM(row.GetOr<double>(kRowMaxHeight, 10.0)));
        Attr(out, "RowHeight", wpwords::kRowHeight.Find(row.GetOr<int32>(kRowHeightMode, 0)));
        Attr(out, "StartRow", wpwords::kStartRow.Find(row.GetOr<int32>(kRowStart, 0)));
        Attr(out, "KeepWithNext", row.GetOr<int32>(kRowKeepWithNext, 0) != 0 ? "True" : "False");
        out += ">";
        // Every grid position gets a Cell element, even one covered by another cell's span. This
        // keeps each Row at ColCount cells.
        for (int32 c = 0; c < td.columns; ++c) {
            const Cell* cell = td.CellAt(r, c);
            // Only the position where the cell's own row and column match gets the spans and the
            // text. For example, if CellAt(0,2) yields a cell whose origin is (0,1), then starts
            // is false at (0,2). That position writes zero spans and no text, though its CellStyle
            // still comes from that cell.
            bool starts = cell && cell->row == r && cell->column == c;
            // Columns without a stored width are written as 0.0.
            double width = static_cast<size_t>(c) < td.columnWidths.size()
                               ? td.columnWidths[static_cast<size_t>(c)]
                               : 0.0;
            out += "<Cell";
            Attr(out, "CellStyle", cell ? StyleName(*db, cell->style) : PMString());
            Attr(out, "ColWidth", WPModel::NumMM(width));
            // Spans are written as the count beyond the first cell. A columnSpan of 3 gives
            // HorStradle 2, and a single cell gives 0.
            Attr(out, "HorStradle", WPModel::Int(starts ? cell->columnSpan - 1 : 0));
            Attr(out, "VerStradle", WPModel::Int(starts ? cell->rowSpan - 1 : 0));
            out += ">";
            if (starts) {
                // The cell's text is a story of its own.
                UIDRef cellStory(db, WPModel::CellStory(*db, table.GetUID(), r, c));
                if (const Object* cs = WPModel::Obj(cellStory); cs && cs->story) {
                    WideString text;
                    // The whole cell story is collected, from offset 0 to its text length.
                    CollectParagraphText(cellStory, &text, 0,
                                         static_cast<int>(cs->story->text.size()));
                    out += PMString(text);
                }
            }
            out += "</Cell>";
        }
        out += "</Row>";
    }
    out += "</Table>";
    return out;
}
