#pragma once
// The first tracer, kept for the extrude effect's preview: reads the picture into a potrace bitmap
// by a grey threshold, bottom row first as a BMP file stores it, traces it with potrace and writes
// the curves as an SVG file flipped to SVG's downward y axis. ReadBmp reads the same from a BMP
// file.
//
// Results: 0 success; 1 no pixels or the SVG file could not be written; -1 potrace failed; or the
// reader's code (TraceBmpReader::ReadPicture).

#include "core/FilePath.h"
#include "imaging/trace/TracedPathSvg.h"
#include "operations/trace/TraceParams.h"

class CZR_Image;
class PotraceBitmap;
struct potrace_path_s;

class CZR_TraceBitmap {
public:
    CZR_TraceBitmap() = default;
    CZR_TraceBitmap(const CZR_TraceBitmap&) = delete;
    CZR_TraceBitmap& operator=(const CZR_TraceBitmap&) = delete;
    virtual ~CZR_TraceBitmap();

    virtual int Trace(const CZR_Image& image, const FilePath& svgPath, const CZR_TraceParams& params);
    int ReadBmp(const FilePath& path, PotraceBitmap& bitmap, double threshold);
    [[nodiscard]] bool WriteSvg(const FilePath& path, const potrace_path_s* tree, double height, double width);

    double resolution = 72.0;
    TracedPathSvgWriter svg;
};
