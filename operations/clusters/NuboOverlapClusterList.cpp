/*
 * Groups objects greedily by box, working from the end of the input list. Build gives the object
 * it takes off to the first cluster it meets, or pairs it with one partner and passes the result
 * through AddCluster; Consolidate then folds together clusters that have grown into one another.
 * Clusters hold borrowed pointers, so merging moves pointers between vectors and deletes no
 * object.
 */
#include "operations/clusters/NuboOverlapClusterList.h"

void CZR_NuboOverlapCluster::Add(CZR_NuboObject* object)
{
    if (!object)
        return;
    // An empty cluster's box is zero, and merging into it would stretch the cluster to the origin,
    // so the first object's box replaces it.
    if (objects.empty())
        box = object->GetCurveBox();
    else
        box.Merge(object->GetCurveBox());
    objects.push_back(object);
}

void CZR_NuboOverlapCluster::TakeAll(CZR_NuboOverlapCluster& other)
{
    // Adding to the list being walked would invalidate the loop, and the clear after it would
    // empty the cluster.
    if (&other == this)
        return;
    for (CZR_NuboObject* object : other.objects)
        Add(object);
    other.objects.clear();
    other.box = PathBox{};
}

void CZR_NuboOverlapClusterList::AddCluster(std::unique_ptr<CZR_NuboOverlapCluster> cluster)
{
    if (!cluster)
        return;
    for (auto& existing : clusters) {
        if (existing->Meets(cluster->box)) {
            existing->TakeAll(*cluster);
            return;
        }
    }
    clusters.push_back(std::move(cluster));
}

void CZR_NuboOverlapClusterList::Consolidate()
{
    if (clusters.size() < 2)
        return;
    std::vector<std::unique_ptr<CZR_NuboOverlapCluster>> setAside;
    // Example along one axis: of boxes 0-4, 6-10 and 3-7 in list order, 3-7 joins 0-4 to make 0-7,
    // then 6-10 meets that, leaving one cluster.
    while (clusters.size() >= 2) {
        std::unique_ptr<CZR_NuboOverlapCluster> last = std::move(clusters.back());
        clusters.pop_back();
        bool merged = false;
        for (auto& cluster : clusters) {
            if (cluster->Meets(last->box)) {
                cluster->TakeAll(*last);
                merged = true;
                break;
            }
        }
        if (!merged)
            setAside.push_back(std::move(last));
    }
    for (auto& cluster : setAside)
        clusters.push_back(std::move(cluster));
}

void CZR_NuboOverlapClusterList::Build(const NuboObjectList& objects)
{
    NuboObjectList work;
    for (CZR_NuboObject* object : objects) {
        if (object)
            work.push_back(object);
    }
    while (!work.empty()) {
        CZR_NuboObject* a = work.back();
        work.pop_back();
        const PathBox& box = a->GetCurveBox();
        bool placed = false;
        for (auto& cluster : clusters) {
            if (cluster->Meets(box)) {
                cluster->Add(a);
                placed = true;
                break;
            }
        }
        if (placed)
            continue;
        auto cluster = std::make_unique<CZR_NuboOverlapCluster>();
        cluster->Add(a);
        // The last object has just met no listed cluster and has no partner left to look for, so
        // it is listed alone.
        if (work.empty()) {
            clusters.push_back(std::move(cluster));
            continue;
        }
        // The nearest partner from the end of the list starts a cluster of two.
        for (size_t i = work.size(); i-- > 0;) {
            if (work[i]->BoxesOverlap(*a)) {
                cluster->Add(work[i]);
                work.erase(work.begin() + static_cast<long>(i));
                break;
            }
        }
        AddCluster(std::move(cluster));
    }
    Consolidate();
}
