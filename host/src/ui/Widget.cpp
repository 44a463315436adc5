/*
 * Implements the host's widget boss: state, an owned tree of children, observer lists, and
 * interface lookup. A query is answered first by plug-in implementations made from the widget's
 * boss class, then by host facets listed in WidgetFacets.def. Each facet forwards lookup and
 * reference counting back to its widget, so every face reaches the others. Setters may broadcast a
 * change message to a protocol's observers, either at once or queued through state::QueueLazy.
 * Children move in through TakeDetached and leave through RemoveChild and Retire.
 */
#include "host/ui/Widget.h"
#include "host/model/Selection.h"

#include "DragSession.h"
#include "KernelGlue.h"
#include "LayoutFacets.h"
#include "TreeViewState.h"
#include "UIState.h"

#include <algorithm>
#include <iterator>

namespace host::ui {

namespace {

// An interface of the widget's boss answered by the host: it forwards the
// object model's calls to the widget.
template <class I> class Facet : public I {
public:
    // A facet only refers to its widget; it lives inside the widget's Facets and is destroyed with
    // it.
    explicit Facet(Widget& w) : fW(w) {}
    // Going through the widget means any facet can reach all of the widget's faces, plug-in ones
    // first.
    IPMUnknown* QueryInterface(PMIID iid) const override { return fW.QueryInterface(iid); }
    void AddRef() const override { fW.AddRef(); }
    void Release() const override { fW.Release(); }

protected:
    Widget& fW;
};

class ControlView : public Facet<IControlView> {
public:
    using Facet::Facet;
    WidgetID GetWidgetID() const override { return fW.ID(); }
    void SetWidgetID(WidgetID id) override { fW.SetID(id); }
    // The frame is invalidated only on request; enabling never notifies observers.
    void Enable(bool16 e, bool16 inv) override {
        fW.SetEnabled(e);
        if (inv)
            fW.CountInvalidate();
    }
    void Disable(bool16 inv) override { Enable(kFalse, inv); }
    bool16 IsEnabled() const override { return fW.IsEnabledSelf(); }
    void Show(bool16 s) override { fW.SetVisible(s); }
    void Hide() override { fW.SetVisible(kFalse); }
    bool16 IsVisible() const override { return fW.IsVisibleSelf(); }
    void Invalidate() override { fW.CountInvalidate(); }
    PMRect GetFrame() const override { return fW.Frame(); }
    void SetFrame(const PMRect& f, bool16 inv) override {
        fW.SetFrame(f);
        if (inv)
            fW.CountInvalidate();
    }
    // Width and height are kept: a frame (10,10,60,40) moved to (0,5) becomes (0,5,50,35).
    void MoveTo(const PMPoint& p, bool16 inv) override {
        PMRect f = fW.Frame();
        SetFrame(PMRect(p.X(), p.Y(), p.X() + f.Width(), p.Y() + f.Height()), inv);
    }
    // Any requested size is accepted as is.
    PMPoint ConstrainDimensions(const PMPoint& d) const override { return d; }
    // Children bound to the right or bottom edge follow it, through their
    // own views (a plug-in's view hears of its resize).
    void Resize(const PMPoint& d, bool16 inv) override {
        PMRect f = fW.Frame();
        SetFrame(PMRect(f.Left(), f.Top(), f.Left() + d.X(), f.Top() + d.Y()), inv);
        // f was read before SetFrame, so dw and dh are the change in size: growing a 100-wide
        // frame to 150 gives dw = 50, and a right-bound child 20 wide is resized to 70.
        double dw = d.X().Value() - f.Width().Value(), dh = d.Y().Value() - f.Height().Value();
        // With no change in size, children are left alone.
        if (dw == 0 && dh == 0)
            return;
        for (const auto& c : fW.Children()) {
            int32 b = c->fFrameBinding;
            // Children bound only to the left or top keep their size.
            if (!(b & (kBindRight | kBindBottom)))
                continue;
            PMRect cf = c->Frame();
            PMPoint size(cf.Width().Value() + ((b & kBindRight) ? dw : 0.0),
                         cf.Height().Value() + ((b & kBindBottom) ? dh : 0.0));
            // The plug-in's view is preferred, so its own Resize runs; a host view recurses into
            // its own bound children.
            static_cast<IControlView*>(c->HostFaceOrPlugIn(IID_ICONTROLVIEW))->Resize(size, inv);
        }
    }
    void WindowShown() override {}
    void WindowHidden() override {}
    // The resource ID is the widget's picture ID.
    RsrcID GetRsrcID() const override { return fW.PictureID(); }
    void SetRsrcID(RsrcID id) override { fW.SetPictureID(id); }
    // A highlighted panel shows its whole content highlighted.
    void SetHighlight(bool16 on) override { Highlight(fW, on); }
    bool16 IsHighlighted() const override { return fW.Highlighted(); }
    void SetFrameBinding(int32 b) override { fW.fFrameBinding = b; }
    void SetClipToSelfEnabled(bool16 on) override { fW.fClipToSelf = on; }

private:
    // Sets the flag on the whole subtree, depth first.
    static void Highlight(Widget& w, bool16 on) {
        w.SetHighlighted(on);
        for (const auto& c : w.Children())
            Highlight(*c, on);
    }
};

class TextControlData : public Facet<ITextControlData> {
public:
    using Facet::Facet;
    void SetString(const PMString& t, bool16 inv, bool16 notify) override {
        fW.SetText(t, notify);
        if (inv)
            fW.CountInvalidate();
    }
    PMString GetString() const override {
        // A drop-down's text is its chosen entry.
        if (fW.Kind() == WidgetKind::kDropDown) {
            const auto& s = fW.Strings();
            int32 i = fW.Selected();
            return i >= 0 && i < static_cast<int32>(s.size()) ? s[static_cast<size_t>(i)]
                                                              : PMString();
        }
        return fW.Text();
    }
};

class TextValue : public Facet<ITextValue> {
public:
    using Facet::Facet;
    void SetTextValue(const PMReal& v, bool16 inv, bool16 notify) override {
        fW.SetValue(v, notify);
        if (inv)
            fW.CountInvalidate();
    }
    PMReal GetTextValue() const override { return fW.Value(); }
};

class TriStateData : public Facet<ITriStateControlData> {
public:
    using Facet::Facet;
    void SetState(TriState s, bool16 inv, bool16 notify) override {
        fW.SetTriState(s, notify);
        if (inv)
            fW.CountInvalidate();
    }
    TriState GetState() const override { return fW.TriState(); }
};

class BooleanData : public Facet<IBooleanControlData> {
public:
    using Facet::Facet;
    // The invalidate flag is ignored; the boolean shares the tri-state value, true only when it is
    // kSelected.
    void Set(bool16 s, bool16, bool16 notify) override {
        fW.SetTriState(s ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected,
                       notify);
    }
    bool16 Get() const override { return fW.TriState() == ITriStateControlData::kSelected; }
};

class StringListData : public Facet<IStringListControlData> {
public:
    using Facet::Facet;
    void AddString(const PMString& t, int32 pos, bool16 inv, bool16) override {
        auto& s = fW.Strings();
        // A negative or too large position appends; a position equal to the size also ends up
        // last.
        if (pos < 0 || pos > static_cast<int32>(s.size()))
            s.push_back(t);
        else
            s.insert(s.begin() + pos, t);
        if (inv)
            fW.CountInvalidate();
    }
    void ReplaceString(int32 i, const PMString& t, bool16 inv, bool16) override {
        auto& s = fW.Strings();
        // An index out of range changes nothing, though invalidation still happens when asked.
        if (i >= 0 && i < static_cast<int32>(s.size()))
            s[static_cast<size_t>(i)] = t;
        if (inv)
            fW.CountInvalidate();
    }
    void RemoveString(int32 i, bool16 inv, bool16) override {
        auto& s = fW.Strings();
        if (i >= 0 && i < static_cast<int32>(s.size()))
            s.erase(s.begin() + i);
        // A selection past the new end is cleared without notice: with three strings and entry 2
        // selected, removing one leaves two, so the selection becomes -1.
        if (fW.Selected() >= static_cast<int32>(s.size()))
            fW.SetSelected(-1, kFalse);
        if (inv)
            fW.CountInvalidate();
    }
    void Clear(bool16 inv, bool16) override {
        fW.Strings().clear();
        // The selection is reset silently, as no entry remains.
        fW.SetSelected(-1, kFalse);
        if (inv)
            fW.CountInvalidate();
    }
    PMString GetString(int32 i) const override {
        const auto& s = fW.Strings();
        return i >= 0 && i < static_cast<int32>(s.size()) ? s[static_cast<size_t>(i)] : PMString();
    }
    int32 Length() const override { return static_cast<int32>(fW.Strings().size()); }
    int32 GetIndex(const PMString& t) const override {
        const auto& s = fW.Strings();
        // The first equal entry wins; -1 when none matches.
        auto it = std::find(s.begin(), s.end(), t);
        return it == s.end() ? -1 : static_cast<int32>(it - s.begin());
    }
};

class DropDownController : public Facet<IDropDownListController> {
public:
    using Facet::Facet;
    void Select(int32 i, bool16 inv, bool16 notify) override {
        // Anything outside -1 to size-1 becomes -1, no selection, and is still notified when
        // asked.
        if (i < -1 || i >= static_cast<int32>(fW.Strings().size()))
            i = -1;
        fW.SetSelected(i, notify);
        if (inv)
            fW.CountInvalidate();
    }
    int32 GetSelected() const override { return fW.Selected(); }
};

class PanelControlData : public Facet<IPanelControlData> {
public:
    using Facet::Facet;
    // The returned view has no reference added, and a plug-in view is preferred over the host one.
    IControlView* FindWidget(WidgetID id, int32 depth) const override {
        Widget* w = fW.Find(id, depth);
        return w ? static_cast<IControlView*>(w->HostFaceOrPlugIn(IID_ICONTROLVIEW)) : nullptr;
    }
    int32 Length() const override { return static_cast<int32>(fW.Children().size()); }
    IControlView* GetWidget(int32 i) const override {
        const auto& c = fW.Children();
        if (i < 0 || i >= static_cast<int32>(c.size()))
            return nullptr;
        return static_cast<IControlView*>(
            c[static_cast<size_t>(i)]->HostFaceOrPlugIn(IID_ICONTROLVIEW));
    }
    int32 GetIndex(const IControlView* child) const override {
        // Matching is by identity; a child of another widget, or null, gives -1.
        Widget* w = Widget::From(child);
        const auto& c = fW.Children();
        for (size_t i = 0; i < c.size(); ++i)
            if (c[i].get() == w)
                return static_cast<int32>(i);
        return -1;
    }
    void AddWidget(IControlView* child, int32 at, bool16 inv) override {
        Widget* w = Widget::From(child);
        if (!w)
            return;
        // Only a widget TakeDetached can hand over is added; otherwise nothing happens, not even
        // invalidation.
        auto owned = TakeDetached(w);
        if (!owned)
            return;
        fW.AddChild(std::move(owned), at);
        if (inv)
            fW.CountInvalidate();
    }
    void RemoveWidget(IControlView* child, bool16 inv) override {
        Widget* w = Widget::From(child);
        // Only this widget's own children are removed; Retire keeps them alive until reset.
        if (w && w->Parent() == &fW) {
            auto owned = fW.RemoveChild(w);
            Retire(std::move(owned));
        }
        if (inv)
            fW.CountInvalidate();
    }
    void ReleaseAll(bool16 inv) override {
        // Taking from the back lets RemoveChild's backward search find each child at its first
        // step.
        while (!fW.Children().empty())
            Retire(fW.RemoveChild(fW.Children().back().get()));
        if (inv)
            fW.CountInvalidate();
    }
};

class WidgetParent : public Facet<IWidgetParent> {
public:
    using Facet::Facet;
    // The parent is returned without an added reference; a top widget gives null.
    IPMUnknown* GetParent() const override { return fW.Parent(); }
    IPMUnknown* QueryParentFor(PMIID iid) const override {
        // The search starts at the parent, nearest first, and the face found carries a reference
        // from QueryInterface.
        for (Widget* p = fW.Parent(); p; p = p->Parent())
            if (IPMUnknown* face = p->QueryInterface(iid))
                return face;
        return nullptr;
    }
};

class Subject : public Facet<ISubject> {
public:
    using Facet::Facet;
    void AttachObserver(IObserver* o, PMIID protocol, PMIID oiid) override {
        fW.Attach(o, protocol, oiid);
    }
    void DetachObserver(IObserver* o, PMIID protocol, PMIID oiid) override {
        fW.Detach(o, protocol, oiid);
    }
    bool16 IsAttached(IObserver* o, PMIID protocol, PMIID oiid) const override {
        return fW.IsAttached(o, protocol, oiid);
    }
    void ModelChange(ClassID change, PMIID protocol, void* by) override {
        // Observers are told at once here; the lazy form below only queues their calls.
        fW.Broadcast(change, protocol, by);
    }
    using ISubject::ModelChangeLazy;
    void ModelChangeLazy(ClassID change, PMIID protocol, const void* cookie) override {
        fW.BroadcastLazy(change, protocol, cookie);
    }
};

class BoolData : public Facet<IBoolData> {
public:
    using Facet::Facet;
    // These data faces keep their values on the widget itself, where widget code reads them
    // directly.
    void Set(bool16 v) override { fW.fBoolData = v; }
    bool16 GetBool() const override { return fW.fBoolData; }
};
class StringData : public Facet<IStringData> {
public:
    using Facet::Facet;
    void Set(const PMString& v) override { fW.fStringData = v; }
    PMString GetString() const override { return fW.fStringData; }
};
class IntData : public Facet<IIntData> {
public:
    using Facet::Facet;
    void Set(int32 v) override { fW.fIntData = v; }
    int32 GetInt() const override { return fW.fIntData; }
};
class SysFileData : public Facet<ISysFileData> {
public:
    using Facet::Facet;
    void Set(const IDFile& f) override { fW.fFileData = f; }
    IDFile GetSysFile() const override { return fW.fFileData; }
};

// The position stays within the content's bounds less the view's size, and
// never below the bounds' origin when the content is smaller than the view.
class Panorama : public Facet<IPanorama> {
public:
    using Facet::Facet;
    PMRect GetBounds() const override { return fW.fPanoramaBounds; }
    PMReal GetCentralBorderWhiteSpace() const override { return 0.0; }
    void GetPanoramaDelta(PMPoint& d) const override { d = fW.fPanoramaDelta; }
    void ScrollBy(const PMPoint& d, bool16 redraw, const PMRect*) override {
        PMPoint by = ConstrainBy(d);
        fW.SetScrollPosition(PMPoint(fW.fScrollOffset.X() + by.X(), fW.fScrollOffset.Y() + by.Y()),
                             redraw);
    }
    // The stored offset is the negation of the _neg values, as GetScrollOffset_neg shows.
    void ScrollTo_neg(const PMPoint& p, bool16 redraw, const PMRect*) override {
        fW.SetScrollPosition(ConstrainTo(PMPoint(-p.X(), -p.Y())), redraw);
    }
    PMPoint GetScrollOffset_neg() const override {
        return PMPoint(-fW.fScrollOffset.X(), -fW.fScrollOffset.Y());
    }
    void SavePerspective() override {}
    void RestorePerspective() override {}
    PMPoint ConstrainTo(const PMPoint& p) const override {
        const PMRect& b = fW.fPanoramaBounds;
        auto clamp = [](double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); };
        // With bounds (0,0,500,300) and a 200x100 frame, maxX is 300 and maxY 200, so (400,-10)
        // becomes (300,0); content narrower than the frame gives maxX = Left, pinning x there.
        double maxX = std::max<double>(b.Left(), b.Right() - fW.Frame().Width());
        double maxY = std::max<double>(b.Top(), b.Bottom() - fW.Frame().Height());
        return PMPoint(clamp(p.X(), b.Left(), maxX), clamp(p.Y(), b.Top(), maxY));
    }
    PMPoint ConstrainBy(const PMPoint& d) const override {
        const PMPoint& at = fW.fScrollOffset;
        // The step is what remains after clamping: at 250 with a limit of 300, a step of 100
        // becomes 50.
        PMPoint to = ConstrainTo(PMPoint(at.X() + d.X(), at.Y() + d.Y()));
        return PMPoint(to.X() - at.X(), to.Y() - at.Y());
    }
};

class TreeMgr : public Facet<ITreeViewMgr> {
public:
    using Facet::Facet;
    // These forward to the widget's TreeView, which the constructor makes only for tree view
    // widgets.
    void ClearTree(bool16 r) override { fW.Tree()->ClearTree(r); }
    void ChangeRoot(bool16 k) override { fW.Tree()->ChangeRoot(k); }
    void NodeChanged(const NodeID& n, bool16 r, int32 m) override {
        fW.Tree()->NodeChanged(n, r, m);
    }
    void BeforeNodeDeleted(const NodeID& n) override { fW.Tree()->BeforeNodeDeleted(n); }
    void NodeDeleted(const NodeID& n) override { fW.Tree()->NodeDeleted(n); }
    void NodeAdded(const NodeID& n) override { fW.Tree()->NodeAdded(n); }
    void ExpandNode(const NodeID& n, bool16 r) override { fW.Tree()->ExpandNode(n, r); }
    void CollapseNode(const NodeID& n, bool16 r) override { fW.Tree()->CollapseNode(n, r); }
    bool16 IsNodeExpanded(const NodeID& n) const override { return fW.Tree()->IsNodeExpanded(n); }
    void ScrollToNode(const NodeID& n, int32 m) override { fW.Tree()->ScrollToNode(n, m); }
    IControlView* QueryWidgetFromNode(const NodeID& n) const override {
        Widget* row = fW.Tree()->RowOf(n);
        // Unlike FindWidget, the view is returned with a reference added.
        return row ? static_cast<IControlView*>(row->QueryInterface(IID_ICONTROLVIEW)) : nullptr;
    }
};

class TreeController : public Facet<ITreeViewController> {
public:
    using Facet::Facet;
    void GetSelectedItems(NodeIDList& out) const override { out = fW.Tree()->Selection(); }
    void GetSelectedItemsDisplayOrdered(NodeIDList& out) const override {
        out = fW.Tree()->SelectionInDisplayOrder();
    }
    int32 Select(const NodeID& n, bool16 notify, bool16 scroll) override {
        return fW.Tree()->Select(n, notify, scroll);
    }
    void Deselect(const NodeID& n, bool16 notify) override { fW.Tree()->Deselect(n, notify); }
    void DeselectAll(bool16 notify, bool16) override { fW.Tree()->DeselectAll(notify); }
    bool16 IsSelected(const NodeID& n) const override { return fW.Tree()->IsSelected(n); }
};

class NodeIDData : public Facet<ITreeNodeIDData> {
public:
    using Facet::Facet;
    // The node is kept on this facet, not on the widget.
    NodeID_rv Get() const override { return fNode; }
    void Set(const NodeID& n) override { fNode = n; }

private:
    NodeID fNode;
};

} // namespace

