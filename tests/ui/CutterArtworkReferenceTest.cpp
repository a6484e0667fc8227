// The cutter artwork against outside tools: every piece renders with rsvg-convert, and the size
// that svgelements measures agrees with what our SVG import makes of it.

#include "UiTestSupport.h"

#include "core/Resources.h"
#include "document/NuboObject.h"
#include "formats/common/NuboObjectImporter.h"
#include "formats/svg/NuboObjectImporterSvg.h"

#include <fstream>
#include <sstream>

namespace unity_CutterArtworkReferenceTest {

namespace {

using namespace uitest;

// Every piece the preview's renderers load.
constexpr unsigned kArtwork[] = {
    539, 540, 541, 542, 543, 544, 545, 546, 547, 548, 549, 558, 559, 560, 561, 562, 577, 578, 579, 580,
    581, 582, 583, 584, 585, 586, 588, 589, 590, 591, 592, 593, 594, 595, 596, 597, 598, 599, 600, 601,
    602, 603, 762, 763, 764, 765, 873, 874, 875, 876, 877, 920, 921, 922, 923, 936, 937, 938, 939,
};

// Prints "name width height" (user units of the drawing's bounding box) for each file.
constexpr const char* kMeasure = R"(import gzip, sys
from svgelements import SVG
with open(sys.argv[1], 'w') as out:
    for path in sys.argv[2:]:
        with gzip.open(path) as f:
            svg = SVG.parse(f, reify=True)
        x0, y0, x1, y1 = svg.bbox(transformed=True, with_stroke=False)
        out.write('%s %.6f %.6f\n' % (path, x1 - x0, y1 - y0))
)";

// Works in three passes over the same files: write each piece to disk, render it, then measure it
// and compare with the importer. A tool that is not installed skips the test, while a tool that
// runs and fails makes it fail.
TEST(CutterArtworkReference, RendersAndMeasuresAlike)
{
    const std::filesystem::path folder = TestFolder() / "artwork";
    std::filesystem::create_directories(folder);
    std::vector<std::string> files;
    for (unsigned number : kArtwork) {
        ResourceData data;
        ASSERT_TRUE(LoadSvgzResource(number, data)) << number;
        const std::filesystem::path file = folder / (std::to_string(number) + ".svgz");
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before another program opens it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data), std::streamsize(data.size));
        files.push_back(file.string());
    }
    for (const std::string& file : files) {
        const int status = RunProgram({"rsvg-convert", "-o", file + ".png", file});
        // Only -1 counts as a missing program. Another nonzero status is charged to the piece, and
        // the loop goes on so that each failing piece is named.
        if (status == -1)
            GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
        EXPECT_EQ(status, 0) << file;
    }
    WriteFileText(folder / "measure.py", kMeasure);
    std::vector<std::string> argv = {"/usr/bin/python3", (folder / "measure.py").string(),
                                     (folder / "sizes.txt").string()};
    // The script takes its output file as argv[1] and the pieces from argv[2] on, so the paths
    // must come last.
    argv.insert(argv.end(), files.begin(), files.end());
    const int status = RunProgram(argv);
    // The import is tried only after a failure, to tell a missing module from a script that broke
    // on a piece.
    if (status != 0 && RunProgram({"/usr/bin/python3", "-c", "import svgelements"}) != 0)
        GTEST_SKIP() << "python3-svgelements is not installed";
    ASSERT_EQ(status, 0);

    std::istringstream sizes(ReadFileText(folder / "sizes.txt"));
    std::string path;
    double width = 0, height = 0;
    int measured = 0;
    while (sizes >> path >> width >> height) {
        CZR_NuboObjectImporterSvg importer;
        std::unique_ptr<CZR_NuboObject> piece = importer.Import(PathOf(path), kImportUserUnits72);
        ASSERT_NE(piece, nullptr) << path;
        // The script prints user units and the importer is told 72 of them make one of its own, so
        // a measured 144 must import as 2.0. The tolerance of 0.01 is 0.72 of a user unit.
        EXPECT_NEAR(piece->GetWidth(), width / 72.0, 0.01) << path;
        EXPECT_NEAR(piece->GetHeight(), height / 72.0, 0.01) << path;
        EXPECT_NEAR(piece->GetLeft(), 0.0, 1e-6) << path;
        ++measured;
    }
    // The reading loop ends quietly at short or malformed output, so the count is what catches a
    // piece left unmeasured.
    EXPECT_EQ(measured, int(std::size(kArtwork)));
}

} // namespace

} // namespace unity_CutterArtworkReferenceTest
