// The perspective correction of the brands whose cutters measure all four registration marks,
// checked against scikit-image's projective transform, and its fallbacks.

#include "cutters/CutterSettings.h"
#include "cutters/brands/CutterBrands.h"
#include "cutters/brands/PerspectiveCorrection.h"
#include "geometry/path/CutCorrection.h"
#include "tests/cutters/CutterTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <random>
#include <thread>

namespace unity_PerspectiveCorrectionTest {

namespace {

namespace fs = std::filesystem;

// Expected then measured marks, each top-left, top-right, bottom-left, bottom-right (inches).
void StoreMarks(const PointD expected[4], const PointD measured[4])
{
    SetRegistrationPoints(expected[0], expected[1], expected[2], expected[3], measured[0], measured[1], measured[2],
                          measured[3]);
}

class PerspectiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCutCorrection();
        orvane.SetCurrentModelIndex(12); // TORRIN3
    }
    void TearDown() override { ResetCutCorrection(); }

    PointD Correct(double x, double y)
    {
        PointD out;
        orvane.CorrectPoint(x, y, &out.x, &out.y);
        return out;
    }

    CZR_NuboCutter_Orvane orvane;
    const PointD square[4] = {{1, 1}, {11, 1}, {1, 9}, {11, 9}};
};

TEST_F(PerspectiveTest, AgreesWithScikitImage)
{
    std::mt19937 random(32);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    std::uniform_real_distribution<double> inside(0.0, 12.0 * 96.0);
    const fs::path folder = TestFolder();
    struct Case {
        PointD expected[4];
        PointD measured[4];
        double x, y;
    };
    std::vector<Case> cases;
    std::ofstream input(folder / "cases.txt");
    input.precision(9);
    for (int i = 0; i < 200; ++i) {
        Case c;
        for (int k = 0; k < 4; ++k) {
            c.expected[k] = {square[k].x + jitter(random), square[k].y + jitter(random)};
            c.measured[k] = {square[k].x + jitter(random), square[k].y + jitter(random)};
        }
        c.x = inside(random);
        c.y = inside(random);
        cases.push_back(c);
        // scikit-image takes the corners in walking order, in the steps the correction uses.
        for (const PointD* set : {c.expected, c.measured})
            for (int k : {0, 1, 3, 2})
                input << static_cast<float>(set[k].x * 1016.0) << ' ' << static_cast<float>(set[k].y * 1016.0) << ' ';
        input << static_cast<float>(orvane.DocToDeviceX(c.x)) << ' ' << static_cast<float>(orvane.DocToDeviceY(c.y))
              << '\n';
    }
    input.close();
    const int status = RunProgram({"/usr/bin/python3", CutterFixture("projective_reference.py").string(),
                                   (folder / "cases.txt").string(), (folder / "reference.txt").string()});
    if (status != 0)
        GTEST_SKIP() << "python3 with scikit-image (python3-skimage) cannot run";
    std::ifstream reference(folder / "reference.txt");
    for (const Case& c : cases) {
        double u = 0, v = 0;
        ASSERT_TRUE(reference >> u >> v);
        StoreMarks(c.expected, c.measured);
        const PointD out = Correct(c.x, c.y);
        // Single precision: a few units in the last place of values around 10,000 steps.
        EXPECT_NEAR(out.x, u, 5e-3 + std::fabs(u) * 2e-6);
        EXPECT_NEAR(out.y, v, 5e-3 + std::fabs(v) * 2e-6);
    }
}

TEST_F(PerspectiveTest, IdentityShiftAndEmptyStore)
{
    StoreCutCorrection(2.0, 2.0, 1.0, 1.0, 30.0, 0.0, 0.0);
    // Equal marks: the plain conversion.
    StoreMarks(square, square);
    PointD out = Correct(480.0, 192.0);
    EXPECT_NEAR(out.x, orvane.DocToDeviceX(480.0), 1e-2);
    EXPECT_NEAR(out.y, orvane.DocToDeviceY(192.0), 1e-2);
    // Marks measured d inches away: 1016 d steps away.
    const PointD shifted[4] = {{1.25, 0.5}, {11.25, 0.5}, {1.25, 8.5}, {11.25, 8.5}};
    StoreMarks(square, shifted);
    out = Correct(480.0, 192.0);
    EXPECT_NEAR(out.x, orvane.DocToDeviceX(480.0) + 254.0, 1e-2);
    EXPECT_NEAR(out.y, orvane.DocToDeviceY(192.0) - 508.0, 1e-2);

    // Expected marks all 0 count as no marks, whatever was measured: no correction at all, not
    // even the similarity one.
    const PointD zero[4] = {};
    StoreMarks(zero, shifted);
    out = Correct(480.0, 192.0);
    EXPECT_DOUBLE_EQ(out.x, orvane.DocToDeviceX(480.0));
    EXPECT_DOUBLE_EQ(out.y, orvane.DocToDeviceY(192.0));
}

