// Bad geometry through the whole preparation: nothing crashes or hangs, and no coordinate that
// is not a number reaches a builder.

#include "cutjob/NuboCutJob.h"
#include "cutjob/NuboCutObjectSorter.h"

#include "tests/cutjob/CutJobTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace unity_HostileInputTest {

// Builds one page that mixes a sound rectangle with damaged ones, then takes it through
// collection, pass building, tiling and preparation, and replays each pass through the sorter into
// a recording builder. The sound rectangle matters: without it, dropping everything would look
// like success.
TEST(HostileInput, BadCoordinatesNeverReachTheBuilder)
{
    PageFixture page;
    page.Layer(MakeRect(10, 10, 40, 40));
    CZR_NuboObject* nan = page.Layer(MakeRect(50, 50, 60, 60));
    // Only one coordinate of one node is spoiled, after the shape was built, so the other corners
    // still look valid. Comparisons with NaN are false, so a plain min/max scan can miss it.
    nan->OwnPathList().SubPathAt(0)->NodeAt(2)->y = std::numeric_limits<double>::quiet_NaN();
    CZR_NuboObject* infinite = page.Layer(MakeRect(70, 70, 80, 80));
    infinite->OwnPathList().SubPathAt(0)->NodeAt(1)->x = std::numeric_limits<double>::infinity();
    // These values are finite, up to 2e300, but squaring them overflows to infinity, so a length
    // computed that way goes bad later.
    page.Layer(MakeRect(1e300, 1e300, 1e300 * 1.5, 1e300 * 2));
    page.Layer(MakeRect(-1e300, 5, 1e300, 6));
    page.Layer(MakeRect(90, 90, 90, 90)); // no size
    page.Layer(MakePolyline({100, 100, 100, 100}, false));
    for (const auto& child : page.page->GetRoot()->GetChildren())
        for (const auto& object : child->GetChildren())
            object->SetWeld(true);

    for (uint8_t crop : {0, 1}) {
        SCOPED_TRACE(int(crop));
        CZR_NuboOutputOptions options;
        options.cropToArea = crop;
        CZR_NuboCutJob job;
        job.CollectPageObjects(&page.document, page.page, options);
        job.BuildPassesFromColourGroups(CutColourMode{0});
        PassThroughCutter cutter;
        // Both crop rounds share the page, so the tile added by the first must go before the
        // second adds its own.
        page.page->GetTileLayout().ClearTiles();
        page.page->GetTileLayout().AddTile(TileRect{0, 0, 1000, 1000});
        job.tiling = 1;
        job.PrepareForCutter(&cutter, page.page, false);
        // With no passes the loop below would check nothing and still succeed.
        ASSERT_FALSE(job.passes.empty());
        for (auto& pass : job.passes) {
            NuboObjectList objects;
            pass->CollectObjects(objects);
            for (int32_t mode = 0; mode < 4; ++mode) {
                // A new sorter per mode, refilled from the collected list, keeps one mode's
                // ordering out of the next.
                CZR_NuboCutObjectSorter sorter(&page.document, &cutter);
                sorter.input = objects;
                sorter.Sort(mode, mode == 0 ? 35 : 3);
                RecordingBuilder builder;
                sorter.SendAll(&builder);
                EXPECT_FALSE(builder.SawNonFinite());
                // An empty recording would satisfy the finite check trivially.
                EXPECT_FALSE(builder.calls.empty());
            }
        }
        job.FitCopiesToMaterial();
        EXPECT_GE(job.columns, 0);
        EXPECT_LE(job.columns, 10000);
    }
}

TEST(HostileInput, EmptySubPathsAndEmptyPagesPrepareToNothing)
{
    PageFixture page;
    auto holder = std::make_unique<CZR_NuboObjectShape>();
    for (int i = 0; i < 100000; ++i) {
        auto subPath = std::make_unique<CZR_NuboSubPath>();
        // Ownership is given up only once the list accepts the sub-path; a refused one is still
        // freed by its unique_ptr.
        if (holder->OwnPathList().AddSubPath(subPath.get()))
            subPath.release();
    }
    page.Layer(std::move(holder));
    CZR_NuboCutJob job;
    job.CollectPageObjects(&page.document, page.page, CZR_NuboOutputOptions{});
    EXPECT_EQ(0, job.BuildPassesFromColourGroups(CutColourMode{0}));
    EXPECT_FALSE(job.HasOutput());
    CZR_NuboCutJob nothing;
    EXPECT_EQ(0, nothing.CollectPageObjects(nullptr, nullptr, CZR_NuboOutputOptions{}));
    PassThroughCutter cutter;
    nothing.PrepareForCutter(nullptr, nullptr, true);
    nothing.PrepareForCutter(&cutter, nullptr, false);
    EXPECT_TRUE(nothing.passes.empty());
    // Zero spacing on a job without objects must still give a single copy.
    nothing.spacingX = 0.0;
    nothing.spacingY = 0.0;
    nothing.FitCopiesToMaterial();
    EXPECT_EQ(1, nothing.columns);
    EXPECT_EQ(1, nothing.rows);
}

} // namespace unity_HostileInputTest
