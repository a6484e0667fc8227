#pragma once
// Traces a raster of one byte per pixel into one shape whose sub-paths follow the outlines of the
// foreground pixels, through potrace; optionally writes the same curves as an SVG file.
//
// A tracer is made for one trace; on 0 the caller takes result (the tracer never deletes it).
// Results: 0 success, 2 no memory for the bitmap, -1 potrace failed, 1 the SVG file could not be
// written (no result then either).

#include "core/FilePath.h"
#include "imaging/trace/TracedPathSvg.h"
#include "operations/trace/TraceParams.h"

#include <memory>

class CZR_Image;
class CZR_NuboObject;
class CZR_NuboObjectShape;
class PotraceBitmap;
struct potrace_path_s;
struct potrace_curve_s;

class CZR_TraceBitmap4 {
public:
    CZR_TraceBitmap4() = default;
    CZR_TraceBitmap4(const CZR_TraceBitmap4&) = delete;
    CZR_TraceBitmap4& operator=(const CZR_TraceBitmap4&) = delete;
    virtual ~CZR_TraceBitmap4();

    virtual int Trace(const CZR_Image& image, const FilePath& svgPath, const CZR_TraceParams& params);
    virtual int TracePixels(const uint8_t* pixels, int width, int height, int bitsPerPixel, int stride,
                            const FilePath& svgPath, const CZR_TraceParams& params);

    // Foreground pixels of the area into bitmap: a byte of 127 or less (or, in mask mode, a byte
    // other than the background: 0 at 8 bits, else 255). The area is clipped to the raster and
    // reads never pass stride x height. False when the bitmap cannot be allocated.
    bool FillBitmap(PotraceBitmap& bitmap, const uint8_t* pixels, int width, int height, int bitsPerPixel, int stride,
                    const CZR_TraceParams& params);
    std::unique_ptr<CZR_NuboObjectShape> BuildShape(const potrace_path_s* tree);
    void AddPathTree(CZR_NuboObjectShape& shape, const potrace_path_s* list, int depth);
    void AddCurve(CZR_NuboObjectShape& shape, const potrace_curve_s& curve);
    // The outline of the cloud of zero bytes (mode 3); the area is not used.
    void TracePointCloud(const uint8_t* pixels, int width, int height, int stride);
    // The traced-path SVG text (scale 1, y down); false when the file cannot be written.
    [[nodiscard]] bool WriteSvg(const FilePath& path, const potrace_path_s* tree, double height, double width);

    double resolution = 72.0;
    TracedPathSvgWriter svg;
    // The shape of the last successful trace (a group of shapes for the colour tracer).
    std::unique_ptr<CZR_NuboObject> result;

protected:
    // Traces a filled bitmap with the parameters into a shape (and the SVG file when asked).
    int TraceBitmap(const PotraceBitmap& bitmap, const FilePath& svgPath, const CZR_TraceParams& params,
                    std::unique_ptr<CZR_NuboObjectShape>& shape);
};
