#pragma once
// Sharpens a picture in place with a 5 x 5 kernel derived from a Gaussian: every pixel is pushed
// away from the weighted mean of its neighbours. The project thumbnails run it three times.

#include "imaging/filters/ImageFilter.h"

struct ImagePixels;

class CZR_ImageFilterSharpen : public CZR_ImageFilter {
public:
    CZR_ImageFilterSharpen();
    ~CZR_ImageFilterSharpen() override;

    std::unique_ptr<CZR_ImageFilter> Clone() const override;
    // The colour bytes of a 24- or 32-bit picture (alpha stays). True.
    bool Apply(CZR_Image& image) override;
};

// Convolves the colour bytes in place with an n x n kernel given row by row, normalised by its
// sum. Cells outside the picture take the nearest edge pixel. False, picture unchanged, when n is
// even or larger than the picture, or the picture is not 24 or 32 bits.
bool ConvolveImage(CZR_Image& image, int n, const double* kernel);
// The same on bare pixels (24 or 32 bits per pixel).
bool ConvolvePixels(uint8_t* pixels, int width, int height, int bitsPerPixel, int n, const double* kernel);

// Installs the sharpen filter as the thumbnail writer's sharpener (program start, tests).
void InstallThumbnailSharpener();
