/*
 * Checks the extrude effect at two levels: a mapper that turns an outline into swept faces, read
 * here as plain sub-paths, and a maker that takes whole objects through to a finished shape. The
 * maker's results depend on a reader held as global state, so it has to be installed before a
 * shape is expected. Finished shapes are measured by box, area and sample points with tolerances,
 * while the mapper's faces are compared almost exactly.
 */
#include "EffectsTestSupport.h"

#include "core/FilePath.h"
#include "formats/svg/ExtrudeSvgReader.h"
#include "operations/effects/NuboFxExtrude.h"
#include "tests/support/TestSandbox.h"

#include <cmath>
#include <filesystem>

namespace unity_ExtrudeTest {

namespace {

// Installing before every test of the fixture keeps its tests independent of what an earlier test
// did to the global reader.
struct ExtrudeFixture : ::testing::Test {
    void SetUp() override { InstallExtrudeSvgReader(); }
};

CZR_NuboExtrudeParams Params(double x, double y, double depth, bool perspective, bool subtract)
{
    CZR_NuboExtrudeParams p;
    p.x = x;
    p.y = y;
    p.depth = depth;
    p.perspective = perspective;
    p.subtractSources = subtract;
    // The box has the numbers of RectInches(1, 1, 2, 2), the square most of these tests extrude.
    p.box = {1, 1, 2, 2};
    return p;
}

} // namespace

TEST(ExtrudeMapper, FacesSweepAlongTheDirectionOrTowardsTheVanishingPoint)
{
    struct Case {
        const char* name;
        double depth, tx, ty;
        bool perspective;
        double dx, dy; // expected sweep of the point (96, 96)
    } cases[] = {
        {"depth 0", 0, 96, 0, false, 0, 0},
        {"direction (1, 0) at 0.5", 48, 96, 0, false, 48, 0},
        {"vanishing point at depth 1", 96, 296, 196, true, 100, 50},
    };
    for (const Case& c : cases) {
        auto square = MakeRect(96, 96, 192, 192);
        CZR_NuboTranslateCurve_Extrude mapper;
        mapper.depth = c.depth;
        mapper.targetX = c.tx;
        mapper.targetY = c.ty;
        mapper.perspective = c.perspective;
        ASSERT_TRUE(mapper.Prepare(square.get()));
        ASSERT_NE(mapper.Faces(), nullptr);
        // The square's outline is 4 * 96 = 384 units long, so pieces under 2 units number more
        // than 192; 100 is a loose floor.
        EXPECT_GT(mapper.Faces()->Count(), 100u) << c.name; // pieces shorter than 2 units
        EXPECT_EQ(mapper.baseRings.Count(), 1u) << c.name;
        bool found = false;
        for (const CZR_NuboSubPath* face : mapper.Faces()->SubPaths()) {
            const auto points = AnchorsOf(*face);
            // P, Q, Q', P', P (a repeated point of a flat face is left out).
            ASSERT_GE(points.size(), 3u);
            EXPECT_TRUE(face->closed);
            if (c.depth == 0) {
                EXPECT_LE(points.size(), 4u) << c.name; // a flat face
                // With no depth P' falls on P, so there is no sweep to measure and found stays
                // false.
                continue;
            }
            ASSERT_EQ(points.size(), 5u);
            // The exact comparison picks the faces that start at the square's corner; their last
            // but one anchor is P', so P' - P is the sweep.
            if (points[0].x == 96 && points[0].y == 96) {
                found = true;
                EXPECT_NEAR(points[points.size() - 2].x - 96, c.dx, 1e-9) << c.name;
                EXPECT_NEAR(points[points.size() - 2].y - 96, c.dy, 1e-9) << c.name;
            }
        }
        // Without this check a run in which no face starts at the corner would pass unmeasured.
        EXPECT_TRUE(found || c.depth == 0) << c.name;
    }
    CZR_NuboTranslateCurve_Extrude mapper;
    EXPECT_FALSE(mapper.Prepare(nullptr));
}

TEST_F(ExtrudeFixture, TracedSweepCoversTheSweptSquare)
{
    struct Case {
        const char* name;
        double x, depth;
        double width, height;
    } cases[] = {{"depth 0 gives the outline", 1, 0, 96, 96}, {"(1, 0) at depth 0.5", 1, 0.5, 144, 96}};
    for (const Case& c : cases) {
        auto square = RectInches(1, 1, 2, 2);
        CZR_NuboFxExtrudeMaker maker;
        std::unique_ptr<CZR_NuboObject> result = maker.Make({square.get()}, Params(c.x, 0, c.depth, false, false));
        ASSERT_NE(result, nullptr) << c.name;
        PathBox box = NodeBox(*result);
        EXPECT_NEAR(box.maxX - box.minX, c.width, 2.0) << c.name;
        EXPECT_NEAR(box.maxY - box.minY, c.height, 2.0) << c.name;
        EXPECT_NEAR(box.minX, 96, 1.5) << c.name;
        EXPECT_NEAR(box.minY, 96, 1.5) << c.name;
        EXPECT_NEAR(AreaOf(*result), c.width * c.height, c.width * c.height * 0.02) << c.name;
    }
}

TEST_F(ExtrudeFixture, TwoObjectsUniteAndSubtractLeavesTheSides)
{
    auto a = RectInches(1, 1, 2, 2);
    auto b = RectInches(1.25, 1.25, 2.25, 2.25);
    CZR_NuboFxExtrudeMaker maker;
    auto united = maker.Make({a.get(), b.get()}, Params(1, 0, 0.5, false, false));
    ASSERT_NE(united, nullptr);
    EXPECT_EQ(united->GetKind(), kObjectKindShape);

    auto sides = maker.Make({a.get()}, Params(1, 0, 0.5, false, true));
    ASSERT_NE(sides, nullptr);
    // The sweep covers 144 * 96 = 13824 and the source 9216, which leaves 4608, give or take 3% of
    // the sweep.
    EXPECT_NEAR(AreaOf(*sides), 144.0 * 96 - 96.0 * 96, 144.0 * 96 * 0.03);
    // The source spans x 96 to 192 and the sweep ends at 240, so (144, 144) is the middle of the
    // removed square and (216, 144) the middle of what remains.
    EXPECT_FALSE(Inside(*sides, 144, 144));
    EXPECT_TRUE(Inside(*sides, 216, 144));
}

TEST(ExtrudeHostile, WithoutAReaderOrWithAHugeSweepNothingResults)
{
    SetExtrudeSvgReader(nullptr);
    auto square = RectInches(1, 1, 2, 2);
    CZR_NuboFxExtrudeMaker maker;
    EXPECT_EQ(maker.Make({square.get()}, Params(1, 0, 0.5, false, false)), nullptr);
    // The reader goes back in here so that the failures below come from their own input and not
    // from its absence.
    InstallExtrudeSvgReader();
    EXPECT_EQ(maker.Make({square.get()}, Params(1000, 0, 1, false, false)), nullptr); // 1,000-inch sweep
    EXPECT_EQ(maker.Make({nullptr}, Params(1, 0, 1, false, false)), nullptr);
    auto empty = std::make_unique<CZR_NuboObjectShape>();
    EXPECT_EQ(maker.Make({empty.get()}, Params(1, 0, 1, false, false)), nullptr);
}

// Each object's picture and traced file are work files of their own, gone once the traced outline
// is read; a picture that cannot be written fails the render.
TEST_F(ExtrudeFixture, WorkFilesAreRemovedAndAFailedWriteIsReported)
{
    ASSERT_TRUE(CreateProductTempFolder());
    FilePath probe;
    ASSERT_TRUE(probe.SetInTempFolder(u"probe", true));
    // The probe serves to find the temp folder, which must exist before it can be listed.
    const std::filesystem::path folder = std::filesystem::path(probe.GetNativePath()).parent_path();
    const auto entries = [&] {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
            ++count;
        return count;
    };
    // Counted after the probe was set up, so anything that left behind is in both counts.
    const size_t before = entries();
    auto a = RectInches(1, 1, 2, 2);
    auto b = RectInches(3, 1, 4, 2);
    CZR_NuboFxExtrudeMaker maker;
    ASSERT_NE(maker.Make({a.get(), b.get()}, Params(1, 0, 0.25, false, false)), nullptr);
    EXPECT_EQ(entries(), before);

    CZR_NuboTranslateCurve_Extrude mapper;
    ASSERT_TRUE(mapper.Prepare(a.get()));
    const std::filesystem::path work = TestFolder();
    WriteFileText(work / "a file", "");
    EXPECT_FALSE(mapper.RenderToPng(PathOf(work / "a file" / "fx.png"))); // no folder can be made there
    // The same prepared mapper succeeds at a writable path, which shows that the failure above
    // came from the path.
    EXPECT_TRUE(mapper.RenderToPng(PathOf(work / "fx.png")));
}

} // namespace unity_ExtrudeTest
