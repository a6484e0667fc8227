#pragma once
// Segment join: loose open segments whose end points meet (closer than 0.8 units on each axis)
// become longer sub-paths, a sub-path whose ends come together is closed, and objects left without
// geometry are deleted. Drawings from DXF files and other line-based sources need it before they
// can be cut. Sub-paths of a single object are never joined with each other.
//
// The unjoin sibling only collects the leaf objects of a selection for the Unjoin command.
//
// User-interface thread only.

#include "operations/NuboObjectUtilsBase.h"

#include <unordered_set>

class CZR_NuboObjectUtilsPathSegmentJoin : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsPathSegmentJoin() override;

    // Join passes until one joins nothing; then the leaf objects left with a single sub-path of
    // fewer than two nodes are deleted. The objects that keep geometry have their boxes brought
    // up to date. 0.
    int JoinAll();
    // One pass over the leaf objects; objects it empties are deleted and taken out of the list.
    // The number of joins.
    long JoinPass(NuboObjectList& objects);

private:
    // Takes the objects out of their containers and deletes them.
    void DeleteObjects(const NuboObjectList& objects);

    // The objects whose outlines changed during the passes.
    std::unordered_set<CZR_NuboObject*> m_grown;
};

class CZR_NuboObjectUtilsPathSegmentUnjoin : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsPathSegmentUnjoin() override;
};
