#pragma once
// The picture of the mat that every saved project carries: the mat with its inch grid, rulers,
// cut-area border and feed arrow, drawn with cairo into an image context. The project writers
// set the context's scale (0.5), call RenderProjectPreview and write the picture.

#include <cstdint>

class CZR_NuboDocument;
class CZR_NuboGraphicsContext;

// The layout of a preview at a scale: frame widths and the picture size, in pixels.
struct ProjectPreviewLayout {
    int outerMargin = 0; // 36 · scale
    int rulerBand = 0; // 40 · scale
    int innerMargin = 0; // 12 · scale
    int fontSize = 0; // 10 · scale
    int fixedA = 20;
    int fixedB = 6;
    int across = 0; // whole inches of the mat across the picture
    int down = 0;
    int pixelsPerInch = 0; // 96 · scale (the integer part)
    int width = 0;
    int height = 0;
    int matLeft = 0; // where the mat area starts, from the left and from the top
    int matTop = 0;
};

ProjectPreviewLayout ComputeProjectPreviewLayout(double scale, bool horizontal, double width, double height);

// Makes the context's image surface at the preview size for the context's scale and draws the
// mat of width × height inches (across when horizontal, else exchanged). False when the surface
// cannot be made or the size is not usable.
[[nodiscard]] bool RenderProjectPreview(CZR_NuboGraphicsContext& context, bool horizontal,
                                        const CZR_NuboDocument* document, double width, double height);
