#pragma once
// B-spline curves in single precision: creation and copying, evaluation by de Boor's algorithm,
// knot insertion, splitting, resizing and conversion into a chain of Bezier segments. Every
// operation returns 0 or one of the error codes below; BSplineErrorText gives its text.
//
// Counts are checked before anything is allocated, and knots that are not finite or that fall
// make the operations that walk them fail, so bad data from a file gives an error code and every
// operation ends.

#include <cstdint>
#include <memory>

enum BSplineError : int {
    kBSplineMallocFailed = -1,
    kBSplineOverflow = -2,
    kBSplineDimensionZero = -3,
    kBSplineDegreeTooHigh = -4,
    kBSplineUndefined = -5,
    kBSplineMultiplicity = -6,
    kBSplineInputIsOutput = -7,
};

// The text of an error code; "unkown error" for any value that is not one.
const char* BSplineErrorText(int code);

// The points of one de Boor evaluation, level after level, the last one the result.
struct CZR_DeBoorNet {
    float u = 0.0f; // the parameter, snapped to the knot it equals
    uint32_t k = 0; // span: the last knot not greater than u
    uint32_t s = 0; // multiplicity of u in the knots
    uint32_t h = 0; // insertions needed: degree - s, at least 0
    uint32_t dimension = 0;
    uint32_t pointCount = 0;
    std::unique_ptr<float[]> points; // pointCount × dimension values
    float* result = nullptr; // into points

    static void Free(CZR_DeBoorNet& net);
};

class CZR_NuboBSpline {
public:
    // Most values any one spline may hold (control point values or knots), so that a count read
    // from a file cannot ask for gigabytes.
    static constexpr uint64_t kMaxValues = 1u << 24;

    CZR_NuboBSpline() = default;
    CZR_NuboBSpline(const CZR_NuboBSpline&) = delete;
    CZR_NuboBSpline& operator=(const CZR_NuboBSpline&) = delete;

    // Set by New and the operations below only; callers fill the values of the two arrays.
    uint32_t degree = 0;
    uint32_t order = 0; // degree + 1
    uint32_t dimension = 0; // values per control point
    uint32_t controlPointCount = 0;
    uint32_t knotCount = 0; // controlPointCount + order
    std::unique_ptr<float[]> controlPoints;
    std::unique_ptr<float[]> knots; // non-decreasing

    // A spline with both arrays allocated, their values not yet set. out is emptied first and
    // stays empty on failure.
    static int New(uint32_t degree, uint32_t dimension, uint32_t controlPointCount, CZR_NuboBSpline& out);
    static int Copy(const CZR_NuboBSpline& source, CZR_NuboBSpline& out);
    static void Free(CZR_NuboBSpline& spline);
    static int FindSpan(const CZR_NuboBSpline& spline, float u, uint32_t& k, uint32_t& s);
    // On failure the net is left empty.
    static int Evaluate(const CZR_NuboBSpline& spline, float u, CZR_DeBoorNet& net);

    // The operations below may work in place (out the spline itself); another out record is left
    // empty when they fail.
    // Inserts the net's parameter n times.
    static int InsertKnot(const CZR_NuboBSpline& spline, const CZR_DeBoorNet& net, uint32_t n, CZR_NuboBSpline& out);
    // n control points and knots more (fewer for a negative n), at the back or the front; new
    // slots hold 0.
    static int Resize(const CZR_NuboBSpline& spline, int64_t n, bool atBack, CZR_NuboBSpline& out);
    // Gives u the full multiplicity; splitIndex is the last knot index of the left part.
    static int Split(const CZR_NuboBSpline& spline, float u, CZR_NuboBSpline& out, uint32_t& splitIndex);
    // Afterwards the control points form consecutive Bezier segments of order points each, the
    // joint point repeated.
    static int ToBeziers(const CZR_NuboBSpline& spline, CZR_NuboBSpline& out);
};

// A planar cubic spline for the importers. Instead of throwing, each step records its code, which
// the caller reads with GetStatus and GetStatusText.
class CZR_NuboBSplineCurve {
public:
    // Degree 3, dimension 2; a count below 0 or beyond 32 bits fails as an overflow.
    explicit CZR_NuboBSplineCurve(int64_t controlPointCount);
    CZR_NuboBSplineCurve(const CZR_NuboBSplineCurve& other);
    CZR_NuboBSplineCurve& operator=(const CZR_NuboBSplineCurve&) = delete;
    ~CZR_NuboBSplineCurve();

    // In place; the code, also kept as the status.
    int ToBeziers();
    int GetStatus() const { return m_status; }
    // The text of a status that is not 0.
    const char* GetStatusText() const { return BSplineErrorText(m_status); }

    CZR_NuboBSpline spline;

private:
    int m_status = 0;
};
