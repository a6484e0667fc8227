#include "operations/tree/NuboObjectUtilsRemoveDoubleLines.h"

#include "document/NuboObject.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

#include <cmath>
#include <vector>

CZR_NuboObjectUtilsRemoveDoubleLines::~CZR_NuboObjectUtilsRemoveDoubleLines() = default;

namespace {

bool BoxesMatch(const PathBox& a, const PathBox& b, double tolerance)
{
    return std::fabs(a.minX - b.minX) <= tolerance && std::fabs(a.maxX - b.maxX) <= tolerance &&
           std::fabs(a.minY - b.minY) <= tolerance && std::fabs(a.maxY - b.maxY) <= tolerance;
}

// One object's own outline: of every pair of sub-paths whose boxes match within tolerance, the
// narrower goes. Whether anything was removed.
bool RemoveDoublesOf(CZR_NuboPathList& list, double tolerance)
{
    const size_t count = list.Count();
    if (count < 2)
        return false;
    std::vector<CZR_NuboSubPath*> entries(list.SubPaths().begin(), list.SubPaths().end());
    std::vector<PathBox> boxes(count);
    std::vector<double> lengths(count, -1.0);
    for (size_t i = 0; i < count; ++i)
        entries[i]->GetOutlineBounds(boxes[i]);
    auto lengthOf = [&](size_t i) {
        if (lengths[i] < 0.0)
            lengths[i] = entries[i]->GetLength();
        return lengths[i];
    };
    std::vector<CZR_NuboSubPath*> doomed;
    for (size_t p = 0; p < count; ++p) {
        if (!entries[p])
            continue;
        size_t best = count;
        for (size_t c = 0; c < count; ++c) {
            if (c == p || !entries[c] || !BoxesMatch(boxes[c], boxes[p], tolerance))
                continue;
            if (best == count || lengthOf(c) < lengthOf(best))
                best = c;
        }
        if (best == count)
            continue;
        const double widthP = boxes[p].maxX - boxes[p].minX;
        const double widthC = boxes[best].maxX - boxes[best].minX;
        const size_t gone = widthC < widthP ? best : p;
        doomed.push_back(entries[gone]);
        entries[gone] = nullptr;
    }
    for (CZR_NuboSubPath* subPath : doomed)
        list.RemoveSubPath(subPath);
    return !doomed.empty();
}

} // namespace

bool CZR_NuboObjectUtilsRemoveDoubleLines::RemoveDoubles(double value)
{
    tolerance = value;
    if (!std::isfinite(value))
        return true;
    for (CZR_NuboObject* object : m_inputs) {
        if (!object)
            continue;
        // The boxes and the owner are brought up to date as the sub-paths go, so hit tests and
        // cut areas never see the removed lines.
        if (RemoveDoublesOf(object->OwnPathList(), value))
            object->OwnPathList().UpdateBounds();
    }
    return true;
}
