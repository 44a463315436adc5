/*
 * Holds the application-wide state: open documents with their layout views, the front document,
 * the item and text selections, open books, listeners, a script runner and the spool folder. New
 * and opened documents both pass through Adopt, which takes ownership of the database, adds a view
 * at the first page and brings the document to the front; CloseDocument undoes each of these
 * steps. Signal tells the registered signal listeners first and then every service provider whose
 * IDs include the signal; NotifyChange tells only the change listeners. Book numbering reads each
 * member from its open document, or else from disk, and rewrites a member only when its start page
 * number changes.
 */
#include "host/model/Application.h"

#include "host/FileUtils.h"
#include "host/Host.h"
#include "host/Services.h"
#include "host/WholeNumber.h"
#include "host/model/DocumentFile.h"
#include "host/model/Selection.h"
#include "host/output/Output.h"
#include "host/ui/UIHost.h"

#include <algorithm>

#include <sys/stat.h>

namespace host::model {

// The action's result wins whenever it fails; fOutcome is used only when there is no action or the
// action succeeded, so a preset failure can be forced on a run that would otherwise pass.
ErrorCode ScriptRunner::RunFile(const IDFile& file, const std::vector<PMString>& arguments) {
    ErrorCode result = kSuccess;
    if (fAction)
        result = fAction(file);
    if (result == kSuccess)
        result = fOutcome;
    // Each call records the positional arguments followed by every named argument as one
    // "name=value" string, in the order the names were first set.
    std::vector<PMString> recorded = arguments;
    for (const auto& [name, value] : fNamed)
        recorded.push_back(name + PMString("=") + value);
    fCalls.push_back({file, std::move(recorded), result});
    return result;
}

void ScriptRunner::SetArgument(const PMString& name, const PMString& value) {
    // Setting a name that is already present replaces its value in place, so a name appears at
    // most once and keeps its original position among the named arguments.
    for (auto& [n, v] : fNamed)
        if (n == name) {
            v = value;
            return;
        }
    fNamed.emplace_back(name, value);
}

void ScriptRunner::Reset() {
    fCalls.clear();
    fNamed.clear();
    fUsedCalls = 0;
    fOutcome = kSuccess;
    fAction = nullptr;
}

// A preset's index in this list is the number FindMotionPreset returns for its name, so reordering
// or inserting entries changes the meaning of any number already stored.
const std::vector<PMString>& Application::MotionPresets() {
    // Our own names; the list is the application's, the same for every document.
    static const std::vector<PMString> presets = {"None",
                                                  "Appear",
                                                  "Fade In",
                                                  "Fade Out",
                                                  "Fly-in from Left",
                                                  "Fly-in from Right",
                                                  "Fly-in from Top",
                                                  "Fly-in from Bottom",
                                                  "Grow",
                                                  "Shrink",
                                                  "Spin",
                                                  "Pulse",
                                                  "Bounce",
                                                  "Zoom In",
                                                  "Zoom Out"};
    return presets;
}

// Returns -1 when no entry equals the name exactly.
int32 Application::FindMotionPreset(const PMString& name) {
    const auto& presets = MotionPresets();
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i] == name)
            return static_cast<int32>(i);
    return -1;
}

// The host outlives the application's documents, whose subjects it made.
Application::Application() {
    // Host::Get() finishes its static before this constructor finishes, so the language destroys
    // the host after the application and its documents.
    Host::Get();
}

Application& Application::Get() {
    static Application app;
    return app;
}

namespace {
// The panels ask the application how many documents are open.
void ReportDocumentsToUI() {
    // Installs a callback that reads the live document count on each query rather than a snapshot,
    // so calling it again on adopt and close only reinstalls the same reader.
    host::ui::SetOpenDocumentCounter(
        [] { return static_cast<int32>(Application::Get().Documents().size()); });
}
} // namespace

IDocument* Application::Adopt(std::unique_ptr<Database> db, const IDFile& file) {
    ReportDocumentsToUI();
    // The database is marked unmodified before adoption, so a freshly opened or set-up document is
    // not reported as changed.
    db->SetModified(false);
    fDocs.push_back(std::make_unique<IDocument>(std::move(db)));
    IDocument* doc = fDocs.back().get();
    doc->SetFile(file);
    auto pages = Pages(*doc->GetDataBase());
    // The view opens at the first page, or at no page when the document has none; no layer is
    // chosen, so ActiveLayer falls back to the first non-internal layer.
    fViews.push_back({doc, pages.empty() ? kInvalidUID : pages.front(), kInvalidUID});
    SetFrontDocument(doc);
    return doc;
}

