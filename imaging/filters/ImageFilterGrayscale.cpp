/*
 * Reduces a picture to grey and then to a limited number of grey levels. ApplyTo has two paths:
 * the average method can go through the inherited dithering engine, while the other methods take
 * their grey from MethodGrey and look it up directly. Both end in levelTable, which is rebuilt at
 * the start of a filtering call because the level count may have been changed since. Apply is the
 * simpler in-place conversion with its own fixed weights.
 */
#include "imaging/filters/ImageFilterGrayscale.h"

#include "imaging/filters/ImageFilterBlackWhite.h"

#include <algorithm>
#include <cmath>

CZR_ImageFilterGrayscale::CZR_ImageFilterGrayscale()
{
    name = u"Grayscale";
}

CZR_ImageFilterGrayscale::~CZR_ImageFilterGrayscale() = default;

std::unique_ptr<CZR_ImageFilter> CZR_ImageFilterGrayscale::Clone() const
{
    return std::make_unique<CZR_ImageFilterGrayscale>();
}

void CZR_ImageFilterGrayscale::BuildLevelTable()
{
    // The lower limit avoids a division by zero in the next line, the upper one keeps the step at
    // 1 or more. The limited value is stored back in the setting.
    grayLevelCount = std::clamp(grayLevelCount, 2, 255);
    const int step = 255 / (grayLevelCount - 1);
    // Rounds to the nearest multiple of the step. Four levels give a step of 85, so 100 becomes 85
    // and 130 becomes 170. With a step of 2 the value 255 rounds up to 256, which the minimum
    // brings back into a byte.
    for (int i = 0; i < 256; ++i)
        levelTable[size_t(i)] = uint8_t(std::min(255, step * int(double(i) / step + 0.5)));
}

bool CZR_ImageFilterGrayscale::Apply(CZR_Image& image)
{
    BuildLevelTable();
    if (image.GetBitsPerPixel() != 24 || !image.GetPixels())
        return true;
    uint8_t* pixel = image.GetPixels();
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    // The weights add up to 9, so white stays 255; (90, 180, 45) gives 1080 / 9 = 120.
    for (size_t i = 0; i < count; ++i, pixel += 3)
        WriteGrey(pixel, 3, uint8_t((3 * pixel[0] + 4 * pixel[1] + 2 * pixel[2]) / 9));
    return true;
}

namespace {

// Returns 0..255 so that the result can index levelTable. The average method is handled by the
// caller and must not come here, as it would fall into the default branch, which is meant for
// blue.
int MethodGrey(int method, const uint8_t* p)
{
    const int high = std::max({p[0], p[1], p[2]});
    const int low = std::min({p[0], p[1], p[2]});
    switch (method) {
    case kGrayMax:
        return high;
    case kGrayMin:
        return low;
    case kGrayDesaturation:
        return (high + low) / 2;
    case kGrayLuma: {
        const float luma = 0.587f * p[1] + 0.299f * p[0] + 0.114f * p[2];
        return int(luma) & 255;
    }
    case kGrayRed:
        return p[0];
    case kGrayGreen:
        return p[1];
    default:
        return p[2];
    }
}

} // namespace

bool CZR_ImageFilterGrayscale::ApplyTo(const CZR_Image& source, CZR_Image& destination, const PixelRect*)
{
    // Checked first, so a bad method leaves both the level table and the destination alone.
    if (grayMethod < kGrayAverage || grayMethod > kGrayBlue)
        return false;
    BuildLevelTable();
    PixelRect area;
    if (!PrepareFilterTarget(source, destination, nullptr, area))
        return false;
    const int sourceBytes = source.GetBytesPerPixel();
    const int destinationBytes = destination.GetBytesPerPixel();
    const int width = area.Width();
    const int height = area.Height();
    uint8_t* out = destination.GetPixels();
    const uint8_t* in = source.GetPixels();
    if (grayMethod != kGrayAverage) {
        if ((sourceBytes != 3 && sourceBytes != 4) ||
            (destinationBytes != 1 && destinationBytes != 3 && destinationBytes != 4))
            return true;
        const size_t count = size_t(width) * size_t(height);
        for (size_t i = 0; i < count; ++i, in += sourceBytes, out += destinationBytes) {
            WriteGrey(out, destinationBytes, levelTable[size_t(MethodGrey(grayMethod, in))]);
            if (destinationBytes == 4)
                out[3] = 0;
        }
        return true;
    }
    if (sourceBytes != 1 && sourceBytes != 3 && sourceBytes != 4)
        return true;
    const int outBytes = destinationBytes == 4 ? 4 : destinationBytes == 3 ? 3 : 1;
    const auto valueAt = [&](int x, int y) {
        return PixelAverage(in + (size_t(y) * width + x) * sourceBytes, sourceBytes);
    };
    const auto store = [&](int x, int y, int o) {
        uint8_t* pixel = out + (size_t(y) * width + x) * outBytes;
        WriteGrey(pixel, outBytes, uint8_t(o));
        // The average path writes 255 into the fourth byte, whereas the other methods write 0.
        if (outBytes == 4)
            pixel[3] = 255;
    };
    if (method == kDitherFloydSteinberg || method == kDitherJarvis || method == kDitherStucki) {
        Prepare();
        // The level table is the quantiser, so the error carried on is the distance to the chosen
        // grey: with four levels 100 is stored as 85 and 15 is spread.
        Diffuse(
            width, height, valueAt, [this](int c) { return int(levelTable[size_t(c)]); }, store);
        return true;
    }
    const bool ordered = method == kDitherOrdered;
    if (ordered)
        Prepare();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int v = valueAt(x, y);
            // Ordered dithering yields 0 or 255 before the table lookup. Without a loaded pattern
            // the value comes back unchanged and is merely reduced to its level.
            if (ordered)
                v = OrderedValue(v, x, y);
            store(x, y, levelTable[size_t(v)]);
        }
    return true;
}
