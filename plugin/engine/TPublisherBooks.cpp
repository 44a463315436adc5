// Books and documents of the publishing run: the book and document loop,
// the output names, the open-document test and the two walks over a
// document's imported XML.
#include "TPublisher.h"
#include "TPublisherRun.h"

#include "EngineSupport.h"
#include "HostEdition.h"
#include "PELogWriter.h"
#include "PathGuard.h"
#include "TCommands.h"
#include "TDocumentBuilder.h"
#include "TFunctions.h"
#include "TGeneric.h"
#include "TJobOutline.h"

#include "host/Command.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/model/XMLStructure.h"

#include <algorithm>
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
        Failure("Output file name refused.");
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
        Failure("Output file name refused.");
        return Plain(PMString());
    }
    return Plain(result);
}

namespace {

// A path as the run compares it: absolute, normal form, and in lower case,
// since the file system may not tell the cases apart.
std::u16string FileKey(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    PMString key((ec ? path : absolute).lexically_normal().string());
    key.ToLower();
    return key.Raw();
}

// The last part of a name given with "/" or "\\" separators.
std::string LeafOf(const std::string& name) {
    size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

} // namespace

std::set<std::u16string> TPublisher::ReadFiles(const PMString& jobText, const PMString& xmlPath,
                                               const K2Vector<PMString>& tempFiles,
                                               size_t documentCount) {
    const fs::path job(xmlPath.GetUTF8String());
    const fs::path folder = job.parent_path();
    std::set<std::u16string> files{FileKey(job)};
    for (const PMString& temp : tempFiles)
        files.insert(FileKey(fs::path(temp.GetUTF8String())));
    for (size_t n = 1; n <= documentCount; ++n)
        files.insert(FileKey(folder / ("tmpDocXml" + std::to_string(n) + ".xml")));
    // Every value of the attributes, wherever the job gives them: the links
    // lie in the job folder under the last part of their names. Each name is
    // read from the start tag of the last "<" at or before it, each tag once
    // per name. One pass, the last "<" carried along rather than looked back
    // for: thousands of names in one comment cost no more than their length.
    const PMString keys[] = {"MasterFilename", "HighResSrc", "LowResSrc", "ScriptFilename"};
    constexpr size_t npos = std::u16string_view::npos;
    size_t lastRead[std::size(keys)];
    std::fill(std::begin(lastRead), std::end(lastRead), npos);
    const std::u16string_view text = jobText.Raw();
    size_t lastOpen = npos;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == u'<') {
            lastOpen = at;
            continue;
        }
        for (size_t k = 0; k < std::size(keys); ++k) {
            const std::u16string_view key = keys[k].Raw();
            if (text[at] != key[0] || !text.substr(at).starts_with(key) || lastOpen == npos ||
                lastOpen == lastRead[k])
                continue;
            lastRead[k] = lastOpen;
            std::string value =
                GetAttributeValue(&jobText, keys[k], static_cast<int>(lastOpen)).GetUTF8String();
            if (value.empty())
                continue;
            files.insert(FileKey(folder / LeafOf(value)));
            files.insert(FileKey(folder / fs::path(value).filename()));
        }
    }
    return files;
}

bool TPublisher::TakeOutput(const std::set<std::u16string>& readFiles,
                            std::set<std::u16string>& taken, const PMString& path) {
    // Writing over a file the run reads, or over what the run wrote before
    // (a PDF where the document was saved), would lose it without a word.
    std::u16string key = FileKey(fs::path(path.GetUTF8String()));
    if (readFiles.count(key) || !taken.insert(key).second) {
        Failure("Output file name refused.");
        return false;
    }
    return true;
}