IDocument* Application::NewDocument(const cmd::DocumentSetup& setup) {
    PMString name = setup.name;
    // The counter rises only for unnamed documents: two unnamed documents in a row become
    // "Untitled-1" and "Untitled-2". A setup failure below still uses up the number.
    if (name.IsEmpty()) {
        name = "Untitled-";
        name.AppendNumber(++fUntitled);
    }
    auto db = std::make_unique<Database>(Kind::kDocument, name);
    cmd::DocumentSetup s = setup;
    s.name = name;
    if (cmd::SetUpDocument(*db, s) != kSuccess)
        return nullptr;
    IDocument* doc = Adopt(std::move(db), IDFile());
    Signal(kAfterNewDocSignal, doc);
    return doc;
}

IDocument* Application::OpenDocument(const IDFile& file, bool asCopy) {
    // A copy never reuses an open document; a normal open of a file that is already open returns
    // that document without reading the file again.
    if (!asCopy)
        if (IDocument* open = FindDocument(file))
            return open;
    auto db = ReadDatabaseFile(file.Path());
    if (!db || db->Root().kind != Kind::kDocument)
        return nullptr;
    // A copy gets an untitled name and an empty file, so SaveDocument refuses it until
    // SaveDocumentAs gives it a file.
    if (asCopy) {
        PMString name = "Untitled-";
        name.AppendNumber(++fUntitled);
        db->SetName(name);
    } else
        db->SetName(file.GetName());
    IDocument* doc = Adopt(std::move(db), asCopy ? IDFile() : file);
    Signal(kAfterOpenDocSignal, doc);
    return doc;
}

ErrorCode Application::SaveDocument(IDocument* doc) {
    if (!IsOpen(doc) || doc->GetFile().IsEmpty())
        return kFailure;
    // Plug-in data is flushed into the database before writing. The modified flag is cleared only
    // when the write succeeds.
    doc->GetDataBase()->FlushPlugInData();
    if (!WriteDatabaseFile(*doc->GetDataBase(), doc->GetFile().Path()))
        return kFailure;
    doc->GetDataBase()->SetModified(false);
    return kSuccess;
}

ErrorCode Application::SaveDocumentAs(IDocument* doc, const IDFile& file) {
    if (!IsOpen(doc) || file.IsEmpty())
        return kFailure;
    doc->GetDataBase()->FlushPlugInData();
    if (!WriteDatabaseFile(*doc->GetDataBase(), file.Path()))
        return kFailure;
    doc->SetFile(file);
    doc->SetName(file.GetName());
    doc->GetDataBase()->SetModified(false);
    return kSuccess;
}

ErrorCode Application::SaveACopy(IDocument* doc, const IDFile& file) {
    if (!IsOpen(doc) || file.IsEmpty())
        return kFailure;
    doc->GetDataBase()->FlushPlugInData();
    // Unlike SaveDocumentAs, this keeps the document's file, name and modified flag, so the copy
    // is written without the document being bound to it.
    return WriteDatabaseFile(*doc->GetDataBase(), file.Path()) ? kSuccess : kFailure;
}

ErrorCode Application::CloseDocument(IDocument* doc) {
    if (!IsOpen(doc))
        return kFailure;
    ReportDocumentsToUI();
    // The close signal goes out before any state is cleared, so listeners and responders still see
    // the document, its selection and its views.
    Signal(kBeforeCloseDocSignal, doc);
    if (fSelection.GetDataBase() == doc->GetDataBase())
        fSelection = UIDList();
    if (fText.db == doc->GetDataBase())
        fText = TextSelection();
    std::erase_if(fViews, [&](const View& v) { return v.doc == doc; });
    auto it = std::find_if(fDocs.begin(), fDocs.end(), [&](auto& d) { return d.get() == doc; });
    // Ownership is moved into keep so the document survives until this function returns, including
    // through the front-change notification below.
    std::unique_ptr<IDocument> keep = std::move(*it);
    fDocs.erase(it);
    if (fFront == doc) {
        // The front passes to the most recently adopted of the remaining documents, or to none
        // when this was the last one.
        fFront = fDocs.empty() ? nullptr : fDocs.back().get();
        // Told while the closing document still stands.
        NotifyFrontDocumentChanged();
    }
    return kSuccess;
}

