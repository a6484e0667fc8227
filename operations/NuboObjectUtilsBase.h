#pragma once
// The common part of the object operations (booleans, rhinestone counts, ...): the objects
// collected for the operation.

#include <cstdint>
#include <vector>

class CZR_NuboObject;

using NuboObjectList = std::vector<CZR_NuboObject*>;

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
