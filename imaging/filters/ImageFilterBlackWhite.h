#pragma once
// A black-and-white mask by brightness against a threshold, optionally dithered.

#include "imaging/filters/ImageFilter.h"
#include "imaging/filters/ImageFilterDitherBase.h"

class CZR_ImageFilterBlackWhite : public CZR_ImageFilter, public CZR_ImageFilterDitherBase {
public:
    CZR_ImageFilterBlackWhite();
    ~CZR_ImageFilterBlackWhite() override;

    std::unique_ptr<CZR_ImageFilter> Clone() const override;
    // The panel rows of its settings (FilterPanel.h); true.
    bool CreatePanel(void* hostDialog, FilterPanelOrigin origin) override;
    // Every pixel of a 24-bit image becomes white when its channel average is above the threshold,
    // else black; the dither settings are not used. True.
    bool Apply(CZR_Image& image) override;
    bool ReadAttributes(CZR_XmlReader* reader, const XmlElement& element) override;
    bool WriteAttributes(CZR_XmlWriter& writer) override;

    // Sources of 8, 24 or 32 bits into a destination of the area's size; one output byte per
    // pixel, three for 24 bits, three and an alpha of 255 for 32 bits. False when the rectangle
    // leaves the source or the destination has another size; other depths write nothing.
    bool ApplyTo(const CZR_Image& source, CZR_Image& destination, const PixelRect* rect);
    void SetThreshold(int32_t value) { ChangeSetting(threshold, value); }

    int32_t threshold = 127;
};

// The checks every ApplyTo into a prepared destination shares: the area inside the source, a
// destination holding exactly area-sized pixels.
bool PrepareFilterTarget(const CZR_Image& source, const CZR_Image& destination, const PixelRect* rect, PixelRect& area);

// The average of the first three bytes (or the grey byte) of a pixel of the given byte size.
inline int PixelAverage(const uint8_t* pixel, int bytesPerPixel)
{
    return bytesPerPixel == 1 ? pixel[0] : (pixel[0] + pixel[1] + pixel[2]) / 3;
}

// Writes o into the colour bytes of a destination pixel (alpha, when there is one, stays).
inline void WriteGrey(uint8_t* pixel, int bytesPerPixel, uint8_t o)
{
    pixel[0] = o;
    if (bytesPerPixel >= 3) {
        pixel[1] = o;
        pixel[2] = o;
    }
}
