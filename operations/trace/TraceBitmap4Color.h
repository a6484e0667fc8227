#pragma once
// Traces a palette picture (24 bits, every pixel one palette colour) into a group of shapes, one
// per enabled palette colour, each filled and stroked in its colour. With stacked layers each
// layer also covers the colours before it, so the last layer is the whole area (the background),
// which is dropped on request.
//
// Results: 0 success; 3 no palette, more than 256 palette entries or a depth other than 24 bits;
// 2 no memory for the layer mask; 1 the SVG file could not be written. Only on 0 is there a result.

#include "operations/trace/TraceBitmap4.h"

class PotraceResult;

#include <vector>

class CZR_NuboObjectGroup;

namespace svgtk {
class CZR_SvgGroup;
}

struct CZR_TraceColorLayer {
    int32_t colour = 0; // red in the low byte
    std::unique_ptr<CZR_NuboObjectShape> shape; // null when the layer's trace failed
};

// The layers of the area, built in one pass over the picture: one cell per pixel holding the
// first enabled layer whose colour the pixel has (kNoLayer for a colour no enabled layer has).
// Layer k covers a pixel when the cell is owner[k] (the first enabled layer of layer k's colour),
// or with stacked layers when the cell is at most k.
struct CZR_TraceLayerMask {
    static constexpr uint16_t kNoLayer = UINT16_MAX;
    int width = 0;
    int height = 0;
    bool stacked = true;
    std::unique_ptr<uint16_t[]> cells;
    std::vector<uint16_t> owner;
    [[nodiscard]] bool Allocate(int maskWidth, int maskHeight);
    uint16_t* Row(int y) { return cells.get() + size_t(y) * size_t(width); }
    const uint16_t* Row(int y) const { return cells.get() + size_t(y) * size_t(width); }
};

class CZR_TraceBitmap4Color : public CZR_TraceBitmap4 {
public:
    ~CZR_TraceBitmap4Color() override;

    int Trace(const CZR_Image& image, const FilePath& svgPath, const CZR_TraceParams& params) override;
    // False when potrace failed; the layer then has no shape.
    bool TraceLayer(int index, int32_t colour, const CZR_TraceLayerMask& mask);
    // The two halves of TraceLayer: the outlines (safe on any thread; reads only the mask and the
    // settings) and the layer's shape made from them (on the caller's thread).
    bool TraceLayerOutlines(int index, const CZR_TraceLayerMask& mask, PotraceResult& traced) const;
    void AddLayerShape(int index, int32_t colour, const PotraceResult& traced);
    void ShapeToSvgPath(const CZR_NuboObjectShape& shape, svgtk::CZR_SvgGroup& group);

    const CZR_TraceParams* params = nullptr;
    std::vector<CZR_TraceColorLayer> layers;
    int32_t nonEmptyLayers = 0;

private:
    [[nodiscard]] bool WriteGroupSvg(const FilePath& path, const CZR_NuboObjectGroup& group, int width, int height);
};
