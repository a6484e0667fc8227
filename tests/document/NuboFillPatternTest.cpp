/*
 * Renders a small noise tile through a pattern and compares the pixels with ImageMagick's tiling
 * or with the tile itself, then tests how patterns are copied, stored and read back. Each test
 * first calls MakeTile, which writes the PNG and loads it into the fixture's pattern. Sizes and
 * offsets are in inches and become pixels at 96 per inch, the basis of the expected numbers. The
 * last test feeds in damaged records and extreme sizes, which must fail or render without leaving
 * files or running away.
 */
#include "document/NuboFillPattern.h"

#include "core/BitReader.h"
#include "core/BitStream.h"
#include "core/GraphicsContext.h"
#include "document/NuboObjectPattern.h"
#include "document/NuboRenderResolution.h"
#include "tests/document/AssetTestSupport.h"
#include "tests/document/NuboObjectTestSupport.h"

#include <cairo.h>

namespace unity_NuboFillPatternTest {

namespace {

class NuboFillPatternTest : public AssetTest {
protected:
    // A 48 x 24 tile of noise as a PNG file, and the pattern made from it (0.5 x 0.25 inch).
    void MakeTile()
    {
        CZR_Image picture;
        // Noise makes a shifted or mirrored tile visible, which a plain or symmetric picture could
        // hide.
        NoisePicture(picture, 48, 24);
        m_tilePath = m_folder + "/t.png";
        ASSERT_TRUE(WritePngFile(48, 24, 32, picture.GetPixels(), PathOf(m_tilePath)));
        ASSERT_TRUE(m_pattern.SetImage(PathOf(m_tilePath), nullptr));
        // 48 pixels over 0.5 inch and 24 over 0.25 inch are both 96 per inch, so the tile is drawn
        // one to one and can be compared exactly.
        m_pattern.width = 0.5;
        m_pattern.height = 0.25;
    }

    // The tiles that a 2 x 1 inch rectangle shows, as a PNG file.
    std::string PaintRectangle(const std::string& name)
    {
        // Uses EXPECT throughout because the fatal ASSERT macros of GoogleTest work only in
        // functions that return void.
        auto shape = MakeRectangle(0, 0, 2, 1);
        shape->SetFillType(kFillPattern);
        EXPECT_TRUE(shape->SetFillPattern(&m_pattern));
        auto* object = static_cast<CZR_NuboObjectPattern*>(shape->GetPatternObject());
        CZR_NuboGraphicsContext context;
        EXPECT_TRUE(context.CreateSurface(192, 96, kSurfaceArgb32));
        object->SetPosition(0, 0);
        object->PaintTiles(context);
        const std::string path = m_folder + "/" + name;
        EXPECT_TRUE(context.WritePng(PathOf(path)));
        return path;
    }

    std::string Differences(const std::string& a, const std::string& b)
    {
        // The tool's success is ignored, as differing pictures count as a failed run; the answer
        // is the text, with "0" for equal pictures. The two paths reach the shell as $0 and $1, so
        // they need no quoting of their own.
        std::string out;
        // compare writes the count to its error stream and exits 1 when pictures differ.
        RunTool({"sh", "-c", "compare -metric AE \"$0\" \"$1\" null: 2>&1", a, b}, &out);
        return out;
    }

