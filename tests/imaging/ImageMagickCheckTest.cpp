// The outside check: pictures of every kind ImageMagick writes (bit depths 1 to 16, palette, grey,
// alpha, interlaced; JPEG grey, RGB and CMYK; TIFF RGB and RGBA; BMP of 1 to 32 bits; GIF) must decode
// to the pixels ImageMagick itself reads from them, and ImageMagick must read our own files back.
// Everything is generated at test time; without ImageMagick's convert the tests are skipped.

#include "ImagingTestSupport.h"

#include "imaging/codecs/IccProfile.h"
#include "imaging/codecs/ImageJpg.h"
#include "imaging/codecs/ImagePng.h"
#include "imaging/codecs/RasterImporters.h"
#include "imaging/codecs/RasterWriters.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace unity_ImageMagickCheckTest {

using namespace imaging_test;

namespace {

// A 24-bit BMP row is 37 * 3 = 111 bytes, padded to 112, and an 8-bit row is 37 padded to 40.
// MakeSource divides by each size minus one, so neither may become 1.
constexpr int kWidth = 37; // odd sizes: every BMP row needs padding, every GIF/PNG pass is uneven
constexpr int kHeight = 23;

// GTEST_SKIP returns from the function it stands in, so the macro belongs at the top of a test
// body and not in a helper, where it would end the helper alone. It expands to an if without
// braces; an else written after it would attach to that if.
#define SKIP_WITHOUT_CONVERT()                                                                                         \
    if (!ConvertAvailable())                                                                                           \
    GTEST_SKIP() << "ImageMagick's convert is not installed (Debian package imagemagick); outside check skipped"

// A colourful RGBA picture with opaque, clear and partly clear areas, as a PAM file of 8 or 16 bits.
std::string MakeSource(int bits)
{
    // The two depths get different names because Generate keeps both sources on disk side by side
    // for the whole run.
    const std::string name = NativeTempPath(bits == 8 ? "source8.pam" : "source16.pam");
    // MAXVAL also settles the sample width: 255 means one byte per sample, 65535 means two with
    // the high byte first. The loop below must write the same widths and exactly four samples per
    // pixel.
    std::string header = "P7\nWIDTH " + std::to_string(kWidth) + "\nHEIGHT " + std::to_string(kHeight) +
                         "\nDEPTH 4\nMAXVAL " + (bits == 8 ? "255" : "65535") + "\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The values are worked out in 16 bits for both depths. Red and green ramp from 0 to
            // 65535 across and down, and blue jumps through 29 steps. Alpha is opaque in columns 0
            // to 4, clear in columns 5 to 8 and then takes 16 levels of 4369, where 15 * 4369 =
            // 65535, so the ends of the range turn up there too.
            const unsigned values[4] = {
                unsigned(x * 65535 / (kWidth - 1)),
                unsigned(y * 65535 / (kHeight - 1)),
                unsigned(((x * 7 + y * 13) % 29) * 65535 / 28),
                x < 5   ? 65535u
                : x < 9 ? 0u
                        : unsigned(((x + y) % 16) * 4369),
            };
            for (unsigned v : values) {
                if (bits == 8) {
                    bytes.push_back(uint8_t(v >> 8));
                } else {
                    // The high byte equals the 8-bit sample, so both sources show the same
                    // picture. An alpha of 0x1111 is stored as 0x1177, and a decoder that kept the
                    // wrong half would give 0x77 for 0x11. Full alpha 0xFFFF becomes 0xFFF9, still
                    // 255 in its high byte, and clear alpha stays exactly 0.
                    bytes.push_back(uint8_t(v >> 8));
                    bytes.push_back(uint8_t(v * 7)); // low bytes that differ from the high ones
                }
            }
        }
    }
    // The helpers that return a value use EXPECT, since gtest's ASSERT macros return without a
    // value and compile only in void functions.
    EXPECT_TRUE(WriteBytes(name, bytes));
    return name;
}

