/*
 * Turns a picture into a two-level mask by measuring how far a pixel lies from a target colour.
 * ApplyTo does that measurement on a rectangle of the source, while Apply ignores the target
 * colour and lends its threshold to a temporary black-and-white filter. The threshold is the
 * setting shared by both paths, the XML attribute and the panel row.
 */
#include "imaging/filters/ImageFilterClosestColor.h"

#include "imaging/filters/ImageFilterBlackWhite.h"

CZR_ImageFilterClosestColor::CZR_ImageFilterClosestColor()
{
    name = u"Closest Color";
}

CZR_ImageFilterClosestColor::~CZR_ImageFilterClosestColor() = default;

std::unique_ptr<CZR_ImageFilter> CZR_ImageFilterClosestColor::Clone() const
{
    auto copy = std::make_unique<CZR_ImageFilterClosestColor>();
    copy->threshold = threshold;
    return copy;
}

bool CZR_ImageFilterClosestColor::Apply(CZR_Image& image)
{
    CZR_ImageFilterBlackWhite rule;
    rule.threshold = threshold;
    return rule.Apply(image);
}

bool CZR_ImageFilterClosestColor::ReadAttributes(CZR_XmlReader*, const XmlElement& element)
{
    // The attribute name must stay the same as in WriteAttributes, or saved thresholds are not
    // found again.
    ReadIntAttribute(element, "threshold", threshold);
    return true;
}

bool CZR_ImageFilterClosestColor::WriteAttributes(CZR_XmlWriter& writer)
{
    WriteIntAttribute(writer, u"threshold", threshold);
    return true;
}

bool CZR_ImageFilterClosestColor::ApplyTo(const CZR_Image& source, CZR_Image& destination, const PixelRect* rect)
{
    PixelRect area;
    if (!PrepareFilterTarget(source, destination, rect, area))
        return false;
    const int sourceBytes = source.GetBytesPerPixel();
    const int destinationBytes = destination.GetBytesPerPixel();
    if ((sourceBytes != 3 && sourceBytes != 4) ||
        (destinationBytes != 1 && destinationBytes != 3 && destinationBytes != 4))
        return true;
    // Squared once here so that the loop needs no square root; widening to 64 bits first keeps a
    // large threshold from overflowing. With 100 and a black target, (200, 100, 50) gives 59.8,
    // 58.7 and 5.7, whose squares add up to about 7054, below 10000, so it is a match.
    const double limit = double(int64_t(threshold) * threshold);
    uint8_t* out = destination.GetPixels();
    for (int y = area.top; y < area.bottom; ++y) {
        // Source rows are found through their row size, whereas out just runs on, so the
        // destination holds the area's rows back to back.
        const uint8_t* pixel = source.GetPixels() + size_t(y) * source.GetRowBytes() + size_t(area.left) * sourceBytes;
        for (int x = area.left; x < area.right; ++x, pixel += sourceBytes, out += destinationBytes) {
            const double dr = 0.299 * (pixel[0] - targetRed);
            const double dg = 0.587 * (pixel[1] - targetGreen);
            const double db = 0.114 * (pixel[2] - targetBlue);
            const uint8_t o = limit >= dr * dr + dg * dg + db * db ? 0 : 255;
            WriteGrey(out, destinationBytes, o);
            if (destinationBytes == 4)
                out[3] = 0;
        }
    }
    return true;
}

bool CZR_ImageFilterClosestColor::CreatePanel(void* hostDialog, FilterPanelOrigin origin)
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
