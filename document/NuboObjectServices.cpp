// The neighbouring operations the document objects call whose own code is not in the program
// yet. Each reports failure, so callers keep their data and show no derived result.

#include "document/NuboObject.h"
#include "document/services/EffectSettings.h"
#include "document/services/ObjectUtils.h"

std::unique_ptr<CZR_NuboObject> CZR_NuboLatticeSettings::BuildLattice(CZR_NuboObject&) const
{
    return nullptr;
}
std::unique_ptr<CZR_NuboObject> CZR_NuboLineFillSettings::BuildLineFill(CZR_NuboObject&) const
{
    return nullptr;
}
std::unique_ptr<CZR_NuboObject> CZR_NuboPierceSettings::BuildPierce(CZR_NuboObject&) const
{
    return nullptr;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectUtilsOffset::OffsetObject(CZR_NuboObject&, const NuboOffsetParameters&)
{
    return nullptr;
}
