// The Silhouette builder: curve flattening by length, the box, and the overcut of closed paths
// (partial, wrapping, degenerate and huge), measured against svgelements' reading of the path.

#include "cutjob/builders/NuboSilhouetteCommandBuilder.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace unity_SilhouetteBuilderTest {

namespace {

using Kind = CZR_NuboSilhouetteCommand::Kind;

// Reduces the commands to their kinds, so that a whole sequence can be compared in one check.
std::vector<int32_t> Kinds(const CZR_NuboSilhouetteCommandBuilder& builder)
{
    std::vector<int32_t> kinds;
    for (const auto& command : builder.Commands())
        kinds.push_back(command->GetKind());
    return kinds;
}

const CZR_NuboSilhouetteCommandCutLine& LineAt(const CZR_NuboSilhouetteCommandBuilder& builder, size_t index)
{
    // A bad index throws through at(), but the cast is unchecked: the caller has to know that a
    // line stands at this index.
    return static_cast<const CZR_NuboSilhouetteCommandCutLine&>(*builder.Commands().at(index));
}

// A closed square of side 100 from (0, 0), its first side along x.
void Square(CZR_NuboSilhouetteCommandBuilder& builder)
{
    // The caller must have called Begin and set any overcut before, because the EndPath at the end
    // already adds the overcut.
    builder.Move(0, 0);
    builder.CutLine(0, 0, 100, 0);
    builder.CutLine(100, 0, 100, 100);
    builder.CutLine(100, 100, 0, 100);
    builder.CutLine(0, 100, 0, 0);
    builder.EndPath(true);
}

} // namespace

TEST(SilhouetteBuilder, CurvesGetOnePointPerTwelveUnitsWithoutTheirStart)
{
    struct Case {
        double length;
        size_t points;
    };
    // A straight cubic whose 50 chords measure its length exactly.
    for (const Case c : {Case{150.0, 12}, Case{20.0, 1}, Case{11.0, 0}, Case{12.0, 1}, Case{24.0, 2}}) {
        SCOPED_TRACE(c.length);
        CZR_NuboSilhouetteCommandBuilder builder;
        builder.Begin();
        builder.Move(10, 0);
        // The start is shifted to x = 10, so a point wrongly placed at the start could not pass as
        // the origin.
        builder.CutCurve(10, 0, 10 + c.length / 3, 0, 10 + 2 * c.length / 3, 0, 10 + c.length, 0);
        const auto& curve = static_cast<const CZR_NuboSilhouetteCommandCutCurve&>(*builder.Commands().at(1));
        // The count is the number of full 12-unit steps: 12 gives 1, 20 also gives 1 and 24 gives
        // 2.
        ASSERT_EQ(curve.points.size(), c.points);
        if (!curve.points.empty()) {
            // The last point sits on the curve's end, so the steps stretch to fit: a length of 150
            // is walked in 12 steps of 12.5.
            EXPECT_NEAR(curve.points.back()->x, 10 + c.length, 1e-9);
            EXPECT_GT(curve.points.front()->x, 10.0);
        }
        // A copy keeps the Bezier values only.
        const auto copy = curve.Clone();
        const auto& copied = static_cast<const CZR_NuboSilhouetteCommandCutCurve&>(*copy);
        // Whoever needs the flattened points has to read them from the original command; the clone
        // has the end point but an empty list.
        EXPECT_TRUE(copied.points.empty());
        EXPECT_EQ(copied.x3, curve.x3);
    }
}

TEST(SilhouetteBuilder, BoxTakesMovesLineEndsAndTheCurvesOwnExtent)
{
    CZR_NuboSilhouetteCommandBuilder builder;
    builder.Begin();
    builder.SetToolIndex(2);
    builder.Move(10, 20);
    builder.CutLine(-500, -500, 30, 40); // the line's start is not boxed
    builder.CutCurve(30, 40, 30, 140, 130, 140, 130, 40);
    builder.EndPath(false);
    const CommandBuilderBounds* box = builder.GetBounds();
    EXPECT_EQ(box->minX, 10);
    EXPECT_EQ(box->minY, 20);
    EXPECT_EQ(box->maxX, 130);
    // At the middle of the curve y is 40 + 0.75 * 100 = 115, while its control points lie at 140.
    EXPECT_NEAR(box->maxY, 115, 1e-9); // the curve's peak, not its control points
    EXPECT_EQ(builder.ToolIndex(), 2);
    EXPECT_EQ(Kinds(builder), (std::vector<int32_t>{Kind::kToolIndex, Kind::kMove, Kind::kCutLine, Kind::kCutCurve,
                                                    Kind::kEndCut}));
    // An empty builder ends no path.
    CZR_NuboSilhouetteCommandBuilder empty;
    empty.Begin();
    empty.EndPath(true);
    EXPECT_EQ(empty.GetCommandCount(), 0);
}

