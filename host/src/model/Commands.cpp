/*
 * Implements the model's commands. Each public function in cmd checks its arguments first, then
 * passes a lambda body to RunCommand. RunCommand makes sure the command bosses are registered,
 * creates the command for a class ID, gives it the body, name and item list, and processes it.
 * ModelCommand::Do runs the body; when there is no body, it runs a default action for delete,
 * unlink and fit. DoNotify then touches the database and broadcasts the change. RunCreating wraps
 * the commands that make an object and answers the UID the body wrote. The shared helpers edit
 * story text while keeping style runs and owned-item positions in step, lay out spreads, and
 * delete or copy object subtrees.
 */
#include "host/model/Commands.h"

#include "host/Host.h"
#include "host/Subject.h"
#include "host/Unicode.h"
#include "host/model/Application.h"
#include "host/model/Composition.h"

#include <algorithm>
#include <cmath>

namespace host::model {

namespace {

// The class IDs RegisterModelCommands defines as bosses whose ICommand is ModelCommand.
// RunCommand's dynamic_cast needs its class to be one of these. The registration check also tests
// the last entry, kSetPersistentDataCmdBoss, as its sign that the whole list is defined.
constexpr ClassID kCommandClasses[] = {
    kDeleteCmdBoss,
    kSetPageCmdBoss,
    kNewLayerCmdBoss,
    kShowLayerCmdBoss,
    kLockLayerCmdBoss,
    kLinkTextFramesCmdBoss,
    kUnlinkTextFrameCmdBoss,
    kFitFrameToContentCmdBoss,
    kTransformPageItemsCmdBoss,
    kResizeItemsCmdBoss,
    kSetBoundsCmdBoss,
    kGroupCmdBoss,
    kUngroupCmdBoss,
    kNewSpreadCmdBoss,
    kNewPageCmdBoss,
    kDeletePageCmdBoss,
    kNewDocCmdBoss,
    kSetDocNameCmdBoss,
    kNewColorCmdBoss,
    kEditColorCmdBoss,
    kNewStyleCmdBoss,
    kEditStyleCmdBoss,
    kInsertTextCmdBoss,
    kDeleteTextCmdBoss,
    kApplyParaStyleCmdBoss,
    kApplyCharStyleCmdBoss,
    kApplyTextAttrCmdBoss,
    kApplyGraphicAttrCmdBoss,
    kSetLabelCmdBoss,
    kNewPageItemCmdBoss,
    kNewTextFrameCmdBoss,
    kPlaceFileCmdBoss,
    kRelinkCmdBoss,
    kSetLockCmdBoss,
    kSetOpacityCmdBoss,
    kNewTextVariableCmdBoss,
    kSetVariableTextCmdBoss,
    kInsertVariableCmdBoss,
    kCreateInlineCmdBoss,
    kInsertTableCmdBoss,
    kMergeCellsCmdBoss,
    kSetCellTextCmdBoss,
    kNewHyperlinkCmdBoss,
    kConvertToButtonCmdBoss,
    kConvertToMSOCmdBoss,
    kNewGuideCmdBoss,
    kImportXMLCmdBoss,
    kNewXMLElementCmdBoss,
    kDeleteXMLElementCmdBoss,
    kPageSetupCmdBoss,
    kSetMarginsCmdBoss,
    kApplyMasterCmdBoss,
    kNewMasterCmdBoss,
    kSetTextInsetCmdBoss,
    kSetColumnsCmdBoss,
    kNewFontFamilyCmdBoss,
    kNewLanguageCmdBoss,
    kNewBookCmdBoss,
    kAddDocToBookCmdBoss,
    kUpdateLinkCmdBoss,
    kDuplicateCmdBoss,
    kOverrideMasterItemsCmdBoss,
    kConvertVariableToTextCmdBoss,
    kUpdateTOCCmdBoss,
    kSetPersistentDataCmdBoss,
};

// Factory for the object model: constructs a ModelCommand in the memory it is handed, and answers
// null when that memory is null.
IPMUnknown* CreateModelCommand(void* memory, IPMUnknown* boss) {
    return memory ? static_cast<IPMUnknown*>(new (memory) ModelCommand(boss)) : nullptr;
}
// Runs the destructor only. The memory, sized by SizeOfModelCommand, is not released here.
void DestroyModelCommand(IPMUnknown* o) {
    o->~IPMUnknown();
}
size_t SizeOfModelCommand() {
    return sizeof(ModelCommand);
}

// The model database behind a list, through ModelDB. Every caller treats a null result as failure
// before touching anything.
Database* DBOf(const UIDList& items) {
    return ModelDB(items.GetDataBase());
}

// Used for single-object commands, so DoNotify and DBOf can still reach the database through the
// item list even when uid is invalid and the list is empty.
UIDList One(Database& db, UID uid) {
    UIDList l(&db);
    if (uid != kInvalidUID)
        l.Append(uid);
    return l;
}

// Default actions of the commands whose only data is their item list.
ErrorCode DefaultAction(ClassID cls, const UIDList& items);

// Runs body and, on success, answers the UID it left in out.
UID RunCreating(ClassID cls, Database& db, const std::function<ErrorCode(UID&)>& body,
                const UIDList& items = UIDList()) {
    // Written by body. Only read back when the command succeeded.
    UID made;
    // A default UIDList has no database. Substituting an empty list on db gives DoNotify a
    // database to touch and notify.
    UIDList list = items.GetDataBase() ? items : UIDList(&db);
    ErrorCode e = RunCommand(cls, list, [&] { return body(made); });
    // Failure answers kInvalidUID even if the body already stored a UID. PlaceFile relies on this,
    // because it sets out before PlaceInto can fail.
    return e == kSuccess ? made : kInvalidUID;
}

// Answers null both for a UID that is not found and for an object of another kind, so callers need
// only one check.
Object* Need(Database& db, UID uid, Kind kind) {
    Object* o = db.Find(uid);
    return o && o->kind == kind ? o : nullptr;
}

// Shifts every owned item at or after position.
void ShiftOwned(StoryData& s, int32 position, int32 delta) {
    // The map is rebuilt because its keys change. For example, with items at 4 and 5, inserting 3
    // characters at position 5 gives keys 4 and 8. An item exactly at position moves as well, so
    // it stays behind the inserted text.
    std::map<int32, UID> moved;
    for (auto& [pos, uid] : s.ownedItems)
        moved[pos >= position ? pos + delta : pos] = uid;
    s.ownedItems = std::move(moved);
}

// Runs are (start, value) pairs. A run starting exactly at i moves only when i > 0, so text
// inserted at a run boundary extends the earlier run. Example: runs at 0 and 10, insert 3 at 10:
// the run at 10 moves to 13, and characters 10 to 12 take the run from 0. Inserting at 0 leaves
// the run at 0 in place and shifts the others.
template <class T> void InsertRuns(RunStrand<T>& r, int32 i, int32 n) {
    // Inserted text takes the run of the character before it (or the first run).
    for (auto& run : r.runs)
        if (run.first > i || (run.first == i && i > 0))
            run.first += n;
}

// pos is not checked here. std::u32string::insert throws out_of_range when pos is beyond the text,
// so callers validate it first. Every strand and the owned-item map shift by the same count,
// keeping positions aligned with the text.
void DoInsertText(StoryData& s, int32 pos, const std::u32string& text) {
    int32 n = static_cast<int32>(text.size());
    s.text.insert(static_cast<size_t>(pos), text);
    InsertRuns(s.paragraphStyles, pos, n);
    InsertRuns(s.characterStyles, pos, n);
    InsertRuns(s.overrides, pos, n);
    ShiftOwned(s, pos, n);
}

// Stacks spreads vertically, each centred at y + h/2, where h is its tallest page; y then grows by
// h + kSpreadGap. Example: two spreads of 792-point pages sit at 396 and 1188 + kSpreadGap.
// Masters are stacked again from 0 with sign -1, so they go above the document spreads. Callers
// run this after any change to page sizes or spread count.
void RestackSpreads(Database& db) {
    double y = 0;
    auto stack = [&](const std::vector<UID>& spreads, double sign) {
        for (UID s : spreads) {
            double h = 0;
            for (UID p : PagesOfSpread(db, s))
                h = std::max<double>(h, Bounds(db, p).Height());
            Object* o = db.Find(s);
            // The spread's whole placement is replaced by a pure vertical translation. Any earlier
            // offset is dropped.
            o->geometry->toParent = PMMatrix(1, 0, 0, 1, 0, sign * (y + h / 2));
            y += h + kSpreadGap;
        }
    };
    stack(Spreads(db), 1);
    // Masters start their own stack, so their placement does not depend on how many document
    // spreads there are.
    y = 0;
    stack(MasterSpreads(db), -1);
}

// Places a spread's pages about its binding.
void LayoutSpread(Database& db, UID spread) {
    // The binding is x = 0. A single page is centred on it; with several pages, the first page's
    // right edge meets it and the rest follow to the right. Example: two 612-point pages start at
    // x = -612 and x = 0. One page starts at -306. Every page is centred vertically with y =
    // -height/2.
    auto pages = PagesOfSpread(db, spread);
    double x = 0;
    if (pages.size() == 1)
        x = -Bounds(db, pages[0]).Width() / 2;
    else if (!pages.empty())
        x = -Bounds(db, pages[0]).Width();
    for (UID p : pages) {
        PMRect b = Bounds(db, p);
        db.Find(p)->geometry->toParent = PMMatrix(1, 0, 0, 1, x, -b.Height() / 2);
        x += b.Width();
    }
}

// position counts spreads of this kind, not root children. A negative or out-of-range position
// leaves at at -1, so Create adds the spread without an index.
UID MakeSpread(Database& db, Kind kind, int32 position) {
    // Spreads go among the root's children before the spread now at position.
    Object& root = db.Root();
    // Existing spreads of the kind, in root-child order. Their index is mapped to a root-child
    // index so other root children keep their places.
    auto existing = OfKind(db, db.RootUID(), kind);
    int32 at = -1;
    if (position >= 0 && position < static_cast<int32>(existing.size())) {
        auto it = std::find(root.children.begin(), root.children.end(), existing[position]);
        at = static_cast<int32>(it - root.children.begin());
    }
    Object& s = db.Create(kind, db.RootUID(), at);
    // Each non-internal document layer gets two spread layers on the new spread: first the content
    // layer, then the guide layer, in the order Layers answers.
    for (UID layer : Layers(db)) {
        // The internal layer SetUpDocument makes ("Pages") gets no spread layers.
        if (db.Find(layer)->attrs.GetOr<bool>(prop::kInternal, false))
            continue;
        for (bool guide : {false, true}) {
            Object& sl = db.Create(Kind::kSpreadLayer, s.uid);
            sl.attrs.Set(prop::kDocumentLayer, layer);
            sl.attrs.Set(prop::kGuideLayer, guide);
        }
    }
    return s.uid;
}

// Page size comes from the root, defaulting to 612 x 792. resize(2) pads a short list with zeros,
// so a one-value list gives a zero height. Margins are copied from the root's defaults at the time
// the page is made.
UID MakePage(Database& db, UID spread, int32 indexInSpread, UID master) {
    const Object& root = db.Root();
    RealList size = root.attrs.GetOr<RealList>(prop::kPageSize, {612, 792});
    size.resize(2, 0.0);
    Object& page = db.Create(Kind::kPage, spread, indexInSpread);
    page.geometry->bounds = PMRect(0, 0, size[0], size[1]);
    page.attrs.Set(prop::kMargins, root.attrs.GetOr<RealList>(prop::kMargins, {36, 36, 36, 36}));
    // A page with no master is allowed: NewMasterSpread and SetUpDocument make master pages this
    // way.
    if (master != kInvalidUID)
        page.attrs.Set(prop::kMasterSpread, master);
    // Pages come first among the spread's children.
    Object& s = *db.Find(spread);
    auto pages = OfKind(db, spread, Kind::kPage);
    // stable_partition keeps the order among pages and among spread layers while moving every page
    // before the layers. LayoutSpread then places the pages. Restacking is left to the caller.
    std::stable_partition(s.children.begin(), s.children.end(),
                          [&](UID c) { return db.Find(c)->kind == Kind::kPage; });
    (void)pages;
    LayoutSpread(db, spread);
    return page.uid;
}

// Removes the columns item from its story's thread. When that empties the thread, the story itself
// is deleted. A columns item with no story is left as it is.
void StoryRemoveFrame(Database& db, UID columns) {
    Object* c = db.Find(columns);
    if (!c)
        return;
    UID storyUID = c->attrs.GetOr<UID>(prop::kStory, kInvalidUID);
    Object* story = db.Find(storyUID);
    if (!story || !story->story)
        return;
    auto& f = story->story->frames;
    f.erase(std::remove(f.begin(), f.end(), columns), f.end());
    if (f.empty())
        db.Delete(storyUID);
}

// Deletes page items; frames leave their threads, and a story without frames goes too.
void DeleteItems(Database& db, const UIDList& items) {
    for (UID uid : items) {
        // The root is never deleted, even when listed.
        if (!db.Find(uid) || uid == db.RootUID())
            continue;
        std::vector<UID> pending{uid};
        while (!pending.empty()) {
            UID u = pending.back();
            pending.pop_back();
            const Object* o = db.Find(u);
            if (!o)
                continue;
            if (o->kind == Kind::kTextColumns)
                StoryRemoveFrame(db, u);
            for (UID c : o->children)
                pending.push_back(c);
        }
        // An item owned by a story leaves its anchor position.
        if (const Object* o = db.Find(uid); o && o->parent != kInvalidUID)
            if (Object* p = db.Find(o->parent); p && p->story)
                for (auto it = p->story->ownedItems.begin(); it != p->story->ownedItems.end(); ++it)
                    if (it->second == uid) {
                        p->story->ownedItems.erase(it);
                        break;
                    }
        db.Delete(uid);
    }
}

// Matrix from the space's coordinates to the pasteboard, for one item.
PMMatrix SpaceToPasteboard(const Database& db, UID item, Transform::CoordinateSpace space) {
    const Object* o = db.Find(item);
    UID parent = o ? o->parent : kInvalidUID;
    switch (space.Kind()) {
    case Transform::kInnerCoordinates:
        return InnerToPasteboard(db, item);
    case Transform::kParentCoordinates:
        return InnerToPasteboard(db, parent);
    case Transform::kSpreadCoordinates:
        return SpreadToPasteboard(db, SpreadOf(db, item));
    default:
        return PMMatrix();
    }
}

// A text frame takes its columns' content height and keeps its width; a height of 0 or less leaves
// the height unchanged. A graphic frame takes its content's bounds in the frame's inner space. A
// frame with neither is left unchanged and still succeeds. Paths are cleared in both fitting cases
// because a rectangle's outline is its bounds.
ErrorCode DoFit(Database& db, UID item) {
    Object* o = db.Find(item);
    if (!o || !o->geometry)
        return kFailure;
    if (UID cols = TextColumnsOf(db, item); cols != kInvalidUID) {
        double h = ContentHeight(db, cols);
        if (h > 0)
            o->geometry->bounds.SetHeight(h);
        o->geometry->paths.clear();
        db.Touch();
        return kSuccess;
    }
    if (UID content = ContentOf(db, item); content != kInvalidUID) {
        // BoundsUnder with the content's inner-to-parent matrix gives the content's box in the
        // frame's coordinates, which is what the frame's bounds are measured in.
        PMRect r = BoundsUnder(db, content, InnerToParent(db, content));
        o->geometry->bounds = r;
        o->geometry->paths.clear();
        db.Touch();
        return kSuccess;
    }
    return kSuccess;
}

// Accepts either a columns item or a frame whose columns TextColumnsOf finds. The columns leave
// their thread and get a fresh story holding only them. The old story keeps all of its text, so
// the unlinked frame starts from the new story's initial content.
ErrorCode DoUnlink(Database& db, UID uid) {
    UID cols =
        db.Find(uid) && db.Find(uid)->kind == Kind::kTextColumns ? uid : TextColumnsOf(db, uid);
    Object* c = db.Find(cols);
    if (!c)
        return kFailure;
    Object* story = db.Find(c->attrs.GetOr<UID>(prop::kStory, kInvalidUID));
    if (!story || !story->story || story->story->frames.size() < 2)
        return kSuccess; // a frame alone is in no thread
    auto& f = story->story->frames;
    f.erase(std::remove(f.begin(), f.end(), cols), f.end());
    Object& fresh = db.Create(Kind::kStory, db.RootUID());
    fresh.story->frames.push_back(cols);
    c->attrs.Set(prop::kStory, fresh.uid);
    return kSuccess;
}

// The action for commands run without a body, which only delete, unlink and fit do. The first
// failing item ends unlink or fit; items before it stay changed.
ErrorCode DefaultAction(ClassID cls, const UIDList& items) {
    Database* db = DBOf(items);
    if (!db)
        return kFailure;
    switch (cls) {
    case kDeleteCmdBoss:
        DeleteItems(*db, items);
        return kSuccess;
    case kUnlinkTextFrameCmdBoss:
        for (UID u : items)
            if (ErrorCode e = DoUnlink(*db, u); e != kSuccess)
                return e;
        return kSuccess;
    case kFitFrameToContentCmdBoss:
        for (UID u : items)
            if (ErrorCode e = DoFit(*db, u); e != kSuccess)
                return e;
        return kSuccess;
    default:
        return kFailure; // a command that needs data was processed without it
    }
}

} // namespace

void ModelCommand::Do() {
    // Do returns nothing, so a failure from the body or default action is reported by setting the
    // global error code.
    ErrorCode e = fBody ? fBody() : DefaultAction(::GetClass(this), *GetItemList());
    if (e != kSuccess)
        ErrorUtils::PMSetGlobalErrorCode(e);
}

// Runs after Do. It touches the database, sends a model change with the command's class, and, for
// the creating page-item commands listed, a second kItemsAddedChange. Application is notified even
// when the database has no document or subject.
void ModelCommand::DoNotify() {
    const UIDList* items = GetItemList();
    Database* db = DBOf(*items);
    if (!db)
        return;
    db->Touch();
    ClassID cls = ::GetClass(this);
    if (IDocument* doc = db->GetDocument())
        if (ISubject* subject = doc->GetSubject()) {
            subject->ModelChange(cls, kDocumentChangeProtocol, static_cast<ICommand*>(this));
            switch (cls) {
            case kNewPageItemCmdBoss:
            case kNewTextFrameCmdBoss:
            case kPlaceFileCmdBoss:
            case kGroupCmdBoss:
            case kCreateInlineCmdBoss:
                subject->ModelChange(kItemsAddedChange, kDocumentChangeProtocol,
                                     static_cast<ICommand*>(this));
                break;
            default:
                break;
            }
        }
    Application::Get().NotifyChange(db, cls, *items);
}

void RegisterModelCommands() {
    ObjectModel& om = Host::Get().Objects();
    // Registration runs on every RunCommand. Once the implementation and the last class of
    // kCommandClasses are both known, it returns at once.
    if (om.FindImplementation(kModelCommandImpl) && om.FindBoss(kSetPersistentDataCmdBoss))
        return;
    // One implementation record, shared by every command boss.
    om.RegisterImplementation(kModelCommandImpl, {0, CreateModelCommand, DestroyModelCommand,
                                                  SizeOfModelCommand, nullptr});
    // Every command class gets the same boss shape: a single ICommand interface backed by
    // ModelCommand.
    for (ClassID cls : kCommandClasses) {
        BossDefinition def;
        def.id = cls;
        def.name = "ModelCommand";
        def.interfaces.emplace_back(IID_ICOMMAND, kModelCommandImpl);
        om.DefineBoss(def);
    }
}

// The body runs when ProcessCommand calls Do. The item list set here is what DoNotify and
// DefaultAction read the database from. An empty body selects DefaultAction.
ErrorCode RunCommand(ClassID cls, const UIDList& items, ModelCommand::Body body,
                     const PMString& name) {
    RegisterModelCommands();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    // A class ID not defined as a ModelCommand boss gives no ModelCommand, and the command fails
    // without running.
    auto* mc = dynamic_cast<ModelCommand*>(cmd.get());
    if (!mc)
        return kFailure;
    mc->SetBody(std::move(body));
    mc->SetCommandName(name);
    mc->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

namespace cmd {

// Builds a new document in one command. It sets root attributes, then makes the internal "Pages"
// layer and "Layer 1", the standard swatches, one font family and language, root and default
// styles, a master "A" with one or two pages, then setup.pages document pages, and finally
// restacks. Layers come before any spread because MakeSpread adds spread layers only for layers
// that already exist. The font and language come before the paragraph default that refers to them.
ErrorCode SetUpDocument(Database& db, const DocumentSetup& setup) {
    return RunCommand(kNewDocCmdBoss, UIDList(&db), [&]() -> ErrorCode {
        Object& root = db.Root();
        if (!setup.name.IsEmpty())
            db.SetName(setup.name);
        root.attrs.Set(prop::kPageSize, RealList{setup.pageWidth, setup.pageHeight});
        root.attrs.Set(prop::kMargins, setup.margins);
        root.attrs.Set(prop::kBleed, setup.bleed);
        root.attrs.Set(prop::kFacingPages, setup.facingPages);
        root.attrs.Set(prop::kStartPageNumber, int32(1));
        // Marked internal, so MakeSpread gives it no spread layers and NewLayer adds user layers
        // after it.
        Object& internal = db.Create(Kind::kDocumentLayer, db.RootUID());
        internal.name = "Pages";
        internal.attrs.Set(prop::kInternal, true);
        Object& layer = db.Create(Kind::kDocumentLayer, db.RootUID());
        layer.name = "Layer 1";
        layer.attrs.Set(prop::kLayerVisible, true);
        layer.attrs.Set(prop::kLayerLocked, false);
        layer.attrs.Set(prop::kLayerPrintable, true);
        layer.attrs.Set(prop::kLayerIncluded, true);
        // Swatches every document has.
        struct Sw {
            const char* name;
            ColorSpace space;
            RealList c;
        };
        for (const Sw& s : {Sw{"None", ColorSpace::kNone, {}},
                            Sw{"Registration", ColorSpace::kCMYK, {1, 1, 1, 1}},
                            Sw{"Paper", ColorSpace::kCMYK, {0, 0, 0, 0}},
                            Sw{"Black", ColorSpace::kCMYK, {0, 0, 0, 1}},
                            Sw{"Cyan", ColorSpace::kCMYK, {1, 0, 0, 0}},
                            Sw{"Magenta", ColorSpace::kCMYK, {0, 1, 0, 0}},
                            Sw{"Yellow", ColorSpace::kCMYK, {0, 0, 1, 0}}}) {
            Object& o = db.Create(Kind::kSwatch, db.RootUID());
            o.name = s.name;
            o.attrs.Set(prop::kColorSpace, static_cast<int32>(s.space));
            o.attrs.Set(prop::kColorComponents, s.c);
            // Only Cyan, Magenta and Yellow stay editable. EditSwatch refuses the locked None,
            // Registration, Paper and Black.
            if (std::string_view(s.name) != "Cyan" && std::string_view(s.name) != "Magenta" &&
                std::string_view(s.name) != "Yellow")
                o.attrs.Set(prop::kSwatchLocked, true);
        }
        Object& font = db.Create(Kind::kFontFamily, db.RootUID());
        font.name = "Minion Pro";
        font.attrs.Set(prop::kFontStyles, PMString("Regular|Bold|Italic|Bold Italic"));
        Object& lang = db.Create(Kind::kLanguage, db.RootUID());
        lang.name = "English: USA";
        // Root and default styles.
        struct St {
            Kind kind;
            const char* root;
            const char* def;
        };
        // Each style kind gets a root flagged kStyleRoot. Where a default name is given, that
        // default is based on the root. Only the paragraph default carries text attributes: 12
        // points, the font family made above, Regular, and the language.
        for (const St& s : {St{Kind::kParagraphStyle, "[No paragraph style]", "[Basic Paragraph]"},
                            St{Kind::kCharacterStyle, "[None]", nullptr},
                            St{Kind::kTableStyle, "[No table style]", "[Basic Table]"},
                            St{Kind::kCellStyle, "[None]", nullptr},
                            St{Kind::kObjectStyle, "[None]", "[Basic Graphics Frame]"}}) {
            Object& r = db.Create(s.kind, db.RootUID());
            r.name = s.root;
            r.attrs.Set(prop::kStyleRoot, true);
            if (s.def) {
                Object& d = db.Create(s.kind, db.RootUID());
                d.name = s.def;
                d.attrs.Set(prop::kBasedOn, r.uid);
                if (s.kind == Kind::kParagraphStyle) {
                    d.attrs.Set(attr::kTextAttrPointSize, 12.0);
                    d.attrs.Set(attr::kTextAttrFont, font.uid);
                    d.attrs.Set(attr::kTextAttrFontStyle, PMString("Regular"));
                    d.attrs.Set(attr::kTextAttrLanguage, lang.uid);
                }
            }
        }
        Object& textFrameStyle = db.Create(Kind::kObjectStyle, db.RootUID());
        textFrameStyle.name = "[Basic Text Frame]";
        // The master every page starts from.
        UID master = MakeSpread(db, Kind::kMasterSpread, -1);
        Object& m = *db.Find(master);
        m.name = "Master";
        m.attrs.Set(prop::kMasterPrefix, PMString("A"));
        // Facing pages give the master a left and a right page; otherwise it has one.
        for (int32 i = 0; i < (setup.facingPages ? 2 : 1); ++i)
            MakePage(db, master, -1, kInvalidUID);
        // With facing pages, a page joins the last spread when there is more than one spread and
        // the last holds a single page. Trace for 3 facing pages: page 1 gets spread 1; page 2
        // gets a new spread 2, since there is only one spread; page 3 joins spread 2. The result
        // is [1] [2 3]. Without facing pages, every page gets its own spread.
        for (int32 i = 0; i < setup.pages; ++i) {
            // Facing pages: the first page alone, then pairs.
            auto spreads = Spreads(db);
            UID spread;
            if (setup.facingPages && spreads.size() > 1 &&
                PagesOfSpread(db, spreads.back()).size() == 1)
                spread = spreads.back();
            else
                spread = MakeSpread(db, Kind::kSpread, -1);
            MakePage(db, spread, -1, master);
        }
        RestackSpreads(db);
        return kSuccess;
    });
}

ErrorCode SetDocumentName(Database& db, const PMString& name) {
    return RunCommand(kSetDocNameCmdBoss, One(db, db.RootUID()), [&] {
        db.SetName(name);
        return kSuccess;
    });
}

// Width and height must be positive. Every document and master page is resized, and each spread is
// laid out again. Margins and page items are not changed.
ErrorCode PageSetup(Database& db, double width, double height, const RealList& bleed) {
    if (width <= 0 || height <= 0)
        return kFailure;
    return RunCommand(kPageSetupCmdBoss, One(db, db.RootUID()), [&] {
        db.Root().attrs.Set(prop::kPageSize, RealList{width, height});
        db.Root().attrs.Set(prop::kBleed, bleed);
        for (UID s : Spreads(db)) {
            for (UID p : PagesOfSpread(db, s))
                db.Find(p)->geometry->bounds = PMRect(0, 0, width, height);
            LayoutSpread(db, s);
        }
        for (UID s : MasterSpreads(db)) {
            for (UID p : PagesOfSpread(db, s))
                db.Find(p)->geometry->bounds = PMRect(0, 0, width, height);
            LayoutSpread(db, s);
        }
        RestackSpreads(db);
        return kSuccess;
    });
}

// With no master given, the first master spread is used. A document with no masters gives a page
// without one.
UID NewPage(Database& db, int32 position, UID master) {
    if (master == kInvalidUID) {
        auto masters = MasterSpreads(db);
        if (!masters.empty())
            master = masters.front();
    }
    return RunCreating(kNewPageCmdBoss, db, [&](UID& out) -> ErrorCode {
        bool facing = db.Root().attrs.GetOr<bool>(prop::kFacingPages, false);
        auto spreads = Spreads(db);
        UID spread;
        // Only an appended page can join the last single-page spread in a facing document. A page
        // inserted at a position always gets a spread of its own.
        if (facing && position < 0 && spreads.size() > 1 &&
            PagesOfSpread(db, spreads.back()).size() == 1)
            spread = spreads.back();
        else {
            // position counts pages; the new spread goes before the page's spread.
            int32 spreadPos = -1;
            // Example: spreads [P1] [P2 P3], position 1. P2's parent is spread index 1, so the new
            // spread goes before it. A position at or past the page count leaves spreadPos at -1
            // and appends. A page whose spread is not in the list gives an out-of-range index,
            // which also appends.
            if (position >= 0) {
                auto pages = Pages(db);
                if (position < static_cast<int32>(pages.size())) {
                    UID s = db.Find(pages[position])->parent;
                    spreadPos = static_cast<int32>(std::find(spreads.begin(), spreads.end(), s) -
                                                   spreads.begin());
                }
            }
            spread = MakeSpread(db, Kind::kSpread, spreadPos);
        }
        out = MakePage(db, spread, -1, master);
        RestackSpreads(db);
        return kSuccess;
    });
}

// Items on the page go with it unless they also lie on another page of the same spread. The spread
// is deleted when it loses its last page and laid out again otherwise. Remaining spreads are not
// re-paired into facing pairs.
ErrorCode DeletePage(Database& db, UID page) {
    const Object* p = Need(db, page, Kind::kPage);
    if (!p)
        return kFailure;
    return RunCommand(kDeletePageCmdBoss, One(db, page), [&]() -> ErrorCode {
        UID spread = db.Find(page)->parent;
        // Items on the page go with it, when no other page of the spread holds them.
        auto pages = PagesOfSpread(db, spread);
        UIDList doomed(&db);
        // ItemsOnPage is called with true both here and for the other pages, so an item is
        // compared on the same terms on each page.
        for (UID item : ItemsOnPage(db, page, true)) {
            bool elsewhere = false;
            for (UID other : pages)
                if (other != page) {
                    auto on = ItemsOnPage(db, other, true);
                    elsewhere |= std::find(on.begin(), on.end(), item) != on.end();
                }
            if (!elsewhere)
                doomed.Append(item);
        }
        DeleteItems(db, doomed);
        db.Delete(page);
        if (PagesOfSpread(db, spread).empty())
            db.Delete(spread);
        else
            LayoutSpread(db, spread);
        RestackSpreads(db);
        return kSuccess;
    });
}

// Exactly four margin values are required. Only this page's margins change, not the root's
// defaults.
ErrorCode SetMargins(Database& db, UID page, const RealList& margins) {
    if (!Need(db, page, Kind::kPage) || margins.size() != 4)
        return kFailure;
    return RunCommand(kSetMarginsCmdBoss, One(db, page), [&] {
        db.Find(page)->attrs.Set(prop::kMargins, margins);
        return kSuccess;
    });
}

// A master with the same prefix and name fails before any command runs. At least one page is made
// even when pages is 0 or negative. Master pages have no master of their own.
UID NewMasterSpread(Database& db, const PMString& prefix, const PMString& baseName, int32 pages) {
    if (FindMasterSpread(db, prefix, baseName) != kInvalidUID)
        return kInvalidUID;
    return RunCreating(kNewMasterCmdBoss, db, [&](UID& out) {
        out = MakeSpread(db, Kind::kMasterSpread, -1);
        Object& m = *db.Find(out);
        m.name = baseName;
        m.attrs.Set(prop::kMasterPrefix, prefix);
        for (int32 i = 0; i < std::max<int32>(1, pages); ++i)
            MakePage(db, out, -1, kInvalidUID);
        RestackSpreads(db);
        return kSuccess;
    });
}

ErrorCode ApplyMaster(Database& db, UID page, UID master) {
    // kInvalidUID is accepted as master and stored as the page's master value.
    if (!Need(db, page, Kind::kPage) ||
        (master != kInvalidUID && !Need(db, master, Kind::kMasterSpread)))
        return kFailure;
    return RunCommand(kApplyMasterCmdBoss, One(db, page), [&] {
        db.Find(page)->attrs.Set(prop::kMasterSpread, master);
        return kSuccess;
    });
}

UID NewLayer(Database& db, const PMString& name, bool visible, bool locked) {
    // A duplicate name fails inside the body, so the command runs and fails, and RunCreating
    // answers kInvalidUID.
    return RunCreating(kNewLayerCmdBoss, db, [&](UID& out) -> ErrorCode {
        if (FindLayer(db, name) != kInvalidUID)
            return kFailure;
        // After the last layer, so the new one is drawn on top.
        auto layers = Layers(db);
        Object& root = db.Root();
        int32 at = -1;
        // The new layer goes right after the last document layer among the root's children. With
        // no layers, it is added without an index.
        if (!layers.empty()) {
            auto it = std::find(root.children.begin(), root.children.end(), layers.back());
            at = static_cast<int32>(it - root.children.begin()) + 1;
        }
        Object& layer = db.Create(Kind::kDocumentLayer, db.RootUID(), at);
        layer.name = name;
        layer.attrs.Set(prop::kLayerVisible, visible);
        layer.attrs.Set(prop::kLayerLocked, locked);
        layer.attrs.Set(prop::kLayerPrintable, true);
        layer.attrs.Set(prop::kLayerIncluded, true);
        // Example: spread children [Page, Page, C1, G1]. lastContent is 2, so the new content
        // layer goes in at 3, giving [Page, Page, C1, C2, G1]. The guide layer is then added at
        // the end, after G1. A spread with no pages or content layers gets its content layer at
        // index 0.
        auto addTo = [&](UID spread) {
            const Object& s = *db.Find(spread);
            // Content layers after the last content layer, guide layers at the end.
            int32 lastContent = -1;
            for (size_t i = 0; i < s.children.size(); ++i) {
                const Object* c = db.Find(s.children[i]);
                if (c->kind == Kind::kPage || (c->kind == Kind::kSpreadLayer &&
                                               !c->attrs.GetOr<bool>(prop::kGuideLayer, false)))
                    lastContent = static_cast<int32>(i);
            }
            Object& content = db.Create(Kind::kSpreadLayer, spread, lastContent + 1);
            content.attrs.Set(prop::kDocumentLayer, layer.uid);
            content.attrs.Set(prop::kGuideLayer, false);
            Object& guide = db.Create(Kind::kSpreadLayer, spread);
            guide.attrs.Set(prop::kDocumentLayer, layer.uid);
            guide.attrs.Set(prop::kGuideLayer, true);
        };
        for (UID s : Spreads(db))
            addTo(s);
        for (UID s : MasterSpreads(db))
            addTo(s);
        out = layer.uid;
        return kSuccess;
    });
}

namespace {
// Every UID must be a document layer before the command runs, so a single bad UID leaves every
// layer unchanged. Any existing attribute key can be set through key.
ErrorCode SetLayerFlag(ClassID cls, const UIDList& layers, ClassID key, bool value) {
    Database* db = DBOf(layers);
    if (!db)
        return kFailure;
    for (UID l : layers)
        if (!Need(*db, l, Kind::kDocumentLayer))
            return kFailure;
    return RunCommand(cls, layers, [&] {
        for (UID l : layers)
            db->Find(l)->attrs.Set(key, value);
        return kSuccess;
    });
}
} // namespace

ErrorCode ShowLayers(const UIDList& layers, bool visible) {
    return SetLayerFlag(kShowLayerCmdBoss, layers, prop::kLayerVisible, visible);
}
ErrorCode LockLayers(const UIDList& layers, bool locked) {
    return SetLayerFlag(kLockLayerCmdBoss, layers, prop::kLayerLocked, locked);
}

namespace {
// Page items may only be made under spread layers, groups, states, inline objects or buttons. An
// unknown parent answers false.
bool CanHoldItems(const Database& db, UID parent) {
    const Object* p = db.Find(parent);
    return p &&
           (p->kind == Kind::kSpreadLayer || p->kind == Kind::kGroup || p->kind == Kind::kState ||
            p->kind == Kind::kInlineObject || p->kind == Kind::kButton);
}

// Bounds and paths are stored as given. Only an ellipse or line with no paths gets a generated
// path. Every other shape keeps the given paths, which may be empty.
Object& MakeSpline(Database& db, UID parent, ShapeKind shape, const PMRect& bounds, FrameType type,
                   const std::vector<Path>& paths) {
    Object& o = db.Create(Kind::kSpline, parent);
    o.geometry->bounds = bounds;
    o.geometry->paths = paths;
    o.attrs.Set(prop::kShapeKind, static_cast<int32>(shape));
    o.attrs.Set(prop::kFrameType, static_cast<int32>(type));
    if (shape == ShapeKind::kEllipse && paths.empty()) {
        // Four Bezier arcs through the rectangle's side midpoints.
        constexpr double k = 0.5522847498;
        PMPoint c = bounds.GetCenter();
        double rx = bounds.Width() / 2, ry = bounds.Height() / 2;
        Path p;
        auto pt = [&](double x, double y) { return PMPoint(c.X() + x, c.Y() + y); };
        // Each path point is (left control, anchor, right control). The anchors are the left, top,
        // right and bottom midpoints. Example: for bounds 0,0 to 100,50, the centre is (50,25) and
        // the first anchor is (0,25), with controls at (0,38.8) and (0,11.2).
        p.points.push_back({pt(-rx, k * ry), pt(-rx, 0), pt(-rx, -k * ry)});
        p.points.push_back({pt(-k * rx, -ry), pt(0, -ry), pt(k * rx, -ry)});
        p.points.push_back({pt(rx, -k * ry), pt(rx, 0), pt(rx, k * ry)});
        p.points.push_back({pt(k * rx, ry), pt(0, ry), pt(-k * rx, ry)});
        o.geometry->paths.push_back(p);
    } else if (shape == ShapeKind::kLine && paths.empty()) {
        // An open two-point path from the top-left corner to the bottom-right corner of the
        // bounds.
        Path p;
        p.closed = false;
        p.points.emplace_back(bounds.LeftTop());
        p.points.emplace_back(bounds.RightBottom());
        o.geometry->paths.push_back(p);
    }
    return o;
}
} // namespace

UID NewSpline(Database& db, UID parent, ShapeKind shape, const PMRect& bounds, FrameType type,
              const std::vector<Path>& paths) {
    if (!CanHoldItems(db, parent))
        return kInvalidUID;
    return RunCreating(kNewPageItemCmdBoss, db, [&](UID& out) {
        out = MakeSpline(db, parent, shape, bounds, type, paths).uid;
        return kSuccess;
    });
}

// An existing story gets the new columns appended at the end of its thread. Without one, a new
// story is made and starts with a paragraph-style run at 0 when "[Basic Paragraph]" exists. At
// least one column is kept, and insets start at zero.
UID NewTextFrame(Database& db, UID parent, const PMRect& bounds, int32 columns, double gutter,
                 UID story) {
    if (!CanHoldItems(db, parent) || (story != kInvalidUID && !Need(db, story, Kind::kStory)))
        return kInvalidUID;
    return RunCreating(kNewTextFrameCmdBoss, db, [&](UID& out) {
        Object& frame = MakeSpline(db, parent, ShapeKind::kRectangle, bounds, FrameType::kText, {});
        Object& cols = db.Create(Kind::kTextColumns, frame.uid);
        UID s = story;
        if (s == kInvalidUID) {
            Object& st = db.Create(Kind::kStory, db.RootUID());
            // New text starts in the default paragraph style.
            UID def = FindStyle(db, Kind::kParagraphStyle, "[Basic Paragraph]");
            if (def != kInvalidUID)
                st.story->paragraphStyles.runs.emplace_back(0, def);
            s = st.uid;
        }
        db.Find(s)->story->frames.push_back(cols.uid);
        cols.attrs.Set(prop::kStory, s);
        cols.attrs.Set(prop::kColumnCount, std::max<int32>(1, columns));
        cols.attrs.Set(prop::kGutter, gutter);
        cols.attrs.Set(prop::kInsets, RealList{0, 0, 0, 0});
        out = frame.uid;
        return kSuccess;
    });
}

namespace {
// Only a spline without text columns can take an image. Any previous content is deleted first. The
// image becomes the frame's first child, sized to the frame and translated to the frame's top-left
// corner.
ErrorCode PlaceInto(Database& db, UID frame, const IDFile& file) {
    Object* f = db.Find(frame);
    if (!f || f->kind != Kind::kSpline || TextColumnsOf(db, frame) != kInvalidUID)
        return kFailure;
    if (UID old = ContentOf(db, frame); old != kInvalidUID)
        db.Delete(old);
    Object& image = db.Create(Kind::kImage, frame, 0);
    PMRect fb = Bounds(db, frame);
    // Without a readable size the image fills the frame.
    image.geometry->bounds = PMRect(0, 0, fb.Width(), fb.Height());
    image.geometry->toParent = PMMatrix(1, 0, 0, 1, fb.Left(), fb.Top());
    std::error_code ec;
    // The error_code overload does not throw. A path that cannot be checked counts as not
    // existing, and the link is marked missing.
    bool exists = std::filesystem::exists(file.Path(), ec);
    image.attrs.Set(prop::kLinkURI, PMString("file://" + file.Path().string()));
    image.attrs.Set(prop::kLinkState,
                    static_cast<int32>(exists ? LinkState::kNormal : LinkState::kMissing));
    // The frame is marked as holding content even if the file is missing.
    f->attrs.Set(prop::kFrameType, static_cast<int32>(FrameType::kGraphicWithContent));
    return kSuccess;
}
} // namespace

UID PlaceFile(Database& db, UID parent, const PMRect& bounds, const IDFile& file) {
    if (!CanHoldItems(db, parent))
        return kInvalidUID;
    // out is set before PlaceInto, but RunCreating discards it if placing fails.
    return RunCreating(kPlaceFileCmdBoss, db, [&](UID& out) {
        Object& frame = MakeSpline(db, parent, ShapeKind::kRectangle, bounds,
                                   FrameType::kGraphicWithContent, {});
        out = frame.uid;
        return PlaceInto(db, frame.uid, file);
    });
}

ErrorCode PlaceIntoFrame(Database& db, UID frame, const IDFile& file) {
    // The item list is the frame, not the image made inside it.
    return RunCommand(kPlaceFileCmdBoss, One(db, frame),
                      [&] { return PlaceInto(db, frame, file); });
}

// Orientation 0 gives a horizontal guide at y = position; any other value gives a vertical one at
// x = position. With a page, the guide spans that page's bounds in its parent's coordinates.
// Otherwise it spans a fixed ±5000 range. The page UID is stored but not checked.
UID NewGuide(Database& db, UID spreadLayer, int32 orientation, double position, UID page) {
    const Object* sl = Need(db, spreadLayer, Kind::kSpreadLayer);
    if (!sl)
        return kInvalidUID;
    return RunCreating(kNewGuideCmdBoss, db, [&](UID& out) {
        Object& g = db.Create(Kind::kGuide, spreadLayer);
        g.attrs.Set(prop::kGuideOrientation, orientation);
        g.attrs.Set(prop::kGuidePosition, position);
        g.attrs.Set(prop::kGuidePage, page);
        // A guide spans its page (or the spread) across.
        PMRect pb = page != kInvalidUID ? BoundsUnder(db, page, InnerToParent(db, page))
                                        : PMRect(-5000, -5000, 5000, 5000);
        g.geometry->bounds = orientation == 0 ? PMRect(pb.Left(), position, pb.Right(), position)
                                              : PMRect(position, pb.Top(), position, pb.Bottom());
        out = g.uid;
        return kSuccess;
    });
}

// Every item must be a page item under the same parent as the first one. The list is passed on so
// DoNotify reports the grouped items.
UID Group(Database& db, const UIDList& items) {
    if (items.Length() < 1 || DBOf(items) != &db)
        return kInvalidUID;
    UID parent = db.Find(items[0]) ? db.Find(items[0])->parent : kInvalidUID;
    for (UID u : items) {
        const Object* o = db.Find(u);
        if (!o || !IsPageItemKind(o->kind) || o->parent != parent)
            return kInvalidUID;
    }
    return RunCreating(
        kGroupCmdBoss, db,
        [&](UID& out) {
            const Object& p = *db.Find(parent);
            // The group takes the first listed item's index before the items move. Example:
            // children [A, B, C], grouping B and C: G is created at 1, giving [A, G, B, C]. After
            // B and C are attached to G, the parent holds [A, G].
            auto it = std::find(p.children.begin(), p.children.end(), items[0]);
            Object& g =
                db.Create(Kind::kGroup, parent, static_cast<int32>(it - p.children.begin()));
            for (UID u : items)
                db.Attach(u, g.uid);
            out = g.uid;
            return kSuccess;
        },
        items);
}

// The children return to the group's parent at the group's former index, in their order, and the
// group is deleted.
ErrorCode Ungroup(Database& db, UID group) {
    const Object* g = Need(db, group, Kind::kGroup);
    if (!g)
        return kFailure;
    return RunCommand(kUngroupCmdBoss, One(db, group), [&] {
        Object& gr = *db.Find(group);
        UID parent = gr.parent;
        // Copied because each Attach takes a child out of the group's list.
        auto children = gr.children;
        PMMatrix m = gr.geometry->toParent;
        const Object& p = *db.Find(parent);
        int32 at = static_cast<int32>(std::find(p.children.begin(), p.children.end(), group) -
                                      p.children.begin());
        for (UID c : children) {
            Object* co = db.Find(c);
            if (co->geometry)
                co->geometry->toParent = co->geometry->toParent.Then(m);
            db.Attach(c, parent, at++);
        }
        db.Delete(group);
        return kSuccess;
    });
}

ErrorCode Delete(const UIDList& items) {
    if (!DBOf(items))
        return kFailure;
    // An empty body makes Do run DefaultAction, which calls DeleteItems.
    return RunCommand(kDeleteCmdBoss, items, {});
}

// Moves page items to another spread layer while keeping their place on the pasteboard. Objects
// that are not page items are skipped without failing.
ErrorCode MoveToLayer(const UIDList& items, UID spreadLayer) {
    Database* db = DBOf(items);
    if (!db || !Need(*db, spreadLayer, Kind::kSpreadLayer))
        return kFailure;
    return RunCommand(kTransformPageItemsCmdBoss, items, [&] {
        UID targetSpread = SpreadOf(*db, spreadLayer);
        for (UID u : items) {
            Object* o = db->Find(u);
            if (!o || !IsPageItemKind(o->kind))
                continue;
            // Keep the item's place on the pasteboard.
            PMMatrix pb = InnerToPasteboard(*db, u);
            db->Attach(u, spreadLayer);
            // The new matrix is the item's old inner-to-pasteboard matrix followed by the inverse
            // of the target spread's spread-to-pasteboard matrix. This treats the spread layer's
            // coordinates as its spread's.
            o->geometry->toParent = pb.Then(SpreadToPasteboard(*db, targetSpread).Inverse());
        }
        return kSuccess;
    });
}

// Applies m about a reference point in a chosen space. refPoint is first taken from refSpace to
// the pasteboard, then into space, giving r. The matrix about is translate by -r, then m, then
// translate back by r. The item's matrix becomes itp then px then about then the inverse of px,
// where px takes parent coordinates into space. The first UID not found, or without geometry,
// stops with kFailure.
ErrorCode TransformItems(const UIDList& items, Transform::CoordinateSpace space,
                         const PMPoint& refPoint, Transform::CoordinateSpace refSpace,
                         const PMMatrix& m) {
    Database* db = DBOf(items);
    if (!db)
        return kFailure;
    return RunCommand(kTransformPageItemsCmdBoss, items, [&]() -> ErrorCode {
        for (UID u : items) {
            Object* o = db->Find(u);
            if (!o || !o->geometry)
                return kFailure;
            PMMatrix itp = o->geometry->toParent;
            PMMatrix spaceToPb = SpaceToPasteboard(*db, u, space);
            PMPoint refPb = SpaceToPasteboard(*db, u, refSpace).Transform(refPoint);
            PMPoint r = spaceToPb.Inverse().Transform(refPb);
            // Example: m scales by 2 and r is (50,50). A point at (60,50) in space moves to
            // (70,50), and r itself stays fixed.
            PMMatrix about = PMMatrix(1, 0, 0, 1, -r.X(), -r.Y())
                                 .Then(m)
                                 .Then(PMMatrix(1, 0, 0, 1, r.X(), r.Y()));
            // parent -> space
            PMMatrix px = space.Kind() == Transform::kInnerCoordinates
                              ? itp.Inverse()
                              : InnerToPasteboard(*db, o->parent).Then(spaceToPb.Inverse());
            // An item directly on a spread layer uses its spread's coordinates as its parent
            // coordinates.
            if (o->parent != kInvalidUID && db->Find(o->parent)->kind == Kind::kSpreadLayer &&
                space.Kind() != Transform::kInnerCoordinates)
                px = SpreadToPasteboard(*db, SpreadOf(*db, u)).Then(spaceToPb.Inverse());
            o->geometry->toParent = itp.Then(px).Then(about).Then(px.Inverse());
        }
        return kSuccess;
    });
}

// refPoint is in pasteboard coordinates and is mapped into each item's inner space. The item's
// bounds and path points are then scaled about it, so their size becomes width x height. Negative
// sizes fail before the command runs.
ErrorCode ResizeItems(const UIDList& items, const PMPoint& refPoint, double width, double height) {
    Database* db = DBOf(items);
    if (!db || width < 0 || height < 0)
        return kFailure;
    return RunCommand(kResizeItemsCmdBoss, items, [&]() -> ErrorCode {
        for (UID u : items) {
            Object* o = db->Find(u);
            if (!o || !o->geometry)
                return kFailure;
            PMPoint r = InnerToPasteboard(*db, u).Inverse().Transform(refPoint);
            PMRect b = Bounds(*db, u);
            double bw = b.Width(), bh = b.Height();
            // Example: bounds 0,0 to 100,50, r at (0,0), target 200 x 50. This gives sx = 2 and sy
            // = 1, and the bounds become 0,0 to 200,50. A zero dimension cannot be scaled, so the
            // factor is 1 and the edge is set directly from the target.
            double sx = bw != 0 ? width / bw : 1.0;
            double sy = bh != 0 ? height / bh : 1.0;
            auto map = [&](PMPoint p) {
                return PMPoint(r.X() + (p.X() - r.X()) * sx, r.Y() + (p.Y() - r.Y()) * sy);
            };
            PMRect nb(map(b.LeftTop()), map(b.RightBottom()));
            if (bw == 0)
                nb.Right(nb.Left() + width);
            if (bh == 0)
                nb.Bottom(nb.Top() + height);
            o->geometry->bounds = nb;
            for (Path& p : o->geometry->paths)
                for (PMPathPoint& pp : p.points)
                    pp = PMPathPoint(map(pp.left), map(pp.anchor), map(pp.right), pp.type);
        }
        return kSuccess;
    });
}

// The new bounds are in the item's inner coordinates. Paths are cleared so the outline follows the
// bounds, as for a rectangle.
ErrorCode SetBounds(Database& db, UID item, const PMRect& innerBounds) {
    Object* o = db.Find(item);
    if (!o || !o->geometry)
        return kFailure;
    return RunCommand(kSetBoundsCmdBoss, One(db, item), [&] {
        o->geometry->bounds = innerBounds;
        o->geometry->paths.clear();
        return kSuccess;
    });
}

ErrorCode FitFrameToContent(const UIDList& items) {
    if (!DBOf(items))
        return kFailure;
    // No body: DefaultAction fits each item through DoFit.
    return RunCommand(kFitFrameToContentCmdBoss, items, {});
}

ErrorCode ApplyGraphicAttributes(const UIDList& items, const AttributeList& attrs) {
    Database* db = DBOf(items);
    if (!db)
        return kFailure;
    return RunCommand(kApplyGraphicAttrCmdBoss, items, [&]() -> ErrorCode {
        for (UID u : items) {
            Object* o = db->Find(u);
            if (!o)
                return kFailure;
            // Merge changes the attributes named in attrs and leaves the others as they are. The
            // loop stops with kFailure at the first UID not found.
            o->attrs.Merge(attrs);
        }
        return kSuccess;
    });
}

ErrorCode SetOpacity(const UIDList& items, double percent) {
    Database* db = DBOf(items);
    if (!db)
        return kFailure;
    return RunCommand(kSetOpacityCmdBoss, items, [&]() -> ErrorCode {
        for (UID u : items) {
            Object* o = db->Find(u);
            if (!o)
                return kFailure;
            // Out-of-range values are clamped rather than refused: 150 is stored as 100, and -5 as
            // 0.
            o->attrs.Set(prop::kOpacity, std::clamp(percent, 0.0, 100.0));
        }
        return kSuccess;
    });
}

ErrorCode SetLocks(const UIDList& items, bool insertLock, bool positionLock) {
    Database* db = DBOf(items);
    if (!db)
        return kFailure;
    return RunCommand(kSetLockCmdBoss, items, [&]() -> ErrorCode {
        for (UID u : items) {
            Object* o = db->Find(u);
            if (!o)
                return kFailure;
            // A story takes only the insert lock, as its lock flag. Other objects store both flags
            // as attributes.
            if (o->story) {
                o->story->locked = insertLock;
                continue;
            }
            o->attrs.Set(prop::kInsertLock, insertLock);
            o->attrs.Set(prop::kLocked, positionLock);
        }
        return kSuccess;
    });
}

ErrorCode SetLabel(const UIDList& items, const PMString& key, const PMString& value) {
    Database* db = DBOf(items);
    if (!db)
        return kFailure;
    return RunCommand(kSetLabelCmdBoss, items, [&]() -> ErrorCode {
        for (UID u : items) {
            Object* o = db->Find(u);
            if (!o)
                return kFailure;
            // An empty value removes the key instead of storing an empty label.
            if (value.IsEmpty())
                o->labels.erase(key);
            else
                o->labels[key] = value;
        }
        return kSuccess;
    });
}

ErrorCode SetPlainLabel(const UIDList& items, const PMString& label) {
    Database* db = DBOf(items);
    if (!db)
        return kFailure;
    return RunCommand(kSetLabelCmdBoss, items, [&]() -> ErrorCode {
        for (UID u : items) {
            Object* o = db->Find(u);
            if (!o)
                return kFailure;
            // Unlike SetLabel, the single plain label is always written, even when empty.
            o->label = label;
        }
        return kSuccess;
    });
}

// data is taken by value and moved into the object. Empty data removes the entry for impl.
// kInvalidImpl or an unknown UID fail before any command runs.
ErrorCode SetPersistentData(Database& db, UID uid, ImplementationID impl, std::vector<uint8> data) {
    if (!db.Find(uid) || impl == kInvalidImpl)
        return kFailure;
    return RunCommand(kSetPersistentDataCmdBoss, One(db, uid), [&] {
        Object& o = *db.Find(uid);
        if (data.empty())
            o.persistent.erase(impl);
        else
            o.persistent[impl] = std::move(data);
        return kSuccess;
    });
}

namespace {
StoryData* StoryData_(Database& db, UID story) {
    Object* o = db.Find(story);
    return o && o->story ? o->story.get() : nullptr;
}
} // namespace

// position must fall before the end of the text. This means nothing can be inserted after the
// final paragraph mark. Example: for "ab\r", positions 0 to 2 are accepted, and 2 inserts before
// the mark. Empty text runs the command without changing anything.
ErrorCode InsertText(Database& db, UID story, int32 position, const std::u32string& text) {
    StoryData* s = StoryData_(db, story);
    if (!s || position < 0 || position >= static_cast<int32>(s->text.size()))
        return kFailure;
    return RunCommand(kInsertTextCmdBoss, One(db, story), [&] {
        DoInsertText(*s, position, text);
        return kSuccess;
    });
}

ErrorCode InsertText(Database& db, UID story, int32 position, const PMString& text) {
    // PMString holds UTF-16; stories hold UTF-32 characters.
    return InsertText(db, story, position, unicode::Utf16ToUtf32(text.Raw()));
}

// length is clamped so the final paragraph mark stays. Example: "abc\r" has last = 3.
// DeleteText(1, 10) gives end = 3 and leaves "a\r". A range that starts at or past the mark
// changes nothing and succeeds.
ErrorCode DeleteText(Database& db, UID story, int32 position, int32 length) {
    StoryData* s = StoryData_(db, story);
    if (!s || position < 0 || length < 0)
        return kFailure;
    return RunCommand(kDeleteTextCmdBoss, One(db, story), [&]() -> ErrorCode {
        // The final paragraph mark stays.
        int32 last = static_cast<int32>(s->text.size()) - 1;
        int32 end = std::min(position + length, last);
        if (position >= end)
            return kSuccess;
        // Collected first, because DeleteItems erases each item's entry from this map and would
        // break an iteration over it. Owned items in the range are deleted along with their anchor
        // characters.
        std::vector<UID> owned;
        for (auto& [pos, uid] : s->ownedItems)
            if (pos >= position && pos < end)
                owned.push_back(uid);
        for (UID u : owned) {
            UIDList l(&db);
            l.Append(u);
            DeleteItems(db, l);
        }
        s->text.erase(static_cast<size_t>(position), static_cast<size_t>(end - position));
        s->paragraphStyles.Erase(position, end);
        s->characterStyles.Erase(position, end);
        s->overrides.Erase(position, end);
        // Items after the deleted range move back by its length; those before it keep their
        // positions.
        std::map<int32, UID> moved;
        for (auto& [pos, uid] : s->ownedItems)
            moved[pos >= end ? pos - (end - position) : pos] = uid;
        s->ownedItems = std::move(moved);
        return kSuccess;
    });
}

// The range is widened to whole paragraphs: from goes back to just after the previous mark, and to
// goes forward to include the next mark. Example: "ab\rcd\r", position 4, length 0: from becomes 3
// and to becomes 5, so the style covers 3 to 6. A negative length counts as 0.
ErrorCode ApplyParagraphStyle(Database& db, UID story, int32 position, int32 length, UID style) {
    StoryData* s = StoryData_(db, story);
    if (!s || !Need(db, style, Kind::kParagraphStyle) || position < 0)
        return kFailure;
    return RunCommand(kApplyParaStyleCmdBoss, One(db, story), [&] {
        // Paragraph styles cover whole paragraphs.
        int32 n = static_cast<int32>(s->text.size());
        int32 from = std::min(position, n - 1);
        while (from > 0 && s->text[from - 1] != textchar::kParagraphEnd)
            --from;
        int32 to = std::min(position + std::max(length, 0), n - 1);
        while (to < n - 1 && s->text[to] != textchar::kParagraphEnd)
            ++to;
        s->paragraphStyles.Apply(from, to + 1, style, kInvalidUID);
        return kSuccess;
    });
}

// The range is clamped to the text length, so it can include the final paragraph mark.
ErrorCode ApplyCharacterStyle(Database& db, UID story, int32 position, int32 length, UID style) {
    StoryData* s = StoryData_(db, story);
    if (!s || !Need(db, style, Kind::kCharacterStyle) || position < 0 || length < 0)
        return kFailure;
    return RunCommand(kApplyCharStyleCmdBoss, One(db, story), [&] {
        int32 n = static_cast<int32>(s->text.size());
        s->characterStyles.Apply(std::min(position, n), std::min(position + length, n), style,
                                 kInvalidUID);
        return kSuccess;
    });
}

// Override runs hold indices into overrideLists; -1 means no list. The range is cut at every run
// start inside it. Each piece keeps its own attributes merged with attrs, so differing pieces stay
// different. A list equal to an existing one reuses its index. Example: runs at 0 (-1) and 5 (list
// 0), applying over 2 to 8: cuts are 2, 5 and 8, and the piece from 5 to 8 gets list 0 merged with
// attrs.
ErrorCode ApplyTextAttributes(Database& db, UID story, int32 position, int32 length,
                              const AttributeList& attrs) {
    StoryData* s = StoryData_(db, story);
    if (!s || position < 0 || length < 0)
        return kFailure;
    return RunCommand(kApplyTextAttrCmdBoss, One(db, story), [&] {
        int32 n = static_cast<int32>(s->text.size());
        int32 from = std::min(position, n), to = std::min(position + length, n);
        // Each run inside the range gets its list merged with attrs.
        std::vector<int32> cuts{from, to};
        for (auto& r : s->overrides.runs)
            if (r.first > from && r.first < to)
                cuts.push_back(r.first);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        // All pieces are worked out before any Apply, so At always reads the runs as they were
        // before this change. An empty range leaves a single cut and no pieces.
        std::vector<std::pair<int32, int32>> pieces; // start, new list index
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            int32 old = s->overrides.At(cuts[i], -1);
            AttributeList merged = old >= 0 ? s->overrideLists[old] : AttributeList();
            merged.Merge(attrs);
            auto it = std::find(s->overrideLists.begin(), s->overrideLists.end(), merged);
            int32 idx = static_cast<int32>(it - s->overrideLists.begin());
            if (it == s->overrideLists.end())
                s->overrideLists.push_back(merged);
            pieces.emplace_back(cuts[i], idx);
        }
        for (size_t i = 0; i < pieces.size(); ++i)
            s->overrides.Apply(pieces[i].first, cuts[i + 1], pieces[i].second, -1);
        return kSuccess;
    });
}

// Threads secondColumns right after firstColumns. Within one story, the second frame is only moved
// in the frame order. Across stories, the second story's text, owned items, paragraph styles and
// whole thread join the first story, and the second story is deleted.
ErrorCode LinkFrames(Database& db, UID firstColumns, UID secondColumns) {
    Object* a = Need(db, firstColumns, Kind::kTextColumns);
    Object* b = Need(db, secondColumns, Kind::kTextColumns);
    if (!a || !b || a == b)
        return kFailure;
    UIDList items(&db);
    items.Append(firstColumns);
    items.Append(secondColumns);
    return RunCommand(kLinkTextFramesCmdBoss, items, [&]() -> ErrorCode {
        UID s1 = a->attrs.GetOr<UID>(prop::kStory, kInvalidUID);
        UID s2 = b->attrs.GetOr<UID>(prop::kStory, kInvalidUID);
        StoryData* first = StoryData_(db, s1);
        StoryData* second = StoryData_(db, s2);
        if (!first || !second)
            return kFailure;
        auto& frames = first->frames;
        // The same story: the frame is taken out here and put back after the first frame by the
        // insert at the end.
        if (s1 == s2) {
            frames.erase(std::remove(frames.begin(), frames.end(), secondColumns), frames.end());
        } else {
            // The second story's text moves to the end of the first.
            std::u32string moved = second->text.substr(0, second->text.size() - 1);
            if (!moved.empty()) {
                int32 at = static_cast<int32>(first->text.size()) - 1;
                // A paragraph mark separates the texts unless the first story holds only its mark.
                // Example: "ab\r" and "cd\r": at = 2, a mark is inserted, at becomes 3, and the
                // result is "ab\rcd\r" with base = 3.
                if (at > 0) {
                    DoInsertText(*first, at, U"\r");
                    ++at;
                }
                int32 base = at;
                DoInsertText(*first, at, moved);
                for (auto& [pos, uid] : second->ownedItems)
                    if (pos < static_cast<int32>(moved.size())) {
                        first->ownedItems[base + pos] = uid;
                        db.Attach(uid, s1);
                    }
                second->ownedItems.clear();
                // Each run is applied from its start to the end of the moved text. As the runs are
                // visited in order, a later run overwrites the tail of an earlier one. Character
                // styles and overrides are not carried across.
                for (auto& [pos, st] : second->paragraphStyles.runs)
                    if (pos < static_cast<int32>(moved.size()))
                        first->paragraphStyles.Apply(
                            base + pos, base + static_cast<int32>(moved.size()), st, kInvalidUID);
            }
            // The second frame brings the rest of its thread along.
            std::vector<UID> others = second->frames;
            second->frames.clear();
            auto pos = std::find(frames.begin(), frames.end(), firstColumns);
            size_t insertAt = pos == frames.end() ? frames.size() : (pos - frames.begin()) + 1;
            std::vector<UID> ordered{secondColumns};
            for (UID o : others)
                if (o != secondColumns)
                    ordered.push_back(o);
            for (UID o : ordered) {
                frames.insert(frames.begin() + static_cast<long>(insertAt++), o);
                db.Find(o)->attrs.Set(prop::kStory, s1);
            }
            db.Delete(s2);
            return kSuccess;
        }
        auto pos = std::find(frames.begin(), frames.end(), firstColumns);
        frames.insert(pos == frames.end() ? frames.end() : pos + 1, secondColumns);
        return kSuccess;
    });
}

ErrorCode UnlinkFrame(Database& db, UID columns) {
    if (!Need(db, columns, Kind::kTextColumns))
        return kFailure;
    // No body: DefaultAction unlinks the columns through DoUnlink.
    return RunCommand(kUnlinkTextFrameCmdBoss, One(db, columns), {});
}

// Exactly four inset values are required; they replace the current ones.
ErrorCode SetTextInsets(Database& db, UID columns, const RealList& insets) {
    Object* c = Need(db, columns, Kind::kTextColumns);
    if (!c || insets.size() != 4)
        return kFailure;
    return RunCommand(kSetTextInsetCmdBoss, One(db, columns), [&] {
        c->attrs.Set(prop::kInsets, insets);
        return kSuccess;
    });
}

ErrorCode SetColumns(Database& db, UID columns, int32 count, double gutter) {
    Object* c = Need(db, columns, Kind::kTextColumns);
    // Counts from 1 to 40 and non-negative gutters are accepted; anything else fails before a
    // command runs.
    if (!c || count < 1 || count > 40 || gutter < 0)
        return kFailure;
    return RunCommand(kSetColumnsCmdBoss, One(db, columns), [&] {
        c->attrs.Set(prop::kColumnCount, count);
        c->attrs.Set(prop::kGutter, gutter);
        return kSuccess;
    });
}

// Only the five style kinds are accepted, and a name must be non-empty and new for its kind.
// Without basedOn, the kind's root style is used; when there is none, no kBasedOn is stored. An
// explicit base must be of the same kind. attrs are merged after the base is set.
UID NewStyle(Database& db, Kind kind, const PMString& name, UID basedOn,
             const AttributeList& attrs) {
    if (kind != Kind::kParagraphStyle && kind != Kind::kCharacterStyle &&
        kind != Kind::kTableStyle && kind != Kind::kCellStyle && kind != Kind::kObjectStyle)
        return kInvalidUID;
    if (name.IsEmpty() || FindStyle(db, kind, name) != kInvalidUID)
        return kInvalidUID;
    if (basedOn == kInvalidUID)
        basedOn = RootStyle(db, kind);
    else if (!Need(db, basedOn, kind))
        return kInvalidUID;
    return RunCreating(kNewStyleCmdBoss, db, [&](UID& out) {
        Object& s = db.Create(kind, db.RootUID());
        s.name = name;
        if (basedOn != kInvalidUID)
            s.attrs.Set(prop::kBasedOn, basedOn);
        s.attrs.Merge(attrs);
        out = s.uid;
        return kSuccess;
    });
}

// style is only checked to exist, not to be a style.
ErrorCode EditStyle(Database& db, UID style, const AttributeList& attrs) {
    Object* s = db.Find(style);
    if (!s)
        return kFailure;
    return RunCommand(kEditStyleCmdBoss, One(db, style), [&] {
        // Name, base and kind stay; new attributes go over the present ones.
        AttributeList keep = attrs;
        keep.Remove(prop::kBasedOn);
        keep.Remove(prop::kStyleRoot);
        s->attrs.Merge(keep);
        return kSuccess;
    });
}

UID NewSwatch(Database& db, const PMString& name, ColorSpace space, const RealList& components) {
    if (name.IsEmpty() || FindSwatch(db, name) != kInvalidUID)
        return kInvalidUID;
    return RunCreating(kNewColorCmdBoss, db, [&](UID& out) {
        Object& s = db.Create(Kind::kSwatch, db.RootUID());
        s.name = name;
        s.attrs.Set(prop::kColorSpace, static_cast<int32>(space));
        s.attrs.Set(prop::kColorComponents, components);
        out = s.uid;
        return kSuccess;
    });
}

// Swatches locked at document setup cannot be edited, nor can any other swatch carrying
// kSwatchLocked.
ErrorCode EditSwatch(Database& db, UID swatch, ColorSpace space, const RealList& components) {
    Object* s = Need(db, swatch, Kind::kSwatch);
    if (!s || s->attrs.GetOr<bool>(prop::kSwatchLocked, false))
        return kFailure;
    return RunCommand(kEditColorCmdBoss, One(db, swatch), [&] {
        s->attrs.Set(prop::kColorSpace, static_cast<int32>(space));
        s->attrs.Set(prop::kColorComponents, components);
        return kSuccess;
    });
}

// An existing family is answered directly, without running a command. A new family takes its style
// list from the last FontTable entry with the same family name, or the four default styles when
// there is none.
UID NewFontFamily(Database& db, const PMString& name) {
    if (UID f = FindFontFamily(db, name); f != kInvalidUID)
        return f;
    return RunCreating(kNewFontFamilyCmdBoss, db, [&](UID& out) {
        Object& f = db.Create(Kind::kFontFamily, db.RootUID());
        f.name = name;
        PMString styles("Regular|Bold|Italic|Bold Italic");
        for (const FontInfo& fi : FontTable())
            if (name == PMString(fi.family))
                styles = PMString(fi.styles);
        f.attrs.Set(prop::kFontStyles, styles);
        out = f.uid;
        return kSuccess;
    });
}

// Like NewFontFamily: an existing language is answered without a command.
UID NewLanguage(Database& db, const PMString& name) {
    if (UID l = FindLanguage(db, name); l != kInvalidUID)
        return l;
    return RunCreating(kNewLanguageCmdBoss, db, [&](UID& out) {
        Object& l = db.Create(Kind::kLanguage, db.RootUID());
        l.name = name;
        out = l.uid;
        return kSuccess;
    });
}

// Names must be non-empty and new. The variable's type and text are stored as given.
UID NewTextVariable(Database& db, const PMString& name, ClassID type, const PMString& text) {
    if (name.IsEmpty() || FindTextVariable(db, name) != kInvalidUID)
        return kInvalidUID;
    return RunCreating(kNewTextVariableCmdBoss, db, [&](UID& out) {
        Object& v = db.Create(Kind::kTextVariable, db.RootUID());
        v.name = name;
        v.attrs.Set(prop::kVariableType, ClassValue{type});
        v.attrs.Set(prop::kVariableText, text);
        out = v.uid;
        return kSuccess;
    });
}

ErrorCode SetVariableText(Database& db, UID variable, const PMString& text) {
    Object* v = Need(db, variable, Kind::kTextVariable);
    if (!v)
        return kFailure;
    return RunCommand(kSetVariableTextCmdBoss, One(db, variable), [&] {
        v->attrs.Set(prop::kVariableText, text);
        return kSuccess;
    });
}

namespace {
// Puts an owned item at a story position behind an anchor character.
ErrorCode Anchor(Database& db, UID story, int32 position, char32_t anchor, Object& owned) {
    StoryData* s = StoryData_(db, story);
    DoInsertText(*s, position, std::u32string(1, anchor));
    db.Attach(owned.uid, story);
    s->ownedItems[position] = owned.uid;
    return kSuccess;
}
// Same rule as InsertText: position must lie before the end of the text, so an anchor never
// follows the final paragraph mark.
bool ValidPosition(Database& db, UID story, int32 position) {
    StoryData* s = StoryData_(db, story);
    return s && position >= 0 && position < static_cast<int32>(s->text.size());
}
} // namespace

UID InsertVariableInstance(Database& db, UID story, int32 position, UID variable) {
    if (!ValidPosition(db, story, position) || !Need(db, variable, Kind::kTextVariable))
        return kInvalidUID;
    return RunCreating(kInsertVariableCmdBoss, db, [&](UID& out) {
        // Made without a parent; Anchor attaches it to the story. Its name is copied from the
        // variable at this moment.
        Object& inst = db.Create(Kind::kVariableInstance, kInvalidUID);
        inst.name = db.Find(variable)->name;
        inst.attrs.Set(prop::kVariable, variable);
        out = inst.uid;
        return Anchor(db, story, position, textchar::kVariableAnchor, inst);
    });
}

// Anchors an inline object holding one rectangle frame of size width x height; zero sizes are
// accepted. A text frame gets one column, a 12-point gutter, and a new story. Unlike NewTextFrame,
// that story gets no default paragraph style.
UID CreateInline(Database& db, UID story, int32 position, double width, double height,
                 FrameType content) {
    if (!ValidPosition(db, story, position) || width < 0 || height < 0)
        return kInvalidUID;
    return RunCreating(kCreateInlineCmdBoss, db, [&](UID& out) {
        Object& in = db.Create(Kind::kInlineObject, kInvalidUID);
        in.attrs.Set(prop::kAnchorSettings, RealList(12, 0.0));
        if (ErrorCode e = Anchor(db, story, position, textchar::kObjectAnchor, in); e != kSuccess)
            return e;
        PMRect r(0, 0, width, height);
        if (content == FrameType::kText) {
            Object& frame = MakeSpline(db, in.uid, ShapeKind::kRectangle, r, FrameType::kText, {});
            Object& cols = db.Create(Kind::kTextColumns, frame.uid);
            Object& st = db.Create(Kind::kStory, db.RootUID());
            st.story->frames.push_back(cols.uid);
            cols.attrs.Set(prop::kStory, st.uid);
            cols.attrs.Set(prop::kColumnCount, int32(1));
            cols.attrs.Set(prop::kGutter, 12.0);
        } else {
            MakeSpline(db, in.uid, ShapeKind::kRectangle, r, content, {});
        }
        out = in.uid;
        return kSuccess;
    });
}

// Limits are 1 to 10000 rows and 1 to 1000 columns; header plus footer rows may not exceed rows.
// Every cell starts at span 1 in row-major order. Every row gets a height and attribute slot, and
// every column a width. The style is "[Basic Table]" when it exists.
UID InsertTable(Database& db, UID story, int32 position, int32 rows, int32 columns,
                int32 headerRows, int32 footerRows, double rowHeight, double columnWidth) {
    if (!ValidPosition(db, story, position) || rows < 1 || columns < 1 || rows > 10000 ||
        columns > 1000 || headerRows < 0 || footerRows < 0 || headerRows + footerRows > rows)
        return kInvalidUID;
    return RunCreating(kInsertTableCmdBoss, db, [&](UID& out) {
        Object& t = db.Create(Kind::kTable, kInvalidUID);
        TableData& td = *t.table;
        td.rows = rows;
        td.columns = columns;
        td.headerRows = headerRows;
        td.footerRows = footerRows;
        td.rowHeights.assign(static_cast<size_t>(rows), rowHeight);
        td.columnWidths.assign(static_cast<size_t>(columns), columnWidth);
        td.rowAttrs.resize(static_cast<size_t>(rows));
        for (int32 r = 0; r < rows; ++r)
            for (int32 c = 0; c < columns; ++c)
                td.cells.push_back({r, c, 1, 1, {}, {}, kInvalidUID});
        td.style = FindStyle(db, Kind::kTableStyle, "[Basic Table]");
        out = t.uid;
        return Anchor(db, story, position, textchar::kTableAnchor, t);
    });
}

// The area must lie inside the table. Any cell that overlaps it must lie wholly inside it.
// Example: an existing cell at (0,0) spanning 2 x 2 blocks a merge at (1,1) of 2 x 2, since it
// overlaps only partly.
ErrorCode MergeCells(Database& db, UID table, int32 row, int32 column, int32 rows, int32 columns) {
    Object* t = Need(db, table, Kind::kTable);
    if (!t || rows < 1 || columns < 1 || row < 0 || column < 0 || row + rows > t->table->rows ||
        column + columns > t->table->columns)
        return kFailure;
    // Only whole cells inside the area can merge.
    for (const Cell& c : t->table->cells) {
        bool inside = c.row >= row && c.row + c.rowSpan <= row + rows && c.column >= column &&
                      c.column + c.columnSpan <= column + columns;
        bool overlaps = c.row < row + rows && row < c.row + c.rowSpan &&
                        c.column < column + columns && column < c.column + c.columnSpan;
        if (overlaps && !inside)
            return kFailure;
    }
    return RunCommand(kMergeCellsCmdBoss, One(db, table), [&] {
        auto& cells = t->table->cells;
        std::u32string text;
        std::vector<Cell> kept;
        for (Cell& c : cells) {
            // Checking only the top-left corner is enough here, because the check above ensures
            // every overlapping cell lies wholly inside.
            bool inside = c.row >= row && c.row < row + rows && c.column >= column &&
                          c.column < column + columns;
            if (!inside) {
                kept.push_back(std::move(c));
                continue;
            }
            // Texts join in the current cell order with no separator.
            text += c.text;
        }
        Cell merged{row, column, rows, columns, text, {}, kInvalidUID};
        kept.push_back(merged);
        // The cells are sorted again so they stay in row-major order of their top-left corners
        // after the merged cell is added at the end.
        std::sort(kept.begin(), kept.end(), [](const Cell& a, const Cell& b) {
            return std::pair(a.row, a.column) < std::pair(b.row, b.column);
        });
        cells = std::move(kept);
        return kSuccess;
    });
}

ErrorCode SetCellText(Database& db, UID table, int32 row, int32 column, const PMString& text) {
    Object* t = Need(db, table, Kind::kTable);
    if (!t || !t->table->CellAt(row, column))
        return kFailure;
    return RunCommand(kSetCellTextCmdBoss, One(db, table), [&] {
        // CellAt answers a const cell, and the cell was found before the command ran.
        const_cast<Cell*>(t->table->CellAt(row, column))->text = unicode::Utf16ToUtf32(text.Raw());
        return kSuccess;
    });
}

// The source may be any existing object; the URL is stored unchecked.
UID NewHyperlink(Database& db, UID source, const PMString& url) {
    if (!db.Find(source))
        return kInvalidUID;
    return RunCreating(kNewHyperlinkCmdBoss, db, [&](UID& out) {
        Object& h = db.Create(Kind::kHyperlink, db.RootUID());
        h.attrs.Set(prop::kHyperlinkSource, source);
        h.attrs.Set(prop::kHyperlinkURL, url);
        out = h.uid;
        return kSuccess;
    });
}

// The button takes the item's index under its parent, and the item moves into a single state named
// "Normal". Buttons themselves are refused.
UID ConvertToButton(Database& db, UID item) {
    const Object* o = db.Find(item);
    if (!o || !IsPageItemKind(o->kind) || o->kind == Kind::kButton)
        return kInvalidUID;
    return RunCreating(kConvertToButtonCmdBoss, db, [&](UID& out) {
        // The parent and index are read before any Create, since Create may move objects, as
        // CopyTree notes.
        UID parent = o->parent;
        const Object& p = *db.Find(parent);
        int32 at = static_cast<int32>(std::find(p.children.begin(), p.children.end(), item) -
                                      p.children.begin());
        Object& b = db.Create(Kind::kButton, parent, at);
        Object& normal = db.Create(Kind::kState, b.uid);
        normal.name = "Normal";
        db.Attach(item, normal.uid);
        b.attrs.Set(prop::kActiveState, int32(0));
        out = b.uid;
        return kSuccess;
    });
}

// Every item must be a page item under the same parent. The multi-state object is created without
// an index, unlike Group. Each item gets its own state, named "State 1", "State 2" and so on in
// list order.
UID ConvertToMultiState(Database& db, const UIDList& items) {
    if (items.IsEmpty() || DBOf(items) != &db)
        return kInvalidUID;
    UID parent = db.Find(items[0]) ? db.Find(items[0])->parent : kInvalidUID;
    for (UID u : items)
        if (!db.Find(u) || db.Find(u)->parent != parent || !IsPageItemKind(db.Find(u)->kind))
            return kInvalidUID;
    return RunCreating(
        kConvertToMSOCmdBoss, db,
        [&](UID& out) {
            Object& mso = db.Create(Kind::kMultiStateObject, parent);
            int32 n = 1;
            for (UID u : items) {
                Object& st = db.Create(Kind::kState, mso.uid);
                st.name = PMString("State ");
                st.name.AppendNumber(n++);
                db.Attach(u, st.uid);
            }
            mso.attrs.Set(prop::kActiveState, int32(0));
            out = mso.uid;
            return kSuccess;
        },
        items);
}

// Needs an open document with a layout view. The command's item list is the page's spread.
ErrorCode SetCurrentPage(IDocument* doc, UID page) {
    Application& app = Application::Get();
    if (!app.IsOpen(doc) || !app.HasLayoutView(doc))
        return kFailure;
    Database& db = *doc->GetDataBase();
    const Object* p = Need(db, page, Kind::kPage);
    if (!p)
        return kFailure;
    return RunCommand(kSetPageCmdBoss, One(db, p->parent), [&] {
        app.SetCurrentPage(doc, page);
        return kSuccess;
    });
}

namespace {
// The path is appended as it is, with no escaping. UpdateLink strips the seven-character prefix to
// get it back.
std::string FileURI(const IDFile& file) {
    return "file://" + file.Path().string();
}
// Only regular files count, and errors read as false. PlaceInto instead accepts any existing path.
bool Exists(const IDFile& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file.Path(), ec);
}
} // namespace

// When the file is not a regular file, the command fails and the link keeps its previous URI and
// state.
ErrorCode Relink(Database& db, UID image, const IDFile& file) {
    Object* o = Need(db, image, Kind::kImage);
    if (!o)
        return kFailure;
    return RunCommand(kRelinkCmdBoss, One(db, image), [&]() -> ErrorCode {
        if (!Exists(file))
            return kFailure; // the link stays as it was
        o->attrs.Set(prop::kLinkURI, PMString(FileURI(file)));
        o->attrs.Set(prop::kLinkState, static_cast<int32>(LinkState::kNormal));
        return kSuccess;
    });
}

ErrorCode UpdateLink(Database& db, UID image) {
    Object* o = Need(db, image, Kind::kImage);
    if (!o)
        return kFailure;
    return RunCommand(kUpdateLinkCmdBoss, One(db, image), [&]() -> ErrorCode {
        std::string uri = o->attrs.GetOr<PMString>(prop::kLinkURI, {}).GetUTF8String();
        bool ok = uri.rfind("file://", 0) == 0 && Exists(IDFile(uri.substr(7)));
        o->attrs.Set(prop::kLinkState,
                     static_cast<int32>(ok ? LinkState::kNormal : LinkState::kMissing));
        return ok ? kSuccess : kFailure;
    });
}

} // namespace cmd