// The facets every widget holds, one per record of WidgetFacets.def.
struct Facets {
    explicit Facets(Widget& widget) : w(widget) {}
    Widget& w; // first, so that the facets below are made with it
// Each record becomes a facet member built with the widget; HostFace expands the same file into
// its switch.
#define WIDGET_FACET(Member, Class, IID, When) Class Member{w};
#include "WidgetFacets.def"
};

Widget::Widget(WidgetKind kind, WidgetID id, ClassID bossClass)
    : fKind(kind), fID(id), fBossClass(bossClass), fFacets(std::make_unique<Facets>(*this)) {
    // Only tree views get a TreeView; plug-in implementations are made last, once the facets
    // exist.
    if (kind == WidgetKind::kTreeView)
        fTree = std::make_unique<TreeView>(*this);
    CreatePlugInImplementations();
}

Widget::~Widget() {
    // Children go first, so that their implementations never outlive a parent
    // they may point to; then this boss's own implementations.
    fChildren.clear();
    // A typed password does not linger in freed memory.
    if (fKind == WidgetKind::kPasswordText)
        std::fill(fText.Raw().begin(), fText.Raw().end(), u'\0');
    // Implementations are destroyed in reverse order of creation.
    for (auto it = fImpls.rbegin(); it != fImpls.rend(); ++it)
        glue::DestroyImplementation(it->impl, it->face, it->memory);
    fImpls.clear();
}

