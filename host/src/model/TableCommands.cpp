// Commands on anchored objects, tables, hyperlinks, buttons and multi-state
// objects.
#include "CommandSupport.h"

#include "host/Unicode.h"

#include <algorithm>
#include <cmath>

namespace host::model {

namespace cmd {

// Checks the position and that both sizes are non-negative. Inside one creating command it makes
// an unparented inline object with twelve zeroed anchor settings and anchors it by putting an
// object anchor at the position. It builds the frame only after that; if anchoring fails, the
// anchoring error is returned and no frame is made.
UID CreateInline(Database& db, UID story, int32 position, double width, double height,
                 FrameType content) {
    if (!ValidPosition(db, story, position) || width < 0 || height < 0)
        return kInvalidUID;
    return RunCreating(kCreateInlineCmdBoss, db, [&](UID& out) {
        Object& in = db.Create(Kind::kInlineObject, kInvalidUID);
        in.attrs.Set(prop::kAnchorSettings, RealList(12, 0.0));
        if (ErrorCode e = Anchor(db, story, position, textchar::kObjectAnchor, in); e != kSuccess)
            return e;
        MakeInlineFrame(db, in.uid, content, width, height);
        out = in.uid;
        return kSuccess;
    });
}

// Unlike CreateInline, this uses an anchor character already in the text. The character at the
// position must be kObjectAnchor and must not yet own an item; s is read only after ValidPosition
// has passed. Sizes must be finite and between 0 and 1e6, and any given object or paragraph style
// must exist with the matching kind.
UID CreateInlineOnAnchor(Database& db, UID story, int32 position, const InlineFrameSpec& spec) {
    StoryData* s = StoryData_(db, story);
    if (!ValidPosition(db, story, position) ||
        s->text[static_cast<size_t>(position)] != textchar::kObjectAnchor ||
        s->ownedItems.count(position) != 0)
        return kInvalidUID;
    // NaN and infinities fail isfinite, and a width of 2e6 fails the upper bound.
    auto usable = [](double v) { return std::isfinite(v) && v >= 0 && v <= 1e6; };
    if (!usable(spec.width) || !usable(spec.height))
        return kInvalidUID;
    if (spec.objectStyle != kInvalidUID && !Need(db, spec.objectStyle, Kind::kObjectStyle))
        return kInvalidUID;
    if (spec.paragraphStyle != kInvalidUID && !Need(db, spec.paragraphStyle, Kind::kParagraphStyle))
        return kInvalidUID;
    return RunCreating(
        kCreateInlineCmdBoss, db,
        [&](UID& out) {
            // Parented to the story itself, unlike CreateInline's unparented object.
            Object& in = db.Create(Kind::kInlineObject, story);
            in.attrs.Set(prop::kAnchorSettings, spec.settings);
            // This entry is what the ownedItems check above finds, so a second call on the same
            // anchor fails.
            StoryData_(db, story)->ownedItems[position] = in.uid;
            Object& frame = MakeInlineFrame(db, in.uid, spec.content, spec.width, spec.height);
            if (spec.objectStyle != kInvalidUID)
                frame.attrs.Set(prop::kObjectStyle, spec.objectStyle);
            // The paragraph style the new frame's text starts in.
            UID columns = TextColumnsOf(db, frame.uid);
            if (spec.paragraphStyle != kInvalidUID && columns != kInvalidUID)
                if (StoryData* text = StoryData_(db, StoryOf(db, columns)))
                    text->paragraphStyles.runs.assign(1, {0, spec.paragraphStyle});
            out = in.uid;
            return kSuccess;
        },
        One(db, story));
}

UID InsertTable(Database& db, UID story, int32 position, int32 rows, int32 columns,
                int32 headerRows, int32 footerRows, double rowHeight, double columnWidth,
                UID style) {
    // Rows run from 1 to 10000 and columns from 1 to 1000. Header plus footer rows may not exceed
    // the row count, and rows times columns, computed in 64 bits, must stay within kMaxTableCells.
    if (!ValidPosition(db, story, position) || rows < 1 || columns < 1 || rows > 10000 ||
        columns > 1000 || headerRows < 0 || footerRows < 0 || headerRows + footerRows > rows ||
        static_cast<int64>(rows) * columns > kMaxTableCells)
        return kInvalidUID;
    if (style != kInvalidUID && !Need(db, style, Kind::kTableStyle))
        return kInvalidUID;
    // The table is built completely before it is anchored: the table object first, then one story
    // per cell, each parented to the table.
    return RunCreating(kInsertTableCmdBoss, db, [&](UID& out) {
        UID t = db.Create(Kind::kTable, kInvalidUID).uid;
        std::vector<Cell> cells;
        cells.reserve(static_cast<size_t>(rows) * static_cast<size_t>(columns));
        for (int32 r = 0; r < rows; ++r)
            for (int32 c = 0; c < columns; ++c)
                cells.push_back({r, c, 1, 1, db.Create(Kind::kStory, t).uid, {}, kInvalidUID});
        TableData& td = *db.Find(t)->table;
        td.rows = rows;
        td.columns = columns;
        td.headerRows = headerRows;
        td.footerRows = footerRows;
        // Every row starts at the same given height and every column at the same given width. Each
        // row also gets an empty attribute list.
        td.rowHeights.assign(static_cast<size_t>(rows), rowHeight);
        td.columnWidths.assign(static_cast<size_t>(columns), columnWidth);
        td.rowAttrs.resize(static_cast<size_t>(rows));
        td.cells = std::move(cells);
        // Without a given style, the table uses the one named "[Basic Table]".
        td.style = style != kInvalidUID ? style : FindStyle(db, Kind::kTableStyle, "[Basic Table]");
        // out is set before anchoring. If Anchor fails, its error code becomes the command's
        // result.
        out = t;
        return Anchor(db, story, position, textchar::kTableAnchor, *db.Find(t));
    });
}

// The area of rows by columns, starting at row and column, must lie inside the table. For example,
// in a 5-row table, row 3 with 2 rows passes (3 ≤ 5 − 2) and row 4 fails.
bool CanMergeCells(const Database& db, UID table, int32 row, int32 column, int32 rows,
                   int32 columns) {
    const Object* t = db.Find(table);
    if (!t || !t->table || rows < 1 || columns < 1 || row < 0 || column < 0 ||
        row > t->table->rows - rows || column > t->table->columns - columns)
        return false;
    // Only whole cells inside the area can merge.
    for (const Cell& c : t->table->cells) {
        // A cell is inside when its whole span lies in the area. It overlaps when the two
        // rectangles share any row and any column. A cell at row 1 spanning 2 rows, against an
        // area of rows 0 to 1, overlaps without being inside and blocks the merge.
        bool inside = c.row >= row && c.row + c.rowSpan <= row + rows && c.column >= column &&
                      c.column + c.columnSpan <= column + columns;
        bool overlaps = c.row < row + rows && row < c.row + c.rowSpan &&
                        c.column < column + columns && column < c.column + c.columnSpan;
        if (overlaps && !inside)
            return false;
    }
    return true;
}

// Uses CanMergeCells to check the area. Then, in one command, it replaces every cell whose
// top-left lies in the area with one cell spanning rows by columns at row and column.
ErrorCode MergeCells(Database& db, UID table, int32 row, int32 column, int32 rows, int32 columns) {
    Object* t = Need(db, table, Kind::kTable);
    if (!t || !CanMergeCells(db, table, row, column, rows, columns))
        return kFailure;
    return RunCommand(kMergeCellsCmdBoss, One(db, table), [&] {
        auto& cells = db.Find(table)->table->cells;
        // The merged cell keeps the first cell's story, with the others' text
        // after its own; their stories go.
        StoryData* into = nullptr;
        Cell merged{row, column, rows, columns, kInvalidUID, {}, kInvalidUID};
        std::vector<Cell> kept;
        std::vector<UID> gone;
        for (Cell& c : cells) {
            // Only the top-left is tested. CanMergeCells has already rejected cells that overlap
            // the area without fitting inside it.
            bool inside = c.row >= row && c.row < row + rows && c.column >= column &&
                          c.column < column + columns;
            if (!inside) {
                kept.push_back(std::move(c));
                continue;
            }
            StoryData* s = StoryData_(db, c.story);
            // The first inside cell in the cells vector gives the merged cell its story,
            // attributes and style.
            if (!into) {
                into = s;
                merged.story = c.story;
                merged.attrs = c.attrs;
                merged.style = c.style;
            } else if (s) {
                // substr drops the story's final character, and the text goes in just before the
                // target's own final character. For example, "B\r" merged into "A\r" gives "AB\r".
                // An inside cell whose story has no data is dropped from the table, and no story
                // is deleted for it.
                std::u32string text = s->text.substr(0, s->text.size() - 1);
                if (into)
                    DoInsertText(*into, static_cast<int32>(into->text.size()) - 1, text);
                gone.push_back(c.story);
            }
        }
        kept.push_back(merged);
        // The merged cell was appended last, so sorting restores row-then-column order.
        std::sort(kept.begin(), kept.end(), [](const Cell& a, const Cell& b) {
            return std::pair(a.row, a.column) < std::pair(b.row, b.column);
        });
        cells = std::move(kept);
        // Stories are deleted only after the cell list no longer refers to them.
        for (UID u : gone)
            db.Delete(u);
        return kSuccess;
    });
}

// Fails when CellStory finds no story. Otherwise the story is reset to a lone "\r" with no styles,
// overrides or override lists. The UTF-16 text is converted to UTF-32 and inserted at offset 0,
// before that "\r".
ErrorCode SetCellText(Database& db, UID table, int32 row, int32 column, const PMString& text) {
    UID story = CellStory(db, table, row, column);
    StoryData* s = StoryData_(db, story);
    if (!s)
        return kFailure;
    return RunCommand(kSetCellTextCmdBoss, One(db, table), [&] {
        s->text = U"\r";
        s->paragraphStyles = {};
        s->characterStyles = {};
        s->overrides = {};
        s->overrideLists.clear();
        DoInsertText(*s, 0, unicode::Utf16ToUtf32(text.Raw()));
        return kSuccess;
    });
}

// Returns kInvalidUID for a missing object, an object that is not a table, or a position where
// CellAt finds no cell.
UID CellStory(const Database& db, UID table, int32 row, int32 column) {
    const Object* t = db.Find(table);
    if (!t || t->kind != Kind::kTable || !t->table)
        return kInvalidUID;
    const Cell* c = t->table->CellAt(row, column);
    return c ? c->story : kInvalidUID;
}

// Merges into the table object's own attributes and leaves the cells' attributes untouched.
ErrorCode SetTableAttributes(Database& db, UID table, const AttributeList& attrs) {
    Object* t = Need(db, table, Kind::kTable);
    if (!t)
        return kFailure;
    return RunCommand(kSetTableAttrCmdBoss, One(db, table), [&] {
        db.Find(table)->attrs.Merge(attrs);
        return kSuccess;
    });
}

ErrorCode SetRowAttributes(Database& db, UID table, int32 row, int32 count,
                           const AttributeList& attrs) {
    Object* t = Need(db, table, Kind::kTable);
    // Rows row through row + count − 1 must exist. With 4 rows, row 2 with count 2 passes and
    // count 3 fails.
    if (!t || row < 0 || count < 1 || row > t->table->rows - count)
        return kFailure;
    return RunCommand(kSetRowAttrCmdBoss, One(db, table), [&] {
        TableData& td = *db.Find(table)->table;
        for (int32 r = row; r < row + count; ++r) {
            td.rowAttrs[static_cast<size_t>(r)].Merge(attrs);
            // The row is drawn at its minimum height.
            if (const double* h = attrs.Get<double>(attr::kRowAttrMinHeight))
                td.rowHeights[static_cast<size_t>(r)] = *h;
        }
        return kSuccess;
    });
}

ErrorCode SetColumnWidth(Database& db, UID table, int32 column, double width) {
    Object* t = Need(db, table, Kind::kTable);
    // Written as !(width >= 0) so that NaN, which fails every comparison, is rejected too.
    if (!t || column < 0 || column >= t->table->columns || !(width >= 0))
        return kFailure;
    return RunCommand(kSetColumnWidthCmdBoss, One(db, table), [&] {
        db.Find(table)->table->columnWidths[static_cast<size_t>(column)] = width;
        return kSuccess;
    });
}

// Styles every cell whose span overlaps the area, including a spanning cell that lies only partly
// inside it. The area is not checked against the table's size; cells beyond it simply don't match.
ErrorCode ApplyCellStyle(Database& db, UID table, int32 row, int32 column, int32 rows,
                         int32 columns, UID style) {
    Object* t = Need(db, table, Kind::kTable);
    if (!t || !Need(db, style, Kind::kCellStyle) || rows < 1 || columns < 1)
        return kFailure;
    return RunCommand(kApplyCellStyleCmdBoss, One(db, table), [&] {
        for (Cell& c : db.Find(table)->table->cells)
            if (c.row < row + rows && row < c.row + c.rowSpan && c.column < column + columns &&
                column < c.column + c.columnSpan)
                c.style = style;
        return kSuccess;
    });
}

// Creates a hyperlink under the document root that holds both the source and the URL. The source
// may be any existing object.
UID NewHyperlink(Database& db, UID source, const PMString& url) {
    if (!db.Find(source))
        return kInvalidUID;
    return RunCreating(kNewHyperlinkCmdBoss, db, [&](UID& out) {
        Object& h = db.Create(Kind::kHyperlink, db.RootUID());
        h.attrs.Set(prop::kHyperlinkSource, source);
        h.attrs.Set(prop::kHyperlinkURL, url);
        out = h.uid;
        return kSuccess;
    });
}

// The new hyperlink under the root names only the page item as its source. It has no URL or
// destination until LinkHyperlink sets one.
UID NewHyperlinkSource(Database& db, UID item) {
    const Object* o = db.Find(item);
    if (!o || !IsPageItemKind(o->kind))
        return kInvalidUID;
    return RunCreating(
        kNewHyperlinkSourceCmdBoss, db,
        [&](UID& out) {
            Object& h = db.Create(Kind::kHyperlink, db.RootUID());
            h.attrs.Set(prop::kHyperlinkSource, item);
            out = h.uid;
            return kSuccess;
        },
        One(db, item));
}

UID NewURLDestination(Database& db, const PMString& url) {
    return RunCreating(kNewHyperlinkDestinationCmdBoss, db, [&](UID& out) {
        // A destination is a hyperlink object without a source: nothing
        // lists it as a link of a page item.
        Object& d = db.Create(Kind::kHyperlink, db.RootUID());
        // The URL is stored both as the destination's target and as its hyperlink URL.
        d.attrs.Set(prop::kDestinationLinkTo, url);
        d.attrs.Set(prop::kHyperlinkURL, url);
        out = d.uid;
        return kSuccess;
    });
}

// The source must be a hyperlink that has a source attribute, and the destination one that has a
// destination attribute. The destination UID is then stored on the source, replacing any earlier
// one.
ErrorCode LinkHyperlink(Database& db, UID source, UID destination) {
    Object* s = Need(db, source, Kind::kHyperlink);
    const Object* d = Need(db, destination, Kind::kHyperlink);
    if (!s || !d || !s->attrs.Has(prop::kHyperlinkSource) ||
        !d->attrs.Has(prop::kDestinationLinkTo))
        return kFailure;
    return RunCommand(kNewHyperlinkCmdBoss, One(db, source), [&] {
        s->attrs.Set(prop::kHyperlinkDestination, destination);
        return kSuccess;
    });
}

// Works on any page item that is not already a button. The button takes the item's place among its
// parent's children and gets one state named "Normal". The item moves into that state, and state 0
// is made active.
UID ConvertToButton(Database& db, UID item) {
    const Object* o = db.Find(item);
    if (!o || !IsPageItemKind(o->kind) || o->kind == Kind::kButton)
        return kInvalidUID;
    return RunCreating(
        kConvertToButtonCmdBoss, db,
        [&](UID& out) {
            UID parent = o->parent;
            const Object& p = *db.Find(parent);
            // The item's index among its siblings, so the button is created at the same child
            // position.
            int32 at = static_cast<int32>(std::find(p.children.begin(), p.children.end(), item) -
                                          p.children.begin());
            Object& b = db.Create(Kind::kButton, parent, at);
            Object& normal = db.Create(Kind::kState, b.uid);
            normal.name = "Normal";
            db.Attach(item, normal.uid);
            b.attrs.Set(prop::kActiveState, int32(0));
            out = b.uid;
            return kSuccess;
        },
        One(db, item));
}

UID ConvertToMultiState(Database& db, const UIDList& items) {
    if (items.IsEmpty() || DBOf(items) != &db)
        return kInvalidUID;
    // Every item must be a page item with the same parent as the first item.
    UID parent = db.Find(items[0]) ? db.Find(items[0])->parent : kInvalidUID;
    for (UID u : items)
        if (!db.Find(u) || db.Find(u)->parent != parent || !IsPageItemKind(db.Find(u)->kind))
            return kInvalidUID;
    return RunCreating(
        kConvertToMSOCmdBoss, db,
        [&](UID& out) {
            // Creates one state per item, in list order, named "State 1", "State 2" and so on.
            // State 0 is made active.
            Object& mso = db.Create(Kind::kMultiStateObject, parent);
            int32 n = 1;
            for (UID u : items) {
                Object& st = db.Create(Kind::kState, mso.uid);
                st.name = PMString("State ");
                st.name.AppendNumber(n++);
                db.Attach(u, st.uid);
            }
            mso.attrs.Set(prop::kActiveState, int32(0));
            out = mso.uid;
            return kSuccess;
        },
        items);
}

// Each item must be a page item on the object's spread. It may be neither the object itself nor
// one of the object's ancestors, since moving an ancestor inside would form a cycle.
ErrorCode AddStates(Database& db, UID object, const UIDList& items) {
    const Object* mso = Need(db, object, Kind::kMultiStateObject);
    if (!mso || DBOf(items) != &db)
        return kFailure;
    UID spread = SpreadOf(db, object);
    for (UID u : items) {
        const Object* o = db.Find(u);
        if (!o || !IsPageItemKind(o->kind) || u == object || SpreadOf(db, u) != spread)
            return kFailure;
        // Not the object itself nor anything holding it.
        for (UID p = mso->parent; p != kInvalidUID; p = db.Find(p)->parent)
            if (p == u)
                return kFailure;
    }
    UIDList touched = items;
    touched.Append(object);
    return RunCommand(kAddStatesCmdBoss, touched, [&] {
        for (UID u : items) {
            Object& st = db.Create(Kind::kState, object);
            st.name = PMString("State ");
            // Counted after the new state exists, so an object with two states names the third one
            // "State 3".
            st.name.AppendNumber(static_cast<int32>(States(db, object).size()));
            // The item keeps its place on the pasteboard.
            PMMatrix onPasteboard = InnerToPasteboard(db, u);
            db.Attach(u, st.uid);
            db.Find(u)->geometry->toParent =
                onPasteboard.Then(InnerToPasteboard(db, st.uid).Inverse());
        }
        return kSuccess;
    });
}

ErrorCode SetActiveState(Database& db, UID object, UID state) {
    Object* o = db.Find(object);
    if (!o || (o->kind != Kind::kMultiStateObject && o->kind != Kind::kButton))
        return kFailure;
    // The index of the state in this list is what kActiveState stores; for example, the second
    // state stores 1.
    std::vector<UID> states = States(db, object);
    auto it = std::find(states.begin(), states.end(), state);
    if (it == states.end())
        return kFailure;
    return RunCommand(kSetActiveStateCmdBoss, One(db, object), [&] {
        o->attrs.Set(prop::kActiveState, static_cast<int32>(it - states.begin()));
        return kSuccess;
    });
}

// Any name is accepted, including one that another state already has.
ErrorCode SetStateName(Database& db, UID state, const PMString& name) {
    Object* s = Need(db, state, Kind::kState);
    if (!s)
        return kFailure;
    return RunCommand(kSetStateNameCmdBoss, One(db, state), [&] {
        s->name = name;
        return kSuccess;
    });
}

// The order of this list fixes the indices that kActiveState refers to.
std::vector<UID> States(const Database& db, UID object) {
    return OfKind(db, object, Kind::kState);
}

} // namespace cmd

} // namespace host::model