namespace {

// Copies one object and everything under it (and a story behind a column
// item); answers the copy's UID. Depth is bounded like every walk.
UID CopyTree(Database& db, UID from, UID parent, int depth = 0) {
    const Object* src = db.Find(from);
    if (!src || depth > 256)
        return kInvalidUID;
    // The copy is created before anything is read through src, since Create may move objects.
    Object& copy = db.Create(src->kind, parent);
    // Create may have grown the object table: look the source up again.
    src = db.Find(from);
    copy.name = src->name;
    copy.label = src->label;
    copy.labels = src->labels;
    copy.persistent = src->persistent;
    copy.attrs = src->attrs;
    if (src->geometry)
        copy.geometry = std::make_unique<Geometry>(*src->geometry);
    if (src->table)
        copy.table = std::make_unique<TableData>(*src->table);
    // A copied text columns item gets its own copy of the story's data. Its frame list holds only
    // the copy, and its owned items are copied recursively under the new story.
    if (src->kind == Kind::kTextColumns) {
        UID storyUID = src->attrs.GetOr<UID>(prop::kStory, kInvalidUID);
        if (const Object* story = db.Find(storyUID); story && story->story) {
            Object& st = db.Create(Kind::kStory, db.RootUID());
            story = db.Find(storyUID);
            StoryData data = *story->story;
            data.frames = {copy.uid};
            data.ownedItems.clear();
            UID stUID = st.uid;
            for (const auto& [pos, owned] : story->story->ownedItems) {
                UID c = CopyTree(db, owned, stUID, depth + 1);
                if (c != kInvalidUID)
                    data.ownedItems[pos] = c;
            }
            *db.Find(stUID)->story = std::move(data);
            db.Find(copy.uid)->attrs.Set(prop::kStory, stUID);
        }
    }
    UID copyUID = copy.uid;
    // Copied out before recursing, for the same reason. A failed child copy is skipped; the rest
    // of the tree is still copied.
    std::vector<UID> children = src->children;
    for (UID c : children)
        CopyTree(db, c, copyUID, depth + 1);
    return copyUID;
}

} // namespace

