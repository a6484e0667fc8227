#include "imaging/filters/ImageFilterBrightness.h"

#include <algorithm>
#include <array>
#include <cmath>

CZR_ImageFilterBrightness::CZR_ImageFilterBrightness()
{
    name = u"Brightness/Contrast";
}

CZR_ImageFilterBrightness::~CZR_ImageFilterBrightness() = default;

std::unique_ptr<CZR_ImageFilter> CZR_ImageFilterBrightness::Clone() const
{
    auto copy = std::make_unique<CZR_ImageFilterBrightness>();
    copy->brightness = brightness;
    copy->contrast = contrast;
    return copy;
}

bool CZR_ImageFilterBrightness::ReadAttributes(CZR_XmlReader*, const XmlElement& element)
{
    ReadIntAttribute(element, "brightness", brightness);
    ReadIntAttribute(element, "contrast", contrast);
    return true;
}

bool CZR_ImageFilterBrightness::WriteAttributes(CZR_XmlWriter& writer)
{
    WriteIntAttribute(writer, u"brightness", brightness);
    WriteIntAttribute(writer, u"contrast", contrast);
    return true;
}

void CZR_ImageFilterBrightness::Filter(const uint8_t* source, uint8_t* destination, size_t pixelCount,
                                       int bytesPerPixel) const
{
    // Every output depends on its own channel value alone, so one table serves the picture.
    const int offset = int(std::floor(brightness * 0.01 * pivot));
    const double factor = (contrast + 100) * 0.01;
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const double r = std::floor(double(int64_t(c) + offset - pivot) * factor) + pivot;
        table[size_t(c)] = uint8_t(std::clamp(r, 0.0, 255.0));
    }
    for (size_t i = 0; i < pixelCount; ++i, source += bytesPerPixel, destination += bytesPerPixel)
        for (int channel = 0; channel < 3; ++channel)
            destination[channel] = table[source[channel]];
}

bool CZR_ImageFilterBrightness::Apply(CZR_Image& image)
{
    const int bytes = image.GetBytesPerPixel();
    if (image.GetPixels() && (bytes == 3 || bytes == 4))
        Filter(image.GetPixels(), image.GetPixels(), size_t(image.GetWidth()) * size_t(image.GetHeight()), bytes);
    return true;
}

bool CZR_ImageFilterBrightness::ApplyTo(const CZR_Image& source, CZR_Image& destination, const PixelRect*)
{
    const int bytes = source.GetBytesPerPixel();
    if (!source.GetPixels() || !destination.GetPixels() || source.GetWidth() != destination.GetWidth() ||
        source.GetHeight() != destination.GetHeight() || source.GetBitsPerPixel() != destination.GetBitsPerPixel())
        return false;
    if (bytes == 3 || bytes == 4)
        Filter(source.GetPixels(), destination.GetPixels(), size_t(source.GetWidth()) * size_t(source.GetHeight()),
               bytes);
    return true;
}

bool CZR_ImageFilterBrightness::CreatePanel(void* hostDialog, FilterPanelOrigin origin)
{
    FilterPanelBuilder* builder = GetFilterPanelBuilder();
    if (!builder || !hostDialog)
        return true;
    (void)builder->GrowHost(hostDialog, 120);
    FilterPanelRowSpec row;
    row.labelId = 1000;
    row.label = u"Brightness:";
    row.sliderId = 1001;
    row.editId = 1002;
    row.minimum = -100;
    row.maximum = 100;
    row.value = brightness;
    row.x = origin.x;
    row.y = origin.y;
    row.editChanged = [this] { (void)OnCommand(1002, 0); };
    (void)AddPanelRow(hostDialog, row, brightness);
    row.labelId = 1003;
    row.label = u"Contrast:";
    row.sliderId = 1004;
    row.editId = 1005;
    row.value = contrast;
    row.y = origin.y + 64;
    row.editChanged = [this] { (void)OnCommand(1005, 0); };
    (void)AddPanelRow(hostDialog, row, contrast);
    return true;
}
