// The document model: one database per document (and per book), holding typed
// objects by UID. Every object has a kind, a parent, ordered children, script
// labels, plug-in persistent data and one attribute list; some kinds carry a
// typed facet (geometry, story, table, XML element).
//
// The database is changed directly only by the model's commands
// (host/model/Commands.h); readers use the const accessors.
#pragma once
#include "host/PMMatrix.h"
#include "host/Session.h"
#include "host/model/AttributeList.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class IDocument;
class IIDXMLElement;
class ISubject;

namespace host {
class Boss;
}

namespace host::model {

enum class Kind : uint16 {
    kDocument,
    kSpread,
    kMasterSpread,
    kPage,
    kDocumentLayer,
    kSpreadLayer,
    kGroup,
    kSpline,      // rectangle, ellipse, polygon, line or path; a frame when it has content
    kTextColumns, // the column item of a text frame (first child of its spline)
    kImage,       // placed content of a graphic frame (first child of its spline)
    kStory,
    kTable,
    kInlineObject, // anchored object, owned by a story; its child is the anchored frame
    kTextVariable,
    kVariableInstance,
    kHyperlink,
    kButton,
    kMultiStateObject,
    kState,
    kGuide,
    kParagraphStyle,
    kCharacterStyle,
    kTableStyle,
    kCellStyle,
    kObjectStyle,
    kSwatch,
    kFontFamily,
    kLanguage,
    kXMLElement,
    kBook,
    kBookContent,
    kCount
};

// The kinds' names (file format, logs) and class IDs (IDataBase::GetClass).
const char* KindName(Kind k);
bool KindFromName(std::string_view name, Kind& out);
ClassID KindClass(Kind k);
bool KindFromClass(ClassID cls, Kind& out);
// Page items: what lives on a spread layer or inside a group.
bool IsPageItemKind(Kind k);

// Class IDs of the model's objects.
enum ModelClassID : ClassID {
    kDocBoss = 0xE02,
    kSpreadBoss = 0x502,
    kMasterPagesBoss = 0x1402,
    kPageBoss = 0x503,
    kDocumentLayerBoss = 0x301,
    kSpreadLayerBoss = 0x302,
    kGroupItemBoss = 0x401,
    kSplineItemBoss = 0x6201,
    kMultiColumnItemBoss = 0xCA12,
    kImageItemBoss = 0x1702,
    kTextStoryBoss = 0x202,
    kTableModelBoss = 0xB606,
    kInlineBoss = 0x262,
    kTextVariableBoss = 0xCAA3,
    kTextVariableInstanceBoss = 0xCA64,
    kHyperlinkBoss = 0x13504,
    kPushButtonItemBoss = 0x1450C,
    kMultiStateObjectItemBoss = 0x145D8,
    kAppearanceItemBoss = 0x145D9,
    kGuideItemBoss = 0x3301,
    kParaStyleBoss = 0x2E1,
    kCharStyleBoss = 0x2E2,
    kTableStyleBoss = 0xB668,
    kCellStyleBoss = 0xB669,
    kObjectStyleBoss = 0x1B924,
    kSwatchBoss = 0x1F02,
    kFontFamilyBoss = 0x3E03,
    kLanguageBoss = 0x2D0C,
    kXMLElementBoss = 0xBF1D,
    kBookBoss = 0x10001,
    kBookContentBoss = 0x10002,
};

enum class ShapeKind : int32 { kRectangle = 0, kEllipse = 3, kPolygon = 4, kPath = 6, kLine = 9 };
enum class FrameType : int32 {
    kUnassigned = 0,
    kGraphicWithContent = 1,
    kEmptyGraphic = 2,
    kText = 4,
};
enum class ColorSpace : int32 { kNone = 0, kRGB = 5, kCMYK = 6, kLab = 7, kMixedInk = 8 };
enum class LinkState : int32 { kNormal = 1, kMissing = 2, kOutOfDate = 3 };

// Geometry of pages and page items: bounds in inner coordinates, the transform
// to the parent's coordinates, and the paths of a spline.
struct Path {
    std::vector<PMPathPoint> points;
    bool closed = true;
    friend bool operator==(const Path&, const Path&) = default;
};
struct Geometry {
    PMRect bounds;           // inner coordinates
    PMMatrix toParent;       // inner to parent
    std::vector<Path> paths; // inner coordinates; empty means the bounds' rectangle
};

// A run strand: values by start index, each run reaching to the next start.
template <class T> struct RunStrand {
    std::vector<std::pair<int32, T>> runs; // ascending starts, first at 0 when non-empty
    // The value at index i, or fallback when no run covers it.
    const T& At(int32 i, const T& fallback) const {
        auto it = FirstAfter(i);
        return it == runs.begin() ? fallback : std::prev(it)->second;
    }
    // The first run starting after i.
    auto FirstAfter(int32 i) const {
        return std::upper_bound(runs.begin(), runs.end(), i,
                                [](int32 x, const auto& r) { return x < r.first; });
    }
    auto FirstAfter(int32 i) {
        return std::upper_bound(runs.begin(), runs.end(), i,
                                [](int32 x, const auto& r) { return x < r.first; });
    }
    // Sets [from, to) to v, keeping the rest. Touches only the runs around
    // the range, so styling text as it is appended stays cheap.
    void Apply(int32 from, int32 to, const T& v, const T& fallback);
    // Text inserted at i with length n: runs after i move on.
    void Insert(int32 i, int32 n);
    // Text [from, to) removed.
    void Erase(int32 from, int32 to);
    void Normalise();
    friend bool operator==(const RunStrand&, const RunStrand&) = default;
};

// Text of a story, indexed by code point. A story always ends with its final
// paragraph mark (U+000D), which no command removes.
struct StoryData {
    std::u32string text = U"\r";
    RunStrand<UID> paragraphStyles;
    RunStrand<UID> characterStyles;
    RunStrand<int32> overrides; // index into overrideLists, -1 none
    std::vector<AttributeList> overrideLists;
    std::map<int32, UID> ownedItems; // inline objects, variable instances, tables
    std::vector<UID> frames;         // column items of the thread, in order
    bool locked = false;             // insert lock of the story
};

// Special characters of story text.
namespace textchar {
constexpr char32_t kParagraphEnd = 0x0D;
constexpr char32_t kLineBreak = 0x0A;
constexpr char32_t kTab = 0x09;
constexpr char32_t kTableAnchor = 0x16;
constexpr char32_t kTableContinued = 0x17;
constexpr char32_t kObjectAnchor = 0xFFFC;
// A variable instance sits on this character; the story's ownedItems tell it
// from a plain page number character of the same code.
constexpr char32_t kVariableAnchor = 0x18;
constexpr char32_t kPageNumber = 0x18;
constexpr char32_t kSectionName = 0x19;
constexpr char32_t kColumnBreak = 0x1D;
constexpr char32_t kFrameBreak = 0x1E;
constexpr char32_t kPageBreak = 0x1F;
constexpr char32_t kBreakRunInStyle = 0x03;
constexpr char32_t kIndentToHere = 0x07;
constexpr char32_t kRightAlignedTab = 0x08;
constexpr char32_t kHardSpace = 0xA0;
constexpr char32_t kDiscretionaryHyphen = 0xAD;
constexpr char32_t kFlushSpace = 0x2001;
constexpr char32_t kEnSpace = 0x2002;
constexpr char32_t kEmSpace = 0x2003;
constexpr char32_t kFigureSpace = 0x2007;
constexpr char32_t kPunctuationSpace = 0x2008;
constexpr char32_t kThinSpace = 0x2009;
constexpr char32_t kHairSpace = 0x200A;
constexpr char32_t kNoBreakHyphen = 0x2011;
constexpr char32_t kEnDash = 0x2013;
constexpr char32_t kEmDash = 0x2014;
} // namespace textchar

// A table in a story: a grid of cells with spans. Each cell's text is a story
// of its own (with its style runs and overrides), a child of the table.
struct Cell {
    int32 row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    UID story; // the cell's text
    AttributeList attrs;
    UID style;
    friend bool operator==(const Cell&, const Cell&) = default;
};
struct TableData {
    int32 rows = 0, columns = 0, headerRows = 0, footerRows = 0;
    std::vector<double> rowHeights, columnWidths;
    std::vector<AttributeList> rowAttrs;
    std::vector<Cell> cells; // the anchors of merged areas only
    UID style;
    const Cell* CellAt(int32 row, int32 column) const; // the cell covering (row, column)
    Cell* CellAt(int32 row, int32 column) {
        return const_cast<Cell*>(static_cast<const TableData*>(this)->CellAt(row, column));
    }
};

// An element of the XML structure: tag (the object's name), attributes in
// order, and text pieces interleaved with the children (texts[k] stands
// before child k; texts[n] after the last).
struct XMLData {
    std::vector<std::pair<PMString, PMString>> attributes;
    std::vector<std::u32string> texts;
    int32 sequence = 0; // document order
    UID contentItem;    // story or page item marked up by the element
    // The element object readers hold for this element while any of them
    // holds one: XMLReference::Instantiate hands the same one out again.
    IIDXMLElement* held = nullptr;
    // A bit for each attribute name's first and last character, so that most
    // look-ups of a name the element lacks end at once; made when first asked
    // for the attributes there are (attributes are only ever appended).
    mutable uint64 nameMask = 0;
    mutable size_t maskedAttributes = 0;

