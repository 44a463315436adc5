// Imports fuzzed bytes as XML into a fresh document, builds its layers and
// pages, composes every story, then checks that the model holds no number
// that is not finite and that the document saves and reads back the same.
// The last byte (left in the XML, where it is mostly a closing ">" or a line
// break) also chooses the host edition and whether scripts succeed; the
// builder's folder holds two small images and a script the input may name.
#include "TGeneric.h"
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

constexpr const char* kFolder = "/tmp/layonix-fuzz-pages";

struct Session {
    Session() {
        host::Host::Get().GetSettings().dataDir = kFolder;
        host::Host::Get().StartSession(); // the millimetre unit lives in the session
        std::string folder(kFolder);
        // Image headers are all that placing reads.
        const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                     'I',  'H', 'D', 'R', 0,    0,    0,    40,   0, 0, 0, 30};
        const unsigned char jpg[] = {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0, 20, 0, 50, 3};
        if (FILE* f = std::fopen((folder + "/photo.png").c_str(), "wb")) {
            std::fwrite(png, 1, sizeof png, f);
            std::fclose(f);
        }
        if (FILE* f = std::fopen((folder + "/photo.jpg").c_str(), "wb")) {
            std::fwrite(jpg, 1, sizeof jpg, f);
            std::fclose(f);
        }
        if (FILE* f = std::fopen((folder + "/s.jsx").c_str(), "wb")) {
            std::fputs("// recorded, never run", f);
            std::fclose(f);
        }
        // Scripts run only from the job's folder: this one.
        TGeneric::SetJobFolder(IDFile(folder));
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
    app.Scripts().Reset();
    app.Scripts().SetOutcome((choice / 3) % 2 ? kFailure : kSuccess);
    IDocument* doc = app.NewDocument();
    if (!doc)
        std::abort();
    Database& db = *doc->GetDataBase();
    if (ImportXMLText(db, text) == kSuccess) {
        XMLReference root(&db, XMLRootElement(db));
        TLayerBuilder().DoLayers(doc->GetRef(), root);
        TPagesBuilder(1, (choice / 6) % 2, PMString(kFolder)).DoPages(doc->GetRef(), root);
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
