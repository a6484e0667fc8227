#include "document/NuboObjectImage.h"

#include "core/BitReader.h"
#include "core/BitStream.h"
#include "core/GraphicsContext.h"
#include "document/NuboDocument.h"
#include "document/NuboImageRefCache.h"
#include "document/NuboObjectGroup.h"
#include "tests/document/AssetTestSupport.h"

#include <cairo.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace unity_NuboObjectImageTest {

namespace {

class NuboObjectImageTest : public AssetTest {};

class TestShapeForRelink : public CZR_NuboObject {};

std::vector<uint8_t> WriteRecordOf(CZR_NuboObject& object)
{
    CZR_BitStreamLittleEndian stream;
    EXPECT_TRUE(object.WriteRecord(stream, 0));
    return stream.CopyContent();
}

bool ReadRecordInto(CZR_NuboObject& object, std::vector<uint8_t> bytes)
{
    CZR_BitReaderLittleEndian reader;
    if (!reader.OpenBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), CZR_BitReader::FlagCopyBuffer))
        return false;
    return object.ReadRecord(reader, 0);
}

} // namespace

TEST_F(NuboObjectImageTest, FilesAreNamedByTheNumbersAndAJpegIsKeptByteForByteUnlessCropped)
{
    const std::string jpeg = WritePicture("photo.jpg", 40, 30, 96, true);
    CZR_NuboObjectImage image;
    image.SetNumbers({7, 123456});
    CZR_Image picture;
    ASSERT_TRUE(image.LoadImageFile(PathOf(jpeg), picture, nullptr, true));
    EXPECT_EQ(kImageFormatJpeg, image.GetImageFormat());
    EXPECT_EQ(Bytes(jpeg), Bytes(Assets("img_7_123456.jpg")));
    EXPECT_TRUE(image.MakeThumbnail(picture));
    EXPECT_TRUE(Exists(Assets("img_7_123456_th.png")));

    const PixelRect crop{4, 2, 20, 12};
    CZR_Image cropped;
    ASSERT_TRUE(image.LoadImageFile(PathOf(jpeg), cropped, &crop, true));
    EXPECT_EQ(kImageFormatPng, image.GetImageFormat());
    EXPECT_TRUE(Exists(Assets("img_7_123456.png")));
    EXPECT_EQ(16, cropped.GetWidth());
    EXPECT_EQ(10, cropped.GetHeight());

    // A crop that reaches past the picture is clipped to it.
    const PixelRect wide{30, 20, 400, 400};
    CZR_Image clipped;
    ASSERT_TRUE(image.LoadImageFile(PathOf(jpeg), clipped, &wide, false));
    EXPECT_EQ(10, clipped.GetWidth());
    EXPECT_EQ(10, clipped.GetHeight());
}

namespace {

uint32_t PngCrc(const uint8_t* bytes, size_t length)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A chunk of the given name and contents, inserted before the first IDAT.
std::vector<uint8_t> WithChunk(const std::vector<uint8_t>& png, const char* name, std::vector<uint8_t> body)
{
    std::vector<uint8_t> chunk;
    PutBigEndian(chunk, static_cast<uint32_t>(body.size()));
    chunk.insert(chunk.end(), name, name + 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    PutBigEndian(chunk, PngCrc(chunk.data() + 4, chunk.size() - 4));
    const uint8_t idat[4] = {'I', 'D', 'A', 'T'};
    const auto at = std::search(png.begin(), png.end(), idat, idat + 4) - 4;
    std::vector<uint8_t> out(png.begin(), at);
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), at, png.end());
    return out;
}

// The pixels as red, green, blue and alpha bytes, whatever the depth.
std::vector<uint8_t> Rgba(const CZR_Image& picture)
{
    std::vector<uint8_t> out;
    const int bytes = picture.GetBytesPerPixel();
    const uint8_t* p = picture.GetPixels();
    for (int i = 0; p && i < picture.GetWidth() * picture.GetHeight(); ++i, p += bytes)
        out.insert(out.end(), {p[0], p[1], p[2], bytes == 4 ? p[3] : uint8_t(255)});
    return out;
}

} // namespace

