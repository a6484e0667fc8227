#include "imaging/codecs/ImageJpg.h"

#include "core/FilePath.h"
#include "imaging/codecs/IccProfile.h"
#include "imaging/codecs/JpegStream.h"
#include "imaging/codecs/LittleEndian.h"
#include "imaging/Image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// Every libjpeg error comes back here instead of ending the process.
struct JpegErrorTrap {
    jpeg_error_mgr manager;
    jmp_buf jump;
    int lastError;
    bool dataMissing; // the decoder needed coded data that was not there
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    auto* trap = reinterpret_cast<JpegErrorTrap*>(cinfo->err);
    trap->lastError = trap->manager.msg_code;
    longjmp(trap->jump, 1);
}

void JpegQuiet(j_common_ptr) {}

void JpegNoteWarning(j_common_ptr cinfo, int level)
{
    auto* trap = reinterpret_cast<JpegErrorTrap*>(cinfo->err);
    if (level < 0 && trap->manager.msg_code == JWRN_HIT_MARKER)
        trap->dataMissing = true;
    if (level < 0)
        ++trap->manager.num_warnings;
}

void InstallErrorTrap(JpegErrorTrap& trap)
{
    jpeg_std_error(&trap.manager);
    trap.manager.error_exit = JpegErrorExit;
    trap.manager.output_message = JpegQuiet;
    trap.manager.emit_message = JpegNoteWarning;
    trap.lastError = 0;
    trap.dataMissing = false;
}

// Input from memory or from an open file. When the input ends early the source hands libjpeg an end
// marker (so it stops instead of asking again and again) and remembers that the data ran out.
constexpr size_t kFileChunk = 16384;

struct JpegInput {
    jpeg_source_mgr manager;
    const uint8_t* data;
    size_t length;
    FILE* file;
    bool ranOut;
    JOCTET chunk[kFileChunk];
};

const JOCTET kEndMarker[2] = {0xFF, JPEG_EOI};

void InputInit(j_decompress_ptr) {}
void InputTerm(j_decompress_ptr) {}

boolean InputFill(j_decompress_ptr cinfo)
{
    auto* input = reinterpret_cast<JpegInput*>(cinfo->src);
    if (input->file && !input->ranOut) {
        const size_t n = std::fread(input->chunk, 1, kFileChunk, input->file);
        if (n > 0) {
            input->manager.next_input_byte = input->chunk;
            input->manager.bytes_in_buffer = n;
            return TRUE;
        }
    }
    input->ranOut = true;
    input->manager.next_input_byte = kEndMarker;
    input->manager.bytes_in_buffer = 2;
    return TRUE;
}

void InputSkip(j_decompress_ptr cinfo, long count)
{
    auto* input = reinterpret_cast<JpegInput*>(cinfo->src);
    if (count <= 0)
        return;
    while (size_t(count) > input->manager.bytes_in_buffer) {
        count -= long(input->manager.bytes_in_buffer);
        InputFill(cinfo);
        if (input->ranOut)
            return; // leave the end marker in place
    }
    input->manager.next_input_byte += count;
    input->manager.bytes_in_buffer -= size_t(count);
}

void AttachInput(j_decompress_ptr cinfo, JpegInput& input, const uint8_t* data, size_t length, FILE* file)
{
    input.data = data;
    input.length = length;
    input.file = file;
    input.ranOut = false;
    input.manager.init_source = InputInit;
    input.manager.fill_input_buffer = InputFill;
    input.manager.skip_input_data = InputSkip;
    input.manager.resync_to_restart = jpeg_resync_to_restart;
    input.manager.term_source = InputTerm;
    input.manager.next_input_byte = file ? nullptr : data;
    input.manager.bytes_in_buffer = file ? 0 : length;
    cinfo->src = &input.manager;
}

// The samples of one CMYK row as RGB: Adobe files store inverted ink values.
void ConvertCmykRow(const uint8_t* cmyk, uint8_t* inverted, uint8_t* rgb, int width, bool adobe,
                    const CZR_IccProfile& icc)
{
    const uint8_t* source = cmyk;
    if (adobe) {
        for (int i = 0; i < width * 4; ++i)
            inverted[i] = uint8_t(255 - cmyk[i]);
        source = inverted;
    }
    icc.Transform(source, rgb, size_t(width));
}

// What the decoder allocates or fills after the jump anchor belongs to its caller: a local of the
// function that calls setjmp, changed after it, has no sure value after the jump (an optimised
// build keeps it in a register), so the failure path could not free it.
struct JpegWork {
    CZR_IccProfile icc;
    std::vector<uint8_t> profile;
    std::unique_ptr<uint8_t[]> rowBuffers;
};

