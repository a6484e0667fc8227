/*
 * Decodes PNG data into an image, encodes pixels as PNG, and rewrites PNG bytes so that one colour
 * is marked transparent. Decoding goes from DecodePngStream, which checks the signature, through
 * DecodePngRows, which has libpng deliver 8-bit RGB or RGBA rows, to CZR_ImagePng::DecodeMemory,
 * which makes the image's pixels from them. The encoders share EncodePng, which fills a byte
 * vector. A libpng error leaves by long jump to the setjmp anchor in DecodePngRows or EncodePng,
 * so buffers are made before the anchor or owned by the caller. KeepablePngForm edits the chunks
 * directly, without libpng.
 */
#include "imaging/codecs/ImagePng.h"

#include "core/FilePath.h"
#include "core/Resources.h"
#include "imaging/codecs/PngStream.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>

namespace {

// A deflate stream expands at most about 1032 times; a header that asks for more raw bytes than the
// stream could ever inflate to is refused before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1100;

// The unread rest of the data. PngReadFromMemory moves both fields together, so next always has
// remaining bytes behind it.
struct PngMemoryInput {
    const uint8_t* next;
    size_t remaining;
};

// libpng requires that an error handler does not return. The jump lands at the setjmp of the
// function that made the png struct, and the message is dropped.
[[noreturn]] void PngFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngIgnoreWarning(png_structp, png_const_charp) {}

void PngReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    // A request is met in full or ends the decoding, so truncated data cannot yield rows with
    // leftover bytes in them.
    auto* input = static_cast<PngMemoryInput*>(png_get_io_ptr(png));
    if (!input || count > input->remaining)
        png_error(png, "read past the end of the data");
    std::memcpy(out, input->next, count);
    input->next += count;
    input->remaining -= count;
}

// The bKGD colour in the 8-bit RGB space the rows are decoded to.
void BackgroundToRgb8(const png_color_16& bkgd, int colorType, int bitDepth, uint8_t rgb[3])
{
    if (colorType == PNG_COLOR_TYPE_PALETTE) { // libpng fills in the palette colour
        rgb[0] = uint8_t(bkgd.red);
        rgb[1] = uint8_t(bkgd.green);
        rgb[2] = uint8_t(bkgd.blue);
        return;
    }
    // Brings a sample to 8 bits. A 16-bit one keeps its high byte, as png_set_strip_16 does for
    // the rows; a shallower one is stretched so that its maximum becomes 255: the 4-bit value 10
    // gives 10 * 255 / 15 = 170.
    auto scale = [bitDepth](unsigned v) -> uint8_t {
        if (bitDepth == 16)
            return uint8_t(v >> 8);
        if (bitDepth < 8)
            return uint8_t(v * 255 / ((1u << bitDepth) - 1));
        return uint8_t(v);
    };
    if (!(colorType & PNG_COLOR_MASK_COLOR)) {
        rgb[0] = rgb[1] = rgb[2] = scale(bkgd.gray);
        return;
    }
    rgb[0] = scale(bkgd.red);
    rgb[1] = scale(bkgd.green);
    rgb[2] = scale(bkgd.blue);
}

// Composes RGBA rows onto the background colour, leaving RGB rows. Done here rather than by libpng's
// own background step, which mixes up the scale of low-bit-depth grey backgrounds.
bool FlattenOnBackground(PngDecoded& decoded)
{
    const size_t count = size_t(decoded.width) * size_t(decoded.height);
    std::unique_ptr<uint8_t[]> rgb = AllocatePixels(count * 3);
    if (!rgb)
        return false;
    const uint8_t* s = decoded.rows.get();
    uint8_t* d = rgb.get();
    // Adding 127 before dividing by 255 rounds to nearest. Sample 200 over background 100 at alpha
    // 128 gives (25600 + 12700 + 127) / 255 = 150. Alpha 255 returns the sample exactly and alpha
    // 0 the background.
    for (size_t i = 0; i < count; ++i, s += 4, d += 3) {
        const unsigned a = s[3];
        for (int c = 0; c < 3; ++c)
            d[c] = uint8_t((s[c] * a + decoded.info.background[c] * (255 - a) + 127) / 255);
    }
    // The rows and the channel count must change together, because DecodeMemory picks its pixel
    // stride from the count.
    decoded.rows = std::move(rgb);
    decoded.info.channels = 3;
    return true;
}

