/*
 * Carries drags between widgets. StartDrag finds a source, the layout or the nearest
 * IDragDropSource face up from the widget, and lets it fill a new Controller with flavors and a
 * source handler. HoverDrag resolves a target the same way, tells the previous target it was left
 * and asks the new one whether it accepts. DropDrag hovers, sends the drop command and always ends
 * the drag. The drag and lazily made globals live in file-level state that ResetDragState clears;
 * the layout is a custom widget acting as a source for the selected page items and as a target
 * answered by the flavor helpers.
 */
#include "host/ui/DragDrop.h"

#include "DragSession.h"
#include "KernelGlue.h"
#include "PageItemScrap.h"
#include "UIState.h"
#include "host/Host.h"
#include "host/model/Application.h"
#include "host/model/Document.h"
#include "host/ui/LayoutView.h"

#include <algorithm>
#include <map>

// Matches when the flavor is among those the source added to the drag.
DragDrop::DataExchangeResponse
DataObjectIterator::FlavorExistsWithPriorityInAllObjects(PMFlavor f) const {
    return std::find(fFlavors.begin(), fFlavors.end(), f) != fFlavors.end() ? DragDrop::kMatch
                                                                            : DragDrop::kNoMatch;
}

namespace host::ui {

namespace {

// The host's own handler of layout page items: a scrap of the items dragged
// from the layout (the document's own items, held by reference).
class PageItemHandler final : public IDataExchangeHandler {
public:
    // The scrap and layer data take this handler as their boss.
    PageItemHandler() : fScrap(this), fLayers(this) {}
    // Adds no reference: counting does nothing here, and the handler lives as a member of its
    // Controller.
    IPMUnknown* QueryInterface(PMIID iid) const override {
        IPMUnknown* face = nullptr;
        if (iid == IID_IDATAEXCHANGEHANDLER || iid == IID_IUNKNOWN)
            face = const_cast<PageItemHandler*>(this);
        else if (iid == IID_IPAGEITEMSCRAPDATA)
            face = const_cast<PageItemScrapData*>(&fScrap);
        else if (iid == IID_IPAGEITEMLAYERDATA)
            face = const_cast<PageItemLayerData*>(&fLayers);
        return face;
    }
    void AddRef() const override {}
    void Release() const override {}
    void CreateScrapStorage() override {}
    PMFlavor GetFlavor() const override { return kPageItemFlavor; }
    void Clear() override {
        fScrap.Clear();
        fLayers.Clear();
    }
    bool16 IsEmpty() const override { return fScrap.IsEmpty(); }
    PageItemScrapData& Scrap() { return fScrap; }
    PageItemLayerData& Layers() { return fLayers; }

private:
    PageItemScrapData fScrap;
    PageItemLayerData fLayers;
};

class Controller final : public IDragDropController {
public:
    // Releases each handler QueryHandler created; the page-item handler is a member and is
    // skipped.
    ~Controller() override {
        for (auto& [f, h] : fHandlers)
            if (h && h != &fPageItems)
                h->Release();
    }
    IPMUnknown* QueryInterface(PMIID iid) const override {
        if (iid == IID_IDRAGDROPCONTROLLER || iid == IID_IUNKNOWN) {
            AddRef();
            return const_cast<Controller*>(this);
        }
        return nullptr;
    }
    void AddRef() const override {}
    void Release() const override {}

