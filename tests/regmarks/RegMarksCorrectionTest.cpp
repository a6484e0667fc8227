// From measured marks to the cut correction, against hand-made cases and an outside reference.

#include "core/GraphicsContext.h"
#include "geometry/path/CutCorrection.h"
#include "tests/regmarks/RegMarksTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace unity_RegMarksCorrectionTest {

namespace {

namespace fs = std::filesystem;

constexpr double kSteps = 1016.0;

void ExpectReset()
{
    const CutCorrection c = GetCutCorrection();
    EXPECT_EQ(c.scaleX, 1.0);
    EXPECT_EQ(c.scaleY, 1.0);
    EXPECT_EQ(c.offsetX, 0.0);
    EXPECT_EQ(c.offsetY, 0.0);
    EXPECT_EQ(c.rotation, 0.0);
    EXPECT_EQ(c.pivotX, 0.0);
    EXPECT_EQ(c.pivotY, 0.0);
}

// A leftover correction, so that a refused one shows it reset the record.
void StoreSomething()
{
    StoreCutCorrection(1.5, 0.5, 3.0, 4.0, 10.0, 1.0, 1.0);
}

class RegMarksCorrection : public ::testing::Test {
protected:
    void SetUp() override { ResetCutCorrection(); }
    void TearDown() override { ResetCutCorrection(); }

    // A built standard set (four marks) with the measured marks equal to the expected ones.
    template <class T> T& Built(int32_t layout = kRegLayoutFour)
    {
        auto marks = std::make_unique<T>(&brand);
        marks->ResetDefaults();
        marks->layout = layout;
        T& raw = *marks;
        brand.model.marks = std::move(marks);
        EXPECT_TRUE(raw.Build(f.document, *f.page));
        for (int i = 0; i < 4; ++i)
            raw.measured[i] = raw.expected[i];
        return raw;
    }

