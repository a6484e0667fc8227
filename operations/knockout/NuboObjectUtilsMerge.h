#pragma once
// Merge: the outlines of the collected objects and of all their descendants, unchanged, in one
// compound shape named "<Merge>" (nothing is united; holes stay sub-paths). The boolean
// operations use it to make one outline of a compound object.

#include "operations/NuboObjectUtilsBase.h"

#include <cstdint>
#include <memory>

class CZR_NuboObjectShape;

class CZR_NuboObjectUtilsMerge : public CZR_NuboObjectUtilsBase {
public:
    ~CZR_NuboObjectUtilsMerge() override = default;

    // The merged shape for the caller to own, styled like the first collected object; flag 1 puts
    // it in the inputs' place instead (GetPlaced) and deletes them, and the answer is empty. Null
    // (status 2) without collected objects, and null when they hold no sub-path at all.
    std::unique_ptr<CZR_NuboObjectShape> Merge(uint32_t flags);
    // Appends copies of the sub-paths of object's descendants and then its own effective outline
    // to target, with their fonts; the number of sub-paths appended.
    long MergeInto(CZR_NuboObject* object, CZR_NuboObjectShape& target);
};
