#include "HitTestHelper.h"

#include "host/model/Database.h"
#include "host/ui/LayoutView.h"

namespace {

// The host's page-item hit test answers with the flags value 2 (the items
// of the view's spread).
constexpr int32 kHitTestFlags = 2;

bool IsFrame(const host::model::Object& o) {
    return o.kind == host::model::Kind::kSpline;
}

} // namespace

UIDRef HitTestHelper::QueryHitGraphicFrame(const ILayoutControlViewHelper* view,
                                           const PMPoint& point) const {
    if (!view)
        return UIDRef::gNull;
    UIDRef hit =
        view->HitTestPageItem(point, IID_IFRAMEHITTESTFILTER, IID_IGEOMETRY, kHitTestFlags);
    if (hit == UIDRef::gNull)
        return UIDRef::gNull;
    return QueryAssociatedGraphicFrame(hit);
}

UIDRef HitTestHelper::QueryAssociatedGraphicFrame(const UIDRef& item) const {
    auto* db = dynamic_cast<host::model::Database*>(item.GetDataBase());
    if (!db)
        return UIDRef::gNull;
    // Bounded: a model's hierarchy is a tree, but a bad one must not hang a drop.
    UID at = item.GetUID();
    for (int32 depth = 0; depth < 256; ++depth) {
        const host::model::Object* o = db->Find(at);
        if (!o)
            return UIDRef::gNull;
        if (IsFrame(*o))
            return UIDRef(db, at);
        if (o->parent == kInvalidUID || o->parent == at)
            return UIDRef::gNull;
        at = o->parent;
    }
    return UIDRef::gNull;
}

UIDRef HitTestHelper::QueryHitGroup(const ILayoutControlViewHelper* view,
                                    const PMPoint& point) const {
    if (!view)
        return UIDRef::gNull;
    return view->HitTestPageItem(point, IID_IGROUPHITTESTFILTER, IID_IGEOMETRY, kHitTestFlags);
}