    MarkBrand brand;
    PageWithDesign f;
};

TEST_F(RegMarksCorrection, EqualMarksGiveTheIdentityAboutTheCentre)
{
    auto& marks = Built<CZR_NuboRegMarks>();
    StoreSomething();
    ASSERT_TRUE(marks.ComputeCorrection(f.document));
    const CutCorrection c = GetCutCorrection();
    EXPECT_DOUBLE_EQ(c.scaleX, 1.0);
    EXPECT_DOUBLE_EQ(c.scaleY, 1.0);
    EXPECT_DOUBLE_EQ(c.offsetX, 0.0);
    EXPECT_DOUBLE_EQ(c.offsetY, 0.0);
    EXPECT_DOUBLE_EQ(c.rotation, 0.0);
    EXPECT_DOUBLE_EQ(c.pivotX, (0.75 + 5.25) / 2);
    EXPECT_DOUBLE_EQ(c.pivotY, (1.75 + 4.25) / 2);
}

TEST_F(RegMarksCorrection, AShiftGivesThatOffsetAndNothingElse)
{
    struct Case {
        const char* name;
        std::function<CZR_NuboRegMarks&()> make;
    };
    const Case cases[] = {
        {"standard", [this]() -> CZR_NuboRegMarks& { return Built<CZR_NuboRegMarks>(); }},
        {"autoscan", [this]() -> CZR_NuboRegMarks& { return Built<CZR_NuboRegMarks_AutoScan>(); }},
        {"graphtec", [this]() -> CZR_NuboRegMarks& { return Built<CZR_NuboRegMarks_Graphtec>(); }},
        {"torrin", [this]() -> CZR_NuboRegMarks& { return Built<CZR_NuboRegMarks_AutoScanTorrin3>(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZR_NuboRegMarks& marks = c.make();
        for (PointD& p : marks.measured)
            p = {p.x + 0.1 * kSteps, p.y + 0.2 * kSteps};
        ASSERT_TRUE(marks.ComputeCorrection(f.document));
        const CutCorrection k = GetCutCorrection();
        EXPECT_NEAR(k.offsetX, 0.1, 1e-12);
        EXPECT_NEAR(k.offsetY, 0.2, 1e-12);
        EXPECT_NEAR(k.scaleX, 1.0, 1e-12);
        EXPECT_NEAR(k.scaleY, 1.0, 1e-12);
        EXPECT_NEAR(k.rotation, 0.0, 1e-12);
    }
}

TEST_F(RegMarksCorrection, TheBrandMapsExpectedMarksOntoMeasuredOnes)
{
    // A rotated, scaled and shifted sheet: the corrected expected points land on the measured ones.
    auto& marks = Built<CZR_NuboRegMarks>();
    const double angle = 0.03, scale = 1.01, tx = 40.0, ty = -25.0;
    for (int i = 0; i < 4; ++i) {
        const PointD e = marks.expected[i];
        marks.measured[i] = {scale * (std::cos(angle) * e.x - std::sin(angle) * e.y) + tx,
                             scale * (std::sin(angle) * e.x + std::cos(angle) * e.y) + ty};
    }
    ASSERT_TRUE(marks.ComputeCorrection(f.document));
    for (int i : {kMarkTopLeft, kMarkTopRight, kMarkBottomRight}) {
        double x = 0, y = 0;
        brand.CorrectPoint(marks.expected[i].x / kSteps * 96.0, marks.expected[i].y / kSteps * 96.0, &x, &y);
        EXPECT_NEAR(x, marks.measured[i].x, 1e-6) << i;
        EXPECT_NEAR(y, marks.measured[i].y, 1e-6) << i;
    }
}

TEST_F(RegMarksCorrection, TurnedThreeTopCorrectsFromTheMarksItKeeps)
{
    f.document.SetOrientation(kMatHorizontal, false);
    auto& marks = Built<CZR_NuboRegMarks>(kRegLayoutThreeTop);
    ASSERT_FALSE(marks.mark_br);
    marks.measured[kMarkBottomRight] = {0, 0}; // never measured
    const double angle = -0.02, scale = 0.99, tx = -12.0, ty = 30.0;
    for (int i : {kMarkTopLeft, kMarkTopRight, kMarkBottomLeft}) {
        const PointD e = marks.expected[i];
        marks.measured[i] = {scale * (std::cos(angle) * e.x - std::sin(angle) * e.y) + tx,
                             scale * (std::sin(angle) * e.x + std::cos(angle) * e.y) + ty};
    }
    ASSERT_TRUE(marks.ComputeCorrection(f.document));
    const CutCorrection c = GetCutCorrection();
    EXPECT_NEAR(c.scaleX, scale, 1e-12);
    EXPECT_NEAR(c.scaleY, scale, 1e-12);
    for (int i : {kMarkTopLeft, kMarkTopRight, kMarkBottomLeft}) {
        double x = 0, y = 0;
        brand.CorrectPoint(marks.expected[i].x / kSteps * 96.0, marks.expected[i].y / kSteps * 96.0, &x, &y);
        EXPECT_NEAR(x, marks.measured[i].x, 1e-6) << i;
        EXPECT_NEAR(y, marks.measured[i].y, 1e-6) << i;
    }
}

TEST_F(RegMarksCorrection, ThreeBottomLeavesThePreviousCorrection)
{
    auto& marks = Built<CZR_NuboRegMarks>(kRegLayoutThreeBottom);
    StoreSomething();
    const CutCorrection before = GetCutCorrection();
    EXPECT_TRUE(marks.ComputeCorrection(f.document));
    const CutCorrection after = GetCutCorrection();
    EXPECT_EQ(after.scaleX, before.scaleX);
    EXPECT_EQ(after.offsetY, before.offsetY);
    EXPECT_EQ(after.rotation, before.rotation);
}

TEST_F(RegMarksCorrection, AbsoluteModeMeasuresTheSpanAndLogsBothScales)
{
    f.page->SetRegistrationMode(kRegistrationCorners);
    const double corners[8] = {0.5, 0.5, 7.5, 0.5, 7.5, 9.5, 0.5, 9.5};
    std::copy(corners, corners + 8, f.page->GetRegistrationCorners());
    auto& marks = Built<CZR_NuboRegMarks>();
    for (PointD& p : marks.measured)
        p = {p.x * 1.02, p.y * 0.98};
    std::vector<std::string> lines;
    marks.SetLogSink(
        [](void* context, const char* line) { static_cast<std::vector<std::string>*>(context)->push_back(line); },
        &lines);
    ASSERT_TRUE(marks.ComputeCorrection(f.document));
    const CutCorrection c = GetCutCorrection();
    EXPECT_NEAR(c.scaleX, 1.02, 1e-12);
    EXPECT_NEAR(c.scaleY, 0.98, 1e-12);
    EXPECT_EQ(lines, (std::vector<std::string>{"SCALE old 1.020000, 0.980000", "SCALE new 1.020000, 0.980000"}));
}

TEST_F(RegMarksCorrection, TorrinTakesTheDiagonalsCrossingAndFillsThePerspectiveStore)
{
    auto& marks = Built<CZR_NuboRegMarks_AutoScanTorrin3>();
    ASSERT_TRUE(marks.ComputeCorrection(f.document));
    CutCorrection c = GetCutCorrection();
    EXPECT_DOUBLE_EQ(c.scaleX, 1.0);
    EXPECT_DOUBLE_EQ(c.offsetX, 0.0);
    EXPECT_DOUBLE_EQ(c.rotation, 0.0);
    EXPECT_DOUBLE_EQ(c.pivotX, marks.expected[kMarkTopLeft].x / kSteps);
    EXPECT_DOUBLE_EQ(c.pivotY, marks.expected[kMarkTopLeft].y / kSteps);
    // Expected then measured, each top-left, top-right, bottom-left, bottom-right.
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(c.registration[i].x, marks.expected[i].x / kSteps) << i;
        EXPECT_DOUBLE_EQ(c.registration[4 + i].y, marks.measured[i].y / kSteps) << i;
    }
    EXPECT_LT(c.registration[2].x, c.registration[3].x); // bottom-left before bottom-right

    // A sheet measured as a trapezoid: the centre is where its diagonals cross, not the middle of
    // one diagonal.
    marks.measured[kMarkTopLeft] = {1000, 1000};
    marks.measured[kMarkTopRight] = {3000, 1000};
    marks.measured[kMarkBottomRight] = {4000, 3000};
    marks.measured[kMarkBottomLeft] = {0, 3000.5};
    marks.measured[kMarkBottomLeft].x = 1e-9; // not the unmeasured origin
    ASSERT_TRUE(marks.ComputeCorrection(f.document));
    c = GetCutCorrection();
    const double ecx = (marks.expected[kMarkTopLeft].x + marks.expected[kMarkBottomRight].x) / 2 / kSteps;
    // Diagonals (1000,1000)-(4000,3000) and (3000,1000)-(0,3000.5) cross at x = 2000.125; the
    // middle of the first diagonal would be 2500.
    EXPECT_NEAR(c.offsetX + ecx, 2000.125 / kSteps, 0.01 / kSteps);
}

TEST_F(RegMarksCorrection, KnkOrbitIgnoresTheMeasuredMarks)
{
    auto& marks = Built<CZR_NuboRegMarks_KnkOrbit>();
    for (PointD& p : marks.measured)
        p = {p.x * 3 + 77, p.y * 5};
    ASSERT_TRUE(marks.ComputeCorrection(f.document));
    double width = 0, height = 0;
    f.document.GetMatSize(width, height);
    CutCorrection c = GetCutCorrection();
    EXPECT_DOUBLE_EQ(c.offsetX, width - marks.expected[kMarkBottomRight].x / kSteps);
    EXPECT_DOUBLE_EQ(c.offsetY, height - marks.expected[kMarkBottomRight].y / kSteps);
    EXPECT_EQ(c.scaleX, 1.0);
    EXPECT_EQ(c.rotation, 0.0);
    EXPECT_EQ(c.pivotX, 0.0);
    f.document.SetOrientation(kMatHorizontal, false);
    ASSERT_TRUE(marks.ComputeCorrection(f.document));
    c = GetCutCorrection();
    EXPECT_DOUBLE_EQ(c.offsetY, -marks.expected[kMarkTopRight].y / kSteps);
}

TEST_F(RegMarksCorrection, DegenerateMeasurementsAreRefusedAndLeaveTheReset)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(CZR_NuboRegMarks&)> spoil;
    };
    const Case cases[] = {
        {"all zero",
         [](CZR_NuboRegMarks& m) {
             std::fill(m.measured, m.measured + 4, PointD{0, 0});
         }},
        {"one missing",
         [](CZR_NuboRegMarks& m) {
             m.measured[kMarkTopRight] = {0, 0};
         }},
        {"nan", [nan](CZR_NuboRegMarks& m) { m.measured[kMarkTopLeft].x = nan; }},
        {"infinite", [inf](CZR_NuboRegMarks& m) { m.measured[kMarkBottomRight].y = inf; }},
        {"huge",
         [](CZR_NuboRegMarks& m) {
             std::fill(m.measured, m.measured + 4, PointD{1e300, -1e300});
         }},
        {"huge spread",
         [](CZR_NuboRegMarks& m) {
             m.measured[kMarkTopLeft] = {-1e300, -1e300};
             m.measured[kMarkTopRight] = {1e300, -1e300};
             m.measured[kMarkBottomRight] = {1e300, 1e300};
             m.measured[kMarkBottomLeft] = {-1e300, 1e300};
         }},
        {"coinciding measured",
         [](CZR_NuboRegMarks& m) {
             std::fill(m.measured, m.measured + 4, PointD{5, 5});
         }},
        {"expected top corners equal",
         [](CZR_NuboRegMarks& m) { m.expected[kMarkTopRight] = m.expected[kMarkTopLeft]; }},
        {"expected nan", [nan](CZR_NuboRegMarks& m) { m.expected[kMarkBottomRight].x = nan; }},
    };
    std::vector<std::function<CZR_NuboRegMarks&()>> designs = {
        [this]() -> CZR_NuboRegMarks& { return Built<CZR_NuboRegMarks>(); },
        [this]() -> CZR_NuboRegMarks& { return Built<CZR_NuboRegMarks_AutoScan>(); },
        [this]() -> CZR_NuboRegMarks& { return Built<CZR_NuboRegMarks_AutoScanTorrin3>(); },
        [this]() -> CZR_NuboRegMarks& { return Built<CZR_NuboRegMarks_Graphtec>(); },
        [this]() -> CZR_NuboRegMarks& { return Built<CZR_NuboRegMarks_AutoScanPazzles>(); },
        [this]() -> CZR_NuboRegMarks& { return Built<CZR_NuboRegMarksSkyCut>(); }};
    for (size_t d = 0; d < designs.size(); ++d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " design " + std::to_string(d));
            CZR_NuboRegMarks& marks = designs[d]();
            c.spoil(marks);
            StoreSomething();
            if (d == 4) { // the Pazzles cutters correct nothing
                EXPECT_TRUE(marks.ComputeCorrection(f.document));
                continue;
            }
            EXPECT_FALSE(marks.ComputeCorrection(f.document));
            ExpectReset();
        }
    }
    // The absolute correction refuses the same way.
    f.page->SetRegistrationMode(kRegistrationCorners);
    CZR_NuboRegMarks& marks = Built<CZR_NuboRegMarks>();
    marks.measured[kMarkBottomLeft] = {nan, 1};
    StoreSomething();
    EXPECT_FALSE(marks.ComputeCorrection(f.document));
    ExpectReset();
}

