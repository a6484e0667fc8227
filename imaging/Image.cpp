/*
 * Keeps a picture as one block of tightly packed rows, first row first, with 8, 24 or 32 bits per
 * pixel and red in the lowest byte of a colour pixel. The two Create forms are where an image
 * takes on pixels and a size together; copying, resizing and mask making end in them, and
 * ReleasePixels takes both away again. Drawing methods clip the picture to their target and swap
 * red and blue for a DIB section's four-byte pixels. Resizing hands the buffer to ResamplePixels,
 * which scales the rows into an intermediate picture and then its columns into the result, in
 * floating point or, when quick, in integers. A failed allocation of pixels comes back as null or
 * false rather than as an exception.
 */
#include "imaging/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// Gives the bytes of a picture without row padding, or -1 for a size or depth that is not
// accepted. Callers test for a negative result before they allocate, so this is the gate for the
// sizes that Create, ResamplePixels and CreateCenteredDib work with.
int64_t ImageByteSize(int64_t width, int64_t height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0)
        return -1;
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return -1;
    // Each side is held to the limit before the two are multiplied, so a huge side is turned away
    // without its product being taken.
    if (width > kMaxImagePixels || height > kMaxImagePixels || width * height > kMaxImagePixels)
        return -1;
    return width * height * (bitsPerPixel / 8);
}

// Weighs the size a picture claims against the bytes of its file. A picture of up to
// kPixelsAlwaysDecoded pixels passes whatever the file's length; a larger one needs at least one
// file byte for each kMaxPixelsPerFileByte pixels, with the division rounded down.
bool PictureSizeFitsFile(int64_t width, int64_t height, uint64_t fileBytes)
{
    if (width <= 0 || height <= 0 || width > kMaxImagePixels || height > kMaxImagePixels)
        return false;
    const int64_t pixels = width * height;
    if (pixels <= kPixelsAlwaysDecoded)
        return true;
    return fileBytes >= uint64_t(pixels / kMaxPixelsPerFileByte);
}

// Returns null when memory runs out. A request for zero bytes still gets one byte, so null means
// failure alone. The bytes are not initialised.
std::unique_ptr<uint8_t[]> AllocatePixels(size_t bytes)
{
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes ? bytes : 1]);
}

CZR_Image::CZR_Image() = default;
CZR_Image::~CZR_Image() = default;

// Drops the buffer and zeroes the fields that describe it, but leaves the palette and the
// resolution; Free empties the palette too.
void CZR_Image::ReleasePixels()
{
    m_pixels.reset();
    m_size = 0;
    m_width = 0;
    m_height = 0;
    m_bitsPerPixel = 0;
}

// An image without pixels also reports no size, so nothing indexes a buffer that is gone.
void CZR_Image::Free()
{
    ReleasePixels();
    m_palette.clear();
}

// Reads no format: the answer is false for any path, and the image keeps what it holds.
bool CZR_Image::LoadFile(const FilePath&)
{
    return false;
}

// Copies the caller's pixels into a buffer of its own. The data must hold the full byte size in
// packed rows, and must not point into this image's own pixels, which are freed before the copy.
// With null data the new pixels hold indeterminate values until the caller writes them. After a
// failure the image is empty.
bool CZR_Image::Create(int width, int height, int bitsPerPixel, const uint8_t* data)
{
    Free();
    const int64_t size = ImageByteSize(width, height, bitsPerPixel);
    if (size < 0)
        return false;
    std::unique_ptr<uint8_t[]> buffer = AllocatePixels(static_cast<size_t>(size));
    if (!buffer)
        return false;
    if (data)
        std::memcpy(buffer.get(), data, static_cast<size_t>(size));
    return Create(width, height, bitsPerPixel, std::move(buffer));
}

