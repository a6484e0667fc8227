// Shadings, tiling patterns and image XObjects of a PDF page.

#include "formats/pdf/PdfPaint.h"

#include "core/ColorValue.h"
#include "formats/pdf/PdfObjects.h"
#include "formats/pdf/PdfParser.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImageJpg.h"

#include <cmath>
#include <cstring>

using namespace PoDoFo;

namespace {

PdfMemDocument* DocumentOf(CZR_PDFParser* parser)
{
    return parser ? parser->GetDocument() : nullptr;
}

bool NumberKey(PdfMemDocument* document, PdfObject* dictionary, const char* key, double& out)
{
    PdfObject* value = pdfread::ResolvedKey(document, dictionary, key);
    if (!value || !pdfread::IsNumeric(*value))
        return false;
    out = pdfread::NumberOf(*value);
    return std::isfinite(out);
}

std::string NameKey(PdfMemDocument* document, PdfObject* dictionary, const char* key)
{
    PdfObject* value = pdfread::ResolvedKey(document, dictionary, key);
    if (value && value->IsName())
        return value->GetName().GetName();
    return std::string();
}

} // namespace

// ---- Shadings ----------------------------------------------------------------------------------------------------------

CZR_PDFParser_Gradient::CZR_PDFParser_Gradient(CZR_PDFParser* owner)
    : colorSpace(owner, kPdfRoleFill), parser(owner)
{
}

CZR_PDFParser_Gradient::~CZR_PDFParser_Gradient() = default;

bool CZR_PDFParser_Gradient::Read(PdfObject* dictionary)
{
    PdfMemDocument* document = DocumentOf(parser);
    if (!dictionary || !dictionary->IsDictionary())
        return false;
    if (!colorSpace.SetFromObject(pdfread::Key(dictionary, "ColorSpace")))
        return false;
    double type = 0.0;
    if (!NumberKey(document, dictionary, "ShadingType", type))
        return false;
    shadingType = static_cast<int32_t>(type);
    if (shadingType != 2 && shadingType != 3)
        return true;
    std::vector<double> coords;
    const size_t needed = shadingType == 2 ? 4 : 6;
    if (!pdfread::NumbersOf(document, pdfread::ResolvedKey(document, dictionary, "Coords"), coords) ||
        coords.size() != needed)
        return false;
    std::copy(coords.begin(), coords.end(), shadingType == 2 ? axial : radial);
    std::vector<double> values;
    if (pdfread::NumbersOf(document, pdfread::ResolvedKey(document, dictionary, "Domain"), values) &&
        values.size() == 2) {
        domain[0] = values[0];
        domain[1] = values[1];
    }
    PdfObject* function = pdfread::Key(dictionary, "Function");
    if (!function)
        return false;
    if (function->IsReference()) {
        if (auto made = CZR_PDFParser_Function::Create(function, parser))
            functions.push_back(std::move(made));
    }
    const bool processSpace = colorSpace.family == kPdfSpaceSpecial || (colorSpace.family == kPdfSpaceDevice &&
                                                                        colorSpace.deviceKind == kPdfDeviceCmyk);
    std::vector<double> outputs;
    for (const auto& each : functions) {
        if (each->GetType() != 3)
            continue;
        const auto& stitching = static_cast<const CZR_PDFParser_FunctionStitching&>(*each);
        for (double offset : stitching.bounds) {
            colorSpace.ClearComponents();
            stitching.Evaluate(&offset, outputs);
            for (size_t i = 0; i < outputs.size(); ++i) {
                if (shadingType == 2) {
                    colorSpace.SetComponent(outputs[i], i);
                } else if (i < colorSpace.colorantMap.size()) {
                    double* process[] = {&colorSpace.c, &colorSpace.m, &colorSpace.y, &colorSpace.k};
                    const int32_t which = colorSpace.colorantMap[i];
                    if (which >= 0 && which < 4)
                        *process[which] = outputs[i];
                }
            }
            CZR_PDFParser_GradientStop stop;
            stop.offset = offset;
            if (processSpace) {
                double r, g, b;
                CmykToRgb(colorSpace.c, colorSpace.m, colorSpace.y, colorSpace.k, r, g, b);
                stop.color = PackPdfRgb(r, g, b);
            } else {
                // Gray and RGB shadings keep the colour their outputs give.
                stop.color = PackPdfRgb(colorSpace.r, colorSpace.g, colorSpace.b);
            }
            stops.push_back(stop);
        }
    }
    return true;
}

// ---- Tiling patterns ---------------------------------------------------------------------------------------------------

CZR_PDFParser_Pattern::CZR_PDFParser_Pattern(CZR_PDFParser* owner) : colorSpace(owner, kPdfRoleFill), parser(owner) {}

CZR_PDFParser_Pattern::~CZR_PDFParser_Pattern() = default;