// --- Outside references

// The Debian interpreter first: another python3 earlier on PATH may lack the Debian modules.
std::string PythonWithSkimage()
{
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (RunProgram({candidate, "-c", "import skimage.transform"}) == 0)
            return candidate;
    return {};
}

TEST_F(RegMarksCorrection, RotationAndScaleAgreeWithSimilarityTransform)
{
    const std::string python = PythonWithSkimage();
    if (python.empty())
        GTEST_SKIP() << "python3-skimage is not installed";
    auto& marks = Built<CZR_NuboRegMarks>();
    std::mt19937 random(20261217);
    std::uniform_real_distribution<double> angleOf(-0.5, 0.5), scaleOf(0.9, 1.1), shiftOf(-500.0, 500.0);
    const fs::path script = TestFolder() / "similarity.py";
    std::ostringstream cases;
    cases.precision(17);
    std::vector<std::pair<double, double>> ours; // rotation (degrees), scale x
    for (int trial = 0; trial < 12; ++trial) {
        const double a = angleOf(random), s = scaleOf(random), tx = shiftOf(random), ty = shiftOf(random);
        for (int i = 0; i < 4; ++i) {
            const PointD e = marks.expected[i];
            marks.measured[i] = {s * (std::cos(a) * e.x - std::sin(a) * e.y) + tx,
                                 s * (std::sin(a) * e.x + std::cos(a) * e.y) + ty};
        }
        ASSERT_TRUE(marks.ComputeCorrection(f.document));
        const CutCorrection c = GetCutCorrection();
        ours.push_back({c.rotation, c.scaleX});
        EXPECT_NEAR(c.scaleX, c.scaleY, 1e-9);
        cases << "[[";
        for (int i : {kMarkTopLeft, kMarkTopRight, kMarkBottomRight})
            cases << "[" << marks.expected[i].x / kSteps << "," << marks.expected[i].y / kSteps << "],";
        cases << "],[";
        for (int i : {kMarkTopLeft, kMarkTopRight, kMarkBottomRight})
            cases << "[" << marks.measured[i].x / kSteps << "," << marks.measured[i].y / kSteps << "],";
        cases << "]],";
    }
    WriteFileText(script, "import math, sys, numpy\n"
                          "from skimage.transform import SimilarityTransform\n"
                          "out = open(sys.argv[1], 'w')\n"
                          "for src, dst in [" +
                              cases.str() +
                              "]:\n"
                              "    t = SimilarityTransform()\n"
                              "    t.estimate(numpy.array(src), numpy.array(dst))\n"
                              "    out.write('%r %r\\n' % (math.degrees(t.rotation), t.scale))\n"
                              "out.close()\n");
    const fs::path results = script.parent_path() / "results.txt";
    ASSERT_EQ(RunProgram({python, script.string(), results.string()}), 0);
    const std::string out = ReadFileText(results);
    std::istringstream lines(out);
    for (const auto& [rotation, scale] : ours) {
        double theirRotation = 0, theirScale = 0;
        ASSERT_TRUE(lines >> theirRotation >> theirScale) << out;
        // Our rotation is the expected direction minus the measured one: the sheet's turn, negated
        // (the difference of two directions may come out a whole turn away).
        EXPECT_NEAR(std::remainder(rotation + theirRotation, 360.0), 0.0, 1e-9);
        EXPECT_NEAR(scale, theirScale, 1e-9);
    }
}

