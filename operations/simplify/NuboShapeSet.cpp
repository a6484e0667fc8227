#include "operations/simplify/NuboShapeSet.h"

int32_t CZR_NuboShapeSet::Build(const NuboObjectList&, NuboUndoRecorder*, double)
{
    // Stub: the livarot-backed shape of the outline effects fills this; until then no outline is
    // refitted and results stay polylines.
    return 0;
}