std::vector<IDocument*> Application::Documents() const {
    std::vector<IDocument*> out;
    for (auto& d : fDocs)
        out.push_back(d.get());
    return out;
}

void Application::SetFrontDocument(IDocument* doc) {
    // A null document is accepted and leaves nothing in front; a pointer to a document that is not
    // open is ignored.
    if (doc && !IsOpen(doc))
        return;
    // Switching the front clears any item selection, because the selection belongs to one
    // database.
    if (fFront != doc && fSelection.GetDataBase())
        fSelection = UIDList();
    const bool changed = fFront != doc;
    fFront = doc;
    if (changed)
        NotifyFrontDocumentChanged();
}

IDocument* Application::FindDocument(const IDFile& file) const {
    if (file.IsEmpty())
        return nullptr;
    // Another spelling of the file is the same file, as the file system
    // says: the identity of the file asked for is read once, not once for
    // each open document, and a file that does not exist is no document's
    // under another spelling.
    struct stat wanted;
    // When the requested file cannot be stat'ed, only a match by exact path equality can find its
    // document.
    const bool exists = ::stat(file.Path().c_str(), &wanted) == 0;
    for (auto& d : fDocs) {
        if (d->GetFile().IsEmpty())
            continue;
        if (d->GetFile() == file)
            return d.get();
        struct stat own;
        // Two paths name the same file when they share device and inode numbers, so a different
        // spelling or a link to an open file finds its document.
        if (exists && ::stat(d->GetFile().Path().c_str(), &own) == 0 &&
            own.st_dev == wanted.st_dev && own.st_ino == wanted.st_ino)
            return d.get();
    }
    return nullptr;
}

IDocument* Application::FindDocument(const Database* db) const {
    for (auto& d : fDocs)
        if (d->GetDataBase() == db)
            return d.get();
    return nullptr;
}

bool Application::IsOpen(const IDocument* doc) const {
    return doc && std::any_of(fDocs.begin(), fDocs.end(), [&](auto& d) { return d.get() == doc; });
}

bool Application::HasLayoutView(const IDocument* doc) const {
    return std::any_of(fViews.begin(), fViews.end(), [&](const View& v) { return v.doc == doc; });
}

void Application::SetLayoutView(IDocument* doc, bool open) {
    if (!IsOpen(doc))
        return;
    if (!open) {
        std::erase_if(fViews, [&](const View& v) { return v.doc == doc; });
        if (fSelection.GetDataBase() == doc->GetDataBase())
            fSelection = UIDList();
    } else if (!HasLayoutView(doc)) {
        auto pages = Pages(*doc->GetDataBase());
        fViews.push_back({doc, pages.empty() ? kInvalidUID : pages.front(), kInvalidUID});
    }
}

UID Application::CurrentPage(const IDocument* doc) const {
    for (const View& v : fViews)
        if (v.doc == doc)
            return doc->GetDataBase()->Find(v.page) ? v.page : kInvalidUID;
    return kInvalidUID;
}

void Application::SetCurrentPage(IDocument* doc, UID page) {
    for (View& v : fViews)
        if (v.doc == doc)
            v.page = page;
}

UID Application::ActiveLayer(const IDocument* doc) const {
    if (!IsOpen(doc))
        return kInvalidUID;
    const Database& db = *doc->GetDataBase();
    for (const View& v : fViews)
        if (v.doc == doc && v.layer != kInvalidUID && db.Find(v.layer))
            return v.layer;
    auto layers = Layers(db);
    for (UID l : layers)
        if (!db.Find(l)->attrs.GetOr<bool>(prop::kInternal, false))
            return l;
    return kInvalidUID;
}

UID Application::ChosenLayer(const IDocument* doc) const {
    if (!IsOpen(doc))
        return kInvalidUID;
    const Database& db = *doc->GetDataBase();
    // Unlike ActiveLayer, this returns only a layer that was explicitly set and still exists, with
    // no fallback.
    for (const View& v : fViews)
        if (v.doc == doc && v.layer != kInvalidUID && db.Find(v.layer))
            return v.layer;
    return kInvalidUID;
}

