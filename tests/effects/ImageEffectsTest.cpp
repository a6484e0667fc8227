/*
 * Runs the image effects on pictures placed in a page and compares the bytes that come out. A
 * picture is built in memory, written as a PNG, loaded by an image object and selected; AddObjects
 * then turns the selection into source records, Update fills their filtered pictures and previews,
 * and ApplyToDocument puts the result into the image object. That order matters, since each step
 * works on what the one before left in the effect. Results are held against the original bytes,
 * against filters called directly and, where it is installed, against ImageMagick.
 */
#include "EffectsTestSupport.h"

#include "core/GraphicsContext.h"
#include "document/NuboObjectImage.h"
#include "document/NuboSelection.h"
#include "imaging/filters/ImageFilterBlackWhite.h"
#include "imaging/filters/ImageFilterHalftone.h"
#include "operations/effects/NuboImageFx.h"
#include "tests/document/AssetTestSupport.h"
#include "tests/support/RunTool.h"
#include "tests/support/TestSandbox.h"

#include <cmath>

namespace unity_ImageEffectsTest {

namespace {

// The helpers return values, so they check with EXPECT: a gtest ASSERT can be used only in
// functions returning void. A failed step is therefore reported, but the helper carries on.
class ImageEffectsTest : public AssetTest {
protected:
    // An image object of a grey ramp, 16 x 8 pixels at 96 dpi, at (x, y) inches.
    CZR_NuboObjectImage* AddImage(CZR_NuboObject& parent, const std::string& name, double x, double y)
    {
        CZR_Image picture;
        EXPECT_TRUE(picture.Create(16, 8, 32));
        uint8_t* p = picture.GetPixels();
        // The grey depends on the column alone: 0, 16, 32 up to 240, the same in all 8 rows, with
        // full alpha. Column 3, for example, is 48.
        for (int i = 0; i < 16 * 8; ++i, p += 4)
            p[0] = p[1] = p[2] = static_cast<uint8_t>((i % 16) * 16), p[3] = 255;
        return AddPicture(parent, name, x, y, picture);
    }
    // An image object of the picture, written as the PNG file `name` of the test's folder.
    CZR_NuboObjectImage* AddPicture(CZR_NuboObject& parent, const std::string& name, double x, double y,
                                    CZR_Image& picture)
    {
        // The resolution has to be set before encoding for the file to carry it. At 96 dpi a
        // picture 16 pixels wide measures 16 / 96 of an inch.
        picture.SetDpi(96, 96);
        std::vector<uint8_t> png;
        EXPECT_TRUE(EncodePngToMemory(picture, png));
        const std::string path = m_folder + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is loaded below.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        auto image = std::make_unique<CZR_NuboObjectImage>();
        EXPECT_TRUE(image->LoadFromFile(PathOf(path), nullptr));
        // The layer or group takes over ownership here; the raw pointer returned is valid as long
        // as the object stays in the document.
        CZR_NuboObjectImage* raw = AddTo(parent, std::move(image));
        raw->Move(x, y, kMatrixCommit);
        return raw;
    }
    static std::vector<uint8_t> PixelsOf(const CZR_NuboObjectImage& image)
    {
        CZR_Image picture;
        EXPECT_TRUE(image.ReadImage(picture));
        // The cast comes first so that the product is computed in size_t and not in int. The rows
        // are read as one run, without padding between them.
        const size_t bytes =
            static_cast<size_t>(picture.GetWidth()) * picture.GetHeight() * picture.GetBitsPerPixel() / 8;
        return {picture.GetPixels(), picture.GetPixels() + bytes};
    }
};

} // namespace

TEST_F(ImageEffectsTest, ImagesOfTheSelectionGiveRecordsAndASecondUpdateReplacesPictures)
{
    PageFixture f;
    auto* group = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
    auto* a = AddImage(*group, "a.png", 1, 1);
    // A shape between the two images: it must give no record and must not widen the bounds, which
    // would otherwise start at 0 instead of 1.
    AddTo(*group, RectInches(0, 0, 1, 1));
    auto* b = AddImage(*group, "b.png", 3, 2);
    group->Refresh(0);
    CZR_NuboSelection selection(f.page);
    selection.Select(group, false, true);
    CZR_NuboImageFxBlackWhite fx;
    EXPECT_TRUE(fx.AddObjects(selection, 0));
    // The records follow the order of the children in the group, a before b.
    ASSERT_EQ(fx.Sources().size(), 2u);
    EXPECT_EQ(fx.Sources()[0].first, a);
    EXPECT_EQ(fx.Sources()[1].first, b);
    EXPECT_NEAR(fx.Bounds().x1, 1.0, 1e-6);
    EXPECT_NEAR(fx.Bounds().y1, 1.0, 1e-6);
    // The right and bottom edges come from b: 3 + 16 / 96 is about 3.167 and 2 + 8 / 96 about
    // 2.083 inches.
    EXPECT_NEAR(fx.Bounds().x2, 3 + 16.0 / 96, 1e-6);
    EXPECT_NEAR(fx.Bounds().y2, 2 + 8.0 / 96, 1e-6);

    ASSERT_TRUE(fx.Update());
    const CZR_Image* first = fx.Sources()[0].second->filteredImage.get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(fx.Sources()[0].second->previewObject, nullptr);
    // Four bytes a pixel put pixel 3 of the first row at byte 12; its grey is 3 * 16 = 48.
    EXPECT_EQ(first->GetPixels()[3 * 4], 0); // grey 48 is black at 128
    fx.settings.threshold = 40;
    ASSERT_TRUE(fx.Update());
    // The picture is fetched from the record again, because the second update may have freed the
    // one that first points to.
    ASSERT_NE(fx.Sources()[0].second->filteredImage, nullptr);
    EXPECT_EQ(fx.Sources()[0].second->filteredImage->GetPixels()[3 * 4], 255); // and white at 40
    EXPECT_EQ(fx.MakeResultGroup()->GetChildCount(), 2u);
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(400, 300, kSurfaceArgb32));
    // No pixels are checked here; the call just has to get through with two finished results.
    fx.DrawResults(context);
}

