// Images, pattern and gradient fills, decorations, canvas groups and the appearance look-ups of
// the nested object tree through a save and an open.

#include "core/AppFolders.h"
#include "core/Base64.h"
#include "core/Gradient.h"
#include "cutters/CutMaterialPresetManager.h"
#include "document/LineStyle.h"
#include "document/NuboFillPattern.h"
#include "document/NuboImageRefCache.h"
#include "document/NuboObjectCanvas.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectRoot.h"
#include "document/PenLibrary.h"
#include "document/services/EffectSettings.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/RasterImporters.h"
#include "core/XmlWriter.h"
#include "project/NuboZorpV2.h"
#include "project/NuboZorpV3.h"
#include "project/NuboZorpV4.h"
#include "project/NuboZorpV5.h"
#include "tests/project/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <sstream>

namespace unity_ZorpImagesFillsTest {

namespace fs = std::filesystem;

namespace {

// Pictures are decoded by the importers the program installs at start.
class RasterImporterEnvironment : public ::testing::Environment {
public:
    // Creates the registry only when there is none, so importers that another part of the test
    // program installed are neither replaced nor registered twice. GoogleTest calls this once,
    // before the first test.
    void SetUp() override
    {
        if (!GetMediaImporterRegistry())
            RegisterRasterImporters(*CreateMediaImporterRegistry());
    }
};

// The initialiser is what matters: it registers the environment before main runs the tests.
// GoogleTest owns the object from then on, so it must not be deleted here.
const ::testing::Environment* const g_importers = ::testing::AddGlobalTestEnvironment(new RasterImporterEnvironment);

// The tree with every decoration and fill of each object, numbers to three decimals.
void Dump(const CZR_NuboObject& object, std::ostringstream& out)
{
    // Each object becomes kind#id[ paths, decorations, children ], so "2#41[" opens object 41 of
    // kind 2. The tests search for these pieces literally, so a change to a format string here
    // means changing the expected texts too. snprintf cuts a piece at 159 characters and never
    // overruns.
    char buffer[160];
    out << object.GetKind() << '#' << object.GetObjectId() << '[';
    // Z marks a closed path and o an open one. Only the base coordinates follow, so a change of
    // node kind does not show in the dump.
    for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths()) {
        out << (subPath->closed ? 'Z' : 'o') << ':';
        for (const auto& node : subPath->Nodes()) {
            std::snprintf(buffer, sizeof buffer, "%.3f %.3f;", node->baseX, node->baseY);
            out << buffer;
        }
    }
    if (const auto* r = object.GetRhinestoneSettings()) {
        std::snprintf(buffer, sizeof buffer, " R%.3f/%.3f/%d/%d", r->stoneSize, r->spacing, r->fill, r->secondFlag);
        out << buffer;
    }
    if (const auto* l = object.GetLatticeSettings()) {
        std::snprintf(buffer, sizeof buffer, " L%.3f/%.3f/%.3f/%.3f/%d/%u", l->width, l->gap, l->angle, l->rotate,
                      l->inverse, l->lines);
        out << buffer;
    }
    if (const auto* f = object.GetLineFillSettings()) {
        std::snprintf(buffer, sizeof buffer, " F%.3f/%.3f/%d/%d/%d", f->spacing, f->angle, f->extraDirections,
                      f->alternate, f->keepOutline);
        out << buffer;
    }
    if (const auto* p = object.GetPierceSettings()) {
        std::snprintf(buffer, sizeof buffer, " P%.3f", p->value);
        out << buffer;
    }
    // Starts as null because the look-up hands its result back through the reference; a null
    // afterwards means there is no pattern to write.
    CZR_NuboFillPattern* pattern = nullptr;
    object.GetFillPattern(pattern);
    if (pattern) {
        std::snprintf(buffer, sizeof buffer, " T%.3f/%.3f/%.3f/%.3f/%d/%d/%d/%.0fx%.0f", pattern->originX,
                      pattern->width, pattern->height, pattern->rotate, pattern->offsetType, pattern->mirrorHorizontal,
                      pattern->sourceType, pattern->pictureWidth, pattern->pictureHeight);
        // The sign tells whether the pattern's temporary file exists, which separates a loaded
        // picture, "6x4+", from a pattern that has only its numbers, "1x1-".
        out << buffer << (pattern->temporaryFile.Exists() ? "+" : "-");
    }
    CZR_NuboGradient* gradient = nullptr;
    object.GetGradient(gradient);
    if (gradient) {
        // Takes one number each from the display, applied and initial geometry. A difference in
        // their other members leaves the dump unchanged.
        std::snprintf(buffer, sizeof buffer, " G%d/%.3f/%.3f/%.3f", gradient->type, gradient->display.start.x,
                      gradient->applied.end.y, gradient->initial.radius2.x);
        out << buffer;
        // The matrix's stretch is what draws a radial gradient as an ellipse.
        const GradientMatrix& m = gradient->matrix;
        // The identity is left out, so gradients that were never stretched have no M part. The
        // comparison is exact, and the two other entries of these rows are not looked at.
        if (m.m[0][0] != 1.0 || m.m[0][1] != 0.0 || m.m[1][0] != 0.0 || m.m[1][1] != 1.0) {
            std::snprintf(buffer, sizeof buffer, " M%.3f/%.3f/%.3f/%.3f", m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1]);
            out << buffer;
        }
        for (size_t i = 0; i < gradient->GetStopCount(); ++i) {
            const CZR_NuboGradientStop* stop = gradient->GetStop(i);
            // Offset, colour as a decimal number, opacity: a stop of 0x00FF00 at 0.5 with opacity
            // 0.25 gives ",0.500:65280:0.250".
            std::snprintf(buffer, sizeof buffer, ",%.3f:%u:%.3f", stop->offset, stop->color, stop->opacity);
            out << buffer;
        }
    }
    // The path comes after the decorations and right before the children with nothing between,
    // which is why the expected text reads " Cother.svg2#53[".
    if (const auto* canvas = dynamic_cast<const CZR_NuboObjectCanvas*>(&object))
        out << " C" << FilePath(canvas->GetSourcePath()).GetNativePath();
    // Children follow in their stored order inside the parent's brackets, so both a changed order
    // and a changed nesting alter the text.
    for (const auto& child : object.GetChildren())
        Dump(*child, out);
    out << ']';
}

std::string DumpPage(CZR_NuboDocument& document)
{
    // Covers the first page only. Its canvas is held outside the root's children, so it is dumped
    // separately and its text follows the root's without a separator.
    std::ostringstream out;
    Dump(*document.GetPage(0)->GetRoot(), out);
    if (const CZR_NuboObjectCanvas* canvas = document.GetPage(0)->GetCanvas())
        Dump(*canvas, out);
    return out.str();
}

fs::path MakePicture(const std::string& name, const std::string& colour, const char* size = "7x5")
{
    const fs::path path = ProjectFolder() / name;
    // The extension of the name chooses the picture format, and the default size is 7 wide and 5
    // high. A failed run is only recorded, and the path is returned anyway, so the loading that
    // follows fails too.
    EXPECT_EQ(RunProgram({"convert", "-size", size, "xc:" + colour, path.string()}), 0) << "ImageMagick's convert";
    return path;
}

template <typename Zorp> bool Save(CZR_NuboDocument& document, const fs::path& path, uint32_t flags = kZorpSaveModeBare)
{
    // Reseeding before each write gives equal documents equal bytes. Without it two saves could
    // differ in their mask keys alone, and the text comparison of repeated saves would mean
    // nothing.
    CZR_NuboZorp::SeedMaskKeys(11);
    Zorp zorp;
    return zorp.WriteFile(PathOf(path), &document, flags);
}

template <typename Zorp> std::unique_ptr<CZR_NuboDocument> Open(const fs::path& path, bool* partly = nullptr)
{
    // Starts without pages, so a page found afterwards came from the file. A failed read is
    // recorded and the document is still returned, which means callers have to check what they
    // take from it.
    auto document = MakeDocument(0);
    Zorp zorp;
    EXPECT_TRUE(zorp.ReadFile(PathOf(path), document.get(), 0)) << path;
    if (partly)
        *partly = zorp.IsPartlyRead();
    return document;
}

