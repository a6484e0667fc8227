#pragma once
// One cubic Bezier segment and the numeric toolkit shared by the path model, the cutter command
// builders, the exporters and the shape effects: arc length and the parameter at a length,
// splitting, exact bounds, flatness and intersection with a line segment.

#include "geometry/math/Point.h"

#include <vector>

class CZR_CubicBezier {
public:
    CZR_CubicBezier() = default;
    CZR_CubicBezier(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3)
        : start(p0), control1(p1), control2(p2), end(p3)
    {
    }

    PointD start; // P0
    PointD control1; // P1, leaves P0
    PointD control2; // P2, enters P3
    PointD end; // P3
    double length = 0.0;

    // Sampled length: 50 chords, each measured in single precision (the cutter builders and the
    // flattening step counts are tuned to this value). Stores it in `length`.
    double Length();
    // Bounds of what Length gives, without its walk: the chord from P0 to P3 below, the control
    // polygon above, each widened past the walk's rounding. Callers that only need which side of
    // a threshold the length falls decide from these when both fall on the same side. The upper
    // bound is infinite (or not a number) for curves too long to bound, or not finite.
    void LengthBounds(double& lower, double& upper) const;
    // Arc length integrated to about 1e-12 relative, for callers that need the true length.
    double ArcLength() const;

    // Walks the same 50 chords as Length; true with the parameter where the walked length first
    // exceeds target, false (total stored in `length`, parameter untouched) when the curve is not
    // longer than target. With fromEnd the walk starts at P3 and the parameter is that of the
    // reversed curve. A negative target counts as 0; a target that is not a number gives false.
    [[nodiscard]] bool ParameterAtLength(double target, double& parameter, bool fromEnd);

    void Split(double t, CZR_CubicBezier& left, CZR_CubicBezier& right) const;
    // Pieces [0, a], [a, b], [b, 1]. Parameters are clamped to [0, 1] and ordered; with b = 0 the
    // first two pieces are the single point P0 and the last is the whole curve.
    void SplitInThree(CZR_CubicBezier& first, CZR_CubicBezier& middle, CZR_CubicBezier& last, double a, double b) const;

    // Exact box of the curve: min x, min y, max x, max y.
    void GetBoundingBox(double box[4]) const;
    bool IsFlat(double tolerance) const;
    int IntersectSegment(const PointD& a, const PointD& b, std::vector<PointD>& points,
                         std::vector<double>& parameters) const;

    // Point at t by de Casteljau's construction.
    PointD PointAt(double t) const;
    // Point at t from the Bernstein form, relative to P0.
    PointD BernsteinPointAt(double t) const;
};

// Appends the roots of a·t² + b·t + c = 0 that lie in [0, 1]; returns how many.
int QuadraticRootsInUnitInterval(std::vector<double>& roots, double c, double a, double b);
// Point of the degree-n Bezier (1 <= n <= 3) with control points points[0..n] at t.
PointD& EvaluateBezierPolygon(PointD& out, int degree, const PointD* points, double t);
// One de Casteljau step of the cubic p0..p3 at t, with t and the interpolation as the flattening
// and the length walk use them.
PointD DeCasteljau(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3, double t);
