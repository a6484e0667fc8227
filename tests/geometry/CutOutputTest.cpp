/*
 * Covers the two ways in which a sub-path leaves the geometry code: as calls to a cutter and as a
 * list of path commands that can draw themselves. For cutting, EmitCutCommands maps the nodes
 * through ScalingMapping and RecordingSink keeps the calls as text, so a test compares whole call
 * sequences in order, including the brackets around them. For drawing, ToPathCommands is checked
 * record by record, and Draw is checked by reading pixels back from a small cairo surface. Both
 * outputs must read the node list alike, including a curve that lacks its last nodes.
 */
#include "core/GraphicsContext.h"
#include "geometry/path/NuboSubPath.h"
#include "geometry/path/PathCommand.h"
#include "tests/geometry/RecordingSink.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <limits>

namespace unity_CutOutputTest {

namespace {

using Calls = std::vector<std::string>;

std::unique_ptr<CZR_NuboSubPath> Square()
{
    auto sp = std::make_unique<CZR_NuboSubPath>();
    sp->MoveTo(0, 0);
    sp->LineTo(1, 0);
    sp->LineTo(1, 1);
    sp->LineTo(0, 1);
    sp->Close();
    return sp;
}

// The path is left open, in contrast to Square, and an empty list yields a sub-path without nodes.
std::unique_ptr<CZR_NuboSubPath> Polyline(std::initializer_list<PointD> points)
{
    auto sp = std::make_unique<CZR_NuboSubPath>();
    bool first = true;
    for (const PointD& p : points) {
        if (first)
            sp->MoveTo(p.x, p.y);
        else
            sp->LineTo(p.x, p.y);
        first = false;
    }
    return sp;
}

// The unit square as the cutter sees it: the expected texts follow x * 10 and y * 10 + 1, so (1,1)
// becomes 10,11. The unequal axes reveal swapped or unmapped coordinates. The fourth line is the
// closing one, back to the start.
const Calls kSquareRound = {"Line 0,1 10,1", "Line 10,1 10,11", "Line 10,11 0,11", "Line 0,11 0,1"};

Calls Concat(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const Calls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(CutOutputTest, ClosedPathIsCutRoundOncePerPassAndEndedOnce)
{
    auto square = Square();
    ScalingMapping cutter;
    RecordingSink sink;
    sink.toolIndex = 1; // two passes
    ASSERT_TRUE(square->EmitCutCommands(&cutter, &sink));
    // A closed path ends where it began, so the second pass goes on without a new move, and the
    // one EndPath comes after the last pass.
    EXPECT_EQ(sink.calls, Concat({{"MultiCutPass 2", "Move 0,1"}, kSquareRound, kSquareRound, {"EndPath closed"}}));
    // Each pass reports its start after its first segment until the sink accepts.
    EXPECT_EQ(sink.marks, (std::vector<int32_t>{1, 1, 1, 1, 2, 2, 2, 2}));

    RecordingSink accepting;
    accepting.toolIndex = 1;
    accepting.acceptMarks = true;
    ASSERT_TRUE(square->EmitCutCommands(&cutter, &accepting));
    // Once a mark is accepted, the pass stops offering it; the next pass starts again with its own
    // number.
    EXPECT_EQ(accepting.marks, (std::vector<int32_t>{1, 2}));
}

// An open path ends away from its start, so each pass needs its own move back and its own EndPath,
// unlike the closed case above.
TEST(CutOutputTest, OpenPathMovesAndEndsInEveryPass)
{
    auto line = Polyline({{0, 0}, {2, 3}});
    ScalingMapping cutter;
    RecordingSink sink;
    sink.toolIndex = 1;
    ASSERT_TRUE(line->EmitCutCommands(&cutter, &sink));
    EXPECT_EQ(sink.calls, (Calls{"MultiCutPass 2", "Move 0,1", "Line 0,1 20,31", "EndPath open", "Move 0,1",
                                 "Line 0,1 20,31", "EndPath open"}));
}

TEST(CutOutputTest, CurvesGoOutAsCurvesFromThePreviousAnchor)
{
    CZR_NuboSubPath arch;
    arch.MoveTo(0, 0);
    arch.CubicTo(0, 1, 1, 1, 1, 0);
    arch.LineTo(2, 0);
    arch.closed = 0;
    ScalingMapping cutter;
    RecordingSink sink;
    ASSERT_TRUE(arch.EmitCutCommands(&cutter, &sink));
    // A curve is sent with all four of its points, the first being the anchor where the previous
    // segment ended: (0,0), (0,1), (1,1), (1,0) become 0,1 0,11 10,11 10,1.
    EXPECT_EQ(sink.calls,
              (Calls{"MultiCutPass 1", "Move 0,1", "Curve 0,1 0,11 10,11 10,1", "Line 10,1 20,1", "EndPath open"}));
}

TEST(CutOutputTest, HolesAndPiercePathsAreBracketed)
{
    ScalingMapping cutter;
    auto hole = Square();
    hole->role = CZR_NuboSubPath::kRoleHole;
    RecordingSink holeSink;
    ASSERT_TRUE(hole->EmitCutCommands(&cutter, &holeSink));
    // The bracket is the outermost pair: it opens before the pass count is announced and closes
    // after the path has ended.
    EXPECT_EQ(
        holeSink.calls,
        Concat({{"BeginBlackout", "MultiCutPass 1", "Move 0,1"}, kSquareRound, {"EndPath closed", "EndBlackout"}}));

    // A pierce path: a move and a zero-length cut at every point; the pass is reported at the
    // first point and then after each segment until the sink accepts.
    auto pierce = Polyline({{0, 0}, {1, 0}, {2, 0}});
    pierce->pierce = 1;
    RecordingSink pierceSink;
    ASSERT_TRUE(pierce->EmitCutCommands(&cutter, &pierceSink));
    EXPECT_EQ(pierceSink.calls, (Calls{"BeginPierce", "MultiCutPass 1", "Move 0,1", "Line 0,1 0,1", "Move 10,1",
                                       "Line 10,1 10,1", "Move 20,1", "Line 20,1 20,1", "EndPath open", "EndPierce"}));
    // The mark at the first point is 0, and the two segments after it offer the pass number 1
    // each.
    EXPECT_EQ(pierceSink.marks, (std::vector<int32_t>{0, 1, 1}));
    RecordingSink accepting;
    accepting.acceptMarks = true;
    ASSERT_TRUE(pierce->EmitCutCommands(&cutter, &accepting));
    // Acceptance at the first point silences the marks of the segments as well.
    EXPECT_EQ(accepting.marks, (std::vector<int32_t>{0}));
}

// A preset of -1 means that there is none, and the tool's own count applies. Tool 7 has no count,
// so it works with a preset and fails without one.
TEST(CutOutputTest, PassCountComesFromThePresetBeforeTheTool)
{
    auto line = Polyline({{0, 0}, {1, 0}});
    ScalingMapping cutter;
    struct Case {
        int32_t tool;
        int32_t preset;
        bool result;
        size_t moves;
    };
    const Case cases[] = {
        {0, -1, true, 1}, // the tool's one pass
        {1, -1, true, 2}, // the tool's two passes
        {1, 3, true, 3}, // the preset's own count wins
        {7, 3, true, 3}, // the preset's count needs no tool
        {7, -1, false, 0}, // no tool, no preset: nothing sent
        {0, 0, true, 0}, // no passes: only the announcement
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << " preset " << c.preset);
        RecordingSink sink;
        sink.toolIndex = c.tool;
        sink.presetPasses = c.preset;
        EXPECT_EQ(line->EmitCutCommands(&cutter, &sink), c.result);
        EXPECT_EQ(sink.Count("Move"), c.moves);
        // Success and output go together: even with zero passes the count is announced, while a
        // failure sends nothing at all.
        EXPECT_EQ(sink.calls.empty(), !c.result);
    }
}

TEST(CutOutputTest, NothingIsSentForEmptyOrUnmappablePaths)
{
    ScalingMapping cutter;
    RecordingSink sink;
    CZR_NuboSubPath empty;
    EXPECT_TRUE(empty.EmitCutCommands(&cutter, &sink));
    // The null checks come before the check for an empty path, so the same path that succeeds
    // above fails here.
    EXPECT_FALSE(empty.EmitCutCommands(nullptr, &sink));
    EXPECT_FALSE(empty.EmitCutCommands(&cutter, nullptr));
    EXPECT_TRUE(sink.calls.empty());

    // A point the cutter maps to no number, even the last one, stops the path before any call.
    auto square = Square();
    square->role = CZR_NuboSubPath::kRoleHole;
    // The poisoned x of 0 spoils the square's first point, and 1 spoils points further on. In both
    // cases not even BeginBlackout may have been sent, so all points have to be mapped before the
    // first call.
    for (double poison : {0.0, 1.0}) {
        cutter.poisonX = poison;
        RecordingSink poisoned;
        EXPECT_FALSE(square->EmitCutCommands(&cutter, &poisoned));
        EXPECT_TRUE(poisoned.calls.empty());
    }
    // None of the square's coordinates is infinite, so the mapping works again and the same path
    // goes through.
    cutter.poisonX = std::numeric_limits<double>::infinity();
    RecordingSink fine;
    EXPECT_TRUE(square->EmitCutCommands(&cutter, &fine));
}

TEST(CutOutputTest, ACurveCutShortEndsTheWalk)
{
    // A trailing control point without its partner and anchor is left out, as everywhere.
    auto sp = Polyline({{0, 0}, {1, 0}});
    // The path now has three nodes, of which the walk may use the first two; reading on for the
    // rest of the curve would run past the end of the list.
    sp->AppendNode(std::make_unique<CZR_NuboPathNode>(2, 2, CZR_NuboPathNode::kControl));
    ScalingMapping cutter;
    RecordingSink sink;
    ASSERT_TRUE(sp->EmitCutCommands(&cutter, &sink));
    EXPECT_EQ(sink.calls, (Calls{"MultiCutPass 1", "Move 0,1", "Line 0,1 10,1", "EndPath open"}));

    PathCommandList commands;
    sp->ToPathCommands(commands);
    EXPECT_EQ(commands.size(), 2u);
}

// Each record carries its own start, taken from the previous anchor, so it can be drawn without
// its neighbours: the line starts at the move's (1,2) and the cubic at the line's end (3,4).
TEST(PathCommandTest, SubPathBecomesMoveLineAndCubicRecords)
{
    CZR_NuboSubPath sp;
    sp.MoveTo(1, 2);
    sp.LineTo(3, 4);
    sp.CubicTo(5, 6, 7, 8, 9, 10);
    PathCommandList commands;
    sp.ToPathCommands(commands);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0]->GetKind(), CZR_NuboPathCommand::kKindMove);
    EXPECT_EQ(commands[1]->GetKind(), CZR_NuboPathCommand::kKindLine);
    EXPECT_EQ(commands[2]->GetKind(), CZR_NuboPathCommand::kKindCubic);
    // GetKind names the concrete record type, which is what makes the static_cast valid.
    const auto& move = static_cast<const CZR_NuboPathCommandMove&>(*commands[0]);
    EXPECT_EQ(PointD(move.x, move.y), PointD(1, 2));
    const auto& line = static_cast<const CZR_NuboPathCommandLine&>(*commands[1]);
    EXPECT_EQ(PointD(line.fromX, line.fromY), PointD(1, 2));
    EXPECT_EQ(PointD(line.toX, line.toY), PointD(3, 4));
    const auto& cubic = static_cast<const CZR_NuboPathCommandCubic&>(*commands[2]);
    EXPECT_EQ(PointD(cubic.startX, cubic.startY), PointD(3, 4));
    EXPECT_EQ(PointD(cubic.control2X, cubic.control2Y), PointD(7, 8));
    EXPECT_EQ(PointD(cubic.endX, cubic.endY), PointD(9, 10));

