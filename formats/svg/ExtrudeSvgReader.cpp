/*
 * Hands the extrusion a callback that builds a fresh importer for each file, so nothing from one
 * reading is carried into the next.
 */
#include "formats/svg/ExtrudeSvgReader.h"

#include "core/FilePath.h"
#include "document/NuboObject.h"
#include "formats/common/NuboObjectImporter.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "operations/effects/NuboFxExtrude.h"

void InstallExtrudeSvgReader()
{
    SetExtrudeSvgReader([](const FilePath& path) -> std::unique_ptr<CZR_NuboObject> {
        CZR_NuboObjectImporterSvg importer;
        return importer.Import(path, kImportUserUnits96 | kImportKeepPosition);
    });
}
