// Imported artwork survives the project file: each W3C test file of librsvg2-tests is imported,
// drawn by the picture exporter, saved as a project and read back both ways the program reads its
// own files (opened by the user, which folds every group's matrix into its members, and read
// exactly, as an undo step or a recovered auto-save is), and drawn again. What the file kept must
// draw what was imported: a clip, a mask's outline, a dash, a pattern's tiles, a gradient.

#include "core/FilePath.h"
#include "cutjob/export/NuboImageExporter.h"
#include "document/LineStyle.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "formats/dxf/NuboObjectImporterDxf.h"
#include "formats/pdf/NuboObjectImporterPdf.h"
#include "formats/postscript/NuboObjectImporterPs.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/RasterImporters.h"
#include "project/NuboZorp.h"
#include "project/NuboZorpContext.h"
#include "project/NuboZorpV4.h"
#include "tests/formats/FormatsTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace unity_ImportedArtworkProjectRoundTripTest {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSuite = "/usr/libexec/installed-tests/RSVG/fixtures/reftests/svg1.1";

// The page drawn at one pixel a document unit, as grey levels.
std::vector<unsigned char> Drawn(CZR_NuboDocument& document)
{
    CZR_NuboImageRenderOptions options;
    CZR_NuboImageExporter exporter;
    std::vector<unsigned char> grey;
    if (!exporter.Setup(&document, document.GetCurrentPage(), options) || !exporter.Render())
        return grey;
    cairo_surface_t* surface = exporter.GetContext().GetSurface();
    cairo_surface_flush(surface);
    if (const char* keep = std::getenv("NUBO_ROUND_TRIP_KEEP")) {
        static int n = 0;
        cairo_surface_write_to_png(surface, (std::string(keep) + "/" + std::to_string(n++) + ".png").c_str());
    }
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    grey.reserve(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = data + size_t(y) * stride + size_t(x) * 4;
            grey.push_back(static_cast<unsigned char>((p[0] + 2 * p[1] + p[2]) / 4));
        }
    return grey;
}

// The share of the inked pixels of either picture whose shade differs visibly between the two.
double DifferingShare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    if (a.size() != b.size())
        return 1.0;
    size_t inked = 0;
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        inked += a[i] < 250 || b[i] < 250;
        differing += std::abs(int(a[i]) - int(b[i])) > 48;
    }
    return inked ? double(differing) / double(inked) : 0.0;
}

// Dashes are shared through the user's line styles, which the program sets up at start; the tests
// after one of these find the library as it was.
struct LineStylesForTheTest {
    bool made = false;
    LineStylesForTheTest()
    {
        if (!GetUserLineStyleGroup())
            if (CZR_NuboLineStyleGroup* group = CreateUserLineStyleGroup()) {
                group->ResetToDefaults();
                made = true;
            }
        if (!GetMediaImporterRegistry())
            if (CZR_MediaImporterRegistry* registry = CreateMediaImporterRegistry())
                RegisterRasterImporters(*registry);
    }
    ~LineStylesForTheTest()
    {
        if (made)
            ClearLineStyleGroups();
    }
};