namespace cmd {

// The parent must be able to hold page items, and every item must be a page item. Each copy is
// made under the parent with offset applied after its own matrix. On any failure, an empty list on
// the items' database is answered.
UIDList Duplicate(const UIDList& items, UID parent, const PMMatrix& offset) {
    Database* db = DBOf(items);
    UIDList out(items.GetDataBase());
    if (!db || !CanHoldItems(*db, parent))
        return out;
    for (UID u : items) {
        const Object* o = db->Find(u);
        if (!o || !IsPageItemKind(o->kind))
            return out;
    }
    ErrorCode e = RunCommand(kDuplicateCmdBoss, items, [&]() -> ErrorCode {
        for (UID u : items) {
            UID c = CopyTree(*db, u, parent);
            if (c == kInvalidUID)
                return kFailure;
            Object* co = db->Find(c);
            co->geometry->toParent = co->geometry->toParent.Then(offset);
            out.Append(c);
        }
        return kSuccess;
    });
    return e == kSuccess ? out : UIDList(items.GetDataBase());
}

// Copies the master page items not yet overridden onto the page's spread. Each copy lands on the
// spread layer of its document layer and records its master item in kOverridden. An earlier
// override is found on any page of the spread.
UIDList OverrideMasterItems(Database& db, UID page) {
    UIDList out(&db);
    const Object* p = Need(db, page, Kind::kPage);
    if (!p)
        return out;
    UID master = p->attrs.GetOr<UID>(prop::kMasterSpread, kInvalidUID);
    auto masterPages = PagesOfSpread(db, master);
    if (masterPages.empty())
        return out;
    // Pages are matched by index within the spread and clamped to the master's last page. Example:
    // a page at index 1 with a one-page master uses master page 0. An index of -1 is read as 0.
    int32 index = std::max(0, PageIndexInSpread(db, page));
    UID mp = masterPages[std::min<size_t>(static_cast<size_t>(index), masterPages.size() - 1)];
    UID spread = p->parent;
    // Master items already overridden on this page.
    std::vector<UID> done;
    for (UID item : ItemsOnSpread(db, spread, true))
        if (UID m = db.Find(item)->attrs.GetOr<UID>(prop::kOverridden, kInvalidUID);
            m != kInvalidUID)
            done.push_back(m);
    std::vector<UID> todo;
    for (UID item : ItemsOnPage(db, mp))
        if (std::find(done.begin(), done.end(), item) == done.end())
            todo.push_back(item);
    if (todo.empty())
        return out;
    // Master spread coordinates to the page's spread: through the pages.
    PMMatrix move = InnerToParent(db, mp).Inverse().Then(InnerToParent(db, page));
    ErrorCode e = RunCommand(kOverrideMasterItemsCmdBoss, One(db, page), [&]() -> ErrorCode {
        for (UID item : todo) {
            UID layer = LayerOf(db, item);
            UID target = SpreadLayerFor(db, spread, layer);
            if (target == kInvalidUID)
                return kFailure;
            UID c = CopyTree(db, item, target);
            if (c == kInvalidUID)
                return kFailure;
            Object* co = db.Find(c);
            co->geometry->toParent = co->geometry->toParent.Then(move);
            co->attrs.Set(prop::kOverridden, item);
            out.Append(c);
        }
        return kSuccess;
    });
    return e == kSuccess ? out : UIDList(&db);
}

// Collects entries first, walking pages in order and the text frames on each page, except frames
// of the TOC story. Each frame's composed character range is searched for paragraph starts whose
// paragraph style is listed in styles. Then, in one command, the TOC story's text is rebuilt as
// one paragraph per entry.
ErrorCode UpdateTableOfContents(Database& db, UID tocStory, const std::vector<UID>& styles,
                                const std::vector<UID>& entryStyles) {
    StoryData* toc = StoryData_(db, tocStory);
    if (!toc)
        return kFailure;
    struct Entry {
        std::u32string text;
        int32 page;
        size_t style;
    };
    std::vector<Entry> entries;
    std::vector<std::pair<UID, int32>> seen; // (story, paragraph start)
    for (UID page : Pages(db))
        for (UID item : ItemsOnPage(db, page)) {
            UID cols = TextColumnsOf(db, item);
            UID story = StoryOf(db, item);
            if (cols == kInvalidUID || story == kInvalidUID || story == tocStory)
                continue;
            const StoryData& s = *db.Find(story)->story;
            Composition comp = Compose(db, story);
            auto at = std::find(s.frames.begin(), s.frames.end(), cols);
            size_t index = static_cast<size_t>(at - s.frames.begin());
            // A frame not in its story's thread, or past the composed ranges, contributes nothing.
            if (at == s.frames.end() || index >= comp.frameRanges.size())
                continue;
            auto [from, to] = comp.frameRanges[index];
            for (int32 i = from; i < to; ++i) {
                bool starts = i == 0 || s.text[i - 1] == textchar::kParagraphEnd;
                if (!starts)
                    continue;
                UID style = s.paragraphStyles.At(i, kInvalidUID);
                auto hit = std::find(styles.begin(), styles.end(), style);
                // A paragraph is listed once, under the first page where it is found.
                if (hit == styles.end() ||
                    std::find(seen.begin(), seen.end(), std::pair(story, i)) != seen.end())
                    continue;
                seen.emplace_back(story, i);
                int32 end = i;
                while (end < static_cast<int32>(s.text.size()) - 1 &&
                       s.text[end] != textchar::kParagraphEnd)
                    ++end;
                std::u32string text;
                // Characters below 0x20 and object anchors are dropped from the entry text.
                for (int32 k = i; k < end; ++k)
                    if (s.text[k] >= 0x20 && s.text[k] != textchar::kObjectAnchor)
                        text += s.text[k];
                entries.push_back(
                    {text, PageNumber(db, page), static_cast<size_t>(hit - styles.begin())});
            }
        }
    return RunCommand(kUpdateTOCCmdBoss, One(db, tocStory), [&] {
        StoryData& t = *toc;
        // The TOC story's owned items are deleted, and the story is reset to a single paragraph
        // mark. Every run, list and owned-item entry is cleared; only the thread and the lock flag
        // are kept.
        for (auto& [pos, uid] : t.ownedItems)
            db.Delete(uid);
        t = StoryData{
            std::u32string(1, textchar::kParagraphEnd), {}, {}, {}, {}, {}, t.frames, t.locked};
        std::u32string all;
        std::vector<std::pair<int32, size_t>> starts;
        for (const Entry& e : entries) {
            if (!all.empty())
                all += textchar::kParagraphEnd;
            starts.emplace_back(static_cast<int32>(all.size()), e.style);
            // Each entry becomes "text\tpage", with entries separated by paragraph marks. Example:
            // "Intro" on page 1 and "Body" on page 3 give "Intro\t1\rBody\t3". Starts are 0 and 8,
            // and DoInsertText puts this before the final mark.
            all += e.text + U"\t" + unicode::Utf8ToUtf32(std::to_string(e.page));
        }
        DoInsertText(t, 0, all);
        for (size_t k = 0; k < starts.size(); ++k) {
            size_t style = starts[k].second;
            // The entry style is chosen by the position of its source style in styles. An entry
            // without a valid entry style keeps the story's runs. Each styled range runs to the
            // next start, so it includes its own paragraph mark.
            if (style < entryStyles.size() && entryStyles[style] != kInvalidUID) {
                int32 end =
                    k + 1 < starts.size() ? starts[k + 1].first : static_cast<int32>(t.text.size());
                t.paragraphStyles.Apply(starts[k].first, end, entryStyles[style], kInvalidUID);
            }
        }
        return kSuccess;
    });
}

// The instance must be owned by a story. Its anchor character is replaced by the variable's
// current text. When the variable is gone, the anchor is simply removed.
ErrorCode ConvertVariableToText(Database& db, UID instance) {
    const Object* inst = Need(db, instance, Kind::kVariableInstance);
    if (!inst)
        return kFailure;
    Object* story = db.Find(inst->parent);
    if (!story || !story->story)
        return kFailure;
    return RunCommand(kConvertVariableToTextCmdBoss, One(db, instance), [&]() -> ErrorCode {
        StoryData& s = *story->story;
        int32 pos = -1;
        // The anchor position is found by value, since the map is keyed by position.
        for (auto& [at, uid] : s.ownedItems)
            if (uid == instance)
                pos = at;
        if (pos < 0)
            return kFailure;
        const Object* var =
            db.Find(db.Find(instance)->attrs.GetOr<UID>(prop::kVariable, kInvalidUID));
        std::u32string text =
            var ? unicode::Utf16ToUtf32(var->attrs.GetOr<PMString>(prop::kVariableText, {}).Raw())
                : std::u32string();
        s.ownedItems.erase(pos);
        db.Delete(instance);
        // The anchor gives way to the text.
        s.text.erase(static_cast<size_t>(pos), 1);
        s.paragraphStyles.Erase(pos, pos + 1);
        s.characterStyles.Erase(pos, pos + 1);
        s.overrides.Erase(pos, pos + 1);
        // Example: "a[V]b\r" with the variable text "xy" becomes "axyb\r". Owned items after the
        // anchor first move back by one, then DoInsertText moves them forward by the text length.
        std::map<int32, UID> moved;
        for (auto& [at, uid] : s.ownedItems)
            moved[at > pos ? at - 1 : at] = uid;
        s.ownedItems = std::move(moved);
        if (!text.empty())
            DoInsertText(s, pos, text);
        return kSuccess;
    });
}

} // namespace cmd

