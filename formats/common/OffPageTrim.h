#pragma once
// What an imported page draws off the page shows nowhere, as readers that crop to the page show
// it: shapes are cut to the page, shapes, pictures and clips wholly off it leave, and clip paths
// that reach past it are cut to it. What shows stays as it was; only the import's box no longer
// reaches past the page.

#include "geometry/path/PathBox.h"

#include <cstddef>
#include <unordered_set>

class CZR_NuboObject;

// What one trim may cut: the path nodes of the shapes it cuts, together, and of any one shape
// (Clipper's work grows faster than the nodes of a tangled outline). A shape past either stays
// as it is.
struct TrimWork {
    size_t nodesLeft = 200u * 1000;
    size_t nodesPerShape = 2000;
};

// Whether the shape may be cut within the work left, which it then takes: outlines of straight
// lines only (a curve flattens into as many points as its size asks, unbounded for a vast one).
bool TakeCutWork(const CZR_NuboObject& shape, TrimWork& work);

// Trims the children of parent (and everything below them) to page, a box in their units; slack
// is how far something may reach past the page and be left as it stands. Each object that leaves
// the tree goes into removed. Clip groups left holding only their clip path leave too.
void TrimToPage(CZR_NuboObject& parent, const PathBox& page, double slack, TrimWork& work,
                std::unordered_set<const CZR_NuboObject*>& removed);