void Widget::CreatePlugInImplementations() {
    // A widget without a boss class has only host facets.
    if (fBossClass == kInvalidClass)
        return;
    const auto& interfaces = glue::BossInterfaces(fBossClass);
    fImpls.reserve(interfaces.size());
    for (const auto& [iid, impl] : interfaces) {
        void* memory = nullptr;
        IPMUnknown* face = glue::CreateImplementation(impl, this, &memory);
        // A failed creation is skipped, so HostFaceOrPlugIn falls back to the host facet for that
        // interface.
        if (face)
            fImpls.push_back({iid, impl, face, memory});
    }
}

IPMUnknown* Widget::PlugInFace(PMIID iid) const {
    // The first implementation for the interface wins; no reference is added.
    for (const auto& i : fImpls)
        if (i.iid == iid)
            return i.face;
    return nullptr;
}

IPMUnknown* Widget::HostFace(PMIID iid) const {
    Facets& f = *fFacets;
    switch (iid) {
    case IID_IUNKNOWN:
    case IID_IBOSS:
        // IID_IUNKNOWN and IID_IBOSS both answer with the widget itself, which Widget::From relies
        // on.
        return const_cast<Widget*>(this);
#define WIDGET_FACET(Member, Class, IID, When)                                                     \
    case IID:                                                                                      \
        return (When) ? &f.Member : nullptr;
#include "WidgetFacets.def"
    default:
        return nullptr;
    }
}