// Items are tried from the last listed to the first, so the last one containing the point wins.
// Items on hidden layers are skipped; an item whose layer is not found counts as visible. The test
// uses the item's bounding box in spread coordinates, not its outline.
UID HitTest(const Database& db, UID spread, const PMPoint& point) {
    auto items = ItemsOnSpread(db, spread);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Object* layer = db.Find(LayerOf(db, *it));
        if (layer && !layer->attrs.GetOr<bool>(prop::kLayerVisible, true))
            continue;
        if (BoundsInSpread(db, *it).PointIn(point))
            return *it;
    }
    return kInvalidUID;
}

namespace cmd {

// The database's root must be a book, and the file must not be empty. The document's name and path
// are stored as given; the file's existence is not checked, and the same file can be added twice.
ErrorCode AddDocumentToBook(Database& book, const IDFile& document) {
    if (book.Root().kind != Kind::kBook || document.IsEmpty())
        return kFailure;
    return RunCommand(kAddDocToBookCmdBoss, UIDList(&book), [&] {
        Object& c = book.Create(Kind::kBookContent, book.RootUID());
        c.name = document.GetName();
        c.attrs.Set(prop::kBookFile, PMString(document.Path().string()));
        return kSuccess;
    });
}

} // namespace cmd

namespace direct {
// Changes the lock flag without a command. Only Touch runs: no model change is broadcast and the
// application is not notified. A UID that is not a document layer is ignored.
void SetLayerLocked(Database& db, UID layer, bool locked) {
    if (Object* o = Need(db, layer, Kind::kDocumentLayer)) {
        o->attrs.Set(prop::kLayerLocked, locked);
        db.Touch();
    }
}
// Same label rule as the command version (an empty value removes the key), but without a command
// or notification. An unknown UID is ignored.
void SetLabel(Database& db, UID uid, const PMString& key, const PMString& value) {
    if (Object* o = db.Find(uid)) {
        if (value.IsEmpty())
            o->labels.erase(key);
        else
            o->labels[key] = value;
        db.Touch();
    }
}
} // namespace direct

} // namespace host::model