// What ImageMagick reads from a file: 8-bit samples of the given raw layout ("rgba", "rgb", "cmyk").
// 16-bit samples are asked for and their high bytes kept, as the decoders keep them.
std::vector<uint8_t> ReadWithImageMagick(const std::string& file, const std::string& layout)
{
    const std::string raw = file + "." + layout;
    // Removes the output of an earlier run, so that a conversion that writes nothing cannot pass
    // on old pixels.
    std::remove(raw.c_str());
    // MSB order puts the high byte first, which the loop below relies on. An 8-bit 200 widened by
    // 257 is 0xC8C8, so its high byte is 200 again. If convert fails the result is empty, and the
    // comparisons then fail on the size.
    if (RunConvert({file, "-depth", "16", "-endian", "MSB", layout + ":" + raw}) != 0)
        return {};
    const std::vector<uint8_t> wide = ReadBytes(raw);
    std::vector<uint8_t> out;
    // The step of two takes bytes 0, 2, 4 and so on. Testing i + 1 keeps the loop out of an empty
    // file and drops an odd last byte.
    for (size_t i = 0; i + 1 < wide.size(); i += 2)
        out.push_back(wide[i]);
    return out;
}

// One file to generate. The name may start with an ImageMagick format prefix such as "PNG24:",
// which forces the written kind whatever the extension says. The tests for other formats leave the
// PNG fields at 0 and do not read them.
struct Variant {
    std::string name;
    int sourceBits;
    std::vector<std::string> arguments; // between the source and the output name
    int pngDepth = 0; // what the PNG header must say (0: not a PNG)
    int pngType = 0;
    int pngInterlace = 0;
};

// Runs convert on the source of the wanted depth and returns the plain path of the result. The
// prefix must stay in front of the whole path: "PNG24:rgb8.png" is passed as "PNG24:" plus the
// temporary path of rgb8.png, while the returned path has no prefix, so that ReadBytes and the
// importers can open it.
std::string Generate(const Variant& v)
{
    // Function statics, so the first call writes both sources and later calls reuse them.
    static const std::string source8 = MakeSource(8), source16 = MakeSource(16);
    std::vector<std::string> arguments = {v.sourceBits == 8 ? source8 : source16};
    // convert applies its options in the order given, so they go after the source they change and
    // before the output name.
    arguments.insert(arguments.end(), v.arguments.begin(), v.arguments.end());
    const std::string out = NativeTempPath(v.name);
    const size_t colon = v.name.find(':');
    arguments.push_back(
        colon == std::string::npos ? out : v.name.substr(0, colon + 1) + NativeTempPath(v.name.substr(colon + 1)));
    // A failed conversion is recorded under the variant's name, but the path is still returned and
    // the caller goes on with it.
    EXPECT_EQ(RunConvert(arguments), 0) << v.name;
    return colon == std::string::npos ? out : NativeTempPath(v.name.substr(colon + 1));
}

// Opens the file through the common importer interface and reads frame 0 at the wanted bits per
// pixel; ReadFrame must report 1. The caller picks the decoder by the type of importer it passes.
CZR_Image Import(CZR_MediaImporter& importer, const std::string& file, int bits)
{
    CZR_Image image;
    // Widens the path byte by byte, which gives the right UTF-16 for ASCII paths.
    const std::u16string wide(file.begin(), file.end());
    EXPECT_TRUE(importer.Open(FilePath(wide))) << file;
    EXPECT_EQ(importer.ReadFrame(0, image, nullptr, bits), 1) << file;
    return image;
}

// Compares RGBA pictures: alpha exactly, colour within tolerance where the pixel is not clear.
// alphaTolerance widens the colour tolerance where alpha is partial (colour that went through a
// premultiplied form cannot come back exactly).
int CountMismatches(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& theirs, int channels, int tolerance,
                    bool alphaTolerance = false, int alphaDifference = 0)
{
    // A different size gives -1 rather than a count, so the tests' comparison with 0 fails for a
    // wrong size and for an empty reading too, and the loop can index both pictures alike.
    if (ours.size() != theirs.size())
        return -1;
    int mismatches = 0;
    for (size_t i = 0; i < ours.size(); i += size_t(channels)) {
        // Which pixels are clear is decided by the second picture. Three-channel pictures count as
        // opaque throughout, so their colours are compared everywhere.
        const int alpha = channels == 4 ? theirs[i + 3] : 255;
        // This comes before the skip below, so a pixel that is clear in one picture and visible in
        // the other is still counted. One RGBA pixel can add up to four mismatches.
        if (channels == 4 && std::abs(int(ours[i + 3]) - int(theirs[i + 3])) > alphaDifference)
            ++mismatches;
        if (alpha == 0)
            continue;
        // The fainter the pixel, the more one level of premultiplied colour is worth after
        // dividing back. With tolerance 0, alpha 136 allows 255 / 136 + 1 = 2 levels and alpha 17
        // allows 16. Alpha 0 has already been skipped, so the division is defined.
        const int allowed = tolerance + (alphaTolerance && alpha < 255 ? 255 / alpha + 1 : 0);
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(ours[i + c]) - int(theirs[i + c])) > allowed)
                ++mismatches;
    }
    return mismatches;
}

} // namespace

