#pragma once
// Object operations of the geometry code that the document objects call. Not part of the
// program yet: until they are, each reports failure (none), never a made-up result.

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

#include <vector>

using NuboObjectList = std::vector<CZR_NuboObject*>;

// The common part of the object operations: the objects collected for the operation.
class CZR_NuboObjectUtilsBase {
public:
    static constexpr uint32_t kSkipHidden = 1;
    static constexpr uint32_t kSkipLocked = 2;

    CZR_NuboObjectUtilsBase() = default;
    CZR_NuboObjectUtilsBase(const CZR_NuboObjectUtilsBase&) = delete;
    CZR_NuboObjectUtilsBase& operator=(const CZR_NuboObjectUtilsBase&) = delete;
    virtual ~CZR_NuboObjectUtilsBase() = default;

    // Collects object (a layer folder by its children, recursively); with the filter a hidden or
    // locked object is skipped. The number collected; when above 0 the object is also an input.
    long AddInput(CZR_NuboObject* object, uint32_t filter);
    // Collects every object of the list the same way (the operation's add-objects step).
    long AddObjects(const NuboObjectList& objects, uint32_t filter);

    const NuboObjectList& Collected() const { return m_collected; }
    const NuboObjectList& Inputs() const { return m_inputs; }

protected:
    NuboObjectList m_collected;
    NuboObjectList m_inputs;
};

// Boolean operations between the collected objects. The geometry code that computes them is not
// part of the program yet: until it is, each operation changes nothing and reports so.
class CZR_NuboObjectUtilsBoolOp : public CZR_NuboObjectUtilsBase {
public:
    // Subtracts the front input's area from every other input (option 1: results replace their
    // inputs in the tree). The number of inputs changed; 0 when nothing was changed.
    long SubtractFront(uint32_t options);
    // Unites the collected shapes into one new shape (option 1: it takes an input's place in the
    // tree, otherwise it is handed out through result). False when no union was made.
    bool Union(uint32_t options, std::unique_ptr<CZR_NuboObject>* result);
};

// Counts the rhinestones of the rhinestone objects collected from the objects it is given. The
// rhinestone code is not part of the program yet: until it is, the count is 0.
class CZR_NuboObjectUtilsRhinestoneCounter : public CZR_NuboObjectUtilsBase {
public:
    long GetCount() const;
};

// For each container of the list: a text is broken apart by the text code; any other container
// hands its children to its own parent (appended at the end) and is then deleted. Other objects
// are left alone. True.
bool UngroupObjects(const NuboObjectList& objects);
