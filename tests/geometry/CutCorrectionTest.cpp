/*
 * Exercises the shared cut correction record through its free functions: three setters, a reset, a
 * getter that returns a copy and a version counter. The setters cover separate groups of values,
 * namely scale, offset, rotation and pivot, then the registration points, then the cut rotation
 * with its size. The tests check which groups a reset touches, that a copy taken during writes
 * holds no half-written group, and that the version changes with each setter and stays put on
 * reads. Since the record outlives a test, the fixture restores it before and after.
 */
#include "geometry/path/CutCorrection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

namespace unity_CutCorrectionTest {

namespace {

// The record is process-wide: every test starts and ends at its reset values.
class CutCorrectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCutCorrection();
        // Needed besides the reset, which leaves the cut rotation and its size as they were.
        SetCutRotation(0, 6.0, 6.0);
    }
    void TearDown() override { SetUp(); }
};

// The stored values differ from the reset values, and neighbouring arguments mostly differ from
// each other, so a field that is skipped or swapped shows up.
TEST_F(CutCorrectionTest, ResetClearsTheCorrectionButKeepsTheCutRotation)
{
    StoreCutCorrection(2.0, 3.0, 0.5, -0.5, 12.0, 1.0, 2.0);
    SetRegistrationPoints({1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 14}, {15, 16});
    SetCutRotation(90, 12.0, 9.0);
    const CutCorrection before = GetCutCorrection();
    EXPECT_EQ(before.scaleY, 3.0);
    EXPECT_EQ(before.pivotY, 2.0);
    EXPECT_EQ(before.registration[0], PointD(1, 2));
    EXPECT_EQ(before.registration[3], PointD(7, 8)); // p4
    EXPECT_EQ(before.registration[4], PointD(9, 10)); // q1
    EXPECT_EQ(before.registration[7], PointD(15, 16));

    ResetCutCorrection();
    const CutCorrection after = GetCutCorrection();
    // A default-constructed record gives the expected registration points, so the reset and the
    // type's own defaults must agree.
    const CutCorrection fresh;
    EXPECT_EQ(after.scaleX, 1.0);
    EXPECT_EQ(after.scaleY, 1.0);
    EXPECT_EQ(after.offsetX, 0.0);
    EXPECT_EQ(after.offsetY, 0.0);
    EXPECT_EQ(after.rotation, 0.0);
    EXPECT_EQ(after.pivotX, 0.0);
    EXPECT_EQ(after.pivotY, 0.0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(after.registration[i], fresh.registration[i]);
    EXPECT_EQ(after.cutRotation, 90);
    EXPECT_EQ(after.rotationWidth, 12.0);
    EXPECT_EQ(after.rotationHeight, 9.0);

    SetCutRotation(0, 6.0, 6.0);
    EXPECT_EQ(GetCutCorrection().cutRotation, 0);
}

TEST_F(CutCorrectionTest, ReadersNeverSeeHalfARecord)
{
    // One thread writes records whose values all agree; the readers check that every copy they
    // get agrees with itself.
    const auto writeAll = [](double v) {
        StoreCutCorrection(v, v, v, v, v, v, v);
        SetRegistrationPoints({v, v}, {v, v}, {v, v}, {v, v}, {v, v}, {v, v}, {v, v}, {v, v});
        SetCutRotation(int32_t(v), v, v);
    };
    // Must come before the readers start: the fixture leaves a cut rotation of 0 beside a size of
    // 6.0, which they would count as torn.
    writeAll(3.0);
    std::atomic<bool> done{false};
    std::atomic<long> torn{0};
    std::thread writer([&] {
        // Alternating between two whole numbers makes each write change the record, and both
        // convert exactly to the integer rotation.
        for (int i = 0; i < 20000; ++i)
            writeAll(i % 2 ? 2.0 : 3.0);
        done = true;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            while (!done) {
                const CutCorrection c = GetCutCorrection();
                const double seven[] = {c.scaleY, c.offsetX, c.offsetY, c.rotation, c.pivotX, c.pivotY};
                // A comparison adds 1 when it finds a mismatch and 0 otherwise, so the counter
                // stays 0 as long as the copies agree.
                for (double value : seven)
                    torn += value != c.scaleX;
                for (const PointD& point : c.registration)
                    torn += point.x != c.registration[0].x || point.y != c.registration[0].x;
                torn += c.rotationWidth != c.rotationHeight || c.rotationWidth != c.cutRotation;
            }
        });
    }
    // The writer sets done before it ends, so joining it first means that the readers are on their
    // way out of their loops.
    writer.join();
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn, 0);
}

// The version has to move even when the values do not: the fixture has just reset the record, and
// the store, reset and rotation cases write what is already there.
TEST_F(CutCorrectionTest, EveryChangeMovesTheVersion)
{
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"store", [] { StoreCutCorrection(1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0); }},
        {"reset", [] { ResetCutCorrection(); }},
        {"marks", [] { SetRegistrationPoints({}, {}, {}, {}, {}, {}, {}, {}); }},
        {"rotation", [] { SetCutRotation(0, 6.0, 6.0); }},
    };
    for (const auto& [name, change] : changes) {
        const uint64_t before = CutCorrectionVersion();
        EXPECT_NE(before, 0u) << name;
        change();
        // The getter reports the version that belongs to the copy it returns. The start value 0
        // cannot pass for one, as versions are expected to be nonzero.
        uint64_t taken = 0;
        (void)GetCutCorrection(&taken);
        EXPECT_NE(CutCorrectionVersion(), before) << name;
        EXPECT_EQ(taken, CutCorrectionVersion()) << name;
    }
    // Reading moves nothing.
    const uint64_t now = CutCorrectionVersion();
    (void)GetCutCorrection();
    EXPECT_EQ(CutCorrectionVersion(), now);
}

} // namespace

} // namespace unity_CutCorrectionTest
