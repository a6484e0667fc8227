#pragma once
// Grey by one of eight methods, reduced to evenly spaced levels; the average method can dither.

#include "imaging/filters/ImageFilter.h"
#include "imaging/filters/ImageFilterDitherBase.h"

#include <array>

enum GrayscaleMethod : int32_t {
    kGrayAverage = 0,
    kGrayMax = 1,
    kGrayMin = 2,
    kGrayDesaturation = 3,
    kGrayLuma = 4,
    kGrayRed = 5,
    kGrayGreen = 6,
    kGrayBlue = 7,
};

class CZR_ImageFilterGrayscale : public CZR_ImageFilter, public CZR_ImageFilterDitherBase {
public:
    CZR_ImageFilterGrayscale();
    ~CZR_ImageFilterGrayscale() override;

    std::unique_ptr<CZR_ImageFilter> Clone() const override;
    // Every pixel of a 24-bit image becomes (3 red + 4 green + 2 blue) / 9. True.
    bool Apply(CZR_Image& image) override;

    // The whole source (the rectangle is not used) into a destination of its size. False for a
    // method outside 0..7 or a destination of another size.
    bool ApplyTo(const CZR_Image& source, CZR_Image& destination, const PixelRect* rect);
    // Forces the grey level count into 2..255 and fills the level table.
    void BuildLevelTable();

    int32_t grayMethod = kGrayAverage;
    int32_t grayLevelCount = 255; // forced into 2..255 by each filtering call
    std::array<uint8_t, 256> levelTable{};
};
