/*
 * Builds a table in a story from a "Table" XML element. CreateTable checks the element's shape and
 * size limits, finds or creates the table style and inserts the table at the text index. It then
 * calls DoRow for each child, and DoRow calls DoCell for each child of its row. DoRow and DoCell
 * each re-check the story, the table and the tags, so children with other tags are skipped. Row
 * and column numbers are child positions in the XML, and cell text is written by a TPagesBuilder
 * made with mmFlag, useHighRes and baseFolder.
 */
#include "TTableBuilder.h"

#include "TGeneric.h"
#include "TPagesBuilder.h"

#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/model/TextAttribute.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace hm = host::model;

namespace {

// Row and table attribute classes.
constexpr ClassID kRowHeightMode = 0xB69F;
constexpr ClassID kRowMinimum = 0xB60C;
constexpr ClassID kRowMinimumHeight = 0xB66E;
constexpr ClassID kRowMaximumHeight = 0xB66F;
constexpr ClassID kRowKeepWithNext = 0xB6A1;
constexpr ClassID kRowStart = 0x10407;
constexpr ClassID kHeaderRepeat = 0x10408;
constexpr ClassID kFooterRepeat = 0x10409;

constexpr PMReal kDefaultColumnWidth = 120.0; // points

// An ASCII name or word of the vocabulary as a wide string, without decoding
// it as UTF-8: the builder asks for several per cell.
WideString Ascii(const char* s) {
    // Each byte becomes one UTF-16 unit, so "Row" gives u"Row".
    return WideString(std::u16string(s, s + std::char_traits<char>::length(s)));
}

// Whether the wide text is the ASCII text, compared as it is.
bool SameAscii(std::u16string_view wide, const char* ascii) {
    // Lengths are compared first, then unit by unit. The unsigned char cast keeps a byte above
    // 0x7F from comparing as a negative value.
    const size_t n = std::char_traits<char>::length(ascii);
    if (wide.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (wide[i] != static_cast<unsigned char>(ascii[i]))
            return false;
    return true;
}

struct Element {
    InterfacePtr<IIDXMLElement> e;
    explicit Element(const XMLReference& r) : e(r.Instantiate()) {}
    // Returns false for an element that failed to instantiate.
    bool Is(const char* tag) const { return e && SameAscii(e->GetTagView(), tag); }
    // The attribute's value where the element holds it, also when empty; null
    // when it is missing.
    const PMString* Find(const char* name) const {
        return e ? e->FindAttribute(std::string_view(name)) : nullptr;
    }
    // The attribute's value, also when empty; fallback when it is missing.
    WideString Attr(const char* name, WideString fallback = {}) const {
        const PMString* v = Find(name);
        return v ? WideString(*v) : fallback;
    }
};

hm::Database* StoryDB(const UIDRef& story) {
    hm::Database* db = hm::ModelDB(story);
    const hm::Object* o = db ? db->Find(story.GetUID()) : nullptr;
    // Returns the database only when the UID names a story object with story data. Otherwise it
    // returns null, and the builders return early.
    return o && o->kind == hm::Kind::kStory && o->story ? db : nullptr;
}

bool IsTable(const UIDRef& table) {
    const hm::Object* o = hm::FindObject(table);
    // Returns true only when the UID names a table object that has table data.
    return o && o->kind == hm::Kind::kTable && o->table;
}

// "OncePerFrame" 1, "OncePerPage" 2, any other value 0; missing: 1.
int32 Repeat(const Element& table, const char* name) {
    // A missing attribute takes the "OncePerFrame" fallback, which is why missing yields 1.
    WideString v = table.Attr(name, Ascii("OncePerFrame"));
    if (TGeneric::CompareWStr(v, Ascii("OncePerFrame"), 0))
        return 1;
    if (TGeneric::CompareWStr(v, Ascii("OncePerPage"), 0))
        return 2;
    return 0;
}

// An attribute read for its text tests: missing or empty gives the default.
PMString RowValue(const Element& row, const char* name, const char* fallback) {
    WideString v = row.Attr(name);
    // Unlike Attr, a present but empty attribute also takes the default.
    return v.empty() ? PMString(fallback) : PMString(v);
}

// How many "Table" elements enclose this one (its own excluded).
int32 TableNesting(const XMLReference& table) {
    int32 n = 0;
    Element e(table);
    // The walk starts at the parent, so the table itself is never counted.
    XMLReference up = e.e ? e.e->GetParent() : XMLReference();
    // The walk stops after 4096 steps, at an invalid reference or at a parent that fails to
    // instantiate.
    for (int guard = 0; guard < 4096 && up.IsValid(); ++guard) {
        Element p(up);
        if (!p.e)
            break;
        if (p.Is("Table"))
            ++n;
        up = p.e->GetParent();
    }
    return n;
}

// An attribute of the class through the data interface Face, set to v: the
// value such an object reports, applied without the object.
template <class Face, class T> void Apply(ClassID cls, const T& v, AttributeBossList& list) {
    using Value = decltype(std::declval<Face>().Get());
    constexpr PMIID kIID = static_cast<PMIID>(Face::kDefaultIID);
    // An attribute that cannot be made is skipped without notice. Callers detect this by counting
    // the bosses in the list.
    if (hm::CanMakeTextAttribute(cls, kIID))
        list.ApplyValue(cls, hm::TextAttributeValue<Value, kIID>(Value(v)));
}

// A span of n + 1 rows or columns, 1 for what is no positive number, and
// never past the grid's end.
int32 Span(const Element& cell, const char* name, int32 start, int32 limit) {
    const PMString* v = cell.Find(name);
    // int64 keeps the +1 from overflowing when the text holds the largest int32. For example, "2"
    // gives a span of 3.
    int64 span =
        !v || v->IsEmpty() ? 1 : int64(TGeneric::ToInt32(std::u16string_view(v->Raw()))) + 1;
    if (span < 1)
        span = 1;
    // The span is clamped to the cells left from start. With "2" at column 3 of 10, 7 columns
    // remain, so the span is 3. At column 9 only 1 remains, so it is 1.
    return static_cast<int32>(std::min<int64>(span, std::max(1, limit - start)));
}

} // namespace

int TTableBuilder::CreateTable(const UIDRef& story, const XMLReference& table, int textIndex) {
    hm::Database* db = StoryDB(story);
    if (!db)
        return textIndex;
    Element t(table);
    // The element is rejected unless it is tagged "Table", has children, and its first child is a
    // "Row" whose first child is a "Cell".
    if (!t.Is("Table") || t.e->GetChildCount() < 1)
        return textIndex;
    XMLReference firstRowRef = t.e->GetNthChild(0);
    Element firstRow(firstRowRef);
    if (!firstRow.Is("Row") || firstRow.e->GetChildCount() < 1 ||
        !Element(firstRow.e->GetNthChild(0)).Is("Cell"))
        return textIndex;
    // Tables nested too deeply are dropped, and the text index is returned unchanged.
    if (TableNesting(table) >= kMaxNesting)
        return textIndex;

    auto has = [&](const char* n) { return t.Find(n) != nullptr; };
    auto integer = [&](const char* n) { return TGeneric::ToInt32(t.Attr(n)); };
    int32 header = std::max(0, integer("HeaderRows"));
    int32 footer = std::max(0, integer("FooterRows"));
    PMString styleName(t.Attr("TableStyle"));
    int32 headerRepeat = Repeat(t, "RepeatHeader");
    int32 footerRepeat = Repeat(t, "RepeatFooter");
    // An explicit ColCount is used but never falls below the first row's cell count. ColCount "2"
    // with 4 cells gives 4, while "0" rejects the table.
    int32 columns = has("ColCount") ? integer("ColCount") : firstRow.e->GetChildCount();
    if (columns <= 0)
        return textIndex;
    columns = std::max(columns, firstRow.e->GetChildCount());
    // Rows follow the same rule, against the table's child count.
    int32 rows = has("RowCount") ? integer("RowCount") : t.e->GetChildCount();
    if (rows <= 0)
        return textIndex;
    rows = std::max(rows, t.e->GetChildCount());
    // The product is taken in int64 so it cannot overflow. All limits are checked before anything
    // in the document changes.
    if (rows > kMaxRows || columns > kMaxColumns || int64(rows) * columns > kMaxCells)
        return textIndex;
    // The header is clamped to the rows, then the footer to the rows left over. With 5 rows,
    // HeaderRows 7 and FooterRows 3, the table gets 5 header rows and 0 footer rows.
    header = std::min(header, rows);
    footer = std::min(footer, rows - header);

    // The table style, made empty on "[Basic Table]" when the document lacks it.
    if (!db->GetDocument())
        return textIndex;
    UID style = hm::FindStyle(*db, hm::Kind::kTableStyle, styleName);
    // A named style the document lacks is created based on "[Basic Table]". An empty name is
    // looked up as it is and never created.
    if (style == kInvalidUID && !styleName.IsEmpty()) {
        UID basic = hm::FindStyle(*db, hm::Kind::kTableStyle, "[Basic Table]");
        if (hm::cmd::NewStyle(*db, hm::Kind::kTableStyle, styleName, basic, {}) == kInvalidUID)
            return textIndex;
        style = hm::FindStyle(*db, hm::Kind::kTableStyle, styleName);
    }
    UID made = hm::cmd::InsertTable(*db, story.GetUID(), textIndex, rows, columns, header, footer,
                                    10.0, 10.0, style);
    if (made == kInvalidUID)
        return textIndex;
    UIDRef tableRef(db, made);
    // Every child is passed on, and DoRow skips those not tagged "Row".
    for (int32 i = 0; i < t.e->GetChildCount(); ++i)
        DoRow(story, tableRef, table, t.e->GetNthChild(i));

    AttributeBossList repeat;
    Apply<ITableAttrInt32>(kHeaderRepeat, headerRepeat, repeat);
    Apply<ITableAttrInt32>(kFooterRepeat, footerRepeat, repeat);
    // The repeat attributes are set only when both could be made.
    if (repeat.CountBosses() == 2)
        hm::cmd::SetTableAttributes(*db, made, repeat.GetList());
    return textIndex + 1;
}

void TTableBuilder::DoRow(const UIDRef& story, const UIDRef& table,
                          const XMLReference& tableElement, const XMLReference& rowElement) {
    hm::Database* db = StoryDB(story);
    Element t(tableElement), row(rowElement);
    if (!db || !IsTable(table) || !t.Is("Table") || !row.Is("Row"))
        return;
    // A missing or empty row attribute takes the default given here.
    PMString heightMode = RowValue(row, "RowHeight", "AtLeast");
    PMReal minimum = TGeneric::ToPMReal(WideString(RowValue(row, "RowMin", "2")));
    PMReal maximum = TGeneric::ToPMReal(WideString(RowValue(row, "RowMax", "200")));
    PMString start = RowValue(row, "StartRow", "Anywhere");
    PMString keep = RowValue(row, "KeepWithNext", "False");
    // With mmFlag set, RowMin and RowMax are read as millimetres, defaults included, so "2" means
    // 2 mm.
    if (mmFlag) {
        minimum = TGeneric::ConvertMMToPoint(minimum);
        maximum = TGeneric::ConvertMMToPoint(maximum);
    }
    int32 mode = 1;
    // Mode 0 needs "Exactly" and no "AtLeast" in the text. Everything else, unknown text included,
    // gives 1.
    if (!heightMode.Contains("AtLeast") && heightMode.Contains("Exactly"))
        mode = 0;
    static const std::pair<const char*, int32> kStarts[] = {
        {"Anywhere", 0}, {"NextColumn", 2},  {"NextFrame", 3},
        {"NextPage", 4}, {"NextOddPage", 5}, {"NextEvenPage", 6},
    };
    int32 startCode = 0;
    // The first listed word contained in the text wins. No word gives code 1, and text containing
    // no listed word gives 0.
    for (const auto& [word, code] : kStarts)
        if (start.Contains(word)) {
            startCode = code;
            break;
        }
    // r is the row's position among all children of the table, so a non-Row child before it shifts
    // the row down.
    int32 r = t.e->GetChildIndex(rowElement);
    AttributeBossList list;
    Apply<ITableAttrInt32>(kRowHeightMode, mode, list);
    Apply<ITableAttrRealNumber>(kRowMinimum, minimum, list);
    // The same minimum is written to two classes.
    Apply<ITableAttrRealNumber>(kRowMinimumHeight, minimum, list);
    Apply<ITableAttrRealNumber>(kRowMaximumHeight, maximum, list);
    Apply<ITableAttrInt32>(kRowKeepWithNext, keep.Contains("True") ? 1 : 0, list);
    Apply<ITableAttrInt32>(kRowStart, startCode, list);
    // All six attributes must be made and set for this single row. Otherwise none of the row's
    // cells are built.
    if (list.CountBosses() != 6 ||
        hm::cmd::SetRowAttributes(*db, table.GetUID(), r, 1, list.GetList()) != kSuccess)
        return;
    for (int32 i = 0; i < row.e->GetChildCount(); ++i)
        DoCell(story, table, tableElement, rowElement, row.e->GetNthChild(i));
}

void TTableBuilder::DoCell(const UIDRef& story, const UIDRef& table,
                           const XMLReference& tableElement, const XMLReference& rowElement,
                           const XMLReference& cellElement) {
    hm::Database* db = StoryDB(story);
    Element t(tableElement), row(rowElement), cell(cellElement);
    if (!db || !IsTable(table) || !t.Is("Table") || !row.Is("Row") || !cell.Is("Cell"))
        return;
    // IsTable has already passed, so the table object and its data exist.
    const hm::TableData& grid = *db->Find(table.GetUID())->table;
    int32 r = t.e->GetChildIndex(rowElement);
    int32 c = row.e->GetChildIndex(cellElement);
    // Cells beyond the grid's rows or columns are skipped.
    if (r < 0 || c < 0 || r >= grid.rows || c >= grid.columns)
        return;
    PMString styleName(cell.Attr("CellStyle"));
    const PMString* widthText = cell.Find("ColWidth");
    // ColWidth is converted according to mmFlag. A missing ColWidth gives 120 points.
    PMReal width = widthText
                       ? TGeneric::ConvertMMToPoint(mmFlag, std::u16string_view(widthText->Raw()))
                       : kDefaultColumnWidth;
    int32 columnSpan = Span(cell, "HorStradle", c, grid.columns);
    int32 rowSpan = Span(cell, "VerStradle", r, grid.rows);

    // The cell style, made empty when the document lacks it.
    if (!db->GetDocument())
        return;
    UID style = hm::FindStyle(*db, hm::Kind::kCellStyle, styleName);
    if (style == kInvalidUID && !styleName.IsEmpty()) {
        // A named cell style the document lacks is created with no parent style. An empty name is
        // never created.
        if (hm::cmd::NewStyle(*db, hm::Kind::kCellStyle, styleName, kInvalidUID, {}) == kInvalidUID)
            return;
        style = hm::FindStyle(*db, hm::Kind::kCellStyle, styleName);
    }
    if (style != kInvalidUID)
        hm::cmd::ApplyCellStyle(*db, table.GetUID(), r, c, rowSpan, columnSpan, style);
    // Cells are merged only when the span is larger than one cell and the merge command allows it.
    if ((rowSpan > 1 || columnSpan > 1) &&
        hm::cmd::CanMergeCells(*db, table.GetUID(), r, c, rowSpan, columnSpan))
        hm::cmd::MergeCells(*db, table.GetUID(), r, c, rowSpan, columnSpan);
    // Every cell sets its column's width, so the last cell read in a column decides the final
    // width.
    hm::cmd::SetColumnWidth(*db, table.GetUID(), c, width);

    // The cell's text: a story of its own, filled from its start with one
    // paragraph per child and a carriage return between two of them.
    UID cellStory = hm::cmd::CellStory(*db, table.GetUID(), r, c);
    int32 children = cell.e->GetChildCount();
    if (cellStory == kInvalidUID || children < 1)
        return;
    TPagesBuilder text(mmFlag, useHighRes, baseFolder);
    PMString separator;
    separator.Append(hm::textchar::kParagraphEnd);
    UIDRef storyRef(db, cellStory);
    int32 index = 0;
    for (int32 i = 0; i < children; ++i) {
        // AppendParagraph returns the index after what it wrote. A separator follows every child
        // but the last, so three children give paragraph, return, paragraph, return, paragraph.
        index = text.AppendParagraph(storyRef, cell.e->GetNthChild(i), index);
        if (i + 1 < children) {
            text.InsertText(storyRef, separator, index);
            // Steps past the single character the separator holds.
            ++index;
        }
    }
}
