#pragma once
// The PDF objects the interpreter hands over whole rather than as paths: shadings (sh) read into
// colour stops, tiling patterns (chosen by scn and repeated over a filled shape) and image
// XObjects decoded into a 24-bit raster.

#include "formats/pdf/PdfColorSpace.h"
#include "formats/pdf/PdfFunction.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZR_Image;
class CZR_PDFParser;

namespace PoDoFo {
class PdfObject;
} // namespace PoDoFo

struct CZR_PDFParser_GradientStop {
    double offset = 0.0;
    uint32_t color = 0; // 0x00BBGGRR
};

class CZR_PDFParser_Gradient {
public:
    explicit CZR_PDFParser_Gradient(CZR_PDFParser* parser);
    virtual ~CZR_PDFParser_Gradient();

    // The shading dictionary; false when its ColorSpace, ShadingType, Coords or Function is missing
    // or wrong. Types other than axial (2) and radial (3) succeed with no stops and their
    // representative colour.
    bool Read(PoDoFo::PdfObject* dictionary);
    // The colour a shape takes where the stops cannot show the shading (mesh and function-based
    // shadings, or functions that give no outputs): the middle of the function, else Background,
    // else a mid grey.
    uint32_t RepresentativeColor() const;

    CZR_PDFParser_ColorSpace colorSpace;
    int32_t shadingType = 0;
    std::vector<CZR_PDFParser_GradientStop> stops;
    CZR_PDFParser* parser;
    double axial[4] = {};
    double radial[6] = {};
    double domain[2] = {0.0, 1.0};
    // Whether the shading paints beyond its start and its end.
    bool extend[2] = {false, false};
    // The BBox in shading space, when there is one.
    bool hasBBox = false;
    double bbox[4] = {};
    bool hasBackground = false;
    uint32_t background = 0;
    // Where a function-based (1) or mesh (4 to 7) shading paints, in shading space: the outline
    // of its domain or the convex hull of its mesh, x y pairs; empty for the other types or when
    // it cannot be read.
    std::vector<double> extent;
    std::vector<std::unique_ptr<CZR_PDFParser_Function>> functions;

private:
    // Reads extent for the shading types that paint an area of their own.
    void ReadExtent(PoDoFo::PdfObject* dictionary);
    // The colour of the functions at t of the domain; false when they give no outputs.
    bool ColorAt(double t, uint32_t& color);
    void ReadStops();
    uint32_t m_middle = 0x808080;
};

class CZR_PDFParser_Pattern {
public:
    explicit CZR_PDFParser_Pattern(CZR_PDFParser* parser);
    ~CZR_PDFParser_Pattern();

    // A tiling pattern object, or a shading pattern (type 2) whose shading reads; false for
    // patterns missing a required key or content.
    bool Read(PoDoFo::PdfObject* object);
    // Draws the cell at every step over the box, the first always; a step of zero or less draws
    // that single cell, and one tiling draws at most CZR_PDFParser::kMaxTileCells cells.
    bool Tile(double x0, double y0, double x1, double y1);
    // The number of cells the last Tile drew.
    size_t GetCellsDrawn() const { return m_cellsDrawn; }

    CZR_PDFParser_ColorSpace colorSpace;
    int32_t patternType = 0;
    int32_t paintType = 0;
    int32_t tilingType = 0;
    double xStep = 0.0;
    double yStep = 0.0;
    double bbox[4] = {};
    bool hasMatrix = false;
    double matrix[6] = {1, 0, 0, 1, 0, 0};
    std::string content;
    CZR_PDFParser* parser;
    // A shading pattern's shading; its coordinates map through the matrix to the page's space.
    std::unique_ptr<CZR_PDFParser_Gradient> shading;

private:
    bool ReadShadingPattern(PoDoFo::PdfObject* object);
    size_t m_cellsDrawn = 0;
    // The pattern's resources, and its object as the key of its nesting.
    PoDoFo::PdfObject* m_resources = nullptr;
    const void* m_key = nullptr;
};

class CZR_PDFParser_Image {
public:
    explicit CZR_PDFParser_Image(CZR_PDFParser* parser);
    ~CZR_PDFParser_Image();

    // Reads and decodes the image XObject and hands it to the interpreter's image callback; false
    // when it cannot be decoded (then nothing is handed over).
    bool Read(PoDoFo::PdfObject* object);
    // The same for an inline image: its entries (a dictionary with the short keys and names of
    // inline images expanded) and the bytes between ID and EI.
    bool ReadInline(PoDoFo::PdfObject* entries, const std::string& data);
    // Reads the entries of an image dictionary; false without a usable Width and Height.
    bool ReadEntries(PoDoFo::PdfObject* dictionary);
    // The bytes the samples of one picture take (rows start on byte boundaries); 0 when the space
    // has no samples.
    uint64_t SampleBytes() const;
    // A 24-bit raster of width x height from the decoded samples at bitsPerComponent (32-bit with a
    // colour key, its pixels in the key's ranges transparent); null when the
    // space has no samples, the data is shorter than the size needs or the size is beyond limits.
    std::unique_ptr<CZR_Image> BuildRaster(const uint8_t* samples, size_t length) const;

    CZR_PDFParser_ColorSpace colorSpace;
    CZR_PDFParser* parser;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerComponent = 8;
    bool imageMask = false;
    std::string name;
    std::string intent;
    std::string filter;
    // Every filter in order, full names.
    std::vector<std::string> filters;
    // Decode: a pair per component (one for masks and indexed images), or empty for the default.
    std::vector<double> decode;
    // A colour-key mask: for each component the lowest and highest sample value that, all
    // components within their range, make the pixel transparent (empty without one).
    std::vector<uint32_t> colorKey;
    // An image mask's raster is 32-bit: black where it paints, transparent elsewhere; the
    // importer gives the painted pixels the fill colour.
    std::unique_ptr<CZR_Image> raster;
    // The image object read (null for an inline image): the same source gives the same picture.
    const void* source = nullptr;

private:
    // The picture's SMask or stencil Mask, when it has one, as the raster's transparency.
    void ApplyMask(PoDoFo::PdfObject* object);
    // The colour key of a Mask array, unless a soft mask holds over it.
    void ReadColorKey(PoDoFo::PdfObject* object);
    // Decodes the stored bytes through the filters (a last DCTDecode by the picture decoder) into
    // the raster; false when they cannot be decoded.
    bool DecodeRaw(const std::string& raw, PoDoFo::PdfObject* dictionary);
    bool DecodeJpeg(const std::string& bytes);
    // A JPEG 2000 stream into the raster, in its own colour space where the dictionary has none.
    bool DecodeJpx(const std::string& bytes);
};
