#pragma once
// The program's one in-memory raster picture.
//
// Pixel layout, which every reader and writer of the buffer relies on: rows top to bottom, each row
// exactly width x bytes-per-pixel long (no padding), 24-bit pixels red, green, blue, 32-bit pixels
// red, green, blue, alpha, 8-bit pixels one grey byte. A colour passed as one integer has the COLORREF
// form 0x00BBGGRR. Alpha is straight, except in pictures decoded by CZR_ImagePng (premultiplied unless
// asked for straight alpha).

#include <cstdint>
#include <memory>
#include <vector>

class FilePath;

// The largest picture any decoder or operation here accepts. Sizes are computed in 64 bits and
// checked against it before anything is allocated, so a hostile header cannot overflow a buffer size.
constexpr int64_t kMaxImagePixels = int64_t(1) << 27;

// Bytes of a width x height picture at bitsPerPixel, or -1 when the picture is refused (a size not
// positive, a depth other than 8, 24 or 32, or more pixels than kMaxImagePixels).
int64_t ImageByteSize(int64_t width, int64_t height, int bitsPerPixel);

// Whether a file of fileBytes may hold a width x height picture: a small picture always may; a
// large one only as long as its file holds at least a byte for every kMaxPixelsPerFileByte pixels,
// more than run-length and LZW coding give even for a picture of one colour. A few bytes that
// declare a picture of tens of millions of pixels are refused before anything is made.
constexpr int64_t kPixelsAlwaysDecoded = int64_t(1) << 22;
constexpr int64_t kMaxPixelsPerFileByte = 4096;
bool PictureSizeFitsFile(int64_t width, int64_t height, uint64_t fileBytes);

// Allocates without throwing; null when the memory is not there.
std::unique_ptr<uint8_t[]> AllocatePixels(size_t bytes);

// A rectangle of pixels: left and top inside, right and bottom outside.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// The bits of a 32-bit top-down DIB section that an image is drawn into (the bitmap selected into a
// memory device context): pixels blue, green, red, fourth byte; rows rowBytes apart.
struct DibSectionBits {
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    uint8_t* bits = nullptr;
};

struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t reserved = 0;
};

class CZR_Image {
public:
    CZR_Image();
    CZR_Image(const CZR_Image&) = delete;
    CZR_Image& operator=(const CZR_Image&) = delete;
    CZR_Image(CZR_Image&&) noexcept = default;
    CZR_Image& operator=(CZR_Image&&) noexcept = default;
    virtual ~CZR_Image();

    virtual void Free();
    [[nodiscard]] virtual bool LoadFile(const FilePath& path);
    virtual void DrawToDC(const DibSectionBits& target, int x, int y) const;
    virtual void CopyToImage(CZR_Image& target, int x, int y) const;
    virtual void CopyToDC(const DibSectionBits& target, int x, int y) const;
    virtual void Composite(const CZR_Image& source, const PixelRect& rect, double opacity);
    virtual bool HasAlpha() const { return m_hasAlpha; }
    virtual void SetHasAlpha(bool hasAlpha) { m_hasAlpha = hasAlpha; }

    // Uninitialised pixels, or a copy of data (size bytes). False, and an empty image, when the size
    // is refused (see ImageByteSize) or the memory is not there.
    [[nodiscard]] bool Create(int width, int height, int bitsPerPixel, const uint8_t* data = nullptr);
    // Adopts data, which must hold width x height x bitsPerPixel / 8 bytes.
    [[nodiscard]] bool Create(int width, int height, int bitsPerPixel, std::unique_ptr<uint8_t[]> data);
    [[nodiscard]] bool CopyFrom(const CZR_Image& other);
    // Hands the pixel buffer to the caller; the image becomes empty.
    std::unique_ptr<uint8_t[]> DetachPixels();

    bool GetPixel(int x, int y, uint32_t& colour) const;
    void Fill(uint32_t colour);
    // A grey picture of the transparency of this image (or of rect of it) into target.
    [[nodiscard]] bool MakeAlphaMask(int bitsPerPixel, CZR_Image& target, const PixelRect* rect, int threshold) const;
    void ResizeToHeight(int newHeight);
    // quick: the same tent filter in 14-bit fixed point (each sample within two levels of the exact
    // one, nearly all the same), for previews of large pictures.
    [[nodiscard]] bool Resize(int width, int height, bool keepAspect, bool quick = false);
    // A packed 24-bit top-down DIB (40-byte info header, then rows padded to four bytes) of the given
    // size, white, with this image copied into its top rows, centred horizontally. Empty on failure.
    std::vector<uint8_t> CreateCenteredDib(int width, int height) const;
    void SetPalette(const PaletteEntry* entries, int count);

    int GetSize() const { return m_size; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    int GetBytesPerPixel() const { return m_bitsPerPixel / 8; }
    int GetRowBytes() const { return m_width * (m_bitsPerPixel / 8); }
    uint8_t* GetPixels() { return m_pixels.get(); }
    const uint8_t* GetPixels() const { return m_pixels.get(); }
    int GetDpiX() const { return m_dpiX; }
    int GetDpiY() const { return m_dpiY; }
    void SetDpi(int dpiX, int dpiY)
    {
        m_dpiX = dpiX;
        m_dpiY = dpiY;
    }
    const std::vector<PaletteEntry>& GetPalette() const { return m_palette; }

protected:
    // Clears the pixels and the sizes; the subclasses' Free adds their own fields.
    void ReleasePixels();
    // Walks the drawn area of a DIB target (clipped to both) and hands each destination row with the
    // matching image row to copyRow(destination, source, pixels). bottomUp lands the image's first
    // row in the area's last row.
    template <typename RowFn>
    void ForEachTargetRow(const DibSectionBits& target, int x, int y, bool bottomUp, RowFn copyRow) const;
    void CopyRowsToDC(const DibSectionBits& target, int x, int y, bool bottomUp) const;

    int m_size = 0;
    int m_width = 0;
    int m_height = 0;
    int m_dpiX = 72;
    int m_dpiY = 72;
    int m_bitsPerPixel = 0;
    std::unique_ptr<uint8_t[]> m_pixels;
    std::vector<PaletteEntry> m_palette;
    bool m_hasAlpha = false;
};

// The two-pass tent-filter resampler behind Resize: a new buffer of targetWidth x targetHeight pixels,
// or null when the sizes are equal, a size or depth is refused, or memory is short.
std::unique_ptr<uint8_t[]> ResamplePixels(const uint8_t* pixels, int sourceWidth, int sourceHeight, int targetWidth,
                                          int targetHeight, int bitsPerPixel, bool quick = false);