// Each variant is checked three ways: its header proves that convert wrote the intended kind, the
// importer must match ImageMagick exactly where the pixel is visible, and CZR_ImagePng must match
// the same reference after premultiplying.
TEST(ImageMagickCheck, PngOfEveryDepthAndKind)
{
    SKIP_WITHOUT_CONVERT();
    const std::vector<std::string> noBackground = {"-define", "png:exclude-chunk=bKGD"};
    // Takes its list by value, so the shared options are appended to a copy. No variant then
    // carries a background chunk.
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), noBackground.begin(), noBackground.end());
        return args;
    };
    // The numbers after the arguments are bit depth, PNG colour type and interlace flag. Colour
    // type 0 is grey, 2 RGB, 3 palette, 4 grey with alpha and 6 RGBA.
    const Variant variants[] = {
        {"grey1.png", 8,
         with({"-alpha", "off", "-colorspace", "Gray", "-define", "png:bit-depth=1", "-define", "png:color-type=0"}), 1,
         0},
        {"grey2.png", 8,
         with({"-alpha", "off", "-colorspace", "Gray", "-define", "png:bit-depth=2", "-define", "png:color-type=0"}), 2,
         0},
        {"grey4.png", 8,
         with({"-alpha", "off", "-colorspace", "Gray", "-define", "png:bit-depth=4", "-define", "png:color-type=0"}), 4,
         0},
        {"grey8.png", 8, with({"-alpha", "off", "-colorspace", "Gray", "-depth", "8", "-define", "png:color-type=0"}),
         8, 0},
        {"grey16.png", 16,
         with({"-alpha", "off", "-colorspace", "Gray", "-depth", "16", "-define", "png:color-type=0"}), 16, 0},
        {"grey-trns.png", 8,
         with({"-alpha", "off", "-colorspace", "Gray", "-depth", "8", "-fill", "black", "-draw", "point 0,0",
               "-transparent", "black"}),
         8, 0},
        {"greyalpha8.png", 8, with({"-colorspace", "Gray", "-depth", "8", "-define", "png:color-type=4"}), 8, 4},
        {"greyalpha16.png", 16, with({"-colorspace", "Gray", "-depth", "16", "-define", "png:color-type=4"}), 16, 4},
        {"PNG24:rgb8.png", 8, with({"-alpha", "off"}), 8, 2},
        {"PNG48:rgb16.png", 16, with({"-alpha", "off"}), 16, 2},
        {"PNG32:rgba8.png", 8, with({}), 8, 6},
        {"PNG64:rgba16.png", 16, with({}), 16, 6},
        {"palette1.png", 8, with({"-alpha", "off", "-colors", "2", "-type", "Palette"}), 1, 3},
        {"palette2.png", 8, with({"-alpha", "off", "-colors", "4", "-type", "Palette"}), 2, 3},
        {"palette4.png", 8, with({"-alpha", "off", "-colors", "16", "-type", "Palette"}), 4, 3},
        {"PNG8:palette8.png", 8, with({"-alpha", "off", "-colors", "200"}), 8, 3},
        {"PNG8:palette-trns.png", 8, with({}), 8, 3},
        {"PNG24:rgb8-interlaced.png", 8, with({"-alpha", "off", "-interlace", "PNG"}), 8, 2, 1},
        {"PNG64:rgba16-interlaced.png", 16, with({"-interlace", "PNG"}), 16, 6, 1},
        {"palette4-interlaced.png", 8,
         with({"-alpha", "off", "-colors", "16", "-type", "Palette", "-interlace", "PNG"}), 4, 3, 1},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const std::string file = Generate(v);
        const std::vector<uint8_t> png = ReadBytes(file);
        // The header fields sit at fixed places: 8 bytes of signature, 8 of chunk length and name
        // and 8 of width and height put the depth at byte 24, the colour type at 25 and the
        // interlace flag at 28. The size must be known before they are read.
        ASSERT_GT(png.size(), 29u);
        EXPECT_EQ(png[24], v.pngDepth);
        EXPECT_EQ(png[25], v.pngType);
        EXPECT_EQ(png[28], v.pngInterlace);

        // Grey and palette files are read as RGBA as well, so one comparison at 32 bits serves the
        // whole table.
        const std::vector<uint8_t> theirs = ReadWithImageMagick(file, "rgba");
        CZR_MediaImporterPng importer;
        const CZR_Image ours = Import(importer, file, 32);
        EXPECT_EQ(CountMismatches(AllBytes(ours), theirs, 4, 0), 0);

        // The premultiplying decoder agrees once its colours are multiplied back.
        CZR_ImagePng premultiplied;
        ASSERT_TRUE(premultiplied.DecodeMemory(png.data(), png.size()));
        std::vector<uint8_t> expected = theirs;
        // The division truncates: 200 at alpha 128 gives 25600 / 255 = 100. The comparison below
        // has no tolerance, so the decoder must truncate in the same way. Clear pixels become 0
        // whatever colour the reference held, so they need no exception here.
        for (size_t i = 0; i < expected.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                expected[i + c] = uint8_t(expected[i + c] * expected[i + 3] / 255);
        // When the decoder gives three channels, the reference drops its alpha bytes so that both
        // have the same layout.
        if (premultiplied.GetBitsPerPixel() == 24) {
            std::vector<uint8_t> rgb;
            for (size_t i = 0; i < expected.size(); i += 4)
                rgb.insert(rgb.end(), expected.begin() + i, expected.begin() + i + 3);
            expected = rgb;
        }
        EXPECT_EQ(AllBytes(premultiplied), expected);
    }
}