IPMUnknown* Widget::HostFaceOrPlugIn(PMIID iid) const {
    // Plug-in implementations take precedence over host facets for the same interface.
    if (IPMUnknown* p = PlugInFace(iid))
        return p;
    return HostFace(iid);
}

IPMUnknown* Widget::QueryInterface(PMIID iid) const {
    // Only the lookup that callers of QueryInterface use adds a reference.
    IPMUnknown* face = HostFaceOrPlugIn(iid);
    if (face)
        face->AddRef();
    return face;
}

Widget* Widget::From(const IPMUnknown* face) {
    if (!face)
        return nullptr;
    // Any face of the boss leads back to it through IID_IBOSS.
    IPMUnknown* boss = face->QueryInterface(IID_IBOSS);
    if (!boss)
        return nullptr;
    // The reference QueryInterface added is dropped at once, as only the pointer is needed.
    boss->Release();
    // A boss that is not a Widget gives null.
    return dynamic_cast<Widget*>(boss);
}

void Widget::SetScrollPosition(const PMPoint& position, bool16 redraw) {
    // Compared before storing, so observers hear only of a real move, while redraw invalidates
    // even without one.
    bool moved = position.X() != fScrollOffset.X() || position.Y() != fScrollOffset.Y();
    // + 0.0 turns a negated origin (-0) into 0.
    fScrollOffset = PMPoint(position.X().Value() + 0.0, position.Y().Value() + 0.0);
    if (redraw)
        CountInvalidate();
    if (moved)
        Broadcast(kPanoramaScrollMessage, IID_IPANORAMA);
}

