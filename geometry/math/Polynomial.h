#pragma once
// Real roots of small polynomials, and the nearest point on a cubic Bezier by isolating the roots
// of the fifth-degree distance polynomial in Bezier form (Schneider, Graphics Gems, 1990).

#include "geometry/math/Point.h"

#include <vector>

// Coefficients lowest degree first: p(t) = c0 + c1·t + ... + cn·tⁿ.
class CZR_Polynomial {
public:
    CZR_Polynomial() = default;
    explicit CZR_Polynomial(std::vector<double> coefficients) : m_coefficients(std::move(coefficients)) {}

    std::vector<double>& Coefficients() { return m_coefficients; }
    const std::vector<double>& Coefficients() const { return m_coefficients; }

    // Drops leading coefficients of magnitude 1e-8 or less.
    void TrimLeadingZeros();
    // Trims, then solves by degree; returns the size of roots afterwards. A quartic leaves the
    // list as it was; degree 0 or above 4 empties it.
    int SolveReal(std::vector<double>& roots);
    void SolveQuadratic(std::vector<double>& roots) const;
    void SolveCubic(std::vector<double>& roots) const;

private:
    std::vector<double> m_coefficients;
};

class CZR_PolynomialSolver {
public:
    static constexpr int kDegree = 5; // of the distance polynomial
    static constexpr int kMaxDepth = 64; // of the root isolation

    PointD p0, p1, p2, p3;

    // Nearest point on the cubic p0..p3 to (x, y); writes its parameter when parameter is given.
    static PointD NearestPointOnCurve(PointD& out, const PointD controls[4], double* parameter, double x, double y);
    // The same for the solver's own control points.
    void NearestPoint(const PointD& query, PointD& out, double& parameter) const;

    // The steps, exposed for tests.
    static void ToDistanceBezierForm(const PointD& query, const PointD controls[4], PointD w[kDegree + 1]);
    // Appends the roots found in [0, 1] (at most kDegree + 1); returns how many.
    static int FindRoots(const PointD* w, int degree, double* roots, int depth);
    static int CountSignChanges(const PointD* w, int degree);
    static bool IsControlPolygonFlat(const PointD* w, int degree);
    // Point at t; fills the halves' control points when left and right are given.
    static PointD EvaluateAndSplit(const PointD* w, int degree, double t, PointD* left, PointD* right);
};
