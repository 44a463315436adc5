// The widget interfaces the plug-in calls. Every widget is a boss: the host
// answers these interfaces itself, and the plug-in's own implementations named
// by the widget's boss class (observers, views, tree adapters, handlers, tips)
// live beside them.
#pragma once
#include "host/IDFile.h"
#include "host/PMString.h"
#include "host/ui/UIGeometry.h"
#include "host/ui/UIIDs.h"

class IPanelControlData;

// Widget kinds a layout can name.
enum class WidgetKind {
    kPanel, // a panel or group that holds other widgets
    kStaticText,
    kEditText,
    kPasswordText, // masked; its value is never shown or stored by the host
    kNumberEdit,
    kButton,
    kCheckBox,
    kDropDown,
    kStringList,
    kPicture,
    kTreeView,
    kListArea, // list and thumbnail areas whose children the plug-in creates
    kTreeNode, // one tree row
    kExpander,
    kScrollBar,
    kCustom, // drawn by the plug-in's own view
};

class IControlView : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ICONTROLVIEW };
    virtual WidgetID GetWidgetID() const = 0;
    virtual void SetWidgetID(WidgetID id) = 0;
    virtual void Enable(bool16 enable = kTrue, bool16 invalidate = kTrue) = 0;
    virtual void Disable(bool16 invalidate = kTrue) = 0;
    virtual bool16 IsEnabled() const = 0;
    virtual void Show(bool16 doShow = kTrue) = 0;
    virtual void Hide() = 0;
    virtual bool16 IsVisible() const = 0;
    virtual void Invalidate() = 0;
    virtual PMRect GetFrame() const = 0;
    virtual void SetFrame(const PMRect& frame, bool16 invalidate = kTrue) = 0;
    virtual void MoveTo(const PMPoint& topLeft, bool16 invalidate = kTrue) = 0;
    // The smallest size the view accepts for a wanted size.
    virtual PMPoint ConstrainDimensions(const PMPoint& dimensions) const = 0;
    virtual void Resize(const PMPoint& dimensions, bool16 invalidate = kTrue) = 0;
    // Called when the window holding the view is shown or hidden.
    virtual void WindowShown() = 0;
    virtual void WindowHidden() = 0;
    // Picture resource of icon and picture widgets.
    virtual RsrcID GetRsrcID() const = 0;
    virtual void SetRsrcID(RsrcID id) = 0;
    virtual void SetHighlight(bool16 on) = 0;
    virtual bool16 IsHighlighted() const = 0;
    virtual void SetFrameBinding(int32 binding) = 0;
    virtual void SetClipToSelfEnabled(bool16 on) = 0;
};

class ITextControlData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ITEXTCONTROLDATA };
    virtual void SetString(const PMString& text, bool16 invalidate = kTrue,
                           bool16 notify = kTrue) = 0;
    virtual PMString GetString() const = 0;
};

class ITextValue : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ITEXTVALUE };
    virtual void SetTextValue(const PMReal& value, bool16 invalidate = kTrue,
                              bool16 notify = kTrue) = 0;
    virtual PMReal GetTextValue() const = 0;
};

class ITriStateControlData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ITRISTATECONTROLDATA };
    enum TriState { kUnselected = 0, kUnknown = 1, kSelected = 2 };
    virtual void SetState(TriState state, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual TriState GetState() const = 0;
    bool16 IsSelected() const { return GetState() == kSelected; }
    void Select(bool16 invalidate = kTrue, bool16 notify = kTrue) {
        SetState(kSelected, invalidate, notify);
    }
    void Deselect(bool16 invalidate = kTrue, bool16 notify = kTrue) {
        SetState(kUnselected, invalidate, notify);
    }
};

class IBooleanControlData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IBOOLEANCONTROLDATA };
    virtual void Set(bool16 state, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual bool16 Get() const = 0;
};

