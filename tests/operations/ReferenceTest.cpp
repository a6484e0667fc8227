// The bridge against two outside references: pyclipper (the same Clipper 6.4.2) replays its
// Clipper calls on the same integer paths and must give identical integer results, and shapely
// measures the areas of unions, intersections and round offsets independently.

#include "operations/clipper/ClipperBridge.h"

#include "tests/operations/OperationsTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace unity_ReferenceTest {

namespace {

// Writes the integer coordinates as they are, with no scaling or rounding, because the replay
// compares them exactly. Empty path lists become [], which keeps the JSON valid. Whether a path is
// open is not written here; the caller says so by the key it puts in front.
void WritePaths(std::ostringstream& out, const ClipperPaths& paths)
{
    out << '[';
    for (size_t i = 0; i < paths.size(); ++i) {
        out << (i ? "," : "") << '[';
        for (size_t j = 0; j < paths[i].size(); ++j)
            out << (j ? "," : "") << '[' << paths[i][j].X << ',' << paths[i][j].Y << ']';
        out << ']';
    }
    out << ']';
}

// Owns both shapes and can therefore be moved but not copied, which is why the list below is
// filled with push_back and not from a braced list.
struct Pair {
    const char* name;
    std::unique_ptr<CZR_NuboObjectShape> a, b;
};

// Covers plain overlap, curves, an outline with an inner ring, self-crossing outlines, and an open
// line once as the first operand and once as the second.
std::vector<Pair> Pairs()
{
    std::vector<Pair> pairs;
    pairs.push_back({"squares", MakeRect(0, 0, 100, 100), MakeRect(50, 0, 150, 100)});
    pairs.push_back({"circle and bar", MakeCircle(100, 100, 60), MakeRect(50, 70, 250, 130)});
    auto ring = MakeRect(0, 0, 200, 200);
    ring->OwnPathList().AddRectangle(ShapeRect{50, 50, 150, 150});
    pairs.push_back({"ring and circle", std::move(ring), MakeCircle(160, 100, 70.3)});
    pairs.push_back({"bow tie and square", MakePolyline({0, 0, 100, 100, 100, 0, 0, 100}, true),
                     MakeRect(30.25, 30.75, 130.5, 80.125)});
    pairs.push_back({"star and line",
                     MakePolyline({50, 0, 61, 35, 98, 35, 68, 57, 79, 91, 50, 70, 21, 91, 32, 57, 2, 35, 39, 35}, true),
                     MakePolyline({-10, 40, 60, 45, 120, 20}, false)});
    pairs.push_back({"line and square", MakePolyline({-10, 40, 60, 45, 120, 20}, false), MakeRect(20, 10, 80, 90)});
    return pairs;
}

} // namespace