// A page of one shape per decoration and fill, a group, a layer folder and a generic object.
std::unique_ptr<CZR_NuboDocument> DecoratedDocument(int version)
{
    // The order of the children is relied on elsewhere: the gradient is child 0 and the pattern
    // child 1, and the snapshot test fetches the pattern by that index.
    auto document = MakeDocument(1);
    CZR_NuboPage& page = *document->GetPage(0);
    int32_t id = 20;
    // The rectangle uses the number before it is raised, the object the one after: the first spans
    // 20 to 30 and has the id 21, the next 21 to 31 with the id 22. At most six are made, so ids
    // end at 26, clear of the 40s and 50s used below.
    auto decorated = [&](auto decorate) {
        CZR_NuboObjectShape* shape = AddRectangle(page, id, 0, id + 10, 8);
        shape->SetObjectId(++id);
        decorate(*shape);
    };
    decorated([](CZR_NuboObject& shape) {
        CZR_NuboGradient gradient;
        gradient.SetRadial(1, 2, 3, 4, 5, 6);
        gradient.type = kGradientRadial;
        // The arguments are colour, offset and opacity in that order, as the dump shows.
        gradient.SetStop(0x00FF00, 0.5f, 0.25f);
        GradientMatrix squash;
        // Sets only the second row of the matrix, which the dump must show as "
        // M1.000/0.000/0.500/0.250". Being different from the identity is what makes the M part
        // appear at all.
        squash.m[1][1] = 0.25;
        squash.m[1][0] = 0.5;
        gradient.Transform(squash, kGradientTransformCommit);
        shape.SetGradient(&gradient, nullptr);
        shape.SetFillType(kFillGradient);
    });
    // Made outside the lambda because the pattern loads from the file. Its size of 6 by 4 comes
    // back in the dump as "6x4".
    const fs::path tile = MakePicture("tile.png", "green", "6x4");
    decorated([&](CZR_NuboObject& shape) {
        CZR_NuboFillPattern pattern;
        EXPECT_TRUE(pattern.SetImage(PathOf(tile), nullptr));
        // Only the width is changed; the height stays at the 1.000 that the expected dump shows
        // beside it.
        pattern.width = 0.5;
        pattern.rotate = 30;
        pattern.offsetType = kPatternOffsetRow;
        pattern.mirrorHorizontal = true;
        pattern.sourceType = kPatternSourceFile;
        shape.SetFillPattern(&pattern);
        shape.SetFillType(kFillPattern);
    });
    decorated([version](CZR_NuboObject& shape) {
        CZR_NuboRhinestoneSettings settings;
        settings.stoneSize = 2.5;
        settings.spacing = 1.25;
        settings.fill = true;
        // Tied to the version because the document is compared with what was read back. A
        // version-4 file drops the flag, so setting it there would make that comparison fail.
        settings.secondFlag = version >= 5; // a version-5 flag
        shape.SetRhinestoneSettings(&settings, false);
    });
    decorated([](CZR_NuboObject& shape) {
        CZR_NuboLatticeSettings settings;
        settings.width = 0.2;
        settings.gap = 0.4;
        settings.angle = 45;
        settings.rotate = 10;
        settings.inverse = true;
        settings.lines = CZR_NuboLatticeSettings::kVertical;
        shape.SetLatticeSettings(&settings, false);
    });
    // Leaving both kinds out for version 3 gives that document four decorated shapes instead of
    // six, and the checks for F and P are skipped to match.
    if (version >= 4) // line fills and pierce points came with version 4
        decorated([](CZR_NuboObject& shape) {
            CZR_NuboLineFillSettings settings;
            settings.spacing = 0.1;
            settings.angle = 15;
            settings.extraDirections = 2;
            settings.alternate = false;
            settings.keepOutline = true;
            shape.SetLineFillSettings(&settings, false);
        });
    if (version >= 4)
        decorated([](CZR_NuboObject& shape) {
            CZR_NuboPierceSettings pierce;
            pierce.value = 0.2;
            shape.SetPierceSettings(&pierce, false);
        });
    // Built from the inside out, since AddChild takes ownership and the local pointer is empty
    // afterwards. The result is folder 42 holding group 40 holding shape 41, dumped as
    // "16#42[1#40[2#41[".
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    group->SetObjectId(40);
    auto inner = std::make_unique<CZR_NuboObjectShape>();
    inner->SetObjectId(41);
    inner->OwnPathList().AddRectangle(ShapeRect{1, 1, 2, 3});
    group->AddChild(std::move(inner));
    auto folder = std::make_unique<CZR_NuboObjectGroupFolder>();
    folder->SetObjectId(42);
    folder->AddChild(std::move(group));
    page.GetRoot()->AddChild(std::move(folder));
    // Two canvases take different routes: number 50 belongs to the page itself, while number 52 is
    // an ordinary child of the root. Each has a shape inside, so a canvas that lost its content
    // would show.
    if (version >= 5) {
        auto canvas = std::make_unique<CZR_NuboObjectCanvas>();
        canvas->SetObjectId(50);
        // A folder and a space in the path check that it comes back exactly as it was set.
        canvas->SetSourcePath(FilePath(u"mats/Mat 12x12.svg"));
        auto onCanvas = std::make_unique<CZR_NuboObjectShape>();
        onCanvas->SetObjectId(51);
        onCanvas->OwnPathList().AddRectangle(ShapeRect{0, 0, 4, 4});
        canvas->AddChild(std::move(onCanvas));
        page.SetCanvas(std::move(canvas));
        auto grouped = std::make_unique<CZR_NuboObjectCanvas>();
        grouped->SetObjectId(52);
        grouped->SetSourcePath(FilePath(u"other.svg"));
        auto member = std::make_unique<CZR_NuboObjectShape>();
        member->SetObjectId(53);
        member->OwnPathList().AddRectangle(ShapeRect{2, 2, 3, 3});
        grouped->AddChild(std::move(member));
        page.GetRoot()->AddChild(std::move(grouped));
    }
    return document;
}

std::string AttributeOf(const std::string& text, const std::string& name, size_t from = 0)
{
    // The leading space and the closing =" make the name match whole: "img_data" finds neither
    // "img_data_sz" nor a longer name that ends in it. A missing attribute and an empty one both
    // give an empty string, and the value keeps its XML escapes.
    const std::string key = " " + name + "=\"";
    const size_t start = text.find(key, from);
    if (start == std::string::npos)
        return {};
    const size_t begin = start + key.size();
    return text.substr(begin, text.find('"', begin) - begin);
}

std::string ReadBytes(const fs::path& path)
{
    return ReadFileText(path);
}

std::string ImageFileOf(const CZR_NuboObject* object)
{
    // The cast gives null both for a null object and for another kind, so either of them gives an
    // empty path and no crash.
    const auto* image = dynamic_cast<const CZR_NuboObjectImage*>(object);
    return image ? FilePath(image->GetImageFile()).GetNativePath() : std::string();
}

} // namespace