    // Handlers are cached per flavor. Page items use the member handler; for other flavors each
    // registered handler boss is created in turn, the first with the requested flavor is kept and
    // the rest released. A miss leaves nullptr in the map, so a later query searches again. The
    // result comes back with a reference added.
    IDataExchangeHandler* QueryHandler(PMFlavor flavor) override {
        IDataExchangeHandler*& h = fHandlers[flavor];
        if (!h) {
            if (flavor == kPageItemFlavor) {
                h = &fPageItems;
            } else {
                auto& objects = host::Host::Get().Objects();
                for (ClassID cls : objects.BossesWith(IID_IDATAEXCHANGEHANDLER)) {
                    auto* cand = static_cast<IDataExchangeHandler*>(
                        objects.CreateObject(cls, IID_IDATAEXCHANGEHANDLER));
                    if (!cand)
                        continue;
                    if (cand->GetFlavor() == flavor) {
                        h = cand;
                        h->CreateScrapStorage();
                        break;
                    }
                    cand->Release();
                }
            }
        }
        if (h)
            h->AddRef();
        return h;
    }
    void SetSourceHandler(IDataExchangeHandler* h) override { fSource = h; }
    IDataExchangeHandler* QuerySourceHandler() override {
        if (fSource)
            fSource->AddRef();
        return fSource;
    }
    void AddDragItem(int32 n) override { fItems += n; }
    void AddFlavor(PMFlavor f, int32) override {
        if (std::find(fFlavors.begin(), fFlavors.end(), f) == fFlavors.end())
            fFlavors.push_back(f);
    }
    // The target is cleared first so a failed call leaves none. With from kNoFlavor and to X the
    // call means X to X; it fails if X was never added to the drag or if from and to differ.
    ErrorCode InternalizeDrag(PMFlavor from, PMFlavor to) override {
        // Data moves between handlers of one flavor; across flavors only the
        // handler itself could convert, which none of ours does.
        if (from == kNoFlavor)
            from = to;
        fTarget = nullptr;
        if (std::find(fFlavors.begin(), fFlavors.end(), from) == fFlavors.end())
            return kFailure;
        if (from != to)
            return kFailure;
        if (from == kPageItemFlavor) {
            // The layout's handler: its scrap holds the items dragged from
            // the layout, or nothing when a tree row promised page items.
            fTarget = &fPageItems;
            return kSuccess;
        }
        // Prefers the source's handler of that flavor, then one cached by QueryHandler; a flavor
        // never queried fails.
        IDataExchangeHandler* h = fSource && fSource->GetFlavor() == from ? fSource : nullptr;
        if (!h) {
            auto it = fHandlers.find(from);
            h = it == fHandlers.end() ? nullptr : it->second;
        }
        fTarget = h;
        return h ? kSuccess : kFailure;
    }
    IDataExchangeHandler* QueryTargetHandler() override {
        if (fTarget)
            fTarget->AddRef();
        return fTarget;
    }
    PMPoint GetDragMouseLocation() const override { return fWhere; }
    int32 GetModifierKeys() const override { return fModifiers; }
    void SetTrackingCursorFeedback(int32 cursor) override { fCursor = cursor; }

