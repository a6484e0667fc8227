#pragma once
// The outward offset of an object's outline. The code that computes it is not part of the program
// yet: until it is, the operation reports failure (none), never a made-up result.

#include <cstdint>
#include <memory>

class CZR_NuboObject;

// Parameters of an outward offset, in this order.
struct NuboOffsetParameters {
    int32_t joinType = 1; // 0 square, 1 round, 2 miter
    double distance = 0.0; // document units
    double miterLimit = 8.0;
    double tolerance = 0.1;
    bool flagA = true;
    bool flagB = false;
};

class CZR_NuboObjectUtilsOffset {
public:
    // A new shape whose outline is the object's outline offset outward; none on failure.
    std::unique_ptr<CZR_NuboObject> OffsetObject(CZR_NuboObject& object, const NuboOffsetParameters& parameters);
};
