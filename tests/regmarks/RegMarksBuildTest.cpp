// Where each design puts its marks, and what it labels.

#include "core/GraphicsContext.h"
#include "document/NuboObjectRoot.h"
#include "tests/regmarks/RegMarksTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace unity_RegMarksBuildTest {

namespace {

constexpr double kPx = 96.0;

std::string Label(const CZR_NuboObjectShape* mark)
{
    return mark && mark->GetName().GetText() ? mark->GetName().ToUtf8String() : std::string();
}

// Which corner marks exist, as "TL TR BR BL" with "-" for a missing one, and their labels.
std::string Corners(const CZR_NuboRegMarksBase& marks)
{
    std::string text;
    for (const CZR_NuboObjectShape* mark :
         {marks.mark_tl.get(), marks.mark_tr.get(), marks.mark_br.get(), marks.mark_bl.get()}) {
        if (!text.empty())
            text += ' ';
        text += mark ? (Label(mark).empty() ? std::string("+") : Label(mark)) : std::string("-");
    }
    return text;
}

std::vector<PointD> Points(const CZR_NuboObject& object, size_t subPath)
{
    std::vector<PointD> points;
    const CZR_NuboSubPath* sub = object.OwnPathList().SubPathAt(subPath);
    if (!sub)
        return points;
    for (const auto& node : sub->Nodes())
        points.push_back({node->x, node->y});
    return points;
}

void ExpectPoints(const std::vector<PointD>& actual, const std::vector<PointD>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << i;
    }
}

PathBox Box(const CZR_NuboObject& object)
{
    return object.GetCurveBox();
}

class RegMarksBuild : public ::testing::Test {
protected:
    // A set of every design with a build, owned by the test.
    std::vector<std::unique_ptr<CZR_NuboRegMarksBase>> EveryDesign()
    {
        std::vector<std::unique_ptr<CZR_NuboRegMarksBase>> all;
        all.push_back(std::make_unique<CZR_NuboRegMarks>(&brand));
        all.push_back(std::make_unique<CZR_NuboRegMarks_AutoScan>(&brand));
        all.push_back(std::make_unique<CZR_NuboRegMarks_AutoScanTavix>(&brand));
        all.push_back(std::make_unique<CZR_NuboRegMarks_AutoScanMutoh>(&brand));
        all.push_back(std::make_unique<CZR_NuboRegMarks_AutoScanSummaOposXY>(&brand));
        all.push_back(std::make_unique<CZR_NuboRegMarks_AutoScanPazzles>(&brand));
        all.push_back(std::make_unique<CZR_NuboRegMarks_Graphtec>(&brand));
        all.push_back(std::make_unique<CZR_NuboRegMarksKnkForce>(&brand));
        all.push_back(std::make_unique<CZR_NuboRegMarksRoland>(&brand));
        all.push_back(std::make_unique<CZR_NuboRegMarksSilhouette>(&brand));
        all.push_back(std::make_unique<CZR_NuboRegMarksSkyCut>(&brand));
        for (auto& marks : all)
            marks->ResetDefaults();
        return all;
    }

    template <class T> T& Use()
    {
        auto marks = std::make_unique<T>(&brand);
        marks->ResetDefaults();
        T& raw = *marks;
        brand.model.marks = std::move(marks);
        return raw;
    }
    void Turn() { f.document.SetOrientation(kMatHorizontal, false); }

    MarkBrand brand;
    PageWithDesign f; // design box (1, 2) to (5, 4) inches
};

