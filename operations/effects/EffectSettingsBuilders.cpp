// The derived objects built from the effect settings an object holds (document/services/
// EffectSettings.h). The lattice, line-fill and pierce code is not part of the program yet: until
// it is, each builder answers none, so an object keeps its settings but shows no derived outline.

#include "document/NuboObject.h"
#include "document/services/EffectSettings.h"

std::unique_ptr<CZR_NuboObject> CZR_NuboLatticeSettings::BuildLattice(CZR_NuboObject&) const
{
    // Stub: the lattice code fills this.
    return nullptr;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboLineFillSettings::BuildLineFill(CZR_NuboObject&) const
{
    // Stub: the line-fill code fills this.
    return nullptr;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboPierceSettings::BuildPierce(CZR_NuboObject&) const
{
    // Stub: the pierce code fills this.
    return nullptr;
}