void Widget::SetText(const PMString& text, bool16 notify) {
    fText = text;
    if (notify)
        Broadcast(kTextChangeStateMessage, IID_ITEXTCONTROLDATA);
}

void Widget::SetEnabled(bool16 on) {
    // Any nonzero value is stored as kTrue.
    fEnabled = on ? kTrue : kFalse;
}
void Widget::SetVisible(bool16 on) {
    fVisible = on ? kTrue : kFalse;
}

bool16 Widget::IsActionable() const {
    // Actionable only if this widget and every ancestor are both enabled and visible.
    for (const Widget* w = this; w; w = w->fParent)
        if (!w->fEnabled || !w->fVisible)
            return kFalse;
    return kTrue;
}

void Widget::SetValue(PMReal v, bool16 notify) {
    fValue = v;
    PMString t;
    t.AppendNumber(v, 4);
    // Trailing zeros of the decimals are not shown.
    std::u16string& raw = t.Raw();
    // Zeros are trimmed only after a decimal point, so "100" keeps its zeros; "2.5000" would
    // become "2.5" and "3.0000" becomes "3".
    if (raw.find(u'.') != std::u16string::npos) {
        while (!raw.empty() && raw.back() == u'0')
            raw.pop_back();
        if (!raw.empty() && raw.back() == u'.')
            raw.pop_back();
    }
    fText = t;
    if (notify)
        Broadcast(kTextChangeStateMessage, IID_ITEXTCONTROLDATA);
}

