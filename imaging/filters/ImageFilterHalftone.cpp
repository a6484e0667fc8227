/*
 * Reduces a picture either to black and white by a threshold or to colours from its own colour
 * set. ApplyTo checks the mode and sizes, loads the chosen weights into m_kernel and hands over to
 * Diffuse, which picks the path from the two pixel depths. m_kernel serves only as a weight table
 * here: the colour path has three channels to correct and keeps the running error in the source
 * pixels instead of an error buffer.
 */
#include "imaging/filters/ImageFilterHalftone.h"

#include "imaging/filters/ImageFilterBlackWhite.h"

#include <algorithm>

CZR_ImageFilterHalftone::CZR_ImageFilterHalftone()
{
    name = u"Black & White";
}

CZR_ImageFilterHalftone::~CZR_ImageFilterHalftone() = default;

std::unique_ptr<CZR_ImageFilter> CZR_ImageFilterHalftone::Clone() const
{
    auto copy = std::make_unique<CZR_ImageFilterHalftone>();
    copy->threshold = threshold;
    return copy;
}

bool CZR_ImageFilterHalftone::Apply(CZR_Image& image)
{
    CZR_ImageFilterBlackWhite rule;
    rule.threshold = threshold;
    return rule.Apply(image);
}

bool CZR_ImageFilterHalftone::ReadAttributes(CZR_XmlReader*, const XmlElement& element)
{
    // Shares its attribute name with WriteAttributes; the two have to change together.
    ReadIntAttribute(element, "threshold", threshold);
    return true;
}

bool CZR_ImageFilterHalftone::WriteAttributes(CZR_XmlWriter& writer)
{
    WriteIntAttribute(writer, u"threshold", threshold);
    return true;
}

void CZR_ImageFilterHalftone::CollectColors(const CZR_Image& image)
{
    // Emptied before the depth check, so an image of another depth or without pixels leaves an
    // empty set.
    colourSet.clear();
    const int bytes = image.GetBytesPerPixel();
    if ((bytes != 3 && bytes != 4) || !image.GetPixels())
        return;
    const uint8_t* p = image.GetPixels();
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    // Packs the first channel into the lowest byte: (10, 20, 30) becomes 10 + 5120 + 1966080 =
    // 1971210. NearestColor builds its key and unpacks the set in the same order.
    for (size_t i = 0; i < count; ++i, p += bytes)
        colourSet.insert(uint32_t(p[0]) + 256u * p[1] + 65536u * p[2]);
}