bool DecodeJpegInto(const uint8_t* data, size_t length, FILE* file, bool cmykAt32, JpegDecoded& out, JpegWork& work)
{
    // The decoder's own state is made before the jump anchor and only changed through pointers.
    jpeg_decompress_struct cinfo;
    JpegErrorTrap trap;
    JpegInput input;
    CZR_IccProfile& icc = work.icc;
    std::vector<uint8_t>& profile = work.profile;
    std::unique_ptr<uint8_t[]>& rowBuffers = work.rowBuffers;
    InstallErrorTrap(trap);
    cinfo.err = &trap.manager;
    if (setjmp(trap.jump)) {
        out.lastError = trap.lastError;
        jpeg_destroy_decompress(&cinfo);
        out.pixels.reset();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    AttachInput(&cinfo, input, data, length, file);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || trap.lastError != 0)
        ERREXIT(&cinfo, JERR_NO_IMAGE);
    out.sawJfif = cinfo.saw_JFIF_marker;
    out.densityUnit = cinfo.density_unit;
    out.xDensity = cinfo.X_density;
    out.yDensity = cinfo.Y_density;
    if (ImageByteSize(cinfo.image_width, cinfo.image_height, 32) < 0)
        ERREXIT(&cinfo, JERR_IMAGE_TOO_BIG);
    // A few hundred bytes may declare a picture of millions of pixels whose rows the decoder then
    // makes up to the end: even a flat JPEG needs far more than one byte per 4,096 pixels.
    uint64_t fileBytes = length;
    if (file) {
        // The stream's length, its reading place kept (a stream that cannot seek is taken as long
        // enough for any picture).
        fileBytes = UINT64_MAX;
        const long here = std::ftell(file);
        if (here >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
            const long end = std::ftell(file);
            if (std::fseek(file, here, SEEK_SET) == 0 && end >= 0)
                fileBytes = uint64_t(end);
        }
    }
    if (!PictureSizeFitsFile(cinfo.image_width, cinfo.image_height, fileBytes))
        ERREXIT(&cinfo, JERR_IMAGE_TOO_BIG);
    if (cinfo.out_color_space != JCS_GRAYSCALE && cinfo.out_color_space != JCS_RGB && cinfo.out_color_space != JCS_CMYK)
        ERREXIT(&cinfo, JERR_CONVERSION_NOTIMPL);

    jpeg_start_decompress(&cinfo);
    const int width = int(cinfo.output_width), height = int(cinfo.output_height);
    const int components = cinfo.output_components;
    const bool cmyk = cinfo.out_color_space == JCS_CMYK;
    if ((components != 1 && components != 3 && components != 4) || (cmyk && components != 4))
        ERREXIT(&cinfo, JERR_CONVERSION_NOTIMPL);
    out.width = width;
    out.height = height;
    out.colourComponents = components;
    out.bitsPerPixel = cmyk && cmykAt32 ? 32 : 24;
    const int step = out.bitsPerPixel / 8;
    const int64_t size = ImageByteSize(width, height, out.bitsPerPixel);
    out.pixels = size < 0 ? nullptr : AllocatePixels(size_t(size));
    // One scan line, and for CMYK an inverted copy and an RGB line.
    rowBuffers = AllocatePixels(size_t(width) * 11);
    if (!out.pixels || !rowBuffers)
        ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 0);
    uint8_t* line = rowBuffers.get();
    uint8_t* inverted = line + size_t(width) * 4;
    uint8_t* rgb = inverted + size_t(width) * 4;
    if (cmyk) {
        // A profile Little CMS cannot read leaves the plain CMYK formula to do the work.
        if (ReadJpegIccProfile(&cinfo, profile))
            (void)icc.OpenInputProfile(profile.data(), profile.size());
        // CMYK always has the formula to fall back on; this fails only when memory for the sRGB
        // profile is not there, and the rows must not be left unconverted.
        if (!icc.CreateTransform(kIccColourCmyk))
            ERREXIT(&cinfo, JERR_OUT_OF_MEMORY);
    }

    JSAMPROW rows[1] = {line};
    for (int y = 0; y < height; ++y) {
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
            ERREXIT(&cinfo, JERR_INPUT_EOF);
        // The rows after the coded data ran out would be made up by the decoder, and the picture
        // is refused below all the same: a file of a few hundred bytes that declares millions of
        // pixels stops here rather than after decoding them all.
        if (input.ranOut && trap.dataMissing)
            ERREXIT(&cinfo, JERR_INPUT_EOF);
        uint8_t* d = out.pixels.get() + size_t(y) * width * step;
        const uint8_t* s = line;
        if (components == 1) {
            for (int x = 0; x < width; ++x, d += 3)
                d[0] = d[1] = d[2] = s[x];
        } else if (components == 3) {
            std::memcpy(d, s, size_t(width) * 3);
        } else {
            ConvertCmykRow(s, inverted, rgb, width, cinfo.saw_Adobe_marker, icc);
            for (int x = 0; x < width; ++x, d += step) {
                d[0] = rgb[x * 3];
                d[1] = rgb[x * 3 + 1];
                d[2] = rgb[x * 3 + 2];
                if (step == 4)
                    d[3] = 255;
            }
        }
    }
    // Data that ended inside the coded picture left rows made up by the decoder: not a picture to
    // keep. A file that lacks only its end marker is whole.
    if (input.ranOut && trap.dataMissing)
        ERREXIT(&cinfo, JERR_INPUT_EOF);
    input.file = nullptr; // whatever follows the picture is not needed
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out.lastError = trap.lastError;
    return true;
}

} // namespace

