#pragma once
// The plain vector shape (kind 2): every outline that is not a group, text, image or one of the
// special kinds. The base of the dash and path objects and of the other outline objects.

#include "document/NuboObject.h"

#include <cstddef>

class CZR_NuboObjectShape : public CZR_NuboObject {
public:
    CZR_NuboObjectShape();
    ~CZR_NuboObjectShape() override;

    // Imports and effects make shapes by the hundred thousand: they come from a pool of
    // fixed-size slots (safe on any thread) instead of the general heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;

    // Answers true; no shape kind gives it another body.
    virtual bool ReservedShapeQuery(int32_t value);
};
