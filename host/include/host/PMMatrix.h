// Affine transforms of the layout. A point maps as
//   x' = a*x + c*y + tx,   y' = b*x + d*y + ty
// (the y axis points down, as on the page). The modifying operations append a
// transform: m.Rotate(r) first applies m, then the rotation.
#pragma once
#include "host/PMPoint.h"

#include <cmath>
#include <numbers>

class PMMatrix {
public:
    constexpr PMMatrix() = default;
    constexpr PMMatrix(PMReal a, PMReal b, PMReal c, PMReal d, PMReal tx, PMReal ty)
        : fA(a), fB(b), fC(c), fD(d), fTx(tx), fTy(ty) {}

    PMReal A() const { return fA; }
    PMReal B() const { return fB; }
    PMReal C() const { return fC; }
    PMReal D() const { return fD; }
    PMReal Tx() const { return fTx; }
    PMReal Ty() const { return fTy; }

    PMPoint Transform(const PMPoint& p) const {
        return {fA * p.X() + fC * p.Y() + fTx, fB * p.X() + fD * p.Y() + fTy};
    }
    // Transforms a direction (no translation).
    PMPoint TransformDistance(const PMPoint& p) const {
        return {fA * p.X() + fC * p.Y(), fB * p.X() + fD * p.Y()};
    }

    // this, then after.
    PMMatrix Then(const PMMatrix& after) const {
        const PMMatrix& m = after;
        return {m.fA * fA + m.fC * fB,           m.fB * fA + m.fD * fB,
                m.fA * fC + m.fC * fD,           m.fB * fC + m.fD * fD,
                m.fA * fTx + m.fC * fTy + m.fTx, m.fB * fTx + m.fD * fTy + m.fTy};
    }
    PMReal Determinant() const { return fA * fD - fB * fC; }
    // The inverse; the identity when the matrix cannot be inverted.
    PMMatrix Inverse() const {
        double det = Determinant();
        if (std::fabs(det) < 1e-12)
            return {};
        return {fD / det,
                -fB / det,
                -fC / det,
                fA / det,
                (fC * fTy - fD * fTx) / det,
                (fB * fTx - fA * fTy) / det};
    }

    // Angles in degrees.
    PMMatrix& Rotate(PMReal degrees) {
        double r = degrees * std::numbers::pi / 180.0;
        double c = std::cos(r), s = std::sin(r);
        *this = Then({c, s, -s, c, 0, 0});
        return *this;
    }
    PMMatrix& SkewHorizontal(PMReal degrees) {
        *this = Then({1, 0, std::tan(degrees * std::numbers::pi / 180.0), 1, 0, 0});
        return *this;
    }
    PMMatrix& Scale(PMReal sx, PMReal sy) {
        *this = Then({sx, 0, 0, sy, 0, 0});
        return *this;
    }
    PMMatrix& Translate(PMReal dx, PMReal dy) {
        *this = Then({1, 0, 0, 1, dx, dy});
        return *this;
    }

    // The rotation in degrees, as the decomposition rotation * skew * scale gives it.
    PMReal GetRotationAngle() const { return std::atan2(fB, fA) * 180.0 / std::numbers::pi; }
    PMReal GetXScale() const { return std::hypot(fA, fB); }
    PMReal GetYScale() const {
        double sx = GetXScale();
        return sx == 0 ? 0.0 : Determinant() / sx;
    }
    PMReal GetSkewAngle() const {
        double sx = GetXScale();
        if (sx == 0)
            return 0.0;
        double dot = fA * fC + fB * fD;
        return std::atan2(dot / sx, Determinant() / sx) * 180.0 / std::numbers::pi;
    }
    bool IsIdentity() const { return *this == PMMatrix(); }

    friend bool operator==(const PMMatrix& x, const PMMatrix& y) {
        return x.fA == y.fA && x.fB == y.fB && x.fC == y.fC && x.fD == y.fD && x.fTx == y.fTx &&
               x.fTy == y.fTy;
    }

private:
    PMReal fA = 1, fB = 0, fC = 0, fD = 1, fTx = 0, fTy = 0;
};

// One point of a path: the anchor and the two direction points.
struct PMPathPoint {
    enum PointType { kSmooth = 0, kCorner = 1, kLine = 2 };
    PMPoint left, anchor, right;
    int32 type = kCorner;
    PMPathPoint() = default;
    explicit PMPathPoint(const PMPoint& p, int32 t = kCorner)
        : left(p), anchor(p), right(p), type(t) {}
    PMPathPoint(const PMPoint& l, const PMPoint& a, const PMPoint& r, int32 t = kSmooth)
        : left(l), anchor(a), right(r), type(t) {}
    friend bool operator==(const PMPathPoint&, const PMPathPoint&) = default;
};

namespace Transform {
// The coordinate space a transform is expressed in.
enum CoordinateSpaceKind : int32 {
    kPasteboardCoordinates = 0,
    kParentCoordinates = 1,
    kInnerCoordinates = 2,
    kSpreadCoordinates = 3,
};
class CoordinateSpace {
public:
    constexpr CoordinateSpace(int32 kind = kPasteboardCoordinates) : fKind(kind) {}
    constexpr int32 Kind() const { return fKind; }
    static CoordinateSpace PasteboardCoordinates() { return {kPasteboardCoordinates}; }
    static CoordinateSpace ParentCoordinates() { return {kParentCoordinates}; }
    static CoordinateSpace InnerCoordinates() { return {kInnerCoordinates}; }
    static CoordinateSpace SpreadCoordinates() { return {kSpreadCoordinates}; }

private:
    int32 fKind;
};
} // namespace Transform
