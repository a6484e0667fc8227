#pragma once
// Replaces a dense polyline by a short chain of cubic Bezier segments (lines where a segment is
// straight) that stays within a tolerance of the points. Segments grow by a halving step search;
// each trial segment is fitted by least squares with fixed ends, improved by one Newton
// reparameterisation.

#include "geometry/math/Point.h"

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
