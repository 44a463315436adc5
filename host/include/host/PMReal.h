// The host's real number: a double compared with a small tolerance.
#pragma once
#include <cmath>
#include <compare>

class PMReal {
public:
    constexpr PMReal() = default;
    constexpr PMReal(double v) : fValue(v) {}
    constexpr operator double() const { return fValue; }
    constexpr double Value() const { return fValue; }
    PMReal& operator+=(PMReal o) {
        fValue += o.fValue;
        return *this;
    }
    PMReal& operator-=(PMReal o) {
        fValue -= o.fValue;
        return *this;
    }
    PMReal& operator*=(PMReal o) {
        fValue *= o.fValue;
        return *this;
    }
    PMReal& operator/=(PMReal o) {
        fValue /= o.fValue;
        return *this;
    }
    // Equality holds within an absolute 1e-4, so 1.00005 == 1.0. It is not transitive, and
    // orderings such as < go through double and stay exact.
    friend bool operator==(PMReal a, PMReal b) {
        return std::fabs(a.fValue - b.fValue) < kTolerance;
    }
    friend bool operator!=(PMReal a, PMReal b) { return !(a == b); }

    static constexpr double kTolerance = 1e-4;

private:
    double fValue = 0.0;
};

inline PMReal ToPMReal(double v) {
    return PMReal(v);
}
inline double ToDouble(PMReal v) {
    return v.Value();
}
// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
inline int ToInt32(PMReal v) {
    return static_cast<int>(std::lround(v.Value()));
}