TEST_F(RegMarksBuild, StandardThreeTopKeepsAndLabelsByOrientation)
{
    auto& marks = Use<CZR_NuboRegMarks>();
    ASSERT_TRUE(f.added);
    ASSERT_EQ(marks.layout, kRegLayoutThreeTop);
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_EQ(Corners(marks), "1 2 3 -");
    Turn();
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_EQ(Corners(marks), "2 3 - 1");
    marks.labels = false;
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_EQ(Corners(marks), "+ + - +");

    struct Case {
        int32_t layout;
        bool upright;
        const char* corners;
    };
    const Case cases[] = {{kRegLayoutThreeBottom, true, "+ - + +"},
                          {kRegLayoutThreeBottom, false, "- + + +"},
                          {kRegLayoutFour, true, "+ + + +"},
                          {kRegLayoutTwo, false, "+ + + +"},
                          {kRegLayoutThreeTopAlt, true, "+ + + +"}};
    for (const Case& c : cases) {
        f.document.SetOrientation(c.upright ? kMatVertical : kMatHorizontal, false);
        marks.layout = c.layout;
        ASSERT_TRUE(marks.Build(f.document, *f.page));
        EXPECT_EQ(Corners(marks), c.corners) << c.layout << " " << c.upright;
    }
}

TEST_F(RegMarksBuild, StandardMarkShapeAndExpectedPositions)
{
    auto& marks = Use<CZR_NuboRegMarks>();
    marks.layout = kRegLayoutFour;
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_DOUBLE_EQ(marks.bounds_left, 0.75);
    EXPECT_DOUBLE_EQ(marks.bounds_top, 1.75);
    EXPECT_DOUBLE_EQ(marks.bounds_right, 5.25);
    EXPECT_DOUBLE_EQ(marks.bounds_bottom, 4.25);
    const double X = 0.75 * kPx, Y = 1.75 * kPx;
    const double arm = 20.0 / 25.4 * 48.0;
    EXPECT_NEAR(arm, 37.8, 0.01);
    const std::vector<PointD> horizontal = Points(*marks.mark_tl, 0);
    ASSERT_EQ(horizontal.size(), 2u);
    EXPECT_DOUBLE_EQ(horizontal[0].x, X + 6);
    EXPECT_DOUBLE_EQ(horizontal[1].x, X + 6 + arm);
    EXPECT_DOUBLE_EQ(horizontal[0].y, Y);
    const std::vector<PointD> vertical = Points(*marks.mark_br, 1);
    ASSERT_EQ(vertical.size(), 2u);
    EXPECT_DOUBLE_EQ(vertical[0].y, 4.25 * kPx - 6 - arm);
    EXPECT_DOUBLE_EQ(vertical[1].y, 4.25 * kPx - 6);
    EXPECT_EQ(Points(*marks.mark_tl, 2).size(), 9u); // the centre dot, traced twice
    // Expected positions in device steps (1016 per inch).
    EXPECT_DOUBLE_EQ(marks.expected[kMarkTopLeft].x, 0.75 * 1016);
    EXPECT_DOUBLE_EQ(marks.expected[kMarkTopLeft].y, 1.75 * 1016);
    EXPECT_DOUBLE_EQ(marks.expected[kMarkBottomRight].x, 5.25 * 1016);
    EXPECT_DOUBLE_EQ(marks.expected[kMarkBottomLeft].y, 4.25 * 1016);
    brand.model.units_inchx = 2032;
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_DOUBLE_EQ(marks.expected[kMarkTopRight].x, 5.25 * 2032);
}