// Runs the bridge on each pair, collects inputs and outputs in five JSON streams and hands them to
// the script in a single run at the end. The steps feed one another: simplified paths go into the
// booleans, and the cleaned ones into the offsets. A failed ASSERT in the loop ends the test
// before the script starts.
TEST(ClipperReference, PyclipperAndShapelyAgree)
{
    std::ostringstream simplify, clean, boolean, offset, area;
    // One flag per section, in the order of the streams above. The comma goes before an entry
    // unless it is the section's first, so no trailing comma can arise and an empty section stays
    // valid.
    bool first[5] = {true, true, true, true, true};
    auto begin = [&](std::ostringstream& out, int which) {
        out << (first[which] ? "" : ",");
        first[which] = false;
    };
    for (Pair& pair : Pairs()) {
        SCOPED_TRACE(pair.name);
        ClipperPathOptions options;
        ClipperPaths aClosed, aOpen, bClosed, bOpen, bLines, bLinesOpen, aSimple, bSimple, bLinesSimple;
        ASSERT_TRUE(ObjectToClipperPaths(pair.a.get(), aClosed, aOpen, options));
        ASSERT_TRUE(ObjectToClipperPaths(pair.b.get(), bClosed, bOpen, options));
        // B is converted a second time with closed splitting off. The operation kClipBLinesMinusA
        // takes its B operand from this version, and the other codes use the first one.
        options.splitClosed = 0;
        ASSERT_TRUE(ObjectToClipperPaths(pair.b.get(), bLines, bLinesOpen, options));
        options.splitClosed = 1;
        for (auto [in, out] :
             {std::pair{&aClosed, &aSimple}, std::pair{&bClosed, &bSimple}, std::pair{&bLines, &bLinesSimple}}) {
            ASSERT_TRUE(SimplifyClipperPolygons(*in, *out));
            begin(simplify, 0);
            simplify << "{\"name\":\"" << pair.name << "\",\"in\":";
            WritePaths(simplify, *in);
            simplify << ",\"out\":";
            WritePaths(simplify, *out);
            simplify << '}';
        }
        ClipperPaths cleaned;
        ASSERT_TRUE(CleanClipperPolygons(aSimple, cleaned));
        begin(clean, 1);
        clean << "{\"name\":\"" << pair.name << "\",\"in\":";
        WritePaths(clean, aSimple);
        clean << ",\"out\":";
        WritePaths(clean, cleaned);
        clean << '}';

        // Runs all seven codes on the same operands. Closed and open results are recorded apart,
        // so a line that comes out in the wrong list shows up as a difference.
        for (int32_t code = 0; code <= 6; ++code) {
            const ClipperPaths& bc = code == kClipBLinesMinusA ? bLinesSimple : bSimple;
            const ClipperPaths& bo = code == kClipBLinesMinusA ? bLinesOpen : bOpen;
            ClipperPaths closed, open;
            ASSERT_TRUE(ClipperBooleanPaths(code, aSimple, aOpen, bc, bo, closed, open));
            begin(boolean, 2);
            boolean << "{\"name\":\"" << pair.name << "\",\"code\":" << code << ",\"a_closed\":";
            WritePaths(boolean, aSimple);
            boolean << ",\"a_open\":";
            WritePaths(boolean, aOpen);
            boolean << ",\"b_closed\":";
            WritePaths(boolean, bc);
            boolean << ",\"b_open\":";
            WritePaths(boolean, bo);
            boolean << ",\"closed\":";
            WritePaths(boolean, closed);
            boolean << ",\"open\":";
            WritePaths(boolean, open);
            boolean << '}';
        }
        // Three joins, two deltas and both tree modes make 12 offsets per pair. The deltas are in
        // Clipper's integer units; the positive one grows closed outlines and the negative one
        // shrinks them. The miter limit is written into the JSON as a literal 4.0, so it must be
        // changed together with o.miterLimit.
        for (int32_t join : {0, 1, 2}) {
            for (double delta : {500.0, -300.0}) {
                for (bool tree : {false, true}) {
                    ClipperPathOptions o;
                    o.joinKind = join;
                    o.miterLimit = 4.0;
                    ClipperPaths out;
                    ASSERT_TRUE(ClipperOffsetPaths(cleaned, aOpen, o, delta, tree, out));
                    begin(offset, 3);
                    offset << "{\"name\":\"" << pair.name << "\",\"join\":" << join << ",\"delta\":" << delta
                           << ",\"tree\":" << (tree ? 1 : 0) << ",\"miter\":4.0,\"closed\":";
                    WritePaths(offset, cleaned);
                    offset << ",\"open\":";
                    WritePaths(offset, aOpen);
                    offset << ",\"out\":";
                    WritePaths(offset, out);
                    offset << '}';
                }
            }
        }
        // Areas of closed shapes only: shapely measures areas, not lines.
        if (RingsOf(*pair.a).empty() || RingsOf(*pair.b).empty())
            continue;
        // The two pairs with an open line have left the loop body by now, after their Clipper
        // calls were recorded. The other four give three areas each. The distance tells the script
        // how far to offset and is 0 for the two booleans.
        struct Area {
            const char* op;
            double ours;
            double distance;
        };
        ClipperPathOptions round;
        round.joinKind = 1;
        // This distance and the 7.5 in the offset entry below must stay equal, since one drives
        // the bridge and the other the reference.
        round.offsetDistance = 7.5;
        std::vector<Area> areas = {
            {"union", AreaOf(*BooleanOpToShape(pair.a.get(), pair.b.get(), kClipUnion, false)), 0},
            {"intersection", AreaOf(*BooleanOpToShape(pair.a.get(), pair.b.get(), kClipIntersection, false)), 0},
            {"offset", AreaOf(*OffsetObject(pair.a.get(), round)), 7.5},
        };
        for (const Area& a : areas) {
            begin(area, 4);
            area.precision(17);
            // The tolerance is half a square unit plus a thousandth of the area, to absorb curve
            // sampling and integer rounding. The union of the two squares covers 150 by 100, so
            // 15000 is allowed to be off by 15.5.
            area << "{\"name\":\"" << pair.name << "\",\"op\":\"" << a.op << "\",\"ours\":" << a.ours
                 << ",\"distance\":" << a.distance << ",\"tolerance\":" << 0.5 + 1e-3 * a.ours << ",\"a\":";
            // The reference gets the operands as flattened rings, not our result, so it works out
            // the area by itself.
            area << RunsJson(RingsOf(*pair.a));
            area << ",\"b\":";
            area << RunsJson(RingsOf(*pair.b));
            area << '}';
        }
    }
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path cases = folder / "cases.json";
    const std::filesystem::path report = folder / "report.txt";
    WriteFileText(cases, "{\"simplify\":[" + simplify.str() + "],\"clean\":[" + clean.str() + "],\"boolean\":[" +
                             boolean.str() + "],\"offset\":[" + offset.str() + "],\"area\":[" + area.str() + "]}");
    // The system interpreter: its modules come from the Debian packages python3-pyclipper and
    // python3-shapely.
    const int status =
        RunProgram({"/usr/bin/python3", NUBO_OPERATIONS_SCRIPTS "/clipper_replay.py", cases.string(), report.string()});
    // Status 2 or a negative status skips the comparison, though the bridge calls above have
    // already been checked. Any other status but 0 fails, and the report is read into the failure
    // message.
    if (status == 2 || status < 0)
        GTEST_SKIP() << "python3 with pyclipper and shapely is not installed (python3-pyclipper, python3-shapely)";
    EXPECT_EQ(0, status) << ReadFileText(report);
}

} // namespace unity_ReferenceTest
