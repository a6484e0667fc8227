/*
 * The base export writes nothing and reports failure unless overridden.
 */
#include "formats/common/NuboObjectExporter.h"

bool CZR_NuboObjectExporter::Export(CZR_NuboDocument*, CZR_NuboPage*, const FilePath&, const CZR_NuboExportOptions&)
{
    return false;
}
