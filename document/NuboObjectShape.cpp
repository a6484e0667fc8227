#include "document/NuboObjectShape.h"

#include "core/SlotPool.h"

// Shapes are what large documents are made of: a plain one fills one record slot.
static_assert(sizeof(CZR_NuboObjectShape) <= nubo::kRecordSlotBytes);

void* CZR_NuboObjectShape::operator new(std::size_t size)
{
    return nubo::TakeRecord(size);
}

void CZR_NuboObjectShape::operator delete(void* pointer, std::size_t size) noexcept
{
    nubo::GiveRecord(pointer, size);
}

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