// JPEG loses detail, so the decoded pixels are compared with ImageMagick's reading of the same
// file and not with the source. One level of difference is allowed, as two decoders may round
// differently.
TEST(ImageMagickCheck, JpegGreyRgbCmyk)
{
    SKIP_WITHOUT_CONVERT();
    const Variant variants[] = {
        {"grey.jpg", 8, {"-alpha", "off", "-colorspace", "Gray", "-quality", "90"}},
        {"rgb.jpg", 8, {"-alpha", "off", "-quality", "90"}},
        {"progressive.jpg", 8, {"-alpha", "off", "-quality", "85", "-interlace", "JPEG"}},
        {"rgb444.jpg", 8, {"-alpha", "off", "-quality", "95", "-sampling-factor", "1x1"}},
        {"cmyk.jpg", 8, {"-alpha", "off", "-colorspace", "CMYK", "-quality", "90"}},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const std::string file = Generate(v);
        const bool cmyk = v.name == "cmyk.jpg";
        std::vector<uint8_t> theirs;
        if (cmyk) {
            // ImageMagick turns CMYK into RGB by its own formula; compare the inks through ours.
            const std::vector<uint8_t> inks = ReadWithImageMagick(file, "cmyk");
            // Four ink bytes become three colour bytes. If the inks could not be read, the
            // reference stays empty and the size check in CountMismatches reports it.
            for (size_t i = 0; i + 3 < inks.size(); i += 4) {
                uint8_t rgb[3];
                CmykToRgbPlain(&inks[i], rgb);
                theirs.insert(theirs.end(), rgb, rgb + 3);
            }
        } else {
            theirs = ReadWithImageMagick(file, "rgb");
        }
        CZR_MediaImporterJpg importer;
        const CZR_Image ours = Import(importer, file, 24);
        EXPECT_EQ(CountMismatches(AllBytes(ours), theirs, 3, 1), 0);
        // The importer was asked for 24 bits, whereas the direct decoder chooses its own layout:
        // CMYK stays at four channels, and grey comes out as 24 bits like RGB.
        CZR_ImageJpg direct;
        ASSERT_TRUE(direct.LoadFile(FilePath(std::u16string(file.begin(), file.end()))));
        EXPECT_EQ(direct.GetBitsPerPixel(), cmyk ? 32 : 24);
        EXPECT_EQ(direct.GetWidth(), kWidth);
    }
}

