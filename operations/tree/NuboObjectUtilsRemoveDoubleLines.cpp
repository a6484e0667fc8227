#include "operations/tree/NuboObjectUtilsRemoveDoubleLines.h"

CZR_NuboObjectUtilsRemoveDoubleLines::~CZR_NuboObjectUtilsRemoveDoubleLines() = default;

bool CZR_NuboObjectUtilsRemoveDoubleLines::RemoveDoubles(double value)
{
    // Stub: the tree edits (break apart, convert to path, segment join, double lines) fill this;
    // until then nothing is removed.
    tolerance = value;
    return false;
}