// An inch is 0.0254 metres, and the half rounds to nearest: 3780 pixels per metre make 96.012, so
// 96 dpi.
int PhysToDpi(png_uint_32 perMetre)
{
    return static_cast<int>(perMetre * 0.0254 + 0.5);
}

// What the decoder allocates after the long jump's anchor belongs to its caller: a local of the
// function that calls setjmp, changed after it, has no sure value after the jump (an optimised
// build keeps it in a register), so the failure path could not free it.
struct PngRowTable {
    std::unique_ptr<png_bytep[]> rows;
};

// Expects at least 8 bytes with the signature already checked. On failure out.rows is empty; the
// row table is released by the caller's PngRowTable.
bool DecodePngRows(const uint8_t* data, size_t length, bool flattenOnBackground, PngDecoded& out,
                   PngRowTable& rowTable)
{
    // Reading starts behind the signature, which is why png_set_sig_bytes below must be told that
    // 8 bytes are already consumed; otherwise libpng would look for the signature in the first
    // chunk.
    PngMemoryInput input{data + 8, length - 8};
    std::unique_ptr<png_bytep[]>& rowPointers = rowTable.rows;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngIgnoreWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Every png_error raised below comes back here with a nonzero value. The jump runs no
    // destructors, so the libpng structs are destroyed and the partial rows dropped by hand.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        out.rows.reset();
        return false;
    }
    png_set_read_fn(png, &input, PngReadFromMemory);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0;
    PngStreamInfo& header = out.info;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &header.colorType, &header.interlaceMethod,
                 &header.compressionMethod, &header.filterMethod);
    // The inflated size: each row is its packed bits rounded up to bytes, plus one filter byte. A
    // 1-bit grey picture of 100 x 10 gives 10 * (1 + 13) = 140 bytes. Interlacing is not counted;
    // the 4096 added to the limit leaves room for very small streams.
    const uint64_t rawBytes =
        uint64_t(height) * (1 + (uint64_t(width) * bitDepth * png_get_channels(png, info) + 7) / 8);
    if (ImageByteSize(width, height, 32) < 0 || rawBytes > uint64_t(length) * kMaxInflateRatio + 4096)
        png_error(png, "picture too large for its data");

    // These requests bring the various PNG forms to 8-bit RGB or RGBA: deep samples are cut,
    // palettes and shallow greys expanded, a tRNS chunk turned into an alpha channel and grey
    // spread over three channels. Asking for the expansion more than once does no harm.
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (out.info.colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    if (bitDepth < 8)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (out.info.colorType == PNG_COLOR_TYPE_GRAY || out.info.colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // The colour is just recorded here; blending waits until the rows are complete.
    png_color_16p background = nullptr;
    if (png_get_bKGD(png, info, &background) && background) {
        out.info.hasBackground = true;
        BackgroundToRgb8(*background, out.info.colorType, bitDepth, out.info.background);
    }
    double fileGamma = 0;
    // The rows are converted for a display gamma of 2.2. A file gamma near 1 / 2.2, about 0.45455,
    // calls for no change.
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.2, fileGamma);
    png_set_interlace_handling(png);
    // Applies the requests made so far, so the sizes and channel count read next describe the
    // decoded rows, not the stored ones. Transformations have to be set before this call.
    png_read_update_info(png, info);

    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.info.channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // The loops over the rows step 3 or 4 bytes per pixel from the first pixel to the last, so the
    // rows must follow each other with no gap.
    if ((out.info.channels != 3 && out.info.channels != 4) || rowBytes != size_t(out.width) * out.info.channels)
        png_error(png, "unexpected decoded layout");

    // Only a stated unit makes a resolution; a unit-less pHYs gives the aspect ratio alone.
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        if (resX != 0)
            out.info.dpiX = PhysToDpi(resX);
        if (resY != 0)
            out.info.dpiY = PhysToDpi(resY);
    }

    out.rows = AllocatePixels(rowBytes * size_t(out.height));
    // The non-throwing form gives null when memory runs out, which goes through png_error and so
    // frees the libpng structs; an exception would pass them by.
    rowPointers.reset(new (std::nothrow) png_bytep[size_t(out.height)]);
    if (!out.rows || !rowPointers)
        png_error(png, "out of memory");
    // The rows share one block; libpng wants a pointer to each, as an interlaced picture is filled
    // in several passes over all rows.
    for (int y = 0; y < out.height; ++y)
        rowPointers[size_t(y)] = out.rows.get() + size_t(y) * rowBytes;
    png_read_image(png, rowPointers.get());
    // Reads the chunks after the picture data too, so a file cut off before its end chunk is
    // refused even when its rows are complete.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // RGB rows have no alpha to blend. The libpng structs are gone by now, so a failure here is a
    // plain return.
    if (flattenOnBackground && out.info.hasBackground && out.info.channels == 4)
        return FlattenOnBackground(out);
    return true;
}

} // namespace

