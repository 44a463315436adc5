// Geometry used by the widget interfaces: the host's points and rectangles.
#pragma once
#if __has_include("host/PMPoint.h")
#include "host/PMPoint.h"
#else
#include "host/PMReal.h"

class PMPoint {
public:
    constexpr PMPoint() = default;
    constexpr PMPoint(PMReal x, PMReal y) : fX(x), fY(y) {}
    PMReal X() const { return fX; }
    PMReal Y() const { return fY; }
    void X(PMReal x) { fX = x; }
    void Y(PMReal y) { fY = y; }

private:
    PMReal fX, fY;
};

class PMRect {
public:
    constexpr PMRect() = default;
    constexpr PMRect(PMReal l, PMReal t, PMReal r, PMReal b) : fL(l), fT(t), fR(r), fB(b) {}
    PMReal Left() const { return fL; }
    PMReal Top() const { return fT; }
    PMReal Right() const { return fR; }
    PMReal Bottom() const { return fB; }
    PMReal Width() const { return fR - fL; }
    PMReal Height() const { return fB - fT; }

private:
    PMReal fL, fT, fR, fB;
};
#endif