// The colours may pass through a premultiplied form, so partly clear pixels get the wider
// allowance of CountMismatches; opaque 8-bit pixels must still match exactly.
TEST(ImageMagickCheck, TiffRgbAndRgba)
{
    SKIP_WITHOUT_CONVERT();
    const Variant variants[] = {
        {"TIFF:rgb.tiff", 8, {"-alpha", "off", "-depth", "8"}},
        {"TIFF:rgb-lzw.tiff", 8, {"-alpha", "off", "-depth", "8", "-compress", "LZW"}},
        {"TIFF:rgba.tiff", 8, {"-depth", "8"}},
        {"TIFF:rgba16.tiff", 16, {"-depth", "16"}},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const std::string file = Generate(v);
        const std::vector<uint8_t> theirs = ReadWithImageMagick(file, "rgba");
        CZR_MediaImporterTiff importer;
        const CZR_Image ours = Import(importer, file, 32);
        // libtiff rounds 16-bit samples to 8 bits where the reference keeps the high byte.
        const int rounding = v.sourceBits == 16 ? 1 : 0;
        EXPECT_EQ(CountMismatches(AllBytes(ours), theirs, 4, rounding, true, rounding), 0);
    }
}

TEST(ImageMagickCheck, BmpOfEveryDepth)
{
    SKIP_WITHOUT_CONVERT();
    const Variant variants[] = {
        {"BMP3:bmp1.bmp", 8, {"-alpha", "off", "-type", "Palette", "-colors", "2"}},
        {"BMP3:bmp4.bmp", 8, {"-alpha", "off", "-colors", "16"}},
        {"BMP3:bmp8.bmp", 8, {"-alpha", "off", "-colors", "200", "-compress", "None"}},
        {"BMP3:bmp8-rle.bmp", 8, {"-alpha", "off", "-colors", "200", "-compress", "RLE"}},
        {"BMP:bmp16-565.bmp", 8, {"-alpha", "off", "-define", "bmp:subtype=RGB565"}},
        {"BMP:bmp16-555.bmp", 8, {"-alpha", "off", "-define", "bmp:subtype=RGB555"}},
        {"BMP3:bmp24.bmp", 8, {"-alpha", "off", "-type", "TrueColor"}},
        {"BMP:bmp32.bmp", 8, {}},
    };
    // Runs parallel to the table above, so a new variant needs its depth at the same position.
    const int expectedBits[] = {1, 4, 8, 8, 16, 16, 24, 32};
    int index = 0;
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const std::string file = Generate(v);
        const std::vector<uint8_t> bmp = ReadBytes(file);
        ASSERT_GT(bmp.size(), 30u);
        // The bit count lies 14 bytes into the info header, which follows a 14-byte file header.
        // Its low byte is enough for depths up to 32.
        EXPECT_EQ(bmp[28], expectedBits[index++]);
        const std::vector<uint8_t> theirs = ReadWithImageMagick(file, "rgb");
        CZR_MediaImporterBmp importer;
        const CZR_Image ours = Import(importer, file, 24);
        // With tolerance 0, the widening of 5-bit and 6-bit samples to 8 bits must agree to the
        // level. Both sides are read as RGB, so the alpha of the 32-bit file is not compared.
        EXPECT_EQ(CountMismatches(AllBytes(ours), theirs, 3, 0), 0);
    }
}

