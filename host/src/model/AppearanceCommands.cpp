// Commands of page-item appearance: blend mode and the fittings of a frame's
// content.
#include "CommandSupport.h"

#include <algorithm>

namespace host::model {

namespace {

// Runs fit on each item's content (skipping items without any) as one command.
ErrorCode FitContent(ClassID cls, const UIDList& items,
                     void (*fit)(Geometry& content, const PMRect& contentBox,
                                 const PMRect& frame)) {
    Database* db = DBOf(items);
    if (!db)
        return kFailure;
    for (UID u : items)
        if (!db->Find(u))
            return kFailure;
    return RunCommand(cls, items, [&] {
        for (UID u : items) {
            UID content = ContentOf(*db, u);
            Object* c = db->Find(content);
            if (!c || !c->geometry)
                continue;
            PMRect box = c->geometry->bounds;
            if (box.Width() <= 0 || box.Height() <= 0)
                continue;
            fit(*c->geometry, box, Bounds(*db, u));
        }
        return kSuccess;
    });
}

// Places the content box, scaled by sx and sy, with its top left at (x, y) of
// the frame's inner coordinates.
void Put(Geometry& g, const PMRect& box, double sx, double sy, double x, double y) {
    g.toParent = PMMatrix(sx, 0, 0, sy, x - box.Left() * sx, y - box.Top() * sy);
}

void ToFrame(Geometry& g, const PMRect& box, const PMRect& f) {
    Put(g, box, f.Width() / box.Width(), f.Height() / box.Height(), f.Left(), f.Top());
}

void Centre(Geometry& g, const PMRect& box, const PMRect& f) {
    double sx = g.toParent.GetXScale(), sy = g.toParent.GetYScale();
    Put(g, box, sx, sy, f.Left() + (f.Width() - box.Width() * sx) / 2,
        f.Top() + (f.Height() - box.Height() * sy) / 2);
}

void Proportional(Geometry& g, const PMRect& box, const PMRect& f, bool fill) {
    double sx = f.Width() / box.Width(), sy = f.Height() / box.Height();
    double s = fill ? std::max(sx, sy) : std::min(sx, sy);
    // Kept at the frame's top left, as the host does; centring is its own step.
    Put(g, box, s, s, f.Left(), f.Top());
}

} // namespace

namespace cmd {

ErrorCode SetBlendMode(const UIDList& items, int32 mode) {
    if (mode < 0 || mode > 17)
        return kFailure;
    return ChangeEach(kSetBlendModeCmdBoss, items, [&](Object& o) {
        o.attrs.Set(prop::kBlendMode, mode);
        return true;
    });
}

ErrorCode FitContentToFrame(const UIDList& items) {
    return FitContent(kFitContentToFrameCmdBoss, items, ToFrame);
}

ErrorCode CenterContent(const UIDList& items) {
    return FitContent(kCenterContentCmdBoss, items, Centre);
}

ErrorCode FitContentProportionally(const UIDList& items) {
    return FitContent(
        kFitContentPropCmdBoss, items,
        [](Geometry& g, const PMRect& box, const PMRect& f) { Proportional(g, box, f, false); });
}

ErrorCode FillFrameProportionally(const UIDList& items) {
    return FitContent(
        kFillFramePropCmdBoss, items,
        [](Geometry& g, const PMRect& box, const PMRect& f) { Proportional(g, box, f, true); });
}

} // namespace cmd

} // namespace host::model
