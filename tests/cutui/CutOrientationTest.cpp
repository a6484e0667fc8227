// Where a cut lands on the machine: for each mat, orientation and kind of cutter, a shape at the
// mat's corner and one ten inches from its left edge arrive at the device points the brand's
// orientation rule gives for the media, inside the media. The Roland cutter is read on the bytes
// its serial line receives, decoded by hp2xx; the kinds without a driver yet are read on what their
// command builders make of the prepared paths.

#include "cutjob/builders/NuboCommandBuilderFactory.h"
#include "cutjob/builders/NuboEcraftCommandBuilder.h"
#include "cutjob/builders/NuboGraphtecCommandBuilder.h"
#include "geometry/path/CutCorrection.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "tests/cutui/CutTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace unity_CutOrientationTest {

using namespace cuttest;

namespace {

constexpr int kRoland = 48;
constexpr int kGraphtec = 18;
constexpr int kEcraft = 10;

struct Box {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    void Add(double x, double y)
    {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    bool Empty() const { return minX > maxX; }
};

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "(" << box.minX << ", " << box.minY << ") - (" << box.maxX << ", " << box.maxY << ")";
}

// The orientation table of the brands: a document point (inches) on the machine, with the cut
// rotation r and the media width w and length h in inches, ux and uy steps per inch.
void Orient(int kind, int r, double w, double h, double ux, double uy, double inchX, double inchY, double& x,
            double& y)
{
    const double px = inchX * ux, py = inchY * uy;
    switch (kind) {
    case kRoland:
        x = r == 0 ? h * ux - py : px;
        y = r == 0 ? w * uy - px : w * uy - py;
        return;
    case kGraphtec:
        x = r == 0 ? py : h * ux - px;
        y = r == 0 ? w * ux - px : w * uy - py;
        return;
    default:
        // The eCraft's X conversion runs the other way: its machine's X axis is negative.
        x = r == 0 ? -px : py - h * uy;
        y = r == 0 ? py : px;
        return;
    }
}

// The device box of a document rectangle (inches) under the rule.
Box Expected(int kind, int r, double w, double h, double ux, double uy, double left, double top, double right,
             double bottom)
{
    Box box;
    for (double ix : {left, right})
        for (double iy : {top, bottom}) {
            double x = 0, y = 0;
            Orient(kind, r, w, h, ux, uy, ix, iy, x, y);
            box.Add(x, y);
        }
    return box;
}

// The media on the machine's axes: the length along X, the width along Y (the eCraft's X negative).
Box Media(int kind, double w, double h, double ux, double uy)
{
    Box box;
    box.Add(kind == kEcraft ? -h * ux : 0.0, 0.0);
    box.Add(kind == kEcraft ? 0.0 : h * ux, w * uy);
    return box;
}

// hp2xx's gnuplot output: strokes of points in device units (it writes millimetres at 40 units
// each), every stroke starting where the pen went down.
std::vector<std::vector<std::pair<long, long>>> ReadStrokes(const std::string& text)
{
    std::vector<std::vector<std::pair<long, long>>> strokes;
    std::istringstream in(text);
    std::string line;
    bool start = false;
    while (std::getline(in, line)) {
        if (line == "#PU") {
            start = true;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        double x = 0, y = 0;
        std::istringstream(line) >> x >> y;
        if (start || strokes.empty())
            strokes.emplace_back();
        start = false;
        strokes.back().emplace_back(std::lround(x * 40.0), std::lround(y * 40.0));
    }
    return strokes;
}

class CutOrientationTest : public CutFlowTest {
protected:
    void SetUp() override
    {
        CutFlowTest::SetUp();
        m_saved = GetCutCorrection();
    }
    void TearDown() override
    {
        SetCutRotation(m_saved.cutRotation, m_saved.rotationWidth, m_saved.rotationHeight);
        CutFlowTest::TearDown();
    }

    // A fresh page of the mat in the orientation with the two shapes.
    void LayOut(int widthThousandths, int heightThousandths, int orientation)
    {
        CZR_NuboDocument* document = workspace->GetDocument();
        ASSERT_TRUE(document->SetMatSize(widthThousandths, heightThousandths));
        document->SetOrientation(orientation, false);
        document->AddPage(true);
        shapes = {AddShape(MakeRect(0, 0, 96, 96)), AddShape(MakeRect(960, 96, 1056, 192))};
    }

    CutCorrection m_saved;
    std::vector<CZR_NuboObject*> shapes;
};

struct Layout {
    int width, height, orientation;
};
constexpr Layout kLayouts[] = {{12000, 12000, 0}, {12000, 12000, 1}, {12000, 24000, 0}, {12000, 24000, 1}};
// The two shapes, in inches.
constexpr double kShapes[2][4] = {{0, 0, 1, 1}, {10, 1, 11, 2}};

} // namespace

TEST_F(CutOrientationTest, RolandJobLandsWhereTheRulePutsItOnTheMedia)
{
    if (RunProgram({"hp2xx", "-h"}) < 0)
        GTEST_SKIP() << "hp2xx is not installed";
    PtyPair pty;
    ASSERT_TRUE(pty.IsValid());
    LineReader line(pty.Master());
    CZR_NuboCutter* roland = RolandOn(pty.SlavePath());
    ASSERT_TRUE(roland);
    const CZR_NuboCutterSettings* model = roland->GetCurrentSettings();
    const double ux = model->units_inchx, uy = model->units_inchy;
    size_t used = 0;
    for (const Layout& layout : kLayouts) {
        const double w = layout.width / 1000.0, h = layout.height / 1000.0;
        const int r = layout.orientation == 1 ? 90 : 0;
        SCOPED_TRACE(testing::Message() << w << " x " << h << " mat, rotation " << r);
        LayOut(layout.width, layout.height, layout.orientation);
        PressCutInDialog();
        EXPECT_TRUE(workspace->CutWith());
        const std::string all = line.WaitQuiet();
        const std::string bytes = all.substr(used);
        used = all.size();
        const size_t start = bytes.find("IN;");
        ASSERT_NE(start, std::string::npos);
        // A short stroke at the machine's origin first: hp2xx places its picture by the lowest
        // point, so the job's points read back absolute, and a negative one would show.
        const std::filesystem::path plot = home / "job.plt", read = home / "job.gpt";
        WriteFileText(plot, "IN;SP1;PU0,0;PD40,0;PU0,0;" + bytes.substr(start + 3));
        ASSERT_EQ(0, RunProgram({"hp2xx", "-q", "-t", "-m", "gpt", "-f", read.string(), plot.string()}));
        const auto strokes = ReadStrokes(ReadFileText(read));
        ASSERT_GE(strokes.size(), 3u);
        const long originX = strokes[0][0].first, originY = strokes[0][0].second;
        const Box media = Media(kRoland, w, h, ux, uy);
        for (const double* shape : kShapes) {
            const Box expected = Expected(kRoland, r, w, h, ux, uy, shape[0], shape[1], shape[2], shape[3]);
            // The points of the strokes that fall within the shape's expected box, grown a little.
            Box got;
            for (size_t i = 1; i < strokes.size(); ++i)
                for (const auto& [px, py] : strokes[i]) {
                    const double x = px - originX, y = py - originY;
                    if (x >= expected.minX - 4 && x <= expected.maxX + 4 && y >= expected.minY - 4 &&
                        y <= expected.maxY + 4)
                        got.Add(x, y);
                }
            ASSERT_FALSE(got.Empty()) << "nothing cut near " << expected;
            EXPECT_NEAR(got.minX, expected.minX, 1.5) << got << " against " << expected;
            EXPECT_NEAR(got.minY, expected.minY, 1.5) << got << " against " << expected;
            EXPECT_NEAR(got.maxX, expected.maxX, 1.5) << got << " against " << expected;
            EXPECT_NEAR(got.maxY, expected.maxY, 1.5) << got << " against " << expected;
        }
        for (size_t i = 1; i < strokes.size(); ++i)
            for (const auto& [px, py] : strokes[i]) {
                EXPECT_GE(px - originX, media.minX - 1) << "off the media";
                EXPECT_LE(px - originX, media.maxX + 1) << "off the media";
                EXPECT_GE(py - originY, media.minY - 1) << "off the media";
                EXPECT_LE(py - originY, media.maxY + 1) << "off the media";
            }
    }
}

// The Graphtec and eCraft kinds have no driver yet: the cut flow sets their orientation up and
// their own command builders take the prepared paths.
TEST_F(CutOrientationTest, BuilderPointsOfTheKindsWithoutADriverLandOnTheMedia)
{
    for (int kind : {kGraphtec, kEcraft}) {
        CZR_NuboCutter* cutter = MakeActive(Brand(kind));
        ASSERT_TRUE(cutter);
        CZR_NuboCutterSettings* model = cutter->GetCurrentSettings();
        ASSERT_TRUE(model);
        const double ux = model->units_inchx, uy = model->units_inchy;
        for (const Layout& layout : kLayouts) {
            const double w = layout.width / 1000.0, h = layout.height / 1000.0;
            // These kinds take the opposite rotation from the others.
            const int r = kind == kEcraft ? (layout.orientation == 1 ? 0 : 90) : (layout.orientation == 1 ? 90 : 0);
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << w << " x " << h << " mat, rotation " << r);
            LayOut(layout.width, layout.height, layout.orientation);
            // No driver: the session stops after the cutter and the document are taken.
            workspace->GetCutUI()->CutWithCutter(cutter, 0);
            workspace->GetCutUI()->SetupCutArea();
            ResetCutCorrection();
            const CutCorrection set = GetCutCorrection();
            EXPECT_EQ(set.cutRotation, r);
            EXPECT_DOUBLE_EQ(set.rotationWidth, w);
            EXPECT_DOUBLE_EQ(set.rotationHeight, h);

            const Box media = Media(kind, w, h, ux, uy);
            for (size_t s = 0; s < 2; ++s) {
                const double* shape = kShapes[s];
                std::unique_ptr<CZR_NuboCommandBuilderBase> builder = MakeCommandBuilderFor(model);
                ASSERT_TRUE(builder->Begin());
                for (const CZR_NuboSubPath* subPath : shapes[s]->OwnPathList().SubPaths())
                    ASSERT_TRUE(subPath->EmitCutCommands(cutter, builder.get()));
                Box got;
                if (auto* graphtec = dynamic_cast<CZR_NuboGraphtecCommandBuilder*>(builder.get())) {
                    for (const auto& command : graphtec->Commands())
                        if (command->GetKind() == CZR_NuboGraphtecCommand::kMove) {
                            auto* move = static_cast<const CZR_NuboGraphtecCommandMove*>(command.get());
                            got.Add(move->x, move->y);
                        } else if (command->GetKind() == CZR_NuboGraphtecCommand::kCutLine) {
                            auto* cut = static_cast<const CZR_NuboGraphtecCommandCutLine*>(command.get());
                            got.Add(cut->x1, cut->y1);
                            got.Add(cut->x2, cut->y2);
                        }
                } else if (auto* ecraft = dynamic_cast<CZR_NuboEcraftCommandBuilder*>(builder.get())) {
                    for (const auto& command : ecraft->Commands())
                        if (command->GetKind() == CZR_NuboEcraftCommand::kMove) {
                            auto* move = static_cast<const CZR_NuboEcraftCommandMove*>(command.get());
                            got.Add(move->x, move->y);
                        } else if (command->GetKind() == CZR_NuboEcraftCommand::kCutLine) {
                            auto* cut = static_cast<const CZR_NuboEcraftCommandCutLine*>(command.get());
                            got.Add(cut->x, cut->y);
                        }
                } else {
                    FAIL() << "no builder of the kind's own";
                }
                const Box expected = Expected(kind, r, w, h, ux, uy, shape[0], shape[1], shape[2], shape[3]);
                ASSERT_FALSE(got.Empty());
                EXPECT_NEAR(got.minX, expected.minX, 0.5) << got << " against " << expected;
                EXPECT_NEAR(got.minY, expected.minY, 0.5) << got << " against " << expected;
                EXPECT_NEAR(got.maxX, expected.maxX, 0.5) << got << " against " << expected;
                EXPECT_NEAR(got.maxY, expected.maxY, 0.5) << got << " against " << expected;
                EXPECT_GE(got.minX, media.minX - 0.5) << "off the media";
                EXPECT_LE(got.maxX, media.maxX + 0.5) << "off the media";
                EXPECT_GE(got.minY, media.minY - 0.5) << "off the media";
                EXPECT_LE(got.maxY, media.maxY + 0.5) << "off the media";
            }
        }
        Users()->RemoveCutter(cutter);
    }
}

} // namespace unity_CutOrientationTest
