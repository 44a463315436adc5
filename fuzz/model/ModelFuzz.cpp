// Reads fuzzed bytes as a document file (first byte even) or imports them as
// XML into a document's structure (odd). A file that reads must write back
// and read again to the same text, and its stories must compose.
#include "host/model/Composition.h"
#include "host/model/Document.h"
#include "host/model/DocumentFile.h"
#include "host/model/XMLStructure.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        auto db = host::model::ReadDatabaseText(text);
        if (db) {
            // Whatever a file holds, its stories compose.
            for (UID story : host::model::Stories(*db))
                host::model::Compose(*db, story);
            std::string once = host::model::WriteDatabaseText(*db);
            auto again = host::model::ReadDatabaseText(once);
            if (!again || host::model::WriteDatabaseText(*again) != once)
                std::abort();
        }
    } else {
        host::model::Database db;
        if (host::model::ImportXMLText(db, text) == kSuccess) {
            auto again = host::model::ReadDatabaseText(host::model::WriteDatabaseText(db));
            if (!again)
                std::abort();
        }
    }
    return 0;
}
