#include "document/NuboPrintCommands.h"
#include "geometry/path/CutCorrection.h"
#include "tests/document/NuboObjectTestSupport.h"

namespace unity_PrintCommandsTest {

namespace {

using Steps = std::vector<CZR_NuboPrintCommands::Step>;

// Puts the process-wide correction back after each test.
class PrintCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = GetCutCorrection();
        ResetCutCorrection();
        SetCutRotation(0, 6.0, 6.0);
    }
    void TearDown() override
    {
        StoreCutCorrection(saved.scaleX, saved.scaleY, saved.offsetX, saved.offsetY, saved.rotation, saved.pivotX,
                           saved.pivotY);
        SetCutRotation(saved.cutRotation, saved.rotationWidth, saved.rotationHeight);
    }
    CutCorrection saved;
};

std::vector<std::pair<double, double>> EndPoints(const Steps& steps)
{
    std::vector<std::pair<double, double>> out;
    for (const auto& s : steps) {
        const int k = s.kind == CZR_NuboPrintCommands::kStepCurve ? 3 : 0;
        out.emplace_back(s.x[k], s.y[k]);
    }
    return out;
}

} // namespace

TEST_F(PrintCommandsTest, UnitSquareMirrorsExactlyUnderAHalfTurn)
{
    auto square = MakeRectangle(1, 1, 2, 2);
    std::vector<std::unique_ptr<CZR_NuboPrintCommands>> plain;
    square->MakePrintCommands(plain);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_TRUE(plain[0]->filled);

    SetCutRotation(180, 6.0, 4.0);
    std::vector<std::unique_ptr<CZR_NuboPrintCommands>> turned;
    square->MakePrintCommands(turned);
    ASSERT_EQ(turned.size(), 1u);
    const auto a = EndPoints(plain[0]->steps);
    const auto b = EndPoints(turned[0]->steps);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GE(a.size(), 4u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i].first, 6.0 - a[i].first) << i;
        EXPECT_EQ(b[i].second, 4.0 - a[i].second) << i;
        EXPECT_GE(a[i].first, 1.0);
        EXPECT_LE(a[i].first, 2.0);
    }
}

TEST_F(PrintCommandsTest, QuarterTurnsScalesAndOffsets)
{
    const struct {
        int32_t rotation;
        double scale;
        double offset;
        double x;
        double y;
    } cases[] = {
        // The point (1 in, 2 in) of a 6 x 4 inch job.
        {0, 1.0, 0.0, 1.0, 2.0},
        {90, 1.0, 0.0, 2.0, 3.0},
        {-90, 1.0, 0.0, 4.0, 1.0},
        {0, 2.0, 0.5, 1.5, 3.5},
    };
    for (const auto& c : cases) {
        StoreCutCorrection(c.scale, c.scale, c.offset, c.offset, 0.0, 0.0, 0.0);
        SetCutRotation(c.rotation, 6.0, 4.0);
        TestShape shape;
        CZR_NuboSubPath* path = new CZR_NuboSubPath();
        path->MoveTo(96.0, 192.0);
        path->LineTo(100.0, 200.0);
        shape.OwnPathList().AddSubPath(path);
        CZR_NuboPrintCommands commands;
        commands.Init(2, 0);
        shape.AddSubPathToPrintCommands(commands, *path);
        ASSERT_EQ(commands.steps.size(), 2u);
        EXPECT_DOUBLE_EQ(commands.steps[0].x[0], c.x) << c.rotation;
        EXPECT_DOUBLE_EQ(commands.steps[0].y[0], c.y) << c.rotation;
    }
}

TEST_F(PrintCommandsTest, OpenSubPathsAreStrokedApartAndCurvesKeepTheirStart)
{
    TestShape shape;
    shape.SetFillColor(0x123456);
    auto* closed = new CZR_NuboSubPath();
    closed->MoveTo(0, 0);
    closed->CubicTo(10, 0, 20, 10, 20, 20);
    closed->LineTo(0, 20);
    closed->closed = 1;
    auto* open = new CZR_NuboSubPath();
    open->MoveTo(50, 50);
    open->LineTo(60, 50);
    shape.OwnPathList().AddSubPath(closed);
    shape.OwnPathList().AddSubPath(open);
    std::vector<std::unique_ptr<CZR_NuboPrintCommands>> out;
    shape.MakePrintCommands(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0]->filled);
    EXPECT_FALSE(out[1]->filled);
    EXPECT_EQ(out[0]->color, 0x123456u);
    ASSERT_EQ(out[0]->steps.size(), 3u);
    const auto& curve = out[0]->steps[1];
    EXPECT_EQ(curve.kind, CZR_NuboPrintCommands::kStepCurve);
    EXPECT_EQ(curve.x[0], 0.0); // the start is where the sub-path stood
    EXPECT_DOUBLE_EQ(curve.x[3], 20.0 / 96.0);
    EXPECT_EQ(out[1]->steps.size(), 2u);
}

TEST_F(PrintCommandsTest, UnprintableObjectsMakeNothing)
{
    std::vector<std::unique_ptr<CZR_NuboPrintCommands>> out;
    TestShape empty;
    empty.MakePrintCommands(out);
    auto hidden = MakeRectangle(0, 0, 1, 1);
    hidden->SetVisible(false);
    hidden->MakePrintCommands(out);
    auto printOnly = MakeRectangle(0, 0, 1, 1);
    printOnly->SetCutDrawType(kCutDrawPrintCutPrint);
    printOnly->MakePrintCommands(out);
    TestShape single;
    auto* dot = new CZR_NuboSubPath();
    dot->MoveTo(1, 1);
    single.OwnPathList().AddSubPath(dot);
    single.MakePrintCommands(out);
    EXPECT_TRUE(out.empty());
}

} // namespace unity_PrintCommandsTest
