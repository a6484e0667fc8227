#include "geometry/math/ConvexHull.h"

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

bool CZR_ConvexHull::JoinChains()
{
    if (lowerChain.empty() || upperChain.empty())
        return false;
    hull.insert(hull.end(), lowerChain.begin(), lowerChain.end());
    for (size_t i = upperChain.size() - 1; i-- > 0;)
        hull.push_back(upperChain[i]);
    return true;
}