    std::string m_tilePath;
    CZR_NuboFillPattern m_pattern;
};

// The colour of one pixel of a rendered surface (premultiplied, opaque tiles here).
uint32_t PixelAt(CZR_NuboGraphicsContext& context, int x, int y)
{
    // Cairo may still hold drawing back, so the surface has to be flushed before its bytes are
    // read.
    cairo_surface_flush(context.GetSurface());
    const uint8_t* data = cairo_image_surface_get_data(context.GetSurface());
    const int stride = cairo_image_surface_get_stride(context.GetSurface());
    uint32_t value = 0;
    // A row is stride bytes long, which may be more than four times the width. Each pixel is a
    // 32-bit value in native byte order with alpha in the top byte, which is why a shift by 24
    // yields the alpha.
    std::memcpy(&value, data + y * stride + 4 * x, 4);
    return value;
}

} // namespace

TEST_F(NuboFillPatternTest, TilesMatchImageMagicksTilingPlainAndMirrored)
{
    if (!RunTool({"convert", "-version"}))
        GTEST_SKIP() << "ImageMagick is not installed";
    MakeTile();
    const std::string plain = PaintRectangle("plain.png");
    const std::string reference = m_folder + "/reference.png";
    // The 192 by 96 surface holds exactly four tiles of 48 by 24 in each direction.
    ASSERT_TRUE(RunTool({"convert", "-size", "192x96", "tile:" + m_tilePath, reference}));
    EXPECT_EQ("0", Differences(plain, reference));

    m_pattern.mirrorHorizontal = true;
    m_pattern.mirrorVertical = true;
    const std::string mirrored = PaintRectangle("mirrored.png");
    const std::string block = m_folder + "/block.png";
    // Builds the mirrored repeat as a block of 96 by 48: the tile and its left-right mirror on
    // top, the upside-down tile and its double mirror below. Tiling this block must match the
    // pattern with both mirror flags set.
    ASSERT_TRUE(RunTool({"convert", "(",     m_tilePath, "(",        m_tilePath, "-flop",   ")",
                         "+append", ")",     "(",        m_tilePath, "-flip",    "(",       m_tilePath,
                         "-flip",   "-flop", ")",        "+append",  ")",        "-append", block}));
    const std::string mirroredReference = m_folder + "/mirrored-reference.png";
    ASSERT_TRUE(RunTool({"convert", "-size", "192x96", "tile:" + block, mirroredReference}));
    EXPECT_EQ("0", Differences(mirrored, mirroredReference));
}

TEST_F(NuboFillPatternTest, TileGridFollowsSizeOriginAndOffset)
{
    MakeTile();
    CZR_Image tile;
    ASSERT_TRUE(m_pattern.DecodeTemporaryFile(tile));
    // Draws the tile once, unrepeated, on the same kind of surface, so that pixels from both
    // surfaces can be compared as raw values.
    CZR_NuboGraphicsContext tileContext;
    ASSERT_TRUE(tileContext.CreateSurface(48, 24, kSurfaceArgb32));
    ASSERT_TRUE(tileContext.DrawImage(tile, 0, 0, false));

    auto shape = MakeRectangle(0, 0, 2, 1);
    struct Case {
        double originX, originY;
        int32_t offsetType;
        double offset;
        // Pixel (50, 30) shows tile pixel (2, 6), being 50 - 48 and 30 - 24. An origin of -0.3
        // inch is -28.8, cut to -28, so pixel 0 shows column 28. An origin of 0.3 becomes 28 and
        // is reduced by 48 to -20, which shows column 20. For -10.3 the start is -988, and
        // removing 20 whole tiles leaves -28 again.
        int x, y, tileX, tileY; // surface pixel (x, y) shows tile pixel (tileX, tileY)
    } cases[] = {
        {0.0, 0.0, kPatternOffsetNone, 0.0, 50, 30, 2, 6},
        {-0.3, 0.0, kPatternOffsetNone, 0.0, 0, 0, 28, 0}, // x0 = -28 raised to 20; first column at -28
        {0.3, 0.0, kPatternOffsetNone, 0.0, 0, 0, 20, 0}, // a positive origin is reduced as well
        {-10.3, 0.0, kPatternOffsetNone, 0.0, 0, 0, 28, 0},
        {0.0, 0.0, kPatternOffsetRow, 0.25, 0, 24, 24, 0}, // odd rows start 24 pixels left
        {0.0, 0.0, kPatternOffsetRow, 0.25, 0, 0, 0, 0},
        {0.0, 0.0, kPatternOffsetColumn, 0.125, 48, 0, 0, 12}, // odd columns start 12 pixels up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.originX + c.offset);
        // The same pattern serves all cases, so all four values are set each time; one left out
        // would carry over from the case before.
        m_pattern.originX = c.originX;
        m_pattern.originY = c.originY;
        m_pattern.offsetType = c.offsetType;
        m_pattern.offset = c.offset;
        CZR_NuboGraphicsContext target;
        ASSERT_TRUE(m_pattern.RenderTiles(target, shape.get(), kRenderTilesForce));
        EXPECT_EQ(192, target.GetWidth());
        EXPECT_EQ(96, target.GetHeight());
        EXPECT_EQ(PixelAt(tileContext, c.tileX, c.tileY), PixelAt(target, c.x, c.y));
    }
}

TEST_F(NuboFillPatternTest, SurfaceSizeFollowsTheObjectTheMinimumAndTheTurnedTiling)
{
    MakeTile();
    struct Case {
        double objectWidth, objectHeight, rotate, skew;
        // The small object has 0.1 inch at 96 per inch, 9.6 cut to 9. The divisions in the margins
        // drop the remainder: 22 / 48 + 1 is 1 tile of 48, and 118 / 24 + 1 is 5 tiles of 24, or
        // 120. The margins come from the diagonal and not from the angle, so 10, 370 and -30
        // degrees give one size, 288 by 336.
        int width, height;
    } cases[] = {
        {2.0, 1.0, 0.0, 0.0, 192, 96},
        {0.01, 0.01, 0.0, 0.0, 9, 9}, // raised to 0.1 inch
        // diagonal 214: margins 48 x (22 / 48 + 1) and 24 x (118 / 24 + 1)
        {2.0, 1.0, 10.0, 0.0, 192 + 2 * 48, 96 + 2 * 120},
        {2.0, 1.0, 370.0, 0.0, 192 + 2 * 48, 96 + 2 * 120},
        {2.0, 1.0, 0.0, 360.0, 192, 96}, // 360 is 0 after the working copy is normalised
        {2.0, 1.0, -30.0, 0.0, 192 + 2 * 48, 96 + 2 * 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotate);
        auto shape = MakeRectangle(0, 0, c.objectWidth, c.objectHeight);
        m_pattern.rotate = c.rotate;
        m_pattern.skew = c.skew;
        CZR_NuboGraphicsContext target;
        ASSERT_TRUE(m_pattern.RenderTiles(target, shape.get(), 0));
        EXPECT_EQ(c.width, target.GetWidth());
        EXPECT_EQ(c.height, target.GetHeight());
    }
}

TEST_F(NuboFillPatternTest, FillAlphaIsAppliedOnce)
{
    MakeTile();
    auto shape = MakeRectangle(0, 0, 2, 1);
    shape->SetFillType(kFillPattern);
    ASSERT_TRUE(shape->SetFillPattern(&m_pattern));
    auto* object = static_cast<CZR_NuboObjectPattern*>(shape->GetPatternObject());
    for (double alpha : {1.0, 0.5}) {
        shape->SetFillAlpha(alpha);
        // Both drawing paths must give the same opacity. At 0.5 the expected alpha is 127.5 within
        // 1; applying it twice would give about 64.
        for (bool full : {false, true}) {
            // A new surface for each drawing keeps earlier paint from adding to the alpha.
            CZR_NuboGraphicsContext context;
            ASSERT_TRUE(context.CreateSurface(192, 96, kSurfaceArgb32));
            object->SetPosition(0, 0);
            if (full)
                object->DrawAtRenderResolution(context);
            else
                object->PaintTiles(context);
            EXPECT_NEAR(alpha * 255, PixelAt(context, 60, 40) >> 24, 1) << full;
        }
    }
}

TEST_F(NuboFillPatternTest, CopiesShareFilesAndSettingTheSameSourceKeepsTheNumbers)
{
    MakeTile();
    // Loading the same source again must not hand out new numbers, so they are saved here for
    // comparison.
    const NuboAssetNumbers numbers = m_pattern.numbers;
    ASSERT_TRUE(m_pattern.SetImage(PathOf(m_tilePath), nullptr));
    EXPECT_EQ(numbers.sequence, m_pattern.numbers.sequence);
    EXPECT_EQ(numbers.id, m_pattern.numbers.id);
    const FilePath file = m_pattern.temporaryFile;
    {
        CZR_NuboFillPattern copy;
        copy.CopyFrom(m_pattern);
        // The count must stay at 2, one for each pattern. Counting the second copy as a new user
        // would keep the file alive too long, and releasing the shared file first could delete it.
        copy.CopyFrom(m_pattern); // onto a record that shares the files already
        EXPECT_EQ(2, CZR_NuboPatternRefCache::GetCount(file.GetFileName(false)));
        EXPECT_FALSE(copy.Differs(m_pattern));
        copy.originX = 0.1;
        EXPECT_TRUE(copy.Differs(m_pattern));
    }
    // The copy has gone out of scope, but the fixture's pattern still uses the file, so it must
    // remain.
    EXPECT_TRUE(file.Exists());
    CZR_NuboFillPattern other;
    EXPECT_FALSE(other.SetImage(PathOf(m_folder + "/missing.png"), nullptr));
    EXPECT_TRUE(other.temporaryFile.IsEmpty());
    EXPECT_FALSE(other.SetImage(PathOf(m_folder + "/library.nubopat"), nullptr));
}

TEST_F(NuboFillPatternTest, BinaryRecordKeepsTheFieldsAndWritesMirrorVerticalFirst)
{
    MakeTile();
    m_pattern.originX = 0.25;
    m_pattern.rotate = 15;
    m_pattern.offsetType = kPatternOffsetColumn;
    m_pattern.offset = 0.125;
    // The two mirror flags differ so that their order in the record can be seen.
    m_pattern.mirrorVertical = true;
    m_pattern.mirrorHorizontal = false;
    CZR_BitStreamLittleEndian stream;
    m_pattern.WriteBinary(stream);
    const std::vector<uint8_t> bytes = stream.CopyContent();
    // The picture's length takes bytes 41 to 44, so more than 45 bytes means that picture data
    // follows.
    ASSERT_GT(bytes.size(), 45u);
    EXPECT_EQ(1, bytes[34]); // mirror vertically
    EXPECT_EQ(0, bytes[35]); // mirror horizontally
    // The width and height are stored two bytes apart, low byte first, so 48 and 24 appear
    // directly in bytes 36 and 38.
    EXPECT_EQ(48, bytes[36]);
    EXPECT_EQ(24, bytes[38]);

    CZR_BitReaderLittleEndian reader;
    std::vector<uint8_t> copy = bytes;
    ASSERT_TRUE(reader.OpenBuffer(copy.data(), static_cast<uint32_t>(copy.size()), CZR_BitReader::FlagCopyBuffer));
    CZR_NuboFillPattern read;
    ASSERT_TRUE(read.ReadBinary(reader));
    EXPECT_FALSE(read.Differs(m_pattern));
    EXPECT_TRUE(read.mirrorVertical);
    EXPECT_FALSE(read.mirrorHorizontal);
    EXPECT_EQ(48, read.pictureWidth);
    // Reading a record writes the picture to a temporary file of its own: the path differs, the
    // content is the same.
    EXPECT_FALSE(read.temporaryFile.Equals(m_pattern.temporaryFile));
    EXPECT_EQ(Bytes(m_pattern.temporaryFile.GetNativePath()), Bytes(read.temporaryFile.GetNativePath()));
}

TEST_F(NuboFillPatternTest, PatternFilledObjectsRoundTripThroughTheObjectRecord)
{
    MakeTile();
    m_pattern.offsetType = kPatternOffsetRow;
    m_pattern.offset = 0.25;
    auto shape = MakeRectangle(0, 0, 2, 1);
    shape->SetFillType(kFillPattern);
    ASSERT_TRUE(shape->SetFillPattern(&m_pattern));
    CZR_BitStreamLittleEndian stream;
    ASSERT_TRUE(shape->WriteRecord(stream, 0));
    std::vector<uint8_t> bytes = stream.CopyContent();

    TestShape read;
    CZR_BitReaderLittleEndian reader;
    ASSERT_TRUE(reader.OpenBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), CZR_BitReader::FlagCopyBuffer));
    ASSERT_TRUE(read.ReadRecord(reader, 0));
    int32_t fillType = 0;
    read.GetFillType(fillType);
    EXPECT_EQ(kFillPattern, fillType);
    CZR_NuboFillPattern* pattern = nullptr;
    ASSERT_EQ(kResultOne, read.GetFillPattern(pattern));
    ASSERT_NE(pattern, nullptr);
    // The pattern travels inside the object's record, so the shape read back has equal values and
    // a picture file that exists.
    EXPECT_FALSE(pattern->Differs(m_pattern));
    EXPECT_TRUE(pattern->temporaryFile.Exists());
}