void Widget::SetTriState(ITriStateControlData::TriState s, bool16 notify) {
    fTriState = s;
    if (notify) {
        // kSelected sends the true message; unselected and mixed both send the false one.
        ClassID change =
            s == ITriStateControlData::kSelected ? kTrueStateMessage : kFalseStateMessage;
        Broadcast(change, IID_ITRISTATECONTROLDATA);
        // Observers of either the tri-state or the boolean face hear the change, since both share
        // this value.
        Broadcast(change, IID_IBOOLEANCONTROLDATA);
    }
}

void Widget::SetSelected(int32 index, bool16 notify) {
    // No range check is done here; DropDownController::Select does it.
    fSelected = index;
    if (notify)
        Broadcast(kPopupChangeStateMessage, IID_ISTRINGLISTCONTROLDATA);
}

PMString Widget::DisplayText() const {
    // A copy is translated, so fText keeps its untranslated form.
    PMString t = fText;
    if (t.GetTranslatable())
        t.Translate();
    return t;
}

Widget* Widget::AddChild(std::unique_ptr<Widget> child, int32 at) {
    child->fParent = this;
    Widget* raw = child.get();
    // A negative or too large position appends the child.
    if (at < 0 || at > static_cast<int32>(fChildren.size()))
        fChildren.push_back(std::move(child));
    else
        fChildren.insert(fChildren.begin() + at, std::move(child));
    // The child is now owned by this widget; the returned pointer stays valid while it stays here.
    return raw;
}

