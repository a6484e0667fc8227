// The shape effects against outside references: numpy's product of the same rotations for the
// 3D rotation and perspective, shapely's distances for the wrapper outline, an arc-length walk
// over svgelements' lengths for the arch, and the potrace command on the extrusion's picture.

#include "tests/support/TestPaths.h"
#include "core/FilePath.h"
#include "formats/svg/ExtrudeSvgReader.h"
#include "operations/effects/NuboFxArch.h"
#include "operations/effects/NuboFxExtrude.h"
#include "operations/effects/NuboFxSimple.h"
#include "operations/effects/NuboFxWrapper.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <sstream>

namespace unity_ShapeEffectsReferenceTest {

namespace {

// Runs the reference script on the cases, written into the folder (the test's own, where any
// files the cases name lie too); skips when the script says a module is missing.
#define EXPECT_REFERENCE_AGREES(folder, cases, modules)                                                                \
    do {                                                                                                               \
        const std::filesystem::path where = (folder);                                                                  \
        const std::filesystem::path casesFile = where / "shape-cases.json";                                            \
        const std::filesystem::path report = where / "shape-report.txt";                                               \
        WriteFileText(casesFile, cases);                                                                               \
        /* The system interpreter: its modules come from the Debian packages. */                                       \
        const int status = RunProgram({"/usr/bin/python3", std::string(NUBO_TEST_DATA_DIR) + "/../effects/shape_effects_reference.py",        \
                                       casesFile.string(), report.string()});                                          \
        if (status == 2 || status < 0)                                                                                 \
            GTEST_SKIP() << "python3 with " modules " is not installed";                                               \
        EXPECT_EQ(0, status) << ReadFileText(report);                                                                  \
    } while (false)

} // namespace

TEST(ShapeEffectsReference, NumpyAndShapelyAgree)
{
    std::ostringstream rotate;
    rotate.precision(17);
    struct RotateCase {
        const char* name;
        double ax, ay, az, perspective;
    } cases[] = {{"x 30 y 45 z 60", 30, 45, 60, 0},
                 {"y 180", 0, 180, 0, 0},
                 {"perspective 40", 20, -35, 10, 40},
                 {"perspective 150", 10, 25, 0, 150}};
    bool first = true;
    for (const RotateCase& c : cases) {
        CZR_NuboTranslateCurve_3dRotate m;
        m.angleX = c.ax;
        m.angleY = c.ay;
        m.angleZ = c.az;
        m.perspective = c.perspective;
        m.box = {1, 1, 3, 2};
        m.ComputeCenter();
        rotate << (first ? "" : ",") << "{\"name\":\"" << c.name << "\",\"angles\":[" << c.ax << ',' << c.ay << ','
               << c.az << "],\"perspective\":" << c.perspective << ",\"size\":192,\"center\":[" << m.centerX << ','
               << m.centerY << "],\"points\":[";
        first = false;
        std::ostringstream ours;
        ours.precision(17);
        const double points[][2] = {{96, 96}, {288, 192}, {150, 130}, {200, 100}};
        for (size_t i = 0; i < 4; ++i) {
            double x = 0, y = 0;
            m.MapPoint(points[i][0], points[i][1], x, y);
            rotate << (i ? "," : "") << '[' << points[i][0] << ',' << points[i][1] << ']';
            ours << (i ? "," : "") << '[' << x << ',' << y << ']';
        }
        rotate << "],\"ours\":[" << ours.str() << "]}";
    }

    std::ostringstream wrapper;
    wrapper.precision(17);
    CZR_NuboFxWrapper fx;
    ASSERT_TRUE(fx.settings.ComputeCone());
    fx.BuildOutline();
    ASSERT_NE(fx.Outline(), nullptr);
    auto flat = std::make_unique<CZR_NuboPathList>();
    flat->AppendCopies(fx.Outline(), 0);
    ASSERT_TRUE(flat->Flatten(0.5, 1.0, false));
    wrapper << "{\"name\":\"default cup\",\"radii\":[648,432],\"tolerance\":0.2,\"points\":[";
    bool firstPoint = true;
    for (const PointD& p : AnchorsOf(*flat->SubPathAt(0))) {
        wrapper << (firstPoint ? "" : ",") << '[' << p.x << ',' << p.y << ']';
        firstPoint = false;
    }
    wrapper << "]}";

    EXPECT_REFERENCE_AGREES(TestFolder(), "{\"rotate\":[" + rotate.str() + "],\"wrapper\":[" + wrapper.str() + "]}",
                            "numpy and shapely (python3-numpy, python3-shapely)");
}

// Points on, above and below the bottom edge, both ways round, onto every quarter and past the
// first pass, for two ellipses. Quarter ends are left out: there the sign table switches sides.
TEST(ShapeEffectsReference, ArchAgreesWithAnArcLengthWalkOverSvgelementsLengths)
{
    struct ArchCase {
        const char* name;
        double width, height;
    } cases[] = {{"default 3 x 2", 3, 2}, {"flat 5 x 1", 5, 1}};
    std::ostringstream arch;
    arch.precision(17);
    bool first = true;
    for (const ArchCase& c : cases) {
        CZR_NuboFxArch fx;
        fx.settings.width = c.width;
        fx.settings.height = c.height;
        fx.BuildQuarters();
        fx.mapper.box = {1, 2, 3, 3};
        fx.mapper.ComputeCenter();
        double perimeter = 0.0;
        for (CZR_CubicBezier& q : fx.quarters) {
            double t = 0.0;
            EXPECT_FALSE(q.ParameterAtLength(1e9, t, false)); // stores the whole length
            perimeter += q.length;
        }
        const double cx = fx.mapper.centerX;
        const double cy = fx.mapper.centerY;
        std::vector<PointD> points;
        for (double along : {0.0, 10.0, -10.0, 150.0, -150.0, 260.0, -333.0, 420.0, perimeter * 0.9, perimeter + 50.0,
                             -(perimeter * 1.4)})
            for (double up : {0.0, 30.0, -12.5})
                points.push_back({cx + along, cy - up});
        arch << (first ? "" : ",") << "{\"name\":\"" << c.name << "\",\"width\":" << c.width
             << ",\"height\":" << c.height << ",\"tolerance\":0.1,\"center\":[" << cx << ',' << cy << "],\"points\":[";
        first = false;
        std::ostringstream ours;
        ours.precision(17);
        for (size_t i = 0; i < points.size(); ++i) {
            double x = 0, y = 0;
            fx.mapper.MapPoint(points[i].x, points[i].y, x, y);
            arch << (i ? "," : "") << '[' << points[i].x << ',' << points[i].y << ']';
            ours << (i ? "," : "") << '[' << x << ',' << y << ']';
        }
        arch << "],\"ours\":[" << ours.str() << "]}";
    }
    EXPECT_REFERENCE_AGREES(TestFolder(), "{\"arch\":[" + arch.str() + "]}", "svgelements (python3-svgelements)");
}

// The potrace command with the extrusion's corner threshold, run on the picture the extrusion
// renders, outlines what our trace and import give: the same number of rings and the same area
// (shapely's, from potrace's GeoJSON) within 1 %. The design has a hole the sweep leaves partly
// open and a curved part.
TEST(ShapeEffectsReference, ExtrusionTraceMatchesThePotraceCommand)
{
    InstallExtrudeSvgReader();
    auto shape = MakeRect(96, 96, 288, 288);
    auto hole = std::make_unique<CZR_NuboSubPath>();
    hole->MoveTo(144, 144);
    for (const PointD& p : {PointD{144, 240}, PointD{240, 240}, PointD{240, 144}, PointD{144, 144}})
        hole->LineTo(p.x, p.y);
    hole->closed = true;
    ASSERT_TRUE(shape->OwnPathList().AddSubPath(hole.release()));
    auto blob = std::make_unique<CZR_NuboSubPath>();
    blob->MoveTo(400, 130);
    blob->CubicTo(400, 90, 500, 90, 500, 130);
    blob->CubicTo(500, 170, 400, 170, 400, 130);
    blob->closed = true;
    ASSERT_TRUE(shape->OwnPathList().AddSubPath(blob.release()));
    shape->Refresh(0);

    struct ExtrudeCase {
        const char* name;
        double x, y, depth;
        bool perspective;
    } cases[] = {{"direction", 1, 0.5, 0.25, false}, {"vanishing point", 4, -2, 0.3, true}};
    std::ostringstream extrude;
    extrude.precision(17);
    bool first = true;
    const std::filesystem::path folder = TestFolder();
    for (const ExtrudeCase& c : cases) {
        CZR_NuboExtrudeParams params;
        params.x = c.x;
        params.y = c.y;
        params.depth = c.depth;
        params.perspective = c.perspective;
        params.box = {1, 1, 5.25, 3};
        CZR_NuboFxExtrudeMaker maker;
        std::unique_ptr<CZR_NuboObject> ours = maker.Make({shape.get()}, params);
        ASSERT_NE(ours, nullptr) << c.name;

        // The same walk and picture as the extrusion's, kept for the command.
        CZR_NuboTranslateCurve_Extrude mapper;
        mapper.depth = c.depth * 96.0;
        mapper.perspective = c.perspective;
        mapper.targetX = (c.x + (c.perspective ? (params.box.x1 + params.box.x2) * 0.5 : 0.0)) * 96.0;
        mapper.targetY = (c.y + (c.perspective ? (params.box.y1 + params.box.y2) * 0.5 : 0.0)) * 96.0;
        ASSERT_TRUE(mapper.Prepare(shape.get()));
        const std::string stem = (folder / (c.perspective ? "vanishing" : "direction")).string();
        ASSERT_TRUE(mapper.RenderToPng(PathOf(stem + ".png")));
        // potrace reads BMP with the same rule as our tracer: white above half the channel sum.
        const int converted = RunProgram({"convert", stem + ".png", "BMP3:" + stem + ".bmp"});
        if (converted == -1)
            GTEST_SKIP() << "ImageMagick's convert is not installed (imagemagick)";
        ASSERT_EQ(converted, 0);
        const int traced =
            RunProgram({"potrace", "-b", "geojson", "-a", "0.7998", "-u", "100", "-o", stem + ".json", stem + ".bmp"});
        if (traced == -1)
            GTEST_SKIP() << "the potrace command is not installed (potrace)";
        ASSERT_EQ(traced, 0);
        extrude << (first ? "" : ",") << "{\"name\":\"" << c.name << "\",\"geojson\":\"" << stem
                << ".json\",\"area\":" << AreaOf(*ours) << ",\"rings\":" << SubPathCount(*ours)
                << ",\"tolerance\":0.01}";
        first = false;
    }
    EXPECT_REFERENCE_AGREES(folder, "{\"extrude\":[" + extrude.str() + "]}", "shapely (python3-shapely)");
}

} // namespace unity_ShapeEffectsReferenceTest
