#pragma once
// Replaces a dense polyline by a short chain of cubic Bezier segments (lines where a segment is
// straight) that stays within a tolerance of the points. Segments grow by a halving step search;
// each trial segment is fitted by least squares with fixed ends, improved by one Newton
// reparameterisation.

#include "geometry/math/Point.h"

#include <array>
#include <memory>
#include <vector>

class CZR_NuboSubPath;

class CZR_NuboCurveFitter {
public:
    // The start and end of a fitted segment and its end derivatives: the control points are
    // start + d0/3 and end − d3/3.
    struct FitRecord {
        PointD start;
        PointD end;
        PointD d0;
        PointD d3;
    };

    CZR_NuboCurveFitter();

    // A new sub-path following the points, or none for fewer than two points, a tolerance that is
    // not positive and finite, or a point that is not finite.
    std::unique_ptr<CZR_NuboSubPath> FitPolyline(double tolerance, const std::vector<PointD>& points);

    // Fits the segment of count points from the start index; true when it stays within tolerance.
    bool TryFit(int count, FitRecord& fit, double tolerance);
    // Fits a segment of count points afresh, so that fit describes the accepted segment again.
    void RefitSegment(int count, FitRecord& fit, double tolerance);

private:
    // Points, chord lengths and parameters of one segment.
    struct Samples {
        std::vector<double> x, y, chord, cumulative, t;
        double total = 0.0;
        void Reserve(size_t n);
        void Clear();
        // Appends a point with its chord from the previous one and the running length.
        void Append(const PointD& p);
    };

    // Least squares plus error, and one reparameterisation; the three ways the trial, the refit
    // and the three-point case differ are passed in.
    bool FitSamples(Samples& samples, int count, FitRecord& fit, double tolerance, bool chordWeighted) const;
    bool LeastSquares(const Samples& samples, int count, FitRecord& fit) const;
    double FitError(const Samples& samples, int count, const FitRecord& fit, bool chordWeighted) const;

    const std::vector<PointD>* m_points = nullptr;
    int m_pointCount = 0;
    int m_start = 0;
    Samples m_trial; // grown incrementally while a segment grows
    int m_trialCount = 0;
    Samples m_refit; // filled afresh per refit
};

// Schneider's fitting of a freehand stroke (Graphics Gems, 1990): least-squares cubics with fixed
// end tangents, improved by Newton reparameterisation and split at the point of largest error
// until every point lies within the threshold, a squared distance. A new sub-path of cubics
// starting at the first point; none for no points, a point or threshold that is not finite.
// Repeated neighbouring points count once.
std::unique_ptr<CZR_NuboSubPath> FitCurveToPoints(double threshold, const std::vector<PointD>& points);

// The steps, each on points[first..last]; exposed for tests.
// Appends the cubics fitting the run with the given unit end tangents (0 for none) to subPath,
// whose last node is points[first].
void FitCubicSegment(const std::vector<PointD>& points, size_t first, size_t last, const PointD& leftTangent,
                     const PointD& rightTangent, double threshold, CZR_NuboSubPath& subPath);
// Parameters 0..1 by the running chord length.
std::vector<double> ChordLengthParameterize(const std::vector<PointD>& points, size_t first, size_t last);
// The least-squares cubic for the parameters with the end tangents fixed: start, two controls, end.
std::array<PointD, 4> GenerateBezier(const std::vector<PointD>& points, size_t first, size_t last,
                                     const std::vector<double>& u, const PointD& leftTangent,
                                     const PointD& rightTangent);
// One Newton-Raphson step per parameter towards the nearest point of the cubic.
std::vector<double> ReparameterizePoints(const std::vector<PointD>& points, size_t first, size_t last,
                                         const std::vector<double>& u, const std::array<PointD, 4>& bezier);
// The largest squared distance between a point and the cubic at its parameter, over the inner
// points, and the index where it occurs (strictly inside the run; the later point wins ties).
double ComputeMaxError(const std::vector<PointD>& points, size_t first, size_t last,
                       const std::array<PointD, 4>& bezier, const std::vector<double>& u, size_t& split);
