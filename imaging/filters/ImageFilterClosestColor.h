#pragma once
// A mask of the pixels whose weighted colour distance to a target colour is within a threshold.

#include "imaging/filters/ImageFilter.h"

class CZR_ImageFilterClosestColor : public CZR_ImageFilter {
public:
    CZR_ImageFilterClosestColor();
    ~CZR_ImageFilterClosestColor() override;

    std::unique_ptr<CZR_ImageFilter> Clone() const override;
    // The panel rows of its settings (FilterPanel.h); true.
    bool CreatePanel(void* hostDialog, FilterPanelOrigin origin) override;
    // The black-and-white rule in place on a 24-bit image, with this filter's threshold.
    bool Apply(CZR_Image& image) override;
    bool ReadAttributes(CZR_XmlReader* reader, const XmlElement& element) override;
    bool WriteAttributes(CZR_XmlWriter& writer) override;

    // A match is black (0, 0, 0, 0 into 32 bits), the rest white (255, 255, 255, 0). Sources of 24
    // or 32 bits into 8, 24 or 32 bits; other depths write nothing. False when the rectangle
    // leaves the source or the destination has another size.
    bool ApplyTo(const CZR_Image& source, CZR_Image& destination, const PixelRect* rect);
    void SetThreshold(int32_t value) { ChangeSetting(threshold, value); }

    int32_t threshold = 100;
    uint8_t targetRed = 0;
    uint8_t targetGreen = 0;
    uint8_t targetBlue = 0;
};