class IStringListControlData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ISTRINGLISTCONTROLDATA };
    static constexpr int32 kEnd = -2;
    virtual void AddString(const PMString& text, int32 position = kEnd, bool16 invalidate = kTrue,
                           bool16 notify = kTrue) = 0;
    virtual void ReplaceString(int32 index, const PMString& text, bool16 invalidate = kTrue,
                               bool16 notify = kTrue) = 0;
    virtual void RemoveString(int32 index, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual void Clear(bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual PMString GetString(int32 index) const = 0;
    virtual int32 Length() const = 0;
    // Index of the first equal string, -1 when absent.
    virtual int32 GetIndex(const PMString& text) const = 0;
};

class IDropDownListController : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IDROPDOWNLISTCONTROLLER };
    static constexpr int32 kNoSelection = -1;
    virtual void Select(int32 index, bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
    virtual int32 GetSelected() const = 0;
};

class IPanelControlData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IPANELCONTROLDATA };
    // The widget with the ID among the children, down to depth levels (1: the
    // children only); null when absent. No reference is added.
    virtual IControlView* FindWidget(WidgetID id, int32 depth = 9999) const = 0;
    virtual int32 Length() const = 0;
    virtual IControlView* GetWidget(int32 index) const = 0;
    virtual int32 GetIndex(const IControlView* child) const = 0;
    // Takes a widget created by the host (host::ui::CreateWidgetFromResource) as the last child.
    virtual void AddWidget(IControlView* child, int32 at = -1, bool16 invalidate = kTrue) = 0;
    virtual void RemoveWidget(IControlView* child, bool16 invalidate = kTrue) = 0;
    virtual void ReleaseAll(bool16 invalidate = kTrue) = 0;
};

// The widget's parent chain: the nearest enclosing boss that has the interface.
class IWidgetParent : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IWIDGETPARENT };
    virtual IPMUnknown* GetParent() const = 0;
    // Adds a reference to the answer.
    virtual IPMUnknown* QueryParentFor(PMIID iid) const = 0;
};

// Data the plug-in attaches to a widget.
class IBoolData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IBOOLDATA };
    virtual void Set(bool16 v) = 0;
    virtual bool16 GetBool() const = 0;
};
class IStringData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ISTRINGDATA };
    virtual void Set(const PMString& v) = 0;
    virtual PMString GetString() const = 0;
};
class IIntData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IINTDATA };
    virtual void Set(int32 v) = 0;
    virtual int32 GetInt() const = 0;
};
class ISysFileData : public IPMUnknown {
public:
    enum { kDefaultIID = IID_ISYSFILEDATA };
    virtual void Set(const IDFile& f) = 0;
    virtual IDFile GetSysFile() const = 0;
};

// A scrolling view's position over its content. The position grows
// downwards and to the right from the bounds' origin; the "_neg" calls give
// and take it negated, as the content's offset in the view. ScrollBy moves by
// what ConstrainBy makes of the delta, ScrollTo_neg to what ConstrainTo makes
// of the position; a move broadcasts kPanoramaScrollMessage on the protocol
// IID_IPANORAMA of the widget's subject.
class IPanorama : public IPMUnknown {
public:
    enum { kDefaultIID = IID_IPANORAMA };
    // The content's bounds.
    virtual PMRect GetBounds() const = 0;
    virtual PMReal GetCentralBorderWhiteSpace() const = 0;
    // One scroll unit (a line of the scroll bar).
    virtual void GetPanoramaDelta(PMPoint& delta) const = 0;
    virtual void ScrollBy(const PMPoint& delta, bool16 redraw = kTrue,
                          const PMRect* clip = nullptr) = 0;
    virtual void ScrollTo_neg(const PMPoint& offset, bool16 redraw = kTrue,
                              const PMRect* clip = nullptr) = 0;
    virtual PMPoint GetScrollOffset_neg() const = 0;
    virtual void SavePerspective() = 0;
    virtual void RestorePerspective() = 0;
    // The position a wanted position becomes, and the delta a wanted delta.
    virtual PMPoint ConstrainTo(const PMPoint& position) const = 0;
    virtual PMPoint ConstrainBy(const PMPoint& delta) const = 0;
};

// How a widget's frame follows its parent's when the parent is resized: its
// right edge, its bottom edge, or neither (the default).
enum WidgetFrameBinding : int32 {
    kBindNone = 0,
    kBindLeftTop = 1, // stays where it is
    kBindRight = 2,
    kBindBottom = 4,
};
