#pragma once
// Writes the objects of one page as an SVG 1.1 document, in pixels at a resolution or in inches,
// centimetres or millimetres, optionally with the active cutter's registration marks, and
// optionally one file per tile of a tiled page.

#include "formats/common/NuboObjectExporter.h"

namespace svgtk {
class CZR_SvgObj;
class CZR_SvgWriter;
} // namespace svgtk

class CZR_NuboObjectExporterSvg : public CZR_NuboObjectExporter {
public:
    bool Export(CZR_NuboDocument* document, CZR_NuboPage* page, const FilePath& path,
                const CZR_NuboExportOptions& options) override;
    // One file per tile: the first at path, the others beside it as name_T02.svg and so on. False
    // when any tile failed (the files written stay).
    virtual bool ExportTiles(CZR_NuboDocument* document, CZR_NuboPage* page, const FilePath& path,
                             const CZR_NuboExportOptions& options);
    virtual bool ExportTile(long index, CZR_NuboDocument* document, CZR_NuboPage* page, const FilePath& path,
                            const CZR_NuboExportOptions& options);

    // Converts one object tree into the parent group, or straight into the file without one.
    void WriteObject(CZR_NuboObject* object, svgtk::CZR_SvgObj* parent, svgtk::CZR_SvgWriter& writer);

    // The options as the last export used them: the resolution the Design Space mode forces and the
    // page size in inches after the orientation swap.
    const CZR_NuboExportOptions& GetUsedOptions() const { return m_used; }

private:
    void SetUp(CZR_NuboDocument* document, CZR_NuboPage* page, const CZR_NuboExportOptions& options);
    bool WriteDocument(const FilePath& path, double widthInches, double heightInches, bool marks);

    CZR_NuboExportOptions m_used;
    double m_scale = 1.0;
    double m_viewBoxFactor = 1.0;
    bool m_writeIds = true;
    bool m_expandDashes = false;
    bool m_skipImages = false;
    const CZR_NuboTilingData_Tile* m_tile = nullptr;
};
