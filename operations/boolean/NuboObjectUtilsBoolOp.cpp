#include "operations/boolean/NuboObjectUtilsBoolOp.h"

#include "document/NuboObject.h"

long CZR_NuboObjectUtilsBoolOp::SubtractFront(uint32_t)
{
    // Stub: the boolean operations code fills this.
    return 0;
}

bool CZR_NuboObjectUtilsBoolOp::Union(uint32_t, std::unique_ptr<CZR_NuboObject>*)
{
    // Stub: the boolean operations code fills this.
    return false;
}
