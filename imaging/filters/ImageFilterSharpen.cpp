#include "imaging/filters/ImageFilterSharpen.h"

#include "core/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

CZR_ImageFilterSharpen::CZR_ImageFilterSharpen()
{
    name = u"Sharpen";
}

CZR_ImageFilterSharpen::~CZR_ImageFilterSharpen() = default;

std::unique_ptr<CZR_ImageFilter> CZR_ImageFilterSharpen::Clone() const
{
    return std::make_unique<CZR_ImageFilterSharpen>();
}

namespace {

bool SharpenPixels(uint8_t* pixels, int width, int height, int bitsPerPixel)
{
    int n = int(std::ceil(2.0) * 2.0 + 1.0);
    n = std::min(n, width);
    n = std::min(n, height);
    // An even side has no centre: the convolution refuses it, so no kernel is built.
    if (n <= 0 || n % 2 == 0)
        return false;
    const int r = n / 2;
    std::vector<double> kernel(size_t(n) * n);
    double sum = 0.0;
    for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j) {
            const double k = std::exp(-double(i * i + j * j));
            kernel[size_t((i + r) * n + (j + r))] = k;
            sum += k;
        }
    kernel[size_t(r * n + r)] = -2.0 * sum;
    return ConvolvePixels(pixels, width, height, bitsPerPixel, n, kernel.data());
}

void SharpenThumbnail(ImagePixels& picture)
{
    if (picture.pixels)
        (void)SharpenPixels(picture.pixels.get(), picture.width, picture.height, picture.bitsPerPixel);
}

} // namespace

bool CZR_ImageFilterSharpen::Apply(CZR_Image& image)
{
    if (image.GetPixels())
        (void)SharpenPixels(image.GetPixels(), image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel());
    return true;
}

bool ConvolveImage(CZR_Image& image, int n, const double* kernel)
{
    return ConvolvePixels(image.GetPixels(), image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(), n, kernel);
}

bool ConvolvePixels(uint8_t* pixels, int width, int height, int bitsPerPixel, int n, const double* kernel)
{
    if (!pixels || !kernel || n <= 0 || n % 2 == 0 || n > width || n > height ||
        (bitsPerPixel != 24 && bitsPerPixel != 32))
        return false;
    const int bytes = bitsPerPixel / 8;
    const size_t rowBytes = size_t(width) * bytes;
    std::vector<uint8_t> copy(pixels, pixels + rowBytes * size_t(height));

    double total = 0.0;
    for (int i = 0; i < n * n; ++i)
        total += kernel[i];
    std::vector<double> weights(size_t(n) * n);
    bool clamped = false;
    for (int i = 0; i < n * n; ++i) {
        weights[size_t(i)] = std::fabs(total) <= 1e-12 ? kernel[i] : kernel[i] * (1.0 / total);
        clamped = clamped || weights[size_t(i)] <= 0.0;
    }
    const int r = n / 2;
    // Column indices of the window, clamped to the picture's edge.
    std::vector<int> columns(size_t(width) + n);
    for (int x = 0; x < width + n; ++x)
        columns[size_t(x)] = std::clamp(x - r, 0, width - 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double s[3] = {0.0, 0.0, 0.0};
            for (int i = 0; i < n; ++i) {
                const uint8_t* row = copy.data() + size_t(std::clamp(y + i - r, 0, height - 1)) * rowBytes;
                const double* w = weights.data() + size_t(i) * n;
                for (int j = 0; j < n; ++j) {
                    const uint8_t* cell = row + size_t(columns[size_t(x + j)]) * bytes;
                    s[0] += w[j] * cell[0];
                    s[1] += w[j] * cell[1];
                    s[2] += w[j] * cell[2];
                }
            }
            uint8_t* out = pixels + size_t(y) * rowBytes + size_t(x) * bytes;
            for (int c = 0; c < 3; ++c) {
                double v = s[c];
                if (clamped)
                    out[c] = v < 0.0 ? 0 : v > 255.0 ? 255 : uint8_t(int(v + 0.5));
                else
                    out[c] = uint8_t(int(v + 0.5));
            }
        }
    }
    return true;
}

void InstallThumbnailSharpener()
{
    SetThumbnailSharpener(SharpenThumbnail);
}
