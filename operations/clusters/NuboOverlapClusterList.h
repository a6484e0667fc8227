#pragma once
// Sorts objects into clusters that overlap one another, directly or through a chain of others,
// by their outline boxes alone: cut preparation welds every cluster of two or more objects into
// one shape and cuts single objects as they are.

#include "document/NuboObject.h"
#include "geometry/path/PathBox.h"

#include <memory>
#include <vector>

class CZR_NuboOverlapCluster {
public:
    // Appends the object and widens the box; the first object sets it.
    void Add(CZR_NuboObject* object);
    // Moves every object of other into this cluster and leaves other empty.
    void TakeAll(CZR_NuboOverlapCluster& other);
    // Touching boxes meet.
    bool Meets(const PathBox& other) const { return !objects.empty() && box.Touches(other); }

    NuboObjectList objects; // not owned
    PathBox box; // the union of the objects' outline boxes; zero while empty
};

class CZR_NuboOverlapClusterList {
public:
    // Merges cluster into the first listed cluster whose box meets it, or appends it.
    void AddCluster(std::unique_ptr<CZR_NuboOverlapCluster> cluster);
    // One pass that merges clusters whose boxes meet; clusters that come to meet only through the
    // growth of a merged one may stay apart.
    void Consolidate();
    // Fills the list from objects (null entries are left out).
    void Build(const NuboObjectList& objects);

    std::vector<std::unique_ptr<CZR_NuboOverlapCluster>> clusters;
};
