#include "operations/offset/NuboObjectUtilsOffset.h"

#include "document/NuboObject.h"

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsOffset::OffsetObject(CZR_NuboObject&, const NuboOffsetParameters&)
{
    // Stub: the offset code fills this.
    return nullptr;
}
