// Whole numbers from reals that may hold any value. A document file keeps
// every finite attribute value as it was written, and jobs and server replies
// carry what their authors put there, so such a real becomes an integer only
// through one of these: a cast of a value the integer cannot hold is
// undefined.
#pragma once
#include "host/Types.h"

#include <limits>
#include <type_traits>

namespace host {

// True when v's whole part (toward zero, as a cast takes it) fits Int; false
// for NaN.
template <class Int> constexpr bool WholeFits(double v) {
    static_assert(std::is_integral_v<Int> && sizeof(Int) <= 4,
                  "both bounds must be exact as doubles");
    using Limits = std::numeric_limits<Int>;
    return v > double(Limits::min()) - 1.0 && v < double(Limits::max()) + 1.0;
}

// v's whole part when Int holds it, else the fallback: for codes and counts
// whose reader already has a value for one it cannot use.
template <class Int> constexpr Int WholeOr(double v, Int fallback) {
    return WholeFits<Int>(v) ? static_cast<Int>(v) : fallback;
}

// v's whole part kept within [low, high]: the nearest value the rule allows.
// NaN gives low.
template <class Int> constexpr Int WholeWithin(double v, Int low, Int high) {
    if (!(v >= double(low)))
        return low;
    if (v >= double(high))
        return high;
    return static_cast<Int>(v);
}

} // namespace host