TEST_F(ImageEffectsTest, NeutralSettingsKeepEveryByteAndApplyKeepsPlaceAndTransform)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
    auto* image = AddImage(*layer, "c.png", 2, 1);
    // Unequal factors make a transform that is dropped, or applied twice, show up in the box
    // compared below.
    image->Scale(2.0, 1.5, kMatrixCommit);
    const std::vector<uint8_t> before = PixelsOf(*image);
    const PathBox box = image->GetCurveBox();
    CZR_NuboSelection selection(f.page);
    selection.Select(image, false, true);

    CZR_NuboImageFxBrightness brightness;
    for (CZR_NuboImageFx* fx : std::initializer_list<CZR_NuboImageFx*>{&brightness}) {
        fx->AddObjects(selection, 0);
        ASSERT_TRUE(fx->Update());
        const CZR_Image* filtered = fx->Sources()[0].second->filteredImage.get();
        ASSERT_NE(filtered, nullptr);
        const size_t bytes =
            static_cast<size_t>(filtered->GetWidth()) * filtered->GetHeight() * filtered->GetBitsPerPixel() / 8;
        // Comparing whole vectors also compares their lengths, so a change of size or bit depth
        // fails as well.
        EXPECT_EQ(std::vector<uint8_t>(filtered->GetPixels(), filtered->GetPixels() + bytes), before);
    }

    CZR_NuboImageFxBlackWhite bw;
    bw.AddObjects(selection, 0);
    ASSERT_TRUE(bw.Update());
    ASSERT_TRUE(bw.ApplyToDocument(nullptr));
    EXPECT_EQ(layer->GetChildCount(), 1u);
    // The object itself must stay in the layer and take the new picture, so pointers to it remain
    // valid after applying.
    EXPECT_EQ(layer->GetChild(0), image);
    const PathBox after = image->GetCurveBox();
    EXPECT_NEAR(after.minX, box.minX, 1e-6);
    EXPECT_NEAR(after.maxX, box.maxX, 1e-6);
    EXPECT_NEAR(after.maxY, box.maxY, 1e-6);
    const std::vector<uint8_t> now = PixelsOf(*image);
    ASSERT_EQ(now.size(), before.size());
    for (size_t i = 0; i < now.size(); i += 4) {
        EXPECT_TRUE(now[i] == 0 || now[i] == 255) << i;
        // The ramp's greys 112, 128, 144 and 160 lie too near the threshold and need only be pure
        // black or white. Those up to 96 must turn black and those from 176 white. The loop looks
        // at the first channel of each pixel.
        if (before[i] < 100 || before[i] > 160) {
            EXPECT_EQ(now[i] == 255, before[i] > 160) << i << " " << int(before[i]);
        }
    }
}