bool DecodeJpegStream(const uint8_t* data, size_t length, FILE* file, bool cmykAt32, JpegDecoded& out)
{
    out = JpegDecoded{};
    if (!file && (!data || length == 0))
        return false;
    JpegWork work;
    return DecodeJpegInto(data, length, file, cmykAt32, out, work);
}

bool ProbeJpegStream(FILE* file)
{
    if (!file)
        return false;
    jpeg_decompress_struct cinfo;
    JpegErrorTrap trap;
    JpegInput input;
    InstallErrorTrap(trap);
    cinfo.err = &trap.manager;
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    AttachInput(&cinfo, input, nullptr, 0, file);
    const bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && trap.lastError == 0 && !input.ranOut;
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

// --- CZR_ImageJpg

namespace {

bool AdoptDecoded(CZR_Image& image, JpegDecoded& decoded)
{
    return image.Create(decoded.width, decoded.height, decoded.bitsPerPixel, std::move(decoded.pixels));
}

} // namespace

bool CZR_ImageJpg::LoadFile(const FilePath& path)
{
    m_lastError = 0;
    FILE* file = path.OpenFile(u"rb");
    if (!file)
        return false;
    JpegDecoded decoded;
    const bool ok = DecodeJpegStream(nullptr, 0, file, true, decoded);
    std::fclose(file);
    m_lastError = decoded.lastError;
    return ok && AdoptDecoded(*this, decoded);
}

bool CZR_ImageJpg::DecodeMemory(const uint8_t* data, size_t length)
{
    if (!data || length == 0)
        return false;
    m_lastError = 0;
    JpegDecoded decoded;
    const bool ok = DecodeJpegStream(data, length, nullptr, true, decoded);
    m_lastError = decoded.lastError;
    return ok && AdoptDecoded(*this, decoded);
}

// --- Encoding

namespace {

constexpr size_t kOutputStep = 0x4000;

struct JpegOutput {
    jpeg_destination_mgr manager;
    std::vector<uint8_t>* bytes;
};

void OutputInit(j_compress_ptr cinfo)
{
    auto* output = reinterpret_cast<JpegOutput*>(cinfo->dest);
    try {
        output->bytes->resize(kOutputStep);
    } catch (...) {
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
    }
    output->manager.next_output_byte = output->bytes->data();
    output->manager.free_in_buffer = kOutputStep;
}

boolean OutputGrow(j_compress_ptr cinfo)
{
    auto* output = reinterpret_cast<JpegOutput*>(cinfo->dest);
    const size_t used = output->bytes->size();
    try {
        output->bytes->resize(used + kOutputStep);
    } catch (...) {
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
    }
    output->manager.next_output_byte = output->bytes->data() + used;
    output->manager.free_in_buffer = kOutputStep;
    return TRUE;
}

void OutputTerm(j_compress_ptr) {}

// Where the rows of an encoding come from: 24-bit, 32-bit (alpha dropped) or a DIB's blue-green-red
// rows, each row `rowStep` bytes after the previous one (negative for bottom-up DIBs).
struct JpegRows {
    const uint8_t* first;
    ptrdiff_t rowStep;
    int bytesPerPixel;
    bool blueFirst;
};

bool EncodeJpeg(int width, int height, const JpegRows& rows, int quality, const int* density, std::vector<uint8_t>& out)
{
    out.clear();
    if (!rows.first || ImageByteSize(width, height, 24) < 0 || width > JPEG_MAX_DIMENSION ||
        height > JPEG_MAX_DIMENSION)
        return false;
    jpeg_compress_struct cinfo;
    JpegErrorTrap trap;
    JpegOutput output;
    std::unique_ptr<uint8_t[]> line = AllocatePixels(size_t(width) * 3);
    if (!line)
        return false;
    InstallErrorTrap(trap);
    cinfo.err = &trap.manager;
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&cinfo);
        out.clear();
        return false;
    }
    jpeg_create_compress(&cinfo);
    output.bytes = &out;
    output.manager.init_destination = OutputInit;
    output.manager.empty_output_buffer = OutputGrow;
    output.manager.term_destination = OutputTerm;
    cinfo.dest = &output.manager;
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (density) {
        cinfo.density_unit = 1;
        cinfo.X_density = UINT16(std::clamp(density[0], 1, 65535));
        cinfo.Y_density = UINT16(std::clamp(density[1], 1, 65535));
    }
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPROW row[1] = {line.get()};
    for (int y = 0; y < height; ++y) {
        const uint8_t* s = rows.first + rows.rowStep * y;
        if (rows.bytesPerPixel == 3 && !rows.blueFirst) {
            row[0] = const_cast<uint8_t*>(s);
        } else {
            uint8_t* d = line.get();
            for (int x = 0; x < width; ++x, s += rows.bytesPerPixel, d += 3) {
                d[0] = rows.blueFirst ? s[2] : s[0];
                d[1] = s[1];
                d[2] = rows.blueFirst ? s[0] : s[2];
            }
            row[0] = line.get();
        }
        jpeg_write_scanlines(&cinfo, row, 1);
    }
    jpeg_finish_compress(&cinfo);
    out.resize(out.size() - output.manager.free_in_buffer);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool IsRgbDepth(int bitsPerPixel)
{
    return bitsPerPixel == 24 || bitsPerPixel == 32;
}

} // namespace

