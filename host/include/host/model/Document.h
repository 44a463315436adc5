// A document of the host: its database, file and name, plus the typed queries
// over its structure. Spreads hold pages and one content and one guide spread
// layer per document layer; page items live on spread layers. The document's
// layer list starts with an internal layer (index 0) that holds no items and
// that name look-ups never find.
//
// Coordinates: page items are placed in their parent's coordinates by their
// inner-to-parent matrix; a spread layer shares its spread's coordinates; a
// spread's origin is its binding at the vertical centre of its pages (a page
// alone is centred on it, facing pages meet there); spreads stack down the
// pasteboard, kSpreadGap apart.
#pragma once
#include "host/IDFile.h"
#include "host/model/Database.h"

#include <memory>
#include <optional>

// Interface IDs of the document model's handles.
enum ModelInterfaceID : PMIID {
    IID_IDOCUMENT = 0xE02,
    IID_ITEXTFRAMECOLUMN = 0x2A3,
};

// One column of a text frame as a frame list gives it: the frame's column
// item (the model keeps a frame's columns in one item). Database::Instantiate
// answers it for a column item.
class ITextFrameColumn : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ITEXTFRAMECOLUMN };
    ITextFrameColumn(IDataBase* db, UID uid) : fRef(db, uid) {}
    IPMUnknown* QueryInterface(PMIID iid) const override;
    void AddRef() const override { ++fRefs; }
    void Release() const override;
    UIDRef GetRef() const { return fRef; }

private:
    UIDRef fRef;
    mutable int fRefs = 1;
};

// What the document's subject broadcasts: every processed command of the
// model on kDocumentChangeProtocol with the command's class as the change and
// the command (ICommand*) as changedBy; commands that put page items in also
// send kItemsAddedChange.
enum DocumentChange : ClassID {
    kDocumentChangeProtocol = 0x2C2A,
    kItemsAddedChange = 0x2C19,
};

class ISubject;

namespace host::model {
class Database;
}

// The document handle the plug-in reads documents through.
class IDocument : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IDOCUMENT };
    explicit IDocument(std::unique_ptr<host::model::Database> db);
    ~IDocument() override;

    // The document lives as long as the host keeps it open; references do not
    // extend that.
    IPMUnknown* QueryInterface(PMIID iid) const override;
    void AddRef() const override {}
    void Release() const override {}

    host::model::Database* GetDataBase() const { return fDB.get(); }
    UIDRef GetDocWorkSpace() const { return UIDRef(fDB.get(), fDB->RootUID()); }
    UIDRef GetRef() const { return GetDocWorkSpace(); }
    PMString GetName() const;
    void SetName(const PMString& name);
    // The file the document was opened from or last saved to; empty when never saved.
    const IDFile& GetFile() const { return fFile; }
    void SetFile(const IDFile& f) { fFile = f; }
    bool16 IsModified() const { return fDB->IsModified(); }
    // The document's subject (the host's own implementation); null only when
    // the host cannot make one.
    ISubject* GetSubject() const;

private:
    std::unique_ptr<host::model::Database> fDB;
    IDFile fFile;
    mutable InterfacePtr<IPMUnknown> fSubject;
};

