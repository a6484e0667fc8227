#include "operations/tree/NuboObjectUtilsPathSegmentJoin.h"

#include "document/NuboObject.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "geometry/path/PathListOwner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr double kMeetDistance = 0.8;

bool Meet(const CZR_NuboPathNode& a, const CZR_NuboPathNode& b)
{
    return std::fabs(a.x - b.x) < kMeetDistance && std::fabs(a.y - b.y) < kMeetDistance;
}

std::unique_ptr<CZR_NuboPathNode> CopyNode(const CZR_NuboPathNode& source)
{
    auto node = std::make_unique<CZR_NuboPathNode>(source.x, source.y, int32_t(source.kind), int32_t(source.nodeType));
    node->selected = 0;
    node->shown = 1;
    return node;
}

bool IsCandidate(const CZR_NuboSubPath& subPath)
{
    return !subPath.closed && subPath.NodeCount() >= 2;
}

// End points by cells of the meeting distance: two points that meet lie in the same or in
// neighbouring cells. Entries go stale as sub-paths grow; every hit is checked against the
// sub-path's real ends, so a stale entry only costs a comparison.
class EndIndex {
public:
    void Add(const CZR_NuboPathNode& point, size_t entry) { m_cells[Key(CellOf(point.x), CellOf(point.y))].push_back(entry); }

    template <class Visit> void Near(const CZR_NuboPathNode& point, Visit visit) const
    {
        const int64_t cx = CellOf(point.x);
        const int64_t cy = CellOf(point.y);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = m_cells.find(Key(cx + dx, cy + dy));
                if (it != m_cells.end())
                    for (size_t entry : it->second)
                        visit(entry);
            }
    }

private:
    static int64_t CellOf(double value)
    {
        const double cell = std::floor(value / kMeetDistance);
        // Far-off coordinates share the outermost cells; the exact test still decides.
        constexpr double kLimit = 1e15;
        return static_cast<int64_t>(std::clamp(cell, -kLimit, kLimit));
    }
    static uint64_t Key(int64_t x, int64_t y)
    {
        return (static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^ static_cast<uint64_t>(y);
    }

    std::unordered_map<uint64_t, std::vector<size_t>> m_cells;
};

// Appends copies of m's nodes first .. last (stepping by step) at the end of f.
void AppendCopies(CZR_NuboSubPath& f, const CZR_NuboSubPath& m, long first, long last, long step)
{
    for (long i = first; step > 0 ? i <= last : i >= last; i += step)
        f.AppendNode(CopyNode(*m.NodeAt(static_cast<size_t>(i))));
}

// Puts copies of the listed nodes of m, in the order given, in front of f's nodes.
void PrependCopies(CZR_NuboSubPath& f, const CZR_NuboSubPath& m, long first, long last, long step)
{
    NodeVector nodes;
    for (long i = first; step > 0 ? i <= last : i >= last; i += step)
        nodes.push_back(CopyNode(*m.NodeAt(static_cast<size_t>(i))));
    NodeVector old = f.ReleaseNodes();
    for (auto& node : old)
        nodes.push_back(std::move(node));
    f.ReplaceNodes(std::move(nodes));
}

} // namespace

CZR_NuboObjectUtilsPathSegmentJoin::~CZR_NuboObjectUtilsPathSegmentJoin() = default;

namespace {

bool IsIdentityMatrix(const CZR_Matrix2D& m)
{
    return m.A() == 1.0 && m.B() == 0.0 && m.C() == 0.0 && m.D() == 1.0 && m.E() == 0.0 && m.F() == 0.0;
}

} // namespace

