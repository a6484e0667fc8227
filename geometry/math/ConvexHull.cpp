/*
 * Sorts integer points, divides them by the line through the two extremes and scans each side into
 * a chain, so the two chains meet at both extremes and join into one closed polygon. The steps
 * append to lists held in the record, so those lists must be empty before each new run.
 */
#include "geometry/math/ConvexHull.h"

#include <algorithm>
#include <cstdint>

namespace {

// Differences of 32-bit coordinates take 33 bits and their products 66: even 64 bits could
// overflow at the ends of the range, so the products are taken wider still.
using Wide = __int128;

// (a.x - o.x)(b.y - o.y) - (a.y - o.y)(b.x - o.x)
Wide Cross(const PointI& a, const PointI& b, const PointI& o)
{
    return Wide{int64_t{a.x} - o.x} * (int64_t{b.y} - o.y) - Wide{int64_t{a.y} - o.y} * (int64_t{b.x} - o.x);
}

} // namespace

void CZR_ConvexHull::Reset()
{
    hull.clear();
    points.clear();
    first = {};
    last = {};
    negativeSide.clear();
    nonNegativeSide.clear();
    lowerChain.clear();
    upperChain.clear();
}

bool CZR_ConvexHull::Partition()
{
    if (points.size() < 2)
        return false;
    std::sort(points.begin(), points.end(),
              [](const PointI& a, const PointI& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    first = points.front();
    last = points.back();
    // Visiting in sorted order leaves both sides sorted, which the chain scan relies on. With ends
    // (0,0) and (4,0), point (2,1) gives -4 and goes to the negative side; a point on the line
    // gives 0 and goes to the other.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const PointI& p = points[i];
        (Cross(first, p, last) < 0 ? negativeSide : nonNegativeSide).push_back(p);
    }
    points.erase(points.end() - 1);
    points.erase(points.begin());
    return true;
}

void CZR_ConvexHull::BuildChain(std::vector<PointI> side, std::vector<PointI>& chain, int direction) const
{
    // The end point goes through the same turn test, so it can still drop points before it.
    side.push_back(last);
    chain.push_back(first);
    for (const PointI& p : side) {
        chain.push_back(p);
        while (chain.size() >= 3) {
            const PointI& q = chain[chain.size() - 1];
            const PointI& q1 = chain[chain.size() - 2];
            const PointI& q2 = chain[chain.size() - 3];
            const Wide turn = Cross(q2, q1, q);
            if ((turn > 0 && direction > 0) || (turn < 0 && direction < 0))
                break;
            // Removes the middle of the three and keeps the newest, then tests again, since the
            // new neighbour may now fail too.
            chain.erase(chain.end() - 2);
        }
    }
}

bool CZR_ConvexHull::JoinChains()
{
    if (lowerChain.empty() || upperChain.empty())
        return false;
    hull.insert(hull.end(), lowerChain.begin(), lowerChain.end());
    // Starts at the second-to-last point because the lower chain already ended on the shared last
    // one; finishing on the first closes the ring.
    for (size_t i = upperChain.size() - 1; i-- > 0;)
        hull.push_back(upperChain[i]);
    return true;
}
