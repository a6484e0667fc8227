// Random sequences of operations with hostile arguments (not-a-number, infinities, values near the
// largest double, zero and negative steps) must never leave a coordinate that is not finite.

#include "geometry/math/Matrix2D.h"
#include "geometry/path/NuboPathList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace unity_FiniteCoordinatesTest {

namespace {

// A source of numbers that depends on nothing but its seed, so a failing seed named in the trace
// can be run again on its own.
class Hostile {
public:
    explicit Hostile(uint32_t seed) : m_state(seed) {}

    uint32_t Next()
    {
        // Unsigned arithmetic wraps modulo 2^32. Dropping the low 8 bits, which repeat after short
        // periods in this kind of generator, leaves a 24-bit number.
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    double Value()
    {
        // Besides the values that are not finite, the list holds finite ones that turn bad in use:
        // 1.7e308 overflows when doubled, and dividing by 1e-320 gives infinity for ordinary
        // numbers.
        static const double special[] = {std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         1.7e308,
                                         -1.7e308,
                                         1e-320,
                                         0.0,
                                         -0.0};
        // Picks 0 to 7 select a special value and 8 to 15 an ordinary one, so about half of the
        // arguments are hostile and the rest let the operations do real work.
        const uint32_t pick = Next() % 16;
        if (pick < 8)
            return special[pick];
        // Ordinary values run from -10000 to 10000 in steps of 0.1; a draw of 100005, for example,
        // gives 0.5.
        return (static_cast<double>(Next() % 200001) - 100000.0) / 10.0;
    }

private:
    uint32_t m_state;
};

// Looks at the nodes and at both boxes of the listed sub-paths, and at the nodes of the current
// one. The boxes of a sub-path without nodes are checked as well, so infinite placeholder limits
// would count as a failure.
bool AllFinite(const CZR_NuboPathList& list)
{
    for (const CZR_NuboSubPath* sp : list.SubPaths()) {
        for (const auto& n : sp->Nodes())
            if (!n->IsFinite())
                return false;
        for (const PathBox* b : {&sp->controlBox, &sp->outlineBox})
            if (!std::isfinite(b->minX) || !std::isfinite(b->minY) || !std::isfinite(b->maxX) ||
                !std::isfinite(b->maxY))
                return false;
    }
    const CZR_NuboSubPath* current = list.CurrentSubPath();
    if (current)
        for (const auto& n : current->Nodes())
            if (!n->IsFinite())
                return false;
    return true;
}

// Runs 40 seeds of 60 steps, 2400 operations in all, and checks after each one. An operation may
// refuse or ignore its arguments; what counts is the state it leaves behind.
TEST(FiniteCoordinatesTest, HostileOperationSequences)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Hostile h(seed);
        CZR_NuboPathList list;
        // Two ordinary shapes to begin with, so that transforms and flattening have nodes to work
        // on from the first step.
        list.AddCircle({0, 0, 100, 100});
        list.AddRectangle({10, 10, 50, 30});
        for (int step = 0; step < 60; ++step) {
            // The modulus has to match the number of cases below; a case beyond it would not be
            // reached.
            switch (h.Next() % 14) {
            case 0:
                list.BeginSubPath(h.Value(), h.Value(), static_cast<int>(h.Next() % 8));
                break;
            case 1:
                list.LineTo(h.Value(), h.Value());
                break;
            case 2:
                list.AddPoint(std::make_unique<CZR_NuboPathNode>(h.Value(), h.Value()));
                break;
            case 3:
                // CurrentSubPath is null while no sub-path is open, so this step may do nothing.
                if (list.CurrentSubPath())
                    list.CurrentSubPath()->CubicTo(h.Value(), h.Value(), h.Value(), h.Value(), h.Value(), h.Value());
                break;
            case 4: {
                const int flags = static_cast<int>(h.Next() % 8);
                CZR_NuboSubPath* ended = list.EndSubPath(flags);
                // With exactly this flag value the ended sub-path passes to the caller and has to
                // be deleted here; otherwise it must be left alone. Deleting null does nothing.
                if (flags == CZR_NuboPathList::kEndDetach)
                    delete ended; // detached: the caller's
                break;
            }
            case 5: {
                CZR_Matrix2D m(h.Value(), h.Value(), h.Value(), h.Value(), h.Value(), h.Value());
                list.Transform(m);
                break;
            }
            case 6: {
                CZR_Matrix2D m;
                // Points are row vectors, so the third column yields the divisor of the
                // projection: x * m[0][2] + y * m[1][2] + m[2][2]. Hostile entries can make it
                // zero, huge or not a number. Dividing by 1000 keeps the ordinary entries within
                // 10, so that not every result is extreme.
                m.m[0][2] = h.Value() / 1000;
                m.m[1][2] = h.Value() / 1000;
                m.m[2][2] = h.Value();
                list.TransformProjective(m);
                break;
            }
            case 7:
                list.Translate(h.Value(), h.Value());
                break;
            case 8:
                list.MoveBaseAndFlip(h.Next() % 2 == 0, h.Value(), h.Value(), h.Value());
                break;
            case 9: {
                // Fine steps that merely take long are left out: the limits have tests of their own.
                static const double steps[] = {5.0, 0.0, -1.0, 1e-300, std::nan("")};
                // The second argument is an ordinary 1.0 about half of the time, so that the step
                // value is also tried without a second hostile argument.
                list.Flatten(steps[h.Next() % 5], h.Next() % 2 ? 1.0 : h.Value(), h.Next() % 2 == 0);
                break;
            }
            case 10:
                list.AddRoundedRectangle(h.Value(), {h.Value(), h.Value(), h.Value(), h.Value()});
                break;
            case 11:
                list.AddEllipse({h.Value(), h.Value(), h.Value(), h.Value()});
                break;
            case 12:
                // These three derive data from the nodes, so they run on whatever the earlier
                // steps left.
                list.StoreBasePoints();
                list.RecomputeAllBounds();
                list.ClassifyNesting();
                break;
            case 13: {
                // The dense run grows with the outline's length; keep it small enough to fit quickly.
                const PathBox& box = list.ControlBox();
                if (list.CountNodes() < 2000 && box.maxX - box.minX < 300 && box.maxY - box.minY < 300)
                    list.RefitCurves();
                break;
            }
            }
            // A failed ASSERT ends the test at once, so the reported seed and step belong to the
            // operation that first broke the rule and not to a later one that spread the damage.
            ASSERT_TRUE(AllFinite(list)) << "after step " << step;
        }
    }
}

} // namespace

} // namespace unity_FiniteCoordinatesTest