void CZR_NuboObjectUtilsPathSegmentJoin::DeleteObjects(const NuboObjectList& objects)
{
    // Objects of one container go together: a drawing of thousands of segments in one layer
    // would otherwise have the layer's box united again after every single removal.
    std::unordered_map<CZR_NuboObject*, std::unordered_set<CZR_NuboObject*>> byParent;
    for (CZR_NuboObject* object : objects)
        if (object && object->GetParent())
            byParent[object->GetParent()].insert(object);
    for (auto& [parent, doomed] : byParent) {
        const int32_t kind = parent->GetKind();
        const bool plainContainer = kind == kObjectKindGroup || kind == kObjectKindLayerFolder;
        const CZR_Matrix2D inherited = (*doomed.begin())->GetParentMatrix();
        const bool inPlace = inherited.A() == 1.0 && inherited.B() == 0.0 && inherited.C() == 0.0 &&
                             inherited.D() == 1.0 && inherited.E() == 0.0 && inherited.F() == 0.0;
        if (doomed.size() < 8 || !plainContainer || !inPlace) {
            for (CZR_NuboObject* object : doomed)
                parent->RemoveChild(object, true);
            continue;
        }
        // With no transform above them the children keep their geometry when taken out and put
        // back, so the container is emptied once and given back what stays.
        NuboOwnedObjectList children = parent->RemoveAllChildren(false);
        for (auto& child : children)
            if (!doomed.count(child.get()))
                parent->AddChild(std::move(child));
    }
}
CZR_NuboObjectUtilsPathSegmentUnjoin::~CZR_NuboObjectUtilsPathSegmentUnjoin() = default;

int CZR_NuboObjectUtilsPathSegmentJoin::JoinAll()
{
    NuboObjectList leaves;
    CollectLeafObjects(leaves, 0);
    // Every join removes one sub-path, so the passes end; the bound only guards against a pass
    // that would report joins without making any.
    size_t candidates = 0;
    for (CZR_NuboObject* leaf : leaves)
        candidates += leaf->OwnPathList().Count();
    for (size_t pass = 0; pass <= candidates; ++pass)
        if (JoinPass(leaves) == 0)
            break;
    NuboObjectList leftovers;
    std::unordered_set<CZR_NuboObject*> forgotten;
    for (CZR_NuboObject* leaf : leaves) {
        const CZR_NuboPathList& list = leaf->OwnPathList();
        if (list.Count() == 1 && list.SubPathAt(0)->NodeCount() < 2 && leaf->GetParent()) {
            forgotten.insert(leaf);
            m_grown.erase(leaf);
            leftovers.push_back(leaf);
        }
    }
    ForgetAll(forgotten);
    DeleteObjects(leftovers);
    // The passes leave the boxes of the grown sub-paths to the end: bring them up to date now so
    // that hit tests and cut areas see the joined outlines.
    auto refresh = [](CZR_NuboObject* leaf) {
        CZR_NuboPathList& list = leaf->OwnPathList();
        for (CZR_NuboSubPath* subPath : list.SubPaths())
            subPath->RecomputeBounds();
        list.UpdateBounds();
    };
    // Each refresh unites the container's boxes again: a container with many grown children is
    // emptied once, its children refreshed on their own, and given them back (as DeleteObjects).
    std::unordered_map<CZR_NuboObject*, size_t> grownPerParent;
    for (CZR_NuboObject* leaf : leaves)
        if (m_grown.count(leaf) && leaf->GetParent())
            ++grownPerParent[leaf->GetParent()];
    for (auto& [parent, count] : grownPerParent) {
        const int32_t kind = parent->GetKind();
        if (count < 8 || (kind != kObjectKindGroup && kind != kObjectKindLayerFolder) ||
            !IsIdentityMatrix(parent->GetChild(0)->GetParentMatrix()))
            continue;
        NuboOwnedObjectList children = parent->RemoveAllChildren(false);
        for (auto& child : children) {
            if (m_grown.erase(child.get()))
                refresh(child.get());
            parent->AddChild(std::move(child));
        }
    }
    for (CZR_NuboObject* leaf : leaves)
        if (m_grown.count(leaf))
            refresh(leaf);
    m_grown.clear();
    return 0;
}