TEST(ZorpDecorated, EveryKindComesBackByteForByte)
{
    // Saves three times with an open between each. The first file comes from a document built in
    // memory, so byte equality is asked only of the second and third, which both come from
    // documents that were read.
    for (int version : {3, 4, 5}) {
        SCOPED_TRACE(version);
        auto document = DecoratedDocument(version);
        const std::string ext = ".zorp" + std::to_string(version);
        auto save = [&](CZR_NuboDocument& d, const std::string& name) {
            const fs::path path = ProjectFolder() / name;
            // The version is known only at run time while the reader and writer are template
            // arguments, so each branch names its own class. A new version needs a branch in both
            // lambdas.
            return version == 3   ? Save<CZR_NuboZorpV3>(d, path)
                   : version == 4 ? Save<CZR_NuboZorpV4>(d, path)
                                  : Save<CZR_NuboZorpV5>(d, path);
        };
        auto open = [&](const std::string& name) {
            // Starts as true, so the check below passes only if Open really stored the reader's
            // answer.
            bool partly = true;
            const fs::path path = ProjectFolder() / name;
            auto opened = version == 3   ? Open<CZR_NuboZorpV3>(path, &partly)
                          : version == 4 ? Open<CZR_NuboZorpV4>(path, &partly)
                                         : Open<CZR_NuboZorpV5>(path, &partly);
            EXPECT_FALSE(partly) << name;
            return opened;
        };
        ASSERT_TRUE(save(*document, "s0" + ext));
        auto first = open("s0" + ext);
        ASSERT_TRUE(save(*first, "s1" + ext));
        auto second = open("s1" + ext);
        ASSERT_TRUE(save(*second, "s2" + ext));
        const std::string s1 = ReadProjectText(ProjectFolder() / ("s1" + ext));
        // Holds only because Save seeds the mask keys alike each time.
        EXPECT_EQ(s1, ReadProjectText(ProjectFolder() / ("s2" + ext)));
        const std::string dump = DumpPage(*first);
        EXPECT_EQ(dump, DumpPage(*second));
        // What the page held comes back, not just something stable (version 3 keeps no radial
        // anchor points).
        if (version >= 4) {
            EXPECT_EQ(DumpPage(*document), dump);
        }
        EXPECT_NE(dump.find("G1/"), std::string::npos) << dump;
        EXPECT_NE(dump.find(" M1.000/0.000/0.500/0.250"), std::string::npos) << dump;
        EXPECT_NE(dump.find(",0.500:65280:0.250"), std::string::npos) << dump;
        // The values set were width 0.5, rotation 30, row offset, mirrored and read from a file;
        // the final plus sign says the picture was there to be used.
        EXPECT_NE(dump.find(" T0.000/0.500/1.000/30.000/1/1/1/6x4+"), std::string::npos) << dump;
        EXPECT_NE(dump.find(version == 5 ? " R2.500/1.250/1/1" : " R2.500/1.250/1/0"), std::string::npos) << dump;
        EXPECT_NE(s1.find(version == 3 ? "<nubo3_data" : "<page"), std::string::npos);
        EXPECT_NE(dump.find(" L0.200/0.400/45.000/10.000/1/2"), std::string::npos) << dump;
        if (version >= 4) {
            // The closing bracket is part of the text looked for, so nothing may follow the line
            // fill on that shape.
            EXPECT_NE(dump.find(" F0.100/15.000/2/0/1]"), std::string::npos) << dump;
            EXPECT_NE(dump.find(" P0.200]"), std::string::npos) << dump;
        }
        EXPECT_NE(dump.find("16#42[1#40[2#41["), std::string::npos) << dump;
        if (version == 5) {
            EXPECT_NE(s1.find("<group_canvas "), std::string::npos);
            EXPECT_NE(dump.find("22#52[ Cother.svg2#53["), std::string::npos) << dump;
            ASSERT_NE(second->GetPage(0)->GetCanvas(), nullptr);
            // The canvas path runs straight into "2#51[", its child of kind 2, so this finds the
            // path and the shape below it in one search.
            EXPECT_NE(dump.find(" Cmats/Mat 12x12.svg2#51["), std::string::npos) << dump;
        }
    }
}

TEST(ZorpImages, DataModeCarriesTheWorkingFileAndOpensAgain)
{
    const fs::path red = MakePicture("r.png", "red");
    const fs::path blue = MakePicture("b.jpg", "blue", "4x3");
    auto document = MakeDocument(1);
    // The PNG goes in first and the JPEG second. The checks below rely on that order when they
    // look for attributes and children.
    for (const fs::path& source : {red, blue}) {
        auto image = std::make_unique<CZR_NuboObjectImage>();
        ASSERT_TRUE(image->LoadFromFile(PathOf(source), nullptr));
        document->GetPage(0)->GetRoot()->AddChild(std::move(image));
    }
    CZR_NuboObject* root = document->GetPage(0)->GetRoot();
    // A JPEG is kept as it came.
    EXPECT_EQ(ReadBytes(ImageFileOf(root->GetChild(1))), ReadBytes(blue));
    const fs::path path = ProjectFolder() / "images.zorp4";
    ASSERT_TRUE(Save<CZR_NuboZorpV4>(*document, path));
    const std::string text = ReadProjectText(path);
    // Finds the first img_data in the file, which belongs to the PNG.
    const std::string data = AttributeOf(text, "img_data");
    size_t length = 0;
    std::unique_ptr<uint8_t[]> bytes = Base64DecodeToNew(data.c_str(), data.size(), &length);
    ASSERT_TRUE(bytes);
    // The embedded data, once decoded, must equal the image's working file byte for byte.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), length),
              ReadBytes(ImageFileOf(root->GetChild(0))));
    // The size attribute counts the decoded bytes, not the longer Base64 text.
    EXPECT_EQ(AttributeOf(text, "img_data_sz"), std::to_string(length));
    // The inner search finds the first image element and the step of one moves past it, so the
    // outer search lands on the second, the JPEG.
    EXPECT_EQ(AttributeOf(text, "img_data_type", text.find("<image", text.find("<image") + 1)), "jpg");

    auto opened = Open<CZR_NuboZorpV4>(path);
    CZR_NuboObject* openedRoot = opened->GetPage(0)->GetRoot();
    ASSERT_EQ(openedRoot->GetChildCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto* before = dynamic_cast<const CZR_NuboObjectImage*>(root->GetChild(i));
        const auto* after = dynamic_cast<const CZR_NuboObjectImage*>(openedRoot->GetChild(i));
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(ReadBytes(ImageFileOf(after)), ReadBytes(ImageFileOf(before)));
        EXPECT_EQ(after->GetFullWidth(), before->GetFullWidth());
        EXPECT_EQ(after->GetImageFormat(), before->GetImageFormat());
        EXPECT_TRUE(FilePath(after->GetThumbnailFile()).Exists());
        // The outline and its place come back.
        EXPECT_NEAR(after->GetMatrix().m[0][0], before->GetMatrix().m[0][0], 1e-5);
        ASSERT_EQ(after->OwnPathList().SubPaths().size(), 1u);
    }
}

TEST(ZorpImages, LargePictureOpensAgain)
{
    const fs::path noise = ProjectFolder() / "noise.png";
    // Random noise hardly compresses: at three bytes for each of four million pixels the picture
    // stays near 12 MB, and Base64 adds a third to that.
    ASSERT_EQ(RunProgram({"convert", "-size", "2000x2000", "xc:", "+noise", "Random", noise.string()}), 0);
    auto document = MakeDocument(1);
    auto image = std::make_unique<CZR_NuboObjectImage>();
    ASSERT_TRUE(image->LoadFromFile(PathOf(noise), nullptr));
    document->GetPage(0)->GetRoot()->AddChild(std::move(image));
    const fs::path path = ProjectFolder() / "noise.zorp4";
    ASSERT_TRUE(Save<CZR_NuboZorpV4>(*document, path));
    // Makes sure the file really holds a value this large. A picture that compressed well would
    // let the rest of the test pass without trying anything.
    EXPECT_GT(fs::file_size(path), 10u * 1000 * 1000);
    // An attribute value this long is beyond xmllint's default limit, not beyond XML.
    EXPECT_EQ(RunProgram({"xmllint", "--huge", "--noout", path.string()}), 0);
    auto opened = Open<CZR_NuboZorpV4>(path);
    const auto* back = dynamic_cast<const CZR_NuboObjectImage*>(opened->GetPage(0)->GetRoot()->GetChild(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFullWidth(), 2000.0);
    // Compares sizes only, not the content of the two working files.
    EXPECT_EQ(ReadBytes(ImageFileOf(back)).size(),
              ReadBytes(ImageFileOf(document->GetPage(0)->GetRoot()->GetChild(0))).size());
}

TEST(ZorpImages, LinkedImageLoadsFromItsSourceBesideTheFile)
{
    const fs::path red = MakePicture("linked.png", "red");
    auto document = MakeDocument(1);
    auto image = std::make_unique<CZR_NuboObjectImage>();
    ASSERT_TRUE(image->LoadFromFile(PathOf(red), nullptr));
    // Columns 1 to 5 and rows 1 to 4 of the 7 by 5 picture, so the width is 5 - 1 = 4 and the
    // bottom edge is written as 4.
    const PixelRect crop{1, 1, 5, 4};
    image->SetCrop(&crop);
    document->GetPage(0)->GetRoot()->AddChild(std::move(image));
    const fs::path path = ProjectFolder() / "linked.zorp5";
    // With the image variant flag the file links to the picture and embeds nothing, which the
    // empty img_data below confirms.
    ASSERT_TRUE(Save<CZR_NuboZorpV5>(*document, path, kZorpSaveModeBare | kZorpSaveImageVariant));
    const std::string text = ReadProjectText(path);
    // Picture and project lie in the same folder, so the link starts with a dot and holds no
    // absolute part.
    EXPECT_EQ(AttributeOf(text, "rel"), "./linked.png");
    EXPECT_EQ(AttributeOf(text, "img_data"), "");
    EXPECT_EQ(AttributeOf(text, "img_cropb"), "4");
    auto opened = Open<CZR_NuboZorpV5>(path);
    const auto* back = dynamic_cast<const CZR_NuboObjectImage*>(opened->GetPage(0)->GetRoot()->GetChild(0));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetCrop(), nullptr);
    EXPECT_EQ(back->GetFullWidth(), 4.0); // the crop of the source
    // The relative link is resolved back to the full path of the source.
    EXPECT_EQ(FilePath(back->GetSourceFile()).GetNativePath(), red.string());
    // A link to a file that is gone, with nothing embedded: the image is named for the caller
    // and still gets a picture of its own.
    const fs::path gone =
        WriteProject("gone.zorp5", Frame("<nubo5_data><pages><page id=\"1\"><objects><image rel=\"pictures/gone.png\" "
                                         "img_data_type=\"png\" id=\"7\"/></objects></page></pages></nubo5_data>\n"));
    auto missing = MakeDocument(0);
    CZR_NuboZorpV5 reader;
    ASSERT_TRUE(reader.ReadFile(PathOf(gone), missing.get(), 0));
    // Entries are keyed by the bare file name, without the "pictures/" folder of the link.
    const auto entry = reader.GetContext().images.find(u"gone.png");
    ASSERT_NE(entry, reader.GetContext().images.end());
    ASSERT_EQ(entry->second->objects.size(), 1u);
    // The entry holds the address of the very object in the page tree, so it can be used only
    // while the document keeps that object.
    EXPECT_EQ(entry->second->objects[0], missing->GetPage(0)->GetRoot()->GetChild(0));
    EXPECT_TRUE(FilePath(static_cast<CZR_NuboObjectImage*>(entry->second->objects[0])->GetImageFile()).Exists());
}

