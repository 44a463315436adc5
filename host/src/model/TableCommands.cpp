// Commands on anchored objects, tables, hyperlinks, buttons and multi-state
// objects.
#include "CommandSupport.h"

#include "host/Unicode.h"

#include <algorithm>

namespace host::model {

namespace cmd {

UID CreateInline(Database& db, UID story, int32 position, double width, double height,
                 FrameType content) {
    if (!ValidPosition(db, story, position) || width < 0 || height < 0)
        return kInvalidUID;
    return RunCreating(kCreateInlineCmdBoss, db, [&](UID& out) {
        Object& in = db.Create(Kind::kInlineObject, kInvalidUID);
        in.attrs.Set(prop::kAnchorSettings, RealList(12, 0.0));
        if (ErrorCode e = Anchor(db, story, position, textchar::kObjectAnchor, in); e != kSuccess)
            return e;
        PMRect r(0, 0, width, height);
        if (content == FrameType::kText) {
            Object& frame = MakeSpline(db, in.uid, ShapeKind::kRectangle, r, FrameType::kText, {});
            Object& cols = db.Create(Kind::kTextColumns, frame.uid);
            Object& st = db.Create(Kind::kStory, db.RootUID());
            st.story->frames.push_back(cols.uid);
            cols.attrs.Set(prop::kStory, st.uid);
            cols.attrs.Set(prop::kColumnCount, int32(1));
            cols.attrs.Set(prop::kGutter, 12.0);
        } else {
            MakeSpline(db, in.uid, ShapeKind::kRectangle, r, content, {});
        }
        out = in.uid;
        return kSuccess;
    });
}

UID InsertTable(Database& db, UID story, int32 position, int32 rows, int32 columns,
                int32 headerRows, int32 footerRows, double rowHeight, double columnWidth) {
    if (!ValidPosition(db, story, position) || rows < 1 || columns < 1 || rows > 10000 ||
        columns > 1000 || headerRows < 0 || footerRows < 0 || headerRows + footerRows > rows)
        return kInvalidUID;
    return RunCreating(kInsertTableCmdBoss, db, [&](UID& out) {
        Object& t = db.Create(Kind::kTable, kInvalidUID);
        TableData& td = *t.table;
        td.rows = rows;
        td.columns = columns;
        td.headerRows = headerRows;
        td.footerRows = footerRows;
        td.rowHeights.assign(static_cast<size_t>(rows), rowHeight);
        td.columnWidths.assign(static_cast<size_t>(columns), columnWidth);
        td.rowAttrs.resize(static_cast<size_t>(rows));
        for (int32 r = 0; r < rows; ++r)
            for (int32 c = 0; c < columns; ++c)
                td.cells.push_back({r, c, 1, 1, {}, {}, kInvalidUID});
        td.style = FindStyle(db, Kind::kTableStyle, "[Basic Table]");
        out = t.uid;
        return Anchor(db, story, position, textchar::kTableAnchor, t);
    });
}

ErrorCode MergeCells(Database& db, UID table, int32 row, int32 column, int32 rows, int32 columns) {
    Object* t = Need(db, table, Kind::kTable);
    if (!t || rows < 1 || columns < 1 || row < 0 || column < 0 || row + rows > t->table->rows ||
        column + columns > t->table->columns)
        return kFailure;
    // Only whole cells inside the area can merge.
    for (const Cell& c : t->table->cells) {
        bool inside = c.row >= row && c.row + c.rowSpan <= row + rows && c.column >= column &&
                      c.column + c.columnSpan <= column + columns;
        bool overlaps = c.row < row + rows && row < c.row + c.rowSpan &&
                        c.column < column + columns && column < c.column + c.columnSpan;
        if (overlaps && !inside)
            return kFailure;
    }
    return RunCommand(kMergeCellsCmdBoss, One(db, table), [&] {
        auto& cells = t->table->cells;
        std::u32string text;
        std::vector<Cell> kept;
        for (Cell& c : cells) {
            bool inside = c.row >= row && c.row < row + rows && c.column >= column &&
                          c.column < column + columns;
            if (!inside) {
                kept.push_back(std::move(c));
                continue;
            }
            text += c.text;
        }
        Cell merged{row, column, rows, columns, text, {}, kInvalidUID};
        kept.push_back(merged);
        std::sort(kept.begin(), kept.end(), [](const Cell& a, const Cell& b) {
            return std::pair(a.row, a.column) < std::pair(b.row, b.column);
        });
        cells = std::move(kept);
        return kSuccess;
    });
}

ErrorCode SetCellText(Database& db, UID table, int32 row, int32 column, const PMString& text) {
    Object* t = Need(db, table, Kind::kTable);
    if (!t || !t->table->CellAt(row, column))
        return kFailure;
    return RunCommand(kSetCellTextCmdBoss, One(db, table), [&] {
        const_cast<Cell*>(t->table->CellAt(row, column))->text = unicode::Utf16ToUtf32(text.Raw());
        return kSuccess;
    });
}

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

UID ConvertToButton(Database& db, UID item) {
    const Object* o = db.Find(item);
    if (!o || !IsPageItemKind(o->kind) || o->kind == Kind::kButton)
        return kInvalidUID;
    return RunCreating(kConvertToButtonCmdBoss, db, [&](UID& out) {
        UID parent = o->parent;
        const Object& p = *db.Find(parent);
        int32 at = static_cast<int32>(std::find(p.children.begin(), p.children.end(), item) -
                                      p.children.begin());
        Object& b = db.Create(Kind::kButton, parent, at);
        Object& normal = db.Create(Kind::kState, b.uid);
        normal.name = "Normal";
        db.Attach(item, normal.uid);
        b.attrs.Set(prop::kActiveState, int32(0));
        out = b.uid;
        return kSuccess;
    });
}

UID ConvertToMultiState(Database& db, const UIDList& items) {
    if (items.IsEmpty() || DBOf(items) != &db)
        return kInvalidUID;
    UID parent = db.Find(items[0]) ? db.Find(items[0])->parent : kInvalidUID;
    for (UID u : items)
        if (!db.Find(u) || db.Find(u)->parent != parent || !IsPageItemKind(db.Find(u)->kind))
            return kInvalidUID;
    return RunCreating(
        kConvertToMSOCmdBoss, db,
        [&](UID& out) {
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

} // namespace cmd

} // namespace host::model
