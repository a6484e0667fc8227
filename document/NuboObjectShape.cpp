#include "document/NuboObjectShape.h"

#include "core/SlotPool.h"

#include <new>

void* CZR_NuboObjectShape::operator new(std::size_t size)
{
    // Derived kinds larger than a record slot are not the pool's.
    if (size > nubo::kRecordSlotBytes)
        return ::operator new(size);
    return nubo::TakeSlot(nubo::SlotPoolId::Records, nubo::kRecordSlotBytes);
}

void CZR_NuboObjectShape::operator delete(void* pointer, std::size_t size) noexcept
{
    if (size > nubo::kRecordSlotBytes)
        ::operator delete(pointer);
    else
        nubo::GiveSlot(nubo::SlotPoolId::Records, nubo::kRecordSlotBytes, pointer);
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
