// Imports fuzzed bytes as XML into a document that has a flow master (a
// "flow" frame above a "footnotes" frame) and builds it with the document
// builder: settings, colours, styles, layers, flows with their overrun and
// footnotes, pages, variables, layer states and the watermark. The build must
// end, leave every number of the model finite and keep the document one that
// saves and reads back the same. The last byte chooses the host edition and
// the unit.
#include "SampleMasters.h"
#include "TDocumentBuilder.h"

#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/model/DocumentFile.h"
#include "host/model/XMLStructure.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace host::model;

namespace {

bool AllFinite(const Object& o) {
    auto finite = [](double v) { return std::isfinite(v); };
    if (o.geometry) {
        const PMRect& b = o.geometry->bounds;
        const PMMatrix& m = o.geometry->toParent;
        if (!finite(b.Left()) || !finite(b.Top()) || !finite(b.Right()) || !finite(b.Bottom()) ||
            !finite(m.A()) || !finite(m.B()) || !finite(m.C()) || !finite(m.D()) ||
            !finite(m.Tx()) || !finite(m.Ty()))
            return false;
    }
    for (const auto& [key, value] : o.attrs.Entries()) {
        if (const double* d = std::get_if<double>(&value); d && !finite(*d))
            return false;
        if (const RealList* l = std::get_if<RealList>(&value))
            for (double d : *l)
                if (!finite(d))
                    return false;
    }
    return true;
}

constexpr const char* kFolder = "/tmp/layonix-fuzz-documents";

struct Session {
    Session() {
        host::Host::Get().GetSettings().dataDir = kFolder;
        host::Host::Get().StartSession(); // the millimetre unit lives in the session
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Session session;
    std::string text(reinterpret_cast<const char*>(data), size);
    uint8_t choice = size ? data[size - 1] : 0;
    static const int32 kEditions[] = {0x100, 0x200, 0x400};
    host::Host::Get().GetSettings().productFS = kEditions[choice % 3];
    Application& app = Application::Get();
    IDocument* doc = app.NewDocument();
    if (!doc)
        std::abort();
    Database& db = *doc->GetDataBase();
    sample::FlowMaster master;
    master.flowFrames = {PMRect(36, 36, 336, 336)};
    master.footnoteFrame = PMRect(36, 400, 336, 700);
    sample::AddFlowMaster(db, master);
    if (ImportXMLText(db, text) == kSuccess) {
        XMLReference root(&db, DocumentRootElement(db));
        TDocumentBuilder(choice / 3 % 2, 0, PMString(kFolder))
            .Build(doc->GetRef(), root, choice / 6 % 2);
        if (Pages(db).size() > 64 * (TDocumentBuilder::kMaxOverrunPages + 1) + 1000)
            std::abort();
        db.ForEach([](const Object& o) {
            if (!AllFinite(o)) {
                std::fprintf(stderr, "not finite: %s %u\n", KindName(o.kind), o.uid.Get());
                std::abort();
            }
        });
        std::string saved = WriteDatabaseText(db);
        std::unique_ptr<Database> back = ReadDatabaseText(saved);
        if (!back || WriteDatabaseText(*back) != saved) {
            std::fprintf(stderr, "the built document does not read back\n");
            std::abort();
        }
    }
    app.CloseDocument(doc);
    return 0;
}