TEST_F(RegMarksBuild, PageMarginsAndAbsolutePositions)
{
    auto& marks = Use<CZR_NuboRegMarks>();
    f.page->SetRegistrationMode(kRegistrationRectangle);
    double* rect = f.page->GetRegistrationRect(); // left, right, top, bottom
    rect[0] = 0.5, rect[1] = 1.0, rect[2] = 0.25, rect[3] = 0.75;
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_DOUBLE_EQ(marks.bounds_left, 0.5);
    EXPECT_DOUBLE_EQ(marks.bounds_right, 6.0);
    EXPECT_DOUBLE_EQ(marks.bounds_top, 1.75);
    EXPECT_DOUBLE_EQ(marks.bounds_bottom, 4.75);
    EXPECT_EQ(Corners(marks), "1 2 3 -");

    // Mode 2: the margins are the rectangle and the marks sit at the page's own positions; the
    // layout deletes nothing and labels nothing.
    f.page->SetRegistrationMode(kRegistrationCorners);
    double* corners = f.page->GetRegistrationCorners();
    const double positions[8] = {0.5, 0.5, 7.0, 0.6, 7.1, 9.0, 0.4, 9.1};
    std::copy(positions, positions + 8, corners);
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_EQ(Corners(marks), "+ + + +");
    EXPECT_DOUBLE_EQ(marks.bounds_left, 0.5);
    EXPECT_DOUBLE_EQ(marks.bounds_right, 1.0);
    EXPECT_DOUBLE_EQ(marks.expected[kMarkTopRight].x, 7.0 * 1016);
    EXPECT_DOUBLE_EQ(marks.expected[kMarkBottomRight].y, 9.0 * 1016);
    EXPECT_DOUBLE_EQ(marks.expected[kMarkBottomLeft].x, 0.4 * 1016);

    // The automatic-scan build does not use the absolute positions.
    auto& scan = Use<CZR_NuboRegMarks_AutoScan>();
    ASSERT_TRUE(scan.Build(f.document, *f.page));
    EXPECT_DOUBLE_EQ(scan.expected[kMarkTopRight].x, 1.0 * 1016);
    EXPECT_DOUBLE_EQ(scan.expected[kMarkTopRight].y, 0.25 * 1016);
}

TEST_F(RegMarksBuild, NothingToSurroundAnswersFalse)
{
    CZR_NuboPage* empty = f.document.AddPage(false);
    for (auto& marks : EveryDesign()) {
        ASSERT_TRUE(marks->Build(f.document, *f.page));
        EXPECT_FALSE(marks->Build(f.document, *empty));
        EXPECT_EQ(Corners(*marks), "- - - -");
        EXPECT_TRUE(marks->FitsInside(0, 0, 0.1, 0.1));
    }
    auto& standard = Use<CZR_NuboRegMarks>();
    EXPECT_FALSE(standard.Build(f.document, *empty));
    EXPECT_EQ(standard.build_failed, 1);
    EXPECT_TRUE(standard.Build(f.document, *f.page));
    EXPECT_EQ(standard.build_failed, 0);
}

TEST_F(RegMarksBuild, CutSelectionOnlySurroundsTheSelected)
{
    std::unique_ptr<CZR_NuboObject> other = Rectangle(6.0, 6.0, 7.0, 7.0);
    CZR_NuboObject* raw = other.get();
    ASSERT_TRUE(f.page->AddObject(other, 0, nullptr));
    auto& marks = Use<CZR_NuboRegMarks>();
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_DOUBLE_EQ(marks.bounds_right, 7.25);
    brand.model.cut_sel = true;
    raw->SetSelected(true, false);
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_DOUBLE_EQ(marks.bounds_left, 5.75);
    raw->SetSelected(false, false);
    EXPECT_FALSE(marks.Build(f.document, *f.page));
}

TEST_F(RegMarksBuild, AutoScanLabelsArrowAndEdgeLayout)
{
    auto& marks = Use<CZR_NuboRegMarks_AutoScan>();
    marks.labels = true;
    marks.arrow = true;
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_EQ(Corners(marks), "3 2 1 4");
    ASSERT_TRUE(marks.indicator);
    const double s = 20.0 / 25.4 * kPx;
    const double X1 = (1.0 - 20.0 / 25.4) * kPx;
    ExpectPoints(Points(*marks.mark_tl, 0), (std::vector<PointD>{{X1, 2.0 * kPx - 20.0 / 25.4 * kPx + s},
                                                                 {X1, 2.0 * kPx - 20.0 / 25.4 * kPx},
                                                                 {X1 + s, 2.0 * kPx - 20.0 / 25.4 * kPx}}));
    marks.layout = kRegLayoutEdge;
    marks.ResetDefaults();
    EXPECT_DOUBLE_EQ(marks.margin, 10.0 / 25.4);
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_EQ(Corners(marks), "- - 1 2");
    EXPECT_FALSE(marks.indicator);
    Turn();
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_EQ(Corners(marks), "- 1 2 -");
    marks.layout = kRegLayoutFour;
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_EQ(Corners(marks), "2 1 4 3");
    ASSERT_TRUE(marks.indicator);
    EXPECT_EQ(Points(*marks.indicator, 0).front().x, marks.bounds_right * kPx + 30);
}

