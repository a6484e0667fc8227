/*
 * Builds small image files by driving libpng, libjpeg, giflib and libtiff directly, and gives a
 * test run one private folder to keep them in. The folder comes into being on the first call of
 * TempFolder, which the global test environment makes before the tests start, and the path helpers
 * go through it. The PNG, JPEG and GIF builders return bytes that WriteBytes can store, while the
 * TIFF builder writes straight to a path. Specs are used as given, so sizes and sample counts have
 * to agree before a builder is called. RunConvert starts an external program, and ConvertAvailable
 * finds out whether that program really converts.
 */
#include "ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

// POSIX leaves this declaration to the program. RunConvert hands it to the child, which then sees
// the TMPDIR and XDG values set by TempFolder.
extern char** environ;

namespace imaging_test {

namespace {

// One private folder for the run; the environment points every temporary and XDG folder into it so
// nothing touches the real home folder.
class TempFolderEnvironment : public ::testing::Environment {
public:
    // Called for its side effect: the variables are redirected before the first test body can read
    // them.
    void SetUp() override { TempFolder(); }
    void TearDown() override
    {
        // With an error_code remove_all reports a failure instead of throwing, so a leftover
        // folder does not upset a finished run.
        std::error_code ignored;
        std::filesystem::remove_all(TempFolder(), ignored);
    }
};

// Registration happens during static initialisation, ahead of RUN_ALL_TESTS. GoogleTest owns the
// object from then on and deletes it, so nothing here may.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TempFolderEnvironment);

} // namespace

// Counts on rows that follow each other without padding: at 8 pixels per row and 4 bytes per
// pixel, (1, 2) starts at (2 * 8 + 1) * 4 = 68. The coordinates are not checked and must lie
// inside a picture that has pixels.
std::vector<uint8_t> PixelAt(const CZR_Image& image, int x, int y)
{
    const int step = image.GetBytesPerPixel();
    const uint8_t* p = image.GetPixels() + (size_t(y) * image.GetWidth() + x) * step;
    return std::vector<uint8_t>(p, p + step);
}

std::vector<uint8_t> AllBytes(const CZR_Image& image)
{
    return std::vector<uint8_t>(image.GetPixels(), image.GetPixels() + image.GetSize());
}

const std::string& TempFolder()
{
    // The lambda runs once, on the first call. Later calls get the same path, although TMPDIR
    // itself points into the folder by then.
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        // An unset and an empty TMPDIR both lead to /tmp. mkdtemp replaces the six X characters in
        // place, so the string must be writable and holds the real path afterwards.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/imaging-tests-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        // The last argument of setenv makes it overwrite, so XDG folders inherited from the caller
        // do not survive.
        for (const char* name : {"TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            ::setenv(name, pattern.c_str(), 1);
        return pattern;
    }();
    return folder;
}

std::string NativeTempPath(const std::string& name)
{
    return TempFolder() + "/" + name;
}

FilePath TempPath(const std::string& name)
{
    const std::string native = NativeTempPath(name);
    // Each byte becomes one UTF-16 unit with no UTF-8 decoding, so both the name and the folder
    // path have to be ASCII.
    return FilePath(std::u16string(native.begin(), native.end()));
}

bool WriteBytes(const std::string& nativePath, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(nativePath.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that it also runs after a short write. It is also
    // where buffered data that cannot be stored, on a full disk for instance, shows up. An empty
    // vector counts as success and leaves an empty file.
    return std::fclose(file) == 0 && ok;
}

// A file that cannot be opened gives an empty vector, just like a file with nothing in it.
std::vector<uint8_t> ReadBytes(const std::string& nativePath)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(nativePath.c_str(), "rb");
    if (!file)
        return bytes;
    uint8_t chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return bytes;
}

// --- PNG

namespace {

// The io pointer is the vector that MakePng registered; libpng delivers the file in pieces, which
// are appended in order.
void PngAppend(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Has to exist even though there is nothing to flush: given a null pointer, libpng falls back to
// its own flush, which takes the io pointer for a FILE.
void PngNoFlush(png_structp) {}

int PngChannels(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

} // namespace

std::vector<uint8_t> MakePng(const PngSpec& spec)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns nonzero.
    // The partial output is dropped and the test is marked as failed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng refused a test picture";
        return {};
    }
    png_set_write_fn(png, &out, PngAppend, PngNoFlush);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // The i + 2 bound keeps to whole triples: 7 bytes give two colours and the last byte is
    // ignored.
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back(png_color{spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_color_16 transparent{};
    transparent.gray = transparent.red = spec.transparent[0];
    transparent.green = spec.transparent[1];
    transparent.blue = spec.transparent[2];
    // A PNG has one tRNS chunk at most, so alpha values for palette entries take precedence over a
    // single transparent colour.
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
    else if (spec.hasTransparentColour)
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    if (spec.hasBackground) {
        png_color_16 background{};
        background.index = uint8_t(spec.background[0]);
        background.gray = background.red = spec.background[0];
        background.green = spec.background[1];
        background.blue = spec.background[2];
        png_set_bKGD(png, info, &background);
    }
    if (spec.hasPhys)
        png_set_pHYs(png, info, spec.physX, spec.physY, spec.physUnit);
    if (spec.gamma > 0)
        png_set_gAMA(png, info, spec.gamma);
    // Writes the chunks that precede the image data, so the settings above must all be made before
    // it.
    png_write_info(png, info);

    const int channels = PngChannels(spec.colorType);
    // Bits are rounded up to whole bytes: 5 grey pixels at 2 bits are 10 bits, and (10 + 7) / 8 =
    // 2.
    const size_t rowBytes = (size_t(spec.width) * channels * spec.bitDepth + 7) / 8;
    // The whole picture is packed before writing because Adam7 goes over the rows several times.
    // The zero fill matters to the OR below.
    std::vector<std::vector<uint8_t>> rows(size_t(spec.height), std::vector<uint8_t>(rowBytes, 0));
    for (int y = 0; y < spec.height; ++y) {
        for (int i = 0; i < spec.width * channels; ++i) {
            // at() throws if the spec holds too few samples, instead of reading past the end.
            const uint16_t v = spec.samples.at(size_t(y) * spec.width * channels + i);
            uint8_t* row = rows[size_t(y)].data();
            if (spec.bitDepth == 16) {
                // PNG stores 16-bit samples high byte first: 0x1234 becomes 0x12, 0x34.
                row[i * 2] = uint8_t(v >> 8);
                row[i * 2 + 1] = uint8_t(v);
            } else if (spec.bitDepth == 8) {
                row[i] = uint8_t(v);
            } else {
                // Small samples fill a byte from its high bits down. At 2 bits, sample 5 goes to
                // byte 5 / 4 = 1 with shift 8 - 2 * (1 + 1) = 4. A value above the depth's maximum
                // would spill into its neighbour.
                const int perByte = 8 / spec.bitDepth;
                const int shift = 8 - spec.bitDepth * (i % perByte + 1);
                row[i / perByte] |= uint8_t(v << shift);
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// --- JPEG

std::vector<uint8_t> MakeJpeg(const JpegSpec& spec)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    // Must be in place before jpeg_create_compress, which can already report errors. The standard
    // handler ends the process, so a spec that libjpeg rejects stops the whole run.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from null and zero, libjpeg allocates the buffer itself and may replace it as it
    // grows; both variables are final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(spec.width);
    cinfo.image_height = JDIMENSION(spec.height);
    cinfo.input_components = spec.components;
    cinfo.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : spec.components == 3 ? JCS_RGB : JCS_CMYK;
    // Derives the file's colour space from in_color_space, which must therefore be set already. It
    // also resets quality, JFIF and density, so those settings have to follow.
    jpeg_set_defaults(&cinfo);
    if (spec.components == 4) {
        // Choosing CMYK switches the Adobe marker on, so the spec's own choice is applied
        // afterwards.
        jpeg_set_colorspace(&cinfo, JCS_CMYK);
        cinfo.write_Adobe_marker = spec.adobeMarker;
    }
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    cinfo.write_JFIF_header = spec.writeJfif;
    cinfo.density_unit = UINT8(spec.densityUnit);
    cinfo.X_density = UINT16(spec.xDensity);
    cinfo.Y_density = UINT16(spec.yDensity);
    jpeg_start_compress(&cinfo, TRUE);
    // libjpeg accepts extra markers only between jpeg_start_compress and the first scanline, with
    // at most 65533 bytes in each.
    for (const auto& [code, data] : spec.markers)
        jpeg_write_marker(&cinfo, code, data.data(), unsigned(data.size()));
    for (int y = 0; y < spec.height; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(spec.samples.data() + size_t(y) * spec.width * spec.components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer is not released by jpeg_destroy_compress; it belongs to the caller, so it is
    // copied and then freed.
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<uint8_t> MakeExifResolution(uint32_t xNum, uint32_t xDen, uint32_t yNum, uint32_t yDen, bool withY)
{
    std::vector<uint8_t> out = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 8, 0, 0, 0};
    auto put16 = [&out](uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto put32 = [&out](uint32_t v) {
        out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    };
    const uint32_t entries = withY ? 2 : 1;
    // Offsets count from the II mark, not from the Exif prefix. Header 8, entry count 2, 12 per
    // entry and 4 for the next directory put X at 26 with one entry; with two, X is at 38 and Y at
    // 46.
    const uint32_t dataOffset = 8 + 2 + entries * 12 + 4;
    put16(entries);
    put16(282); // XResolution
    put16(5); // RATIONAL
    put32(1);
    // A rational takes 8 bytes and does not fit the entry's 4-byte value field, so the field holds
    // its offset.
    put32(dataOffset);
    if (withY) {
        put16(283);
        put16(5);
        put32(1);
        put32(dataOffset + 8);
    }
    // A next-directory offset of zero ends the chain.
    put32(0);
    put32(xNum);
    put32(xDen);
    if (withY) {
        put32(yNum);
        put32(yDen);
    }
    return out;
}

// --- GIF

namespace {

int GifAppend(GifFileType* gif, const GifByteType* data, int count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

ColorMapObject* MakeMap(const std::vector<uint8_t>& rgb)
{
    if (rgb.empty())
        return nullptr;
    std::vector<GifColorType> colours;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        colours.push_back(GifColorType{rgb[i], rgb[i + 1], rgb[i + 2]});
    // giflib copies the colours and returns null unless their count is a power of two. The caller
    // frees the result with GifFreeMapObject.
    return GifMakeMapObject(int(colours.size()), colours.data());
}

} // namespace

std::vector<uint8_t> MakeGif(const GifSpec& spec)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifAppend, &error);
    // The version goes out with the screen descriptor, so it has to be chosen before that call.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = MakeMap(spec.globalMap);
    EGifPutScreenDesc(gif, spec.screenWidth, spec.screenHeight, 8, spec.backgroundIndex, global);
    if (spec.withComment)
        EGifPutComment(gif, "made for a test");
    for (const GifFrame& frame : spec.frames) {
        ColorMapObject* local = MakeMap(frame.localMap);
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlace, local);
        std::vector<int> order;
        if (frame.interlace) {
            // giflib writes lines in the order they arrive, so the interlaced order is made here.
            // A frame 5 rows high goes out as rows 0, 4, 2, 1, 3.
            const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = starts[pass]; y < frame.height; y += steps[pass])
                    order.push_back(y);
        } else {
            for (int y = 0; y < frame.height; ++y)
                order.push_back(y);
        }
        for (int y : order) {
            std::vector<GifPixelType> line(frame.indexes.begin() + size_t(y) * frame.width,
                                           frame.indexes.begin() + size_t(y + 1) * frame.width);
            EGifPutLine(gif, line.data(), frame.width);
        }
        // giflib works on its own copy of the map, so this one is still ours to free; a null map
        // is accepted.
        GifFreeMapObject(local);
    }
    // Closing writes the trailer, so the bytes are complete only after this call.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(global);
    return out;
}

// --- TIFF

bool MakeTiff(const std::string& nativePath, const TiffSpec& spec)
{
    TIFF* tiff = TIFFOpen(nativePath.c_str(), "w");
    if (!tiff)
        return false;
    // TIFFSetField is variadic: the compiler cannot convert its arguments, so the casts must give
    // the type libtiff reads for each tag.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(spec.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(spec.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(spec.samples));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    if (spec.samples == 4) {
        // RGB explains three samples; the fourth has to be declared as an extra one, along with
        // its kind of alpha.
        const uint16_t extra[1] = {uint16_t(spec.extraSampleKind)};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    if (spec.resolutionUnit) {
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, uint16_t(spec.resolutionUnit));
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, spec.xResolution);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, spec.yResolution);
    }
    std::vector<uint8_t> row;
    for (int y = 0; y < spec.height; ++y) {
        row.assign(spec.pixels.begin() + size_t(y) * spec.width * spec.samples,
                   spec.pixels.begin() + size_t(y + 1) * spec.width * spec.samples);
        TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0);
    }
    TIFFClose(tiff);
    return true;
}

// --- ImageMagick

int RunConvert(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("convert"));
    // The pointers refer to the caller's strings, which outlive the spawn.
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Looks the program up in PATH and returns an error number. Where a failed lookup shows only
    // in the child, the result is exit status 127 instead of -1.
    const int spawned = posix_spawnp(&pid, "convert", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    // A child ended by a signal has no exit status and also gives -1.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool ConvertAvailable()
{
    static const bool available = [] {
        // A real conversion, not just a version banner: a stand-in without ImageMagick cannot do it.
        PngSpec spec;
        spec.width = 2;
        spec.samples = {10, 20, 30, 40, 50, 60};
        const std::string in = NativeTempPath("probe-convert.png"), out = NativeTempPath("probe-convert.rgb");
        // The rgb: prefix yields bare samples without a header and -depth 8 makes them one byte
        // each, so the 2 x 1 picture must come back as its six input numbers.
        if (!WriteBytes(in, MakePng(spec)) || RunConvert({in, "-depth", "8", "rgb:" + out}) != 0)
            return false;
        return ReadBytes(out) == std::vector<uint8_t>{10, 20, 30, 40, 50, 60};
    }();
    return available;
}

} // namespace imaging_test
