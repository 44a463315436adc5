// The model's commands. Every change of a document goes through one: the
// operation makes a command boss of its class, fills it and has the host's
// command processor run it, so the change is logged, can be made to fail by a
// test (Host::FailCommandsOfClass) and notifies the document's observers.
// The operations answer the processor's error code (kSuccess when done) or
// the new object's UID (kInvalidUID when the command failed).
//
// Commands whose only data is their item list (delete, unlink, fit frame) may
// also be made with CmdUtils::CreateCommand and processed by the plug-in.
#pragma once
#include "host/Command.h"
#include "host/IDFile.h"
#include "host/model/Document.h"

#include <functional>

namespace host::model {

// Command classes of the model, one per record of CommandClasses.def.
enum ModelCommandClassID : ClassID {
#define MODEL_COMMAND(Name, ID) Name = ID,
#include "host/model/CommandClasses.def"
    kModelCommandImpl = 0x2F000, // the one implementation of every model command
};

// The one command implementation of the model: runs the body it was given, or
// the default action of its class on its item list.
class ModelCommand : public Command {
public:
    explicit ModelCommand(IPMUnknown* boss) : Command(boss) {}
    using Body = std::function<ErrorCode()>;
    void SetBody(Body b) { fBody = std::move(b); }
    void SetCommandName(const PMString& n) { fName = n; }
    // Items the body fills in while it runs; when it succeeds with some, they
    // become the item list the document's observers see (the items it made);
    // the application's change listeners still hear of the items given.
    void SetAnnounced(UIDList* announced) { fAnnounced = announced; }
    // The name as it was set, with no copy made on the way.
    PMString GetName() override { return fName; }
    // Ready to run again as a new command of its class: nothing of the last
    // run stays but the storage its lists and name had.
    void Clear();

protected:
    void Do() override;
    void DoNotify() override;
    std::unique_ptr<PMString> CreateName() override { return std::make_unique<PMString>(fName); }

private:
    Body fBody;
    PMString fName;
    UIDList* fAnnounced = nullptr;
    UIDList fGiven; // the item list before the announced items replaced it
    bool fReplaced = false;
};

// Interface 0xF01 of the paste command (class kPasteCmdBoss): the object the
// pasted items came from. The stand-in pastes from the application's own
// scrap, of class kScrapSourceClass and value 0.
enum PasteIDs : uint32 {
    IID_IPASTEDATA = 0xF01,
    kScrapSourceClass = 0xF05,
    kPasteDataImpl = 0x2F003,
};
class IPasteData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IPASTEDATA };
    struct Source {
        ClassID cls;
        int32 value;
    };
    // The source, or null when the command names none.
    virtual const Source* GetSource() const = 0;
};

// Defines the command bosses with the host (done on first use).
void RegisterModelCommands();
// Runs body as one command of class cls over items.
ErrorCode RunCommand(ClassID cls, const UIDList& items, ModelCommand::Body body,
                     const PMString& name = {}, UIDList* announced = nullptr);

// The host's text utilities.
namespace TextUtils {
// The command that merges a story into another before their frames are
// threaded: it moves the text of story but its final mark to the end of into,
// after a paragraph break when into holds text, with its paragraph and
// character styles, overrides and anchored items, so that story keeps only
// its final mark; one story given twice (frames of one thread) moves nothing.
// Its item list is (story, into). options: the stand-in knows only 0. A new
// command with one reference for the caller, or null when story or into is
// not a story, they lie in two databases or the options are unknown.
ICommand* CreateMergeStoryCommand(const UIDRef& story, const UIDRef& into, int32 options);
} // namespace TextUtils

// The largest table a command makes.
constexpr int64 kMaxTableCells = 1'000'000;

