// Commands on the document, its pages, masters and layers.
#include "CommandSupport.h"

#include "host/model/Application.h"

#include <algorithm>

namespace host::model {

namespace {

// Stacks the spreads of one list down (sign 1) or up (sign -1) the
// pasteboard from the one at index from on; those before it stay. Each
// spread starts where the one before ends, read from that one's place, so
// a restack from any spread gives what a restack from the first gives.
void StackSpreads(Database& db, const std::vector<UID>& spreads, double sign, size_t from) {
    // A spread's height is the tallest of its page children; other children such as spread layers
    // do not count.
    auto height = [&](UID s) {
        double h = 0;
        for (UID p : db.Find(s)->children)
            if (const Object* o = db.Find(p); o && o->kind == Kind::kPage)
                h = std::max<double>(h, Bounds(db, p).Height());
        return h;
    };
    // before is the height of the spread just before from, which the loop needs to find where from
    // starts. An out-of-range from restarts at 0 with before 0.
    double before = from > 0 && from <= spreads.size() ? height(spreads[from - 1]) : 0;
    if (from > spreads.size())
        from = 0;
    for (size_t i = from; i < spreads.size(); ++i) {
        double y = 0;
        // For sign -1 the previous Ty is negative, so multiplying by sign gives its distance from
        // the origin. With two 792-high spreads stacking down, the first centres at 396 and the
        // second at 396+396+kSpreadGap+396.
        if (i > 0)
            y = sign * db.Find(spreads[i - 1])->geometry->toParent.Ty() + before / 2 + kSpreadGap;
        double h = height(spreads[i]);
        db.Find(spreads[i])->geometry->toParent = PMMatrix(1, 0, 0, 1, 0, sign * (y + h / 2));
        before = h;
    }
}

// Document spreads go down from the origin and master spreads go up, so the two lists never
// overlap.
void RestackSpreads(Database& db) {
    StackSpreads(db, db.RootChildren(Kind::kSpread), 1, 0);
    StackSpreads(db, db.RootChildren(Kind::kMasterSpread), -1, 0);
}

// Restacks after a change to one spread's pages: the spreads before it
// keep their places, so a page added at the end costs one spread's work.
void RestackFrom(Database& db, UID spread) {
    const Object* s = db.Find(spread);
    bool master = s && s->kind == Kind::kMasterSpread;
    const auto& list = db.RootChildren(master ? Kind::kMasterSpread : Kind::kSpread);
    // The last spread is checked first to skip the search in the common append case. A spread that
    // is missing or null falls back to a full restack.
    auto it = !list.empty() && list.back() == spread ? list.end() - 1
                                                     : std::find(list.begin(), list.end(), spread);
    if (it == list.end()) {
        RestackSpreads(db);
        return;
    }
    StackSpreads(db, list, master ? -1 : 1, static_cast<size_t>(it - list.begin()));
}

// Places a spread's pages about its binding.
void LayoutSpread(Database& db, UID spread) {
    // One page is centred on x=0. With more pages, the first sits left of the binding and the rest
    // follow to the right. Two 612-wide pages land at x=-612 and x=0, and each page is centred
    // vertically at -height/2.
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

UID MakeSpread(Database& db, Kind kind, int32 position) {
    // Spreads go among the root's children before the spread now at position.
    Object& root = db.Root();
    const auto& existing = db.RootChildren(kind);
    // An out-of-range or negative position leaves at at -1 for Create.
    int32 at = -1;
    if (position >= 0 && position < static_cast<int32>(existing.size())) {
        auto it = std::find(root.children.begin(), root.children.end(), existing[position]);
        at = static_cast<int32>(it - root.children.begin());
    }
    Object& s = db.Create(kind, db.RootUID(), at);
    // Each non-internal document layer gets two spread layers on the new spread, a content one and
    // then a guide one. The internal layer gets none.
    for (UID layer : Layers(db)) {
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

UID MakePage(Database& db, UID spread, int32 indexInSpread, UID master) {
    const Object& root = db.Root();
    // Page size defaults to 612 by 792 when unset. resize pads a short list with zeros or trims a
    // long one to two values before indexing.
    RealList size = root.attrs.GetOr<RealList>(prop::kPageSize, {612, 792});
    size.resize(2, 0.0);
    Object& page = db.Create(Kind::kPage, spread, indexInSpread);
    page.geometry->bounds = PMRect(0, 0, size[0], size[1]);
    page.attrs.Set(prop::kMargins, root.attrs.GetOr<RealList>(prop::kMargins, {36, 36, 36, 36}));
    if (master != kInvalidUID)
        page.attrs.Set(prop::kMasterSpread, master);
    // Pages come first among the spread's children.
    Object& s = *db.Find(spread);
    // stable_partition keeps the pages before the spread layers without reordering either group,
    // since LayoutSpread and NewLayer rely on that order.
    std::stable_partition(s.children.begin(), s.children.end(),
                          [&](UID c) { return db.Find(c)->kind == Kind::kPage; });
    // Pages are laid out here, but spreads are not restacked; callers restack afterwards.
    LayoutSpread(db, spread);
    return page.uid;
}

} // namespace

namespace cmd {

ErrorCode SetUpDocument(Database& db, const DocumentSetup& setup) {
    // All setup runs inside one command, so the whole document skeleton is made as a single step.
    return RunCommand(kNewDocCmdBoss, UIDList(&db), [&]() -> ErrorCode {
        Object& root = db.Root();
        if (!setup.name.IsEmpty())
            db.SetName(setup.name);
        root.attrs.Set(prop::kPageSize, RealList{setup.pageWidth, setup.pageHeight});
        root.attrs.Set(prop::kMargins, setup.margins);
        root.attrs.Set(prop::kBleed, setup.bleed);
        root.attrs.Set(prop::kFacingPages, setup.facingPages);
        root.attrs.Set(prop::kStartPageNumber, int32(1));
        // The internal layer is made before "Layer 1". MakeSpread skips it when adding spread
        // layers.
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
            // Only the process colours Cyan, Magenta and Yellow stay unlocked; None, Registration,
            // Paper and Black are locked.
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
        // Each style kind gets a root style. The kinds with a default name also get a default
        // based on that root. Character and cell styles get only the root.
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
                // Only the default paragraph style gets the 12 pt size, font, "Regular" face and
                // language just made.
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
        // Facing documents get a two-page master, others a one-page master.
        for (int32 i = 0; i < (setup.facingPages ? 2 : 1); ++i)
            MakePage(db, master, -1, kInvalidUID);
        for (int32 i = 0; i < setup.pages; ++i) {
            // Facing pages: the first page alone, then pairs.
            const auto& spreads = db.RootChildren(Kind::kSpread);
            UID spread;
            // Because a second spread must already exist, the first page stays alone. Five facing
            // pages become [1], [2,3], [4,5].
            if (setup.facingPages && spreads.size() > 1 &&
                PagesOfSpread(db, spreads.back()).size() == 1)
                spread = spreads.back();
            else
                spread = MakeSpread(db, Kind::kSpread, -1);
            MakePage(db, spread, -1, master);
        }
        // One full restack at the end replaces restacking after each page.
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

ErrorCode PageSetup(Database& db, double width, double height, const RealList& bleed) {
    // Non-positive sizes fail before any command runs.
    if (width <= 0 || height <= 0)
        return kFailure;
    return RunCommand(kPageSetupCmdBoss, One(db, db.RootUID()), [&] {
        db.Root().attrs.Set(prop::kPageSize, RealList{width, height});
        db.Root().attrs.Set(prop::kBleed, bleed);
        // Margins are not scaled; only page bounds, the layout about the binding and the spread
        // stacking change.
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

UID NewPage(Database& db, int32 position, UID master) {
    // With no master given, the first master spread is used, if there is one.
    if (master == kInvalidUID) {
        auto masters = MasterSpreads(db);
        if (!masters.empty())
            master = masters.front();
    }
    return RunCreating(kNewPageCmdBoss, db, [&](UID& out) -> ErrorCode {
        bool facing = db.Root().attrs.GetOr<bool>(prop::kFacingPages, false);
        const auto& spreads = db.RootChildren(Kind::kSpread);
        UID spread;
        // Only an appended page in a facing document can join the last single-page spread. A page
        // inserted at a position always gets a new spread.
        if (facing && position < 0 && spreads.size() > 1 &&
            PagesOfSpread(db, spreads.back()).size() == 1)
            spread = spreads.back();
        else {
            // position counts pages; the new spread goes before the page's spread.
            int32 spreadPos = -1;
            if (position >= 0) {
                const auto& pages = db.PageOrder();
                if (position < static_cast<int32>(pages.size())) {
                    // spreadPos is the index of the spread holding the page now at position.
                    // MakeSpread inserts the new spread before it.
                    UID s = db.Find(pages[position])->parent;
                    spreadPos = static_cast<int32>(std::find(spreads.begin(), spreads.end(), s) -
                                                   spreads.begin());
                }
            }
            spread = MakeSpread(db, Kind::kSpread, spreadPos);
        }
        out = MakePage(db, spread, -1, master);
        // Only the spreads from the new one onward are restacked.
        RestackFrom(db, spread);
        return kSuccess;
    });
}

ErrorCode DeletePage(Database& db, UID page) {
    const Object* p = Need(db, page, Kind::kPage);
    if (!p)
        return kFailure;
    return RunCommand(kDeletePageCmdBoss, One(db, page), [&]() -> ErrorCode {
        UID spread = db.Find(page)->parent;
        // Items on the page go with it, when no other page of the spread holds them.
        auto pages = PagesOfSpread(db, spread);
        UIDList doomed(&db);
        // An item on the page is deleted only when no other page of the same spread also holds it.
        // This checks each item against every other page's item list.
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
        // A spread left with no pages is deleted; otherwise its remaining pages are laid out
        // again. A full restack follows because the spread may be gone.
        if (PagesOfSpread(db, spread).empty())
            db.Delete(spread);
        else
            LayoutSpread(db, spread);
        RestackSpreads(db);
        return kSuccess;
    });
}

ErrorCode SetMargins(Database& db, UID page, const RealList& margins) {
    // Margins need exactly four values.
    if (!Need(db, page, Kind::kPage) || margins.size() != 4)
        return kFailure;
    return RunCommand(kSetMarginsCmdBoss, One(db, page), [&] {
        db.Find(page)->attrs.Set(prop::kMargins, margins);
        return kSuccess;
    });
}

UID NewMasterSpread(Database& db, const PMString& prefix, const PMString& baseName, int32 pages) {
    // A master with the same prefix and name makes this return kInvalidUID before any command
    // runs.
    if (FindMasterSpread(db, prefix, baseName) != kInvalidUID)
        return kInvalidUID;
    return RunCreating(kNewMasterCmdBoss, db, [&](UID& out) {
        out = MakeSpread(db, Kind::kMasterSpread, -1);
        Object& m = *db.Find(out);
        m.name = baseName;
        m.attrs.Set(prop::kMasterPrefix, prefix);
        // At least one page is made even when pages is zero or negative.
        for (int32 i = 0; i < std::max<int32>(1, pages); ++i)
            MakePage(db, out, -1, kInvalidUID);
        RestackSpreads(db);
        return kSuccess;
    });
}

ErrorCode ApplyMaster(Database& db, UID page, UID master) {
    // A master of kInvalidUID is accepted and is stored as the page's master.
    if (!Need(db, page, Kind::kPage) ||
        (master != kInvalidUID && !Need(db, master, Kind::kMasterSpread)))
        return kFailure;
    return RunCommand(kApplyMasterCmdBoss, One(db, page), [&] {
        db.Find(page)->attrs.Set(prop::kMasterSpread, master);
        return kSuccess;
    });
}

UID NewLayer(Database& db, const PMString& name, bool visible, bool locked) {
    return RunCreating(kNewLayerCmdBoss, db, [&](UID& out) -> ErrorCode {
        // A duplicate name makes the command fail inside RunCreating.
        if (FindLayer(db, name) != kInvalidUID)
            return kFailure;
        // After the last layer, so the new one is drawn on top.
        auto layers = Layers(db);
        Object& root = db.Root();
        int32 at = -1;
        // With no layers yet, at stays -1.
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
        auto addTo = [&](UID spread) {
            const Object& s = *db.Find(spread);
            // Content layers after the last content layer, guide layers at the end.
            int32 lastContent = -1;
            // The new content spread layer goes after the last page or content spread layer, which
            // keeps content layers before guide layers. The guide layer is added at the end.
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
ErrorCode SetLayerFlag(ClassID cls, const UIDList& layers, ClassID key, bool value) {
    Database* db = DBOf(layers);
    if (!db)
        return kFailure;
    // Every UID is checked before the command runs, so one bad layer leaves all layers unchanged.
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
ErrorCode SetLayersPrintable(const UIDList& layers, bool printable) {
    return SetLayerFlag(kSetLayerPrintableCmdBoss, layers, prop::kLayerPrintable, printable);
}

ErrorCode SetPageTransition(Database& db, UID spread, ClassID transition, int32 direction,
                            int32 speed) {
    if (!Need(db, spread, Kind::kSpread))
        return kFailure;
    return RunCommand(kSetPageTransitionCmdBoss, One(db, spread), [&] {
        // The three values are stored together as doubles in the order transition, direction,
        // speed.
        db.Find(spread)->attrs.Set(prop::kPageTransition,
                                   RealList{double(transition), double(direction), double(speed)});
        return kSuccess;
    });
}

ErrorCode SetCurrentPage(IDocument* doc, UID page) {
    Application& app = Application::Get();
    // Needs an open document that has a layout view.
    if (!app.IsOpen(doc) || !app.HasLayoutView(doc))
        return kFailure;
    Database& db = *doc->GetDataBase();
    const Object* p = Need(db, page, Kind::kPage);
    if (!p)
        return kFailure;
    // The command is run on the page's spread, while the application records the page itself.
    return RunCommand(kSetPageCmdBoss, One(db, p->parent), [&] {
        app.SetCurrentPage(doc, page);
        return kSuccess;
    });
}

ErrorCode SetCurrentSpread(IDocument* doc, UID spread) {
    Application& app = Application::Get();
    if (!app.IsOpen(doc) || !app.HasLayoutView(doc))
        return kFailure;
    Database& db = *doc->GetDataBase();
    if (!Need(db, spread, Kind::kSpread))
        return kFailure;
    auto pages = PagesOfSpread(db, spread);
    if (pages.empty())
        return kFailure;
    UID current = app.CurrentPage(doc);
    // The current page is kept when it lies on the spread; otherwise the spread's first page
    // becomes current.
    UID page = std::find(pages.begin(), pages.end(), current) != pages.end() ? current : pages[0];
    return RunCommand(kSetSpreadCmdBoss, One(db, spread), [&] {
        app.SetCurrentPage(doc, page);
        return kSuccess;
    });
}

UID NewScrapRoot(Database& scrap) {
    UID root = kInvalidUID;
    UIDList made(&scrap);
    // made lists the created holder for RunCommand. A failed command returns kInvalidUID even if
    // root was set.
    ErrorCode e = RunCommand(
        kNewPageItemCmdBoss, One(scrap, scrap.RootUID()),
        [&] {
            // A layer-like holder: the scrap's page items are its children.
            root = scrap.Create(Kind::kSpreadLayer, scrap.RootUID()).uid;
            made.Append(root);
            return kSuccess;
        },
        PMString("NewScrapRoot"), &made);
    return e == kSuccess ? root : kInvalidUID;
}

} // namespace cmd

namespace direct {
// Changes in this namespace skip RunCommand and only call Touch after editing the model.
void SetLayerLocked(Database& db, UID layer, bool locked) {
    if (Object* o = Need(db, layer, Kind::kDocumentLayer)) {
        o->attrs.Set(prop::kLayerLocked, locked);
        db.Touch();
    }
}
void SetPageBounds(Database& db, UID page, const PMRect& bounds) {
    Object* o = Need(db, page, Kind::kPage);
    // Pages without geometry are left alone.
    if (!o || !o->geometry)
        return;
    o->geometry->bounds = bounds;
    // After the resize, the page's spread is laid out again about its binding and restacked from
    // that spread onward.
    LayoutSpread(db, o->parent);
    RestackFrom(db, o->parent);
    db.Touch();
}
} // namespace direct

} // namespace host::model
