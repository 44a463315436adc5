// The application's side of documents: the list of open documents and the
// front one, their layout views (current page), the layout selection and the
// active tool, the document signals, books, the script runner and the print
// spool folder. One instance per host.
#pragma once
#include "host/IDFile.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace host::model {

// Document signals, delivered to listeners (the host's responders).
enum DocumentSignalID : ClassID {
    kAfterNewDocSignal = 0xE0C,
    kAfterOpenDocSignal = 0xE0E,
    kBeforeCloseDocSignal = 0xE19,
    kAfterPlaceSignal = 0x730B,
};
using SignalListener = std::function<void(ClassID signal, IDocument* doc, const UIDList& items)>;
// A processed command's change: the command's class and item list.
using ChangeListener = std::function<void(IDocument* doc, ClassID change, const UIDList& items)>;

// The host's script runner: it never interprets a script; it records each
// call and answers the outcome a test chose.
struct ScriptCall {
    IDFile file;
    // The arguments given with the call, then the named ones set for it, each
    // as name "=" value.
    std::vector<PMString> arguments;
    ErrorCode result;
};
class ScriptRunner {
public:
    ErrorCode RunFile(const IDFile& file, const std::vector<PMString>& arguments = {});
    // The script-argument utility: named arguments for the next runs, cleared
    // by ClearArguments; ArgumentsUsed is the call made after a successful run.
    void ClearArguments() { fNamed.clear(); }
    void SetArgument(const PMString& name, const PMString& value);
    void ArgumentsUsed() { ++fUsedCalls; }
    int32 ArgumentsUsedCalls() const { return fUsedCalls; }
    const std::vector<ScriptCall>& Calls() const { return fCalls; }
    // Every later run answers code (kSuccess by default).
    void SetOutcome(ErrorCode code) { fOutcome = code; }
    // Called on each run before the outcome (a script that changes a document).
    void SetAction(std::function<ErrorCode(const IDFile&)> action) { fAction = std::move(action); }
    void Reset();

private:
    std::vector<ScriptCall> fCalls;
    std::vector<std::pair<PMString, PMString>> fNamed;
    int32 fUsedCalls = 0;
    ErrorCode fOutcome = kSuccess;
    std::function<ErrorCode(const IDFile&)> fAction;
};

// A book: its own database (root kind kBook) and file.
struct Book {
    std::unique_ptr<Database> db;
    IDFile file;
};

// A text selection: an insertion point (length 0) or a range in a story of
// a document. Without a story it stands for a text selection the host cannot
// place (no story to insert into).
struct TextSelection {
    Database* db = nullptr;
    UID story = kInvalidUID;
    int32 position = 0;
    int32 length = 0;
};

// Tools of the toolbox.
enum ToolType : ClassID { kPointerToolBoss = 0x1D010, kTextToolBoss = 0x1D020 };

class Application {
public:
    static Application& Get();

    // Documents. New and open documents join the list and become the front
    // document with a layout view on their first page.
    IDocument* NewDocument(const cmd::DocumentSetup& setup = {});
    // Opens a document file; asCopy: an untitled copy (the file stays as it is).
    // Null when the file cannot be read.
    IDocument* OpenDocument(const IDFile& file, bool asCopy = false);
    ErrorCode SaveDocument(IDocument* doc); // to its file; fails when it has none
    ErrorCode SaveDocumentAs(IDocument* doc, const IDFile& file);
    ErrorCode SaveACopy(IDocument* doc, const IDFile& file);
    ErrorCode CloseDocument(IDocument* doc);
    std::vector<IDocument*> Documents() const;
    IDocument* FrontDocument() const { return fFront; }
    void SetFrontDocument(IDocument* doc);
    IDocument* FindDocument(const IDFile& file) const;
    IDocument* FindDocument(const Database* db) const;
    bool IsOpen(const IDocument* doc) const;