TEST_F(RegMarksBuild, TavixLabelsAlwaysAndSegmentMarks)
{
    auto& tavix = Use<CZR_NuboRegMarks_AutoScanTavix>();
    tavix.labels = false;
    ASSERT_TRUE(tavix.Build(f.document, *f.page));
    EXPECT_EQ(Corners(tavix), "3 4 1 2");
    EXPECT_EQ(tavix.mark_br->OwnPathList().Count(), 2u); // the cross corner
    Turn();
    ASSERT_TRUE(tavix.Build(f.document, *f.page));
    EXPECT_EQ(Corners(tavix), "4 1 2 3");
    EXPECT_EQ(tavix.mark_tr->OwnPathList().Count(), 2u);

    // Segment marks every 25.4 mm; the rectangle grows by margin and size (1.287 inches) on each
    // side: 6.575 inches across gives 6 on top and bottom, 4.575 inches down gives 4 on each side.
    tavix.seg_marks = true;
    tavix.seg_x = tavix.seg_y = 25.4;
    tavix.margin = 0.5;
    ASSERT_TRUE(tavix.Build(f.document, *f.page));
    EXPECT_EQ(tavix.mark_lists[0].size(), 6u);
    EXPECT_EQ(tavix.mark_lists[1].size(), 6u);
    EXPECT_EQ(tavix.mark_lists[2].size(), 4u);
    EXPECT_EQ(tavix.mark_lists[3].size(), 4u);
    EXPECT_NEAR(Points(*tavix.mark_lists[2][0], 1)[0].y, tavix.bounds_top * kPx + kPx, 1e-9);
    // A rectangle exactly one spacing tall has no side marks; a spacing of zero makes none at all.
    tavix.seg_y = (tavix.bounds_bottom - tavix.bounds_top) * 25.4;
    ASSERT_TRUE(tavix.Build(f.document, *f.page));
    EXPECT_TRUE(tavix.mark_lists[2].empty());
    for (double spacing : {0.0, 1e-3, -5.0, 1e30}) {
        tavix.seg_x = spacing;
        ASSERT_TRUE(tavix.Build(f.document, *f.page));
        EXPECT_TRUE(tavix.mark_lists[0].empty()) << spacing;
    }

    auto& ivorn = Use<CZR_NuboRegMarks_AutoScanTavixIVorn>();
    ASSERT_TRUE(ivorn.Build(f.document, *f.page));
    EXPECT_EQ(Corners(ivorn), "2 3 4 1");
    EXPECT_EQ(ivorn.mark_bl->OwnPathList().Count(), 2u);
    // The cross is where the sensor takes its origin from.
    EXPECT_DOUBLE_EQ(ivorn.ref_x, ivorn.bounds_left);
    EXPECT_DOUBLE_EQ(ivorn.ref_y, ivorn.bounds_bottom);
}

TEST_F(RegMarksBuild, MutohSummaAndTheOposBar)
{
    auto& mutoh = Use<CZR_NuboRegMarks_AutoScanMutoh>();
    ASSERT_TRUE(mutoh.Build(f.document, *f.page));
    EXPECT_EQ(Points(*mutoh.mark_tl, 0).size(), 3u);
    EXPECT_EQ(Points(*mutoh.mark_tr, 0).size(), 4u);
    EXPECT_FALSE(mutoh.indicator);

    auto& opos = Use<CZR_NuboRegMarks_AutoScanSummaOposXY>();
    EXPECT_EQ(opos.layout, kRegLayoutOposXY);
    ASSERT_TRUE(opos.Build(f.document, *f.page));
    const CZR_NuboObjectShape* first = opos.bar.get();
    ASSERT_TRUE(first);
    ASSERT_TRUE(opos.Build(f.document, *f.page));
    ASSERT_TRUE(opos.bar);
    const PathBox bar = Box(*opos.bar);
    EXPECT_NEAR(bar.maxY - bar.minY, 3.0 / 25.4 * kPx, 1e-9);
    EXPECT_NEAR(bar.minX, opos.bounds_left * kPx + 10.0 / 25.4 * kPx, 1e-9);
    EXPECT_TRUE(opos.mark_tl->OwnPathList().SubPathAt(0)->closed);
    // The Summa rectangle adds the size to the margin.
    EXPECT_DOUBLE_EQ(opos.bounds_left, 1.0 - opos.margin - opos.size / 25.4);
}