// Takes ownership of a ready buffer, which must be at least as long as ImageByteSize says, since
// its length cannot be checked here. If the size is refused, the buffer is destroyed with the
// parameter and the image stays empty.
bool CZR_Image::Create(int width, int height, int bitsPerPixel, std::unique_ptr<uint8_t[]> data)
{
    Free();
    const int64_t size = ImageByteSize(width, height, bitsPerPixel);
    if (size < 0 || !data)
        return false;
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    // The byte count is kept in an int, so kMaxImagePixels times four bytes has to stay within an
    // int's range.
    m_size = static_cast<int>(size);
    m_pixels = std::move(data);
    return true;
}

// Copies the resolution and the pixels, while this image's own palette is emptied by Free. Copying
// an image without pixels succeeds and leaves this one without pixels as well.
bool CZR_Image::CopyFrom(const CZR_Image& other)
{
    // Without this test, Free would destroy the source before it is copied.
    if (&other == this)
        return true;
    Free();
    m_dpiX = other.m_dpiX;
    m_dpiY = other.m_dpiY;
    if (!other.m_pixels)
        return true;
    return Create(other.m_width, other.m_height, other.m_bitsPerPixel, other.m_pixels.get());
}

// Hands the buffer to the caller and leaves an image of size zero. The width, height and depth are
// gone afterwards, so a caller who needs them reads them first.
std::unique_ptr<uint8_t[]> CZR_Image::DetachPixels()
{
    std::unique_ptr<uint8_t[]> pixels = std::move(m_pixels);
    ReleasePixels();
    return pixels;
}

// Gives the colour as 0xBBGGRR and leaves the argument untouched when it returns false. An 8-bit
// pixel is read as a grey level, not as a palette index: 0x40 gives 0x404040. The alpha of a
// 32-bit pixel is not reported.
bool CZR_Image::GetPixel(int x, int y, uint32_t& colour) const
{
    if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    const uint8_t* p = m_pixels.get() + (size_t(y) * m_width + x) * GetBytesPerPixel();
    if (m_bitsPerPixel == 8)
        colour = p[0] | (p[0] << 8) | (p[0] << 16);
    else
        colour = p[0] | (p[1] << 8) | (p[2] << 16);
    return true;
}

// Takes the colour as 0xBBGGRR, so 0x0000FF writes the bytes 255, 0, 0, which is red. A 32-bit
// image becomes fully opaque; an 8-bit one is left as it is.
void CZR_Image::Fill(uint32_t colour)
{
    if (!m_pixels || (m_bitsPerPixel != 24 && m_bitsPerPixel != 32))
        return;
    const int step = GetBytesPerPixel();
    uint8_t* p = m_pixels.get();
    const size_t count = size_t(m_width) * m_height;
    for (size_t i = 0; i < count; ++i, p += step) {
        p[0] = colour & 0xFF;
        p[1] = (colour >> 8) & 0xFF;
        p[2] = (colour >> 16) & 0xFF;
        if (step == 4)
            p[3] = 255;
    }
}

// Puts this picture's top left corner at x, y of the target, which may be negative. Both images
// must have 24 bits per pixel; otherwise nothing is copied.
void CZR_Image::CopyToImage(CZR_Image& target, int x, int y) const
{
    if (!m_pixels || !target.m_pixels || m_bitsPerPixel != 24 || target.m_bitsPerPixel != 24)
        return;
    // Clipped to the target, so a caller's miscount cannot write outside it.
    const int left = std::max(0, -x), top = std::max(0, -y);
    // The bounds are in this image's columns and rows. At x = -3 on a target 10 wide, left is 3
    // and right at most 13, so source column 3 lands in target column 0.
    const int right = std::min(m_width, target.m_width - x), bottom = std::min(m_height, target.m_height - y);
    if (right <= left || bottom <= top)
        return;
    for (int row = top; row < bottom; ++row) {
        const uint8_t* src = m_pixels.get() + (size_t(row) * m_width + left) * 3;
        uint8_t* dst = target.m_pixels.get() + (size_t(row + y) * target.m_width + left + x) * 3;
        std::memcpy(dst, src, size_t(right - left) * 3);
    }
}