std::unique_ptr<Widget> Widget::RemoveChild(Widget* child) {
    // From the back: emptying a long list takes its last child each time.
    for (auto it = fChildren.rbegin(); it != fChildren.rend(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<Widget> owned = std::move(*it);
            // std::next(it).base() is the forward iterator to the same element, which erase needs.
            fChildren.erase(std::next(it).base());
            // Cleared so that Root, Enclosing and IsActionable on the removed widget stop at it.
            owned->fParent = nullptr;
            return owned;
        }
    }
    return nullptr;
}

void Widget::RemoveAllChildren() {
    // Children are freed at once here, without passing through Retire.
    fChildren.clear();
}

void Widget::MakeWaitingRows() const {
    // Only valid on tree view widgets, the only kind with a TreeView.
    fTree->MakeWaitingRows();
}

Widget* Widget::Find(WidgetID id, int32 depth) const {
    // Depth 1 searches direct children only, depth 2 grandchildren too; zero or less finds
    // nothing.
    if (depth <= 0)
        return nullptr;
    // A waiting row of a tree may hold the widget sought.
    if (fTree && fTree->RowsWaiting() && fTree->RowsHold(id))
        fTree->MakeWaitingRows();
    // Each level's direct children are checked before any child's subtree.
    for (const auto& c : fChildren)
        if (c->fID == id)
            return c.get();
    for (const auto& c : fChildren)
        if (Widget* w = c->Find(id, depth - 1))
            return w;
    return nullptr;
}

