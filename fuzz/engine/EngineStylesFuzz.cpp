// Imports fuzzed bytes as XML into a fresh document, builds the styles of
// every "Styles" element in it and a table from each of its first "Table"
// elements. Whatever the XML, the build ends, every style it made has a
// name, every table stays within its bounds, and the document still saves
// and reads back.
#include "TStyleBuilder.h"
#include "TTableBuilder.h"

#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Document.h"
#include "host/model/DocumentBuilder.h"
#include "host/model/DocumentFile.h"
#include "host/model/XMLStructure.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace host::model;

namespace {

// The "Table" elements of the structure in document order, at most limit.
std::vector<XMLReference> Tables(Database& db, size_t limit) {
    std::vector<XMLReference> out;
    std::vector<UID> stack{XMLRootElement(db)};
    while (!stack.empty() && out.size() < limit) {
        const Object* o = db.Find(stack.back());
        stack.pop_back();
        if (!o || !o->xml)
            continue;
        if (o->name == PMString("Table"))
            out.emplace_back(&db, o->uid);
        for (auto c = o->children.rbegin(); c != o->children.rend(); ++c)
            stack.push_back(*c);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Millimetre lengths convert through the session's units.
    static const bool session = [] {
        host::Host::Get().StartSession();
        return true;
    }();
    (void)session;
    std::string text(reinterpret_cast<const char*>(data), size);
    Application& app = Application::Get();
    IDocument* doc = app.NewDocument();
    if (!doc)
        std::abort();
    Database& db = *doc->GetDataBase();
    if (ImportXMLText(db, text) == kSuccess) {
        TStyleBuilder().DoStyles(doc->GetRef(), XMLReference(&db, XMLRootElement(db)));
        DocumentBuilder b(doc);
        UID story = b.StoryOf(b.TextFrame(0, PMRect(0, 0, 300, 300), "ab"));
        bool mm = false;
        for (const XMLReference& t : Tables(db, 8)) {
            TTableBuilder builder{mm ? kTrue : kFalse, kFalse, PMString()};
            mm = !mm;
            int answer = builder.CreateTable(UIDRef(&db, story), t, 1);
            if (answer != 1 && answer != 2)
                std::abort();
        }
        db.ForEach([](const Object& o) {
            if (o.table && (o.table->rows > TTableBuilder::kMaxRows ||
                            o.table->columns > TTableBuilder::kMaxColumns))
                std::abort();
        });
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