    XMLData() = default;
    XMLData(const XMLData&) = delete;
    XMLData& operator=(const XMLData&) = delete;
    ~XMLData(); // a held element forgets it
};

struct Object {
    UID uid;
    Kind kind = Kind::kDocument;
    UID parent;
    std::vector<UID> children;
    PMString name;
    PMString label;                                            // plain script label
    std::map<PMString, PMString> labels;                       // keyed script labels
    std::map<ImplementationID, std::vector<uint8>> persistent; // plug-in data by implementation
    AttributeList attrs;
    std::unique_ptr<Geometry> geometry;
    std::unique_ptr<StoryData> story;
    std::unique_ptr<TableData> table;
    std::unique_ptr<XMLData> xml;

    // A key never set reads as empty text.
    PMString GetLabel(const PMString& key) const {
        auto it = labels.find(key);
        return it == labels.end() ? PMString() : it->second;
    }
};

class Database final : public IDataBase {
public:
    // rootKind: kDocument for a document, kBook for a book.
    explicit Database(Kind rootKind = Kind::kDocument, PMString name = {});
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // IDataBase. NewUID makes a detached object of the class's kind.
    // Instantiate answers the document's interfaces for the root, a subject
    // (IID_ISUBJECT) for the document, spreads, pages and page items, and a
    // text-frame column (IID_ITEXTFRAMECOLUMN) for a column item; any other
    // interface is a plug-in's implementation that the resources put on the
    // object's class (KindClass), made on first use with the object's other
    // plug-in implementations, destroyed with the object. Persistent ones
    // read their data from Object::persistent when they are made.
    UID NewUID(ClassID cls) override;
    bool16 IsValidUID(UID uid) const override;
    ClassID GetClass(UID uid) const override;
    IPMUnknown* Instantiate(UID uid, PMIID iid) override;
    PMString GetName() const override { return fName; }
    void SetName(const PMString& name) { fName = name; }

