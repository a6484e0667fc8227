#include "operations/effects/NuboObjectUtilsRhinestoneCounter.h"

long CZR_NuboObjectUtilsRhinestoneCounter::GetCount() const
{
    // Stub: the rhinestone code fills this.
    return 0;
}
