// The tree edits against outside references: segments of a DXF drawing that ezdxf writes and
// reads back join into the closed outlines whose areas shapely measures, and rotated duplicates lie
// where numpy's rotation matrices put them.

#include "operations/tree/DuplicateObjects.h"
#include "operations/tree/NuboObjectUtilsPathSegmentJoin.h"

#include "tests/operations/OperationsTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace unity_TreeReferenceTest {

namespace {

// The folder of the script comes in as a macro from the build, so the test does not depend on the
// current directory.
const std::string kScript = std::string(NUBO_OPERATIONS_SCRIPTS) + "/tree_reference.py";

} // namespace

TEST(TreeReference, DxfSegmentsJoinIntoShapelysOutlines)
{
    const std::filesystem::path out = TestFolder() / "segments.txt";
    const int status = RunProgram({"/usr/bin/python3", kScript, "segments", out.string()});
    // Status 2 is how the script reports a missing module, and a negative status means that it
    // gave no exit code. Both skip the test; any other status but 0 fails it below.
    if (status == 2 || status < 0)
        GTEST_SKIP() << "python3 with ezdxf, numpy and shapely is not installed (python3-ezdxf, python3-numpy, "
                        "python3-shapely)";
    ASSERT_EQ(0, status);
    PageFixture f;
    auto* layer = f.Layer(std::make_unique<CZR_NuboObjectGroupFolder>());
    std::vector<double> expected;
    std::istringstream lines(ReadFileText(out));
    std::string word;
    size_t segments = 0;
    // The output is a stream of words: "seg" is followed by four coordinates and "area" by one
    // number. Other words are passed over.
    while (lines >> word) {
        if (word == "seg") {
            double x0, y0, x1, y1;
            lines >> x0 >> y0 >> x1 >> y1;
            AddTo(*layer, MakePolyline({x0, y0, x1, y1}, false));
            ++segments;
        } else if (word == "area") {
            double area;
            lines >> area;
            expected.push_back(area);
        }
    }
    // Guards against an empty result. With no segments and no areas the comparisons below would
    // all hold without testing anything.
    ASSERT_GT(segments, 100u);
    CZR_NuboObjectUtilsPathSegmentJoin join;
    join.AddObject(layer, 0);
    join.JoinAll();
    ASSERT_EQ(expected.size(), layer->GetChildCount());
    std::vector<double> ours;
    for (const auto& child : layer->GetChildren()) {
        EXPECT_EQ(1u, ClosedCount(*child));
        ours.push_back(AreaOf(*child));
    }
    // The join leaves the outlines in an order of its own, so both lists are sorted and compared
    // by rank. The allowed error is relative, one part in a million of the expected area.
    std::sort(ours.begin(), ours.end());
    std::sort(expected.begin(), expected.end());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_NEAR(expected[i], ours[i], 1e-6 * expected[i]) << i;
}

TEST(TreeReference, RotatedCopiesFollowNumpysRotation)
{
    auto shape = MakePolyline({130.5, 40.25, 300, 77, 210, 190}, true);
    RotatedDuplicateSettings settings;
    settings.count = 7;
    // Anchor 2 takes the right edge of the box and anchor 0 the edge with the smallest y, as the
    // pivot line written further down spells out.
    settings.horizontalAnchor = 2;
    settings.verticalAnchor = 0;
    settings.offsetX = 0.375;
    settings.offsetY = -1.5;
    NuboOwnedObjectList copies;
    ASSERT_TRUE(DuplicateObjectsRotated({shape.get()}, copies, settings));
    ASSERT_EQ(7u, copies.size());
    PathBox box;
    ASSERT_TRUE(SelectionBounds({shape.get()}, box));
    std::ostringstream in;
    // Seventeen significant digits bring a double back unchanged from text. With the default of
    // six, rounding would exceed the tolerance of 1e-9. Bounds and offsets are in inches and are
    // multiplied by 96: the offsets come to 36 and -144 units.
    in.precision(17);
    in << "pivot " << (box.maxX + 0.375) * 96 << ' ' << (box.minY - 1.5) * 96 << '\n';
    const CZR_NuboSubPath* source = shape->OwnPathList().SubPathAt(0);
    for (size_t n = 0; n < source->NodeCount(); ++n) {
        in << "point " << source->NodeAt(n)->x << ' ' << source->NodeAt(n)->y << '\n';
        // Copy k is turned by k sevenths of a full circle, starting with 0. The numbers k and n
        // are sent along so that every answer names its copy and node.
        for (size_t k = 0; k < copies.size(); ++k)
            in << "turn " << 360.0 / 7 * k << ' ' << k << ' ' << n << '\n';
    }
    const std::filesystem::path folder = TestFolder();
    WriteFileText(folder / "turns.txt", in.str());
    const int status =
        RunProgram({"/usr/bin/python3", kScript, "rotate", (folder / "turns.txt").string(), (folder / "out.txt").string()});
    if (status == 2 || status < 0)
        GTEST_SKIP() << "python3 with numpy is not installed (python3-numpy)";
    ASSERT_EQ(0, status);
    std::istringstream lines(ReadFileText(folder / "out.txt"));
    double x, y;
    size_t k, n, checked = 0;
    while (lines >> x >> y >> k >> n) {
        const CZR_NuboPathNode* node = copies[k]->OwnPathList().SubPathAt(0)->NodeAt(n);
        EXPECT_NEAR(x, node->x, 1e-9) << k << ' ' << n;
        EXPECT_NEAR(y, node->y, 1e-9) << k << ' ' << n;
        ++checked;
    }
    // The loop above ends at the first line it cannot read, so the count makes sure that seven
    // copies of every node were really compared.
    EXPECT_EQ(7 * source->NodeCount(), checked);
}

} // namespace unity_TreeReferenceTest