TEST_F(PerspectiveTest, OtherModelsAndDegenerateMarksUseTheBaseCorrection)
{
    StoreCutCorrection(2.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    const PointD shifted[4] = {{2, 1}, {12, 1}, {2, 9}, {12, 9}};
    StoreMarks(square, shifted);
    PointD base;
    static_cast<CZR_NuboCutter&>(orvane).CZR_NuboCutter::CorrectPoint(96.0, 96.0, &base.x, &base.y);

    const PointD onALine[4] = {{1, 1}, {5, 1}, {9, 1}, {11, 9}};
    const PointD same[4] = {{3, 3}, {3, 3}, {3, 3}, {3, 3}};
    const PointD huge[4] = {{1e300, 1}, {11, 1}, {1, 9}, {11, 9}};
    for (const PointD* expected : {onALine, same, huge}) {
        StoreMarks(expected, shifted);
        const PointD out = Correct(96.0, 96.0);
        EXPECT_DOUBLE_EQ(out.x, base.x);
        EXPECT_DOUBLE_EQ(out.y, base.y);
    }
    StoreMarks(square, onALine);
    EXPECT_DOUBLE_EQ(Correct(96.0, 96.0).x, base.x);

    StoreMarks(square, shifted);
    for (int32_t model : {0, 11, 14}) {
        orvane.SetCurrentModelIndex(model);
        const PointD out = Correct(96.0, 96.0);
        EXPECT_DOUBLE_EQ(out.x, 2.0 * orvane.DocToDeviceX(96.0)) << model;
    }
    // The Saga lists only its model 0, which always takes the base correction.
    CZR_NuboCutter_Saga saga;
    PointD out;
    saga.CorrectPoint(96.0, 96.0, &out.x, &out.y);
    EXPECT_DOUBLE_EQ(out.x, 2.0 * saga.DocToDeviceX(96.0));
}

TEST_F(PerspectiveTest, SolvedOncePerStoreChange)
{
    const PointD skewed[4] = {{1.1, 0.9}, {11.3, 1.2}, {0.8, 9.1}, {10.9, 8.7}};
    StoreMarks(square, skewed);
    const PointD first = Correct(300.0, 400.0);
    StoreMarks(square, square);
    const PointD plain = Correct(300.0, 400.0);
    StoreMarks(square, skewed);
    const PointD again = Correct(300.0, 400.0);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, plain);
    // The same map as solving it afresh.
    const PerspectiveMap map = SolvePerspective(square, skewed);
    PointD direct;
    ASSERT_TRUE(ApplyPerspective(map, orvane.DocToDeviceX(300.0), orvane.DocToDeviceY(400.0), direct.x, direct.y));
    EXPECT_EQ(first, direct);
}

// Each thread keeps what it solved and checks the store's version without the lock: a change
// made on another thread must reach it at its next point.
TEST_F(PerspectiveTest, AThreadsKeptMapFollowsChangesMadeElsewhere)
{
    const PointD skewed[4] = {{1.1, 0.9}, {11.3, 1.2}, {0.8, 9.1}, {10.9, 8.7}};
    const PointD shifted[4] = {{1.25, 0.5}, {11.25, 0.5}, {1.25, 8.5}, {11.25, 8.5}};
    StoreMarks(square, skewed);
    const PointD wantSkewed = Correct(300.0, 400.0);
    StoreMarks(square, shifted);
    const PointD wantShifted = Correct(300.0, 400.0);
    StoreMarks(square, skewed);

    std::atomic<int> step{0};
    PointD seen[3];
    std::thread worker([&] {
        seen[0] = Correct(300.0, 400.0);
        step = 1;
        while (step != 2)
            std::this_thread::yield();
        seen[1] = Correct(300.0, 400.0);
        step = 3;
        while (step != 4)
            std::this_thread::yield();
        seen[2] = Correct(300.0, 400.0);
    });
    while (step != 1)
        std::this_thread::yield();
    StoreMarks(square, shifted);
    step = 2;
    while (step != 3)
        std::this_thread::yield();
    // A change that leaves the marks alone leaves the points alone.
    SetCutRotation(0, 6.0, 6.0);
    step = 4;
    worker.join();
    EXPECT_EQ(seen[0], wantSkewed);
    EXPECT_EQ(seen[1], wantShifted);
    EXPECT_EQ(seen[2], wantShifted);
}

} // namespace

} // namespace unity_PerspectiveCorrectionTest