// An imported PNG of plain RGB keeps its compressed pixels, with the transparency the importer
// gives it said in a chunk (its background colour, else a colour the picture does not hold); a
// damaged or odd one is encoded again. Either way the kept copy reads back, as a saved project
// reads it, as the picture the encoding would have kept, at the same depth.
TEST_F(NuboObjectImageTest, APlainPngKeepsItsPixelDataAndReadsBackAsTheSamePicture)
{
    CZR_Image opaque;
    ASSERT_TRUE(opaque.Create(23, 17, 24));
    for (int i = 0; i < 23 * 17 * 3; ++i)
        opaque.GetPixels()[i] = static_cast<uint8_t>(i % 7 == 0 ? 255 : i * 37);
    opaque.SetDpi(150, 150);
    std::vector<uint8_t> plain;
    ASSERT_TRUE(EncodePngToMemory(opaque, plain));
    CZR_Image withAlpha;
    FillPicture(withAlpha, 9, 9, 10, 20, 30, 128);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(EncodePngToMemory(withAlpha, rgba));
    std::vector<uint8_t> badCrc = plain;
    const uint8_t phys[4] = {'p', 'H', 'Y', 's'};
    badCrc[static_cast<size_t>(std::search(badCrc.begin(), badCrc.end(), phys, phys + 4) - badCrc.begin()) + 13] ^= 1;
    std::vector<uint8_t> trailing = plain;
    trailing.insert(trailing.end(), {'m', 'o', 'r', 'e'});

    enum Kept { kTransparentColourAdded, kBackgroundTransparent, kEncodedAgain };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        Kept kept;
    } cases[] = {
        {"plain RGB", plain, kTransparentColourAdded},
        {"with text and sRGB", WithChunk(WithChunk(plain, "tEXt", {'a', 0, 'b'}), "sRGB", {0}), kTransparentColourAdded},
        {"a white background", WithChunk(plain, "bKGD", {0, 255, 0, 255, 0, 255}), kBackgroundTransparent},
        {"a transparent colour", WithChunk(plain, "tRNS", {0, 255, 0, 255, 0, 255}), kEncodedAgain},
        {"a gamma other than 1/2.2", WithChunk(plain, "gAMA", {0, 0, 0x9C, 0x40}), kEncodedAgain},
        {"an alpha channel", rgba, kEncodedAgain},
        {"a damaged chunk", badCrc, kEncodedAgain},
        {"bytes after the end", trailing, kEncodedAgain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder + "/picture.png";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        CZR_NuboObjectImage image;
        CZR_Image decoded;
        ASSERT_TRUE(image.LoadFromFileKeeping(PathOf(path), decoded));
        EXPECT_EQ(kImageFormatPng, image.GetImageFormat());
        const std::vector<uint8_t> kept = Bytes(std::string(image.GetImageFile().GetNativePath()));
        const uint8_t trns[4] = {'t', 'R', 'N', 'S'};
        const uint8_t idat[4] = {'I', 'D', 'A', 'T'};
        const auto dataOf = [&](const std::vector<uint8_t>& png) {
            return std::vector<uint8_t>(std::search(png.begin(), png.end(), idat, idat + 4), png.end());
        };
        switch (c.kept) {
        case kTransparentColourAdded:
        case kBackgroundTransparent:
            EXPECT_EQ(kept.size(), c.bytes.size() + (c.kept == kTransparentColourAdded ? 18 : 0));
            EXPECT_NE(std::search(kept.begin(), kept.end(), trns, trns + 4), kept.end());
            EXPECT_EQ(dataOf(kept), dataOf(c.bytes));
            break;
        case kEncodedAgain:
            EXPECT_NE(dataOf(kept), dataOf(c.bytes));
            break;
        }
        std::vector<uint8_t> encoded;
        ASSERT_TRUE(EncodePngToMemory(decoded, encoded, kPngQuickLevel));
        CZR_ImagePng fromKept, fromEncoded;
        ASSERT_TRUE(fromKept.DecodeMemory(kept.data(), kept.size()));
        ASSERT_TRUE(fromEncoded.DecodeMemory(encoded.data(), encoded.size()));
        EXPECT_EQ(fromKept.GetWidth(), decoded.GetWidth());
        EXPECT_EQ(fromKept.GetBitsPerPixel(), fromEncoded.GetBitsPerPixel());
        EXPECT_EQ(Rgba(fromKept), Rgba(fromEncoded));
    }
}