namespace host::model {

constexpr double kSpreadGap = 72.0;

// Lists in order.
std::vector<UID> Spreads(const Database& db);
std::vector<UID> MasterSpreads(const Database& db);
std::vector<UID> Pages(const Database& db);                     // document pages in page order
std::vector<UID> PagesOfSpread(const Database& db, UID spread); // left to right
std::vector<UID> Layers(const Database& db);                    // internal layer first
std::vector<UID> Stories(const Database& db);
std::vector<UID> Swatches(const Database& db);
std::vector<UID> Styles(const Database& db, Kind kind);
std::vector<UID> OfKind(const Database& db, UID parent, Kind kind);

// The text of a table cell (its story's, without the final paragraph mark).
std::u32string CellText(const Database& db, const Cell& cell);

// Look-ups by name; kInvalidUID when absent.
UID FindLayer(const Database& db, const PMString& name);
UID FindSwatch(const Database& db, const PMString& name);
UID FindStyle(const Database& db, Kind kind, const PMString& name);
UID FindTextVariable(const Database& db, const PMString& name);
UID FindFontFamily(const Database& db, const PMString& name);
UID FindLanguage(const Database& db, const PMString& name);
UID FindMasterSpread(const Database& db, const PMString& prefix, const PMString& baseName);
// The root style of a style kind (the one every other is based on at the end).
UID RootStyle(const Database& db, Kind kind);

// Hierarchy.
UID SpreadOf(const Database& db, UID uid);       // the spread or master spread holding it
UID PageIndexOwner(const Database& db, UID uid); // for a page: its spread
int32 PageIndexInSpread(const Database& db, UID page);
int32 PageNumber(const Database& db, UID page); // 1-based in document order, 0 when not a page
// The number of the document's first page: the first section's start page
// number (a book's numbering sets it for a section that continues).
int32 FirstPageNumber(const Database& db);
// The master page that applies to the page: the page of its master spread
// at the page's place in its spread (the master's last page when the master
// has fewer); kInvalidUID when the page has no master.
UID MasterPageOf(const Database& db, UID page);
// The page's page string: its number counted from FirstPageNumber, in
// decimal; empty when not a page.
PMString PageString(const Database& db, UID page);
// The page-shuffle preference (true in a new document).
bool AllowsPageShuffle(const Database& db);
// Where the page sits in its spread, as the spread lays its pages out: 0 left
// of the binding, 1 alone and centred on it, 2 right of it; -1 when not a page.
int32 PagePositionCode(const Database& db, UID page);
// The content (or guide) spread layer of a spread for a document layer.
UID SpreadLayerFor(const Database& db, UID spread, UID documentLayer, bool guide = false);
// The document layer that holds a page item (through its spread layer).
UID LayerOf(const Database& db, UID item);
// The page whose bounds hold the centre of the item; kInvalidUID on the pasteboard.
UID PageOf(const Database& db, UID item);

// Geometry.
PMMatrix InnerToParent(const Database& db, UID uid);
PMMatrix InnerToSpread(const Database& db, UID uid);
PMMatrix InnerToPasteboard(const Database& db, UID uid);
PMMatrix SpreadToPasteboard(const Database& db, UID spread);
PMRect Bounds(const Database& db, UID uid); // inner coordinates
// Bounding box of the item's bounds (or path) under the matrix.
PMRect BoundsUnder(const Database& db, UID uid, const PMMatrix& m);
PMRect BoundsInSpread(const Database& db, UID uid);
PMRect BoundsInPasteboard(const Database& db, UID uid);
// The outline of a spline in inner coordinates: its paths, or its bounds'
// rectangle when it has none.
std::vector<Path> Outline(const Database& db, UID uid);

// Page items of a page: the top-level items on the spread's layers whose
// bounds in spread coordinates intersect the page's, in layer then z order.
std::vector<UID> ItemsOnPage(const Database& db, UID page, bool includeGuides = false);
// Every top-level page item of a spread, layer by layer.
std::vector<UID> ItemsOnSpread(const Database& db, UID spread, bool includeGuides = false);

// Frames and text.
FrameType GetFrameType(const Database& db, UID item);
ShapeKind GetShapeKind(const Database& db, UID item);
UID TextColumnsOf(const Database& db, UID item); // first child when it is the column item
UID ContentOf(const Database& db, UID item);     // placed image of a graphic frame
UID StoryOf(const Database& db, UID item);       // through the column item
UID FrameOfColumns(const Database& db, UID columns);
bool IsGroup(const Database& db, UID item);

// Application-wide font table (Debian's DejaVu families back the rendering).
struct FontInfo {
    const char* family;
    const char* styles; // "|" separated
    const char* renderFamily;
};
const std::vector<FontInfo>& FontTable();

// The application's languages, which a document takes in when it needs one
// (a document starts with "English: USA" only).
const std::vector<PMString>& ApplicationLanguages();

// Stroke styles: the list every document has, each name with its pair of
// identifiers. The stand-in keeps the host's default list and no custom ones.
struct StrokeStyle {
    const char* name;
    IntPair id;
};
const std::vector<StrokeStyle>& StrokeStyles(const Database& db);
// The index of the named stroke style in the document's list; -1 when absent.
int32 FindStrokeStyle(const Database& db, const PMString& name);

} // namespace host::model