TEST_F(RegMarksBuild, BrandDesigns)
{
    auto& graphtec = Use<CZR_NuboRegMarks_Graphtec>();
    ASSERT_TRUE(graphtec.Build(f.document, *f.page));
    EXPECT_EQ(Corners(graphtec), "2 1 4 3");
    Turn();
    ASSERT_TRUE(graphtec.Build(f.document, *f.page));
    EXPECT_EQ(Corners(graphtec), "3 2 1 4");
    f.document.SetOrientation(kMatVertical, false);

    auto& force = Use<CZR_NuboRegMarksKnkForce>();
    ASSERT_TRUE(force.Build(f.document, *f.page));
    EXPECT_EQ(Corners(force), "+ + + -");
    EXPECT_EQ(Points(*force.mark_tl, 0).front().x, force.bounds_left * kPx + 12.0 / 25.4 * kPx);

    // Roland always uses 10 mm circles.
    auto& roland = Use<CZR_NuboRegMarksRoland>();
    roland.size = 30.0;
    ASSERT_TRUE(roland.Build(f.document, *f.page));
    EXPECT_DOUBLE_EQ(roland.size, 10.0);
    EXPECT_EQ(Corners(roland), "+ - + +");
    const PathBox circle = Box(*roland.mark_tl);
    EXPECT_NEAR(circle.maxX - circle.minX, 10.0 / 25.4 * kPx, 1e-6);
    // With equal margins the circles sit on the corners of the mark rectangle.
    EXPECT_NEAR(circle.minX, roland.bounds_left * kPx, 1e-6);
    EXPECT_NEAR(Box(*roland.mark_br).maxY, roland.bounds_bottom * kPx, 1e-6);

    // A Pazzles object with a layout that names no corner marks the objects' box itself.
    auto& pazzles = Use<CZR_NuboRegMarks_AutoScanPazzles>();
    pazzles.layout = kRegLayoutFour;
    ASSERT_TRUE(pazzles.Build(f.document, *f.page));
    EXPECT_EQ(Corners(pazzles), "+ - - -");
    const double s = 12.7 / 25.4 * kPx;
    ExpectPoints(Points(*pazzles.mark_tl, 0), (std::vector<PointD>{{96, 192}, {96, 192 + s}, {96 + s, 192 + s}}));
    EXPECT_EQ(pazzles.expected[kMarkTopLeft], (PointD{96, 192 + s}));
    pazzles.layout = kRegLayoutOneBottomRight;
    ASSERT_TRUE(pazzles.Build(f.document, *f.page));
    EXPECT_DOUBLE_EQ(Box(*pazzles.mark_tl).maxX, pazzles.bounds_right * kPx);
    EXPECT_DOUBLE_EQ(Box(*pazzles.mark_tl).maxY, pazzles.bounds_bottom * kPx);

    // SkyCut: L corners on the rectangle, or circles in the Silhouette-style mode.
    auto& sky = Use<CZR_NuboRegMarksSkyCut>();
    ASSERT_TRUE(sky.Build(f.document, *f.page));
    EXPECT_NEAR(Points(*sky.mark_br, 0)[1].x, sky.bounds_right * kPx, 1e-9);
    EXPECT_NEAR(Points(*sky.mark_br, 0)[1].y, sky.bounds_bottom * kPx, 1e-9);
    sky.silhouette_style = true;
    ASSERT_TRUE(sky.Build(f.document, *f.page));
    EXPECT_DOUBLE_EQ(sky.size, 5.0);
    const PathBox dot = Box(*sky.mark_tl);
    EXPECT_NEAR((dot.minX + dot.maxX) / 2, sky.bounds_left * kPx, 1e-6);
    EXPECT_NEAR((dot.minY + dot.maxY) / 2, sky.bounds_top * kPx, 1e-6);
    EXPECT_NEAR(sky.expected[kMarkTopLeft].x, sky.bounds_left * 1016, 1e-6);
}