TEST_F(NuboObjectImageTest, LargePicturesGetAReducedPreviewAndAreShownAtTheirPhysicalSize)
{
    struct Case {
        int width, height, dpi, previewWidth, previewHeight;
    } cases[] = {{3000, 1500, 150, 720, 360}, {1200, 900, 150, 1200, 900}, {600, 300, 300, 600, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string path = WritePicture("p.png", c.width, c.height, c.dpi, false);
        CZR_NuboObjectImage image;
        ASSERT_TRUE(image.LoadFromFile(PathOf(path), nullptr));
        EXPECT_EQ(c.previewWidth, image.GetPreviewWidth());
        EXPECT_EQ(c.previewHeight, image.GetPreviewHeight());
        EXPECT_EQ(c.width, image.GetFullWidth());
        EXPECT_EQ(c.dpi, image.GetResolutionX());
        EXPECT_NEAR(c.width * 96.0 / c.dpi, image.GetCurveBox().maxX - image.GetCurveBox().minX, 1e-6);
        EXPECT_EQ(u"p.png", std::u16string(image.GetName().GetText()));
    }
}

TEST_F(NuboObjectImageTest, ClonesShareTheFilesAndTheLastOneDeletesThemButNotTheImportCopy)
{
    CZR_Image picture;
    FillPicture(picture, 8, 8, 1, 2, 3);
    auto image = std::make_unique<CZR_NuboObjectImage>();
    ASSERT_TRUE(image->SetImage(picture, 1));
    const FilePath imageFile = image->GetImageFile();
    const FilePath thumbnail = image->GetThumbnailFile();
    const FilePath importCopy = image->GetSourceFile();
    ASSERT_TRUE(imageFile.Exists());
    ASSERT_TRUE(thumbnail.Exists());
    ASSERT_TRUE(importCopy.Exists());

    std::unique_ptr<CZR_NuboObject> clone = image->Clone(kCloneGeometry, 0xFFFF);
    auto* cloned = dynamic_cast<CZR_NuboObjectImage*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_TRUE(cloned->GetImageFile().Equals(imageFile));
    EXPECT_EQ(2, CZR_NuboImageRefCache::GetCount(imageFile.GetFileName(false)));

    image.reset();
    EXPECT_TRUE(imageFile.Exists());
    clone.reset();
    EXPECT_FALSE(imageFile.Exists());
    EXPECT_FALSE(thumbnail.Exists());
    EXPECT_TRUE(importCopy.Exists());
}

TEST_F(NuboObjectImageTest, RefCacheIgnoresMissingFilesAndNamesThatDifferInCase)
{
    CZR_NuboObjectImage missing;
    CZR_NuboImageRefCache::AddRef(&missing);
    CZR_NuboImageRefCache::Release(&missing);

    const std::string a = Assets("shared.png");
    std::filesystem::create_directories(m_folder + "/Assets");
    std::ofstream(a) << "x";
    std::ofstream(Assets("shared_th.png")) << "x";
    NuboAssetFileTable table;
    table.AddRef(PathOf(a), PathOf(Assets("shared_th.png")));
    table.AddRef(PathOf(a), PathOf(Assets("shared_th.png")));
    table.Release(PathOf(Assets("SHARED.png")));
    EXPECT_EQ(2, table.GetCount(u"shared.png"));
    table.Release(PathOf(a));
    EXPECT_TRUE(Exists(a));
    table.Release(PathOf(a));
    EXPECT_FALSE(Exists(a));
    EXPECT_FALSE(Exists(Assets("shared_th.png")));
    EXPECT_EQ(0, table.GetCount(u"shared.png"));
}

TEST_F(NuboObjectImageTest, ImagesStayPrintOnlyIgnoreFillPatternsAndClampTheCrop)
{
    CZR_NuboObjectImage image;
    image.SetCutDrawType(kCutDrawCut);
    int32_t type = -1;
    image.GetCutDrawType(type);
    EXPECT_EQ(kCutDrawPrintCutPrint, type);
    EXPECT_TRUE(image.SetFillPattern(nullptr));
    EXPECT_EQ(nullptr, image.GetPatternObject());
    EXPECT_FALSE(image.IsCuttable());
    image.SetWeld(true);
    bool weld = true;
    image.GetWeld(weld);
    EXPECT_FALSE(weld);

    const PixelRect crop{-5, -3, 10, 12};
    image.SetCrop(&crop);
    ASSERT_NE(image.GetCrop(), nullptr);
    EXPECT_EQ(0, image.GetCrop()->left);
    EXPECT_EQ(0, image.GetCrop()->top);
    EXPECT_EQ(10, image.GetCrop()->right);
    image.SetCrop(nullptr);
    EXPECT_EQ(nullptr, image.GetCrop());
}

// The kept copy of a picture with soft edges reads back with the colours of the file, not multiplied
// by alpha: what reads it (drawing, image effects, exports, the fill pattern) takes them as straight,
// so multiplied colours would come out darker at every half-transparent pixel. The same holds for
// the copy a saved project brings back and the preview made from it.
TEST_F(NuboObjectImageTest, SemiTransparentPixelsReadBackWithTheFilesColours)
{
    const uint8_t alphas[4] = {0, 64, 128, 255};
    uint8_t pixels[16];
    for (int i = 0; i < 4; ++i) {
        pixels[4 * i] = 230;
        pixels[4 * i + 1] = 200;
        pixels[4 * i + 2] = 170;
        pixels[4 * i + 3] = alphas[i];
    }
    const std::string path = m_folder + "/soft.png";
    ASSERT_TRUE(WritePngFile(4, 1, 32, pixels, PathOf(path)));
    CZR_NuboObjectImage image;
    CZR_Image imported;
    ASSERT_TRUE(image.LoadFromFileKeeping(PathOf(path), imported));
    ASSERT_EQ(kImageFormatPng, image.GetImageFormat());
    CZR_NuboObjectImage reopened;
    ASSERT_TRUE(ReadRecordInto(reopened, WriteRecordOf(image)));

    // What drawing the picture leaves on a surface, premultiplied as cairo keeps it.
    const auto drawn = [](const CZR_Image& picture) {
        CZR_NuboGraphicsContext context;
        std::vector<uint8_t> out;
        if (!context.CreateSurface(4, 1, kSurfaceArgb32) || !context.DrawImage(picture, 0, 0, false))
            return out;
        cairo_surface_flush(context.GetSurface());
        const uint8_t* data = cairo_image_surface_get_data(context.GetSurface());
        out.assign(data, data + 16);
        return out;
    };
    const std::vector<uint8_t> drawnImported = drawn(imported);
    ASSERT_EQ(16u, drawnImported.size());
    for (const CZR_NuboObjectImage* object : {&image, &reopened}) {
        SCOPED_TRACE(object == &image ? "kept copy" : "reopened");
        CZR_Image picture;
        ASSERT_TRUE(object->ReadImage(picture));
        ASSERT_EQ(32, picture.GetBitsPerPixel());
        const std::vector<uint8_t> read = Rgba(picture);
        for (int i = 1; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(std::vector<uint8_t>(pixels + 4 * i, pixels + 4 * i + 4),
                      std::vector<uint8_t>(read.begin() + 4 * i, read.begin() + 4 * i + 4));
        }
        EXPECT_EQ(0, read[3]);
        EXPECT_EQ(drawnImported, drawn(picture));
    }
    // The reopened picture's preview, which the page shows, is made from the kept copy.
    CZR_Image preview;
    ASSERT_TRUE(DecodePictureFile(reopened.GetThumbnailFile(), preview, nullptr));
    EXPECT_EQ(drawnImported, drawn(preview));
}

TEST_F(NuboObjectImageTest, RecordCarriesThePictureAndReadsBackAsANewFileSet)
{
    const std::string path = WritePicture("round.jpg", 30, 20, 150, true);
    CZR_NuboObjectImage image;
    ASSERT_TRUE(image.LoadFromFile(PathOf(path), nullptr));
    image.Move(1.0, 0.5, kMatrixCommit);
    const std::vector<uint8_t> bytes = WriteRecordOf(image);

    CZR_NuboObjectImage copy;
    ASSERT_TRUE(ReadRecordInto(copy, bytes));
    EXPECT_EQ(u"round.jpg", std::u16string(copy.GetName().GetText()));
    EXPECT_EQ(kImageFormatJpeg, copy.GetImageFormat());
    EXPECT_EQ(30, copy.GetFullWidth());
    EXPECT_EQ(20, copy.GetFullHeight());
    EXPECT_FALSE(copy.GetImageFile().Equals(image.GetImageFile()));
    EXPECT_EQ(Bytes(path), Bytes(std::string(copy.GetImageFile().GetNativePath())));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(image.GetMatrix().m[r][c], copy.GetImageMatrix().m[r][c]);
    EXPECT_NEAR(image.GetCurveBox().minX, copy.GetCurveBox().minX, 1e-6);
    EXPECT_NEAR(image.GetCurveBox().maxY, copy.GetCurveBox().maxY, 1e-6);
}

TEST_F(NuboObjectImageTest, DamagedRecordsFailAndLeaveTheObjectEmpty)
{
    const std::string path = WritePicture("d.png", 12, 10, 96, false);
    CZR_NuboObjectImage image;
    ASSERT_TRUE(image.LoadFromFile(PathOf(path), nullptr));
    const std::vector<uint8_t> good = WriteRecordOf(image);

    std::vector<std::vector<uint8_t>> damaged;
    for (size_t cut : {size_t(0), size_t(3), size_t(12), good.size() / 2, good.size() - 1})
        damaged.emplace_back(good.begin(), good.begin() + cut);
    // Absurd picture sizes and lengths: name length is at offset 8, the sizes follow name and r2.
    const size_t nameLength = good[8] | (good[9] << 8);
    const size_t sizes = 10 + nameLength + 4;
    for (size_t field : {sizes, sizes + 4, sizes + 9}) {
        std::vector<uint8_t> bytes = good;
        bytes[field] = bytes[field + 1] = bytes[field + 2] = bytes[field + 3] = 0xFF;
        damaged.push_back(bytes);
    }
    SeedProgramRandom(5);
    for (int i = 0; i < 50; ++i) {
        std::vector<uint8_t> bytes(ProgramRand() % 200);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(ProgramRand());
        damaged.push_back(bytes);
    }
    for (const auto& bytes : damaged) {
        CZR_NuboObjectImage copy;
        (void)ReadRecordInto(copy, bytes);
    }
    for (size_t i = 0; i < 3 + 5; ++i) {
        CZR_NuboObjectImage copy;
        EXPECT_FALSE(ReadRecordInto(copy, damaged[i])) << i;
        EXPECT_EQ(0, copy.OwnPathList().Count());
    }
}

TEST_F(NuboObjectImageTest, FillAlphaIsAppliedOnceWhenThePictureIsPainted)
{
    CZR_Image picture;
    FillPicture(picture, 10, 10, 255, 0, 0);
    CZR_NuboObjectImage image;
    ASSERT_TRUE(image.SetImage(picture, 2));
    for (double alpha : {1.0, 0.5}) {
        image.SetFillAlpha(alpha);
        CZR_NuboGraphicsContext context;
        ASSERT_TRUE(context.CreateSurface(10, 10, kSurfaceArgb32));
        image.Draw(context, 0x2, 0, 0);
        cairo_surface_flush(context.GetSurface());
        const uint8_t* data = cairo_image_surface_get_data(context.GetSurface());
        EXPECT_NEAR(alpha * 255, data[5 * cairo_image_surface_get_stride(context.GetSurface()) + 4 * 5 + 3], 1);
    }
}

TEST_F(NuboObjectImageTest, RelinkingLoadsTheReplacementIntoEveryListedImage)
{
    const std::string first = WritePicture("first.png", 20, 10, 96, false);
    const std::string replacement = WritePicture("second.png", 30, 15, 96, false);
    CZR_NuboObjectImage a;
    CZR_NuboObjectImage b;
    ASSERT_TRUE(a.LoadFromFile(PathOf(first), nullptr));
    ASSERT_TRUE(b.LoadFromFile(PathOf(first), nullptr));
    TestShapeForRelink shape;
    std::map<std::u16string, NuboMissingImage> missing;
    missing[u"first.png"] = NuboMissingImage{PathOf(replacement), {&a, &b, &shape}};
    missing[u"gone.png"] = NuboMissingImage{PathOf(m_folder + "/nowhere.png"), {&a}};
    EXPECT_EQ(2, RelinkMissingImages(missing));
    EXPECT_EQ(30, a.GetFullWidth());
    EXPECT_EQ(15, b.GetFullHeight());
    EXPECT_TRUE(a.GetSourceFile().Equals(PathOf(replacement)));
    EXPECT_TRUE(a.GetImageFile().Exists()); // the failed relink to a missing file kept the picture
}

TEST_F(NuboObjectImageTest, GroupRecordsCarryTheirImages)
{
    const std::string path = WritePicture("child.png", 16, 8, 96, false);
    CZR_NuboObjectGroup group;
    auto image = std::make_unique<CZR_NuboObjectImage>();
    ASSERT_TRUE(image->LoadFromFile(PathOf(path), nullptr));
    group.AddChild(std::move(image));
    const std::vector<uint8_t> bytes = WriteRecordOf(group);
    CZR_NuboObjectGroup copy;
    ASSERT_TRUE(ReadRecordInto(copy, bytes));
    ASSERT_EQ(1u, copy.GetChildCount());
    auto* child = dynamic_cast<CZR_NuboObjectImage*>(copy.GetChild(0));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(16, child->GetFullWidth());
    EXPECT_TRUE(child->GetImageFile().Exists());
}

} // namespace unity_NuboObjectImageTest