    UID RootUID() const { return UID(1); }
    const Object* Find(UID uid) const;
    Object* Find(UID uid);
    const Object& Root() const { return *Find(RootUID()); }
    Object& Root() { return *Find(RootUID()); }
    UIDRef Ref(UID uid) { return UIDRef(this, uid); }
    // Objects in UID order (deleted ones skipped).
    template <class F> void ForEach(F&& f) const {
        for (const auto& o : fObjects)
            if (o)
                f(*o);
    }
    int32 ObjectCount() const { return fLive; }
    uint32 HighestUID() const { return static_cast<uint32>(fObjects.size()); }

    // Structure changes; commands call these.
    Object& Create(Kind kind, UID parent, int32 position = -1);
    // Creates with a given UID (opening a file); fails on a UID in use.
    Object* CreateAt(UID uid, Kind kind);
    void Attach(UID child, UID parent, int32 position = -1);
    void Detach(UID child);
    // Removes the object and its children.
    void Delete(UID uid);

    // The root's children of one kind, in child order (kept as they change).
    const std::vector<UID>& RootChildren(Kind kind) const {
        return fRootByKind[static_cast<size_t>(kind)];
    }
    // Rebuilds the index of the root's children (after loading).
    void Reindex();
    // The first of the root's children of the kind that bears the name and
    // that admit accepts (every one when null), through a name index that
    // follows the list as it grows; kInvalidUID when none. The index learns
    // of renames through Rename (or NamesChanged for names set directly on
    // objects already listed).
    UID FindRootChildNamed(Kind kind, const PMString& name,
                           bool (*admit)(const Object&) = nullptr) const;
    void Rename(UID uid, const PMString& name);
    void NamesChanged(Kind kind) { ++fKindVersion[static_cast<size_t>(kind)]; }
    // Changes whenever a page or spread is made, moved or deleted; lets
    // readers keep a page list while it holds.
    uint64 PageVersion() const { return fPageVersion; }
    // The document's pages in page order (the spreads' pages, spread by
    // spread) and a page's index in it (-1 when not a document page). Kept
    // as pages are appended, rebuilt after any other change, so that making
    // pages one after another and asking for their places stays linear.
    const std::vector<UID>& PageOrder() const;
    int32 PageIndexOf(UID page) const;
    // The index of the page that starts the section of the page at index
    // (the last one at or before it with prop::kSectionStart); -1 in the
    // document's first section.
    int32 SectionStartOf(int32 index) const;
    // Changes whenever the page order changes other than by a page added at
    // the end, and when sections change (PagesRenumbered); what a reader
    // worked out from the order and the page strings holds while it stays.
    // Two databases never share a value.
    uint64 PageOrderEpoch() const { return fPageOrderEpoch; }
    // A section started or ended on a page: the page strings change.
    void PagesRenumbered();