Widget* Widget::Root() {
    Widget* w = this;
    while (w->fParent)
        w = w->fParent;
    return w;
}

Widget* Widget::Enclosing(WidgetKind kind) const {
    // The search starts at the parent, so the widget itself is never returned.
    for (Widget* p = fParent; p; p = p->fParent)
        if (p->fKind == kind)
            return p;
    return nullptr;
}

void Widget::Attach(IObserver* o, PMIID protocol, PMIID oiid) {
    // A repeated attachment with the same observer, protocol and interface is ignored.
    if (!IsAttached(o, protocol, oiid))
        fObservers.push_back({o, protocol, oiid});
}

void Widget::Detach(IObserver* o, PMIID protocol, PMIID oiid) {
    std::erase_if(fObservers, [&](const Attachment& a) {
        return a.observer == o && a.protocol == protocol && a.observerIID == oiid;
    });
}

bool16 Widget::IsAttached(IObserver* o, PMIID protocol, PMIID oiid) const {
    return std::any_of(fObservers.begin(), fObservers.end(), [&](const Attachment& a) {
        return a.observer == o && a.protocol == protocol && a.observerIID == oiid;
    });
}

void Widget::Broadcast(ClassID change, PMIID protocol, void* changedBy) {
    // Observers may detach (or attach others) while being told.
    std::vector<Attachment> now = fObservers;
    // The subject passed is always the host's ISubject facet.
    ISubject* subject = &fFacets->subject;
    for (const auto& a : now)
        if (a.protocol == protocol && IsAttached(a.observer, a.protocol, a.observerIID))
            a.observer->Update(change, subject, protocol, changedBy);
}

// The change ID is not passed on; only LazyUpdate calls are queued.
void Widget::BroadcastLazy(ClassID, PMIID protocol, const void* cookie) {
    std::vector<Attachment> now = fObservers;
    ISubject* subject = &fFacets->subject;
    for (const auto& a : now)
        if (a.protocol == protocol)
            state::QueueLazy([o = a.observer, subject, protocol, cookie, this, a] {
                if (IsAttached(a.observer, a.protocol, a.observerIID))
                    o->LazyUpdate(subject, protocol, cookie);
            });
}

void Widget::AutoAttachAll() {
    // Attaching runs parent first; detaching below runs in reverse, children first and the
    // selection observer before the plain one.
    if (auto* o = static_cast<IObserver*>(PlugInFace(IID_IOBSERVER)))
        o->AutoAttach();
    if (auto* o = static_cast<IObserver*>(PlugInFace(IID_IACTIVESELECTIONOBSERVER)))
        o->AutoAttach();
    for (const auto& c : fChildren)
        c->AutoAttachAll();
}

void Widget::AutoDetachAll() {
    for (const auto& c : fChildren)
        c->AutoDetachAll();
    if (auto* o = static_cast<IObserver*>(PlugInFace(IID_IACTIVESELECTIONOBSERVER)))
        o->AutoDetach();
    if (auto* o = static_cast<IObserver*>(PlugInFace(IID_IOBSERVER)))
        o->AutoDetach();
}

void Widget::NotifyWindowShown() {
    // The plug-in view, if any, is told first; then a tree view builds its rows, then the children
    // follow top down.
    static_cast<IControlView*>(HostFaceOrPlugIn(IID_ICONTROLVIEW))->WindowShown();
    if (fTree)
        fTree->EnsureBuilt();
    for (const auto& c : fChildren)
        c->NotifyWindowShown();
}

} // namespace host::ui
