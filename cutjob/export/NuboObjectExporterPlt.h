#pragma once
// Writes a page as a one-line HP-GL plot file for other plotter software: the page's prepared
// output objects as pen-up and pen-down moves in plotter units from the chosen origin corner,
// curves flattened at the chosen curve resolution.

#include "formats/common/NuboObjectExporter.h"

#include <string>


class CZR_NuboObjectExporterPlt : public CZR_NuboObjectExporter {
public:
    // Replaces the file only with the whole plot; false for no page or a file that cannot be written.
    bool Export(CZR_NuboDocument* document, CZR_NuboPage* page, const FilePath& path,
                const CZR_NuboExportOptions& options) override;
    // The plot text of the page, as Export writes it.
    bool BuildText(CZR_NuboDocument* document, CZR_NuboPage* page, const CZR_NuboExportOptions& options,
                   std::string& out);
    // Appends the object's moves; false for no object or an invisible one.
    bool WriteObject(CZR_NuboObject* object, std::string& out);
    // The curve from the last point through two control points to the end point as at least three
    // pen-down moves (points in plotter units, before the origin mapping).
    void DrawCubic(double x1, double y1, double x2, double y2, double x3, double y3, std::string& out);

    // The options as the last export used them (page size in inches after the orientation swap).
    const CZR_NuboExportOptions& GetUsedOptions() const { return m_used; }

private:
    void PenUp(long long x, long long y, std::string& out);
    void PenDown(long long x, long long y, std::string& out);
    void Map(long long& x, long long& y) const;

    CZR_NuboExportOptions m_used;
    long long m_pageWidth = 0;
    long long m_pageHeight = 0;
    long long m_lastX = 0;
    long long m_lastY = 0;
};
