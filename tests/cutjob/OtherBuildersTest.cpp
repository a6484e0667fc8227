// The Graphtec, eCraft and plug-in builders, and the choice of builder by a cutter's settings.

#include "cutjob/builders/NuboCommandBuilderFactory.h"
#include "cutjob/builders/NuboEcraftCommandBuilder.h"
#include "cutjob/builders/NuboGenericCommandBuilder.h"
#include "cutjob/builders/NuboGraphtecCommandBuilder.h"
#include "cutjob/builders/NuboHpglCommandBuilder.h"
#include "cutjob/builders/NuboLibCutterCommandBuilder.h"

#include "tests/cutjob/CutJobTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace unity_OtherBuildersTest {

namespace {

// A straight cubic along +x of the given length, at constant speed.
template <typename Builder> void StraightCurve(Builder& builder, double x, double y, double length)
{
    // Control points at one and two thirds make x grow evenly with the curve parameter, so equal
    // parameter steps are equal lengths and the expected points can be worked out by hand.
    builder.CutCurve(x, y, x + length / 3, y, x + 2 * length / 3, y, x + length, y);
}

} // namespace

TEST(GraphtecBuilder, KeepsThePiecesAndTheirBounds)
{
    CZR_NuboGraphtecCommandBuilder builder;
    builder.Begin();
    // A copy, taken while nothing has been recorded. The minima start huge and the maxima hugely
    // negative, so the first point replaces all four.
    const CommandBuilderBounds empty = *builder.GetBounds();
    EXPECT_EQ(empty.minX, 9999999.0);
    EXPECT_EQ(empty.minY, 9999999.0);
    EXPECT_EQ(empty.maxX, -9999999.0);
    EXPECT_EQ(empty.maxY, -9999999.0);

    // None of these calls records a command: there is no path to end, and this builder has no
    // command for the tool, the cut action, the pierce or the pass start.
    builder.EndPath(true); // nothing to end yet
    builder.SetToolIndex(1);
    builder.CutActionCut();
    builder.BeginPierce();
    EXPECT_FALSE(builder.MarkPassStart(1));
    EXPECT_EQ(builder.GetCommandCount(), 0);

    builder.Move(10, 20);
    builder.EndPath(false); // after a lone move: an end-of-cut
    builder.CutLine(10, 20, 10, 20); // zero-length pieces stay
    // If the start point counted, minX would drop to -5; it stays at the 10 of the move. The four
    // commands are the move, the end-of-cut and both lines.
    builder.CutLine(-5, -5, 30, 40); // only the end point widens the bounds
    ASSERT_EQ(builder.GetCommandCount(), 4);
    EXPECT_EQ(builder.Commands()[1]->GetKind(), CZR_NuboGraphtecCommand::kEndCut);
    EXPECT_EQ(builder.GetBounds()->minX, 10.0);
    EXPECT_EQ(builder.GetBounds()->maxY, 40.0);
}

TEST(GraphtecBuilder, CurvesCarryFlattenedPoints)
{
    struct Case {
        double length;
        size_t points;
    };
    // A curve gets one point per full 12 units: 150 / 12 gives 12, 20 gives 1 and 11 gives none.
    // The curve of 300 is cut into two halves of 150 first, so it gets 12 + 12 = 24 points rather
    // than 300 / 12 = 25.
    for (const Case& c : {Case{150, 12}, Case{20, 1}, Case{11, 0}, Case{300, 24}}) {
        SCOPED_TRACE(c.length);
        CZR_NuboGraphtecCommandBuilder builder;
        builder.Begin();
        StraightCurve(builder, 0, 0, c.length);
        // No move was recorded, so the curve is command 0. The cast is unchecked and relies on
        // that.
        const auto& curve = *static_cast<const CZR_NuboGraphtecCommandCutCurve*>(builder.Commands()[0].get());
        ASSERT_EQ(curve.flattenedPoints.size(), c.points);
        if (c.points > 0) {
            EXPECT_NEAR(curve.flattenedPoints.back()->x, c.length, 1e-9);
        }
        if (c.length == 300) { // halved once: the midpoint once, as the first half's last point
            // Index 11 is the twelfth point, where the first half ends; the second half must not
            // repeat it.
            EXPECT_NEAR(curve.flattenedPoints[11]->x, 150.0, 1e-9);
        }
    }
}