// Does the clipping and addressing for the DIB drawing methods and calls copyRow once for each
// visible row, with pointers to its first visible pixel and the number of pixels. The callback
// steps the target by 4 bytes and the source by this image's own pixel size.
template <typename RowFn>
void CZR_Image::ForEachTargetRow(const DibSectionBits& target, int x, int y, bool bottomUp, RowFn copyRow) const
{
    if (!m_pixels || !target.bits || (m_bitsPerPixel != 24 && m_bitsPerPixel != 32))
        return;
    const int left = std::max(0, -x), top = std::max(0, -y);
    const int columns = std::min(m_width, target.width - x) - left;
    const int rows = std::min(m_height, target.height - y) - top;
    if (columns <= 0 || rows <= 0)
        return;
    const int step = GetBytesPerPixel();
    for (int r = 0; r < rows; ++r) {
        // Bottom-up mirrors the visible rows among themselves, not the whole picture. With 10 rows
        // drawn at y = -2 on a target 5 high, rows 2 to 6 are visible, and row 6 is written to
        // target row 0.
        const int imageRow = bottomUp ? top + rows - 1 - r : top + r;
        const uint8_t* src = m_pixels.get() + (size_t(imageRow) * m_width + left) * step;
        uint8_t* dst = target.bits + size_t(y + top + r) * target.rowBytes + size_t(x + left) * 4;
        copyRow(dst, src, columns);
    }
}

// Overwrites the target with a 24-bit picture and blends a 32-bit one by its alpha.
void CZR_Image::DrawToDC(const DibSectionBits& target, int x, int y) const
{
    const bool blend = m_bitsPerPixel == 32;
    ForEachTargetRow(target, x, y, false, [blend](uint8_t* dst, const uint8_t* src, int count) {
        for (int i = 0; i < count; ++i, dst += 4) {
            // A 24-bit source leaves the target's fourth byte as it was.
            if (!blend) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                src += 3;
                continue;
            }
            const int a = src[3];
            // A fully transparent pixel leaves the target's four bytes alone. Otherwise the
            // colours are mixed by straight alpha: 200 over 100 at alpha 128 gives (100 * 127 +
            // 200 * 128) / 255 = 150. The target's fourth byte then becomes 255.
            if (a != 0) {
                dst[0] = uint8_t((dst[0] * (255 - a) + src[2] * a) / 255);
                dst[1] = uint8_t((dst[1] * (255 - a) + src[1] * a) / 255);
                dst[2] = uint8_t((dst[2] * (255 - a) + src[0] * a) / 255);
                dst[3] = 255;
            }
            src += 4;
        }
    });
}

// Copies colours without blending: the alpha of a 32-bit picture is ignored, and the target's
// fourth byte is not written.
void CZR_Image::CopyRowsToDC(const DibSectionBits& target, int x, int y, bool bottomUp) const
{
    const int step = GetBytesPerPixel();
    ForEachTargetRow(target, x, y, bottomUp, [step](uint8_t* dst, const uint8_t* src, int count) {
        for (int i = 0; i < count; ++i, dst += 4, src += step) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    });
}

void CZR_Image::CopyToDC(const DibSectionBits& target, int x, int y) const
{
    CopyRowsToDC(target, x, y, false);
}