namespace cmd {

// Documents
struct DocumentSetup {
    double pageWidth = 612, pageHeight = 792;
    int32 pages = 1;
    bool facingPages = false;
    RealList margins{36, 36, 36, 36}; // top, left, bottom, right
    RealList bleed{0, 0, 0, 0};
    PMString name;
};
// Fills a new database as a document: internal layer, "Layer 1", root styles,
// default swatches and a master "A-Master", and the pages asked for.
ErrorCode SetUpDocument(Database& db, const DocumentSetup& setup);
ErrorCode SetDocumentName(Database& db, const PMString& name);
ErrorCode PageSetup(Database& db, double width, double height, const RealList& bleed);
// The same with the orientation the setup names (0 tall, 1 wide), kept as
// prop::kPageOrientation; the size stays as given either way.
ErrorCode PageSetup(Database& db, double width, double height, const RealList& bleed,
                    int32 orientation);

// Pages and spreads. position -1: at the end. Spreads hold one page, or two
// with facing pages (the first page alone).
UID NewPage(Database& db, int32 position = -1, UID master = kInvalidUID);
ErrorCode DeletePage(Database& db, UID page);
// margins: top, left, bottom, right. A page's "Margin" text is
// left|right|top|bottom, the order the page writer writes and the page builder
// reads, so the builder passes a|b|c|d as top c, left a, bottom d, right b.
ErrorCode SetMargins(Database& db, UID page, const RealList& margins);
// The page transition of a spread: the transition's class (kInvalidClass for
// none), its direction code and its speed. Kept as placed; nothing draws it.
ErrorCode SetPageTransition(Database& db, UID spread, ClassID transition, int32 direction,
                            int32 speed);
UID NewMasterSpread(Database& db, const PMString& prefix, const PMString& baseName,
                    int32 pages = 1);
ErrorCode ApplyMaster(Database& db, UID page, UID master);

// Layers
UID NewLayer(Database& db, const PMString& name, bool visible, bool locked);
ErrorCode ShowLayers(const UIDList& layers, bool visible);
ErrorCode LockLayers(const UIDList& layers, bool locked);
ErrorCode SetLayersPrintable(const UIDList& layers, bool printable);

// Page items. Bounds are in the parent's coordinates (a spread layer's are
// its spread's); a fresh item's matrix is the identity, so its inner bounds
// are the given rectangle.
UID NewSpline(Database& db, UID parent, ShapeKind shape, const PMRect& bounds,
              FrameType type = FrameType::kUnassigned, const std::vector<Path>& paths = {});
// A polygon inscribed in the bounds: sides corners (at least 3), the first
// at the top; a star inset above 0 (percent, below 100) adds an inner corner
// between each two. ShapeKind::kPolygon through NewSpline gives six sides.
UID NewPolygon(Database& db, UID parent, const PMRect& bounds, int32 sides = 6,
               double starInset = 0, FrameType type = FrameType::kUnassigned);
// A text frame with its column item; a new story unless story is given (the
// frame is then threaded at the end of that story).
UID NewTextFrame(Database& db, UID parent, const PMRect& bounds, int32 columns = 1,
                 double gutter = 12, UID story = kInvalidUID);
// A graphic frame holding the image file (placed at the frame's top left).
UID PlaceFile(Database& db, UID parent, const PMRect& bounds, const IDFile& file);
// Places the file into an existing frame, replacing its content.
ErrorCode PlaceIntoFrame(Database& db, UID frame, const IDFile& file);
// orientation 0: a horizontal guide (position a y in spread coordinates),
// 1: vertical (an x). Where a caller's own code says 1 for horizontal, it
// passes 0 here.
UID NewGuide(Database& db, UID spreadLayer, int32 orientation, double position, UID page);
// Groups page items of one parent, or items on spread layers of one spread
// (the group then goes on the topmost item's layer, where that item was).
UID Group(Database& db, const UIDList& items);
ErrorCode Ungroup(Database& db, UID group);
// The group-hierarchy check before an item joins a group: 0 when it may, 1
// when the item or the group is missing or of the wrong kind, 2 when the
// item is inside a group already, 3 when the item is the group or holds it,
// 4 when the two lie on different spreads.
int32 CheckAddToGroup(const Database& db, UID item, UID group);
// Puts the item into the group as its last member, keeping its place on the
// spread; refused (kFailure) unless CheckAddToGroup answers 0.
ErrorCode AddToGroup(Database& db, UID item, UID group);
ErrorCode Delete(const UIDList& items);
// Moves items from their layer to another spread layer, keeping their place.
ErrorCode MoveToLayer(const UIDList& items, UID spreadLayer);

// Geometry. The transform m is expressed in the coordinate space and applied
// about refPoint, which is given in refSpace.
ErrorCode TransformItems(const UIDList& items, Transform::CoordinateSpace space,
                         const PMPoint& refPoint, Transform::CoordinateSpace refSpace,
                         const PMMatrix& m);
// Resizes the inner bounds to width x height, keeping refPoint (pasteboard
// coordinates) where it is.
ErrorCode ResizeItems(const UIDList& items, const PMPoint& refPoint, double width, double height);
ErrorCode SetBounds(Database& db, UID item, const PMRect& innerBounds);
ErrorCode FitFrameToContent(const UIDList& items);
// A graphic frame's fitting options (prop::kFrameFitting): reference point
// 0 to 8, crop left, top, right, bottom (points), fitting action code 0 to
// 3 and the host's 16-bit flag.
struct FittingOptions {
    int32 referencePoint = 4;
    PMRect crop;
    int32 fitting = 0;
    int32 flag = 0;
};
ErrorCode SetFittingOptions(const UIDList& items, const FittingOptions& options);
// The item's fitting options, the defaults above when it has none.
FittingOptions GetFittingOptions(const Object& item);
// The other fittings of a graphic frame's content (its first child): scaled
// to the frame's size, moved to its centre, scaled proportionally to fit
// inside it, or scaled proportionally to fill it. Items without content are
// left as they are.
ErrorCode FitContentToFrame(const UIDList& items);
ErrorCode CenterContent(const UIDList& items);
ErrorCode FitContentProportionally(const UIDList& items);
ErrorCode FillFrameProportionally(const UIDList& items);

// Attributes, labels, locks
ErrorCode ApplyGraphicAttributes(const UIDList& items, const AttributeList& attrs);
ErrorCode SetOpacity(const UIDList& items, double percent);
// Applies an object style of the document (prop::kObjectStyle).
ErrorCode ApplyObjectStyle(const UIDList& items, UID style);
// Turns a text or graphic frame into another shape kind (its outline), the
// content kept.
ErrorCode ConvertShape(const UIDList& items, ShapeKind shape);
// Blend mode codes 0 (normal) to 17.
ErrorCode SetBlendMode(const UIDList& items, int32 mode);
// The insert lock and the position lock of page items (and, for a text
// frame's story, the story's lock).
ErrorCode SetLocks(const UIDList& items, bool insertLock, bool positionLock);
// The position lock alone; the insert lock stays as it is.
ErrorCode SetPositionLock(const UIDList& items, bool locked);
// Animation of page items: a motion preset of the application's list and its
// settings, and the motion path (pasteboard coordinates).
struct AnimationSettings {
    int32 preset = 0;
    double duration = 1;
    bool hideAfter = false, hideInitially = false;
    int32 plays = 1;
    bool loop = false;
    int32 easing = 0, animate = 0;
    std::vector<PMPathPoint> motionPath;
};
ErrorCode SetAnimation(const UIDList& items, const AnimationSettings& settings);
AnimationSettings GetAnimation(const Object& item);
ErrorCode SetLabel(const UIDList& items, const PMString& key, const PMString& value);
ErrorCode SetPlainLabel(const UIDList& items, const PMString& label);
// Stores a plug-in implementation's persistent data (what its ReadWrite wrote
// to a MemoryStream) on an object; empty data removes it. Read it back with
// Object::persistent.
ErrorCode SetPersistentData(Database& db, UID uid, ImplementationID impl, std::vector<uint8> data);

// Text
ErrorCode InsertText(Database& db, UID story, int32 position, const std::u32string& text);
ErrorCode InsertText(Database& db, UID story, int32 position, const PMString& text);
ErrorCode DeleteText(Database& db, UID story, int32 position, int32 length);
// Inserts a column break character at the position (before the final mark at
// the latest); kFailure for a position outside the story.
ErrorCode InsertBreak(Database& db, UID story, int32 position);
// Paragraph styles cover whole paragraphs: every paragraph the range touches.
// A position past the story's final mark changes nothing (kFailure).
ErrorCode ApplyParagraphStyle(Database& db, UID story, int32 position, int32 length, UID style);
ErrorCode ApplyCharacterStyle(Database& db, UID story, int32 position, int32 length, UID style);
ErrorCode ApplyTextAttributes(Database& db, UID story, int32 position, int32 length,
                              const AttributeList& attrs);
// Threads frame second after first (their stories merged: text the second's
// story still holds moves to the end of the first's, as the text utilities'
// merge command moves it).
ErrorCode LinkFrames(Database& db, UID firstColumns, UID secondColumns);
// Takes the frame out of its thread; it keeps an empty story of its own.
ErrorCode UnlinkFrame(Database& db, UID columns);
ErrorCode SetTextInsets(Database& db, UID columns, const RealList& insets);
ErrorCode SetColumns(Database& db, UID columns, int32 count, double gutter);

// Styles, swatches, fonts, languages
UID NewStyle(Database& db, Kind kind, const PMString& name, UID basedOn,
             const AttributeList& attrs);
ErrorCode EditStyle(Database& db, UID style, const AttributeList& attrs);
UID NewSwatch(Database& db, const PMString& name, ColorSpace space, const RealList& components);
ErrorCode EditSwatch(Database& db, UID swatch, ColorSpace space, const RealList& components);
// A colour outside the swatch list (prop::kUnlisted), named when name is not
// empty; every call makes a colour of its own.
UID NewColor(Database& db, const PMString& name, ColorSpace space, const RealList& components);
// Puts a colour made by NewColor into the swatch list, under its name or, when
// it has none, under its value ("C=10 M=20 Y=30 K=40", "R=255 G=128 B=0").
// Fails for a colour already listed and when a listed swatch has that name.
ErrorCode AddSwatch(Database& db, UID color);
// The edit-colour command in full: name, the 16-bit name flags and the colour.
// A locked swatch refuses the edit.
ErrorCode EditColor(Database& db, UID swatch, const PMString& name, int32 nameFlags,
                    ColorSpace space, const RealList& components);
UID NewFontFamily(Database& db, const PMString& name); // answers the existing one
UID NewLanguage(Database& db, const PMString& name);

// Text variables, inline objects, tables, hyperlinks, interactive objects
UID NewTextVariable(Database& db, const PMString& name, ClassID type, const PMString& text);
ErrorCode SetVariableText(Database& db, UID variable, const PMString& text);
UID InsertVariableInstance(Database& db, UID story, int32 position, UID variable);
// An anchored frame of the given size at the story position.
UID CreateInline(Database& db, UID story, int32 position, double width, double height,
                 FrameType content);
// An anchored frame on the object anchor (U+FFFC) already at the story
// position, which no object owns yet: the frame's content kind and size, the
// twelve anchored settings (prop::kAnchorSettings order), and the object
// style and paragraph style given (kInvalidUID: none). The paragraph style
// goes on the anchor's paragraph. Answers the inline object.
struct InlineFrameSpec {
    FrameType content = FrameType::kUnassigned;
    double width = 0, height = 0;
    RealList settings;
    UID objectStyle, paragraphStyle;
};
UID CreateInlineOnAnchor(Database& db, UID story, int32 position, const InlineFrameSpec& spec);
// A table of rows by columns at the story position behind one anchor
// character; each cell gets an empty story of its own. style: a table style,
// "[Basic Table]" when invalid. Refused beyond 10,000 rows, 1,000 columns or
// kMaxTableCells cells.
UID InsertTable(Database& db, UID story, int32 position, int32 rows, int32 columns,
                int32 headerRows = 0, int32 footerRows = 0, double rowHeight = 10.0,
                double columnWidth = 10.0, UID style = kInvalidUID);
// Whether the area holds whole cells only (so that it can merge).
bool CanMergeCells(const Database& db, UID table, int32 row, int32 column, int32 rows,
                   int32 columns);
// Merges the area into one cell; its text is the cells' texts in order.
ErrorCode MergeCells(Database& db, UID table, int32 row, int32 column, int32 rows, int32 columns);
// Replaces the text of the cell covering (row, column).
ErrorCode SetCellText(Database& db, UID table, int32 row, int32 column, const PMString& text);
// The story holding the text of the cell covering (row, column); kInvalidUID
// when there is none. Its text is changed like any story's.
UID CellStory(const Database& db, UID table, int32 row, int32 column);
// Table attributes (header and footer repeat ...) over the present ones.
ErrorCode SetTableAttributes(Database& db, UID table, const AttributeList& attrs);
// Row attributes over the present ones of count rows from row; a minimum
// height (attr::kRowAttrMinHeight) also becomes the rows' height.
ErrorCode SetRowAttributes(Database& db, UID table, int32 row, int32 count,
                           const AttributeList& attrs);
ErrorCode SetColumnWidth(Database& db, UID table, int32 column, double width);
// Gives every cell touching the area the cell style.
ErrorCode ApplyCellStyle(Database& db, UID table, int32 row, int32 column, int32 rows,
                         int32 columns, UID style);
// A hyperlink from the item to the URL (source and destination in one).
UID NewHyperlink(Database& db, UID source, const PMString& url);
// The three steps apart: the item made a hyperlink source (a link without
// destination yet), a URL destination of its own, and the source linked to
// a destination.
UID NewHyperlinkSource(Database& db, UID item);
UID NewURLDestination(Database& db, const PMString& url);
ErrorCode LinkHyperlink(Database& db, UID source, UID destination);
UID ConvertToButton(Database& db, UID item);
UID ConvertToMultiState(Database& db, const UIDList& items); // one state per item
// Adds one state per item to the multi-state object, each item taken from
// wherever it lies on the object's spread (any layer).
ErrorCode AddStates(Database& db, UID object, const UIDList& items);
ErrorCode SetActiveState(Database& db, UID object, UID state);
ErrorCode SetStateName(Database& db, UID state, const PMString& name);
// The states of a multi-state object (or button), in order.
std::vector<UID> States(const Database& db, UID object);

// Layout view and links
// Makes the page current in the document's layout view (the command's item
// list holds the page's spread); kFailure without a layout view.
ErrorCode SetCurrentPage(IDocument* doc, UID page);
// Makes the spread current in the document's layout view: its first page
// becomes the current page unless the current one lies on it already.
ErrorCode SetCurrentSpread(IDocument* doc, UID spread);
// The root node of a scrap's page items in the scrap's own database (a
// new-page-item command); kInvalidUID when the command failed.
UID NewScrapRoot(Database& scrap);
// Points the placed image's link at the file (which must exist).
ErrorCode Relink(Database& db, UID image, const IDFile& file);
// Placed images (and other objects) linked to the file, in UID order.
UIDList LinkedObjects(Database& db, const IDFile& file);
// Removes the objects' links (their content stays, unlinked).
ErrorCode RemoveLinks(const UIDList& objects);
// Imports the file as content of its own, not yet in any frame, sized from
// its PNG or JPEG header at 72 pixels per inch (unreadable: no size, and the
// place fills the frame); answers it.
UID ImportResource(Database& db, const IDFile& file);
// Puts imported content into a graphic frame at its top left, replacing the
// frame's content.
ErrorCode PlaceContentIntoFrame(Database& db, UID frame, UID content);
// The file's URI as links hold it.
PMString LinkURI(const IDFile& file);
// Reads the linked file again: the link is normal when it exists, missing otherwise.
ErrorCode UpdateLink(Database& db, UID image);

// Copies of page items (with their content, a text frame with a copy of its
// story) as the last children of parent, moved by offset (parent
// coordinates); answers the copies in the items' order, empty on failure.
// The command is a paste (kPasteCmdBoss): it announces the copies as items
// put into the document.
UIDList Duplicate(const UIDList& items, UID parent, const PMMatrix& offset = PMMatrix());
// Puts copies of the page's master items on the page, each on the page's
// spread layer of its own document layer and marked with the master item it
// overrides. A master item already overridden on the page is not copied
// again, so a second call answers an empty list.
UIDList OverrideMasterItems(Database& db, UID page);
// Overrides the one master item (an item of the page's master page) onto the
// page; kInvalidUID when it is no such item or is overridden already.
UID OverrideMasterItem(Database& db, UID page, UID masterItem);
// Regenerates a table of contents in the story: one paragraph per paragraph
// of the document in one of the styles, in page order (as composed), holding
// its text, a tab and its page number, in entryStyles[i] for styles[i] when
// given. The TOC story itself is never listed.
// With includeBook, and the document a member of an open book, the entries
// come from every member in book order (open ones as they stand, the others
// read from their files), styles matched by name and page numbers as each
// member numbers its pages.
ErrorCode UpdateTableOfContents(Database& db, UID tocStory, const std::vector<UID>& styles,
                                const std::vector<UID>& entryStyles = {}, bool includeBook = false);
// Marks the story as a table of contents listing the paragraph styles (see
// prop::kTOCStyles).
ErrorCode SetTOCStyle(Database& db, UID story, const UIDVector& styles,
                      const UIDVector& entryStyles, bool includeBook);
// The document's watermark, drawn over every page while shown and its text
// is not empty: centred (codes 1) plus the offsets, turned by the angle
// (degrees, counter-clockwise), in the colour at the opacity (percent).
struct WatermarkSettings {
    bool shown = false;
    bool printed = true;
    bool behind = false;
    PMString text;
    PMString fontFamily = "Arial";
    PMString fontStyle;
    double fontSize = 58;
    UID color;
    double opacity = 100;
    double angle = -15;
    int32 horizontalCode = 1;
    double horizontalOffset = 0;
    int32 verticalCode = 1;
    double verticalOffset = 0;
};
ErrorCode SetWatermark(Database& db, const WatermarkSettings& watermark);
WatermarkSettings GetWatermark(const Database& db);
// The document database's mode and the flag it is set with; the stand-in
// only records both.
ErrorCode SetDatabaseMode(Database& db, int32 mode, bool16 flag);
// Replaces a variable instance by the variable's text.
ErrorCode ConvertVariableToText(Database& db, UID instance);

// Books (their own database)
ErrorCode AddDocumentToBook(Database& book, const IDFile& document);
// A new book of the application for the file; the null reference on failure.
UIDRef NewBook(const IDFile& file);
// Writes the book to its file; closes it.
ErrorCode SaveBook(Database& book);
ErrorCode CloseBook(Database& book);
// Brings the book's content up to date after an addition (count: its
// documents); it renumbers nothing in the stand-in.
ErrorCode UpdateBookContent(Database& book, int32 count);
// A book's numbering options: page order (0 continue, 1 next odd page, 2
// next even page), whether blank pages are inserted (recorded only) and
// automatic updating.
ErrorCode SetBookNumbering(Database& book, int32 pageOrder, bool blankPage, bool autoUpdate);
// Numbers the book's members (Application::UpdateBookNumbering).
ErrorCode UpdateBookNumbering(Database& book);
// The print preset the book prints with.
ErrorCode SetBookPrintPreset(Database& book, const PMString& preset);
// The follow-up a new document gets once it is made.
ErrorCode SetUpNewDocument(Database& db);

} // namespace cmd

