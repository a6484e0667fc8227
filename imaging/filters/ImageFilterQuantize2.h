#pragma once
// Reduces a picture to a small palette (CZR_PaletteQuantizer) and writes it as a 24-bit palette
// picture: every pixel one palette colour, the palette in the destination's palette list.

#include "imaging/filters/ImageFilter.h"

class CZR_ImageFilterQuantize2 : public CZR_ImageFilter {
public:
    CZR_ImageFilterQuantize2();
    ~CZR_ImageFilterQuantize2() override;

    std::unique_ptr<CZR_ImageFilter> Clone() const override;
    // The destination is rebuilt as a 24-bit picture of the area's size. False, destination
    // unchanged, for an empty or refused area or a source other than 24 or 32 bits.
    bool ApplyTo(const CZR_Image& source, CZR_Image& destination, const PixelRect* rect);

    int32_t paletteSize = 5; // clamped to 1..256 when used
};
