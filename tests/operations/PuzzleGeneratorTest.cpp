// The jigsaw puzzle generator: outline plus one knobbed cut line per interior column and row.

#include "OperationsTestSupport.h"

#include "core/ProgramRandom.h"
#include "geometry/path/NuboPathNode.h"
#include "operations/generators/NuboPuzzleGenerator.h"

#include <cmath>
#include <limits>

namespace unity_PuzzleGeneratorTest {

// Every node of every sub-path as x, y pairs, for comparing runs.
std::vector<double> AllNodes(const CZR_NuboObject& shape)
{
    // Control points are included and the sub-path borders are lost. That is enough for comparing
    // two runs, where a moved knob shows up as different numbers.
    std::vector<double> out;
    for (const CZR_NuboSubPath* subPath : shape.OwnPathList().SubPaths())
        for (const auto& node : subPath->Nodes()) {
            out.push_back(node->x);
            out.push_back(node->y);
        }
    return out;
}

// The expected count is the outline plus columns - 1 vertical and rows - 1 horizontal cuts: 3 by 2
// gives 1 + 2 + 1 = 4, and 2 by 5 gives 1 + 1 + 4 = 6.
TEST(PuzzleGeneratorTest, SubPathsKnobsAndLinesAcrossTheOutline)
{
    struct Case {
        int32_t columns;
        int32_t rows;
        size_t subPaths;
    } cases[] = {{1, 1, 1}, {3, 2, 4}, {2, 5, 6}};
    for (const Case& c : cases) {
        // Shows the case as two digits, so 3 columns by 2 rows appears as 32.
        SCOPED_TRACE(c.columns * 10 + c.rows);
        SeedProgramRandom(7);
        CZR_NuboPuzzleSettings settings;
        settings.width = 3.0;
        settings.height = 2.0;
        settings.columns = c.columns;
        settings.rows = c.rows;
        CZR_NuboPuzzleGenerator generator;
        std::unique_ptr<CZR_NuboObjectShape> shape = generator.Generate(settings);
        ASSERT_TRUE(shape);
        const auto& subPaths = shape->OwnPathList().SubPaths();
        ASSERT_EQ(subPaths.size(), c.subPaths);
        EXPECT_TRUE(subPaths[0]->closed);
        for (size_t i = 1; i < subPaths.size(); ++i) {
            const auto& nodes = subPaths[i]->Nodes();
            // The order of sub-paths matters here: the outline at 0, then the vertical cuts, then
            // the horizontal ones. With 3 columns, 1 and 2 are vertical and 3 is horizontal.
            const bool vertical = i < static_cast<size_t>(c.columns);
            // Four cubics (one knob) per piece edge the line crosses.
            const size_t edges = static_cast<size_t>(vertical ? c.rows : c.columns);
            // One start node, then three nodes per cubic. In the 3 by 2 puzzle a vertical cut
            // passes 2 rows and has 1 + 24 = 25 nodes, and the horizontal cut passes 3 columns and
            // has 37.
            EXPECT_EQ(nodes.size(), 1 + 3 * 4 * edges);
            EXPECT_FALSE(subPaths[i]->closed);
            if (vertical) {
                EXPECT_EQ(nodes.front()->y, 0.0);
                // Sizes are set in inches and nodes come out at 96 units per inch: height 2 gives
                // 192, and width 3 gives 288 below.
                EXPECT_EQ(nodes.back()->y, 192.0);
            } else {
                EXPECT_EQ(nodes.front()->x, 0.0);
                EXPECT_EQ(nodes.back()->x, 288.0);
            }
        }
        int32_t fill = -1;
        shape->GetFillType(fill);
        EXPECT_EQ(fill, kFillNone);
    }
}

TEST(PuzzleGeneratorTest, RoundedCornersAndSeeds)
{
    CZR_NuboPuzzleSettings settings;
    settings.cornerRadius = 0.25;
    // The random source is shared by the program, so it is seeded anew before each run. Equal
    // seeds must give exactly equal nodes, and a different seed must move at least one.
    SeedProgramRandom(1);
    std::unique_ptr<CZR_NuboObjectShape> a = CZR_NuboPuzzleGenerator().Generate(settings);
    SeedProgramRandom(1);
    std::unique_ptr<CZR_NuboObjectShape> b = CZR_NuboPuzzleGenerator().Generate(settings);
    SeedProgramRandom(2);
    std::unique_ptr<CZR_NuboObjectShape> c = CZR_NuboPuzzleGenerator().Generate(settings);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(AllNodes(*a), AllNodes(*b));
    EXPECT_NE(AllNodes(*a), AllNodes(*c));
    // The rounded outline: the corner's curve starts 24 units from the corner.
    const CZR_NuboSubPath* outline = a->OwnPathList().SubPathAt(0);
    // The radius of 0.25 inch is 24 units, so one anchor has to lie at (24, 0) on the edge y = 0.
    // The small tolerance allows for rounding.
    bool sawCorner = false;
    for (const auto& node : outline->Nodes())
        if (node->IsAnchor() && std::fabs(node->y) < 1e-9 && std::fabs(node->x - 24.0) < 1e-9)
            sawCorner = true;
    EXPECT_TRUE(sawCorner);
}

// Each row spoils one value: zero or negative counts, a huge count, a zero, NaN or huge size, and
// a huge or NaN jitter. Generate must answer with an empty pointer. NaN needs its own rows because
// comparisons such as value <= 0 are false for it.
TEST(PuzzleGeneratorTest, SettingsNoPuzzleCanHaveGiveNone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double width, height;
        int32_t columns, rows;
        double jitter;
    } cases[] = {
        {1, 1, 0, 2, 0.5}, {1, 1, 2, -1, 0.5}, {1, 1, 1000000, 2, 0.5}, {0, 1, 2, 2, 0.5},
        {1, nan, 2, 2, 0.5}, {1e300, 1, 2, 2, 0.5}, {1, 1, 2, 2, 1e300}, {1, 1, 2, 2, nan},
    };
    for (const Case& c : cases) {
        CZR_NuboPuzzleSettings settings;
        settings.width = c.width;
        settings.height = c.height;
        settings.columns = c.columns;
        settings.rows = c.rows;
        settings.columnJitter = c.jitter;
        EXPECT_FALSE(CZR_NuboPuzzleGenerator().Generate(settings));
    }
}

} // namespace unity_PuzzleGeneratorTest
