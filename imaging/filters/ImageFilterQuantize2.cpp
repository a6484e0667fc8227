#include "imaging/filters/ImageFilterQuantize2.h"

#include "imaging/filters/PaletteQuantizer.h"

CZR_ImageFilterQuantize2::CZR_ImageFilterQuantize2()
{
    name = u"Quantize";
}

CZR_ImageFilterQuantize2::~CZR_ImageFilterQuantize2() = default;

std::unique_ptr<CZR_ImageFilter> CZR_ImageFilterQuantize2::Clone() const
{
    return std::make_unique<CZR_ImageFilterQuantize2>();
}

bool CZR_ImageFilterQuantize2::ApplyTo(const CZR_Image& source, CZR_Image& destination, const PixelRect* rect)
{
    CZR_PaletteQuantizer quantizer;
    std::unique_ptr<QuantizeResult> result = quantizer.Quantize(source, rect, paletteSize);
    if (!result)
        return false;
    destination.Free();
    if (!destination.Create(result->width, result->height, 24))
        return false;
    destination.SetPalette(result->palette, result->paletteCount);
    uint8_t* out = destination.GetPixels();
    for (size_t i = 0; i < result->indices.size(); ++i, out += 3) {
        const PaletteEntry& entry = result->palette[size_t(result->indices[i])];
        out[0] = entry.red;
        out[1] = entry.green;
        out[2] = entry.blue;
    }
    return true;
}