bool CZR_PDFParser_Pattern::Read(PdfObject* object)
{
    PdfMemDocument* document = DocumentOf(parser);
    object = pdfread::Resolve(document, object);
    if (!object)
        return false;
    object->DelayedStreamLoad();
    if (!object->IsDictionary())
        return false;
    double value = 0.0;
    if (!NumberKey(document, object, "PatternType", value))
        return false;
    patternType = static_cast<int32_t>(value);
    if (!NumberKey(document, object, "PaintType", value))
        return false;
    paintType = static_cast<int32_t>(value);
    if (!NumberKey(document, object, "TilingType", value))
        return false;
    tilingType = static_cast<int32_t>(value);
    PdfObject* box = pdfread::ResolvedKey(document, object, "BBox");
    if (!box)
        return false;
    std::vector<double> numbers;
    if (pdfread::NumbersOf(document, box, numbers) && numbers.size() == 4)
        std::copy(numbers.begin(), numbers.end(), bbox);
    if (!NumberKey(document, object, "XStep", xStep) || !NumberKey(document, object, "YStep", yStep))
        return false;
    m_resources = pdfread::Key(object, "Resources");
    if (!m_resources)
        return false;
    if (pdfread::NumbersOf(document, pdfread::ResolvedKey(document, object, "Matrix"), numbers) &&
        numbers.size() == 6) {
        hasMatrix = true;
        std::copy(numbers.begin(), numbers.end(), matrix);
    }
    m_key = object;
    return pdfread::DecodedStream(object, content);
}

bool CZR_PDFParser_Pattern::Tile(double x0, double y0, double x1, double y1)
{
    m_cellsDrawn = 0;
    if (!parser || content.empty() || !parser->EnterNested(m_key))
        return true;
    // The cell's names resolve in the pattern's own resources first.
    const bool pushed = parser->PushResources(m_resources);
    const bool stepX = xStep > 0.0 && std::isfinite(x0) && std::isfinite(x1);
    const bool stepY = yStep > 0.0 && std::isfinite(y0) && std::isfinite(y1);
    double y = std::isfinite(y0) ? y0 : 0.0;
    bool full = false;
    while (!full) {
        double x = std::isfinite(x0) ? x0 : 0.0;
        while (!full) {
            full = m_cellsDrawn >= CZR_PDFParser::kMaxTileCells || parser->OverBudget() || !parser->CountCell();
            if (full)
                break;
            // The cell moves by a matrix of its own, so forms and images it draws move with it.
            const double shift[6] = {1.0, 0.0, 0.0, 1.0, x, y};
            (void)parser->RunIsolated(content, 0.0, 0.0, shift);
            ++m_cellsDrawn;
            if (!stepX)
                break;
            const double next = x + xStep;
            // A cell that would start on the far edge paints nothing inside the shape.
            if (next <= x || next >= x1)
                break;
            x = next;
        }
        if (!stepY)
            break;
        const double next = y + yStep;
        if (next <= y || next >= y1)
            break;
        y = next;
    }
    if (pushed)
        parser->PopResources();
    parser->LeaveNested();
    return true;
}

// ---- Images --------------------------------------------------------------------------------------------------------------

CZR_PDFParser_Image::CZR_PDFParser_Image(CZR_PDFParser* owner) : colorSpace(owner, kPdfRoleFill), parser(owner) {}

CZR_PDFParser_Image::~CZR_PDFParser_Image() = default;