// Reducing the picture to a palette is no error here, since the reference is read from the
// finished GIF. The 23 interlaced rows arrive in passes of 3, 3, 6 and 11, and a row put in the
// wrong place shows up as mismatches.
TEST(ImageMagickCheck, GifPlainAndInterlaced)
{
    SKIP_WITHOUT_CONVERT();
    for (const Variant& v : {Variant{"plain.gif", 8, {"-alpha", "off"}},
                             Variant{"interlaced.gif", 8, {"-alpha", "off", "-interlace", "GIF"}}}) {
        SCOPED_TRACE(v.name);
        const std::string file = Generate(v);
        const std::vector<uint8_t> theirs = ReadWithImageMagick(file, "rgb");
        CZR_MediaImporterGif importer;
        const CZR_Image ours = Import(importer, file, 24);
        EXPECT_EQ(CountMismatches(AllBytes(ours), theirs, 3, 0), 0);
    }
}

// Our writers' files read the same in ImageMagick.
TEST(ImageMagickCheck, ImageMagickReadsOurFiles)
{
    SKIP_WITHOUT_CONVERT();
    std::vector<uint8_t> rgba;
    // The products wrap at 256, which spreads the colours. A third of the pixels are opaque; the
    // rest take i * 11, which wraps to 0 at i = 256 and i = 512, so two clear pixels occur as
    // well.
    for (int i = 0; i < kWidth * kHeight; ++i)
        rgba.insert(rgba.end(), {uint8_t(i * 5), uint8_t(i * 3), uint8_t(255 - i), uint8_t(i % 3 == 0 ? 255 : i * 11)});
    std::vector<uint8_t> rgb, opaque = rgba;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgb.insert(rgb.end(), rgba.begin() + i, rgba.begin() + i + 3);
        opaque[i + 3] = 255;
    }
    const std::string png = NativeTempPath("ours.png"), bmp = NativeTempPath("ours.bmp"),
                      tiff = NativeTempPath("ours.tiff"), jpg = NativeTempPath("ours.jpg"),
                      mono = NativeTempPath("ours-mono.bmp");
    auto path = [](const std::string& s) { return FilePath(std::u16string(s.begin(), s.end())); };
    // The writers are asserted, because reading back a file that was not written would say nothing
    // about its contents.
    ASSERT_TRUE(WritePngFile(kWidth, kHeight, 32, rgba.data(), path(png)));
    ASSERT_TRUE(WriteBmp24(kWidth, kHeight, 32, rgba.data(), path(bmp)));
    ASSERT_TRUE(WriteTiffFile(kWidth, kHeight, 32, 300, rgba.data(), path(tiff)));
    ASSERT_TRUE(WriteJpegFile(JpegWriteSettings{95, 300, 300}, kWidth, kHeight, 24, rgb.data(), path(jpg)));
    ASSERT_TRUE(WriteMonochromeBmp(kWidth, kHeight, 24, rgb.data(), path(mono)));

    // The written pixels go second here, so they decide which pixels are clear: colour may be lost
    // there, but alpha must come back exactly.
    EXPECT_EQ(CountMismatches(ReadWithImageMagick(png, "rgba"), rgba, 4, 0), 0);
    EXPECT_EQ(CountMismatches(ReadWithImageMagick(tiff, "rgba"), rgba, 4, 0), 0);
    // This compares the colours of clear and partly clear pixels too, so the 24-bit writer must
    // drop alpha without blending by it.
    EXPECT_EQ(ReadWithImageMagick(bmp, "rgb"), rgb);
    std::vector<uint8_t> jpegPixels = ReadWithImageMagick(jpg, "rgb");
    CZR_MediaImporterJpg importer;
    // The file is lossy, so the two decoders are compared with each other and not with the pixels
    // written.
    EXPECT_EQ(CountMismatches(AllBytes(Import(importer, jpg, 24)), jpegPixels, 3, 1), 0);
    std::vector<uint8_t> bilevel;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        // A pixel turns white as soon as one channel reaches 180. Pixel 0 is (0, 0, 255) and
        // becomes white; pixel 110 is (38, 74, 145) and becomes black.
        const uint8_t v = (rgb[i] >= 180 || rgb[i + 1] >= 180 || rgb[i + 2] >= 180) ? 255 : 0;
        bilevel.insert(bilevel.end(), {v, v, v});
    }
    EXPECT_EQ(ReadWithImageMagick(mono, "rgb"), bilevel);
}

} // namespace unity_ImageMagickCheckTest