TEST(GraphtecBuilder, MirrorFlipsXWithFlagA)
{
    CZR_NuboGraphtecCommandBuilder builder;
    builder.Begin();
    builder.Move(10.6, 3.4);
    builder.CutLine(7.5, 7.5, 50, 40);
    StraightCurve(builder, 20.5, 30.5, 24);
    builder.EndPath(false);
    // The box runs in x from the move at 10.6 to the line's end at 50, and the curve (20.5 to
    // 44.5) lies inside it. The centre is therefore 30.3, and twice the centre is 60.6.
    const double cx = (10.6 + 50.0) / 2.0;
    // With both flags off nothing changes, not even the fraction of 10.6. The reference taken next
    // stays good for the second call, since mirroring alters the commands in place.
    builder.MirrorAboutBounds(false, false);
    const auto& move = *static_cast<const CZR_NuboGraphtecCommandMove*>(builder.Commands()[0].get());
    EXPECT_EQ(move.x, 10.6);
    builder.MirrorAboutBounds(true, false);
    // The coordinate loses its fraction before the flip and again after it: 10.6 becomes 10, 60.6
    // - 10 = 50.6, and 50 is stored.
    EXPECT_EQ(move.x, std::trunc(2 * cx - 10));
    // The y axis is not flipped, yet its fraction goes as well: 3.4 becomes 3.
    EXPECT_EQ(move.y, 3.0);
    const auto& line = *static_cast<const CZR_NuboGraphtecCommandCutLine*>(builder.Commands()[1].get());
    EXPECT_EQ(line.x1, 7.5); // the start keeps its value
    EXPECT_EQ(line.x2, std::trunc(2 * cx - 50));
    const auto& curve = *static_cast<const CZR_NuboGraphtecCommandCutCurve*>(builder.Commands()[2].get());
    EXPECT_EQ(curve.x0, std::trunc(2 * cx - 20));
    EXPECT_EQ(curve.y0, 30.0);
    // The flattened points are mirrored along with the Bezier values: 44.5 becomes 44, and 60.6 -
    // 44 = 16.6 is stored as 16.
    EXPECT_EQ(curve.flattenedPoints.back()->x, std::trunc(2 * cx - 44));
}

TEST(EcraftBuilder, ShortCurvesAreFlattenedLongOnesBecomeArcs)
{
    CZR_NuboEcraftCommandBuilder builder;
    builder.Begin();
    builder.Move(0, 0);
    StraightCurve(builder, 0, 0, 21);
    ASSERT_EQ(builder.GetCommandCount(), 2);
    const auto& curve = *static_cast<const CZR_NuboEcraftCommandCutCurve*>(builder.Commands()[1].get());
    EXPECT_EQ(curve.GetKind(), CZR_NuboEcraftCommand::kCutCurve);
    // This builder takes one point per two units: 21 / 2 gives 10.
    EXPECT_EQ(curve.flattenedPoints.size(), 10u);

    // A quarter circle of radius 64 (length about 100): arcs only, and the current path still
    // holds the one cubic.
    builder.Move(100, 0);
    // The usual factor for drawing a quarter circle as one cubic, times the radius. The circle's
    // centre is (36, 0), which the arc centres are measured against below.
    const double k = 0.5522847498 * 64;
    builder.CutCurve(100, 0, 100, k, 36 + k, 64, 36, 64);
    size_t arcs = 0;
    // Commands 0 to 2 are the first move, the short curve and the second move, so the arcs start
    // at 3.
    for (size_t i = 3; i < builder.Commands().size(); ++i) {
        EXPECT_EQ(builder.Commands()[i]->GetKind(), CZR_NuboEcraftCommand::kCutArc);
        const auto& arc = *static_cast<const CZR_NuboEcraftCommandCutArc*>(builder.Commands()[i].get());
        EXPECT_FALSE(arc.clockwise); // turning left in a y-up frame
        // Arcs only approximate the cubic, so their centres may lie up to two units from the true
        // one.
        EXPECT_NEAR(std::hypot(arc.centre.x - 36, arc.centre.y), 0.0, 2.0);
        ++arcs;
    }
    EXPECT_GE(arcs, 1u);
    // One start node plus three for the cubic. The second move began a new path, or the nodes of
    // the short curve would be counted too.
    EXPECT_EQ(builder.CurrentPath().NodeCount(), 4u);

    // A curve shorter than two units is still cut: as its chord, to its end point.
    builder.Begin();
    builder.Move(50, 0);
    StraightCurve(builder, 50, 0, 1.5);
    ASSERT_EQ(builder.GetCommandCount(), 2);
    const auto& tiny = *static_cast<const CZR_NuboEcraftCommandCutCurve*>(builder.Commands()[1].get());
    // One point per two units would give none for a length of 1.5, and the cut would be lost.
    ASSERT_EQ(tiny.flattenedPoints.size(), 1u);
    EXPECT_NEAR(tiny.flattenedPoints[0]->x, tiny.x3, 1e-9);
    EXPECT_NEAR(tiny.flattenedPoints[0]->y, tiny.y3, 1e-9);
}

