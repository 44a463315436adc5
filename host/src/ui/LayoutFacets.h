// The layout widget's own interfaces (WidgetFacets.def): its layout data and
// view helper, over the front document's layout view.
#pragma once
#include "host/ui/LayoutView.h"

namespace host::ui {

class Widget;

class LayoutControlData final : public ILayoutControlData {
public:
    explicit LayoutControlData(Widget& w) : fW(w) {}
    IPMUnknown* QueryInterface(PMIID iid) const override;
    void AddRef() const override;
    void Release() const override;
    IDocument* GetDocument() const override;
    UIDRef GetSpreadRef() const override;
    UID GetPage() const override;
    UIDRef GetActiveDocLayer() const override;

private:
    Widget& fW;
};

class LayoutViewHelper final : public ILayoutControlViewHelper {
public:
    explicit LayoutViewHelper(Widget& w) : fW(w) {}
    IPMUnknown* QueryInterface(PMIID iid) const override;
    void AddRef() const override;
    void Release() const override;
    UIDRef HitTestPageItem(const PMPoint& point, PMIID filterIID, PMIID secondIID,
                           int32 flags) const override;

private:
    Widget& fW;
};

// The spread the layout view shows: the one ShowSpread chose, else the
// current one; kInvalidUID without a front document.
UID ShownSpread();

} // namespace host::ui