bool DecodePngStream(const uint8_t* data, size_t length, bool flattenOnBackground, PngDecoded& out)
{
    // Reset first, so a refused stream leaves no values of an earlier decode behind.
    out = PngDecoded{};
    if (!data || length < 8 || png_sig_cmp(data, 0, 8) != 0)
        return false;
    PngRowTable rowTable;
    return DecodePngRows(data, length, flattenOnBackground, out, rowTable);
}

// --- CZR_ImagePng

void CZR_ImagePng::Free()
{
    // The output depth is not reset here: it carries over to the next DecodeMemory, while
    // LoadResource clears it.
    CZR_Image::Free();
    m_info.hasBackground = false;
    m_alphaPlane.clear();
    m_alphaPlane.shrink_to_fit();
}

// Works on local buffers until the new pixels are ready, so data that cannot be decoded leaves the
// current image in place. A picture with both alpha and a background colour arrives already
// flattened to three channels.
bool CZR_ImagePng::DecodeMemory(const uint8_t* data, size_t length)
{
    PngDecoded decoded;
    if (!DecodePngStream(data, length, true, decoded))
        return false;
    // Alpha needs 32 bits. An RGB picture gets 24 unless the output depth was already 32, in which
    // case its alpha is filled with 255.
    const int depth = decoded.info.channels == 4 ? 32 : (m_outputDepth == 32 ? 32 : 24);
    const int64_t size = ImageByteSize(decoded.width, decoded.height, depth);
    // Decoded RGB rows are already the 24-bit layout: they are kept rather than copied.
    const bool keepRows = decoded.info.channels == 3 && depth == 24;
    // Taking over the rows empties decoded.rows; neither branch that reads them below runs in that
    // case.
    std::unique_ptr<uint8_t[]> pixels =
        size < 0 ? nullptr : (keepRows ? std::move(decoded.rows) : AllocatePixels(size_t(size)));
    if (!pixels)
        return false;
    std::vector<uint8_t> alphaPlane;
    const size_t count = size_t(decoded.width) * size_t(decoded.height);
    if (decoded.info.channels == 4) {
        alphaPlane.resize(count);
        const uint8_t* s = decoded.rows.get();
        uint8_t* d = pixels.get();
        for (size_t i = 0; i < count; ++i, s += 4, d += 4) {
            const unsigned a = s[3];
            // Unless straight alpha is wanted, colours are multiplied by alpha: 200 at alpha 128
            // becomes 200 * 128 / 255 = 100. A scale of 255 leaves them unchanged.
            const unsigned scale = m_straightAlpha ? 255 : a;
            d[0] = uint8_t(s[0] * scale / 255);
            d[1] = uint8_t(s[1] * scale / 255);
            d[2] = uint8_t(s[2] * scale / 255);
            d[3] = uint8_t(a);
            alphaPlane[i] = uint8_t(a);
        }
    } else if (depth == 32) {
        const uint8_t* s = decoded.rows.get();
        uint8_t* d = pixels.get();
        for (size_t i = 0; i < count; ++i, s += 3, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255;
        }
    }

    // Free clears the alpha plane and the background flag, so it has to come before the new ones
    // are stored.
    Free();
    if (!Create(decoded.width, decoded.height, depth, std::move(pixels)))
        return false;
    m_outputDepth = depth;
    m_info = decoded.info;
    m_alphaPlane = std::move(alphaPlane);
    SetDpi(m_info.dpiX, m_info.dpiY);
    return true;
}

