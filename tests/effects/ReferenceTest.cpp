// The outline effects against outside references: shapely (pierce points along a line, lattice
// and brush areas) and pyclipper (the rhinestone fill's scan-line clip).

#include "tests/support/TestPaths.h"
#include "core/GraphicsContext.h"
#include "document/NuboObjectPierce.h"
#include "document/NuboObjectRhinestone.h"
#include "document/NuboObjectShapeFreehand.h"
#include "document/services/EffectSettings.h"
#include "operations/effects/NuboLatticeGenerator.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace unity_ReferenceTest {

namespace {

// Writes a JSON array of [x,y] pairs; an empty vector gives []. The comma goes in front of each
// element but the first, so none trails. The number of digits is whatever precision the caller set
// on the stream.
void WritePoints(std::ostringstream& out, const std::vector<PointD>& points)
{
    out << '[';
    for (size_t i = 0; i < points.size(); ++i)
        out << (i ? "," : "") << '[' << points[i].x << ',' << points[i].y << ']';
    out << ']';
}

// One level deeper than WritePoints: a list of paths, each a list of points. Clipper coordinates
// are integers, so the stream's precision does not affect them.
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

// Joins the cases of one kind as a JSON list.
struct CaseList {
    std::ostringstream text;
    bool empty = true;
    // Puts the separator down before handing out the stream, so the caller must append one whole
    // JSON object after each call; a call with nothing written after it would leave a stray comma
    // in the list.
    std::ostringstream& Next()
    {
        text << (empty ? "" : ",");
        empty = false;
        return text;
    }
};

} // namespace

