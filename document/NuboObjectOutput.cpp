// Output operations whose work belongs to code that is not part of the program yet: SVG export
// (the SVG writer of the exporters), print commands and cut paths (the cut preparation). Until
// that code lands they add nothing and report failure where they have a result.

#include "document/NuboObject.h"

int32_t CZR_NuboObject::CollectExportItems(SvgExportItemList&, uint32_t)
{
    return 0;
}

bool CZR_NuboObject::ExportSubPathSvg(const std::vector<CZR_NuboPathNode*>&, SvgExportItemList&, double)
{
    return false;
}

bool CZR_NuboObject::ExportSvg(CZR_SvgDocument*, SvgExportItemList*, uint32_t)
{
    return false;
}

void CZR_NuboObject::AddCutPaths(CZR_NuboPathListReference&) {}