TEST(ZorpImages, SharedNumbersShareTheWorkingFiles)
{
    const fs::path red = MakePicture("shared.png", "red");
    // This image stays alive for the whole test and counts as one user of the working files. Both
    // final existence checks depend on it.
    CZR_NuboObjectImage owner;
    ASSERT_TRUE(owner.LoadFromFile(PathOf(red), nullptr));
    const std::string working = FilePath(owner.GetImageFile()).GetNativePath();
    const std::string thumbnail = FilePath(owner.GetThumbnailFile()).GetNativePath();
    const std::u16string key = owner.GetImageFile().GetFileName(false);
    // The element repeats the owner's file names together with its sequence and id numbers, which
    // is how a reader can recognise files that are already in use. It is placed on the page twice.
    const std::string element = "<image img_src2=\"" + red.string() + "\" thumb_src=\"" + thumbnail +
                                "\" img_src_tmp=\"" + working + "\" img_w=\"7\" img_h=\"5\" img_data_id=\"" +
                                std::to_string(owner.GetNumbers().sequence) + "\" img_data_id2=\"" +
                                std::to_string(owner.GetNumbers().id) + "\" id=\"1\"/>";
    const fs::path path = WriteProject("shared.zorp4", Frame("<nubo4_data><pages><page id=\"1\"><objects>" + element +
                                                             element + "</objects></page></pages></nubo4_data>\n"));
    {
        auto opened = Open<CZR_NuboZorpV4>(path);
        ASSERT_EQ(opened->GetPage(0)->GetRoot()->GetChildCount(), 2u);
        // The owner and the two images that were read.
        EXPECT_EQ(CZR_NuboImageRefCache::GetCount(key), 3);
        // The same path and not a copy of the file.
        EXPECT_EQ(ImageFileOf(opened->GetPage(0)->GetRoot()->GetChild(1)), working);
    }
    // Leaving the block destroys the opened document, and its two uses are given back. The files
    // must stay, since the owner still counts as one.
    EXPECT_EQ(CZR_NuboImageRefCache::GetCount(key), 1);
    EXPECT_TRUE(fs::exists(working));
    EXPECT_TRUE(fs::exists(thumbnail));
}

TEST(ZorpImages, HostileElementsTouchNothingOutside)
{
    // Both files lie outside the assets folder. The first case names one as the image's working
    // file and the other as its thumbnail.
    const fs::path victim = ProjectFolder() / "victim";
    const fs::path outsideThumb = ProjectFolder() / "victim_th.png";
    WriteFileText(victim, "keep me");
    WriteFileText(outsideThumb, "keep me too");
    // The raw sizes fail in different ways. 65536 x 65536 x 4 bytes is 2 to the power 34 and does
    // not fit in 32 bits, while 11000 x 11000 x 4 is 484000000 and does fit, but its four Base64
    // characters hold at most three bytes.
    const std::string images[] = {
        // Outside files named as the image's own.
        "<image img_src2=\"/nonexistent/x.png\" img_src_tmp=\"" + victim.string() + "\" thumb_src=\"" +
            outsideThumb.string() + "\" img_data_type=\"png\" img_data=\"!!\" id=\"1\"/>",
        // A path that climbs out of the assets folder.
        "<image img_src_tmp=\"" + FilePath(CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Assets]).GetNativePath() +
            "/../../" + fs::relative(victim, "/").string() + "\" id=\"2\"/>",
        // The older raw form claiming far more pixels than it holds.
        "<image img_src=\"\" img_w=\"65536\" img_h=\"65536\" img_d=\"32\" img_data=\"AAAAAAAAAAAAAA==\" id=\"3\"/>",
        "<image img_src=\"\" img_w=\"11000\" img_h=\"11000\" img_d=\"32\" img_data=\"AAAA\" id=\"4\"/>",
        "<image img_src=\"\" img_w=\"-5\" img_h=\"0\" img_d=\"7\" id=\"5\"/>",
        "<image img_dpix=\"0\" img_dpiy=\"-3\" img_w=\"nan\" id=\"6\"/>",
    };
    std::string objects;
    for (const std::string& image : images)
        objects += image;
    const fs::path path = WriteProject("hostile.zorp4", Frame("<nubo4_data><pages><page id=\"1\"><objects>" + objects +
                                                              "</objects></page></pages></nubo4_data>\n"));
    {
        bool partly = false;
        auto opened = Open<CZR_NuboZorpV4>(path, &partly);
        EXPECT_TRUE(partly);
        CZR_NuboObject* root = opened->GetPage(0)->GetRoot();
        // A bad element still gives an object, so the indices below match the order of the list
        // above.
        ASSERT_EQ(root->GetChildCount(), std::size(images));
        EXPECT_NE(ImageFileOf(root->GetChild(0)), victim.string());
        const auto* huge = dynamic_cast<const CZR_NuboObjectImage*>(root->GetChild(2));
        // The impossible 65536 is not taken over; the image is 1 wide instead.
        EXPECT_EQ(huge->GetFullWidth(), 1.0);
        const auto* resolution = dynamic_cast<const CZR_NuboObjectImage*>(root->GetChild(5));
        // A resolution of 0 or -3 gives 72 in both directions, so later divisions by it have a
        // usable number.
        EXPECT_EQ(resolution->GetResolutionX(), 72);
        EXPECT_EQ(resolution->GetResolutionY(), 72);
    }
    // Checked after the document is gone, so a file deleted or rewritten during its destruction
    // would show as well.
    EXPECT_EQ(ReadFileText(victim), "keep me");
    EXPECT_EQ(ReadFileText(outsideThumb), "keep me too");
}

