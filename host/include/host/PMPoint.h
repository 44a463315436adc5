// Points and rectangles of the layout, in points (1/72 inch).
#pragma once
#include "host/PMReal.h"
#include "host/Types.h"

#include <algorithm>

class PMPoint {
public:
    constexpr PMPoint() = default;
    constexpr PMPoint(PMReal x, PMReal y) : fX(x), fY(y) {}
    PMReal X() const { return fX; }
    PMReal Y() const { return fY; }
    void X(PMReal x) { fX = x; }
    void Y(PMReal y) { fY = y; }
    friend bool operator==(const PMPoint& a, const PMPoint& b) {
        return a.fX == b.fX && a.fY == b.fY;
    }
    friend PMPoint operator+(PMPoint a, PMPoint b) { return {a.fX + b.fX, a.fY + b.fY}; }
    friend PMPoint operator-(PMPoint a, PMPoint b) { return {a.fX - b.fX, a.fY - b.fY}; }

private:
    PMReal fX, fY;
};

// Stored as the left, top, right and bottom edges. With y pointing down, top is normally below
// bottom in value, but nothing here keeps the edges ordered.
class PMRect {
public:
    // Index of a point of the rectangle (GetPoint).
    enum PointIndex {
        kTopLeft = 0,
        kTopCenter,
        kTopRight,
        kLeftCenter,
        kCenter,
        kRightCenter,
        kBottomLeft,
        kBottomCenter,
        kBottomRight
    };

    constexpr PMRect() = default;
    constexpr PMRect(PMReal l, PMReal t, PMReal r, PMReal b) : fL(l), fT(t), fR(r), fB(b) {}
    PMRect(const PMPoint& topLeft, const PMPoint& bottomRight)
        : fL(topLeft.X()), fT(topLeft.Y()), fR(bottomRight.X()), fB(bottomRight.Y()) {}

    PMReal Left() const { return fL; }
    PMReal Top() const { return fT; }
    PMReal Right() const { return fR; }
    PMReal Bottom() const { return fB; }
    void Left(PMReal v) { fL = v; }
    void Top(PMReal v) { fT = v; }
    void Right(PMReal v) { fR = v; }
    void Bottom(PMReal v) { fB = v; }
    PMReal Width() const { return fR - fL; }
    PMReal Height() const { return fB - fT; }
    PMPoint LeftTop() const { return {fL, fT}; }
    PMPoint RightBottom() const { return {fR, fB}; }
    PMPoint GetCenter() const { return {(fL + fR) / 2.0, (fT + fB) / 2.0}; }
    // Indexes a 3 x 3 grid: index % 3 picks the column and index / 3 the row. For example,
    // kRightCenter (5) gives xs[2] and ys[1], the right edge at mid height. Indexes outside 0..8
    // are clamped first, so -3 gives the top left and 12 the bottom right.
    PMPoint GetPoint(int32 index) const {
        const double xs[3] = {fL, (fL + fR) / 2.0, fR};
        const double ys[3] = {fT, (fT + fB) / 2.0, fB};
        index = std::clamp<int32>(index, 0, 8);
        return {xs[index % 3], ys[index / 3]};
    }
    void SetWidth(PMReal w) { fR = fL + w; }
    void SetHeight(PMReal h) { fB = fT + h; }
    void SetDimensions(PMReal w, PMReal h) {
        SetWidth(w);
        SetHeight(h);
    }
    // Width and height are read before left and top change, because SetDimensions measures from
    // the new corner. For example, (0,0,10,20) moved to (5,5) becomes (5,5,15,25).
    void MoveTo(const PMPoint& topLeft) {
        PMReal w = Width(), h = Height();
        fL = topLeft.X();
        fT = topLeft.Y();
        SetDimensions(w, h);
    }
    void CenterOn(const PMPoint& c) {
        PMReal w = Width(), h = Height();
        fL = c.X() - w / 2.0;
        fT = c.Y() - h / 2.0;
        SetDimensions(w, h);
    }
    // Edges count as inside. The comparisons convert to double, so they are exact and use no
    // tolerance.
    bool PointIn(const PMPoint& p) const {
        return p.X() >= fL && p.X() <= fR && p.Y() >= fT && p.Y() <= fB;
    }
    // Strict comparisons mean rectangles that only share an edge do not intersect, even though
    // PointIn counts that edge's points as inside both.
    bool Intersects(const PMRect& o) const {
        return fL < o.fR && o.fL < fR && fT < o.fB && o.fT < fB;
    }
    // Smallest rectangle holding both.
    PMRect Union(const PMRect& o) const {
        // An empty or inverted rectangle is not skipped. A union with a default (0,0,0,0)
        // rectangle stretches to take in the origin.
        return {std::min<double>(fL, o.fL), std::min<double>(fT, o.fT), std::max<double>(fR, o.fR),
                std::max<double>(fB, o.fB)};
    }
    friend bool operator==(const PMRect& a, const PMRect& b) {
        return a.fL == b.fL && a.fT == b.fT && a.fR == b.fR && a.fB == b.fB;
    }

private:
    PMReal fL, fT, fR, fB;
};