// Blends the source into this image over the rectangle, scaling it first if its size differs. The
// rectangle must not start left of or above the image, but may run past the right and bottom
// edges, where the excess is cut off. The alpha of a 32-bit target is not changed.
void CZR_Image::Composite(const CZR_Image& source, const PixelRect& rect, double opacity)
{
    if (!m_pixels || !source.m_pixels || (m_bitsPerPixel != 24 && m_bitsPerPixel != 32) ||
        (source.m_bitsPerPixel != 24 && source.m_bitsPerPixel != 32) || rect.left < 0 || rect.top < 0)
        return;
    const CZR_Image* src = &source;
    // Resize works in place, so a private copy is scaled and the source stays as it is. The copy
    // lives at function level because src may point to it until the end.
    CZR_Image scaled;
    if (source.m_width != rect.Width() || source.m_height != rect.Height()) {
        if (rect.Width() <= 0 || rect.Height() <= 0 || !scaled.CopyFrom(source) ||
            !scaled.Resize(rect.Width(), rect.Height(), false))
            return;
        src = &scaled;
    }
    const int columns = std::min(src->m_width, m_width - rect.left);
    const int rows = std::min(src->m_height, m_height - rect.top);
    if (columns <= 0 || rows <= 0)
        return;
    const int srcStep = src->GetBytesPerPixel(), dstStep = GetBytesPerPixel();
    for (int row = 0; row < rows; ++row) {
        const uint8_t* s = src->m_pixels.get() + size_t(row) * src->m_width * srcStep;
        uint8_t* d = m_pixels.get() + (size_t(row + rect.top) * m_width + rect.left) * dstStep;
        for (int col = 0; col < columns; ++col, s += srcStep, d += dstStep) {
            const int alpha = srcStep == 4 ? s[3] : 255;
            // The source's alpha, or 255 when it has none, is multiplied by the opacity. Alpha 200
            // at opacity 0.5 gives 100, and a source value of 255 over 0 then becomes 100.
            const int a = std::clamp(static_cast<int>(alpha * opacity), 0, 255);
            for (int c = 0; c < 3; ++c)
                d[c] = uint8_t((s[c] * a + d[c] * (255 - a)) / 255);
        }
    }
}

// Writes the inverse of the alpha, so opaque pixels become 0 and transparent ones 255. The
// rectangle must lie within the image and not be empty. The target must be another image, because
// Create replaces its pixels before this one's are read.
bool CZR_Image::MakeAlphaMask(int bitsPerPixel, CZR_Image& target, const PixelRect* rect, int threshold) const
{
    PixelRect area{0, 0, m_width, m_height};
    if (rect)
        area = *rect;
    if (!m_pixels || area.left < 0 || area.top < 0 || area.right > m_width || area.bottom > m_height ||
        !target.Create(area.Width(), area.Height(), bitsPerPixel))
        return false;
    uint8_t* d = target.GetPixels();
    const int dstStep = target.GetBytesPerPixel();
    // A picture without alpha counts as opaque throughout, which is a mask of zeros.
    if (m_bitsPerPixel != 32) {
        std::memset(d, 0, size_t(target.GetSize()));
        return true;
    }
    for (int row = area.top; row < area.bottom; ++row) {
        const uint8_t* s = m_pixels.get() + (size_t(row) * m_width + area.left) * 4;
        // The target pointer runs on from row to row without a jump, which works because the mask
        // is exactly as wide as the area and its rows have no padding.
        for (int col = area.left; col < area.right; ++col, s += 4, d += dstStep) {
            const int v = 255 - s[3];
            // Values above the threshold are raised to 255 and the others kept. With a threshold
            // of 100, alpha 200 gives 55 and stays, while alpha 100 gives 155 and becomes 255. The
            // value goes into every byte of the mask's pixel, a fourth one included.
            std::memset(d, v > threshold ? 255 : v, size_t(dstStep));
        }
    }
    return true;
}

// Derives the width from the current proportions, rounded down: 300 by 200 at a new height of 50
// becomes 75 by 50.
void CZR_Image::ResizeToHeight(int newHeight)
{
    if (newHeight == m_height || m_height <= 0)
        return;
    const int width = static_cast<int>((double(m_width) / double(m_height)) * newHeight);
    // This form answers nothing: whether the picture could be resampled shows in its size.
    (void)Resize(width, newHeight, false);
}

// Returns true only if the pixels were replaced; a size equal to the present one answers false.
// When resampling fails, the old picture is kept, since it is released only once the new buffer
// exists. The palette is emptied by Create.
bool CZR_Image::Resize(int width, int height, bool keepAspect, bool quick)
{
    if (!m_pixels || (width == m_width && height == m_height))
        return false;
    // Width and height are then a frame to fit into. For a frame of 100 by 100, a 400 by 200
    // picture gives a fitHeight of 50 and becomes 100 by 50; a 200 by 400 one gives 200, too high,
    // so the width is cut to 50.
    if (keepAspect && m_width > 0 && m_height > 0) {
        const int fitHeight = static_cast<int>(double(width) * m_height / m_width);
        if (fitHeight > height)
            width = static_cast<int>((double(m_width) / m_height) * height);
        else
            height = fitHeight;
    }
    std::unique_ptr<uint8_t[]> resized =
        ResamplePixels(m_pixels.get(), m_width, m_height, width, height, m_bitsPerPixel, quick);
    if (!resized)
        return false;
    // ReleasePixels zeroes the depth, so it is saved for Create first.
    const int bits = m_bitsPerPixel;
    ReleasePixels();
    return Create(width, height, bits, std::move(resized));
}

