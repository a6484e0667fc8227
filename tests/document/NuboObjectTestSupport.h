#pragma once
// Small object classes for the object tests: a plain outline object and a container of a chosen
// kind, both built on the object base alone.

#include "document/NuboObject.h"
#include "tests/support/AddChildTo.h"

#include <memory>

class TestShape : public CZR_NuboObject {
public:
    TestShape() { m_kind = kObjectKindShape; }
    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override { return std::make_unique<TestShape>(); }
    void SetKindForTest(int32_t kind) { m_kind = kind; }
    void SetGuidePathForTest(CZR_NuboObject* path) { m_guidePath = path; }
};

class TestContainer : public CZR_NuboObject {
public:
    explicit TestContainer(int32_t kind = kObjectKindGroup) { m_kind = kind; }
    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override { return std::make_unique<TestContainer>(m_kind); }
    bool IsContainer() const override { return true; }
};

// A shape whose outline is the rectangle (left, top) to (right, bottom) in inches.
inline std::unique_ptr<TestShape> MakeRectangle(double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<TestShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left * 96.0, top * 96.0, right * 96.0, bottom * 96.0});
    return shape;
}