// Direct setters: changes the host makes without a command (an interface's
// own setter). They mark the database modified and notify nobody.
namespace direct {
void SetLayerLocked(Database& db, UID layer, bool locked);
void SetLabel(Database& db, UID uid, const PMString& key, const PMString& value);
// The page's bounds (inner coordinates, origin at its top left); the spread
// is laid out again and the spreads restacked.
void SetPageBounds(Database& db, UID page, const PMRect& bounds);
// The first section's start page number, and whether it continues the
// numbering of the book (prop::kStartPageNumber, prop::kSectionContinues).
void SetSectionStart(Database& db, int32 start);
void SetSectionContinues(Database& db, bool continues);
// Starts a section at the page, numbered from start (prop::kSectionStart);
// a start below 1 ends the page's section, which joins the one before.
void StartSection(Database& db, UID page, int32 start);
// The page-shuffle preference: whether pages may move between spreads.
void SetAllowPageShuffle(Database& db, bool allow);
// The text preferences: superscript position and size, subscript position
// and size, in the host's own units.
void SetTextPreferences(Database& db, const RealList& values);
} // namespace direct

// The topmost page item of the spread whose bounds hold the point (spread
// coordinates), on a visible layer; kInvalidUID when none. Groups answer
// for their members.
UID HitTest(const Database& db, UID spread, const PMPoint& point);
// The same; innermost goes on down to the item under the point: through
// groups to their members, through a graphic frame to its placed image
// (a group itself when the point falls between its members).
UID HitTest(const Database& db, UID spread, const PMPoint& point, bool innermost);

} // namespace host::model
