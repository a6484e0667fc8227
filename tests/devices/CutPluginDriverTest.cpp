// The plug-in driver with the test plug-in library, which logs every call it gets: a job's calls
// in inches placed by the origin corner, the library loaded anew for every job, a library that
// lacks an export, and a cancelled job that still ends its cutting.

#include "cutters/brands/CutPluginBrand.h"
#include "cutters/CutterSettings.h"
#include "devices/drivers/NuboDeviceCutPlugin.h"
#include "geometry/path/CutCorrection.h"
#include "tests/devices/DevicesTestSupport.h"
#include "tests/devices/DriverTestSupport.h"
#include "tests/operations/OperationsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include "tests/support/TestPaths.h"

namespace unity_CutPluginDriverTest {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> LogLines(const fs::path& folder)
{
    std::vector<std::string> lines;
    std::istringstream text(ReadFileText(folder / "calls.log"));
    std::string line;
    while (std::getline(text, line))
        lines.push_back(line);
    return lines;
}

class CutPluginDriver : public ::testing::Test {
protected:
    void Install(const char* built)
    {
        fs::create_directories(folder);
        fs::copy_file(built, folder / "cutter.so", fs::copy_options::overwrite_existing);
        fs::permissions(folder / "cutter.so", fs::perms(0755));
        brand.library_path = PathOf(folder / "cutter.so");
    }
    void SetUp() override
    {
        brand.origin_corner = 3;
        CZR_NuboCutterSettings* model = brand.GetCurrentSettings();
        model->units_inchx = model->units_inchy = model->units_inch = 404;
        job.document.SetMatSize(12000, 24000);
        job.document.SetOrientation(kMatHorizontal, false);
        // One inch square from (1, 2) inches.
        job.Add(MakeRect(96, 192, 192, 288));
        job.Fill(*model);
        driver.cutter = &brand;
    }

    const fs::path folder = TestFolder() / "plugin";
    CZR_NuboCutter_CutPlugin brand;
    JobFixture job;
    RecordingProgress progress;
    CZR_NuboDeviceCutPlugin driver;
};

} // namespace

TEST_F(CutPluginDriver, EachJobLoadsTheLibraryAndCutsInInchesFromTheOriginCorner)
{
    Install(NUBO_TEST_CUT_PLUGIN);
    // The same job from corner 0 and from corner 3 (the brand orients the points first).
    for (int32_t corner : {0, 3}) {
        brand.origin_corner = corner;
        ASSERT_TRUE(driver.CutJob(brand.GetCurrentSettings(), &progress));
        EXPECT_EQ(driver.status, 0);
        job.Fill(*brand.GetCurrentSettings());
    }
    const std::vector<std::string> lines = LogLines(folder);
    ASSERT_EQ(lines.size(), 22u) << testing::PrintToString(lines);
    const std::vector<std::string> start = {"allocate", "find", "open", "begin"};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), lines.begin()));
    EXPECT_TRUE(std::equal(start.begin(), start.end(), lines.begin() + 11));
    EXPECT_EQ(lines[10], "deallocate");
    EXPECT_EQ(lines[9], "end");
    EXPECT_EQ(lines.back(), "deallocate");
    // An inch is 404 steps; from corner 3 every point is mirrored against the 24-inch height (x)
    // and the 12-inch width (y).
    for (size_t i = 4; i < 9; ++i) {
        std::istringstream first(lines[i]), second(lines[i + 11]);
        std::string word, otherWord;
        double x0 = 0, y0 = 0, x3 = 0, y3 = 0;
        first >> word >> x0 >> y0;
        second >> otherWord >> x3 >> y3;
        EXPECT_EQ(word, i == 4 ? "move" : "line");
        EXPECT_EQ(word, otherWord);
        EXPECT_NEAR(x3, 24.0 - x0, 1e-3) << lines[i] << " / " << lines[i + 11];
        EXPECT_NEAR(y3, 12.0 - y0, 1e-3) << lines[i] << " / " << lines[i + 11];
    }
    EXPECT_FALSE(driver.pluginRecord);
}

TEST_F(CutPluginDriver, CancelStillEndsTheCuttingAndAMissingExportFindsNoCutter)
{
    Install(NUBO_TEST_CUT_PLUGIN);
    progress.SetCancelled(true);
    EXPECT_FALSE(driver.CutJob(brand.GetCurrentSettings(), &progress));
    EXPECT_EQ(driver.status, 6);
    EXPECT_EQ(LogLines(folder), (std::vector<std::string>{"allocate", "find", "open", "begin", "end", "deallocate"}));
    progress.SetCancelled(false);

    fs::remove(folder / "calls.log");
    Install(NUBO_TEST_CUT_PLUGIN_INCOMPLETE);
    job.Fill(*brand.GetCurrentSettings());
    EXPECT_FALSE(driver.CutJob(brand.GetCurrentSettings(), &progress));
    EXPECT_EQ(driver.status, 19);
    EXPECT_FALSE(fs::exists(folder / "calls.log"));
}

// Where each point lands: the plug-in brand first turns it by the Silhouette family's rule (across
// the cut height, the axes exchanged), then the driver places it from the description's origin
// corner on the mat. The one-inch square at (1, 2) inches of a 12 x 24 inch mat, cut height 24.
TEST_F(CutPluginDriver, PointsAreTurnedByTheBrandThenPlacedFromTheCorner)
{
    Install(NUBO_TEST_CUT_PLUGIN);
    const CutCorrection kept = GetCutCorrection();
    SetCutRotation(0, 12.0, 24.0);
    struct Case {
        int32_t corner;
        double left, top, right, bottom; // inches, as the library gets them
    };
    const Case cases[] = {
        {0, 21.0, 1.0, 22.0, 2.0},
        {1, 2.0, 1.0, 3.0, 2.0},
        {2, 21.0, 10.0, 22.0, 11.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        fs::remove(folder / "calls.log");
        brand.origin_corner = c.corner;
        job.Fill(*brand.GetCurrentSettings());
        ASSERT_TRUE(driver.CutJob(brand.GetCurrentSettings(), &progress));
        const std::vector<std::string> lines = LogLines(folder);
        ASSERT_EQ(lines.size(), 11u) << testing::PrintToString(lines);
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (size_t i = 4; i < 9; ++i) {
            std::istringstream line(lines[i]);
            std::string word;
            double x = 0, y = 0;
            line >> word >> x >> y;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
        EXPECT_NEAR(left, c.left, 1e-3);
        EXPECT_NEAR(top, c.top, 1e-3);
        EXPECT_NEAR(right, c.right, 1e-3);
        EXPECT_NEAR(bottom, c.bottom, 1e-3);
    }
    SetCutRotation(kept.cutRotation, kept.rotationWidth, kept.rotationHeight);
}

} // namespace unity_CutPluginDriverTest
