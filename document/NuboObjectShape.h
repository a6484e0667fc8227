#pragma once
// The plain vector shape (kind 2): every outline that is not a group, text, image or one of the
// special kinds. The base of the dash and path objects and of the other outline objects.

#include "document/NuboObject.h"

class CZR_NuboObjectShape : public CZR_NuboObject {
public:
    CZR_NuboObjectShape();
    ~CZR_NuboObjectShape() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;

    // Answers true; no shape kind gives it another body.
    virtual bool ReservedShapeQuery(int32_t value);
};
