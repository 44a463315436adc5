// The layout view's data and hit test, and the view's points on the
// pasteboard, over the front document.
#include "LayoutFacets.h"

#include "DragSession.h"
#include "host/model/Application.h"
#include "host/model/Commands.h"
#include "host/model/Document.h"
#include "host/ui/Widget.h"

namespace host::ui {

using namespace host::model;

namespace {

// Index into the document's spreads chosen by ShowSpread; negative or out-of-range values mean
// following the current page.
int32 gShownSpread = -1;

// A front document counts only if it has a layout view, so the methods using it answer null or
// invalid otherwise.
IDocument* Front() {
    auto& app = Application::Get();
    IDocument* doc = app.FrontDocument();
    return doc && app.HasLayoutView(doc) ? doc : nullptr;
}

// The current page's spread, else the first spread, else kInvalidUID when the document has none.
UID CurrentSpread(IDocument* doc) {
    const Database& db = *doc->GetDataBase();
    UID page = Application::Get().CurrentPage(doc);
    UID spread = page != kInvalidUID ? SpreadOf(db, page) : kInvalidUID;
    if (spread == kInvalidUID) {
        auto spreads = Spreads(db);
        spread = spreads.empty() ? kInvalidUID : spreads[0];
    }
    return spread;
}

// The spread's pages' bounds on the pasteboard.
PMRect PagesBox(const Database& db, UID spread) {
    // Union of the spread's page bounds; a spread without pages leaves the default rectangle.
    PMRect box;
    bool first = true;
    for (UID page : PagesOfSpread(db, spread)) {
        PMRect r = BoundsInPasteboard(db, page);
        box = first ? r : box.Union(r);
        first = false;
    }
    return box;
}

} // namespace

UID ShownSpread() {
    IDocument* doc = Front();
    if (!doc)
        return kInvalidUID;
    auto spreads = Spreads(*doc->GetDataBase());
    // With three spreads, ShowSpread(1) shows spreads[1] while ShowSpread(5) falls back to the
    // current spread.
    if (gShownSpread >= 0 && gShownSpread < static_cast<int32>(spreads.size()))
        return spreads[static_cast<size_t>(gShownSpread)];
    return CurrentSpread(doc);
}

IPMUnknown* LayoutControlData::QueryInterface(PMIID iid) const {
    return fW.QueryInterface(iid);
}
void LayoutControlData::AddRef() const {
    fW.AddRef();
}
void LayoutControlData::Release() const {
    fW.Release();
}
IDocument* LayoutControlData::GetDocument() const {
    return Front();
}
UIDRef LayoutControlData::GetSpreadRef() const {
    IDocument* doc = Front();
    if (!doc)
        return UIDRef::gNull;
    // This follows the current page's spread, not the one chosen by ShowSpread.
    UID spread = CurrentSpread(doc);
    return spread == kInvalidUID ? UIDRef::gNull : UIDRef(doc->GetDataBase(), spread);
}
UID LayoutControlData::GetPage() const {
    IDocument* doc = Front();
    return doc ? Application::Get().CurrentPage(doc) : kInvalidUID;
}
UIDRef LayoutControlData::GetActiveDocLayer() const {
    IDocument* doc = Front();
    UID layer = doc ? Application::Get().ChosenLayer(doc) : kInvalidUID;
    return layer == kInvalidUID ? UIDRef::gNull : UIDRef(doc->GetDataBase(), layer);
}

IPMUnknown* LayoutViewHelper::QueryInterface(PMIID iid) const {
    return fW.QueryInterface(iid);
}
void LayoutViewHelper::AddRef() const {
    fW.AddRef();
}
void LayoutViewHelper::Release() const {
    fW.Release();
}
UIDRef LayoutViewHelper::HitTestPageItem(const PMPoint& point, PMIID filterIID, PMIID secondIID,
                                         int32) const {
    IDocument* doc = Front();
    // Only geometry hit tests with the frame or group filter are answered; the pasteboard point is
    // converted into the found spread's own coordinates through the inverse of its
    // spread-to-pasteboard transform, and the frame filter asks HitTest for frames.
    if (!doc || secondIID != IID_IGEOMETRY ||
        (filterIID != IID_IFRAMEHITTESTFILTER && filterIID != IID_IGROUPHITTESTFILTER))
        return UIDRef::gNull;
    Database& db = *doc->GetDataBase();
    UIDRef spread = LayoutUtils::QuerySpreadAtPoint(nullptr, point);
    if (spread == UIDRef::gNull)
        return UIDRef::gNull;
    PMPoint inSpread = SpreadToPasteboard(db, spread.GetUID()).Inverse().Transform(point);
    UID hit = HitTest(db, spread.GetUID(), inSpread, filterIID == IID_IFRAMEHITTESTFILTER);
    return hit == kInvalidUID ? UIDRef::gNull : UIDRef(&db, hit);
}

} // namespace host::ui

namespace LayoutUtils {

using namespace host::model;

IControlView* QueryFrontLayoutView() {
    if (!host::model::Application::Get().FrontDocument())
        return nullptr;
    // LayoutWidget is reached only once a front document exists.
    return static_cast<IControlView*>(host::ui::LayoutWidget()->QueryInterface(IID_ICONTROLVIEW));
}

PMPoint GlobalToPasteboard(const IControlView*, const PMPoint& viewPoint) {
    IDocument* doc = host::model::Application::Get().FrontDocument();
    UID spread = host::ui::ShownSpread();
    if (!doc || spread == kInvalidUID)
        return viewPoint;
    const Database& db = *doc->GetDataBase();
    auto pages = PagesOfSpread(db, spread);
    // The view's origin is the first page's left-top, e.g. a page at (100, 50) maps view point
    // (10, 20) to (110, 70); a spread without pages uses (0, 0), and without a document or spread
    // the point is returned unchanged.
    PMPoint origin = pages.empty() ? PMPoint() : BoundsInPasteboard(db, pages[0]).LeftTop();
    return PMPoint(origin.X() + viewPoint.X(), origin.Y() + viewPoint.Y());
}

UIDRef QuerySpreadAtPoint(const IControlView*, const PMPoint& point) {
    IDocument* doc = host::model::Application::Get().FrontDocument();
    if (!doc)
        return UIDRef::gNull;
    Database& db = *doc->GetDataBase();
    // Each spread's pages box grows by half the gap between spreads on every side; where bands
    // overlap, the first spread in order whose band holds the point wins.
    const double margin = kSpreadGap / 2;
    for (UID spread : Spreads(db)) {
        PMRect box = host::ui::PagesBox(db, spread);
        PMRect band(box.Left() - margin, box.Top() - margin, box.Right() + margin,
                    box.Bottom() + margin);
        if (band.PointIn(point))
            return UIDRef(&db, spread);
    }
    return UIDRef::gNull;
}

void ShowSpread(int32 index) {
    // Any index is stored; ShownSpread ignores values outside the spread list.
    host::ui::gShownSpread = index;
}

} // namespace LayoutUtils
