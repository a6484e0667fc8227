#include "formats/common/NuboObjectExporter.h"

bool CZR_NuboObjectExporter::Export(CZR_NuboDocument*, CZR_NuboPage*, const FilePath&, const CZR_NuboExportOptions&)
{
    return false;
}

bool CZR_NuboObjectExporterSvg::Export(CZR_NuboDocument* document, CZR_NuboPage* page, const FilePath&,
                                       const CZR_NuboExportOptions& options)
{
    // Stub: the SVG export of the foreign-format exporters fills this; until then nothing is written.
    m_document = document;
    m_page = page;
    m_options = &options;
    return false;
}

bool CZR_NuboObjectExporterFcm::Export(CZR_NuboDocument* document, CZR_NuboPage* page, const FilePath&,
                                       const CZR_NuboExportOptions& options)
{
    // Stub: the FCM export of the foreign-format exporters fills this; until then nothing is written.
    m_document = document;
    m_page = page;
    m_options = &options;
    return false;
}

bool CZR_NuboObjectExporterFcm::ExportObject(CZR_NuboObject*, const FilePath&, const CZR_NuboExportOptions& options)
{
    // Stub: the FCM export of the foreign-format exporters fills this; until then nothing is written.
    m_options = &options;
    return false;
}
