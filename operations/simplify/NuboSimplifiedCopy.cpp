#include "operations/simplify/NuboSimplifiedCopy.h"

CZR_NuboObjectLivarot* MakeSimplifiedCopy(CZR_NuboObject* /*object*/, double /*tolerance*/)
{
    // Stub: the document model's livarot shape code fills this.
    return nullptr;
}
