#include "formats/common/NuboObjectImporter.h"

#include "core/FilePath.h"
#include "document/NuboObject.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr size_t kNone = std::numeric_limits<size_t>::max();

// Outer encloses inner, borders included (the object model's box containment).
bool BoxInside(const PathBox& inner, const PathBox& outer)
{
    return outer.minX <= inner.minX && outer.minY <= inner.minY && inner.maxX <= outer.maxX && inner.maxY <= outer.maxY;
}

// Only outline leaves merge: an image has no outline, and a container's own path list is not what
// it shows, so outlines moved into or out of one would be lost.
bool TakesPart(const CZR_NuboObject& object)
{
    return object.GetKind() != kObjectKindImage && !object.IsContainer();
}

bool IsIdentity(const CZR_Matrix2D& m)
{
    return m.A() == 1.0 && m.B() == 0.0 && m.C() == 0.0 && m.D() == 1.0 && m.E() == 0.0 && m.F() == 0.0;
}

// The inverse of the affine part; false when the matrix is singular or the inverse not finite.
bool InvertAffine(const CZR_Matrix2D& m, CZR_Matrix2D& out)
{
    const double det = m.A() * m.D() - m.B() * m.C();
    if (det == 0.0 || !std::isfinite(det))
        return false;
    const double a = m.D() / det;
    const double b = -m.B() / det;
    const double c = -m.C() / det;
    const double d = m.A() / det;
    const double e = (m.C() * m.F() - m.D() * m.E()) / det;
    const double f = (m.B() * m.E() - m.A() * m.F()) / det;
    out = CZR_Matrix2D(a, b, c, d, e, f);
    return out.IsFinite();
}

// Appends copies of the sources' outlines to the target, in order. The copies keep their place on
// the page: their base points are the current points taken back through the target's transform
// chain, so a later refresh of the target leaves them where they are (with no transform, base and
// current points are the same). The target's boxes, and its ancestors', follow once at the end.
void TakeInOutlines(CZR_NuboObject& target, const std::vector<const CZR_NuboObject*>& sources)
{
    CZR_NuboPathList& list = target.OwnPathList();
    const size_t before = list.Count();
    for (const CZR_NuboObject* source : sources)
        for (const CZR_NuboSubPath* subPath : source->OwnPathList().SubPaths()) {
            std::unique_ptr<CZR_NuboSubPath> copy = subPath->Copy(CZR_NuboSubPath::kCopyBaseFromCurrent);
            if (copy && list.AddSubPath(copy.get()))
                copy.release();
        }
    const CZR_Matrix2D full = CZR_NuboObject::MultiplyMatrix3x3(target.GetMatrix(), target.GetParentMatrix());
    CZR_Matrix2D inverse;
    if (!IsIdentity(full) && InvertAffine(full, inverse))
        for (size_t i = before; i < list.Count(); ++i)
            for (const auto& node : list.SubPathAt(i)->Nodes()) {
                double x = 0.0;
                double y = 0.0;
                inverse.Apply(node->x, node->y, x, y);
                if (std::isfinite(x) && std::isfinite(y)) {
                    node->baseX = x;
                    node->baseY = y;
                }
            }
    target.SetModified();
    target.CopyBoundsFromPath();
}

} // namespace

CZR_NuboObjectImporter::~CZR_NuboObjectImporter() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporter::Import(const FilePath&, uint32_t)
{
    return nullptr;
}

bool CZR_NuboObjectImporter::Probe(const FilePath&)
{
    return false;
}

bool CZR_NuboObjectImporter::MergeContainedShapes(CZR_NuboObject* group)
{
    if (!group)
        return false;
    std::vector<CZR_NuboObject*> members;
    for (const auto& child : group->GetChildren())
        if (TakesPart(*child))
            members.push_back(child.get());
    const size_t n = members.size();
    if (n < 2)
        return true;
    std::vector<PathBox> boxes(n);
    for (size_t i = 0; i < n; ++i)
        boxes[i] = members[i]->GetCurveBox();

    // The scan runs over the boxes first. A merge never changes the outer child's box (the inner
    // one lies inside it), so a pair found apart stays apart: after a merge the scan that starts
    // over at the first child meets no pair before the child it merged at, and it can go on there.
    // Each child's outlines are kept as a chain of the children whose outlines it has taken in, in
    // the order a child-by-child merge appends them.
    std::vector<size_t> next(n, kNone);
    std::vector<size_t> tail(n);
    for (size_t i = 0; i < n; ++i)
        tail[i] = i;
    auto takeIn = [&](size_t outer, size_t inner) {
        next[tail[outer]] = inner;
        tail[outer] = tail[inner];
    };
    std::vector<size_t> alive(n);
    for (size_t i = 0; i < n; ++i)
        alive[i] = i;
    size_t at = 0;
    while (at < alive.size()) {
        const size_t a = alive[at];
        bool merged = false;
        for (size_t j = 0; j < alive.size(); ++j) {
            if (j == at)
                continue;
            const size_t b = alive[j];
            if (BoxInside(boxes[b], boxes[a])) {
                takeIn(a, b);
                alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(j));
                if (j < at)
                    --at;
                merged = true;
                break;
            }
            if (BoxInside(boxes[a], boxes[b])) {
                takeIn(b, a);
                alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(at));
                merged = true;
                break;
            }
        }
        if (!merged)
            ++at;
    }
    if (alive.size() == n)
        return true;

    // Every outline is copied once, into the child that ends up holding it.
    std::vector<bool> survives(n, false);
    for (size_t i : alive)
        survives[i] = true;
    for (size_t i : alive) {
        std::vector<const CZR_NuboObject*> parts;
        for (size_t part = next[i]; part != kNone; part = next[part])
            parts.push_back(members[part]);
        if (!parts.empty())
            TakeInOutlines(*members[i], parts);
    }
    for (size_t i = 0; i < n; ++i)
        if (!survives[i])
            group->RemoveChild(members[i], true);
    return true;
}
