#pragma once
// Approximates a cubic Bezier segment by a chain of circular arcs and straight lines, for cutters
// that take arc commands: the curve is fitted with a biarc (two tangent-continuous arcs meeting at
// a connection point), and a piece that deviates too much is split in two and each half fitted
// again. Lengths are in the caller's units (the command builder's device units).

#include "geometry/math/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

struct BiarcFitSettings {
    int32_t maxDepth = 4; // subdivision levels; pieces at this depth are not split further
    bool splitShortArcs = true; // an arc whose chord is under 10 is emitted as a line
    double minRadius = 0.1; // an arc whose radius is below its square is rejected
    double maxError = 1.0; // largest accepted deviation of the curve from its biarc
    double angleTolerance = 0.001; // radians; also the smallest radius of the second radius test
    double minLength = 0.1; // shortest handle, chord and direction treated as present
    double minCurveLength = 24.0; // the command builders fit only longer curves
};

struct CZR_BiarcPiece {
    static constexpr int32_t kLine = 0;
    static constexpr int32_t kArc = 1;

    int32_t kind = kLine;
    PointD start;
    PointD end;
    PointD center; // (0, 0) for a line
    double sweep = 0.0; // radians, positive counter-clockwise in the x-right, y-up sense
    uint8_t clockwise = 1; // arcs: 1 when the sweep is negative; lines: 1

    void UpdateDirection() { clockwise = sweep < 0.0 ? 1 : 0; }
};

// One arc of a biarc while it is fitted.
struct BiarcArc {
    PointD start;
    PointD end;
    PointD center;
    double sweep = 0.0;
};

class CZR_BiarcFitter {
public:
    // The values every fitter starts with, the ones the arc-cutting command builders use.
    BiarcFitSettings settings;
    // The fitted pieces in path order.
    std::vector<std::unique_ptr<CZR_BiarcPiece>> pieces;

    // Replaces the pieces by a fit of the cubic p0..p3. True when they form a chain from p0 to p3;
    // false when the fit failed (the pieces then hold a part and are to be discarded), also for
    // points that are not finite.
    bool FitCurve(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3);
    bool FitPiece(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3, int32_t depth);
    bool Subdivide(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3, int32_t depth);

private:
    bool AppendLine(const PointD& from, const PointD& to);
    void AppendArc(const BiarcArc& arc);
};

// The arc from s to e whose tangents at s and e meet at t. False for an arc that is nearly straight
// (its center beyond 1,000,000 or not finite) or whose radius is below minRadius².
bool ArcThroughTangentPoint(PointD& center, double& sweep, const PointD& s, const PointD& t, const PointD& e,
                            double minRadius);
// The largest distance of the cubic from the nearer of the two arcs, sampled ever more densely
// until it settles within step.
double MaxDeviationFromArcs(const PointD cubic[4], const BiarcArc& first, const BiarcArc& second, double step,
                            double angleTolerance);
// Distance of the point from the arc, and the arc's point nearest to it.
double DistanceToArc(const PointD& point, const BiarcArc& arc, double angleTolerance, PointD& nearest);