bool EncodeJpegToMemory(const CZR_Image& image, std::vector<uint8_t>& out)
{
    out.clear();
    if (!image.GetPixels() || !IsRgbDepth(image.GetBitsPerPixel()))
        return false;
    const JpegRows rows{image.GetPixels(), image.GetRowBytes(), image.GetBytesPerPixel(), false};
    return EncodeJpeg(image.GetWidth(), image.GetHeight(), rows, 80, nullptr, out);
}

bool WriteJpegFile(const JpegWriteSettings& settings, int width, int height, int bitsPerPixel, const uint8_t* pixels,
                   const FilePath& path)
{
    if (!IsRgbDepth(bitsPerPixel) || settings.dpiX <= 0 || settings.dpiY <= 0)
        return false;
    const int density[2] = {settings.dpiX, settings.dpiY};
    const bool writeDensity = settings.dpiX != 72 || settings.dpiY != settings.dpiX;
    const JpegRows rows{pixels, ptrdiff_t(width) * (bitsPerPixel / 8), bitsPerPixel / 8, false};
    std::vector<uint8_t> bytes;
    return EncodeJpeg(width, height, rows, settings.quality, writeDensity ? density : nullptr, bytes) &&
           path.WriteAllBytes(bytes.data(), bytes.size());
}

bool SaveDibAsJpeg(const uint8_t* dib, size_t length, const FilePath& path)
{
    if (!dib || length < 40 || ReadLe32(dib) < 40)
        return false;
    const int32_t width = int32_t(ReadLe32(dib + 4)), rawHeight = int32_t(ReadLe32(dib + 8));
    const int bitCount = dib[14] | (dib[15] << 8);
    const uint32_t compression = ReadLe32(dib + 16), xPelsPerMeter = ReadLe32(dib + 24),
                   yPelsPerMeter = ReadLe32(dib + 28);
    if (compression != 0 || (bitCount != 24 && bitCount != 32) || width <= 0 || rawHeight == 0 ||
        rawHeight == INT32_MIN)
        return false;
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    if (ImageByteSize(width, height, 24) < 0)
        return false;
    const size_t rowLength = size_t((int64_t(width) * bitCount - 1) / 32) * 4 + 4;
    const size_t offset = ReadLe32(dib);
    if (offset > length || (length - offset) / rowLength < size_t(height))
        return false;
    // Bottom-up DIBs keep the top row last.
    const uint8_t* bits = dib + offset;
    const JpegRows rows =
        rawHeight > 0 ? JpegRows{bits + rowLength * size_t(height - 1), -ptrdiff_t(rowLength), bitCount / 8, true}
                      : JpegRows{bits, ptrdiff_t(rowLength), bitCount / 8, true};
    int density[2] = {0, 0};
    const bool writeDensity = int32_t(xPelsPerMeter) > 0;
    if (writeDensity) {
        density[0] = int(xPelsPerMeter / 39.3701 + 0.5);
        density[1] = int(int32_t(yPelsPerMeter) > 0 ? yPelsPerMeter / 39.3701 + 0.5 : density[0]);
    }
    std::vector<uint8_t> bytes;
    return EncodeJpeg(width, height, rows, 80, writeDensity ? density : nullptr, bytes) &&
           path.WriteAllBytes(bytes.data(), bytes.size());
}