// A picture with soft edges goes into an effect with the file's colours: multiplied by alpha, its
// half-transparent pixels would come out of even a neutral effect darker.
TEST_F(ImageEffectsTest, SemiTransparentPixelsReachTheEffectWithTheFilesColours)
{
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroup>());
    CZR_Image picture;
    ASSERT_TRUE(picture.Create(4, 1, 32));
    const uint8_t alphas[4] = {0, 64, 128, 255};
    for (int i = 0; i < 4; ++i) {
        uint8_t* p = picture.GetPixels() + 4 * i;
        // One colour at four alphas: multiplied by alpha, the 230 of the third pixel would come
        // out near 230 * 128 / 255 = 115.
        p[0] = 230, p[1] = 200, p[2] = 170, p[3] = alphas[i];
    }
    const std::vector<uint8_t> file(picture.GetPixels(), picture.GetPixels() + 16);
    auto* image = AddPicture(*layer, "soft.png", 1, 1, picture);
    CZR_NuboSelection selection(f.page);
    selection.Select(image, false, true);
    CZR_NuboImageFxBrightness brightness;
    brightness.AddObjects(selection, 0);
    ASSERT_TRUE(brightness.Update());
    const CZR_Image* filtered = brightness.Sources()[0].second->filteredImage.get();
    ASSERT_NE(filtered, nullptr);
    ASSERT_EQ(32, filtered->GetBitsPerPixel());
    const std::vector<uint8_t> out(filtered->GetPixels(), filtered->GetPixels() + 16);
    // The first pixel has alpha 0, so its colour can't be seen and isn't compared; just its alpha
    // is checked, on the next line.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 4, file.end()), std::vector<uint8_t>(out.begin() + 4, out.end()));
    EXPECT_EQ(0, out[3]);
}

TEST_F(ImageEffectsTest, AnUnreadablePictureKeepsNoFilteredImage)
{
    PageFixture f;
    // An image object that never loaded a file stands for the unreadable picture.
    auto* empty = f.Layer(std::make_unique<CZR_NuboObjectImage>());
    CZR_NuboSelection selection(f.page);
    selection.Select(empty, false, true);
    CZR_NuboImageFxGrayscale fx;
    fx.AddObjects(selection, 0);
    // A picture that can't be read is no failure of the update; its record, if there is one,
    // simply stays without results.
    EXPECT_TRUE(fx.Update());
    for (const auto& entry : fx.Sources()) {
        EXPECT_EQ(entry.second->filteredImage, nullptr);
        EXPECT_EQ(entry.second->previewObject, nullptr);
    }
    EXPECT_TRUE(fx.ApplyToDocument(nullptr));
}