TEST(ZorpImages, OlderRawFormMakesThePicture)
{
    // The data must hold width x height x depth / 8 bytes: 2 x 1 x 24 / 8 = 6 for the first two
    // cases and 3 x 2 x 8 / 8 = 6 for the last, whose percent signs are not Base64 characters at
    // all.
    struct Case {
        const char* attributes;
        double width;
        bool partly;
    } cases[] = {
        {"img_w=\"2\" img_h=\"1\" img_d=\"24\" img_data=\"/wAAAP8A\"", 2, false}, // six bytes: red, green
        {"img_w=\"2\" img_h=\"1\" img_d=\"24\" img_data=\"/wAAAP8=\"", 2, true}, // one byte short: a blank
        {"img_w=\"3\" img_h=\"2\" img_d=\"8\" img_data=\"%%%%\"", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const fs::path path = WriteProject(
            "raw.zorp4", Frame(std::string("<nubo4_data><pages><page id=\"1\"><objects><image img_src=\"\" ") +
                               c.attributes + " id=\"1\"/></objects></page></pages></nubo4_data>\n"));
        bool partly = false;
        auto opened = Open<CZR_NuboZorpV4>(path, &partly);
        const auto* image = dynamic_cast<const CZR_NuboObjectImage*>(opened->GetPage(0)->GetRoot()->GetChild(0));
        ASSERT_NE(image, nullptr);
        // The width from the attributes is kept even when the pixels could not be used.
        EXPECT_EQ(image->GetFullWidth(), c.width);
        EXPECT_EQ(partly, c.partly);
        // A blank is a real file too, so an image always has a picture to show.
        EXPECT_TRUE(FilePath(image->GetImageFile()).Exists());
    }
}

TEST(ZorpFills, ElementsReadAsWritten)
{
    // Each element is put into an otherwise empty shape of a version-4 file. Words for the type
    // are compared by exact case in gradients, where "r" gives 1 but "R" gives 0, yet "ROW",
    // "Library" and "TRUE" are understood in patterns.
    struct Case {
        // Two stops at the same offset leave one: the second at 0.2 replaces the first, its 0x10
        // is read as 16 and its missing opacity becomes 1. A stop of nan, 1e300 and 7 becomes
        // offset 0, colour 0 and opacity 1.
        const char* child;
        // Sizes that cannot be used fall back to defaults instead of the nearest bound: pattern
        // widths of 0 and 1e9 both give 1, and a stone size of 0 gives 1.5. A picture width of
        // 640.5 shows as 640 because %.0f rounds the tie to the even number.
        const char* dump; // the shape's decorations as Dump writes them
    } cases[] = {
        {"<gradient_fill type=\"R\" x1=\"3\"><stop o=\"0.2\" c=\"255\" a=\"0.5\"/><stop o=\"0.2\" c=\"0x10\"/>"
         "<other/></gradient_fill>",
         " G0/3.000/0.000/0.000,0.200:16:1.000"},
        {"<gradient_fill type=\"r\"/>", " G1/0.000/0.000/0.000"},
        {"<gradient_fill type=\"l\"><stop o=\"nan\" c=\"1e300\" a=\"7\"/></gradient_fill>",
         " G0/0.000/0.000/0.000,0.000:0:1.000"},
        {"<pattern_fill src_type=\"Library\" offset_type=\"ROW\" width=\"0\" height=\"2\" mirror_h=\"TRUE\"/>",
         " T0.000/1.000/2.000/0.000/1/1/0/1x1-"},
        {"<pattern_fill src_type=\"nubopat\" offset_type=\"col\" img_w=\"640.5\" width=\"1e9\"/>",
         " T0.000/1.000/1.000/0.000/0/0/2/640x1-"},
        {"<lattice line=\"H\" w=\"0\" g=\"-1\" a=\"inf\"/>", " L0.100/0.300/30.000/0.000/0/3"},
        {"<lattice line=\"h\" w=\"0.5\" i=\"True\"/>", " L0.500/0.300/30.000/0.000/1/1"},
        {"<linefill s=\"0\" h=\"1000000\" a=\"20\"/>", " F0.050/20.000/0/1/0"},
        {"<pierce s=\"1e-12\"/>", " P0.050"},
        {"<rhinestone sizemm=\"0\" spacingmm=\"nan\" fill=\"true\" aa=\"true\"/>", " R1.500/2.000/1/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        const fs::path path = WriteProject(
            "fills.zorp4", Frame(std::string("<nubo4_data><pages><page id=\"1\"><objects><shape id=\"1\">") + c.child +
                                 "</shape></objects></page></pages></nubo4_data>\n"));
        auto opened = Open<CZR_NuboZorpV4>(path);
        const std::string dump = DumpPage(*opened);
        // Moves past the four characters of "2#1[" to where the decorations start, as the shape
        // has no paths. Only as many characters as expected are compared, so anything after them
        // goes unnoticed.
        EXPECT_EQ(dump.substr(dump.find("2#1[") + 4, std::strlen(c.dump)), c.dump) << dump;
    }
}

TEST(ZorpAppearance, PensLineStylesAndScoreLines)
{
    // The pen library and the line style group belong to the whole program, so they may already
    // exist from an earlier test, and what is added here stays after this one.
    CZR_NuboPenLibrary* pens = GetUserPenSet() ? GetUserPenSet() : CreateUserPenLibrary();
    ASSERT_NE(pens, nullptr);
    auto set = std::make_unique<CZR_NuboPenSet>();
    set->name = WideStringBuffer(u"Studio");
    auto pen = std::make_unique<CZR_NuboPen>();
    // 0x123456 is the 1193046 of the stroke_pen_color attributes below.
    pen->color = 0x123456;
    ASSERT_TRUE(set->AddPen(std::move(pen)));
    // The pen was moved into the set, so the names are given through the set's last entry; the
    // local pointer is empty by now.
    set->pens.back()->name = WideStringBuffer(u"Fine");
    set->pens.back()->setName = WideStringBuffer(u"Studio");
    pens->sets.push_back(std::move(set));
    CZR_NuboLineStyleGroup* styles = GetUserLineStyleGroup() ? GetUserLineStyleGroup() : CreateUserLineStyleGroup();
    ASSERT_NE(styles, nullptr);
    // Puts the group into a known state, because the cases name their styles by index.
    ASSERT_TRUE(styles->ResetToDefaults());
    // Remembered to tell a style that was added by a read from those that were there before.
    const size_t builtIn = styles->styles.size();

    // A pen is found only when colour, name and set all match, and its colour then wins over
    // stroke_color; with the set "Other" the stroke stays 5. Dashes of 6 and 3 match a known
    // style. Dashes of 7 and 3 match none and are added only when marked as custom with a size
    // above 0.
    struct Case {
        const char* attributes;
        COLORREF stroke;
        bool hasPen;
        int lineStyle; // index in the user's group, -1 none, -2 a style added to the group
        int cutDraw;
    } cases[] = {
        {"stroke_color=\"5\" stroke_pen_color=\"1193046\" stroke_pen_name=\"Fine\" stroke_pen_set_name=\"Studio\"",
         0x123456, true, -1, kCutDrawCut},
        {"stroke_color=\"5\" stroke_pen_color=\"1193046\" stroke_pen_name=\"Fine\" stroke_pen_set_name=\"Other\"", 5,
         false, -1, kCutDrawCut},
        {"stroke_color=\"0x0A\" cutdraw_type=\"score\"", 10, false, 1, kCutDrawCut},
        {"stroke_color=\"0\" stroke_sz=\"2\" stroke_d1=\"6\" stroke_g1=\"3\"", 0, false, 2, kCutDrawCut},
        {"stroke_color=\"0\" stroke_sz=\"2\" stroke_d1=\"7\" stroke_g1=\"3\"", 0, false, -1, kCutDrawCut},
        {"stroke_color=\"0\" stroke_sz=\"3\" stroke_custom=\"true\" stroke_d1=\"7\" stroke_g1=\"3\" stroke_d2=\"1\"", 0,
         false, -2, kCutDrawCut},
        {"stroke_color=\"0\" stroke_sz=\"0\" stroke_custom=\"true\" stroke_d1=\"7\" cutdraw_type=\"draw\"", 0, false,
         -1, kCutDrawDraw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const fs::path path = WriteProject("appearance.zorp4",
                                           Frame(std::string("<nubo4_data><pages><page id=\"1\"><objects><shape ") +
                                                 c.attributes + " id=\"1\"/></objects></page></pages></nubo4_data>\n"));
        auto opened = Open<CZR_NuboZorpV4>(path);
        CZR_NuboObject* shape = opened->GetPage(0)->GetRoot()->GetChild(0);
        COLORREF stroke = 0;
        shape->GetStrokeColor(stroke);
        EXPECT_EQ(stroke, c.stroke);
        CZR_NuboPen* found = nullptr;
        shape->GetPen(found);
        EXPECT_EQ(found != nullptr, c.hasPen);
        int32_t cutDraw = -1;
        shape->GetCutDrawType(cutDraw);
        EXPECT_EQ(cutDraw, c.cutDraw);
        if (c.lineStyle == -1) {
            EXPECT_EQ(shape->GetLineStyle(), nullptr);
        } else if (c.lineStyle == -2) {
            // Just one case may add a style, since the count is compared with the number at the
            // start. Its lengths 7, 3 and 1 become four: 7, 3, 1, 1.
            ASSERT_EQ(styles->styles.size(), builtIn + 1);
            EXPECT_EQ(shape->GetLineStyle(), styles->styles.back().get());
            EXPECT_EQ(shape->GetLineStyle()->count, 4); // an odd count repeats the last length
        } else {
            // Compared by address: the shape points at the style in the group and has no copy of
            // its own.
            EXPECT_EQ(shape->GetLineStyle(), styles->styles[c.lineStyle].get());
        }
    }
    // The pen and the line style are written back.
    const fs::path path = ProjectFolder() / "pens.zorp4";
    auto document = MakeDocument(1);
    CZR_NuboObjectShape* shape = AddRectangle(*document->GetPage(0), 0, 0, 1, 1);
    shape->SetPen(pens->FindPenByName(0x123456, u"Fine", u"Studio"));
    shape->SetLineStyle(styles->styles[3].get(), false);
    ASSERT_TRUE(Save<CZR_NuboZorpV4>(*document, path));
    auto opened = Open<CZR_NuboZorpV4>(path);
    CZR_NuboObject* back = opened->GetPage(0)->GetRoot()->GetChild(0);
    CZR_NuboPen* backPen = nullptr;
    back->GetPen(backPen);
    ASSERT_NE(backPen, nullptr);
    EXPECT_EQ(backPen->name.ToUtf8String(), "Fine");
    // Reading the file again finds the existing style and does not add another one like it.
    EXPECT_EQ(back->GetLineStyle(), styles->styles[3].get());
}

TEST(ZorpAppearance, LongNamesAreCutToWholeCharacters)
{
    // The limit is 127 UTF-16 units. The last name has 126 letters, a pair of two units and one
    // more letter; cutting at 127 would keep half the pair, so only 126 units are written.
    struct Case {
        std::u16string name;
        std::u16string written;
    } cases[] = {
        {std::u16string(127, u'a'), std::u16string(127, u'a')},
        {std::u16string(200, u'b'), std::u16string(127, u'b')},
        // A pair of surrogates across the cut is left out whole.
        {std::u16string(126, u'c') + u"\U0001F600" + u"d", std::u16string(126, u'c')},
    };
    for (const Case& c : cases) {
        auto document = MakeDocument(1);
        CZR_NuboObjectShape* shape = AddRectangle(*document->GetPage(0), 0, 0, 1, 1);
        shape->SetName(WideStringBuffer(c.name.c_str()));
        const fs::path path = ProjectFolder() / "names.zorp5";
        ASSERT_TRUE(Save<CZR_NuboZorpV5>(*document, path));
        ReadProjectText(path);
        auto opened = Open<CZR_NuboZorpV5>(path);
        EXPECT_EQ(std::u16string(opened->GetPage(0)->GetRoot()->GetChild(0)->GetName().GetText()), c.written);
    }
}

TEST(ZorpObjectsProperty, RandomPathListsComeBackToSixDigits)
{
    // A fixed seed makes a failure repeatable. The engine gives the same numbers everywhere, but
    // the distributions may differ between standard libraries.
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> coordinate(-5000.0, 5000.0);
    std::uniform_int_distribution<int> count(1, 12);
    for (int round = 0; round < 20; ++round) {
        CZR_NuboZorp::SeedMaskKeys(static_cast<uint32_t>(random()));
        auto document = MakeDocument(1);
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        CZR_NuboPathList& list = shape->OwnPathList();
        // Whole-number division turns the draw of 1 to 12 into 1 to 5 subpaths.
        for (int s = count(random) / 3 + 1; s > 0; --s) {
            auto subPath = std::make_unique<CZR_NuboSubPath>();
            subPath->MoveTo(coordinate(random), coordinate(random));
            // Adds 1 to 12 lines after the starting point. The x values are scaled by 0.01, 0.1,
            // 1, 10 or 100 depending on the round, so they range from tiny steps up to 500000.
            for (int n = count(random); n > 0; --n)
                subPath->LineTo(coordinate(random) * std::pow(10.0, round % 5 - 2), coordinate(random));
            // The list takes over the raw pointer, so it is released only after the call
            // succeeded. Releasing earlier would leak on failure, and not releasing would delete
            // the subpath twice.
            ASSERT_TRUE(list.AddSubPath(subPath.get()));
            subPath.release();
        }
        // Kept before the shape moves into the page. The page owns the shape from then on, so the
        // pointer is good as long as the document lives.
        CZR_NuboObjectShape* original = shape.get();
        document->GetPage(0)->GetRoot()->AddChild(std::move(shape));
        const fs::path path = ProjectFolder() / (round % 2 ? "random.zorp5" : "random.zorp4");
        CZR_NuboZorpV4 v4;
        CZR_NuboZorpV5 v5;
        // The cast gives both branches the common base type, without which the conditional would
        // not compile.
        CZR_NuboZorp& zorp = round % 2 ? static_cast<CZR_NuboZorp&>(v5) : v4;
        ASSERT_TRUE(zorp.WriteFile(PathOf(path), document.get(), kZorpSaveModeBare));
        auto opened = MakeDocument(0);
        CZR_NuboZorpV4 r4;
        CZR_NuboZorpV5 r5;
        // A new object reads the file, so nothing the writer remembered, such as its mask keys,
        // can help the reader along.
        CZR_NuboZorp& reader = round % 2 ? static_cast<CZR_NuboZorp&>(r5) : r4;
        ASSERT_TRUE(reader.ReadFile(PathOf(path), opened.get(), 0));
        const CZR_NuboObject* back = opened->GetPage(0)->GetRoot()->GetChild(0);
        const auto& before = original->OwnPathList().SubPaths();
        const auto& after = back->OwnPathList().SubPaths();
        // The sizes are asserted first because the loops use the same index in both lists.
        ASSERT_EQ(before.size(), after.size());
        for (size_t s = 0; s < before.size(); ++s) {
            ASSERT_EQ(before[s]->Nodes().size(), after[s]->Nodes().size());
            for (size_t n = 0; n < before[s]->Nodes().size(); ++n) {
                const CZR_NuboPathNode& a = *before[s]->Nodes()[n];
                const CZR_NuboPathNode& b = *after[s]->Nodes()[n];
                // Six significant digits of the masked value, whose mask is below 8192.
                EXPECT_NEAR(a.baseX, b.baseX, (std::fabs(a.baseX) + 8192) * 1e-5) << round;
                // For a coordinate of 1000 the allowed difference is (1000 + 8192) x 1e-5, about
                // 0.09, and it grows with the coordinate.
                EXPECT_NEAR(a.baseY, b.baseY, (std::fabs(a.baseY) + 8192) * 1e-5) << round;
            }
        }
    }
}

TEST(ZorpHostileObjects, MutatedFilesNeverCrashOrReachOutside)
{
    // Uses the version-5 document because it holds every kind of element the builder knows, which
    // gives the edits the most different places to hit.
    auto document = DecoratedDocument(5);
    auto image = std::make_unique<CZR_NuboObjectImage>();
    ASSERT_TRUE(image->LoadFromFile(PathOf(MakePicture("small.png", "red", "3x2")), nullptr));
    document->GetPage(0)->GetRoot()->AddChild(std::move(image));
    const fs::path original = ProjectFolder() / "fixture.zorp5";
    ASSERT_TRUE(Save<CZR_NuboZorpV5>(*document, original));
    const std::string text = ReadFileText(original);
    const fs::path bait = ProjectFolder() / "bait.png";
    // Written before the folder is listed, so that its size is part of the comparison as well.
    WriteFileText(bait, "not a picture");
    // Remembers the path and size of each entry, not its content. Only plain files may lie in the
    // folder at this point, as file_size is asked of every entry.
    std::vector<std::string> before;
    for (const auto& entry : fs::directory_iterator(ProjectFolder()))
        before.push_back(entry.path().string() + ":" + std::to_string(fs::file_size(entry.path())));

    // Structural bytes and the ones that start numbers are what the readers trip over.
    const std::string alphabet = "<>/=\" -.0123456789eE\n&;#xnaNIfF";
    // The fixed seed repeats the same edits in the same order, so a failing round can be reached
    // again.
    std::mt19937 random(20261217);
    const fs::path mutant = ProjectFolder() / "mutant.zorp5";
    for (int round = 0; round < 2000; ++round) {
        std::string mutated = text;
        const int edits = 1 + static_cast<int>(random() % 6);
        // Edits can empty the text, and the remainder by its size would then divide by zero.
        for (int e = 0; e < edits && !mutated.empty(); ++e) {
            const size_t at = random() % mutated.size();
            switch (random() % 4) {
            case 0:
                mutated[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                // Removes 1 to 16 bytes. An erase that reaches past the end stops there.
                mutated.erase(at, 1 + random() % 16);
                break;
            case 2:
                mutated.insert(at, 1, alphabet[random() % alphabet.size()]);
                break;
            // Inserts at any byte, so the text may land inside a tag name as well as in a value,
            // and what stood there follows it.
            default:
                // An attribute value swapped for a path outside or a huge number.
                mutated.insert(at, random() % 2 ? bait.string() : "99999999999");
                break;
            }
        }
        WriteFileText(mutant, mutated);
        auto opened = MakeDocument(0);
        CZR_NuboZorpV4 v4;
        CZR_NuboZorpV5 v5;
        // Even rounds give the version-5 file to the version-4 reader, so a mismatch of versions
        // is tried together with the edits.
        CZR_NuboZorp& zorp = round % 2 ? static_cast<CZR_NuboZorp&>(v5) : v4;
        // The result is ignored because a small edit may leave a readable file. The round passes
        // if the call returns and the document can be destroyed.
        zorp.ReadFile(PathOf(mutant), opened.get(), 0);
    }
    // Has to go before the second listing, since it was not there for the first.
    fs::remove(mutant);
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(ProjectFolder()))
        after.push_back(entry.path().string() + ":" + std::to_string(fs::file_size(entry.path())));
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
    EXPECT_EQ(ReadFileText(bait), "not a picture");
}

TEST(ZorpVersion3, NestedFormKeepsItsOwnRules)
{
    // Longer than the 127 units a version-5 file is written with; the version-3 reader must keep
    // all 200.
    const std::string longName(200, 'n');
    // Both paths of the first shape end in Z, but the Z does not decide whether they are closed.
    // The distance between the first and last point does.
    const std::string data =
        "<nubo3_data><pages><page id=\"1\"><objects>"
        "<shape id=\"1\" name=\"" +
        longName +
        "\" shadow_size=\"2\" fill_alpha=\"0.5\" cutdraw_type=\"flexcut\">"
        "<path_list><path i=\"1\" pts=\"Mp:0,0 Lp:10,0 Lp:10,10 Lp:0,1 Z;\"/>"
        "<path i=\"2\" pts=\"Mp:0,0 Lp:10,0 Lp:0,0.4 Z;\"/></path_list></shape>"
        "<shape id=\"2\"><path_list/></shape>"
        "<group_text_arch id=\"3\"><path_list><path i=\"1\" pts=\"Mp:1,1 ;\"/></path_list></group_text_arch>"
        "</objects></page></pages></nubo3_data>\n";
    const fs::path path = WriteProject("three.zorp3", Frame(data));
    auto opened = Open<CZR_NuboZorpV3>(path);
    CZR_NuboObject* root = opened->GetPage(0)->GetRoot();
    // The shape whose path list is empty is left out; the arched text of version 3 is a shape.
    ASSERT_EQ(root->GetChildCount(), 2u);
    CZR_NuboObject* shape = root->GetChild(0);
    EXPECT_EQ(shape->GetName().ToUtf8String(), longName);
    double shadow = 0.0;
    shape->GetShadowSize(shadow);
    // The 2 of the file comes back as 0.1.
    EXPECT_DOUBLE_EQ(shadow, 0.1);
    double alpha = 0.0;
    shape->GetFillAlpha(alpha);
    EXPECT_EQ(alpha, 1.0); // not a version-3 attribute
    // Starts outside the valid values, so a look-up that stored nothing would fail the check. The
    // word "flexcut" of the file is expected to give a plain cut.
    int32_t cutDraw = -1;
    shape->GetCutDrawType(cutDraw);
    EXPECT_EQ(cutDraw, kCutDrawCut);
    const auto& subPaths = shape->OwnPathList().SubPaths();
    ASSERT_EQ(subPaths.size(), 2u);
    // The last point (0,1) is 1 away from (0,0) and stays open, while (0,0.4) in the second path
    // is near enough to close. The limit lies between the two.
    EXPECT_FALSE(subPaths[0]->closed); // ends 1 apart
    EXPECT_TRUE(subPaths[1]->closed); // ends 0.4 apart
    EXPECT_EQ(root->GetChild(1)->GetKind(), kObjectKindShape);
    EXPECT_EQ(root->GetChild(1)->GetObjectId(), 3);
}

namespace {

// The text a writer produced, without the header and trailer of the memory writer.
std::string ElementText(const std::function<void(CZR_XmlWriter&)>& write)
{
    // Opens without a header, lets the callback write, and closes before the buffer is read so
    // that the text is complete. The result is copied because the buffer goes away with the local
    // writer.
    CZR_XmlWriterMemory memory;
    XmlWriterOptions options;
    options.header = false;
    EXPECT_TRUE(memory.Open(options));
    write(memory);
    EXPECT_TRUE(memory.Close());
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength());
}

} // namespace

TEST(ZorpLayerForm, ShapesWithOutlinesComeBack)
{
    CZR_NuboObjectShape shape;
    // Name, visibility and shadow are all set to something other than a new shape's values, so an
    // attribute that was not written cannot pass by accident.
    shape.SetName(WideStringBuffer(u"Heart"));
    shape.SetVisible(false);
    shape.SetShadowSize(0.25);
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(1.5, 2.25);
    subPath->LineTo(100.125, -3);
    subPath->LineTo(4, 50);
    ASSERT_TRUE(shape.OwnPathList().AddSubPath(subPath.get()));
    subPath.release();
    // Adds a curved path beside the straight one, so nodes of other kinds take part in the
    // comparison of kinds.
    shape.OwnPathList().AddCircle(ShapeRect{10, 10, 30, 20});
    CZR_NuboZorp::SeedMaskKeys(3);
    for (int version : {2, 3}) {
        SCOPED_TRACE(version);
        CZR_NuboZorpV2 v2;
        CZR_NuboZorpV3 v3;
        // Makes the version-3 writer use the layer form. The two text checks below confirm it:
        // outlines are there and the pts form is not.
        v3.SetFormSelector(0);
        CZR_NuboZorp& zorp = version == 2 ? static_cast<CZR_NuboZorp&>(v2) : v3;
        const std::string text = ElementText([&](CZR_XmlWriter& writer) { zorp.WriteShape(shape, writer); });
        EXPECT_NE(text.find("<outlines"), std::string::npos);
        EXPECT_EQ(text.find("pts="), std::string::npos);
        // True for both versions only when version 2 leaves layer_color out and version 3 writes
        // it.
        EXPECT_EQ(text.find(" layer_color=") == std::string::npos, version == 2);
        CZR_XmlReader xml;
        CZR_NuboObjectShape back;
        // The object that wrote the text also reads it, unlike in the random path test, where the
        // two are separate.
        ASSERT_TRUE(zorp.ReadShape(back, ParseElement(xml, text)));
        EXPECT_EQ(back.GetName().ToUtf8String(), "Heart");
        EXPECT_FALSE(back.IsVisible());
        double shadow = 0.0;
        back.GetShadowSize(shadow);
        // Stored in the unit each version's reader divides by, the size comes back as set.
        EXPECT_NEAR(shadow, 0.25, 1e-9);
        const auto& before = shape.OwnPathList().SubPaths();
        const auto& after = back.OwnPathList().SubPaths();
        ASSERT_EQ(before.size(), after.size());
        for (size_t s = 0; s < before.size(); ++s) {
            ASSERT_EQ(before[s]->Nodes().size(), after[s]->Nodes().size());
            for (size_t n = 0; n < before[s]->Nodes().size(); ++n) {
                // The coordinates may differ by up to 0.01, but the kind of each node must be the
                // same.
                EXPECT_NEAR(before[s]->Nodes()[n]->baseX, after[s]->Nodes()[n]->baseX, 1e-2);
                EXPECT_NEAR(before[s]->Nodes()[n]->baseY, after[s]->Nodes()[n]->baseY, 1e-2);
                EXPECT_EQ(before[s]->Nodes()[n]->kind, after[s]->Nodes()[n]->kind);
            }
        }
    }
}

TEST(ZorpLayerForm, OutlinesOfHandWrittenFiles)
{
    // Whether a path closes depends on its ends: 0.4 apart gives Z, 3 apart gives o. A point with
    // a coordinate of nan is dropped, so the last path starts at its second point.
    struct Case {
        const char* points; // pt elements of one path, keys zero
        const char* dump;
    } cases[] = {
        {"<pt i=\"1\" x=\"0\" y=\"0\" t=\"l\" a=\"p\"/><pt i=\"2\" x=\"5\" y=\"0\" t=\"l\" a=\"p\"/>"
         "<pt i=\"3\" x=\"0\" y=\"0.4\" t=\"l\" a=\"p\"/>",
         "Z:0.000 0.000;5.000 0.000;0.000 0.400;"},
        {"<pt i=\"1\" x=\"0\" y=\"0\" t=\"l\"/><pt i=\"2\" x=\"5\" y=\"0\" t=\"l\"/><pt i=\"3\" x=\"0\" y=\"3\" "
         "t=\"l\"/>",
         "o:0.000 0.000;5.000 0.000;0.000 3.000;"},
        // An anchor after one control point is dropped together with it.
        {"<pt i=\"1\" x=\"0\" y=\"0\" t=\"l\"/><pt i=\"2\" x=\"1\" y=\"1\" t=\"co\"/><pt i=\"3\" x=\"9\" y=\"9\" "
         "t=\"l\"/>"
         "<pt i=\"4\" x=\"7\" y=\"7\" t=\"l\"/>",
         "o:0.000 0.000;7.000 7.000;"},
        {"<pt i=\"1\" x=\"nan\" y=\"0\"/><pt i=\"2\" x=\"2\" y=\"2\" t=\"l\"/><pt i=\"3\" x=\"3\" y=\"5\"/>",
         "o:2.000 2.000;3.000 5.000;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        CZR_NuboZorpV2 zorp;
        CZR_XmlReader xml;
        CZR_NuboObjectShape shape;
        // The gradient is there to be ignored: the expected dump closes right after the paths, so
        // the version-2 reader takes no fill from it.
        ASSERT_TRUE(zorp.ReadShape(
            shape, ParseElement(xml, std::string("<shape id=\"4\"><outlines><path i=\"1\" t=\"u\">") + c.points +
                                         "</path></outlines><gradient_fill type=\"r\"/></shape>")));
        std::ostringstream out;
        Dump(shape, out);
        EXPECT_EQ(out.str(), std::string("2#4[") + c.dump + "]");
    }
}

TEST(ZorpObjects, TextOnAPathWithoutATextAndAPathHoldsNothing)
{
    // An empty text is dropped; two paths, or a path and a group of a path, make no pair.
    struct Case {
        const char* objects;
        const char* dump;
    } cases[] = {
        {"<group_text id=\"10\"/><shape id=\"11\"><path_list><path i=\"1\" pts=\"Mp:0,0 Lp:1,1 ;\"/></path_list>"
         "</shape>",
         "18#0[17#9[]]"},
        {"<group_text id=\"10\"/><group_text id=\"12\"/>", "18#0[17#9[]]"},
        {"<group_path id=\"13\"><objects><shape id=\"14\"/></objects></group_path>", "18#0[17#9[]]"},
    };
    // Each pair goes into the same path group, number 9, and the selection names shape 11, which
    // does not survive the read. The file must open all the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        const fs::path path = WriteProject(
            "path.zorp4", Frame(std::string("<nubo4_data><pages><page id=\"1\"><selection><select id=\"11\"/>"
                                            "</selection><objects><group_path id=\"9\" start_length=\"3\">"
                                            "<transform g=\"4\"/><objects>") +
                                c.objects + "</objects></group_path></objects></page></pages></nubo4_data>\n"));
        bool partly = false;
        auto opened = Open<CZR_NuboZorpV4>(path, &partly);
        // Dropping the content is reported, so the caller knows that the empty group is not what
        // the file held.
        EXPECT_TRUE(partly);
        EXPECT_EQ(DumpPage(*opened), c.dump);
    }
}

