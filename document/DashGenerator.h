#pragma once
// Cuts outlines into dash pieces by a pattern of alternating dash and gap lengths (dash first),
// appending the pieces to a path list. Every sub-path starts with a full first dash; lines carry
// what is left of a dash or gap over to the next segment, a curve shorter than what is left ends
// that dash or gap at its end. Each segment begins a new piece, so a dash running over a node is
// split there.

#include <cstdint>

class CZR_NuboLineStyle;
class CZR_NuboPathList;
class CZR_NuboSubPath;

class DashGenerator {
public:
    static constexpr int kMaxLengths = 10;
    static constexpr int kLengthSlots = 32;
    // Dashing more pieces than this in one run is refused: a tiny pattern on a huge outline would
    // otherwise take the program's memory and time.
    static constexpr long kMaxSteps = 1L << 20;

    // Takes the pattern: the first length always, each following one while it is not 0, at most
    // ten; an odd count repeats its last length. False, pattern cleared, when a length taken is
    // not a finite positive number.
    bool SetLengths(const double* lengths, int available);
    bool SetLengths(const CZR_NuboLineStyle& style);

    // Appends the pieces of one sub-path (its current points) to target. The last piece stays
    // target's sub-path under construction until the next sub-path or Finish. False when the
    // pattern is not usable or the step budget ran out (target then holds a partial result).
    bool DashSubPath(CZR_NuboPathList& target, const CZR_NuboSubPath& subPath);
    // Adds target's piece under construction to its list (a piece without length is dropped).
    static void Finish(CZR_NuboPathList& target);
    // Starts counting the step budget anew; a budget below 1 is the default.
    void ResetBudget(long budget = kMaxSteps)
    {
        m_steps = 0;
        m_budget = budget > 0 ? budget : kMaxSteps;
        m_exhausted = false;
    }
    bool Exhausted() const { return m_exhausted; }

    int32_t dashIndex = 0;
    int32_t dashCount = 0;
    double dashLengths[kLengthSlots] = {};
    double remaining = 0.0;
    int32_t penState = 0;

private:
    void Advance();
    bool Spend();
    void DashLine(CZR_NuboPathList& target, double ax, double ay, double bx, double by);
    void DashCubic(CZR_NuboPathList& target, double ax, double ay, double c1x, double c1y, double c2x, double c2y,
                   double bx, double by);

    long m_steps = 0;
    long m_budget = kMaxSteps;
    bool m_exhausted = false;
};
