// Books and documents of the publishing run: the output names, the open
// document test and the two walks over a document's imported XML.
#include "TPublisher.h"

#include "EngineSupport.h"
#include "PELogWriter.h"
#include "PathGuard.h"
#include "TCommands.h"
#include "TGeneric.h"

#include "host/model/Application.h"
#include "host/model/Document.h"
#include "host/model/XMLStructure.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace host::model;

namespace {

// Whether the text at position starts the element tag (followed by a blank,
// "/" or ">", so "<Document" is not "<Documents").
bool StartsElement(const PMString& text, int32 position, std::u16string_view tag) {
    const std::u16string& t = text.Raw();
    if (position < 0 || static_cast<size_t>(position) + tag.size() >= t.size() ||
        t.compare(static_cast<size_t>(position), tag.size(), tag) != 0)
        return false;
    char16_t next = t[static_cast<size_t>(position) + tag.size()];
    return next == u' ' || next == u'>' || next == u'/' || next == u'\t' || next == u'\n' ||
           next == u'\r';
}

// The first Document element at or after from; -1 when none.
int32 FindDocumentElement(const PMString& text, int32 from) {
    for (int32 at = text.IndexOfString("<Document", from); at >= 0;
         at = text.IndexOfString("<Document", at + 1))
        if (StartsElement(text, at, u"<Document"))
            return at;
    return -1;
}

PMString Plain(PMString s) {
    s.SetTranslatable(kFalse);
    return s;
}

} // namespace

PMString TPublisher::CompileFileName(const PMString& text, const PMString& folder, int32 position,
                                     const PMString& extension) {
    PMString name = GetAttributeValue(&text, "Name", position);
    PMString id = GetAttributeValue(&text, "CorvantisID", position);
    // A Book names its file after its first Document when it has no names
    // of its own.
    if ((name.IsEmpty() || id.IsEmpty()) && !StartsElement(text, position, u"<Document")) {
        int32 document = FindDocumentElement(text, position);
        if (document >= 0) {
            if (name.IsEmpty())
                name = GetAttributeValue(&text, "Name", document);
            if (id.IsEmpty())
                id = GetAttributeValue(&text, "CorvantisID", document);
        }
    }
    if (name.IsEmpty())
        name = "itemName";
    if (id.IsEmpty()) {
        id = TGeneric::CreateGuid();
        id.ToLower();
    }
    PMString file = Plain(name);
    file.Append("_");
    file.Append(id);
    file.Append(extension);
    PMString result;
    if (!PathGuard::Join(folder, {file}, result)) {
        Error("Output file name refused.");
        return Plain(PMString());
    }
    PMString line("compiled filename: ");
    line.Append(result);
    Info(line);
    return Plain(result);
}

PMString TPublisher::GetFullPath(const PMString& name, const PMString& folder) {
    if (name.IsEmpty())
        return Plain(PMString());
    // Only the file-name part counts: output always goes to the job folder.
    PMString file(fs::path(name.GetUTF8String()).filename().string());
    PMString result;
    if (!PathGuard::Join(folder, {file}, result)) {
        Error("Output file name refused.");
        return Plain(PMString());
    }
    return Plain(result);
}

bool16 TPublisher::IsFileAlreadyOpen(const IDFile& file, UIDRef* document) {
    IDocument* open = file.IsEmpty() ? nullptr : Application::Get().FindDocument(file);
    if (document)
        *document = open ? open->GetRef() : UIDRef();
    return open ? kTrue : kFalse;
}

void TPublisher::RunScript(const UIDRef& document, const XMLReference& element,
                           const PMString& folder) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (!e)
        return;
    if (e->GetTagString() != WideString("Document")) {
        for (int32 i = 0; i < e->GetChildCount(); ++i)
            RunScript(document, e->GetNthChild(i), folder);
        return;
    }
    WideString value = e->GetAttributeValue(WideString("ScriptFilename"));
    if (value.empty() || folder.IsEmpty())
        return;
    // Scripts named by the job run only from inside the job folder: the
    // value as it stands, else under the folder.
    std::error_code ec;
    fs::path root = fs::weakly_canonical(fs::path(folder.GetUTF8String()), ec);
    auto inside = [&](const fs::path& p) {
        std::error_code e2;
        fs::path c = fs::canonical(p, e2);
        return !e2 && fs::is_regular_file(c, e2) &&
               PathGuard::IsInside(PMString(root.string()), PMString(c.string()));
    };
    fs::path file(PMString(value).GetUTF8String());
    if (!fs::exists(file, ec))
        file = fs::path(folder.GetUTF8String()) / PMString(value).GetUTF8String();
    if (!fs::exists(file, ec))
        return;
    if (!inside(file)) {
        Error("Script file refused.");
        return;
    }
    TGeneric::SetJobFolder(IDFile(root));
    PMString message;
    TGeneric::RunScript(IDFile(fs::canonical(file, ec)), &message);
}

void TPublisher::MakePages(const UIDRef& document, const XMLReference& element) {
    InterfacePtr<IIDXMLElement> e(element.Instantiate());
    if (!e)
        return;
    if (e->GetTagString() != WideString("Document")) {
        for (int32 i = 0; i < e->GetChildCount(); ++i)
            MakePages(document, e->GetNthChild(i));
        return;
    }
    WideString count = e->GetAttributeValue(WideString("PageCount"));
    Database* db = engine::DocumentDB(document);
    if (count.empty() || !db)
        return;
    bool wantOdd = TGeneric::CompareWStr(count, WideString("Odd"), 0);
    std::vector<UID> pages = Pages(*db);
    if (pages.empty() || (pages.size() % 2 == 1) == wantOdd)
        return;
    PMString prefix, baseName;
    if (const Object* master =
            db->Find(db->Find(pages.back())->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID))) {
        prefix = master->attrs.GetOr<PMString>(prop::kMasterPrefix, {});
        baseName = master->name;
    }
    UID page = TCommands::CreatePage(document, -1, kInvalidUIDRef);
    if (page != kInvalidUID)
        TCommands::ApplyMasterToPage(document, page, prefix, baseName);
}

// Until the document builder is linked in, the run ends after the split and
// names no produced file.
K2Vector<PMString> TPublisher::PublishAllBooks(const PMString&, short, const PMString&,
                                               const K2Vector<PMString>&, bool16, const PMString&,
                                               const PMString&, short, bool16, int32) {
    return {};
}