    // Layout views: one per document, opened with it; a test may close it.
    bool HasLayoutView(const IDocument* doc) const;
    void SetLayoutView(IDocument* doc, bool open);
    UID CurrentPage(const IDocument* doc) const;
    // Only the set-page command calls this.
    void SetCurrentPage(IDocument* doc, UID page);
    // The layer new items go on in the view: the one set, else the first
    // layer after the internal one.
    UID ActiveLayer(const IDocument* doc) const;
    // The layer chosen in the view; kInvalidUID when none is (or it is gone).
    UID ChosenLayer(const IDocument* doc) const;
    void SetActiveLayer(IDocument* doc, UID layer);

    // Layout selection of the front document's view.
    const UIDList& LayoutSelection() const { return fSelection; }
    // scroll: 1 select only, 2 also bring the items into view (recorded).
    void SelectItems(const UIDList& items, bool addToSelection = false, int32 scroll = 1);
    int32 LastSelectScroll() const { return fLastScroll; }
    void DeselectAll();
    // A text selection (an insertion point or range) in place of a layout one.
    bool HasTextSelection() const { return fTextSelection; }
    void SetTextSelection(bool on);
    // An insertion point or range in a story of the front document; false
    // (and nothing changed) when the story or the range is not there.
    bool SetTextSelection(UID story, int32 position, int32 length = 0);
    // The text selection's story and range; an empty one (no story) when
    // there is none or it was set without a story.
    TextSelection GetTextSelection() const;
    ClassID ActiveTool() const { return fTool; }
    void SetActiveTool(ClassID tool) { fTool = tool; }

    // Signals and change notifications.
    int32 AddSignalListener(SignalListener l);
    int32 AddChangeListener(ChangeListener l);
    void RemoveListener(int32 id);
    void Signal(ClassID signal, IDocument* doc, const UIDList& items = UIDList());
    void NotifyChange(Database* db, ClassID change, const UIDList& items);

    // Books.
    Book* NewBook(const IDFile& file);
    Book* OpenBook(const IDFile& file);
    ErrorCode SaveBook(Book* book);
    ErrorCode CloseBook(Book* book);
    std::vector<Book*> Books() const;
    // The open book that lists the document's file; null when none does.
    Book* BookOf(const IDocument* doc) const;
    // Numbers the book's members in book order from the book's numbering
    // options (prop::kBookNumbering): the first starts at page 1, each next
    // one after the last page of the one before, moved on to an odd (page
    // order 1) or even (2) number, or not moved (0); a member whose first
    // section does not continue the numbering keeps its own start, and the
    // next one counts on from it. Open members take their
    // start page as it is; the others are read and written back. Members that
    // cannot be read are passed over.
    ErrorCode UpdateBookNumbering(Book* book);
    // The font families the document holds that the application's font
    // table lacks, in the document's order.
    static std::vector<PMString> MissingFonts(const Database& db);

    ScriptRunner& Scripts() { return fScripts; }

    // The application's motion presets, by index; index 0 is the "None"
    // placeholder, which applies nothing.
    static const std::vector<PMString>& MotionPresets();
    // The preset's index, -1 when there is none of that name.
    static int32 FindMotionPreset(const PMString& name);

    // Printing writes a PDF per job into this folder.
    std::filesystem::path SpoolFolder() const;
    void SetSpoolFolder(const std::filesystem::path& p) { fSpool = p; }

    // Closes every document and book and clears the records. For tests.
    void Reset();

private:
    Application();
    IDocument* Adopt(std::unique_ptr<Database> db, const IDFile& file);
    struct View {
        IDocument* doc;
        UID page;
        UID layer;
    };
    std::vector<std::unique_ptr<IDocument>> fDocs;
    std::vector<View> fViews;
    IDocument* fFront = nullptr;
    UIDList fSelection;
    bool fTextSelection = false;
    TextSelection fText;
    int32 fLastScroll = 0;
    ClassID fTool = kPointerToolBoss;
    int32 fNextListener = 1;
    std::vector<std::pair<int32, SignalListener>> fSignalListeners;
    std::vector<std::pair<int32, ChangeListener>> fChangeListeners;
    std::vector<std::unique_ptr<Book>> fBooks;
    ScriptRunner fScripts;
    std::filesystem::path fSpool;
    int32 fUntitled = 0;
};

} // namespace host::model