TEST(SilhouetteBuilder, OvercutTable)
{
    struct Case {
        const char* name;
        double overcut;
        bool closed;
        std::vector<int32_t> kinds;
        double endX, endY; // where the last cut ends
    };
    // The square measures 400 around. An overcut of 650 is one full round, then two sides and 50
    // units of the third, which runs from (100, 100) towards x = 0 and so stops at (50, 100). That
    // adds 4 + 3 = 7 lines. An overcut of exactly 100 adds one whole side and no empty piece after
    // it.
    const Case cases[] = {
        {"open path", 30, false, {1, 2, 2, 2, 2, 9}, 0, 0},
        {"no overcut", 0, true, {1, 2, 2, 2, 2, 9}, 0, 0},
        {"short: part of the first side", 30, true, {1, 2, 2, 2, 2, 2, 9}, 30, 0},
        {"exactly the first side", 100, true, {1, 2, 2, 2, 2, 2, 9}, 100, 0},
        {"wraps round from the first cut", 650, true, {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 9}, 50, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboSilhouetteCommandBuilder builder;
        // The overcut belongs to this builder and is set before Begin, which keeps it.
        builder.SetOvercutLength(c.overcut);
        builder.Begin();
        builder.Move(0, 0);
        builder.CutLine(0, 0, 100, 0);
        builder.CutLine(100, 0, 100, 100);
        builder.CutLine(100, 100, 0, 100);
        builder.CutLine(0, 100, 0, 0);
        builder.EndPath(c.closed);
        EXPECT_EQ(Kinds(builder), c.kinds);
        // The last command is the end-of-cut, so the last line is the one before it.
        const auto& last = LineAt(builder, builder.Commands().size() - 2);
        EXPECT_NEAR(last.x1, c.endX, 1e-9);
        EXPECT_NEAR(last.y1, c.endY, 1e-9);
        // The first cut stays the path's first side.
        EXPECT_EQ(builder.FirstCut(), builder.Commands().at(1).get());
    }
}

TEST(SilhouetteBuilder, OvercutOfNoLengthOrHugeLengthEnds)
{
    // A closed path of no length would never use the overcut up.
    CZR_NuboSilhouetteCommandBuilder point;
    point.SetOvercutLength(100);
    point.Begin();
    point.Move(5, 5);
    point.CutLine(5, 5, 5, 5);
    point.CutCurve(5, 5, 5, 5, 5, 5, 5, 5);
    point.EndPath(true);
    // The path alone gives a move, a line, a curve and the end-of-cut. The limit leaves room for a
    // few empty pieces but not for an endless run.
    EXPECT_LE(point.GetCommandCount(), 8);
    EXPECT_EQ(point.Commands().back()->GetKind(), Kind::kEndCut);

    // At 400 units a round, 1e9 would take 2.5 million rounds. Infinity never runs out, and
    // comparisons with NaN are false, so a loop that only counts the length down cannot be relied
    // on to stop.
    for (double overcut : {1e9, std::numeric_limits<double>::infinity(), std::nan("")}) {
        SCOPED_TRACE(overcut);
        CZR_NuboSilhouetteCommandBuilder huge;
        huge.SetOvercutLength(overcut);
        huge.Begin();
        Square(huge);
        // A move, four sides and the end-of-cut make 6; whatever the overcut adds is held to the
        // fixed limit.
        EXPECT_LE(huge.GetCommandCount(), 6 + CZR_NuboSilhouetteCommandBuilder::kMaxOvercutPieces);
        EXPECT_EQ(huge.Commands().back()->GetKind(), Kind::kEndCut);
    }
}

TEST(SilhouetteBuilder, NewPathsAfterAMoveOvercutTheirOwnFirstCut)
{
    CZR_NuboSilhouetteCommandBuilder builder;
    builder.SetOvercutLength(10);
    builder.Begin();
    Square(builder);
    // This move must make the builder forget the first side of the square, or the second overcut
    // would start at (0, 0) again.
    builder.Move(200, 0);
    builder.CutLine(200, 0, 200, 50);
    builder.CutLine(200, 50, 250, 0);
    builder.CutLine(250, 0, 200, 0);
    builder.EndPath(true);
    const auto& overcut = LineAt(builder, builder.Commands().size() - 2);
    EXPECT_EQ(overcut.x0, 200);
    EXPECT_EQ(overcut.y0, 0);
    // The first side goes from (200, 0) to (200, 50), so 10 units along it end at y = 10.
    EXPECT_NEAR(overcut.y1, 10, 1e-9);
}

// A closed path of four cubics (a rounded shape) and a line: the overcut ends where svgelements
// finds that length along the path, within one unit.
TEST(SilhouetteBuilder, OvercutEndsAtItsLengthAlongThePathAsSvgelementsMeasuresIt)
{
    const double k = 0.5523 * 300;
    // Each row holds start, two controls and end, and starts where the row before it ended.
    // Together they form a circle of radius 300 about (300, 300).
    const double p[][8] = {
        {300, 0, 300 + k, 0, 600, 300 - k, 600, 300},
        {600, 300, 600, 300 + k, 300 + k, 600, 300, 600},
        {300, 600, 300 - k, 600, 0, 300 + k, 0, 300},
        {0, 300, 0, 300 - k, 300 - k, 0, 300, 0},
    };
    std::ostringstream data;
    // Seventeen significant digits carry a double through text unchanged, so the script measures
    // the same curve.
    data.precision(17);
    data << "M300,0";
    // The start point of each row is left out, because an SVG curve begins where the previous one
    // ended.
    for (const auto& c : p)
        data << " C" << c[2] << ',' << c[3] << ' ' << c[4] << ',' << c[5] << ' ' << c[6] << ',' << c[7];
    data << " Z";
    // Once round is about 1885 units and each cubic about 471, so these lengths end in the first,
    // second and fourth cubic, all within a single round.
    for (double overcut : {137.0, 612.5, 1500.0}) {
        SCOPED_TRACE(overcut);
        CZR_NuboSilhouetteCommandBuilder builder;
        builder.SetOvercutLength(overcut);
        builder.Begin();
        builder.Move(300, 0);
        for (const auto& c : p)
            builder.CutCurve(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
        builder.EndPath(true);
        const auto& commands = builder.Commands();
        // A move, four curves, at least one overcut piece and the end-of-cut.
        ASSERT_GE(commands.size(), 7u);
        const auto& last = static_cast<const CZR_NuboSilhouetteCommandCutCurve&>(*commands[commands.size() - 2]);
        ASSERT_EQ(last.GetKind(), Kind::kCutCurve);
        // Every piece of the overcut is flattened, so the drivers that walk points follow the curve.
        EXPECT_FALSE(last.points.empty());
        EXPECT_NEAR(last.points.back()->x, last.x3, 1e-6);

        const std::filesystem::path folder = TestFolder();
        const int status = RunProgram({"/usr/bin/python3", NUBO_CUTJOB_SCRIPTS "/path_point_at_length.py", data.str(),
                                       std::to_string(overcut), (folder / "point.txt").string()});
        // Status 2 or a program that could not be run skips the test; other failures are errors,
        // reported with the text the script wrote.
        if (status == 2 || status < 0)
            GTEST_SKIP() << "python3 with svgelements is not installed (python3-svgelements)";
        ASSERT_EQ(status, 0) << ReadFileText(folder / "point.txt");
        std::istringstream point(ReadFileText(folder / "point.txt"));
        double x = 0, y = 0;
        point >> x >> y;
        // The two sides measure curve length separately, so their end points may differ a little.
        EXPECT_NEAR(last.x3, x, 1.0);
        EXPECT_NEAR(last.y3, y, 1.0);
    }
}

TEST(SilhouetteBuilder, MirrorFlipsAboutTheBoxCentre)
{
    CZR_NuboSilhouetteCommandBuilder builder;
    builder.Begin();
    builder.Move(0, 0);
    builder.CutLine(0, 0, 100, 50);
    builder.EndPath(false);
    builder.MirrorAboutBounds(true, false);
    const auto& move = static_cast<const CZR_NuboSilhouetteCommandMove&>(*builder.Commands().at(0));
    // The box spans 0 to 100 in x, so the flip sends x to 100 - x: the move goes to 100 and the
    // line's end to 0. Its y values stay, as the second flag is off.
    EXPECT_EQ(move.x, 100);
    EXPECT_EQ(move.y, 0);
    EXPECT_EQ(LineAt(builder, 1).x1, 0);
    EXPECT_EQ(LineAt(builder, 1).y1, 50);
}

} // namespace unity_SilhouetteBuilderTest
