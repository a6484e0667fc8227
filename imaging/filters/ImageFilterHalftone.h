#pragma once
// The halftone effect's filter: in error-diffusion mode a black-and-white threshold, or, for a
// 24-bit picture into a 24-bit one, the nearest colour of the picture's own colour set with the
// colour error diffused.

#include "imaging/filters/ImageFilter.h"
#include "imaging/filters/ImageFilterDitherBase.h"

#include <map>
#include <set>

class CZR_ImageFilterHalftone : public CZR_ImageFilter {
public:
    CZR_ImageFilterHalftone();
    ~CZR_ImageFilterHalftone() override;

    std::unique_ptr<CZR_ImageFilter> Clone() const override;
    // The panel rows of its settings (FilterPanel.h); true.
    bool CreatePanel(void* hostDialog, FilterPanelOrigin origin) override;
    // The black-and-white rule in place on a 24-bit image. True.
    bool Apply(CZR_Image& image) override;
    bool ReadAttributes(CZR_XmlReader* reader, const XmlElement& element) override;
    bool WriteAttributes(CZR_XmlWriter& writer) override;

    // The whole source (the rectangle is not used). Mode 0 writes nothing (true); mode 1 diffuses
    // (true); any other mode, or a destination of another size, gives false. The 24-bit into
    // 24-bit case changes the source as it spreads the error.
    bool ApplyTo(CZR_Image& source, CZR_Image& destination, const PixelRect* rect);
    void CollectColors(const CZR_Image& image);
    // Key (red + 256 green + 65536 blue) of the nearest colour of the set; 0 for an empty set.
    uint32_t NearestColor(uint8_t red, uint8_t green, uint8_t blue);
    bool Diffuse(CZR_Image& source, CZR_Image& destination);

    int32_t mode = 0; // 0 no output, 1 error diffusion
    int32_t kernel = 0; // 0 Floyd-Steinberg, 1 Stucki, 2 Jarvis-Judice-Ninke; others act as 0
    int32_t threshold = 100;
    std::set<uint32_t> colourSet;
    std::map<uint32_t, uint32_t> nearestCache;

private:
    CZR_ImageFilterDitherBase m_kernel;
};
