// The size an SVG file comes in at: px and unitless lengths at the CSS inch (96 to the inch) unless
// the preference says otherwise, physical sizes by their units, checked against the size
// rsvg-convert draws the same file at; and text elements, which the importer does not carry, are
// counted so that the user can be told.

#include "core/FilePath.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "tests/formats/FormatsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace unity_SvgImportUnitsTest {

namespace fs = std::filesystem;

namespace {

// Width and height of a PNG file from its header; zero when it is none.
bool PngSize(const fs::path& file, uint32_t& width, uint32_t& height)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P' || header[2] != 'N')
        return false;
    auto word = [&](int at) {
        return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 |
               uint32_t(header[at + 3]);
    };
    width = word(16);
    height = word(20);
    return true;
}

} // namespace

TEST(SvgImportUnits, PxAndUnitlessFilesComeInAtTheSizeRsvgConvertDrawsThem)
{
    // Nothing in this program has set a preference yet: the importer starts at the CSS inch.
    ASSERT_DOUBLE_EQ(SvgImportResolution, 96.0);
    const fs::path folder = TestFolder();
    // Each file is filled edge to edge by its rectangle, so the drawing's size is the page's.
    const struct {
        const char* name;
        const char* root;
        const char* rect;
    } files[] = {
        {"browser", "width='300' height='150'", "<rect width='300' height='150'/>"},
        {"px", "width='240px' height='96px'", "<rect width='240' height='96'/>"},
        {"inkscape", "width='80mm' height='40mm' viewBox='0 0 80 40'", "<rect width='80' height='40'/>"},
        {"scaled", "width='400' height='200' viewBox='0 0 100 50'", "<rect width='100' height='50'/>"},
        {"inches", "width='2in' height='1in' viewBox='0 0 144 72'", "<rect width='144' height='72'/>"},
        {"points", "width='144pt' height='72pt' viewBox='0 0 144 72'", "<rect width='144' height='72'/>"},
        {"picas", "width='12pc' height='6pc' viewBox='0 0 10 5'", "<rect width='10' height='5'/>"},
    };
    const bool rsvg = ProgramAvailable("rsvg-convert");
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string svg = SvgDocumentText(f.rect, f.root);
        const fs::path file = folder / (std::string(f.name) + ".svg");
        WriteFileText(file, svg);
        CZR_NuboObjectImporterSvg importer;
        std::unique_ptr<CZR_NuboObject> result = importer.Import(PathOf(file), 0);
        ASSERT_NE(result, nullptr);
        EXPECT_DOUBLE_EQ(SvgImportResolution, 96.0);
        if (!rsvg)
            continue;
        const fs::path png = folder / (std::string(f.name) + ".png");
        ASSERT_TRUE(ProgramSucceeds({"rsvg-convert", "-o", png.string(), file.string()}));
        uint32_t width = 0;
        uint32_t height = 0;
        ASSERT_TRUE(PngSize(png, width, height));
        // rsvg-convert draws at 96 dots per inch, one pixel per document unit; it rounds the size up.
        EXPECT_NEAR(BoxWidth(*result), double(width), 1.0);
        EXPECT_NEAR(BoxHeight(*result), double(height), 1.0);
    }
    if (!rsvg)
        GTEST_SKIP() << "rsvg-convert is not installed; the sizes were not compared";
}

TEST(SvgImportUnits, ThePreferenceStillSizesUnitlessFilesButNotPhysicalOnes)
{
    const double saved = SvgImportResolution;
    const struct {
        double resolution;
        const char* root;
        double width; // of the rect 72 wide
    } cases[] = {
        {72.0, "", 96.0},
        {90.0, "", 72.0 * 96.0 / 90.0},
        {96.0, "", 72.0},
        {300.0, "width='1in' height='1in' viewBox='0 0 72 72'", 96.0},
    };
    for (const auto& c : cases) {
        SvgImportResolution = c.resolution;
        std::unique_ptr<CZR_NuboObject> result = ImportSvgText(SvgDocumentText("<rect width='72' height='72'/>", c.root));
        ASSERT_NE(result, nullptr);
        EXPECT_NEAR(BoxWidth(*result), c.width, 1e-6) << c.resolution << " " << c.root;
    }
    SvgImportResolution = saved;
    // A caller that states the user unit (the traces of the program's own effects) keeps a point
    // as one user unit.
    std::unique_ptr<CZR_NuboObject> traced = ImportSvgText(
        SvgDocumentText("<rect width='72' height='72'/>", "width='144pt' height='144pt' viewBox='0 0 144 144'"),
        kImportUserUnits96);
    ASSERT_NE(traced, nullptr);
    EXPECT_NEAR(BoxWidth(*traced), 72.0, 1e-6);
}

TEST(SvgImportUnits, OurOwnExportSaysItsUnitAndComesBackAtItsSize)
{
    // The export writes px at 72 or 90 to the inch and says so on the root; an explicit unit of
    // the caller still wins over what the file says.
    const struct {
        const char* dpi;
        uint32_t flags;
        double width;
    } cases[] = {
        {"72", 0, 96.0}, {"90", 0, 72.0 * 96.0 / 90.0}, {"72", kImportUserUnits96, 72.0},
        {"x", 0, 72.0},  {"0", 0, 72.0},
    };
    for (const auto& c : cases) {
        const std::string root = std::string("xmlns:nubo='http://www.example.com/namespaces/nubovant' nubo:dpi='") +
                                 c.dpi + "' width='144px' height='144px' viewBox='0 0 144 144'";
        std::unique_ptr<CZR_NuboObject> result =
            ImportSvgText(SvgDocumentText("<rect width='72' height='72'/>", root), c.flags);
        ASSERT_NE(result, nullptr);
        EXPECT_NEAR(BoxWidth(*result), c.width, 1e-6) << c.dpi << " flags " << c.flags;
    }
}

TEST(SvgImportUnits, TextElementsThatWouldShowAreCounted)
{
    const struct {
        const char* content;
        size_t texts;
    } cases[] = {
        {"<rect width='10' height='10'/>", 0},
        {"<rect width='10' height='10'/><text x='1' y='5'>Hello</text>", 1},
        {"<text>One</text><g><text><tspan>Two</tspan></text></g><text>  </text><rect width='10' height='10'/>", 2},
        {"<defs><text id='t'>Kept aside</text></defs><rect width='10' height='10'/>", 0},
        {"<text>Only words</text>", 1},
    };
    for (const auto& c : cases) {
        const std::string svg = SvgDocumentText(c.content);
        CZR_NuboObjectImporterSvg importer;
        std::unique_ptr<CZR_NuboObject> result = importer.ImportMemory(svg.data(), svg.size(), 0);
        EXPECT_EQ(importer.GetTextElementsLeftOut(), c.texts) << c.content;
        // A second import with the same importer counts afresh.
        const std::string plain = SvgDocumentText("<rect width='10' height='10'/>");
        importer.ImportMemory(plain.data(), plain.size(), 0);
        EXPECT_EQ(importer.GetTextElementsLeftOut(), 0u);
    }
}

} // namespace unity_SvgImportUnitsTest
