#pragma once
// Shifts and stretches the colour channels around a pivot value.

#include "imaging/filters/ImageFilter.h"

class CZR_ImageFilterBrightness : public CZR_ImageFilter {
public:
    CZR_ImageFilterBrightness();
    ~CZR_ImageFilterBrightness() override;

    std::unique_ptr<CZR_ImageFilter> Clone() const override;
    // The panel rows of its settings (FilterPanel.h); true.
    bool CreatePanel(void* hostDialog, FilterPanelOrigin origin) override;
    // In place on a 24- or 32-bit image; alpha stays. True.
    bool Apply(CZR_Image& image) override;
    bool ReadAttributes(CZR_XmlReader* reader, const XmlElement& element) override;
    bool WriteAttributes(CZR_XmlWriter& writer) override;

    // The whole source (the rectangle is not used) into a destination of its size and depth; the
    // destination's alpha bytes stay as they were. False when the sizes or depths differ.
    bool ApplyTo(const CZR_Image& source, CZR_Image& destination, const PixelRect* rect);
    void SetBrightness(int32_t value) { ChangeSetting(brightness, value); }
    void SetContrast(int32_t value) { ChangeSetting(contrast, value); }

    int32_t brightness = 0; // percent of the pivot added to each channel
    int32_t contrast = 0; // percent added to a factor of 1 around the pivot
    int32_t pivot = 127;

private:
    void Filter(const uint8_t* source, uint8_t* destination, size_t pixelCount, int bytesPerPixel) const;
};