// The import on a page of its own, drawn; saved as a project and read back opened and exactly,
// each drawn again and compared. False when the import gave nothing.
bool ExpectTheProjectKeepsTheDrawing(std::unique_ptr<CZR_NuboObject> result, const fs::path& saved)
{
    if (!result)
        return false;
    CZR_NuboDocument document;
    document.SetOrientation(kMatVertical, false);
    CZR_NuboPage* page = document.AddPage(true);
    EXPECT_TRUE(page->AddObject(result, 0, nullptr));
    const std::vector<unsigned char> imported = Drawn(document);
    EXPECT_FALSE(imported.empty());
    CZR_NuboZorpV4 writer;
    if (const char* seed = std::getenv("NUBO_ROUND_TRIP_SEED"))
        CZR_NuboZorp::SeedMaskKeys(std::atoi(seed));
    EXPECT_TRUE(writer.WriteFile(PathOf(saved), &document, kZorpSaveModeBare));
    if (const char* keep = std::getenv("NUBO_ROUND_TRIP_KEEP")) {
        std::error_code ignored;
        fs::copy_file(saved, fs::path(keep) / saved.filename(), fs::copy_options::overwrite_existing, ignored);
    }
    for (const uint32_t flags : {0u, kZorpReadExact}) {
        SCOPED_TRACE(flags ? "read exactly" : "opened");
        CZR_NuboDocument back;
        CZR_NuboZorpV4 reader;
        EXPECT_TRUE(reader.ReadFile(PathOf(saved), &back, flags));
        back.SetOrientation(kMatVertical, false);
        const double share = DifferingShare(imported, Drawn(back));
        EXPECT_LE(share, 0.002) << "of the inked pixels drawn otherwise";
    }
    return true;
}

} // namespace

TEST(ImportedArtworkProjectRoundTrip, EveryW3cTestDrawsAlikeAfterASaveAndBothReads)
{
    if (!fs::is_directory(kSuite))
        GTEST_SKIP() << "the W3C tests of librsvg2-tests are not installed";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kSuite))
        if (entry.path().extension() == ".svg")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    LineStylesForTheTest setUp;
    const fs::path folder = TestFolder() / "round-trip";
    fs::create_directories(folder);
    int compared = 0;
    for (const fs::path& file : files) {
        const std::string stem = file.stem().string();
        SCOPED_TRACE(stem);
        CZR_NuboObjectImporterSvg importer;
        // An import that gives nothing (text only, or refused) leaves nothing for the file to keep.
        compared += ExpectTheProjectKeepsTheDrawing(
            importer.Import(PathOf(file), kImportKeepPosition | kImportUserUnits96), folder / (stem + ".zorp4"));
    }
    std::printf("%d W3C test files imported, saved and read back\n", compared);
    EXPECT_GT(compared, 100);
}

// By hand: NUBO_ROUND_TRIP_DIR=<folder> does the same for every PDF, EPS, PostScript and DXF file
// below the folder. NUBO_ROUND_TRIP_SEED=<n> seeds the path masks of the written files alike (the
// six digits a number keeps then fall alike: a drawing a few pixels wide can shift a pixel's shade
// with them), NUBO_ROUND_TRIP_KEEP=<folder> keeps the pictures and the written files.
TEST(ImportedArtworkProjectRoundTrip, PdfPostScriptAndDxfFilesBelowAFolderByHand)
{
    const char* root = std::getenv("NUBO_ROUND_TRIP_DIR");
    if (!root)
        GTEST_SKIP() << "set NUBO_ROUND_TRIP_DIR to a folder of PDF and PostScript files";
    LineStylesForTheTest setUp;
    const fs::path folder = TestFolder() / "round-trip-files";
    fs::create_directories(folder);
    std::vector<fs::path> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (it->is_regular_file(error) && (ext == ".pdf" || ext == ".eps" || ext == ".ps" || ext == ".dxf"))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    int compared = 0;
    int index = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::unique_ptr<CZR_NuboObject> result;
        std::string ext = file.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == ".pdf") {
            CZR_NuboObjectImporterPdf importer;
            result = importer.ImportPage(PathOf(file), 0, 0);
        } else if (ext == ".dxf") {
            CZR_NuboObjectImporterDxf importer;
            result = importer.Import(PathOf(file), 0);
        } else {
            CZR_NuboObjectImporterPs importer;
            result = importer.Import(PathOf(file), 0);
        }
        compared += ExpectTheProjectKeepsTheDrawing(std::move(result),
                                                    folder / (std::to_string(index++) + ".zorp4"));
    }
    std::printf("%d of %zu files imported, saved and read back\n", compared, files.size());
}

} // namespace unity_ImportedArtworkProjectRoundTripTest