TEST(EcraftBuilder, ClosedPathsAreCutAgainForTheOvercut)
{
    struct Case {
        const char* name;
        EcraftOvercut overcut;
        bool closed;
        std::vector<PointD> path;
        std::vector<PointD> recut; // the line ends after the path's own lines
    };
    const std::vector<PointD> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    // The sides are 36, 15 and 39. An overcut of 200 is two rounds of 90 with 20 left, which ends
    // at (20, 0) on the first side.
    const std::vector<PointD> triangle{{0, 0}, {36, 0}, {36, 15}, {0, 0}}; // perimeter 90
    const Case cases[] = {
        {"square, overcut 30", {true, 30}, true, square, {{30, 0}}},
        {"triangle, overcut 200: twice round, then 20",
         {true, 200},
         true,
         triangle,
         {{36, 0}, {36, 15}, {0, 0}, {36, 0}, {36, 15}, {0, 0}, {20, 0}}},
        {"open paths never", {true, 30}, false, square, {}},
        {"no overcut", {false, 30}, true, square, {}},
        {"zero overcut", {true, 0}, true, square, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The overcut is a shared setting outside the builder, which takes its value when made and
        // again at Begin, so it has to be set first.
        SetEcraftOvercut(c.overcut);
        CZR_NuboEcraftCommandBuilder builder;
        builder.Begin();
        builder.Move(c.path[0].x, c.path[0].y);
        for (size_t i = 1; i < c.path.size(); ++i)
            builder.CutLine(c.path[i - 1].x, c.path[i - 1].y, c.path[i].x, c.path[i].y);
        builder.EndPath(c.closed);
        const auto& commands = builder.Commands();
        // The path's own part is one move and a line for each further point, as many commands as
        // points. The re-cut therefore starts at index path.size(), and no end command is
        // recorded.
        ASSERT_EQ(commands.size(), c.path.size() + c.recut.size());
        for (size_t i = 0; i < c.recut.size(); ++i) {
            const auto& line = *static_cast<const CZR_NuboEcraftCommandCutLine*>(commands[c.path.size() + i].get());
            ASSERT_EQ(line.GetKind(), CZR_NuboEcraftCommand::kCutLine);
            EXPECT_NEAR(line.x, c.recut[i].x, 1e-9) << i;
            EXPECT_NEAR(line.y, c.recut[i].y, 1e-9) << i;
        }
        EXPECT_TRUE(builder.CurrentPath().IsEmpty());
    }
    // Puts the shared setting back so that later tests start without an overcut.
    SetEcraftOvercut({});
}

TEST(EcraftBuilder, OvercutRunsPartWayIntoACurve)
{
    SetEcraftOvercut({true, 50});
    CZR_NuboEcraftCommandBuilder builder;
    SetEcraftOvercut({}); // the builder keeps the value it was made with until its next Begin
    // Begin is not called before this move: it would take up the setting that was just cleared,
    // and nothing would be cut again.
    builder.Move(0, 0);
    StraightCurve(builder, 0, 0, 120);
    builder.CutLine(120, 0, 0, 0);
    builder.EndPath(true);
    // The re-cut is the curve's first 50 units: a straight piece, fitted again.
    double reach = 0.0;
    // Keeps the x of the last line or arc, so it does not matter into how many pieces the re-cut
    // is fitted.
    for (size_t i = 3; i < builder.Commands().size(); ++i) {
        const auto& command = *builder.Commands()[i];
        if (command.GetKind() == CZR_NuboEcraftCommand::kCutLine)
            reach = static_cast<const CZR_NuboEcraftCommandCutLine&>(command).x;
        else if (command.GetKind() == CZR_NuboEcraftCommand::kCutArc)
            reach = static_cast<const CZR_NuboEcraftCommandCutArc&>(command).end.x;
    }
    EXPECT_NEAR(reach, 50.0, 0.5);
}

TEST(LibCutterBuilder, RecordsPlainMovesLinesAndCurves)
{
    CZR_NuboSubPath square;
    square.MoveTo(0, 0);
    for (const PointD& p : {PointD{100, 0}, PointD{100, 100}, PointD{0, 100}, PointD{0, 0}})
        square.LineTo(p.x, p.y);
    square.closed = 1;
    PassThroughCutter cutter;
    CZR_NuboLibCutterCommandBuilder builder;
    // Gives the move and four sides. The builder records them without a Begin.
    ASSERT_TRUE(square.EmitCutCommands(&cutter, &builder));
    ASSERT_EQ(builder.GetCommandCount(), 5);
    EXPECT_EQ(builder.Commands()[0]->GetKind(), CZR_NuboLibCutterCommand::kMove);
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(builder.Commands()[i]->GetKind(), CZR_NuboLibCutterCommand::kCutLine);
    // Ending the path, mirroring and the cut action all leave this builder's commands alone: the
    // count stays at 5 and the last line still starts at (0, 100).
    builder.EndPath(true);
    builder.MirrorAboutBounds(true, true);
    builder.CutActionCut();
    EXPECT_EQ(builder.GetCommandCount(), 5);
    const auto& last = *static_cast<const CZR_NuboLibCutterCommandCutLine*>(builder.Commands()[4].get());
    EXPECT_EQ(last.x1, 0.0);
    EXPECT_EQ(last.y1, 100.0);
    StraightCurve(builder, 0, 0, 150);
    const auto& curve = *static_cast<const CZR_NuboLibCutterCommandCutCurve*>(builder.Commands()[5].get());
    // Flattening follows the 12-unit rule: 150 / 12 gives 12 points.
    EXPECT_EQ(curve.flattenedPoints.size(), 12u);
    // Cuts have reached x = 150 by now, so a maximum of 0 shows that this builder does not widen
    // its bounds.
    EXPECT_EQ(builder.GetBounds()->maxX, 0.0);
}

TEST(CommandBuilderFactory, TheSettingsChooseTheBuilder)
{
    struct Case {
        const char16_t* modelKey;
        int32_t language;
        CommandBuilderFamily family;
    };
    // HPGL and DMPL share one builder. The last three rows have the same custom language, so only
    // the model key can tell them apart.
    const Case cases[] = {
        {u"Roland", CZR_NuboCutterSettings::kLanguageHpgl, CommandBuilderFamily::kHpgl},
        {u"Summa", CZR_NuboCutterSettings::kLanguageDmpl, CommandBuilderFamily::kHpgl},
        {u"Graphtec", CZR_NuboCutterSettings::kLanguageGpgl, CommandBuilderFamily::kGraphtec},
        {u"Brother", CZR_NuboCutterSettings::kLanguageCustom, CommandBuilderFamily::kGeneric},
        {u"CraftwellEcraft", CZR_NuboCutterSettings::kLanguageCustom, CommandBuilderFamily::kEcraft},
        {u"Plugin", CZR_NuboCutterSettings::kLanguageCustom, CommandBuilderFamily::kPlugin},
    };
    PassThroughCutter cutter;
    for (const Case& c : cases) {
        CZR_NuboCutterSettings settings(&cutter, c.modelKey);
        settings.command_lang = c.language;
        EXPECT_EQ(CommandBuilderFamilyFor(&settings), c.family);
    }
    // Without settings the choice falls back to HPGL.
    EXPECT_EQ(CommandBuilderFamilyFor(nullptr), CommandBuilderFamily::kHpgl);

    // The sample pointer only carries the type to test for. It is null and is not dereferenced;
    // the dynamic_cast works on the builder just made.
    const auto is = [](CommandBuilderFamily family, auto* sample) {
        auto builder = MakeCommandBuilder(family);
        return dynamic_cast<decltype(sample)>(builder.get()) != nullptr;
    };
    EXPECT_TRUE(is(CommandBuilderFamily::kHpgl, static_cast<CZR_NuboHpglCommandBuilder*>(nullptr)));
    EXPECT_TRUE(is(CommandBuilderFamily::kGeneric, static_cast<CZR_NuboGenericCommandBuilder*>(nullptr)));
    EXPECT_TRUE(is(CommandBuilderFamily::kGraphtec, static_cast<CZR_NuboGraphtecCommandBuilder*>(nullptr)));
    EXPECT_TRUE(is(CommandBuilderFamily::kEcraft, static_cast<CZR_NuboEcraftCommandBuilder*>(nullptr)));
    EXPECT_TRUE(is(CommandBuilderFamily::kPlugin, static_cast<CZR_NuboLibCutterCommandBuilder*>(nullptr)));
}

namespace {

// A brand whose tools cut every path twice.
class TwoPassCutter : public PassThroughCutter {
public:
    // Ignores the tool index, so both passes apply whichever tool a path uses.
    bool GetToolPassCount(int32_t, int32_t& passes) override
    {
        passes = 2;
        return true;
    }
};

} // namespace

TEST(HpglBuilderFromSubPaths, BothPassesOfAClosedPathFormOnePath)
{
    HpglCompensationParameters parameters;
    parameters.tools[0] = {28.0, 56.0, false, false};
    CZR_NuboSubPath square;
    square.MoveTo(0, 0);
    for (const PointD& p : {PointD{0, 100}, PointD{100, 100}, PointD{100, 0}, PointD{0, 0}})
        square.LineTo(p.x, p.y);
    square.closed = 1;
    TwoPassCutter cutter;
    CZR_NuboHpglCommandBuilder builder;
    builder.Begin();
    builder.SetCompensationParameters(parameters);
    // Emits both rounds in one call, taking the pass count from the cutter.
    ASSERT_TRUE(square.EmitCutCommands(&cutter, &builder));
    // Passes, the move, one cut path of both rounds.
    ASSERT_EQ(builder.GetCommandCount(), 3);
    const auto& path = static_cast<const CZR_NuboHpglCommandCutPath&>(*builder.CommandList().commands[2]);
    ASSERT_EQ(path.GetKind(), CZR_NuboHpglCommand::kCutPath);
    EXPECT_TRUE(path.closed);
    // One start point and four side ends for each of two rounds: 1 + 2 * 4 = 9. Index 4 closes the
    // first round, so index 5 is the first corner reached in the second.
    ASSERT_EQ(path.finishedPoints.size(), 9u);
    // Each pass marks where it starts: the first at the path's start, the second one side on.
    std::vector<std::pair<size_t, int32_t>> marks;
    // Collects position and pass number together, so a missing, extra or misplaced mark fails the
    // one comparison below.
    for (size_t i = 0; i < path.finishedPoints.size(); ++i)
        if (path.finishedPoints[i].markerFlags & CutPathPoint::kFlagPassStart)
            marks.push_back({i, path.finishedPoints[i].markerValue});
    EXPECT_EQ(marks, (std::vector<std::pair<size_t, int32_t>>{{0, 1}, {5, 2}}));
}

TEST(HpglBuilderFromSubPaths, EngravedImagesWidenTheBounds)
{
    auto image = MakeRect(10, 20, 110, 70);
    PassThroughCutter cutter;
    CZR_NuboHpglCommandBuilder builder;
    builder.Begin();
    builder.EngraveImage(image.get(), &cutter);
    ASSERT_EQ(builder.GetCommandCount(), 1);
    const auto& command = static_cast<const CZR_NuboHpglCommandEngraveImage&>(*builder.CommandList().commands[0]);
    // The command refers to the very object passed in, not to a copy of it.
    EXPECT_EQ(command.image, image.get());
    // Starting from an empty box, the bounds become exactly the rectangle of the image.
    const CommandBuilderBounds bounds = *builder.GetBounds();
    EXPECT_EQ(bounds.minX, 10.0);
    EXPECT_EQ(bounds.minY, 20.0);
    EXPECT_EQ(bounds.maxX, 110.0);
    EXPECT_EQ(bounds.maxY, 70.0);
    builder.EngraveImage(nullptr, &cutter); // still a command, nothing to measure
    EXPECT_EQ(builder.GetCommandCount(), 2);
}

} // namespace unity_OtherBuildersTest
