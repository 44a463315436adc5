// Imports fuzzed bytes as XML into a fresh document and builds the styles of
// every "Styles" element in it. Whatever the XML, the build ends, every style
// it made has a name, and the document still saves and reads back.
#include "TStyleBuilder.h"

#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Document.h"
#include "host/model/DocumentFile.h"
#include "host/model/XMLStructure.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace host::model;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Application& app = Application::Get();
    IDocument* doc = app.NewDocument();
    if (!doc)
        std::abort();
    Database& db = *doc->GetDataBase();
    if (ImportXMLText(db, text) == kSuccess) {
        TStyleBuilder().DoStyles(doc->GetRef(), XMLReference(&db, XMLRootElement(db)));
        for (Kind k :
             {Kind::kCharacterStyle, Kind::kParagraphStyle, Kind::kCellStyle, Kind::kTableStyle})
            for (UID s : Styles(db, k))
                if (db.Find(s)->name.IsEmpty())
                    std::abort();
        if (!ReadDatabaseText(WriteDatabaseText(db)))
            std::abort();
    }
    app.CloseDocument(doc);
    return 0;
}