TEST(ZorpImages, PageSnapshotsNameTheFilesTheyShare)
{
    auto document = DecoratedDocument(4);
    CZR_NuboPage& page = *document->GetPage(0);
    auto image = std::make_unique<CZR_NuboObjectImage>();
    // A JPEG: the snapshot names its file without saying what kind it is.
    ASSERT_TRUE(image->LoadFromFile(PathOf(MakePicture("snap.jpg", "red")), nullptr));
    // Taken before the image is moved into the page, because the local pointer is empty
    // afterwards.
    const std::u16string imageKey = image->GetImageFile().GetFileName(false);
    page.GetRoot()->AddChild(std::move(image));
    CZR_NuboFillPattern* pattern = nullptr;
    // Child 1 is the shape with the pattern only as long as DecoratedDocument keeps its order.
    page.GetRoot()->GetChild(1)->GetFillPattern(pattern);
    ASSERT_NE(pattern, nullptr);
    const std::u16string patternKey = pattern->temporaryFile.GetFileName(false);
    // Counted before the snapshot, as the pattern's file may already have more than one user; the
    // check at the end asks for one more than this.
    const int32_t patternUsers = CZR_NuboPatternRefCache::GetCount(patternKey);

    CZR_XmlWriterMemory memory;
    ASSERT_TRUE(memory.Open(XmlWriterOptions{}));
    CZR_NuboZorpV4 writer;
    // WritePage is called directly here, without WriteFile, so the document and the flags have to
    // be put into the context by hand. The reader below needs its document in the same way.
    writer.GetContext().document = document.get();
    writer.GetContext().writeFlags = kZorpWriteUndoSnapshot | kZorpWriteImagesByReference;
    ASSERT_TRUE(writer.WritePage(page, memory));
    EXPECT_TRUE(memory.Close());
    const std::string snapshot(reinterpret_cast<const char*>(memory.GetBuffer()), memory.GetLength());
    // The pictures are named and not embedded, so the snapshot can be restored only while those
    // files exist.
    EXPECT_EQ(snapshot.find("img_data="), std::string::npos);

    auto restored = MakeDocument(1);
    CZR_XmlReader xml;
    CZR_NuboZorpV4 reader;
    reader.GetContext().document = restored.get();
    // Reads into the page that the new document already has.
    ASSERT_TRUE(reader.ReadPage(*restored->GetPage(0), ParseElement(xml, snapshot)));
    EXPECT_EQ(DumpPage(*restored), DumpPage(*document));
    // The restored objects use the very files of the page they were taken from.
    EXPECT_EQ(CZR_NuboImageRefCache::GetCount(imageKey), 2);
    EXPECT_EQ(CZR_NuboPatternRefCache::GetCount(patternKey), patternUsers + 1);
    // The image was added last, so it is the last child on both pages.
    EXPECT_EQ(ImageFileOf(restored->GetPage(0)->GetRoot()->GetChildren().back().get()),
              ImageFileOf(page.GetRoot()->GetChildren().back().get()));
    const auto* back =
        dynamic_cast<const CZR_NuboObjectImage*>(restored->GetPage(0)->GetRoot()->GetChildren().back().get());
    ASSERT_NE(back, nullptr);
    // The format must be found although the snapshot does not name it.
    EXPECT_EQ(back->GetImageFormat(), kImageFormatJpeg);
}

} // namespace unity_ZorpImagesFillsTest