void Application::SetActiveLayer(IDocument* doc, UID layer) {
    // Has no effect for a document without a layout view, and does not check that the layer
    // exists; the readers above check that instead.
    for (View& v : fViews)
        if (v.doc == doc)
            v.layer = layer;
}

void Application::SelectItems(const UIDList& items, bool addToSelection, int32 scroll) {
    // Items are selectable only in the front document and only while it has a layout view;
    // anything else leaves the selection untouched.
    if (!fFront || items.GetDataBase() != fFront->GetDataBase() || !HasLayoutView(fFront))
        return;
    fLastScroll = scroll;
    fTextSelection = false;
    // Adding to a selection from another database starts a fresh one. Items missing from the
    // database are skipped, and so are items already selected.
    if (!addToSelection || fSelection.GetDataBase() != items.GetDataBase())
        fSelection = UIDList(items.GetDataBase());
    Database* db = fFront->GetDataBase();
    for (UID u : items)
        if (db->Find(u) && fSelection.Location(u) < 0)
            fSelection.Append(u);
    NotifySelectionChanged();
}

void Application::DeselectAll() {
    // The empty selection stays bound to the front document's database, so a later add in that
    // document extends it instead of replacing it.
    fSelection = fFront ? UIDList(fFront->GetDataBase()) : UIDList();
    NotifySelectionChanged();
}

void Application::SetTextSelection(bool on) {
    fTextSelection = on;
    // The text range is cleared on both switches; turning text selection on also clears the item
    // selection.
    fText = TextSelection();
    if (on)
        DeselectAll();
}

bool Application::SetTextSelection(UID story, int32 position, int32 length) {
    Database* db = fFront ? fFront->GetDataBase() : nullptr;
    const Object* s = db ? db->Find(story) : nullptr;
    if (!s || !s->story || position < 0 || length < 0)
        return false;
    // The story's closing paragraph end is never inside a range.
    const int32 size = static_cast<int32>(s->story->text.size());
    // Example: story text of size 5, whose last character is the closing paragraph end, allows
    // positions 0 to 4 and at most 4 - position characters, so position 4 takes length 0 only.
    if (position > size - 1 || length > size - 1 - position)
        return false;
    // This clears the range and the item selection first, and only then is the new range stored.
    SetTextSelection(true);
    fText = {db, story, position, length};
    return true;
}

TextSelection Application::GetTextSelection() const {
    // A selection in a document that has left the front holds nothing.
    if (!fTextSelection || !fFront || fText.db != fFront->GetDataBase())
        return TextSelection();
    return fText;
}

int32 Application::AddSignalListener(SignalListener l) {
    // Signal and change listeners draw their ids from one counter, so RemoveListener can search
    // both lists for one id without confusing the two kinds.
    fSignalListeners.emplace_back(fNextListener, std::move(l));
    return fNextListener++;
}

int32 Application::AddChangeListener(ChangeListener l) {
    fChangeListeners.emplace_back(fNextListener, std::move(l));
    return fNextListener++;
}

void Application::RemoveListener(int32 id) {
    std::erase_if(fSignalListeners, [&](auto& p) { return p.first == id; });
    std::erase_if(fChangeListeners, [&](auto& p) { return p.first == id; });
}

