// The host's side of a widget: the boss that holds a widget's state, its
// children, its observers and the plug-in implementations its boss class names.
// Panels, dialogs, tree rows and their widgets are all Widgets.
#pragma once
#include "host/Subject.h"
#include "host/ui/Widgets.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace host::ui {

class TreeView;
struct Facets;

class Widget final : public IPMUnknown {
public:
    Widget(WidgetKind kind, WidgetID id, ClassID bossClass = kInvalidClass);
    ~Widget() override;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // IPMUnknown: the plug-in's implementations of the boss class first, then
    // the host's own interfaces of the widget kind. Widgets are owned by their
    // parent, panel or dialog; references only count.
    IPMUnknown* QueryInterface(PMIID iid) const override;
    void AddRef() const override { ++fRefs; }
    void Release() const override { --fRefs; }
    // References the plug-in holds now.
    int32 RefCount() const { return fRefs; }

    // The widget behind any interface of its boss, or null.
    static Widget* From(const IPMUnknown* face);

    WidgetKind Kind() const { return fKind; }
    WidgetID ID() const { return fID; }
    void SetID(WidgetID id) { fID = id; }
    ClassID BossClass() const { return fBossClass; }

    // State the scripted user and the print-out read.
    const PMString& Text() const { return fText; }
    void SetText(const PMString& text, bool16 notify);
    bool16 IsEnabledSelf() const { return fEnabled; }
    void SetEnabled(bool16 on);
    bool16 IsVisibleSelf() const { return fVisible; }
    void SetVisible(bool16 on);
    // Enabled and visible, and so are all its parents up to the panel or dialog.
    bool16 IsActionable() const;
    PMReal Value() const { return fValue; }
    void SetValue(PMReal v, bool16 notify);
    ITriStateControlData::TriState TriState() const { return fTriState; }
    void SetTriState(ITriStateControlData::TriState s, bool16 notify);
    std::vector<PMString>& Strings() { return fStrings; }
    const std::vector<PMString>& Strings() const { return fStrings; }
    int32 Selected() const { return fSelected; }
    void SetSelected(int32 index, bool16 notify);
    PMRect Frame() const { return fFrame; }
    void SetFrame(const PMRect& r) { fFrame = r; }
    int32 InvalidateCount() const { return fInvalidations; }
    void CountInvalidate() { ++fInvalidations; }
    RsrcID PictureID() const { return fPicture; }
    void SetPictureID(RsrcID id) { fPicture = id; }
    bool16 Highlighted() const { return fHighlight; }
    void SetHighlighted(bool16 on) { fHighlight = on; }
    // The translated text a user sees (keys are looked up in the string tables).
    PMString DisplayText() const;

    // Attached data.
    bool16 fBoolData = kFalse;
    PMString fStringData;
    int32 fIntData = 0;
    IDFile fFileData;
    int32 fFrameBinding = 0;
    // The panorama of a scrolling view: content bounds, step and position.
    PMRect fPanoramaBounds;
    PMPoint fPanoramaDelta{1.0, 1.0};
    PMPoint fScrollOffset;
    // Moves the panorama's position (no constraint), invalidating when asked;
    // broadcasts the scroll when the position changed.
    void SetScrollPosition(const PMPoint& position, bool16 redraw);
    // A scroll bar's range: its value runs from 0 to this.
    PMReal fScrollMaximum;
    bool16 fClipToSelf = kFalse;

    // Tree of widgets.
    Widget* Parent() const { return fParent; }
    // A tree view's children are its rows: every waiting row is made first.
    const std::vector<std::unique_ptr<Widget>>& Children() const {
        if (fTree)
            MakeWaitingRows();
        return fChildren;
    }
    // The children as they are, without making a tree's waiting rows (for the
    // host's own walks that must not run the plug-in).
    const std::vector<std::unique_ptr<Widget>>& ChildrenAsMade() const { return fChildren; }
    Widget* AddChild(std::unique_ptr<Widget> child, int32 at = -1);
    std::unique_ptr<Widget> RemoveChild(Widget* child);
    void RemoveAllChildren();
    // Depth 1 searches the children only.
    Widget* Find(WidgetID id, int32 depth = 9999) const;
    // The panel or dialog this widget belongs to (the top of its tree).
    Widget* Root();
    // The nearest parent (not this widget) of the kind, or null.
    Widget* Enclosing(WidgetKind kind) const;

    // Observers on this widget's subject, by protocol.
    void Attach(IObserver* observer, PMIID protocol, PMIID observerIID);
    void Detach(IObserver* observer, PMIID protocol, PMIID observerIID);
    bool16 IsAttached(IObserver* observer, PMIID protocol, PMIID observerIID) const;
    // Delivers at once to every observer attached on the protocol.
    void Broadcast(ClassID change, PMIID protocol, void* changedBy = nullptr);
    void BroadcastLazy(ClassID change, PMIID protocol, const void* cookie = nullptr);

    // Runs AutoAttach (or AutoDetach) on every observer implementation of this
    // widget and its children: the host does so when a window opens and closes.
    void AutoAttachAll();
    void AutoDetachAll();
    // Calls WindowShown on every view of the tree.
    void NotifyWindowShown();

    // Tree views carry their state here (null for other kinds).
    TreeView* Tree() const { return fTree.get(); }

    // A panel's or dialog's window title and shown state.
    PMString fTitle;
    bool16 fWindowOpen = kFalse;

    // The plug-in implementation of the boss class for the interface, or null
    // (no reference added).
    IPMUnknown* PlugInFace(PMIID iid) const;
    // The host's default implementation for the interface, ignoring the plug-in's
    // (the base views forward to it).
    IPMUnknown* HostFace(PMIID iid) const;
    // The plug-in's implementation when there is one, else the host's.
    IPMUnknown* HostFaceOrPlugIn(PMIID iid) const;

private:
    void CreatePlugInImplementations();
    void MakeWaitingRows() const;

    WidgetKind fKind;
    WidgetID fID;
    ClassID fBossClass;
    mutable int32 fRefs = 0;
    PMString fText;
    bool16 fEnabled = kTrue;
    bool16 fVisible = kTrue;
    PMReal fValue;
    ITriStateControlData::TriState fTriState = ITriStateControlData::kUnselected;
    std::vector<PMString> fStrings;
    int32 fSelected = -1;
    PMRect fFrame;
    int32 fInvalidations = 0;
    RsrcID fPicture = 0;
    bool16 fHighlight = kFalse;
    Widget* fParent = nullptr;
    std::vector<std::unique_ptr<Widget>> fChildren;
    struct Attachment {
        IObserver* observer;
        PMIID protocol;
        PMIID observerIID;
    };
    std::vector<Attachment> fObservers;
    std::unique_ptr<TreeView> fTree;
    std::unique_ptr<Facets> fFacets;
    struct PlugInImpl {
        PMIID iid;
        ImplementationID impl;
        IPMUnknown* face;
        void* memory;
    };
    std::vector<PlugInImpl> fImpls;
};

} // namespace host::ui