// Every halftone choice of the dialog reaches the picture: the matrix and pattern of the dithering
// kind and the kernel of the diffusion kind, each giving what its filter gives and each differing
// from the others.
TEST_F(ImageEffectsTest, HalftoneUsesItsKindKernelMatrixAndPattern)
{
    CZR_Image picture;
    ASSERT_TRUE(picture.Create(16, 16, 24));
    uint8_t* p = picture.GetPixels();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x, p += 3) {
            // Three channels that vary differently, across, down and along the diagonals, give the
            // settings enough detail to produce different dots.
            p[0] = static_cast<uint8_t>(x * 16);
            p[1] = static_cast<uint8_t>(y * 16);
            p[2] = static_cast<uint8_t>(((x + y) % 3) * 120);
        }
    PageFixture f;
    auto* image = AddPicture(*f.Layer(std::make_unique<CZR_NuboObjectGroup>()), "h.png", 0, 0, picture);
    // Read back through the object, as the effect's input is, because the depth it delivers need
    // not be the 24 bits written. The byte count and the choice of reference filter below follow
    // from this depth.
    CZR_Image source;
    ASSERT_TRUE(image->ReadImage(source));
    const size_t bytes = static_cast<size_t>(source.GetWidth()) * source.GetHeight() * source.GetBitsPerPixel() / 8;
    // Reads as many bytes as the source has, so it must be given pictures of the same size and
    // depth.
    const auto bytesOf = [bytes](const CZR_Image& i) {
        return std::vector<uint8_t>(i.GetPixels(), i.GetPixels() + bytes);
    };

    // The first five rows are ordered dithering with matrix and pattern varied in turn; the last
    // three are diffusion, where the kernel alone changes.
    const struct {
        int kind, kernel, matrix, pattern;
    } cases[] = {{0, 0, 2, 1}, {0, 0, 4, 1}, {0, 0, 8, 1}, {0, 0, 8, 0}, {0, 0, 8, 2},
                 {1, 0, 8, 1}, {1, 1, 8, 1}, {1, 2, 8, 1}};
    CZR_NuboSelection selection(f.page);
    selection.Select(image, false, true);
    std::vector<std::vector<uint8_t>> results;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.kernel << " " << c.matrix << " " << c.pattern);
        CZR_Image copy, expected;
        ASSERT_TRUE(image->ReadImage(copy));
        ASSERT_TRUE(expected.Create(copy.GetWidth(), copy.GetHeight(), copy.GetBitsPerPixel()));
        std::copy(copy.GetPixels(), copy.GetPixels() + bytes, expected.GetPixels());
        if (c.kind == 0) {
            CZR_ImageFilterBlackWhite filter;
            filter.SetMethod(kDitherOrdered);
            filter.SetMatrixSize(c.matrix);
            filter.SetPattern(c.pattern);
            ASSERT_TRUE(filter.ApplyTo(copy, expected, nullptr));
        } else if (copy.GetBitsPerPixel() == 24) {
            CZR_ImageFilterHalftone filter;
            filter.mode = 1;
            filter.kernel = c.kernel;
            ASSERT_TRUE(filter.ApplyTo(copy, expected, nullptr));
        } else {
            // Pictures with alpha are diffused to black and white at the halftone's threshold.
            CZR_ImageFilterBlackWhite filter;
            // The threshold is taken from a default halftone filter, so the reference follows that
            // default if it changes.
            filter.SetThreshold(CZR_ImageFilterHalftone().threshold);
            filter.SetMethod(c.kernel == 1 ? kDitherStucki : c.kernel == 2 ? kDitherJarvis : kDitherFloydSteinberg);
            ASSERT_TRUE(filter.ApplyTo(copy, expected, nullptr));
        }

        // A new effect for each case keeps records and settings of the previous one out of the
        // result.
        CZR_NuboImageFxHalftone fx;
        fx.settings.halftoneMode = c.kind;
        fx.settings.ditherMethod = c.kernel;
        fx.settings.matrixSize = c.matrix;
        fx.settings.pattern = c.pattern;
        fx.AddObjects(selection, 0);
        ASSERT_EQ(fx.Sources().size(), 1u);
        ASSERT_TRUE(fx.Update());
        const CZR_Image* filtered = fx.Sources()[0].second->filteredImage.get();
        ASSERT_NE(filtered, nullptr);
        EXPECT_EQ(bytesOf(*filtered), bytesOf(expected));
        EXPECT_NE(bytesOf(*filtered), bytesOf(source));
        // Equality with the filter alone would still hold if effect and filter both ignored a
        // setting; two equal cases give that away.
        for (const auto& earlier : results)
            EXPECT_NE(bytesOf(*filtered), earlier);
        results.push_back(bytesOf(*filtered));
    }
}