TEST_F(NuboFillPatternTest, HostileRecordsAndSizesFailWithoutHarm)
{
    MakeTile();
    CZR_BitStreamLittleEndian stream;
    m_pattern.WriteBinary(stream);
    const std::vector<uint8_t> good = stream.CopyContent();
    std::vector<std::vector<uint8_t>> damaged;
    // The cuts give an empty record, one that ends within the fixed fields, one that lacks the
    // last byte of the picture length, and one that lacks the last byte of the picture.
    for (size_t cut : {size_t(0), size_t(20), size_t(44), good.size() - 1})
        damaged.emplace_back(good.begin(), good.begin() + cut);
    std::vector<uint8_t> absurd = good;
    // A length of 0xFFFFFFFF goes far beyond the data that follows, so it must be refused and not
    // trusted as a size.
    absurd[41] = absurd[42] = absurd[43] = absurd[44] = 0xFF; // the picture length
    damaged.push_back(absurd);
    std::vector<uint8_t> notFinite = good;
    // Read low byte first, bytes 4 to 7 become 0x7FC0FFFF, which is a NaN as a 32-bit float.
    notFinite[4] = notFinite[5] = 0xFF;
    notFinite[6] = 0xC0;
    notFinite[7] = 0x7F; // a NaN origin
    damaged.push_back(notFinite);
    for (const auto& bytes : damaged) {
        CZR_BitReaderLittleEndian reader;
        std::vector<uint8_t> copy = bytes;
        ASSERT_TRUE(reader.OpenBuffer(copy.data(), static_cast<uint32_t>(copy.size()), CZR_BitReader::FlagCopyBuffer));
        CZR_NuboFillPattern read;
        EXPECT_FALSE(read.ReadBinary(reader)) << bytes.size();
        // A failed read must not leave a temporary file attached to the pattern.
        EXPECT_TRUE(read.temporaryFile.IsEmpty());
    }
    // The fixed seed repeats the same 100 records of 0 to 119 bytes in each run. The result of the
    // read is ignored, since the point is that it returns.
    SeedProgramRandom(11);
    for (int i = 0; i < 100; ++i) {
        std::vector<uint8_t> bytes(ProgramRand() % 120);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(ProgramRand());
        CZR_BitReaderLittleEndian reader;
        ASSERT_TRUE(
            reader.OpenBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), CZR_BitReader::FlagCopyBuffer));
        CZR_NuboFillPattern read;
        (void)read.ReadBinary(reader);
    }

    // Zero, huge and non-finite tile sizes and origins render something bounded and return.
    auto shape = MakeRectangle(0, 0, 2, 1);
    const double values[] = {0.0, -1.0, 1e-9, 1e30, -1e30, std::nan("")};
    for (double value : values) {
        CZR_NuboFillPattern pattern;
        // Starts each round from the valid pattern, so the picture is good and only the numbers
        // under test are extreme.
        pattern.CopyFrom(m_pattern);
        pattern.width = value;
        pattern.height = value;
        pattern.originX = value;
        // The opposite sign on the second axis tests a large origin in both directions at once.
        pattern.originY = -value;
        pattern.offsetType = kPatternOffsetRow;
        pattern.offset = value;
        pattern.rotate = value;
        CZR_NuboGraphicsContext target;
        EXPECT_TRUE(pattern.RenderTiles(target, shape.get(), kRenderTilesForce));
    }
}

} // namespace unity_NuboFillPatternTest
