// The shape effects against outside references: numpy's product of the same rotations for the
// 3D rotation and perspective, shapely's distances for the wrapper outline.

#include "operations/effects/NuboFxSimple.h"
#include "operations/effects/NuboFxWrapper.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <sstream>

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

    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path casesFile = folder / "shape-cases.json";
    const std::filesystem::path report = folder / "shape-report.txt";
    WriteFileText(casesFile, "{\"rotate\":[" + rotate.str() + "],\"wrapper\":[" + wrapper.str() + "]}");
    // The system interpreter: its modules come from python3-numpy and python3-shapely.
    const int status = RunProgram(
        {"/usr/bin/python3", NUBO_EFFECTS_SCRIPTS "/shape_effects_reference.py", casesFile.string(), report.string()});
    if (status == 2 || status < 0)
        GTEST_SKIP() << "python3 with numpy and shapely is not installed (python3-numpy, python3-shapely)";
    EXPECT_EQ(0, status) << ReadFileText(report);
}
