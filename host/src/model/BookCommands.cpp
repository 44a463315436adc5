// Commands of books, of a new document's follow-up and of document-wide settings.
#include "CommandSupport.h"

#include "host/model/Application.h"

#include <algorithm>

namespace host::model::cmd {

namespace {
// Finds the open book that owns this exact database object, or returns null for a database that
// belongs to no open book.
Book* BookOf(const Database& db) {
    for (Book* b : Application::Get().Books())
        if (b->db.get() == &db)
            return b;
    return nullptr;
}
} // namespace

UIDRef NewBook(const IDFile& file) {
    if (file.IsEmpty())
        return UIDRef();
    Book* made = nullptr;
    // The book is created inside the command; if the command reports failure after the book was
    // made, the book is closed again, so no half-made book remains.
    ErrorCode e = RunCommand(kNewBookCmdBoss, UIDList(), [&] {
        made = Application::Get().NewBook(file);
        return made ? kSuccess : kFailure;
    });
    if (e != kSuccess || !made) {
        if (made)
            Application::Get().CloseBook(made);
        return UIDRef();
    }
    return UIDRef(made->db.get(), made->db->RootUID());
}

ErrorCode SaveBook(Database& book) {
    Book* b = BookOf(book);
    if (!b)
        return kFailure;
    // Writes to the file the book was created or opened with; a book without a file fails.
    return RunCommand(kSaveBookCmdBoss, UIDList(&book),
                      [&] { return Application::Get().SaveBook(b); });
}

ErrorCode CloseBook(Database& book) {
    Book* b = BookOf(book);
    if (!b)
        return kFailure;
    // The book's database goes with it: nothing of it may be touched after.
    return RunCommand(kCloseBookCmdBoss, UIDList(),
                      [&] { return Application::Get().CloseBook(b); });
}

ErrorCode UpdateBookContent(Database& book, int32 count) {
    // A negative count is rejected before the command runs.
    if (book.Root().kind != Kind::kBook || count < 0)
        return kFailure;
    return RunCommand(kUpdateBookContentCmdBoss, UIDList(&book), [] { return kSuccess; });
}

ErrorCode SetBookNumbering(Database& book, int32 pageOrder, bool blankPage, bool autoUpdate) {
    // Page orders 0 to 2 are accepted; UpdateBookNumbering reads this first value as the order and
    // treats 1 and 2 as its odd and even cases.
    if (book.Root().kind != Kind::kBook || pageOrder < 0 || pageOrder > 2)
        return kFailure;
    return RunCommand(kSetBookNumberingCmdBoss, UIDList(&book), [&] {
        // Stored as three reals in a fixed order: page order, blank page and automatic update,
        // each flag written as 1 or 0.
        book.Root().attrs.Set(
            prop::kBookNumbering,
            RealList{double(pageOrder), blankPage ? 1.0 : 0.0, autoUpdate ? 1.0 : 0.0});
        return kSuccess;
    });
}

ErrorCode UpdateBookNumbering(Database& book) {
    Book* b = BookOf(book);
    if (!b)
        return kFailure;
    return RunCommand(kUpdateBookNumberingCmdBoss, UIDList(&book),
                      [&] { return Application::Get().UpdateBookNumbering(b); });
}

ErrorCode SetBookPrintPreset(Database& book, const PMString& preset) {
    if (book.Root().kind != Kind::kBook)
        return kFailure;
    return RunCommand(kSetBookPrintPresetCmdBoss, UIDList(&book), [&] {
        book.Root().attrs.Set(prop::kPrintPreset, preset);
        return kSuccess;
    });
}

ErrorCode SetWatermark(Database& db, const WatermarkSettings& w) {
    if (db.Root().kind != Kind::kDocument)
        return kFailure;
    return RunCommand(kSetWatermarkCmdBoss, One(db, db.RootUID()), [&] {
        AttributeList& a = db.Root().attrs;
        a.Set(prop::kWatermark, w.text);
        // The ten reals are stored in the exact index order that GetWatermark reads, so the two
        // functions must change together.
        a.Set(prop::kWatermarkSettings,
              RealList{w.shown ? 1.0 : 0.0, w.printed ? 1.0 : 0.0, w.behind ? 1.0 : 0.0, w.fontSize,
                       w.opacity, w.angle, double(w.horizontalCode), w.horizontalOffset,
                       double(w.verticalCode), w.verticalOffset});
        a.Set(prop::kWatermarkFont, w.fontFamily);
        a.Set(prop::kWatermarkFontStyle, w.fontStyle);
        a.Set(prop::kWatermarkColor, w.color);
        return kSuccess;
    });
}

WatermarkSettings GetWatermark(const Database& db) {
    WatermarkSettings w;
    const AttributeList& a = db.Root().attrs;
    w.text = a.GetOr<PMString>(prop::kWatermark, {});
    RealList v = a.GetOr<RealList>(prop::kWatermarkSettings, {});
    // Padding to ten values lets a shorter stored list read its missing entries as zero instead of
    // reading past the end.
    v.resize(10, 0);
    if (a.Has(prop::kWatermarkSettings)) {
        w.shown = v[0] != 0;
        w.printed = v[1] != 0;
        w.behind = v[2] != 0;
        w.fontSize = v[3];
        w.opacity = v[4];
        w.angle = v[5];
        // A code no integer holds keeps the default.
        w.horizontalCode = WholeOr(v[6], w.horizontalCode);
        w.horizontalOffset = v[7];
        w.verticalCode = WholeOr(v[8], w.verticalCode);
        w.verticalOffset = v[9];
    } else {
        // A watermark text set without settings (older files) is shown.
        w.shown = !w.text.IsEmpty();
    }
    // A missing font family keeps the default from WatermarkSettings, while a missing style
    // becomes empty and a missing colour becomes kInvalidUID.
    w.fontFamily = a.GetOr<PMString>(prop::kWatermarkFont, w.fontFamily);
    w.fontStyle = a.GetOr<PMString>(prop::kWatermarkFontStyle, {});
    w.color = a.GetOr<UID>(prop::kWatermarkColor, kInvalidUID);
    return w;
}

ErrorCode SetDatabaseMode(Database& db, int32 mode, bool16 flag) {
    return RunCommand(kSetDatabaseModeCmdBoss, One(db, db.RootUID()), [&] {
        db.Root().attrs.Set(prop::kDatabaseMode, mode);
        // The bool16 flag is stored as a plain bool, so any nonzero value is saved as true.
        db.Root().attrs.Set(prop::kDatabaseModeFlag, static_cast<bool>(flag));
        return kSuccess;
    });
}

ErrorCode SetUpNewDocument(Database& db) {
    if (db.Root().kind != Kind::kDocument)
        return kFailure;
    return RunCommand(kSetUpNewDocumentCmdBoss, One(db, db.RootUID()), [] { return kSuccess; });
}

} // namespace host::model::cmd