TEST_F(RegMarksBuild, SilhouetteSetsByBrandAndModel)
{
    auto& marks = Use<CZR_NuboRegMarksSilhouette>();
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_EQ(Corners(marks), "+ + - +");
    EXPECT_FALSE(marks.mark_tl->OwnPathList().SubPathAt(0)->closed);
    const double corner = marks.bounds_left * kPx;
    EXPECT_NEAR(Box(*marks.mark_tl).minX, corner, 1e-9);

    brand.current_model = 1; // the second set starts with a 5 mm square
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_TRUE(marks.mark_tl->OwnPathList().SubPathAt(0)->closed);
    EXPECT_NEAR(Box(*marks.mark_tl).maxX - corner, 5.0 / 25.4 * kPx, 1e-9);

    Turn();
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    EXPECT_EQ(Corners(marks), "+ - + +");
    EXPECT_TRUE(marks.mark_bl->OwnPathList().SubPathAt(0)->closed);

    brand.current_model = 3;
    EXPECT_FALSE(marks.Build(f.document, *f.page));
    EXPECT_EQ(Corners(marks), "- - - -");
    brand.kind = 55; // the CAMEO 3 brand always takes the second set
    ASSERT_TRUE(marks.Build(f.document, *f.page));

    CZR_NuboRegMarksSilhouette orphan(nullptr);
    orphan.ResetDefaults();
    EXPECT_FALSE(orphan.Build(f.document, *f.page));
}

TEST_F(RegMarksBuild, FitsInsideTestsEachCornerAgainstItsOwnSides)
{
    auto& marks = Use<CZR_NuboRegMarks_AutoScan>();
    ASSERT_TRUE(marks.Build(f.document, *f.page));
    const double e = 1e-9;
    const double l = marks.bounds_left - e, t = marks.bounds_top - e, r = marks.bounds_right + e,
                 b = marks.bounds_bottom + e;
    EXPECT_TRUE(marks.FitsInside(l, t, r, b));
    EXPECT_FALSE(marks.FitsInside(l + 0.01, t, r, b));
    EXPECT_FALSE(marks.FitsInside(l, t, r, b - 0.01));
    marks.mark_tl.reset();
    marks.mark_bl.reset();
    EXPECT_TRUE(marks.FitsInside(l + 0.01, t, r, b));
}

TEST_F(RegMarksBuild, DrawingLeavesTheContextBalanced)
{
    CZR_NuboGraphicsContext context;
    ASSERT_TRUE(context.CreateSurface(800, 600, kSurfaceArgb32));
    for (auto& marks : EveryDesign()) {
        ASSERT_TRUE(marks->Build(f.document, *f.page));
        const int32_t depth = context.GetSaveDepth();
        marks->DrawPreview(context);
        marks->DrawOutlines(context);
        marks->DrawForPrint(context);
        EXPECT_EQ(context.GetSaveDepth(), depth);
    }
    // Something black was drawn at the standard top-left mark.
    auto& standard = Use<CZR_NuboRegMarks>();
    standard.thickness = 1.0;
    ASSERT_TRUE(standard.Build(f.document, *f.page));
    context.FillBackground(0xFFFFFF);
    standard.DrawForPrint(context);
    cairo_surface_flush(context.GetSurface());
    const unsigned char* data = cairo_image_surface_get_data(context.GetSurface());
    const int stride = cairo_image_surface_get_stride(context.GetSurface());
    const int x = static_cast<int>(0.75 * kPx + 20), y = static_cast<int>(1.75 * kPx);
    EXPECT_LT(data[y * stride + x * 4], 128);
}

} // namespace

} // namespace unity_RegMarksBuildTest