bool CZR_PDFParser_Image::Read(PdfObject* object)
{
    PdfMemDocument* document = DocumentOf(parser);
    if (!object || !object->IsDictionary())
        return false;
    double w = 0.0, h = 0.0;
    if (!NumberKey(document, object, "Width", w) || !NumberKey(document, object, "Height", h))
        return false;
    if (w < 1.0 || h < 1.0 || w > 1e9 || h > 1e9)
        return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > CZR_PDFParser::kMaxImagePixels)
        return false;
    if (PdfObject* space = pdfread::Key(object, "ColorSpace"))
        (void)colorSpace.SetFromObject(space);
    double bits = 8.0;
    if (NumberKey(document, object, "BitsPerComponent", bits))
        bitsPerComponent = static_cast<int32_t>(bits);
    PdfObject* filters = pdfread::ResolvedKey(document, object, "Filter");
    size_t filterCount = 0;
    if (filters && filters->IsName()) {
        filter = filters->GetName().GetName();
        filterCount = 1;
    } else if (filters && filters->IsArray()) {
        filterCount = filters->GetArray().size();
        if (filterCount > 0 && filters->GetArray()[0].IsName())
            filter = filters->GetArray()[0].GetName().GetName();
    }
    intent = NameKey(document, object, "Intent");
    name = NameKey(document, object, "Name");
    if (PdfObject* mask = pdfread::ResolvedKey(document, object, "ImageMask"))
        imageMask = mask->IsBool() && mask->GetBool();
    if (!object->HasStream())
        return false;
    std::string bytes;
    if (filter == "DCTDecode" && filterCount == 1) {
        // The stored bytes are a JPEG file; the picture decoder reads them and converts to RGB.
        if (!pdfread::RawStream(object, bytes))
            return false;
        CZR_ImageJpg jpeg;
        if (!jpeg.DecodeMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
            return false;
        const int bytesPerPixel = jpeg.GetBytesPerPixel();
        if (jpeg.GetWidth() <= 0 || jpeg.GetHeight() <= 0 || (bytesPerPixel != 3 && bytesPerPixel != 4))
            return false;
        auto image = std::make_unique<CZR_Image>();
        if (!image->Create(jpeg.GetWidth(), jpeg.GetHeight(), 24))
            return false;
        const size_t pixels = size_t(jpeg.GetWidth()) * size_t(jpeg.GetHeight());
        const uint8_t* from = jpeg.GetPixels();
        uint8_t* to = image->GetPixels();
        for (size_t i = 0; i < pixels; ++i)
            std::memcpy(to + 3 * i, from + bytesPerPixel * i, 3);
        image->SetDpi(72, 72);
        raster = std::move(image);
    } else {
        if (!pdfread::DecodedStream(object, bytes))
            return false;
        raster = BuildRaster(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (!raster)
            return false;
    }
    if (parser && parser->callbacks.Image)
        parser->callbacks.Image(this, parser->callbacks.userData);
    return true;
}

std::unique_ptr<CZR_Image> CZR_PDFParser_Image::BuildRaster(const uint8_t* samples, size_t length) const
{
    const int32_t components = colorSpace.SampleComponents();
    const int32_t bits = bitsPerComponent;
    if (!samples || components <= 0 || width <= 0 || height <= 0 ||
        (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16))
        return nullptr;
    const uint64_t pixelCount = uint64_t(width) * uint64_t(height);
    if (pixelCount > CZR_PDFParser::kMaxImagePixels)
        return nullptr;
    // Rows start on byte boundaries.
    const uint64_t rowBytes = (uint64_t(width) * uint64_t(components) * uint64_t(bits) + 7) / 8;
    if (rowBytes * uint64_t(height) > length)
        return nullptr;
    auto image = std::make_unique<CZR_Image>();
    if (!image->Create(width, height, 24))
        return nullptr;
    image->SetDpi(72, 72);
    const bool indexed = colorSpace.family == kPdfSpaceSpecial && colorSpace.specialKind == kPdfSpecialIndexed;
    const uint32_t maxValue = bits == 16 ? 65535u : (1u << bits) - 1u;
    // Sample i of a row, as a value of bits bits.
    auto sampleAt = [&](const uint8_t* row, uint64_t index) -> uint32_t {
        switch (bits) {
        case 16:
            return uint32_t(row[2 * index]) << 8 | row[2 * index + 1];
        case 8:
            return row[index];
        default: {
            const uint64_t bit = index * uint64_t(bits);
            const uint32_t byte = row[bit / 8];
            const uint32_t shift = 8 - uint32_t(bit % 8) - uint32_t(bits);
            return (byte >> shift) & maxValue;
        }
        }
    };
    auto level = [&](uint32_t value) { return value / double(maxValue); };
    auto byteOf = [&](uint32_t value) { return uint8_t((value * 255u + maxValue / 2) / maxValue); };
    uint8_t* out = image->GetPixels();
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* source = samples + uint64_t(row) * rowBytes;
        for (int32_t column = 0; column < width; ++column) {
            const uint64_t first = uint64_t(column) * uint64_t(components);
            uint8_t* pixel = out + (uint64_t(row) * uint64_t(width) + uint64_t(column)) * 3;
            if (indexed) {
                const size_t index = std::min<size_t>(sampleAt(source, first), colorSpace.palette.size() - 1);
                const uint32_t entry = colorSpace.palette[index];
                pixel[0] = uint8_t(entry & 0xFF);
                pixel[1] = uint8_t((entry >> 8) & 0xFF);
                pixel[2] = uint8_t((entry >> 16) & 0xFF);
            } else if (components == 1) {
                pixel[0] = pixel[1] = pixel[2] = byteOf(sampleAt(source, first));
            } else if (components == 3) {
                for (int i = 0; i < 3; ++i)
                    pixel[i] = byteOf(sampleAt(source, first + i));
            } else {
                double r, g, b;
                CmykToRgb(level(sampleAt(source, first)), level(sampleAt(source, first + 1)),
                          level(sampleAt(source, first + 2)), level(sampleAt(source, first + 3)), r, g, b);
                const uint32_t packed = PackPdfRgb(r, g, b);
                pixel[0] = uint8_t(packed & 0xFF);
                pixel[1] = uint8_t((packed >> 8) & 0xFF);
                pixel[2] = uint8_t((packed >> 16) & 0xFF);
            }
        }
    }
    return image;
}