namespace {

// What a responder is handed for one signal: the signal, the document's
// signal data and, for the place signal, the place data.
class SignalData final : public ISignalMgr,
                         public IDocumentSignalData,
                         public IPlaceBehaviorSignalData {
public:
    SignalData(ServiceID signal, IDocument* doc, const UIDList& items)
        : fSignal(signal), fDoc(doc), fItems(items) {}
    // Lives on the stack of the signal; references are not counted.
    IPMUnknown* QueryInterface(PMIID iid) const override {
        // The object is handed out by const pointer, but the interfaces it returns are non-const
        // views of the same object.
        auto* self = const_cast<SignalData*>(this);
        switch (iid) {
        case IID_ISIGNALMGR:
            return static_cast<ISignalMgr*>(self);
        case IID_IDOCUMENTSIGNALDATA:
            // Document signal data is offered only when there is a document, and place data only
            // for the after-place signal.
            return fDoc ? static_cast<IDocumentSignalData*>(self) : nullptr;
        case IID_IPLACEBEHAVIORSIGNALDATA:
            return fSignal == kAfterPlaceSignal ? static_cast<IPlaceBehaviorSignalData*>(self)
                                                : nullptr;
        default:
            return nullptr;
        }
    }
    void AddRef() const override {}
    void Release() const override {}
    ServiceID GetSignal() const override { return fSignal; }
    UIDRef GetDocument() const override { return fDoc ? fDoc->GetRef() : UIDRef(); }
    const IPMUnknown* GetPlaceBehavior() const override {
        return static_cast<const ISignalMgr*>(this);
    }
    // Always reports state 1.
    int32 GetState() const override { return 1; }
    const UIDList& GetItemList() const override { return fItems; }

private:
    ServiceID fSignal;
    IDocument* fDoc;
    UIDList fItems;
};

// Every service provider that names the signal has its responder told.
void RespondToSignal(ServiceID signal, IDocument* doc, const UIDList& items) {
    ObjectModel& om = Host::Get().Objects();
    SignalData data(signal, doc, items);
    // Each boss with a service-provider interface is created in turn, and those whose service IDs,
    // single or multiple, do not include the signal are skipped.
    for (ClassID cls : om.BossesWith(IID_IK2SERVICEPROVIDER)) {
        InterfacePtr<IK2ServiceProvider> provider(
            static_cast<IK2ServiceProvider*>(om.CreateObject(cls, IID_IK2SERVICEPROVIDER)));
        if (!provider)
            continue;
        K2Vector<ServiceID> ids;
        if (provider->HasMultipleIDs())
            provider->GetServiceIDs(ids);
        else
            ids.push_back(provider->GetServiceID());
        if (std::find(ids.begin(), ids.end(), signal) == ids.end())
            continue;
        InterfacePtr<IResponder> responder(provider, IID_IRESPONDER);
        // A provider without a responder interface is silently passed over.
        if (responder)
            responder->Respond(&data);
    }
}

} // namespace

void Application::Signal(ClassID signal, IDocument* doc, const UIDList& items) {
    // Iterating over a copy keeps the loop valid if a listener removes itself or adds another
    // during the call; a listener added that way is not called for this signal.
    auto listeners = fSignalListeners; // a listener may remove itself
    for (auto& [id, l] : listeners)
        l(signal, doc, items);
    RespondToSignal(signal, doc, items);
}

void Application::NotifyChange(Database* db, ClassID change, const UIDList& items) {
    if (fChangeListeners.empty())
        return;
    // The document is null when the database belongs to no open document, for example a book's
    // database.
    IDocument* doc = FindDocument(db);
    auto listeners = fChangeListeners;
    for (auto& [id, l] : listeners)
        l(doc, change, items);
}

Book* Application::NewBook(const IDFile& file) {
    auto b = std::make_unique<Book>();
    b->db = std::make_unique<Database>(Kind::kBook, file.GetName());
    // New books start with order 0, no blank page and automatic update, in the three-value layout
    // that SetBookNumbering writes. Nothing reaches disk until SaveBook.
    b->db->Root().attrs.Set(prop::kBookNumbering, RealList{0, 0, 1});
    b->file = file;
    fBooks.push_back(std::move(b));
    return fBooks.back().get();
}

Book* Application::OpenBook(const IDFile& file) {
    // An open book is found by exact file equality only, not by file-system identity as documents
    // are.
    for (auto& b : fBooks)
        if (b->file == file)
            return b.get();
    auto db = ReadDatabaseFile(file.Path());
    if (!db || db->Root().kind != Kind::kBook)
        return nullptr;
    auto b = std::make_unique<Book>();
    b->db = std::move(db);
    b->file = file;
    fBooks.push_back(std::move(b));
    return fBooks.back().get();
}

ErrorCode Application::SaveBook(Book* book) {
    if (!book || book->file.IsEmpty())
        return kFailure;
    return WriteDatabaseFile(*book->db, book->file.Path()) ? kSuccess : kFailure;
}

ErrorCode Application::CloseBook(Book* book) {
    auto it = std::find_if(fBooks.begin(), fBooks.end(), [&](auto& b) { return b.get() == book; });
    if (it == fBooks.end())
        return kFailure;
    fBooks.erase(it);
    return kSuccess;
}

std::vector<Book*> Application::Books() const {
    std::vector<Book*> out;
    for (auto& b : fBooks)
        out.push_back(b.get());
    return out;
}