long CZR_NuboObjectUtilsPathSegmentJoin::JoinPass(NuboObjectList& objects)
{
    if (objects.size() < 2)
        return 0;
    std::vector<CZR_NuboSubPath*> subPaths;
    std::vector<CZR_NuboObject*> owners;
    for (CZR_NuboObject* object : objects) {
        if (!object)
            continue;
        for (CZR_NuboSubPath* subPath : object->OwnPathList().SubPaths())
            if (IsCandidate(*subPath)) {
                subPaths.push_back(subPath);
                owners.push_back(object);
            }
    }
    const size_t count = subPaths.size();
    std::vector<uint8_t> inner(count, 1);
    EndIndex ends;
    for (size_t i = 0; i < count; ++i) {
        ends.Add(*subPaths[i]->FirstNode(), i);
        ends.Add(*subPaths[i]->LastNode(), i);
    }
    std::vector<CZR_NuboObject*> emptied;
    long joins = 0;
    for (size_t fi = 0; fi < count; ++fi) {
        if (!owners[fi])
            continue;
        CZR_NuboSubPath& f = *subPaths[fi];
        // The entries are tried in list order, each once, against f's ends as they are when it
        // comes up: the next one is the first after the last join whose ends meet f's.
        size_t from = 0;
        while (!f.closed) {
            const CZR_NuboPathNode& first = *f.FirstNode();
            const CZR_NuboPathNode& last = *f.LastNode();
            size_t next = count;
            auto consider = [&](size_t mi) {
                if (mi < from || mi >= next || mi == fi || !inner[mi])
                    return;
                const CZR_NuboSubPath& m = *subPaths[mi];
                if (m.closed || m.NodeCount() < 2)
                    return;
                const CZR_NuboPathNode& m0 = *m.FirstNode();
                const CZR_NuboPathNode& m1 = *m.LastNode();
                if (Meet(last, m0) || Meet(first, m1) || Meet(last, m1) || Meet(first, m0))
                    next = mi;
            };
            ends.Near(first, consider);
            ends.Near(last, consider);
            if (next == count)
                break;
            const CZR_NuboSubPath& m = *subPaths[next];
            const long n = static_cast<long>(m.NodeCount());
            const CZR_NuboPathNode& m0 = *m.FirstNode();
            const CZR_NuboPathNode& m1 = *m.LastNode();
            if (Meet(last, m0)) {
                AppendCopies(f, m, 1, n - 1, 1);
            } else if (Meet(first, m1)) {
                PrependCopies(f, m, 0, n - 2, 1);
            } else if (Meet(last, m1)) {
                AppendCopies(f, m, n - 2, 0, -1);
            } else {
                PrependCopies(f, m, n - 1, 1, -1);
            }
            // Whichever join brought the two ends together, the outline is complete: it is closed
            // (not only when it was completed end to end), so a ring of segments given in order
            // comes out closed as well.
            if (Meet(*f.FirstNode(), *f.LastNode()))
                f.Close();
            if (CZR_NuboObject* owner = owners[next]) {
                CZR_NuboPathList& list = owner->OwnPathList();
                // The owner hears of its changes once the joins are done, not at every removal:
                // each notice would unite the boxes of all its siblings.
                PathListOwner* listener = list.Owner();
                list.SetOwner(nullptr);
                list.RemoveSubPath(subPaths[next]);
                list.SetOwner(listener);
                m_grown.insert(owner);
                if (list.Count() == 0)
                    emptied.push_back(owner);
                owners[next] = nullptr;
            }
            subPaths[next] = nullptr;
            inner[next] = 0;
            ++joins;
            from = next + 1;
            m_grown.insert(owners[fi]);
        }
        ends.Add(*f.FirstNode(), fi);
        ends.Add(*f.LastNode(), fi);
    }
    if (!emptied.empty()) {
        const std::unordered_set<CZR_NuboObject*> gone(emptied.begin(), emptied.end());
        ForgetAll(gone);
        for (CZR_NuboObject* object : gone)
            m_grown.erase(object);
        DeleteObjects(emptied);
        std::erase_if(objects, [&](CZR_NuboObject* object) { return gone.count(object) != 0; });
    }
    return joins;
}
