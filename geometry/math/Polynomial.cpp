/*
 * Solves polynomials up to degree three in closed form and finds the nearest point on a cubic
 * Bezier numerically; the two classes do not use each other. For the nearest point,
 * ToDistanceBezierForm builds a function that is zero where the curve's tangent is perpendicular
 * to the line to the query. FindRoots isolates those zeros by repeated halving, relying on
 * CountSignChanges and IsControlPolygonFlat to decide when to stop. NearestPointOnCurve then
 * compares the resulting points and both curve ends by squared distance.
 */
#include "geometry/math/Polynomial.h"

#include <cmath>

void CZR_Polynomial::TrimLeadingZeros()
{
    // The limit is absolute, not relative to the other coefficients: 1 + 2t + 1e-9·t² loses its
    // last term and is solved as linear, giving -0.5. The stored coefficients are really
    // shortened.
    while (!m_coefficients.empty() && std::fabs(m_coefficients.back()) <= 1e-8)
        m_coefficients.pop_back();
}

int CZR_Polynomial::SolveReal(std::vector<double>& roots)
{
    TrimLeadingZeros();
    switch (m_coefficients.size()) {
    case 2:
        roots.clear();
        if (m_coefficients[1] != 0.0)
            roots.push_back(-m_coefficients[0] / m_coefficients[1]);
        break;
    case 3:
        SolveQuadratic(roots);
        break;
    case 4:
        SolveCubic(roots);
        break;
    case 5:
        break; // quartics are not solved; the caller's list stays as it was
    // Covers constants and the empty polynomial as well as degrees above four.
    default:
        roots.clear();
        break;
    }
    return static_cast<int>(roots.size());
}

void CZR_Polynomial::SolveQuadratic(std::vector<double>& roots) const
{
    roots.clear();
    if (m_coefficients.size() < 3 || m_coefficients[2] == 0.0)
        return;
    // Dividing by the leading coefficient leaves t² + p·t + q with d = p² - 4q. For t² - 3t + 2, d
    // is 1 and the roots are 2, then 1; a double root is reported once.
    const double p = m_coefficients[1] / m_coefficients[2];
    const double d = p * p - 4.0 * m_coefficients[0] / m_coefficients[2];
    if (d > 0.0) {
        const double s = std::sqrt(d);
        roots.push_back((s - p) / 2.0);
        roots.push_back((-p - s) / 2.0);
    } else if (d == 0.0) {
        roots.push_back(-p / 2.0);
    }
}

void CZR_Polynomial::SolveCubic(std::vector<double>& roots) const
{
    roots.clear();
    if (m_coefficients.size() < 4 || m_coefficients[3] == 0.0)
        return;
    const double a2 = m_coefficients[2] / m_coefficients[3];
    const double a1 = m_coefficients[1] / m_coefficients[3];
    const double a0 = m_coefficients[0] / m_coefficients[3];
    // Substituting t = u - s removes the squared term and leaves u³ + p·u + q, so each root found
    // below has s subtracted to return to t.
    const double s = a2 / 3.0;
    const double q = (2.0 * a2 * a2 * a2 - 9.0 * a2 * a1 + 27.0 * a0) / 27.0;
    const double p = (3.0 * a1 - a2 * a2) / 3.0;
    // The sign decides the case: positive means one real root, negative three distinct ones, and
    // near zero a repeated root.
    const double d = p * p * p / 27.0 + q * q / 4.0;
    if (std::fabs(d) <= 1e-8) {
        // The reduced roots are 2u and a double -u. For t³ - 3t + 2, q is 2 and u is -1, giving -2
        // and 1. A triple root has u = 0 and is listed once.
        const double u = -std::cbrt(q / 2.0);
        roots.push_back(2.0 * u - s);
        if (-u - s != 2.0 * u - s)
            roots.push_back(-u - s);
    } else if (d > 0.0) {
        // Cardano's formula; std::cbrt is needed because either operand may be negative. For t³ -
        // 8, r is 4 and the sum is 2 + 0.
        const double r = std::sqrt(d);
        roots.push_back(std::cbrt(r - q / 2.0) + std::cbrt(-q / 2.0 - r) - s);
    } else {
        // A negative d forces p below zero, so the square root is real. For t³ - t, phi is 30
        // degrees and the roots come out as 1, -1, 0: largest, smallest, middle.
        const double r = std::sqrt(-p / 3.0);
        const double phi = std::atan2(std::sqrt(-d), -q / 2.0) / 3.0;
        const double root3 = std::sqrt(3.0);
        roots.push_back(2.0 * r * std::cos(phi) - s);
        roots.push_back(-s - r * (std::cos(phi) + root3 * std::sin(phi)));
        roots.push_back(-s - r * (std::cos(phi) - root3 * std::sin(phi)));
    }
}