// ImageMagick's threshold on the average of the three channels is the black and white rule: every
// grey level, and colours whose channels average to a whole number, come out alike.
TEST_F(ImageEffectsTest, BlackAndWhiteAt128MatchesImageMagickThreshold)
{
    std::string quantum;
    // Thresholds given to convert as plain numbers are in units of its quantum range, 255 or 65535
    // depending on the build, so the range is asked for first.
    if (!RunTool({"convert", "xc:", "-format", "%[fx:QuantumRange]", "info:"}, &quantum))
        GTEST_SKIP() << "ImageMagick's convert is not installed (imagemagick)";
    const long range = std::strtol(quantum.c_str(), nullptr, 10);
    ASSERT_TRUE(range == 255 || range == 65535) << quantum;

    CZR_Image picture;
    // 64 * 8 = 512 pixels: the first 256 hold every grey level, the other 256 mixed colours.
    ASSERT_TRUE(picture.Create(64, 8, 32));
    uint8_t* p = picture.GetPixels();
    for (int i = 0; i < 64 * 8; ++i, p += 4) {
        if (i < 256) {
            p[0] = p[1] = p[2] = static_cast<uint8_t>(i);
        } else {
            p[0] = static_cast<uint8_t>(i * 37);
            p[1] = static_cast<uint8_t>(i * 91);
            int blue = (i * 53) % 250;
            // Raises blue by 0 to 2 until the sum of the channels divides by 3, so rounding of the
            // average can't make the two programs differ. At i = 256 red and green wrap to 0 and
            // blue is 68, which becomes 69, an average of 23. Blue is at most 249 before this, so
            // it still fits a byte.
            blue += (3 - (p[0] + p[1] + blue) % 3) % 3;
            p[2] = static_cast<uint8_t>(blue);
        }
        p[3] = 255;
    }
    PageFixture f;
    auto* image = AddPicture(*f.Layer(std::make_unique<CZR_NuboObjectGroup>()), "ramp.png", 0, 0, picture);
    CZR_NuboSelection selection(f.page);
    selection.Select(image, false, true);
    CZR_NuboImageFxBlackWhite fx;
    // The threshold handed to convert below is worked out from 128, so the effect's default has to
    // be just that.
    ASSERT_EQ(fx.settings.threshold, 128);
    fx.AddObjects(selection, 0);
    ASSERT_TRUE(fx.Update());
    const CZR_Image* filtered = fx.Sources()[0].second->filteredImage.get();
    ASSERT_NE(filtered, nullptr);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePngToMemory(*filtered, png));
    const std::filesystem::path folder = TestFolder();
    const std::string ours = (folder / "ours.png").string();
    const std::string theirs = (folder / "theirs.png").string();
    std::ofstream(ours, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());

    // 128 on a scale of 255 stays 128; on one of 65535 it is 128 * 257 = 32896, with no remainder
    // in either case.
    const std::string threshold = std::to_string(128 * range / 255);
    // Both sides start from the same ramp.png that the helper wrote.
    ASSERT_TRUE(RunTool({"convert", m_folder + "/ramp.png", "-intensity", "Average", "-threshold", threshold, theirs}));
    // compare exits 0 only when the absolute error count (differing pixels) is 0.
    EXPECT_EQ(RunProgram({"compare", "-metric", "AE", ours, theirs, "null:"}), 0) << ours << " against " << theirs;
}

} // namespace unity_ImageEffectsTest
