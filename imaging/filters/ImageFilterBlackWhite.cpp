#include "imaging/filters/ImageFilterBlackWhite.h"

CZR_ImageFilterBlackWhite::CZR_ImageFilterBlackWhite()
{
    name = u"Black & White";
}

CZR_ImageFilterBlackWhite::~CZR_ImageFilterBlackWhite() = default;

std::unique_ptr<CZR_ImageFilter> CZR_ImageFilterBlackWhite::Clone() const
{
    auto copy = std::make_unique<CZR_ImageFilterBlackWhite>();
    copy->threshold = threshold;
    return copy;
}

bool CZR_ImageFilterBlackWhite::Apply(CZR_Image& image)
{
    if (image.GetBitsPerPixel() != 24 || !image.GetPixels())
        return true;
    uint8_t* pixel = image.GetPixels();
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    for (size_t i = 0; i < count; ++i, pixel += 3)
        WriteGrey(pixel, 3, PixelAverage(pixel, 3) > threshold ? 255 : 0);
    return true;
}

bool CZR_ImageFilterBlackWhite::ReadAttributes(CZR_XmlReader*, const XmlElement& element)
{
    ReadIntAttribute(element, "threshold", threshold);
    return true;
}

bool CZR_ImageFilterBlackWhite::WriteAttributes(CZR_XmlWriter& writer)
{
    WriteIntAttribute(writer, u"threshold", threshold);
    return true;
}

bool PrepareFilterTarget(const CZR_Image& source, const CZR_Image& destination, const PixelRect* rect, PixelRect& area)
{
    if (!ResolveFilterArea(source, rect, area))
        return false;
    return destination.GetPixels() && destination.GetWidth() == area.Width() &&
           destination.GetHeight() == area.Height();
}

bool CZR_ImageFilterBlackWhite::ApplyTo(const CZR_Image& source, CZR_Image& destination, const PixelRect* rect)
{
    PixelRect area;
    if (!PrepareFilterTarget(source, destination, rect, area))
        return false;
    const int sourceBytes = source.GetBytesPerPixel();
    if (sourceBytes != 1 && sourceBytes != 3 && sourceBytes != 4)
        return true;
    const int destinationBytes = destination.GetBitsPerPixel() == 32 ? 4 : destination.GetBitsPerPixel() == 24 ? 3 : 1;
    if (destination.GetBytesPerPixel() < destinationBytes)
        return true;
    const int width = area.Width();
    const int height = area.Height();
    const uint8_t* sourceBase =
        source.GetPixels() + size_t(area.top) * source.GetRowBytes() + size_t(area.left) * sourceBytes;
    const int sourceRow = source.GetRowBytes();
    uint8_t* out = destination.GetPixels();
    const auto valueAt = [&](int x, int y) {
        return PixelAverage(sourceBase + size_t(y) * sourceRow + size_t(x) * sourceBytes, sourceBytes);
    };
    const auto store = [&](int x, int y, int o) {
        uint8_t* pixel = out + (size_t(y) * width + x) * destinationBytes;
        WriteGrey(pixel, destinationBytes, uint8_t(o));
        if (destinationBytes == 4)
            pixel[3] = 255;
    };
    const auto quantise = [this](int c) { return c > threshold ? 255 : 0; };

    if (method == kDitherFloydSteinberg || method == kDitherJarvis || method == kDitherStucki) {
        Prepare();
        Diffuse(width, height, valueAt, quantise, store);
        return true;
    }
    const bool ordered = method == kDitherOrdered;
    if (ordered)
        Prepare();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int v = valueAt(x, y);
            if (ordered)
                v = OrderedValue(v, x, y);
            store(x, y, quantise(v));
        }
    return true;
}

bool CZR_ImageFilterBlackWhite::CreatePanel(void* hostDialog, FilterPanelOrigin origin)
{
    // The threshold row is the host's own slider 1001 and edit box 1002; nothing is built.
    FilterPanelRowSpec row;
    row.sliderId = 1001;
    row.editId = 1002;
    row.minimum = 0;
    row.maximum = 255;
    row.value = threshold;
    row.x = origin.x;
    row.y = origin.y;
    row.build = false;
    (void)AddPanelRow(hostDialog, row, threshold);
    return true;
}