    // Appended to what the list holds; an empty sub-path adds nothing.
    CZR_NuboSubPath empty;
    empty.ToPathCommands(commands);
    EXPECT_EQ(commands.size(), 3u);
}

// Whether the pixel at (x, y) of a white-backed surface was painted.
bool Painted(const CZR_NuboGraphicsContext& context, int x, int y)
{
    cairo_surface_t* surface = context.GetSurface();
    // Cairo may still hold drawing back; the flush has to come before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows can be padded, so the row offset uses the stride and not the width times 4.
    const int stride = cairo_image_surface_get_stride(surface);
    const uint32_t argb = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    // The top byte is not colour, so the mask leaves it out of the comparison with white.
    return (argb & 0xFFFFFF) != 0xFFFFFF;
}

// At scale 1 the anchor (10.7, 10.2) gives the corner (4.7, 4.2), cut to 4, and ten pixels from
// there end at 13. At scale 4 it gives 9.7 and 9.2, cut to 9, and two pixels end at 10. A scale of
// 0 must draw as scale 1 does.
TEST(PathCommandTest, MarkersKeepTheirSizeOnScreen)
{
    struct Case {
        double scale;
        int first; // first painted pixel of the marker (row and column)
        int last;
    };
    // At scale 1 a marker is 10 wide with its corner 6 up and left of the anchor; at scale 4 it
    // is 2 wide, offset by 1; corners are truncated to whole units.
    const Case cases[] = {{1.0, 4, 13}, {4.0, 9, 10}, {0.0, 4, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        CZR_NuboGraphicsContext context;
        ASSERT_TRUE(context.CreateSurface(32, 32, 1));
        context.FillBackground(0xFFFFFF);
        cairo_set_source_rgb(context.GetCairo(), 0, 0, 0);
        context.SetScale(c.scale);
        CZR_NuboPathCommandMove(10.7, 10.2).Draw(context);
        // Probes the marker's top-left, top-right and bottom-left corners; the checks after the
        // loop probe the pixels just outside its left, right and lower edges.
        for (int i : {c.first, c.last}) {
            EXPECT_TRUE(Painted(context, i, c.first));
            EXPECT_TRUE(Painted(context, c.first, i));
        }
        EXPECT_FALSE(Painted(context, c.first - 1, c.first));
        EXPECT_FALSE(Painted(context, c.last + 1, c.first));
        EXPECT_FALSE(Painted(context, c.first, c.last + 1));
    }
}

TEST(PathCommandTest, LinesAndCurvesStrokeAndMarkBothEnds)
{
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(64, 64, 1));
    context.FillBackground(0xFFFFFF);
    cairo_set_source_rgb(context.GetCairo(), 0, 0, 0);
    CZR_NuboPathCommandLine(10, 10, 50, 10).Draw(context);
    CZR_NuboPathCommandCubic(10, 50, 20, 40, 40, 40, 50, 50).Draw(context);
    // The two markers on this row cover x from 4 to 13 and from 44 to 53, so paint at 30 can come
    // only from the line itself.
    EXPECT_TRUE(Painted(context, 30, 10)); // the stroke between the markers
    // The marker corners of the four end points, each 6 less than the end point: 10 gives 4 and 50
    // gives 44.
    for (const PointD& corner : {PointD{4, 4}, PointD{44, 4}, PointD{4, 44}, PointD{44, 44}})
        EXPECT_TRUE(Painted(context, int(corner.x), int(corner.y)));
    // At t = 0.5 the curve is at x = (10 + 60 + 120 + 50) / 8 = 30 and y = (50 + 120 + 120 + 50) /
    // 8 = 42.5, so its stroke reaches row 43.
    EXPECT_TRUE(Painted(context, 30, 43)); // the curve's middle
    EXPECT_FALSE(Painted(context, 30, 30));
}

} // namespace

} // namespace unity_CutOutputTest
