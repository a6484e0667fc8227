// A job of 100,000 segments through the whole flow with the drivers' clock replaced: the bar
// reaches its range, the cutter gets every segment, and the job's reports never wait for the
// window.

#include "document/NuboObjectShape.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/cutui/CutTestSupport.h"

#include <gtest/gtest.h>

namespace unity_CutLargeJobTest {

using namespace cuttest;

namespace {

constexpr int kSegments = 100000;

// A zigzag of kSegments straight segments that stays on a 12-inch mat.
std::unique_ptr<CZR_NuboObjectShape> Zigzag()
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(50.0, 50.0);
    for (int i = 1; i <= kSegments; ++i)
        subPath->LineTo(50.0 + (i / 2) * 0.018, i % 2 ? 150.0 : 50.0);
    if (shape->OwnPathList().AddSubPath(subPath.get()))
        subPath.release();
    shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
    return shape;
}

} // namespace

class CutLargeJobTest : public CutFlowTest {};

TEST_F(CutLargeJobTest, HundredThousandSegmentsReachTheCutter)
{
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader cutter(pty.Master());
    RolandOn(pty.SlavePath());
    GetNuboPreferences().auto_simplify = false;
    AddShape(Zigzag());
    PressCutInDialog();

    workspace->CutWith();
    const std::string bytes = cutter.WaitQuiet(500, 60000);
    EXPECT_TRUE(workspace->reports.empty());
    EXPECT_EQ(workspace->sessionsEnded, 1);
    EXPECT_GT(workspace->progressUpdates, 0);
    EXPECT_EQ(workspace->lastProgressPosition, workspace->lastProgressRange) << "the bar reaches its range";
    EXPECT_GT(workspace->lastProgressRange, 0);

    const std::vector<PenPoint> moves = DecodePenMoves(bytes);
    const size_t down = std::count_if(moves.begin(), moves.end(), [](const PenPoint& p) { return p.down; });
    EXPECT_EQ(down, static_cast<size_t>(kSegments)) << "every segment reaches the cutter";
}

} // namespace unity_CutLargeJobTest
