#pragma once
// Outlines that the model fills even-odd, made from artwork filled by the nonzero winding rule
// (SVG's default, PDF's f and W, PostScript's fill and clip).

#include <cstdint>

class CZR_Matrix2D;
class CZR_NuboPathList;

// The work the conversions of one import may do together, in steps of about a segment looked at:
// a hostile file of many small contours then ends in a clear refusal, not in minutes of search.
// A conversion given none has a budget of its own, of the same size.
class FillRuleWork {
public:
    static constexpr uint64_t kDefaultSteps = 200'000'000;

    explicit FillRuleWork(uint64_t steps = kDefaultSteps) : m_left(steps) {}

    // Takes steps from what is left; false, and exhausted from then on, when too few are left.
    bool Charge(uint64_t steps)
    {
        if (m_exhausted || steps > m_left) {
            m_exhausted = true;
            m_left = 0;
            return false;
        }
        m_left -= steps;
        return true;
    }
    bool Exhausted() const { return m_exhausted; }
    uint64_t Left() const { return m_left; }

private:
    uint64_t m_left;
    bool m_exhausted = false;
};

// Rewrites list so that its even-odd fill covers what its nonzero fill covers: sub-paths that
// cross nothing keep their curves and are kept or left out by the windings on their two sides
// (a contour inside another of the same direction adds nothing to the region); sub-paths that
// cross themselves or each other are replaced by the outline of the region they fill, refitted to
// curves within tolerance where they had curves. Open sub-paths are read closed, as a fill closes
// them. False, with list unchanged, when the region cannot be computed (coordinates beyond the
// engine's range, a tolerance that is not positive). changed, when given, tells whether any
// sub-path was replaced or left out.
// work, when given, is charged for the search and the conversion fails once it is exhausted
// (work.Exhausted() then tells the caller that the file asked too much).
bool FillNonZeroAsEvenOdd(CZR_NuboPathList& list, double tolerance, bool* changed = nullptr,
                          FillRuleWork* work = nullptr);
// The same, worked out where toWork puts the sub-paths (taking their base pairs through it, as a
// transform of the list would), so that the tolerance and the engine's grid mean the same whatever
// the units of the list: the outlines made there come back through fromWork, and the sub-paths
// kept are not touched at all. False, with list unchanged, also when a sub-path or a made
// outline does not land on finite points. When the sub-paths' boxes were exact before, the
// list's boxes are exact afterwards, as RecomputeAllBounds would make them.
bool FillNonZeroAsEvenOdd(CZR_NuboPathList& list, double tolerance, const CZR_Matrix2D& toWork,
                          const CZR_Matrix2D& fromWork, bool* changed = nullptr, FillRuleWork* work = nullptr);