    std::vector<PMFlavor> fFlavors;
    std::map<PMFlavor, IDataExchangeHandler*> fHandlers;
    IDataExchangeHandler* fSource = nullptr;
    IDataExchangeHandler* fTarget = nullptr;
    PageItemHandler fPageItems;
    int32 fItems = 0;
    PMPoint fWhere;
    int32 fModifiers = 0;
    int32 fCursor = 0;
};

// source is the widget where the source face was found, which may be an ancestor of the widget
// dragged from; over is the widget last hovered.
struct Drag {
    std::unique_ptr<Controller> controller;
    Widget* source = nullptr;
    IDragDropSource* sourceFace = nullptr;
    Widget* over = nullptr;
};

std::unique_ptr<Drag> gDrag;
int32 gLastCursor = 0;
std::unique_ptr<Widget> gLayout;

// Returns the first plug-in face with the ID found from the widget up through its parents; where,
// if given, receives the widget that has it.
template <class T> T* FaceUp(Widget* w, PMIID iid, Widget** where = nullptr) {
    for (; w; w = w->Parent())
        if (IPMUnknown* f = w->PlugInFace(iid)) {
            if (where)
                *where = w;
            return static_cast<T*>(f);
        }
    return nullptr;
}

std::vector<InterfacePtr<IDragDropTargetFlavorHelper>> gHelpers;

// Flavor helpers are created once, on first use; if none exist the lookup runs again on the next
// call.
std::vector<InterfacePtr<IDragDropTargetFlavorHelper>>& Helpers() {
    auto& helpers = gHelpers;
    if (helpers.empty()) {
        auto& objects = host::Host::Get().Objects();
        for (ClassID cls : objects.BossesWith(IID_IDRAGDROPTARGETFLAVORHELPER))
            if (auto* h = static_cast<IDragDropTargetFlavorHelper*>(
                    objects.CreateObject(cls, IID_IDRAGDROPTARGETFLAVORHELPER)))
                helpers.emplace_back(h);
    }
    return helpers;
}

// The layout's own target: asks each flavor helper in turn.
class LayoutTarget final : public CDragDropTarget {
public:
    explicit LayoutTarget(IPMUnknown* boss) : CDragDropTarget(boss) {}
    // The first helper that accepts wins and is remembered for the drop; if none accepts, cursor
    // feedback is set and the drag refused.
    DragDrop::TargetResponse CouldAcceptTypes(DataObjectIterator* it, const IDragDropSource* src,
                                              const IDragDropController* c) const override {
        for (auto& h : Helpers()) {
            auto r = h->CouldAcceptTypes(const_cast<LayoutTarget*>(this), it, src, c);
            if (r.Accepts()) {
                fChosen = h.get();
                return r;
            }
        }
        fChosen = nullptr;
        const_cast<IDragDropController*>(c)->SetTrackingCursorFeedback(372);
        return kWontAcceptTargetResponse;
    }
    // The drop goes to the helper chosen by the last acceptance check; with none chosen it fails.
    ErrorCode ProcessDragDropCommand(IDragDropController* c, DragDrop::eCommandType type) override {
        return fChosen ? fChosen->ProcessDragDropCommand(this, c, type) : kFailure;
    }
    mutable IDragDropTargetFlavorHelper* fChosen = nullptr;
};

std::unique_ptr<LayoutTarget> gLayoutTarget;

// The layout as a drag source: the layout selection of the front document,
// as page items.
class LayoutSource final : public CDragDropSource {
public:
    explicit LayoutSource(IPMUnknown* boss) : CDragDropSource(boss) {}
    bool16 WillDrag(IEvent*) const override {
        auto& app = host::model::Application::Get();
        return app.FrontDocument() && !app.LayoutSelection().IsEmpty();
    }
    // Requires the controller to be this file's Controller. The handler is refilled with the
    // selection and the names of the items' layers; an item whose layer is not found adds no name,
    // so the name list can be shorter than the item list.
    bool16 DoAddDragContent(IDragDropController* c) override {
        auto& app = host::model::Application::Get();
        const UIDList& items = app.LayoutSelection();
        auto* controller = static_cast<Controller*>(c);
        auto* db = dynamic_cast<host::model::Database*>(items.GetDataBase());
        if (!db || items.IsEmpty())
            return kFalse;
        PageItemHandler& h = controller->fPageItems;
        h.Clear();
        h.Scrap().Replace(items);
        std::vector<PMString> layers;
        for (UID u : items)
            if (const host::model::Object* l = db->Find(host::model::LayerOf(*db, u)))
                layers.push_back(l->name);
        h.Layers().SetLayerNames(std::move(layers));
        c->SetSourceHandler(&h);
        c->AddDragItem(1);
        c->AddFlavor(kPageItemFlavor, 1);
        return kTrue;
    }
};

} // namespace

// Made on first use; ResetDragState destroys it, and a later call makes a new one.
Widget* LayoutWidget() {
    if (!gLayout)
        gLayout = std::make_unique<Widget>(WidgetKind::kCustom, kLayoutWidgetID);
    return gLayout.get();
}

bool Dragging() {
    return gDrag != nullptr;
}

// Any current drag ends first, so a failed start leaves no drag at all. The layout source is a
// static with no boss.
bool StartDrag(Widget* source, std::string& error) {
    EndDrag();
    Widget* at = nullptr;
    static LayoutSource layoutSource(nullptr);
    IDragDropSource* face = nullptr;
    if (source == LayoutWidget()) {
        face = &layoutSource;
        at = source;
    } else {
        face = FaceUp<IDragDropSource>(source, IID_IDRAGDROPSOURCE, &at);
    }
    if (!face) {
        error = "nothing can be dragged from there";
        return false;
    }
    // The source is asked with a drag event at the origin with no modifiers.
    MouseEvent e(IEvent::kMouseDrag, PMPoint(), kNoModifiers);
    if (!face->WillDrag(&e)) {
        error = "the source does not start a drag";
        return false;
    }
    auto d = std::make_unique<Drag>();
    d->controller = std::make_unique<Controller>();
    d->source = at;
    d->sourceFace = face;
    if (!face->DoAddDragContent(d->controller.get())) {
        error = "the source added no content";
        return false;
    }
    gDrag = std::move(d);
    return true;
}

namespace {

IDragDropTarget* TargetOf(Widget* target) {
    if (target == LayoutWidget()) {
        if (!gLayoutTarget)
            gLayoutTarget = std::make_unique<LayoutTarget>(LayoutWidget());
        return gLayoutTarget.get();
    }
    return FaceUp<IDragDropTarget>(target, IID_IDRAGDROPTARGET);
}

} // namespace

// Moving to another widget sends DoDragLeave to the old target; over is updated even when the new
// widget has no target. Each accepting hover sends DoDragEnter, and the cursor feedback is
// recorded.
DragDrop::TargetResponse HoverDrag(Widget* target) {
    if (!gDrag)
        return kWontAcceptTargetResponse;
    IDragDropTarget* t = TargetOf(target);
    if (gDrag->over && gDrag->over != target)
        if (IDragDropTarget* old = TargetOf(gDrag->over))
            old->DoDragLeave();
    gDrag->over = target;
    if (!t)
        return kWontAcceptTargetResponse;
    DataObjectIterator it(gDrag->controller->fFlavors);
    auto r = t->CouldAcceptTypes(&it, gDrag->sourceFace, gDrag->controller.get());
    if (r.Accepts())
        t->DoDragEnter();
    gLastCursor = gDrag->controller->fCursor;
    return r;
}

// Location and modifiers are set before hovering so the target's checks see them. The drag ends
// whether or not the drop succeeded, with the cursor recorded before the controller is destroyed.
bool DropDrag(Widget* target, PMPoint where, int32 modifiers, std::string& error) {
    if (!gDrag) {
        error = "nothing is being dragged";
        return false;
    }
    gDrag->controller->fWhere = where;
    gDrag->controller->fModifiers = modifiers;
    auto r = HoverDrag(target);
    IDragDropTarget* t = TargetOf(target);
    bool ok = false;
    if (!t || !r.Accepts()) {
        error = "the target refuses the drop";
    } else {
        ErrorCode e = t->ProcessDragDropCommand(gDrag->controller.get(), DragDrop::kDropCommand);
        ok = e == kSuccess;
        if (!ok)
            error = "the drop failed (error " + std::to_string(e) + ")";
    }
    gLastCursor = gDrag->controller->fCursor;
    EndDrag();
    LayoutUtils::ShowSpread(-1);
    state::DeliverLazy();
    return ok;
}

void EndDrag() {
    gDrag.reset();
}

IDragDropController* CurrentDragController() {
    return gDrag ? gDrag->controller.get() : nullptr;
}

std::vector<PMFlavor> CurrentDragFlavors() {
    return gDrag ? gDrag->controller->fFlavors : std::vector<PMFlavor>();
}

// Clears the drag and every lazily made global, so the next use rebuilds helpers, layout target
// and layout widget.
void ResetDragState() {
    gDrag.reset();
    gHelpers.clear();
    gLayoutTarget.reset();
    gLayout.reset();
    LayoutUtils::ShowSpread(-1);
    gLastCursor = 0;
}

// Keeps the last recorded cursor after the drag ends, until ResetDragState sets it to 0.
int32 LastDragCursor() {
    return gLastCursor;
}

} // namespace host::ui

// Applies only while a drag is active; the plug-in ID is not used.
void DragDrop::SetDragCursor(int32 cursorRsrc, PluginID) {
    if (host::ui::gDrag)
        host::ui::gDrag->controller->SetTrackingCursorFeedback(cursorRsrc);
}