// Nearest point -----------------------------------------------------------------------------------

namespace {

// Row j and column i hold C(2,j)·C(3,i)/C(5,i+j), the factor for multiplying a quadratic by a
// cubic in Bernstein form; for j = 1, i = 1 that is 2·3/10 = 0.6.
constexpr double kWeights[3][4] = {{1.0, 0.6, 0.3, 0.1}, {0.4, 0.6, 0.6, 0.4}, {0.1, 0.3, 0.6, 1.0}};

inline double SquaredDistance(const PointD& a, const PointD& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

void CZR_PolynomialSolver::ToDistanceBezierForm(const PointD& query, const PointD controls[4], PointD w[kDegree + 1])
{
    PointD c[4];
    PointD d[3];
    for (int i = 0; i < 4; ++i)
        c[i] = {controls[i].x - query.x, controls[i].y - query.y};
    // Control points of the curve's derivative, itself a quadratic Bezier.
    for (int j = 0; j < 3; ++j)
        d[j] = {3.0 * (controls[j + 1].x - controls[j].x), 3.0 * (controls[j + 1].y - controls[j].y)};
    double cd[3][4];
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            cd[j][i] = d[j].x * c[i].x + d[j].y * c[i].y;
    // Evenly spaced x values make x equal to the parameter along this curve, so a crossing of y =
    // 0 can be read off directly as t.
    for (int k = 0; k <= kDegree; ++k)
        w[k] = {static_cast<double>(k) / kDegree, 0.0};
    for (int k = 0; k <= kDegree; ++k) {
        // The bounds keep i within 0..3 and j = k - i within 0..2; for k = 4 they admit only i = 2
        // and 3.
        const int low = k - 2 > 0 ? k - 2 : 0;
        const int high = k < 3 ? k : 3;
        for (int i = low; i <= high; ++i) {
            const int j = k - i;
            w[i + j].y += cd[j][i] * kWeights[j][i];
        }
    }
}

int CZR_PolynomialSolver::CountSignChanges(const PointD* w, int degree)
{
    int changes = 0;
    // Zero counts as non-negative: the values 1, 0, -2 give one change and 1, 0, 2 give none.
    bool negative = w[0].y < 0.0;
    for (int i = 1; i <= degree; ++i) {
        const bool next = w[i].y < 0.0;
        if (next != negative)
            ++changes;
        negative = next;
    }
    return changes;
}

bool CZR_PolynomialSolver::IsControlPolygonFlat(const PointD* w, int degree)
{
    // Implicit line through the first and last control points. Their y values must differ, or a is
    // zero in the divisions below; FindRoots ensures this by calling only after exactly one sign
    // change.
    const double a = w[0].y - w[degree].y;
    const double b = w[degree].x - w[0].x;
    const double c = w[0].x * w[degree].y - w[degree].x * w[0].y;
    double above = 0.0;
    double below = 0.0;
    for (int i = 1; i < degree; ++i) {
        const double value = a * w[i].x + b * w[i].y + c;
        if (value > above)
            above = value;
        else if (value < below)
            below = value;
    }
    // Where the lines a·x + b·y + c - bound = 0 cross y = 0.
    const double first = (c - above) / -a;
    // The band around the chord contains the curve, so the distance between its two crossings
    // bounds the error of using the chord's own crossing.
    const double second = (c - below) / -a;
    const double error = std::fabs(first - second);
    return error < std::ldexp(1.0, -(kMaxDepth + 1));
}

PointD CZR_PolynomialSolver::EvaluateAndSplit(const PointD* w, int degree, double t, PointD* left, PointD* right)
{
    PointD table[kDegree + 1][kDegree + 1];
    // De Casteljau's scheme: each row interpolates between neighbours of the row above, and the
    // last entry is the point at t. The input is copied first, and degree may not exceed kDegree.
    for (int j = 0; j <= degree; ++j)
        table[0][j] = w[j];
    for (int i = 1; i <= degree; ++i)
        for (int j = 0; j <= degree - i; ++j)
            table[i][j] = {(1.0 - t) * table[i - 1][j].x + t * table[i - 1][j + 1].x,
                           (1.0 - t) * table[i - 1][j].y + t * table[i - 1][j + 1].y};
    // The first column forms the left half's control points, and the diagonal from
    // table[degree][0] back to table[0][degree] the right half's.
    if (left)
        for (int j = 0; j <= degree; ++j)
            left[j] = table[j][0];
    if (right)
        for (int j = 0; j <= degree; ++j)
            right[j] = table[degree - j][j];
    return table[degree][0];
}

int CZR_PolynomialSolver::FindRoots(const PointD* w, int degree, double* roots, int depth)
{
    // A Bezier curve crosses the axis no more often than its control polygon does, so no sign
    // change means this interval can be dropped.
    const int changes = CountSignChanges(w, degree);
    if (changes == 0)
        return 0;
    // Beyond the maximum depth the interval is far below double resolution: every sign change,
    // one or several, gives the midpoint, so the isolation always ends.
    if (depth >= kMaxDepth) {
        roots[0] = (w[0].x + w[degree].x) / 2.0;
        return 1;
    }
    if (changes == 1 && IsControlPolygonFlat(w, degree)) {
        // Where the chord from the first to the last control point crosses y = 0.
        const double dx = w[degree].x - w[0].x;
        const double dy = w[degree].y - w[0].y;
        // The single sign change keeps dy from being zero. From (0, -1) to (0.5, 1) the crossing
        // is 0 + 1·0.5/2 = 0.25.
        roots[0] = w[0].x - w[0].y * dx / dy;
        return 1;
    }
    PointD left[kDegree + 1];
    PointD right[kDegree + 1];
    // Splitting carries the x values along, so roots from either half are already parameters of
    // the whole curve and need no rescaling.
    EvaluateAndSplit(w, degree, 0.5, left, right);
    double leftRoots[kDegree + 1];
    double rightRoots[kDegree + 1];
    const int leftCount = FindRoots(left, degree, leftRoots, depth + 1);
    const int rightCount = FindRoots(right, degree, rightRoots, depth + 1);
    int count = 0;
    // Left before right keeps the roots in ascending order, and the cap stops at the kDegree + 1
    // entries the arrays can hold.
    for (int i = 0; i < leftCount && count <= kDegree; ++i)
        roots[count++] = leftRoots[i];
    for (int i = 0; i < rightCount && count <= kDegree; ++i)
        roots[count++] = rightRoots[i];
    return count;
}

PointD CZR_PolynomialSolver::NearestPointOnCurve(PointD& out, const PointD controls[4], double* parameter, double x,
                                                 double y)
{
    const PointD query{x, y};
    PointD w[kDegree + 1];
    ToDistanceBezierForm(query, controls, w);
    double candidates[kDegree + 1];
    const int count = FindRoots(w, kDegree, candidates, 0);
    double bestT = 0.0;
    // The ends are compared separately because the nearest point may lie there without the tangent
    // being perpendicular. Strict comparisons let the earlier candidate win a tie.
    double best = SquaredDistance(query, controls[0]);
    for (int i = 0; i < count; ++i) {
        const PointD p = EvaluateAndSplit(controls, 3, candidates[i], nullptr, nullptr);
        const double distance = SquaredDistance(query, p);
        if (distance < best) {
            best = distance;
            bestT = candidates[i];
        }
    }
    if (SquaredDistance(query, controls[3]) < best)
        bestT = 1.0;
    out = EvaluateAndSplit(controls, 3, bestT, nullptr, nullptr);
    if (parameter)
        *parameter = bestT;
    return out;
}

void CZR_PolynomialSolver::NearestPoint(const PointD& query, PointD& out, double& parameter) const
{
    const PointD controls[4] = {p0, p1, p2, p3};
    NearestPointOnCurve(out, controls, &parameter, query.x, query.y);
}
