// Imports fuzzed bytes as XML into a fresh document, builds its layers and
// pages, composes every story, then checks that the model holds no number
// that is not finite and that the document saves and reads back the same.
#include "TLayerBuilder.h"
#include "TPagesBuilder.h"

#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Composition.h"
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

bool Finite(double v) {
    return std::isfinite(v);
}
bool Finite(const PMPoint& p) {
    return Finite(p.X()) && Finite(p.Y());
}
bool Finite(const PMMatrix& m) {
    return Finite(m.A()) && Finite(m.B()) && Finite(m.C()) && Finite(m.D()) && Finite(m.Tx()) &&
           Finite(m.Ty());
}

bool AllFinite(const Object& o) {
    if (o.geometry) {
        const PMRect& b = o.geometry->bounds;
        if (!Finite(b.LeftTop()) || !Finite(b.RightBottom()) || !Finite(o.geometry->toParent))
            return false;
        for (const Path& p : o.geometry->paths)
            for (const PMPathPoint& pp : p.points)
                if (!Finite(pp.left) || !Finite(pp.anchor) || !Finite(pp.right))
                    return false;
    }
    for (const auto& [key, value] : o.attrs.Entries()) {
        if (const double* d = std::get_if<double>(&value); d && !Finite(*d))
            return false;
        if (const RealList* l = std::get_if<RealList>(&value))
            for (double d : *l)
                if (!Finite(d))
                    return false;
    }
    return true;
}

struct Session {
    Session() {
        host::Host::Get().GetSettings().dataDir = "/tmp/layonix-fuzz-pages";
        host::Host::Get().StartSession(); // the millimetre unit lives in the session
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Session session;
    std::string text(reinterpret_cast<const char*>(data), size);
    Application& app = Application::Get();
    IDocument* doc = app.NewDocument();
    if (!doc)
        std::abort();
    Database& db = *doc->GetDataBase();
    if (ImportXMLText(db, text) == kSuccess) {
        XMLReference root(&db, XMLRootElement(db));
        TLayerBuilder().DoLayers(doc->GetRef(), root);
        TPagesBuilder(1, 0, PMString("/tmp/layonix-fuzz-pages")).DoPages(doc->GetRef(), root);
        for (UID story : Stories(db))
            Compose(db, story);
        db.ForEach([](const Object& o) {
            if (!AllFinite(o)) {
                std::fprintf(stderr, "not finite: %s %u\n", KindName(o.kind), o.uid.Get());
                std::abort();
            }
        });
        std::string saved = WriteDatabaseText(db);
        std::unique_ptr<Database> back = ReadDatabaseText(saved);
        std::string again = back ? WriteDatabaseText(*back) : std::string();
        if (again != saved) {
            size_t at = 0;
            while (at < saved.size() && at < again.size() && saved[at] == again[at])
                ++at;
            std::fprintf(stderr, "differs at %zu: %s\n", at,
                         saved.substr(at > 80 ? at - 80 : 0, 200).c_str());
            std::abort();
        }
    }
    app.CloseDocument(doc);
    return 0;
}
