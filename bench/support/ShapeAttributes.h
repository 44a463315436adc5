// The graphic attributes a one-list peer gives a shape in one command: its
// fill and the line settings the page builder's recipe leaves on every item
// it makes (butt caps, miter joins, a miter limit of 0, the stroke centred,
// no arrowheads).
#pragma once
#include "host/model/Commands.h"

namespace bench {

inline host::model::AttributeList ShapeAttributes(UID fill) {
    using namespace host::model;
    AttributeList attrs;
    attrs.Set(prop::kFillColor, fill);
    attrs.Set(prop::kLineCap, int32(0));
    attrs.Set(prop::kLineJoin, int32(0));
    attrs.Set(prop::kMiterLimit, 0.0);
    attrs.Set(prop::kStrokeAlignment, int32(0));
    attrs.Set(prop::kArrowEnd, ClassValue{});
    attrs.Set(prop::kArrowStart, ClassValue{});
    return attrs;
}

} // namespace bench