std::string g_pdfPath;

cairo_surface_t* MakePdfSurface(HDC, int width, int height)
{
    return cairo_pdf_surface_create(g_pdfPath.c_str(), width, height);
}

TEST_F(RegMarksCorrection, PrintedLabelsSitAtTheirLabelPoints)
{
    if (RunProgram({"pdftotext", "-v"}) < 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto& marks = Built<CZR_NuboRegMarks>(kRegLayoutThreeTop);
    const fs::path folder = TestFolder();
    g_pdfPath = (folder / "marks.pdf").string();
    SetPrintingSurfaceMaker(MakePdfSurface);
    {
        CZR_NuboGraphicsContext context;
        ASSERT_TRUE(context.CreateSurface(612, 792, kSurfacePrinter));
        cairo_scale(context.GetCairo(), 72.0 / 96.0, 72.0 / 96.0); // pixels onto points
        marks.DrawForPrint(context);
    }
    SetPrintingSurfaceMaker(nullptr);
    const fs::path html = folder / "words.html";
    ASSERT_EQ(RunProgram({"pdftotext", "-bbox", g_pdfPath, html.string()}), 0);
    const std::string words = ReadFileText(html);

    // Label points (inches from each mark's box), truncated to whole pixels.
    struct Expected {
        const char* label;
        const CZR_NuboObjectShape* mark;
        double dx;
        bool right;
        bool bottom;
    };
    const Expected labels[] = {{"1", marks.mark_tl.get(), -0.15, false, false},
                               {"2", marks.mark_tr.get(), 0.1, true, false},
                               {"3", marks.mark_br.get(), 0.1, true, true}};
    for (const Expected& e : labels) {
        SCOPED_TRACE(e.label);
        ASSERT_TRUE(e.mark);
        const PathBox& box = e.mark->GetCurveBox();
        const double x = (e.right ? box.maxX : box.minX) / 96.0 + e.dx;
        const double y = e.bottom ? box.maxY / 96.0 : box.minY / 96.0 + 0.1;
        const double px = std::trunc(x * 96.0) * 0.75, py = std::trunc(y * 96.0) * 0.75;
        const std::string tail = std::string(">") + e.label + "</word>";
        const size_t at = words.find(tail);
        ASSERT_NE(at, std::string::npos) << words;
        const size_t open = words.rfind("<word", at);
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        ASSERT_EQ(std::sscanf(words.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin,
                              &yMin, &xMax, &yMax),
                  4);
        EXPECT_NEAR(xMin, px, 0.5);
        // The baseline lies within the word's box, below its middle.
        EXPECT_LT((yMin + yMax) / 2, py);
        EXPECT_GT(yMax, py);
    }
}

} // namespace

} // namespace unity_RegMarksCorrectionTest
