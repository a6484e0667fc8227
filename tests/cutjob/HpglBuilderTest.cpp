// The drag-knife finishing of the HPGL builder and the generic builder built on it: corner arcs,
// offset points, overcut, re-seating, start correction and swivels, flattening and mirroring.

#include "cutjob/builders/NuboGenericCommandBuilder.h"
#include "cutjob/builders/NuboHpglCommandBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace unity_HpglBuilderTest {

namespace {

HpglCompensationParameters Parameters(double offset, bool offsetOn, double overcut, bool overcutOn, int32_t mode = 0)
{
    HpglCompensationParameters parameters;
    parameters.tools[0] = {offset, overcut, overcutOn, offsetOn};
    parameters.tools[1] = parameters.tools[0];
    parameters.overcutMode = mode;
    return parameters;
}

// A builder started on a job with the given values.
struct Job {
    explicit Job(const HpglCompensationParameters& parameters)
    {
        builder.Begin();
        builder.SetCompensationParameters(parameters);
    }

    // One path through the points, as the path emitter sends it.
    void Path(const std::vector<PointD>& points, bool closed)
    {
        builder.Move(points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i)
            builder.CutLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
        builder.EndPath(closed);
    }

    std::vector<const CZR_NuboHpglCommand*> Commands() const
    {
        std::vector<const CZR_NuboHpglCommand*> out;
        for (const auto& command : builder.CommandList().commands)
            out.push_back(command.get());
        return out;
    }

    const CZR_NuboHpglCommandCutPath& CutPath(size_t which = 0) const
    {
        for (const auto& command : builder.CommandList().commands)
            if (command->GetKind() == CZR_NuboHpglCommand::kCutPath && which-- == 0)
                return *static_cast<const CZR_NuboHpglCommandCutPath*>(command.get());
        static const CZR_NuboHpglCommandCutPath none;
        ADD_FAILURE() << "no such cut path";
        return none;
    }

    CZR_NuboHpglCommandBuilder builder;
};

void ExpectPoints(const std::vector<CutPathPoint>& actual, const std::vector<PointD>& expected, double tolerance = 1e-9)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "point " << i;
    }
}

PointD Polar(const PointD& centre, double radius, double degrees)
{
    const double radians = degrees * M_PI / 180.0;
    return {centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians)};
}

} // namespace

