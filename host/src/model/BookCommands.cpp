// Commands of books and of a new document's follow-up.
#include "CommandSupport.h"

#include "host/model/Application.h"

#include <algorithm>

namespace host::model::cmd {

namespace {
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
    if (book.Root().kind != Kind::kBook || count < 0)
        return kFailure;
    return RunCommand(kUpdateBookContentCmdBoss, UIDList(&book), [] { return kSuccess; });
}

ErrorCode SetUpNewDocument(Database& db) {
    if (db.Root().kind != Kind::kDocument)
        return kFailure;
    return RunCommand(kSetUpNewDocumentCmdBoss, One(db, db.RootUID()), [] { return kSuccess; });
}

} // namespace host::model::cmd