// Compares the colour with the whole set by squared distance and remembers the answer under its
// key. The 0 for an empty set is not remembered, and it equals the key of black.
uint32_t CZR_ImageFilterHalftone::NearestColor(uint8_t red, uint8_t green, uint8_t blue)
{
    const uint32_t key = uint32_t(red) + 256u * green + 65536u * blue;
    if (const auto cached = nearestCache.find(key); cached != nearestCache.end())
        return cached->second;
    if (colourSet.empty())
        return 0;
    uint32_t best = 0;
    // A negative distance marks that no candidate has been taken yet.
    int64_t bestDistance = -1;
    for (uint32_t colour : colourSet) {
        const int64_t d0 = int64_t(colour & 255) - red;
        const int64_t d1 = int64_t(colour >> 8 & 255) - green;
        const int64_t d2 = int64_t(colour >> 16 & 255) - blue;
        const int64_t distance = d0 * d0 + d1 * d1 + d2 * d2;
        // Only a strictly smaller distance replaces the best, and the set is sorted by key, so a
        // tie goes to the lower key: for (10, 0, 0) between (0, 0, 0) and (20, 0, 0) black is
        // chosen.
        if (bestDistance < 0 || distance < bestDistance) {
            best = colour;
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    nearestCache[key] = best;
    return best;
}

bool CZR_ImageFilterHalftone::ApplyTo(CZR_Image& source, CZR_Image& destination, const PixelRect*)
{
    // Tested before the images are looked at, so mode 0 succeeds even without pixels.
    if (mode == 0)
        return true;
    if (mode != 1)
        return false;
    if (!source.GetPixels() || !destination.GetPixels() || source.GetWidth() != destination.GetWidth() ||
        source.GetHeight() != destination.GetHeight())
        return false;
    m_kernel.method = kernel == 1 ? kDitherStucki : kernel == 2 ? kDitherJarvis : kDitherFloydSteinberg;
    // Must come after the method is set and before Diffuse, which reads the kernel's reach and
    // weights.
    m_kernel.Prepare();
    return Diffuse(source, destination);
}

bool CZR_ImageFilterHalftone::Diffuse(CZR_Image& source, CZR_Image& destination)
{
    // Has to run before the loop below writes into the source, so that the set holds the picture's
    // own colours and no corrected ones.
    CollectColors(source);
    const int sourceBytes = source.GetBytesPerPixel();
    const int destinationBytes = destination.GetBytesPerPixel();
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    const size_t count = size_t(w) * size_t(h);
    uint8_t* in = source.GetPixels();
    uint8_t* out = destination.GetPixels();
    if (sourceBytes != 3 && sourceBytes != 4)
        return true;
    if (!(sourceBytes == 3 && destinationBytes == 3)) {
        if (destinationBytes != 1 && destinationBytes != 3 && destinationBytes != 4)
            return true;
        for (size_t i = 0; i < count; ++i, in += sourceBytes, out += destinationBytes) {
            // The comparison is strict: with a threshold of 100 an average of 100 turns black and
            // 101 turns white. No error is spread on this path.
            WriteGrey(out, destinationBytes, PixelAverage(in, 3) > threshold ? 255 : 0);
            if (destinationBytes == 4)
                out[3] = 0;
        }
        return true;
    }
    // Adds a share of the error to a source pixel, cut to a whole number towards zero and limited
    // to a byte. With weight 7/16 and error 100, a channel of 200 becomes 243 and one of 230 stops
    // at 255; with weight 1/16 an error of 10 adds nothing.
    const auto spread = [&](int x, int y, double weight, const double error[3]) {
        uint8_t* p = in + (size_t(y) * w + x) * 3;
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t(std::clamp(int(p[c]) + int(weight * error[c]), 0, 255));
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = in + (size_t(y) * w + x) * 3;
            // Reads the pixel with the corrections from pixels before it already added, so the
            // scan must keep running right and down.
            const uint32_t nearest = NearestColor(p[0], p[1], p[2]);
            const uint8_t answer[3] = {uint8_t(nearest & 255), uint8_t(nearest >> 8 & 255),
                                       uint8_t(nearest >> 16 & 255)};
            uint8_t* o = out + (size_t(y) * w + x) * 3;
            const double error[3] = {double(p[0]) - answer[0], double(p[1]) - answer[1], double(p[2]) - answer[2]};
            o[0] = answer[0];
            o[1] = answer[1];
            o[2] = answer[2];
            if (error[0] == 0.0 && error[1] == 0.0 && error[2] == 0.0)
                continue;
            // Same-row weights are indexed by the offset itself, those of lower rows from
            // kernelLeft, as Prepare lays them out. The limits keep the writes inside the picture.
            for (int k = 1; k <= std::min(m_kernel.kernelRight, w - 1 - x); ++k)
                spread(x + k, y, m_kernel.weights[0][k], error);
            for (int r = 1; r <= std::min(m_kernel.kernelRows, h - 1 - y); ++r)
                for (int d = m_kernel.kernelLeft; d <= m_kernel.kernelRight; ++d)
                    if (x + d >= 0 && x + d < w)
                        spread(x + d, y + r, m_kernel.weights[r][d - m_kernel.kernelLeft], error);
        }
    return true;
}

bool CZR_ImageFilterHalftone::CreatePanel(void* hostDialog, FilterPanelOrigin origin)
{
    // The threshold row is the host's own slider 1001 and edit box 1002; nothing is built.
    FilterPanelRowSpec row;
    row.sliderId = 1001;
    row.editId = 1002;
    // The row covers the 0..255 range of the average that the threshold is compared with.
    row.minimum = 0;
    row.maximum = 255;
    row.value = threshold;
    row.x = origin.x;
    row.y = origin.y;
    row.build = false;
    (void)AddPanelRow(hostDialog, row, threshold);
    return true;
}