TEST(HpglBuilder, SquareCornersBecomeArcsAboutTheCorner)
{
    // The first side runs along the blade's starting direction (+y), so the square is not re-seated.
    Job job(Parameters(28.0, true, 56.0, false));
    job.Path({{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}, true);
    const std::vector<CutPathPoint>& finished = job.CutPath().finishedPoints;
    // Starts 28 along the first side; the first corner (0, 100) turns from +y to +x in 22-degree
    // steps, the arc's first point repeating the previous point and its last point doubled.
    const PointD corner{0, 100};
    std::vector<PointD> expected{{0, 28}, {0, 128}};
    for (double angle : {90.0, 68.0, 46.0, 24.0, 2.0, 0.0})
        expected.push_back(Polar(corner, 28.0, angle));
    expected.push_back({28, 100});
    expected.push_back({128, 100});
    std::vector<CutPathPoint> head(finished.begin(), finished.begin() + std::min(finished.size(), expected.size()));
    ExpectPoints(head, expected);
    // Every corner does the same: each point of the run lies 28 from its corner or on a side.
    const PointD corners[] = {{0, 100}, {100, 100}, {100, 0}};
    int arcPoints = 0;
    for (const CutPathPoint& point : finished)
        for (const PointD& c : corners)
            if (std::fabs(std::hypot(point.x - c.x, point.y - c.y) - 28.0) < 1e-9)
                ++arcPoints;
    EXPECT_GE(arcPoints, 3 * 7);
}

TEST(HpglBuilder, GentleTurnsArePushedForwardWithoutArcs)
{
    struct Case {
        double radius;
        double shift; // 28, or 32 after segments shorter than 10
    };
    for (const Case& c : {Case{500.0, 28.0}, Case{40.0, 32.0}}) {
        SCOPED_TRACE(c.radius);
        std::vector<PointD> ring;
        // 10-degree steps, open, heading between 15 and 175 degrees so that no turn crosses 180.
        for (int step = -8; step <= 8; ++step)
            ring.push_back(Polar({0, 0}, c.radius, 10.0 * step));
        Job job(Parameters(28.0, true, 56.0, false));
        job.Path(ring, false);
        const std::vector<CutPathPoint>& finished = job.CutPath().finishedPoints;
        ASSERT_EQ(finished.size(), ring.size());
        for (size_t i = 2; i < ring.size(); ++i) {
            const double dx = ring[i].x - ring[i - 1].x;
            const double dy = ring[i].y - ring[i - 1].y;
            const double length = std::hypot(dx, dy);
            EXPECT_NEAR(finished[i].x, ring[i].x + c.shift * dx / length, 1e-9);
            EXPECT_NEAR(finished[i].y, ring[i].y + c.shift * dy / length, 1e-9);
        }
    }
}

TEST(HpglBuilder, TurnAcrossTheBackDirectionIsNotWrapped)
{
    // 179 then -179 degrees: counted as a 358-degree turn, so it gets a corner arc, which sweeps
    // the short way (2 degrees).
    const PointD p1 = Polar({0, 0}, 100.0, 179.0);
    const PointD p2 = Polar(p1, 100.0, -179.0);
    Job job(Parameters(28.0, true, 56.0, false));
    job.Path({{0, 0}, p1, p2}, false);
    const std::vector<CutPathPoint>& finished = job.CutPath().finishedPoints;
    const PointD u = Polar(p1, 28.0, -179.0);
    ExpectPoints(finished, {Polar({0, 0}, 28.0, 179.0),
                            Polar(p1, 28.0, 179.0),
                            Polar(p1, 28.0, 179.0),
                            Polar(p1, 28.0, 181.0),
                            u,
                            {u.x + p2.x - p1.x, u.y + p2.y - p1.y}});
}

TEST(HpglBuilder, Overcut)
{
    struct Case {
        const char* name;
        int32_t mode;
        bool closed;
        std::vector<PointD> path;
        std::vector<PointD> finished;
    };
    const Case cases[] = {
        {"mode 1 extends both ends", 1, false, {{0, 0}, {100, 0}}, {{-56, 0}, {0, 0}, {100, 0}, {156, 0}}},
        {"mode 0 leaves open paths", 0, false, {{0, 0}, {100, 0}}, {{0, 0}, {100, 0}}},
        // Perimeter 34 under the overcut of 56: traced round exactly once more.
        {"mode 0 re-traces a short closed path once",
         0,
         true,
         {{0, 0}, {0, 10}, {10, 10}, {0, 0}},
         {{0, 0}, {0, 10}, {10, 10}, {0, 0}, {0, 10}, {10, 10}, {0, 0}}},
        {"mode 0 runs 56 into a long closed path",
         0,
         true,
         {{0, 0}, {0, 100}, {100, 100}, {0, 0}},
         {{0, 0}, {0, 100}, {100, 100}, {0, 0}, {0, 56}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(Parameters(28.0, false, 56.0, true, c.mode));
        job.Path(c.path, c.closed);
        ExpectPoints(job.CutPath().finishedPoints, c.finished);
    }
}

TEST(HpglBuilder, ClosedPathIsReseatedWhereTheBladePoints)
{
    // The blade starts pointing along +y; the square's first side runs along +x, its second
    // along +y, so the cut starts at the second corner. The pass marker moves with its index.
    Job job(Parameters(28.0, false, 56.0, false));
    job.builder.Move(0, 0);
    job.builder.CutLine(0, 0, 100, 0);
    EXPECT_TRUE(job.builder.MarkPassStart(1));
    job.builder.CutLine(100, 0, 100, 100);
    job.builder.CutLine(100, 100, 0, 100);
    job.builder.CutLine(0, 100, 0, 0);
    job.builder.EndPath(true);
    const CZR_NuboHpglCommandCutPath& path = job.CutPath();
    ExpectPoints(path.finishedPoints, {{100, 0}, {100, 100}, {0, 100}, {0, 0}, {100, 0}});
    EXPECT_EQ(path.finishedPoints[0].markerFlags, CutPathPoint::kFlagPassStart);
    EXPECT_EQ(path.finishedPoints[0].markerValue, 1);
    for (size_t i = 1; i < path.finishedPoints.size(); ++i)
        EXPECT_EQ(path.finishedPoints[i].markerFlags, 0u);
}

TEST(HpglBuilder, StartMovesAreCorrectedAndTheBladeSwivels)
{
    Job job(Parameters(28.0, true, 56.0, false));
    job.Path({{0, 0}, {0, 100}}, false); // the first path: a second move, no swivel
    job.Path({{200, 0}, {300, 0}}, false); // turns 90 degrees from the blade: a swivel
    job.Path({{400, 0}, {500, 10}}, false); // turns under 30 degrees: the move alone
    const auto commands = job.Commands();
    const std::vector<int32_t> kinds{1, 1, 2, 1, 5, 2, 1, 2};
    ASSERT_EQ(commands.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(commands[i]->GetKind(), kinds[i]) << i;
    const auto move = [&](size_t i) { return *static_cast<const CZR_NuboHpglCommandMove*>(commands[i]); };
    EXPECT_EQ(move(0).x, 0.0);
    EXPECT_EQ(move(0).y, 28.0);
    EXPECT_EQ(move(1).x, 0.0);
    EXPECT_EQ(move(1).y, 28.0);
    EXPECT_EQ(move(3).x, 228.0);
    EXPECT_EQ(move(3).y, 0.0);
    EXPECT_EQ(job.builder.CommandList().previousCommand, commands.back());

    // The blade tip stands one offset behind the path's first finished point while the holder
    // turns from +y to +x around it, in 20-degree steps.
    const auto& swivel = *static_cast<const CZR_NuboHpglCommandCutLineStart*>(commands[4]);
    EXPECT_EQ(swivel.radius, 28.0);
    const PointD centre{200, 0};
    EXPECT_NEAR(swivel.centre.x, centre.x, 1e-9);
    EXPECT_NEAR(swivel.start.y, 28.0, 1e-9);
    std::vector<PointD> arc;
    for (double angle : {90.0, 70.0, 50.0, 30.0, 10.0})
        arc.push_back(Polar(centre, 28.0, angle));
    arc.push_back({228, 0});
    ExpectPoints(swivel.arcPoints, arc);

    const double third = std::hypot(100.0, 10.0);
    EXPECT_NEAR(move(6).x, 400.0 + 28.0 * 100.0 / third, 1e-9);
    EXPECT_NEAR(move(6).y, 28.0 * 10.0 / third, 1e-9);
    EXPECT_NEAR(job.builder.EndDirection(), std::atan2(10.0, 100.0) * 180.0 / M_PI, 1e-9);
}

TEST(HpglBuilder, PiercePathsKeepTheirPoints)
{
    Job job(Parameters(28.0, true, 56.0, true));
    job.builder.BeginPierce();
    job.builder.Move(10, 10);
    job.builder.CutLine(10, 10, 10, 10);
    EXPECT_TRUE(job.builder.MarkPassStart(0));
    job.builder.Move(20, 10);
    job.builder.CutLine(20, 10, 20, 10);
    job.builder.Move(20, 30);
    job.builder.CutLine(20, 30, 20, 30);
    job.builder.EndPath(false);
    job.builder.EndPierce();
    const CZR_NuboHpglCommandCutPath& path = job.CutPath();
    EXPECT_TRUE(path.pierce);
    ExpectPoints(path.finishedPoints, {{10, 10}, {20, 10}, {20, 30}});
    EXPECT_EQ(path.finishedPoints[0].markerFlags, CutPathPoint::kFlagPassStart);
    EXPECT_EQ(path.finishedPoints[0].markerValue, 0);
    // The move to the last pierced point is still corrected, since the tool's offset is on.
    const auto commands = job.Commands();
    const auto* lastMove = static_cast<const CZR_NuboHpglCommandMove*>(commands[3]);
    ASSERT_EQ(lastMove->GetKind(), CZR_NuboHpglCommand::kMove);
    EXPECT_EQ(lastMove->x, 10.0);
    EXPECT_EQ(lastMove->y, 10.0);
}

TEST(HpglBuilder, ToolIndexChoosesTheParameterSet)
{
    HpglCompensationParameters parameters = Parameters(28.0, true, 56.0, false);
    parameters.tools[1] = {10.0, 56.0, false, true};
    struct Case {
        int32_t tool;
        double start; // the first finished point's y on a path from (0, 0) up
    };
    for (const Case& c : {Case{0, 28.0}, Case{1, 10.0}, Case{2, 28.0}, Case{-1, 28.0}}) {
        SCOPED_TRACE(c.tool);
        Job job(parameters);
        job.builder.SetToolIndex(c.tool);
        job.Path({{0, 0}, {0, 100}}, false);
        EXPECT_EQ(job.CutPath().finishedPoints[0].y, c.start);
        EXPECT_EQ(job.builder.CommandList().currentTool, c.tool);
    }
}

TEST(HpglBuilder, MirroringTruncatesEveryCoordinateItTouches)
{
    Job job(Parameters(28.0, false, 56.0, false));
    job.builder.Move(10.7, 5.3);
    job.builder.Move(-3.2, 20.0);
    const double cy = (5.3 + 20.0) / 2.0;
    job.builder.MirrorAboutBounds(false, false);
    auto first = static_cast<const CZR_NuboHpglCommandMove*>(job.Commands()[0]);
    EXPECT_EQ(first->x, 10.7);
    job.builder.MirrorAboutBounds(true, false);
    EXPECT_EQ(first->x, 10.0);
    EXPECT_EQ(first->y, std::trunc(2.0 * cy - 5.0));
    auto second = static_cast<const CZR_NuboHpglCommandMove*>(job.Commands()[1]);
    EXPECT_EQ(second->x, -3.0);
    // Flag B flips x about the given centre.
    job.builder.Mirror(false, true, 100.0, 0.0);
    EXPECT_EQ(first->x, 190.0);
}

TEST(HpglBuilder, CurveFlatteningStep)
{
    struct Case {
        int32_t step;
        double length;
        size_t segments;
    };
    const Case cases[] = {
        {50, 610.0, 12}, {40, 610.0, 15}, {20, 610.0, 30}, // the step as set
        {40, 220.0, 7},  {50, 220.0, 7},  {20, 230.0, 11}, // 30 below length 300 unless finer
        {40, 50.0, 3}, // never fewer than 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step << " " << c.length);
        HpglCompensationParameters parameters = Parameters(28.0, false, 56.0, false);
        parameters.flatteningStep = c.step;
        Job job(parameters);
        // A straight cubic with evenly spaced control points runs at constant speed.
        const double l = c.length;
        job.builder.Move(0, 0);
        job.builder.CutCurve(0, 0, l / 3, 0, 2 * l / 3, 0, l, 0);
        job.builder.EndPath(false);
        const std::vector<CutPathPoint>& raw = job.CutPath().rawPoints;
        ASSERT_EQ(raw.size(), c.segments + 1);
        EXPECT_NEAR(raw.back().x, l, 1e-9);
        EXPECT_NEAR(raw[1].x, l / c.segments, 1e-9);
    }
}

TEST(HpglBuilder, DropsAndEmptyPaths)
{
    Job job(Parameters(28.0, true, 56.0, true));
    EXPECT_FALSE(job.builder.MarkPassStart(1));
    job.builder.Move(0, 0);
    job.builder.CutLine(0, 0, 0.5, 0.5); // under one unit: dropped
    job.builder.CutCurve(0, 0, 0.2, 0.2, 0.4, 0.4, 0.6, 0.6); // dropped
    EXPECT_FALSE(job.builder.MarkPassStart(1));
    job.builder.EndPath(false);
    job.builder.Move(0, 0);
    job.builder.CutLine(0, 0, 1.0, 0.0); // kept as a start point only: a path of one point
    job.builder.EndPath(false);
    ASSERT_EQ(job.builder.GetCommandCount(), 2);
    EXPECT_EQ(job.Commands()[1]->GetKind(), CZR_NuboHpglCommand::kMove);
    // The bounds took every end point, dropped or not.
    EXPECT_EQ(job.builder.GetBounds()->maxX, 1.0);
    EXPECT_EQ(job.builder.GetBounds()->maxY, 0.6);
    EXPECT_TRUE(job.builder.Begin());
    EXPECT_EQ(job.builder.GetCommandCount(), 0);
}

TEST(HpglBuilder, CompensationIsCopiedWhenTheJobBegins)
{
    const HpglCompensationParameters saved = GetHpglCompensationParameters();
    SetHpglCompensationParameters(Parameters(28.0, true, 56.0, false));
    CZR_NuboHpglCommandBuilder builder;
    builder.Begin();
    builder.Move(0, 0);
    // A preview on another thread changes the record while this job is built.
    SetHpglCompensationParameters(Parameters(5.0, true, 56.0, false));
    builder.CutLine(0, 0, 0, 100);
    builder.EndPath(false);
    const auto first = [&] {
        for (const auto& command : builder.CommandList().commands)
            if (command->GetKind() == CZR_NuboHpglCommand::kCutPath)
                return static_cast<const CZR_NuboHpglCommandCutPath*>(command.get())->finishedPoints[0].y;
        return -1.0;
    };
    EXPECT_EQ(first(), 28.0);
    // The next job takes the record as it then stands.
    builder.Begin();
    builder.Move(0, 0);
    builder.CutLine(0, 0, 0, 100);
    builder.EndPath(false);
    EXPECT_EQ(first(), 5.0);
    SetHpglCompensationParameters(saved);
}

// The exact paths turn with the finished points, so a file-writing driver honours the mirror setting.
TEST(GenericBuilder, MirrorTurnsTheExactPathsToo)
{
    CZR_NuboGenericCommandBuilder builder;
    builder.Begin();
    builder.Move(10, 0);
    builder.CutLine(10, 0, 30, 0);
    builder.CutLine(30, 0, 30, 20);
    builder.EndPath(false);
    builder.MirrorAboutBounds(false, true); // x about the bounds' middle, 20
    const CZR_NuboGenericCommandCutPath* path = nullptr;
    for (const auto& command : builder.CommandList().commands)
        if (command->GetKind() == CZR_NuboHpglCommand::kCutPath)
            path = static_cast<const CZR_NuboGenericCommandCutPath*>(command.get());
    ASSERT_TRUE(path && path->exactPath);
    ASSERT_EQ(path->exactPath->NodeCount(), 3u);
    const double expected[3][2] = {{30, 0}, {10, 0}, {10, 20}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(path->exactPath->NodeAt(i)->x, expected[i][0]) << i;
        EXPECT_EQ(path->exactPath->NodeAt(i)->y, expected[i][1]) << i;
    }
}

TEST(GenericBuilder, KeepsTheExactPathWithFixedValues)
{
    // Whatever the drivers left in the record, the generic builder finishes with its own values.
    const HpglCompensationParameters saved = GetHpglCompensationParameters();
    HpglCompensationParameters odd = Parameters(3.0, false, 7.0, false, 1);
    odd.flatteningStep = 20;
    SetHpglCompensationParameters(odd);

    CZR_NuboGenericCommandBuilder builder;
    builder.Begin();
    builder.Move(0, 0);
    builder.CutLine(0, 0, 0, 100);
    builder.CutLine(0, 100, 100, 100);
    builder.CutLine(100, 100, 100, 0);
    builder.EndPath(false);
    builder.SetToolIndex(1);
    builder.Move(0, 500);
    builder.CutCurve(0, 500, 250.0 / 3, 500, 500.0 / 3, 500, 250, 500);
    builder.EndPath(false);
    builder.BeginPierce();
    builder.Move(5, 5);
    builder.CutLine(5, 5, 5, 5);
    builder.Move(50, 5);
    builder.CutLine(50, 5, 50, 5);
    builder.EndPath(false);
    builder.EndPierce();

    std::vector<const CZR_NuboGenericCommandCutPath*> paths;
    for (const auto& command : builder.CommandList().commands)
        if (command->GetKind() == CZR_NuboHpglCommand::kCutPath)
            paths.push_back(static_cast<const CZR_NuboGenericCommandCutPath*>(command.get()));
    ASSERT_EQ(paths.size(), 3u);

    ASSERT_TRUE(paths[0]->exactPath);
    const CZR_NuboSubPath& lines = *paths[0]->exactPath;
    ASSERT_EQ(lines.NodeCount(), 4u);
    EXPECT_EQ(lines.NodeAt(3)->x, 100.0);
    EXPECT_EQ(lines.NodeAt(3)->y, 0.0);
    EXPECT_EQ(paths[0]->finishedPoints[0].y, 28.0); // offset 28 whatever the record says

    ASSERT_TRUE(paths[1]->exactPath);
    EXPECT_EQ(paths[1]->exactPath->NodeCount(), 4u); // the start and one cubic
    EXPECT_EQ(paths[1]->rawPoints.size(), 9u); // 250 / 30 = 8 segments
    EXPECT_EQ(paths[1]->finishedPoints[0].x, 28.0); // tool 1 selects nothing

    EXPECT_FALSE(paths[2]->exactPath);
    EXPECT_TRUE(paths[2]->pierce);
    EXPECT_EQ(paths[2]->finishedPoints.size(), 2u);
    SetHpglCompensationParameters(saved);
}

} // namespace unity_HpglBuilderTest
