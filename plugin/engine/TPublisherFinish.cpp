// Finishing a book of the publishing run: its page numbering and the
// missing-font report of its documents.
#include "TPublisher.h"

#include "EngineSupport.h"
#include "HostEdition.h"
#include "PELogWriter.h"

#include "host/model/Application.h"
#include "host/model/Commands.h"

using namespace host::model;

void TPublisher::UpdateBookNumbering(UIDRef book, const PMString& startTag) {
    // Only the Book's own start tag counts.
    auto read = [&](const char* key) { return GetAttributeValue(&startTag, key, 0); };
    if (read("UpdateBook") == PMString("False"))
        return;
    PMString order = read("PageOrder");
    int32 pageOrder = 1;
    if (order.Compare(false, PMString("Even")) == 0)
        pageOrder = 2;
    else if (order.Compare(false, PMString("Previous")) == 0)
        pageOrder = 0;
    bool blankPage = read("BlankPage").Compare(false, PMString("True")) == 0;
    bool autoUpdate = read("AutoUpdate").Compare(false, PMString("False")) != 0;
    Database* db = ModelDB(book);
    if (!db || db->Root().kind != Kind::kBook)
        return;
    cmd::SetBookNumbering(*db, pageOrder, blankPage, autoUpdate);
    cmd::UpdateBookNumbering(*db);
}

int32 TPublisher::MissingFonts(const UIDRef& document) {
    Info("Trying to report missing fonts");
    Database* db = engine::DocumentDB(document);
    int32 result = -1;
    std::vector<PMString> missing;
    if (db) {
        missing = Application::MissingFonts(*db);
        result = static_cast<int32>(missing.size());
    }
    if (result > 0 && fLogWriter) {
        fLogWriter->WriteInfo("MissingFonts", "MissingFonts");
        if (IsHostEdition(kInDesignServerProductFS))
            for (const PMString& family : missing) {
                PMString line("Font name ");
                line.Append(family);
                line.Append(", Font face ");
                fLogWriter->WriteInfo("MissingFont", line);
            }
    }
    Info("end of missing fonts reporting");
    return result;
}
