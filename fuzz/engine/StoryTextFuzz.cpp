// Imports the fuzzed bytes as the children of a "TextFrame" element and fills
// a new frame's story from it. Whatever the markup, every owned item sits on
// its anchor character, every run starts inside the text, the story ends with
// its final mark and composes, and the document saves and reads back to the
// same file.
#include "TPagesBuilder.h"

#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Composition.h"
#include "host/model/DocumentBuilder.h"
#include "host/model/DocumentFile.h"
#include "host/model/XMLStructure.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace host::model;

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// Runs ascend from 0; the last may start just past the final mark, where it
// covers nothing.
template <class T> void CheckRuns(const RunStrand<T>& strand, int32 length) {
    int32 last = -1;
    for (const auto& [start, value] : strand.runs) {
        Check(start > last && start <= length);
        last = start;
    }
}

char32_t AnchorOf(Kind kind) {
    switch (kind) {
    case Kind::kVariableInstance:
        return host::model::textchar::kVariableAnchor;
    case Kind::kTable:
        return host::model::textchar::kTableAnchor;
    default:
        return host::model::textchar::kObjectAnchor;
    }
}

void CheckStory(const Database& db, UID uid) {
    const StoryData& s = *db.Find(uid)->story;
    int32 length = static_cast<int32>(s.text.size());
    Check(length >= 1 && s.text.back() == host::model::textchar::kParagraphEnd);
    for (const auto& [pos, owned] : s.ownedItems) {
        const Object* o = db.Find(owned);
        Check(o && o->parent == uid && pos >= 0 && pos < length - 1);
        Check(s.text[static_cast<size_t>(pos)] == AnchorOf(o->kind));
    }
    CheckRuns(s.paragraphStyles, length);
    CheckRuns(s.characterStyles, length);
    CheckRuns(s.overrides, length);
    for (const auto& [start, list] : s.overrides.runs)
        Check(list >= -1 && list < static_cast<int32>(s.overrideLists.size()));
    Compose(db, uid);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16 * 1024)
        return 0;
    host::Host::Get().CommandLog().clear();
    DocumentBuilder b;
    Database& db = b.DB();
    std::string xml = "<TextFrame InsLck=\"True\">" +
                      std::string(reinterpret_cast<const char*>(data), size) + "</TextFrame>";
    if (ImportXMLText(db, xml) == kSuccess) {
        const Object* root = db.Find(XMLRootElement(db));
        XMLReference frameElement(&db, root->children.back());
        UID frame = b.TextFrame(0, PMRect(36, 36, 400, 600));
        TPagesBuilder builder(kTrue, kFalse, PMString());
        builder.SetText(b.Ref(frame), frameElement);
        Check(db.Find(b.StoryOf(frame))->story->locked);
        for (UID story : Stories(db))
            CheckStory(db, story);
        std::string once = WriteDatabaseText(db);
        auto again = ReadDatabaseText(once);
        Check(again && WriteDatabaseText(*again) == once);
    }
    Application::Get().CloseDocument(b.Doc());
    return 0;
}