bool CZR_ImagePng::LoadFile(const FilePath& path)
{
    size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = path.ReadAllBytes(size);
    if (!bytes || !DecodeMemory(bytes.get(), size)) {
        // Unlike a failed DecodeMemory, a failed file load also drops the picture held before.
        Free();
        return false;
    }
    return true;
}

bool CZR_ImagePng::LoadResource(unsigned int number)
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!LoadRawResource("GFXX", number, data, &size))
        return false;
    // Forgets the depth of an earlier picture, so an RGB resource becomes 24-bit even after a
    // 32-bit one.
    m_outputDepth = 0;
    return DecodeMemory(data, size);
}

// 0 stands for a fully transparent pixel but also for no picture, a picture without alpha and a
// position outside it. At width 10, pixel (2, 1) has its alpha at byte (10 + 2) * 4 + 3 = 51.
uint8_t CZR_ImagePng::GetAlphaAt(int x, int y) const
{
    if (!GetPixels() || m_info.channels != 4 || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return GetPixels()[(size_t(y) * m_width + x) * 4 + 3];
}

// --- Encoding

namespace {

struct PngMemoryOutput {
    std::vector<uint8_t>* bytes;
};

void PngWriteToMemory(png_structp png, png_bytep data, png_size_t count)
{
    auto* output = static_cast<PngMemoryOutput*>(png_get_io_ptr(png));
    // An exception must not travel through libpng's C code, so it is turned into a libpng error,
    // which ends at EncodePng's anchor.
    try {
        output->bytes->insert(output->bytes->end(), data, data + count);
    } catch (...) {
        png_error(png, "out of memory");
    }
}

// The bytes go straight into the vector, so there is nothing to flush; passing a function keeps
// libpng from using its own, which expects a stdio file.
void PngFlushNothing(png_structp) {}

// Writes 8-bit RGBA for 32-bit pixels and 8-bit RGB otherwise. A null dpi leaves the resolution
// out. On failure out is empty, even if part of the stream had been written.
bool EncodePng(int width, int height, int bitsPerPixel, const uint8_t* pixels, const int* dpi,
               std::vector<uint8_t>& out, int level)
{
    out.clear();
    if (!pixels || ImageByteSize(width, height, bitsPerPixel) < 0)
        return false;
    PngMemoryOutput output{&out};
    const bool rgba = bitsPerPixel == 32;
    // Made before the setjmp anchor and not reassigned later, so it is still freed properly after
    // a jump. It serves the 8-bit case, which uses 3 of its 4 bytes per pixel.
    std::unique_ptr<uint8_t[]> row = AllocatePixels(size_t(width) * 4);
    if (!row)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngIgnoreWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return false;
    }
    png_set_write_fn(png, &output, PngWriteToMemory, PngFlushNothing);
    png_set_compression_level(png, std::clamp(level, 0, 9));
    png_set_compression_mem_level(png, 9);
    // A quick encoding spends no time choosing each row's filter: one filter that suits pictures.
    if (level <= kPngQuickLevel)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Dots per inch become dots per metre, with half the divisor added to round: 96 gives (960000
    // + 127) / 254 = 3780, which PhysToDpi turns back into 96. The 64-bit product cannot overflow.
    if (dpi)
        png_set_pHYs(png, info, png_uint_32((int64_t(dpi[0]) * 10000 + 127) / 254),
                     png_uint_32((int64_t(dpi[1]) * 10000 + 127) / 254), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    const int step = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = pixels + size_t(y) * width * step;
        // The header declares RGB for grey pixels too, so each grey value is written three times.
        if (bitsPerPixel == 8) {
            uint8_t* d = row.get();
            for (int x = 0; x < width; ++x, d += 3)
                d[0] = d[1] = d[2] = s[x];
            png_write_row(png, row.get());
        } else {
            png_write_row(png, s);
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool EncodePngToMemory(const CZR_Image& image, std::vector<uint8_t>& out, int level)
{
    // An image without pixels needs no check here: EncodePng refuses a null pointer.
    const int dpi[2] = {image.GetDpiX(), image.GetDpiY()};
    return EncodePng(image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(), image.GetPixels(), dpi, out, level);
}

bool WritePngFile(int width, int height, int bitsPerPixel, const uint8_t* pixels, const FilePath& path, int level)
{
    std::vector<uint8_t> bytes;
    return EncodePng(width, height, bitsPerPixel, pixels, nullptr, bytes, level) &&
           path.WriteAllBytes(bytes.data(), bytes.size());
}

// Goes through WritePngFile, which passes no dpi, so the image's resolution is not stored in the
// file.
bool SavePng(const CZR_Image& image, const FilePath& path)
{
    return WritePngFile(image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(), image.GetPixels(), path);
}

namespace {

uint32_t BigEndian32(const uint8_t* at)
{
    // PNG numbers are stored high byte first. The casts come before the shifts so that a top byte
    // of 128 or more does not shift into the sign bit of an int.
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

// A colour no pixel of the picture has, out of a few unlikely ones; false when it holds them all.
bool AbsentColour(const CZR_Image& picture, uint8_t colour[3])
{
    static const uint8_t kCandidates[4][3] = {{1, 254, 3}, {253, 2, 251}, {5, 250, 249}, {248, 7, 6}};
    const int bytes = picture.GetBytesPerPixel();
    const uint8_t* p = picture.GetPixels();
    if (!p || bytes < 3)
        return false;
    // One pass over the pixels marks the candidates that occur; the first unmarked one is taken. A
    // fourth byte per pixel, if there is one, is not compared.
    bool seen[4] = {false, false, false, false};
    const size_t count = size_t(picture.GetWidth()) * size_t(picture.GetHeight());
    for (size_t i = 0; i < count; ++i, p += bytes)
        for (int k = 0; k < 4; ++k)
            seen[k] = seen[k] || (p[0] == kCandidates[k][0] && p[1] == kCandidates[k][1] && p[2] == kCandidates[k][2]);
    for (int k = 0; k < 4; ++k)
        if (!seen[k]) {
            std::memcpy(colour, kCandidates[k], 3);
            return true;
        }
    return false;
}

// A chunk is its body length, a 4-letter name, the body and a CRC. The CRC covers name and body
// but not the length, hence the start at offset 4 and the size + 4. A 6-byte body makes 18 bytes
// in all.
void PutChunk(std::vector<uint8_t>& out, const char* name, const uint8_t* body, uint32_t size)
{
    const size_t at = out.size();
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(size >> (24 - 8 * i)));
    out.insert(out.end(), name, name + 4);
    out.insert(out.end(), body, body + size);
    const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), out.data() + at + 4, uInt(size + 4)));
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(crc >> (24 - 8 * i)));
}

} // namespace

// Builds a copy of the PNG with a tRNS chunk naming the background colour, or without one a colour
// that decoded does not contain, so that no pixel turns transparent. Accepts plain 8-bit RGB files
// with a short list of known chunks and intact CRCs; for others it returns false with form empty.
// The decoder above reads such a form as four channels.
bool KeepablePngForm(const uint8_t* bytes, size_t length, const CZR_Image& decoded, std::vector<uint8_t>& form)
{
    form.clear();
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!bytes || length < 8 || std::memcmp(bytes, kSignature, 8) != 0)
        return false;
    size_t at = 8;
    // Zero can mean "none", since the signature occupies the first 8 bytes and no chunk starts
    // there.
    size_t background = 0; // where the bKGD chunk starts, when there is one
    size_t firstData = 0;  // where the first IDAT chunk starts
    bool header = false;
    bool data = false;
    // 12 bytes is the smallest chunk: length, name and CRC with an empty body. The size check
    // below keeps at from passing length, so the subtraction cannot wrap.
    while (length - at >= 12) {
        const uint32_t size = BigEndian32(bytes + at);
        // 0x7FFFFFFF is the largest chunk length PNG allows. The loop condition guarantees the 12
        // bytes subtracted here.
        if (size > 0x7FFFFFFFu || size > length - at - 12)
            return false;
        const uint8_t* type = bytes + at + 4;
        const uint8_t* body = type + 4;
        if (crc32(crc32(0L, Z_NULL, 0), type, uInt(size + 4)) != BigEndian32(body + size))
            return false;
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        // The start is kept because at moves on to the next chunk before this one is examined.
        const size_t chunk = at;
        at += size_t(size) + 12;
        if (!header) {
            // 8-bit RGB, the standard compression and filters, not interlaced.
            if (name != "IHDR" || size != 13 || BigEndian32(body) == 0 || BigEndian32(body + 4) == 0 || body[8] != 8 ||
                body[9] != 2 || body[10] != 0 || body[11] != 0 || body[12] != 0)
                return false;
            header = true;
        } else if (name == "IDAT") {
            if (!data)
                firstData = chunk;
            data = true;
        } else if (name == "IEND") {
            // The end chunk must be empty, follow some picture data and be the last thing in the
            // file; bytes after it lead to a refusal.
            if (!data || size != 0 || at != length)
                return false;
            break;
        } else if (name == "bKGD") {
            // Three 16-bit samples, each within the 8 bits of the picture's own.
            if (background || data || size != 6 || body[0] || body[2] || body[4])
                return false;
            // The checks above let through one background at most, placed before the picture data,
            // where a tRNS chunk has to be as well.
            background = chunk;
        } else if (name == "gAMA") {
            // What the decoders take for no correction.
            if (size != 4 || BigEndian32(body) < 45450 || BigEndian32(body) > 45460)
                return false;
        } else if (name != "pHYs" && name != "sRGB" && name != "tEXt" && name != "zTXt" && name != "iTXt" &&
                   name != "tIME") {
            // Refuses unlisted chunks, among them a tRNS already present, so the form ends up with
            // exactly one, and a second IHDR.
            return false;
        }
    }
    if (at != length)
        return false;
    uint8_t colour[3] = {0, 0, 0};
    if (!background && !AbsentColour(decoded, colour))
        return false;
    try {
        // 18 is the full size of an added tRNS chunk: 12 bytes around a body of 6. Renaming a
        // background chunk adds nothing.
        form.reserve(length + 18);
        if (background) {
            // An RGB tRNS chunk has the layout of an RGB bKGD chunk: only the name and the CRC change.
            form.assign(bytes, bytes + length);
            uint8_t* chunk = form.data() + background;
            std::memcpy(chunk + 4, "tRNS", 4);
            // The CRC covers the 4 name bytes and the 6 body bytes, and is stored right behind
            // them at offset 14.
            const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), chunk + 4, 10));
            for (int i = 0; i < 4; ++i)
                chunk[14 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        } else {
            // Samples take 16 bits even in an 8-bit picture, so each has a zero high byte: colour
            // 1, 254, 3 becomes 0, 1, 0, 254, 0, 3.
            const uint8_t body[6] = {0, colour[0], 0, colour[1], 0, colour[2]};
            // The new chunk goes directly before the first IDAT, because tRNS must precede the
            // picture data.
            form.assign(bytes, bytes + firstData);
            PutChunk(form, "tRNS", body, 6);
            form.insert(form.end(), bytes + firstData, bytes + length);
        }
    } catch (const std::exception&) {
        form.clear();
        return false;
    }
    return true;
}