// Each block runs our code, then appends its input and result to one of the four lists. The script
// is started once, at the end, with all of them, so a failing ASSERT in an early block means that
// no comparison takes place.
TEST(EffectsReference, ShapelyAndPyclipperAgree)
{
    CaseList pierce, lattice, scan, brush;
    // 17 significant digits bring a double back unchanged when it is read again, so the script
    // compares the very values computed here. Next() returns this same stream, hence setting it
    // once is enough.
    for (auto& l : {&pierce, &lattice, &scan, &brush})
        l->text.precision(17);

    // Pierce points lie where shapely interpolates the line at s, 2s, ...
    const std::vector<std::vector<PointD>> lines = {
        {{0, 0}, {100, 0}, {100, 37.5}, {20, 80}},
        {{5, 5}, {17, 9}, {30, 2}, {31, 60}, {-40, 61}},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        auto subPath = std::make_unique<CZR_NuboSubPath>();
        subPath->MoveTo(lines[i][0].x, lines[i][0].y);
        for (size_t k = 1; k < lines[i].size(); ++k)
            subPath->LineTo(lines[i][k].x, lines[i][k].y);
        ASSERT_TRUE(shape->OwnPathList().AddSubPath(subPath.release()));
        // The setting is in inches, while the line and the script use 96 units to the inch: 0.13
        // is written as 12.48. Spacing runs on round corners: on the first line the ninth point is
        // due at 112.32, which is 12.32 into the second segment.
        for (double spacing : {0.05, 0.13}) {
            CZR_NuboPierceSettings settings;
            settings.value = spacing;
            std::unique_ptr<CZR_NuboObject> points = settings.BuildPierce(*shape);
            ASSERT_NE(nullptr, points);
            std::ostringstream& out = pierce.Next();
            out << "{\"name\":\"line " << i << " at " << spacing << "\",\"spacing\":" << spacing * 96.0 << ",\"line\":";
            WritePoints(out, lines[i]);
            out << ",\"points\":";
            WritePoints(out, AnchorsOf(*points->OwnPathList().SubPathAt(0)));
            out << '}';
        }
    }

    // A lattice's area is that of the bars (placed as the lattice places them) inside the object.
    struct LatticeCase {
        const char* name;
        std::unique_ptr<CZR_NuboObjectShape> object;
        CZR_NuboLatticeSettings settings;
    };
    CZR_NuboLatticeSettings turned;
    turned.rotate = 15.0;
    // Only one kind of bar is asked for here, so the loop below skips the vertical set and the box
    // comes from the horizontal bars alone.
    CZR_NuboLatticeSettings horizontal;
    horizontal.lines = CZR_NuboLatticeSettings::kHorizontal;
    horizontal.width = 0.05;
    LatticeCase latticeCases[] = {
        {"defaults on a circle", MakeCircle(150, 100, 90), CZR_NuboLatticeSettings()},
        {"turned on a square", MakeRect(0, 0, 192, 96), turned},
        {"horizontal on a circle", MakeCircle(100, 100, 70), horizontal},
    };
    // Taken by reference because the unique_ptr member makes a case impossible to copy.
    for (LatticeCase& c : latticeCases) {
        SCOPED_TRACE(c.name);
        c.object->Refresh(0);
        double w = 0, h = 0, left = 0, top = 0;
        c.object->GetSize(w, h);
        c.object->GetPosition(left, top);
        std::unique_ptr<CZR_NuboObject> result = c.settings.BuildLattice(*c.object);
        ASSERT_NE(nullptr, result);
        std::vector<std::unique_ptr<CZR_NuboObjectShape>> sets;
        // Starts inside out, so the first set's box replaces it whatever its coordinates are.
        PathBox box{1e300, 1e300, -1e300, -1e300};
        for (bool vertical : {true, false}) {
            if (!(c.settings.lines &
                  (vertical ? CZR_NuboLatticeSettings::kVertical : CZR_NuboLatticeSettings::kHorizontal)))
                continue;
            // The sets are kept, not just measured: they can be moved into place only once the box
            // around all of them is known.
            sets.push_back(CZR_NuboLatticeGenerator::BuildStripes(vertical, w, h, c.settings, left, top));
            const PathBox& b = sets.back()->GetCurveBox();
            box = {std::min(box.minX, b.minX), std::min(box.minY, b.minY), std::max(box.maxX, b.maxX),
                   std::max(box.maxY, b.maxY)};
        }
        // The union of the bars is centred on the object's box.
        const double dx = left * 96 + w * 48 - (box.minX + box.maxX) / 2.0;
        // Positions and sizes are in inches, so h * 48 is half the height in units. For the 192 by
        // 96 square, h is 1 and the target centre is 0 + 48 = 48.
        const double dy = top * 96 + h * 48 - (box.minY + box.maxY) / 2.0;
        std::ostringstream& out = lattice.Next();
        out << "{\"name\":\"" << c.name << "\",\"ours\":" << AreaOf(*result) << ",\"tolerance\":0.005,\"bars\":[";
        // Declared outside both loops, so that a comma also separates the last vertical bar from
        // the first horizontal one.
        bool first = true;
        for (const auto& set : sets) {
            // Both sets get the same shift, in inches. Centring each by itself could displace the
            // vertical bars against the horizontal ones and change the area they cover together.
            set->Move(dx / 96.0, dy / 96.0, kMatrixCommit);
            for (const CZR_NuboSubPath* bar : set->OwnPathList().SubPaths()) {
                out << (first ? "" : ",");
                first = false;
                WritePoints(out, AnchorsOf(*bar));
            }
        }
        out << "],\"object\":";
        // The first ring is enough, as the circles and the square have a single outline.
        WritePoints(out, RingsOf(*c.object).front());
        out << '}';
    }

    // The rhinestone fill's scan pieces are pyclipper's open-line clip.
    std::unique_ptr<CZR_NuboObjectShape> outlines[] = {MakeCircle(200, 200, 120),
                                                       MakePolyline({0, 0, 300, 40, 80, 90, 260, 180, 10, 220}, true)};
    auto ring = MakeRect(0, 0, 200, 200);
    // A second rectangle inside the first makes rows between 60 and 140 cross four edges instead
    // of two. With the steps below these are the rows at 73.1, 96.8 and 120.5.
    ring->OwnPathList().AddRectangle(ShapeRect{60, 60, 140, 140});
    for (auto* outline : {outlines[0].get(), outlines[1].get(), ring.get()}) {
        ClipperPathOptions options;
        ClipperPaths closed, open, polygons;
        ASSERT_TRUE(ObjectToClipperPaths(outline, closed, open, options));
        ASSERT_TRUE(SimplifyClipperPolygons(closed, polygons));
        const PathBox& box = outline->OwnPathList().OutlineBox();
        for (double y = box.minY + 2.0; y < box.maxY; y += 23.7) {
            ClipperPaths pieces;
            ASSERT_TRUE(CZR_NuboObjectRhinestone::ClipScanLine(polygons, y, box.minX, box.maxX, pieces));
            std::ostringstream& out = scan.Next();
            // The polygons hold hundredths of a unit as integers, so the line is scaled alike:
            // 73.1 becomes 7310. Rounding matters, since truncation could turn 7309.999 into 7309.
            const long long ly = std::llround(y * 100.0);
            // The line runs from right to left and goes 48 units past the box on both sides, so
            // neither end lies inside the outline. For a box from 0 to 200 it goes from 24800 to
            // -4800.
            out << "{\"name\":\"row at " << y << "\",\"line\":[[" << std::llround((box.maxX + 48) * 100.0) << ',' << ly
                << "],[" << std::llround((box.minX - 48) * 100.0) << ',' << ly << "]],\"polygons\":";
            WritePaths(out, polygons);
            out << ",\"pieces\":";
            WritePaths(out, pieces);
            out << '}';
        }
    }

    // A brush shape's area is within 2 % of the union of its stamps.
    struct BrushCase {
        const char* name;
        double size;
        std::vector<PointD> points;
    } brushCases[] = {
        {"a bent stroke", 20, {{100, 100}, {180, 120}, {200, 200}, {120, 260}}},
        {"a loop", 12, {{50, 50}, {150, 50}, {150, 150}, {60, 140}, {70, 60}}},
    };
    for (const BrushCase& c : brushCases) {
        SCOPED_TRACE(c.name);
        CZR_NuboObjectShapeFreehandBrush stroke;
        ASSERT_TRUE(stroke.SetBrush(c.size / 96.0, 0));
        CZR_NuboGraphicsContext screen;
        for (const PointD& p : c.points) {
            stroke.AddPoint(p.x / 96.0, p.y / 96.0);
            // Painted after every point, because the centres written below are read from the
            // trail's list of painted stamps.
            stroke.PaintPendingStamps(screen);
        }
        std::unique_ptr<CZR_NuboObjectShape> shape = stroke.BuildShape();
        ASSERT_NE(nullptr, shape);
        std::ostringstream& out = brush.Next();
        out << "{\"name\":\"" << c.name << "\",\"radius\":" << c.size / 2.0 << ",\"ours\":" << AreaOf(*shape)
            << ",\"centres\":[";
        // The trail stores a box for each stamp; its middle and the radius, half the brush size,
        // are what the script gets to rebuild the union.
        const auto& stamps = stroke.GetTrail().painted;
        for (size_t i = 0; i < stamps.size(); ++i)
            out << (i ? "," : "") << '[' << (stamps[i].minX + stamps[i].maxX) / 2.0 << ','
                << (stamps[i].minY + stamps[i].maxY) / 2.0 << ']';
        out << "]}";
    }

    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path cases = folder / "cases.json";
    const std::filesystem::path report = folder / "report.txt";
    WriteFileText(cases, "{\"pierce\":[" + pierce.text.str() + "],\"lattice\":[" + lattice.text.str() + "],\"scan\":[" +
                             scan.text.str() + "],\"brush\":[" + brush.text.str() + "]}");
    // The system interpreter: its modules come from the Debian packages python3-shapely and
    // python3-pyclipper.
    const int status =
        RunProgram({"/usr/bin/python3", std::string(NUBO_TEST_DATA_DIR) + "/../effects/effects_reference.py", cases.string(), report.string()});
    // Status 2 is the script's answer when a module is missing, and a negative one means that the
    // program did not run. Both skip the test; any other non-zero status is a real disagreement
    // and fails below with the report as its message.
    if (status == 2 || status < 0)
        GTEST_SKIP() << "python3 with shapely and pyclipper is not installed (python3-shapely, python3-pyclipper)";
    EXPECT_EQ(0, status) << ReadFileText(report);
}

} // namespace unity_ReferenceTest