// Builds a 24-bit DIB in memory: a 40-byte header followed by the rows. The picture is centred
// across the width but starts at the top, and what exceeds the DIB is cut off at the right and
// bottom. A size that is not accepted gives an empty vector, and a picture without usable pixels a
// white DIB.
std::vector<uint8_t> CZR_Image::CreateCenteredDib(int width, int height) const
{
    std::vector<uint8_t> dib;
    if (ImageByteSize(width, height, 24) < 0)
        return dib;
    // Rows of a DIB are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets
    // 119 / 32 * 4 + 4 = 16, while a width of 4 gets exactly 12.
    const size_t rowLength = size_t((int64_t(width) * 24 - 1) / 32) * 4 + 4;
    const size_t imageSize = rowLength * size_t(height);
    // Filling with 255 makes the margins white before the picture is laid over them.
    dib.assign(40 + imageSize, 255);
    // Writes the value low byte first, as the header needs, whatever the byte order of the
    // machine.
    auto put32 = [&dib](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            dib[at + i] = uint8_t(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, uint32_t(width));
    put32(8, uint32_t(-height)); // negative: top-down
    put32(12, 1 | (24u << 16)); // one plane, 24 bits per pixel
    // Zero here means uncompressed pixels.
    put32(16, 0);
    put32(20, uint32_t(imageSize));
    put32(24, 0);
    put32(28, 0);
    put32(32, 0);
    put32(36, 0);
    if (!m_pixels || (m_bitsPerPixel != 24 && m_bitsPerPixel != 32))
        return dib;
    const int step = GetBytesPerPixel();
    // A picture 60 wide in a DIB 100 wide starts at column 20; one wider than the DIB starts at 0
    // and loses its right part.
    const int start = std::max(0, (width - m_width) / 2);
    const int columns = std::min(m_width, width - start);
    const int rows = std::min(m_height, height);
    for (int row = 0; row < rows; ++row) {
        const uint8_t* s = m_pixels.get() + size_t(row) * m_width * step;
        uint8_t* d = dib.data() + 40 + size_t(row) * rowLength + size_t(start) * 3;
        for (int col = 0; col < columns; ++col, s += step, d += 3) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    }
    return dib;
}

// Replaces the palette with a copy whose fourth field is set to zero; null or a count of zero or
// less just empties it. The entries must not come from this image's own palette, which is cleared
// before they are read.
void CZR_Image::SetPalette(const PaletteEntry* entries, int count)
{
    m_palette.clear();
    if (!entries || count <= 0)
        return;
    m_palette.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        m_palette.push_back(PaletteEntry{entries[i].red, entries[i].green, entries[i].blue, 0});
}

namespace {

// The source samples and weights that make one target sample.
struct Contribution {
    int first = 0;
    int count = 0;
    // Index of the first weight in the table's shared weights; the count weights from there belong
    // to the samples from first on, in order.
    size_t weightIndex = 0;
};

// One entry for each target sample, with the weights of all entries end to end in one array.
struct ContributionTable {
    std::vector<Contribution> entries;
    std::vector<double> weights;
};

// Tent-kernel contributions for scaling sourceLength samples to targetLength, computed once per pass.
ContributionTable MakeContributions(int sourceLength, int targetLength)
{
    ContributionTable table;
    const double scale = double(targetLength) / double(sourceLength);
    // When shrinking, the tent is widened so that each source sample still counts. Halving gives a
    // halfWidth of 2, a factor of 0.5 and a window of 5 samples; enlarging keeps a halfWidth of 1,
    // which is linear interpolation. Both lengths must be positive.
    const double halfWidth = scale < 1.0 ? 1.0 / scale : 1.0;
    const double factor = scale < 1.0 ? scale : 1.0;
    const int window = 2 * static_cast<int>(std::ceil(halfWidth)) + 1;
    table.entries.resize(size_t(targetLength));
    table.weights.reserve(size_t(targetLength) * size_t(window));
    for (int u = 0; u < targetLength; ++u) {
        // For 8 samples scaled to 4, target sample 1 has its centre at 2 and takes samples 0 to 4
        // with the weights 0, 0.25, 0.5, 0.25 and 0.
        const double centre = u / scale;
        int left = std::max(0, static_cast<int>(std::floor(centre - halfWidth)));
        int right = std::min(sourceLength - 1, static_cast<int>(std::ceil(centre + halfWidth)));
        // A centre between two samples can take in one sample too many. From 4 to 8, sample 3 has
        // its centre at 1.5 and would take 0 to 3, against a window of 3. The one dropped lies at
        // least halfWidth away, so it has no weight.
        if (right - left + 1 > window) {
            if (left < (sourceLength - 1) / 2)
                ++left;
            else
                --right;
        }
        Contribution& c = table.entries[size_t(u)];
        c.first = left;
        c.count = std::max(0, right - left + 1);
        c.weightIndex = table.weights.size();
        double sum = 0.0;
        for (int i = left; i <= right; ++i) {
            const double w = factor * std::max(0.0, 1.0 - std::fabs((centre - i) * factor));
            table.weights.push_back(w);
            sum += w;
        }
        // At the ends the tent is cut off and its weights fall short of 1, which would darken the
        // edge. Weights of 0.5 and 0.25 become 2/3 and 1/3.
        if (sum > 0.0)
            for (int i = 0; i < c.count; ++i)
                table.weights[c.weightIndex + size_t(i)] /= sum;
    }
    return table;
}

// Scales one line of samples; stride is the distance between neighbouring pixels of the line. The
// number of channels is fixed at compile time: the channel loop then unrolls and the sums stay in
// registers (the same sums in the same order, at a fraction of the time on large pictures).
template <int channels>
void ScaleLineOf(const uint8_t* source, size_t sourceStride, uint8_t* target, size_t targetStride,
                 const ContributionTable& table)
{
    for (size_t u = 0; u < table.entries.size(); ++u) {
        const Contribution& c = table.entries[u];
        double sums[channels] = {};
        const double* w = table.weights.data() + c.weightIndex;
        const uint8_t* s = source + size_t(c.first) * sourceStride;
        for (int i = 0; i < c.count; ++i, s += sourceStride)
            for (int ch = 0; ch < channels; ++ch)
                sums[ch] += w[i] * s[ch];
        uint8_t* t = target + u * targetStride;
        // Adding 0.5 makes the cast round to the nearest value, and the clamp comes first because
        // converting an out-of-range double to a byte is undefined.
        for (int ch = 0; ch < channels; ++ch)
            t[ch] = static_cast<uint8_t>(std::clamp(sums[ch] + 0.5, 0.0, 255.0));
    }
}

// Turns the run-time channel count into the compile-time one; any count but 1 to 4 writes nothing.
void ScaleLine(const uint8_t* source, size_t sourceStride, uint8_t* target, size_t targetStride, int channels,
               const ContributionTable& table)
{
    switch (channels) {
    case 1:
        ScaleLineOf<1>(source, sourceStride, target, targetStride, table);
        break;
    case 2:
        ScaleLineOf<2>(source, sourceStride, target, targetStride, table);
        break;
    case 3:
        ScaleLineOf<3>(source, sourceStride, target, targetStride, table);
        break;
    case 4:
        ScaleLineOf<4>(source, sourceStride, target, targetStride, table);
        break;
    default:
        break;
    }
}

// The tent weights in 1/16384, each sample's weights summing to exactly 16384 (the rounding's
// remainder given to its largest weight).
constexpr int kFixedShift = 14;

struct FixedTable {
    std::vector<Contribution> entries;
    std::vector<int32_t> weights;
};

// Rounds the floating-point weights to integers and keeps the entries, whose indices stay valid
// because the weights keep their order and number.
FixedTable MakeFixedContributions(int sourceLength, int targetLength)
{
    ContributionTable exact = MakeContributions(sourceLength, targetLength);
    FixedTable table;
    table.entries = std::move(exact.entries);
    table.weights.resize(exact.weights.size());
    for (const Contribution& c : table.entries) {
        int32_t total = 0;
        size_t largest = c.weightIndex;
        for (int i = 0; i < c.count; ++i) {
            const size_t at = c.weightIndex + size_t(i);
            table.weights[at] = static_cast<int32_t>(std::lround(exact.weights[at] * (1 << kFixedShift)));
            total += table.weights[at];
            if (table.weights[at] > table.weights[largest])
                largest = at;
        }
        // Three weights of one third round to 5461 each, 16383 in all, so the first gets the
        // missing 1. With the exact total, an area of one colour keeps its value.
        if (c.count > 0)
            table.weights[largest] += (1 << kFixedShift) - total;
    }
    return table;
}

// Integer counterpart of ScaleLineOf for pixels lying side by side. Each sum starts at one half,
// 8192, so that the shift rounds to nearest. The largest sum is about 255 * 16384 + 8192, well
// within 32 bits.
template <int channels>
__attribute__((optimize("O3"))) void ScaleLineFixed(const uint8_t* source, uint8_t* target, const FixedTable& table)
{
    for (size_t u = 0; u < table.entries.size(); ++u) {
        const Contribution& c = table.entries[u];
        int32_t sums[channels];
        for (int ch = 0; ch < channels; ++ch)
            sums[ch] = 1 << (kFixedShift - 1);
        const int32_t* w = table.weights.data() + c.weightIndex;
        const uint8_t* s = source + size_t(c.first) * channels;
        for (int i = 0; i < c.count; ++i, s += channels)
            for (int ch = 0; ch < channels; ++ch)
                sums[ch] += w[i] * s[ch];
        uint8_t* t = target + u * channels;
        for (int ch = 0; ch < channels; ++ch)
            t[ch] = static_cast<uint8_t>(std::clamp(sums[ch] >> kFixedShift, 0, 255));
    }
}

// Whole rows of integer sums: worth the compiler's vector code, which the default optimisation
// level leaves out for loops of unknown length.
__attribute__((optimize("O3"))) bool QuickResample(const uint8_t* pixels, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight,
                   int channels, uint8_t* middle, uint8_t* result)
{
    const size_t sourceRow = size_t(sourceWidth) * channels, targetRow = size_t(targetWidth) * channels;
    if (sourceWidth == targetWidth) {
        std::memcpy(middle, pixels, targetRow * size_t(sourceHeight));
    } else {
        const FixedTable table = MakeFixedContributions(sourceWidth, targetWidth);
        for (int row = 0; row < sourceHeight; ++row) {
            const uint8_t* in = pixels + row * sourceRow;
            uint8_t* out = middle + row * targetRow;
            switch (channels) {
            case 1:
                ScaleLineFixed<1>(in, out, table);
                break;
            case 2:
                ScaleLineFixed<2>(in, out, table);
                break;
            case 3:
                ScaleLineFixed<3>(in, out, table);
                break;
            case 4:
                ScaleLineFixed<4>(in, out, table);
                break;
            default:
                return false;
            }
        }
    }
    if (sourceHeight == targetHeight) {
        std::memcpy(result, middle, targetRow * size_t(targetHeight));
        return true;
    }
    const FixedTable table = MakeFixedContributions(sourceHeight, targetHeight);
    std::unique_ptr<int32_t[]> sums(new (std::nothrow) int32_t[targetRow]);
    if (!sums)
        return false;
    // Adds whole weighted rows of the intermediate picture into one row of sums, so memory is read
    // forwards instead of column by column.
    for (int row = 0; row < targetHeight; ++row) {
        const Contribution& c = table.entries[size_t(row)];
        std::fill(sums.get(), sums.get() + targetRow, 1 << (kFixedShift - 1));
        for (int i = 0; i < c.count; ++i) {
            const int32_t w = table.weights[c.weightIndex + size_t(i)];
            const uint8_t* s = middle + size_t(c.first + i) * targetRow;
            for (size_t k = 0; k < targetRow; ++k)
                sums[k] += w * s[k];
        }
        uint8_t* t = result + size_t(row) * targetRow;
        for (size_t k = 0; k < targetRow; ++k)
            t[k] = static_cast<uint8_t>(std::clamp(sums[k] >> kFixedShift, 0, 255));
    }
    return true;
}

} // namespace

// Returns a new buffer and leaves the source as it is. Null stands for a refused size, lack of
// memory, and also a target size equal to the source's, so callers cannot take it for failure
// alone.
std::unique_ptr<uint8_t[]> ResamplePixels(const uint8_t* pixels, int sourceWidth, int sourceHeight, int targetWidth,
                                          int targetHeight, int bitsPerPixel, bool quick)
{
    if (!pixels || (sourceWidth == targetWidth && sourceHeight == targetHeight))
        return nullptr;
    // The intermediate picture has the target's width and the source's height and can be larger
    // than both: 100 by 5000 scaled to 5000 by 100 passes through 5000 by 5000. It has to meet the
    // size limit too.
    const int64_t middleSize = ImageByteSize(targetWidth, sourceHeight, bitsPerPixel);
    const int64_t resultSize = ImageByteSize(targetWidth, targetHeight, bitsPerPixel);
    if (ImageByteSize(sourceWidth, sourceHeight, bitsPerPixel) < 0 || middleSize < 0 || resultSize < 0)
        return nullptr;
    const int channels = bitsPerPixel / 8;
    std::unique_ptr<uint8_t[]> middle = AllocatePixels(size_t(middleSize));
    std::unique_ptr<uint8_t[]> result = AllocatePixels(size_t(resultSize));
    if (!middle || !result)
        return nullptr;

    if (quick) {
        if (channels < 1 || channels > 4 ||
            !QuickResample(pixels, sourceWidth, sourceHeight, targetWidth, targetHeight, channels, middle.get(),
                           result.get()))
            return nullptr;
        return result;
    }
    const size_t sourceRow = size_t(sourceWidth) * channels, targetRow = size_t(targetWidth) * channels;
    // A direction whose length does not change is copied rather than filtered.
    if (sourceWidth == targetWidth) {
        std::memcpy(middle.get(), pixels, size_t(middleSize));
    } else {
        const ContributionTable table = MakeContributions(sourceWidth, targetWidth);
        for (int row = 0; row < sourceHeight; ++row)
            ScaleLine(pixels + row * sourceRow, channels, middle.get() + row * targetRow, channels, channels, table);
    }
    if (sourceHeight == targetHeight) {
        std::memcpy(result.get(), middle.get(), size_t(resultSize));
    } else {
        // Row by row rather than column by column: the same sums in the same order, but the memory is
        // walked forwards, which matters for camera-sized pictures.
        const ContributionTable table = MakeContributions(sourceHeight, targetHeight);
        std::unique_ptr<double[]> sums(new (std::nothrow) double[targetRow]);
        if (!sums)
            return nullptr;
        for (int row = 0; row < targetHeight; ++row) {
            const Contribution& c = table.entries[size_t(row)];
            std::fill(sums.get(), sums.get() + targetRow, 0.0);
            for (int i = 0; i < c.count; ++i) {
                const double w = table.weights[c.weightIndex + size_t(i)];
                const uint8_t* s = middle.get() + size_t(c.first + i) * targetRow;
                for (size_t k = 0; k < targetRow; ++k)
                    sums[k] += w * s[k];
            }
            uint8_t* t = result.get() + size_t(row) * targetRow;
            for (size_t k = 0; k < targetRow; ++k)
                t[k] = static_cast<uint8_t>(std::clamp(sums[k] + 0.5, 0.0, 255.0));
        }
    }
    return result;
}
