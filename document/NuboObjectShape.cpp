#include "document/NuboObjectShape.h"

CZR_NuboObjectShape::CZR_NuboObjectShape()
{
    m_kind = kObjectKindShape;
}

CZR_NuboObjectShape::~CZR_NuboObjectShape() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectShape::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectShape>();
}

bool CZR_NuboObjectShape::ReservedShapeQuery(int32_t)
{
    return true;
}