PMString TPublisher::CheckedOutput(const BookRun& run, const PMString& path) {
    if (path.IsEmpty())
        return path;
    // The result joins the names with ";": one inside a name would split it.
    if (path.Contains(PMString(";"))) {
        Failure("Output file name refused.");
        return Plain(PMString());
    }
    if (run.readFiles && run.takenOutputs && !TakeOutput(*run.readFiles, *run.takenOutputs, path))
        return Plain(PMString());
    return path;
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
        Failure("Script file refused.");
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

namespace {

bool IsTrue(const PMString& value) {
    return value.Compare(false, PMString("True")) == 0;
}

IDFile FileOf(const PMString& path) {
    return IDFile(fs::path(path.GetUTF8String()));
}

} // namespace

K2Vector<PMString> TPublisher::PublishAllBooks(const PMString& jobText, short snapshot,
                                               const PMString& xmlPath,
                                               const K2Vector<PMString>& tempFiles, bool16 mmFlag,
                                               const PMString& snapPath,
                                               const PMString& snapResolution, short snapPageMode,
                                               bool16 closeDocuments, int32 projectPosition) {
    K2Vector<PMString> results;
    std::set<std::u16string> used, taken;
    // The books and documents as the split took them: numbered as the split
    // numbered its temporary files.
    const std::u16string_view text = jobText.Raw();
    const std::vector<TJobOutline::Element> documents =
        TJobOutline::Documents(text).value_or(std::vector<TJobOutline::Element>());
    std::vector<int32> positions;
    for (const TJobOutline::Element& d : documents)
        positions.push_back(static_cast<int32>(d.begin));
    const std::set<std::u16string> readFiles =
        ReadFiles(jobText, xmlPath, tempFiles, positions.size());
    // The snapshot's path is the caller's, named before the run: it is taken
    // first, and a snapshot refused is not taken.
    PMString snapshotPath = snapPath;
    if (snapshot && !snapPath.IsEmpty() && !TakeOutput(readFiles, taken, snapPath))
        snapshotPath = Plain(PMString());
    TagCloseCursor bookTagClose;
    auto document = documents.begin();
    for (const TJobOutline::Book& book :
         TJobOutline::Books(text, static_cast<size_t>(std::max<int32>(projectPosition, 0)))) {
        BookRun run;
        run.text = &jobText;
        run.snapshot = snapshot;
        run.jobFolder = Plain(PMString(fs::path(xmlPath.GetUTF8String()).parent_path().string()));
        run.mmFlag = mmFlag;
        run.snapPath = snapshotPath;
        run.snapResolution = snapResolution;
        run.snapPageMode = snapPageMode;
        run.closeDocuments = closeDocuments;
        run.tempFiles = &tempFiles;
        run.documentPositions = &positions;
        run.results = &results;
        run.usedOutputs = &used;
        run.readFiles = &readFiles;
        run.takenOutputs = &taken;
        run.bookTagClose = &bookTagClose;
        run.position = static_cast<int32>(book.begin);
        SetUpBook(run);
        // The book's documents: those behind its "Documents" start tag.
        while (document != documents.end() && document->begin < book.documents)
            ++document;
        for (; document != documents.end() && document->begin < book.end; ++document)
            MakeDocument(run, static_cast<int32>(document->begin));
        FinishBook(run);
    }
    return results;
}

void TPublisher::SetUpBook(BookRun& run) {
    const PMString& text = *run.text;
    auto read = [&](const char* key) { return GetAttributeValue(&text, key, run.position); };
    // In snapshot mode no book is made, so its names take no path.
    if (IsTrue(read("CreateBook")) && !run.snapshot) {
        run.createBook = kTrue;
        PMString name = read("BookFilename");
        run.bookPath = CheckedOutput(
            run, name.IsEmpty() ? CompileFileName(text, run.jobFolder, run.position, ".indb")
                                : GetFullPath(name, run.jobFolder));
        if (!run.bookPath.IsEmpty() && IsTrue(read("ExportPDF"))) {
            PMString pdf = read("PDFFilename");
            run.bookPDFPath = CheckedOutput(
                run, pdf.IsEmpty() ? CompileFileName(text, run.jobFolder, run.position, ".pdf")
                                   : GetFullPath(pdf, run.jobFolder));
            run.exportBookPDF = run.bookPDFPath.IsEmpty() ? kFalse : kTrue;
        }
    }
    run.pdfName = read("PDFFilename");
    run.swfName = read("SWFFilename");
    if (run.snapshot) {
        Info("Creating snapshot, no book file needed");
        run.createBook = kFalse;
        run.exportBookPDF = kFalse;
    }
    run.printBook = read("PrintBook");
    run.printPreset = read("PrintPreset");
    run.useHighRes = IsTrue(read("UseHighRes"));
    if (run.createBook && run.bookPath.IsEmpty()) {
        run.createBook = kFalse; // a refused name: no book
        run.exportBookPDF = kFalse;
    }
    if (run.createBook) {
        Info("Creating book");
        run.bookFile = FileOf(run.bookPath);
        run.book = TCommands::CreateBook(run.bookFile);
        TCommands::SaveBook(run.book);
        if (fLogWriter)
            fLogWriter->WriteInfo("BookFilename", run.bookFile.GetString());
        if (run.book.GetDataBase() && std::filesystem::exists(run.bookFile.Path()))
            run.AddResult(run.bookPath);
        else
            run.createBook = kFalse, run.exportBookPDF = kFalse;
    } else {
        Info("No book needed");
    }
    run.exportSWF = IsTrue(read("ExportSWF"));
    Info("start of publish all documents");
}

void TPublisher::MakeDocument(BookRun& run, int32 position) {
    const PMString& text = *run.text;
    auto read = [&](const char* key) { return GetAttributeValue(&text, key, position); };
    const auto& positions = *run.documentPositions;
    auto found = std::find(positions.begin(), positions.end(), position);
    size_t number =
        found == positions.end() ? 0 : static_cast<size_t>(found - positions.begin()) + 1;
    Info("publishing document");

    PMString masterValue = read("MasterFilename"), docValue = read("DocFilename");
    PMString masterPath = GetFullPath(masterValue, run.jobFolder);
    PMString docPath = CheckedOutput(
        run, docValue.IsEmpty() ? CompileFileName(text, run.jobFolder, position, ".indd")
                                : GetFullPath(docValue, run.jobFolder));
    if (docPath.IsEmpty() || (!masterValue.IsEmpty() && masterPath.IsEmpty()))
        return; // a refused name, said in the log
    PMString line("document filename: ");
    line.Append(docPath);
    Info(line);
    IDFile docFile = FileOf(docPath);
    if (IsFileAlreadyOpen(docFile, nullptr)) {
        Failure("Document of DocFilename attribute is already open.");
        return;
    }
    Info("Opening master document");
    Application& app = Application::Get();
    IDocument* doc = nullptr;
    if (masterPath.IsEmpty()) {
        UIDRef made = TFunctions().CreateDocument();
        Database* db = engine::DocumentDB(made);
        doc = db ? db->GetDocument() : nullptr;
    } else {
        IDFile masterFile = FileOf(masterPath);
        std::error_code ec;
        if (!fs::is_regular_file(masterFile.Path(), ec)) {
            Failure("Document of MasterFilename attribute not found.");
            return;
        }
        if (IsFileAlreadyOpen(masterFile, nullptr)) {
            Failure("Document of MasterFilename attribute is already open.");
            return;
        }
        // A copy: the master file stays as it is.
        doc = app.OpenDocument(masterFile, true);
        if (!doc) {
            Failure("Document of MasterFilename attribute could not be opened.");
            return;
        }
    }
    if (!doc)
        return;
    Database& db = *doc->GetDataBase();
    UIDRef document = doc->GetRef();
    if (IsHostEdition(kInDesignProductFS) || IsHostEdition(kInCopyProductFS))
        cmd::SetDatabaseMode(db, db.Root().attrs.GetOr<int32>(prop::kDatabaseMode, 0), kFalse);
    // A document the run opened and could not finish is closed again; the
    // book's other documents still run.
    auto fail = [&](const char* line) {
        Failure(line);
        app.CloseDocument(doc);
    };
    if (app.SaveDocumentAs(doc, docFile) != kSuccess) {
        fail("Document could not be saved.");
        return;
    }
    run.AddResult(docPath);

    if (number == 0 || number > run.tempFiles->size()) {
        fail("Document without its XML file.");
        return;
    }
    if (!TCommands::ImportDocContent(FileOf((*run.tempFiles)[number - 1]), document)) {
        fail("XML file could not be imported.");
        return;
    }
    Info("XML file imported");
    // The imported Document, the last element under the structure's root.
    XMLReference root;
    if (const Object* r = db.Find(XMLRootElement(db)); r && !r->children.empty())
        root = XMLReference(&db, r->children.back());
    InterfacePtr<IIDXMLElement> element(root.Instantiate());
    if (!element) {
        fail("XML file could not be imported.");
        return;
    }
    WideString typeValue = element->GetAttributeValue(WideString("Type"));
    PMString type = typeValue.empty() ? PMString("Dynamic") : PMString(typeValue);
    auto is = [&](const char* word) { return type.Compare(false, PMString(word)) == 0; };
    if (is("Dynamic")) {
        TDocumentBuilder builder(run.mmFlag, run.useHighRes, run.jobFolder);
        builder.Build(document, root, run.exportSWF);
        if (doc->IsModified() && !doc->GetFile().IsEmpty())
            app.SaveDocument(doc);
        run.documents.push_back({document, position});
    } else if (is("Static")) {
        run.documents.push_back({document, position});
    } else if (is("TableOfContents") || is("Index")) {
        run.documents.push_back({document, position});
        run.tocDocuments.push_back(document);
    }
    // Any other type is in neither list: the finishing neither saves it again,
    // exports nor closes it, so it stays open with what the run made in it.
    if (InterfacePtr<ICommand> after(CmdUtils::CreateCommand(kXMLAfterBuildCmdBoss)); after) {
        after->SetItemList(UIDList(document));
        CmdUtils::ProcessCommand(after);
    }
    RunScript(document, root, run.jobFolder);
    MakePages(document, root);
    if (run.createBook)
        TCommands::AddDocToBook(run.bookFile, run.book, document);
}

PMString TPublisher::UnusedOutputPath(BookRun& run, const PMString& path) {
    if (path.IsEmpty() || run.usedOutputs->insert(path.Raw()).second)
        return path;
    fs::path p(path.GetUTF8String());
    for (int32 n = 2;; ++n) {
        fs::path candidate = p.parent_path() /
                             (p.stem().string() + "-" + std::to_string(n) + p.extension().string());
        PMString c = Plain(PMString(candidate.string()));
        if (run.usedOutputs->insert(c.Raw()).second)
            return c;
    }
}