    // Objects that may carry a link to the URI (prop::kLinkURI), in UID
    // order: those the link setters noted with it and those found by a look
    // over the objects made since the last look. A superset: readers check
    // each one.
    std::set<UID> LinkCandidates(const PMString& uri) const;
    void NoteLink(UID uid, const PMString& uri) { fLinkCandidates[uri.Raw()].insert(uid); }

    // Transactions group direct changes; the depth is what tests check.
    void BeginTransaction() { ++fTransactionDepth; }
    void EndTransaction() {
        if (fTransactionDepth > 0)
            --fTransactionDepth;
    }
    int32 TransactionDepth() const { return fTransactionDepth; }

    // Writes the data of the plug-in implementations marked dirty (PreDirty)
    // into their objects' Object::persistent; the host does it before saving.
    void FlushPlugInData();
    // Plug-in implementations made so far (their objects count once each).
    size_t PlugInObjectCount() const { return fPlugIns.size(); }

    // Modified since the last save or open.
    bool IsModified() const { return fModified; }
    void SetModified(bool m) { fModified = m; }
    uint64 ChangeCount() const { return fChangeCount; }
    void Touch() {
        fModified = true;
        ++fChangeCount;
    }

    // The document handle when this database holds a document.
    IDocument* GetDocument() const { return fDocument; }
    void SetDocument(IDocument* doc) { fDocument = doc; }

    // Databases alive now, and the most alive at once since the last
    // ResetPeakCount: how tests see documents held or let go.
    static int32 LiveCount();
    static int32 PeakCount();
    static void ResetPeakCount();

private:
    void IndexAttached(const Object& child, bool appended);
    // The page order learns of a page or spread attached to parent.
    void PageAttached(const Object& child, const Object& parent, bool appended);
    std::vector<std::unique_ptr<Object>> fObjects; // index = UID - 1
    std::vector<std::vector<UID>> fRootByKind =
        std::vector<std::vector<UID>>(static_cast<size_t>(Kind::kCount));
    int32 fLive = 0;
    PMString fName;
    int32 fTransactionDepth = 0;
    bool fModified = false;
    uint64 fChangeCount = 0;
    uint64 fPageVersion = 0;
    void InvalidatePageOrder();
    mutable std::vector<UID> fPageOrder;
    mutable std::vector<int32> fSectionStart; // per page: SectionStartOf
    mutable std::unordered_map<uint32, int32> fPageIndex;
    mutable bool fPageOrderValid = false;
    uint64 fPageOrderEpoch = 0;
    IDocument* fDocument = nullptr;
    mutable std::unordered_map<std::u16string, std::set<UID>> fLinkCandidates;
    mutable size_t fLinkLooked = 0; // objects looked over for links
    struct NameIndex {
        // Every bearer of a name, in list order (renamed ones at the end).
        std::unordered_map<std::u16string, std::vector<UID>> bearers;
        size_t indexed = 0;
        uint64 version = 0;
    };
    // Changes whenever a kind's root list changes other than by appending,
    // or a listed object is renamed.
    std::vector<uint64> fKindVersion = std::vector<uint64>(static_cast<size_t>(Kind::kCount), 1);
    IPMUnknown* HostInterface(UID uid, PMIID iid);
    IPMUnknown* PlugInInterface(UID uid, PMIID iid);
    // Subjects of objects that observers attached to, made on first request.
    std::map<UID, InterfacePtr<IPMUnknown>> fSubjects;
    // The plug-ins' implementations on objects, one boss per object.
    std::map<UID, std::unique_ptr<host::Boss>> fPlugIns;
    mutable std::vector<NameIndex> fNameIndex =
        std::vector<NameIndex>(static_cast<size_t>(Kind::kCount));
};

// The model database behind a UIDRef, or null when it holds another database.
Database* ModelDB(const UIDRef& ref);
// A subject of the host's own implementation, with one reference for the caller.
ISubject* NewSubject();
Database* ModelDB(IDataBase* db);
const Object* FindObject(const UIDRef& ref);

} // namespace host::model