Book* Application::BookOf(const IDocument* doc) const {
    if (!doc || doc->GetFile().IsEmpty())
        return nullptr;
    for (auto& b : fBooks)
        for (UID entry : OfKind(*b->db, b->db->RootUID(), Kind::kBookContent))
            if (IDFile(b->db->Find(entry)
                           ->attrs.GetOr<PMString>(prop::kBookFile, {})
                           .GetUTF8String()) == doc->GetFile())
                return b.get();
    return nullptr;
}

ErrorCode Application::UpdateBookNumbering(Book* book) {
    if (!book || !book->db)
        return kFailure;
    RealList options = book->db->Root().attrs.GetOr<RealList>(prop::kBookNumbering, {});
    // An order no integer holds is read as a missing one.
    int32 order = options.empty() ? 1 : WholeOr(options[0], 1);
    // Counted wide: a member numbered near the top of the range must not
    // make the next one wrap.
    int64 next = 1;
    bool first = true;
    // Example with order 1: a first member starting at 1 with 5 pages makes next 6, which is even,
    // so the second member starts at 7. Order 2 instead raises an odd number to the next even one,
    // and order 0 continues without adjustment.
    for (UID entry : OfKind(*book->db, book->db->RootUID(), Kind::kBookContent)) {
        IDFile file(
            book->db->Find(entry)->attrs.GetOr<PMString>(prop::kBookFile, {}).GetUTF8String());
        IDocument* open = FindDocument(file);
        std::unique_ptr<Database> read;
        Database* db = open ? open->GetDataBase() : nullptr;
        // A member that is not open is read from disk and written back only if its start number
        // changes; a member that cannot be read is skipped and does not advance the count.
        if (!db) {
            read = ReadDatabaseFile(file.Path());
            db = read.get();
        }
        if (!db)
            continue;
        int64 wide = next;
        if (!first && ((order == 1 && wide % 2 == 0) || (order == 2 && wide % 2 == 1)))
            ++wide;
        first = false;
        // A member whose first section starts its own numbering keeps it;
        // the next member continues after its last page.
        if (!db->Root().attrs.GetOr<bool>(prop::kSectionContinues, true))
            wide = db->Root().attrs.GetOr<int32>(prop::kStartPageNumber, 1);
        // The start is capped at INT32_MAX before it is stored, while next is computed in 64 bits
        // from the stored start.
        int32 start = static_cast<int32>(std::min<int64>(wide, INT32_MAX));
        if (db->Root().attrs.GetOr<int32>(prop::kStartPageNumber, 1) != start) {
            db->Root().attrs.Set(prop::kStartPageNumber, start);
            db->Touch();
            if (read && !WriteDatabaseFile(*db, file.Path()))
                return kFailure;
        }
        next = int64(start) + static_cast<int64>(db->PageOrder().size());
    }
    return kSuccess;
}

std::vector<PMString> Application::MissingFonts(const Database& db) {
    std::vector<PMString> missing;
    // A font family is missing when its name equals no family in the font table; each name is
    // checked against the whole table.
    for (UID f : db.RootChildren(Kind::kFontFamily)) {
        const PMString& name = db.Find(f)->name;
        bool known = false;
        for (const FontInfo& fi : FontTable())
            known = known || name == PMString(fi.family);
        if (!known)
            missing.push_back(name);
    }
    return missing;
}

std::filesystem::path Application::SpoolFolder() const {
    if (!fSpool.empty())
        return fSpool;
    // An explicitly set folder overrides the default Spool folder inside the settings' data
    // directory.
    return Host::Get().GetSettings().dataDir / "Spool";
}

void Application::Reset() {
    // Listeners belong to whoever is being reset: they hear nothing more.
    fSignalListeners.clear();
    fChangeListeners.clear();
    // Documents are closed from the most recent backward through CloseDocument, so each one is
    // signalled and unhooked from the views and selections.
    while (!fDocs.empty())
        CloseDocument(fDocs.back().get());
    fBooks.clear();
    fViews.clear();
    fFront = nullptr;
    fSelection = UIDList();
    fTextSelection = false;
    fText = TextSelection();
    fLastScroll = 0;
    fTool = kPointerToolBoss;
    fSignalListeners.clear();
    fChangeListeners.clear();
    fScripts.Reset();
    fSpool.clear();
    fUntitled = 0;
    output::ResetOutput();
}

} // namespace host::model
