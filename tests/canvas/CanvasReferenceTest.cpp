// The object layer against an outside renderer: a rectangle, an ellipse and a stroked open path
// drawn by the canvas and by rsvg-convert from an SVG of the same shapes at the same origin, at
// zoom 1 and 2. ImageMagick's fuzzy pixel count may find only anti-aliased edge pixels apart.

#include "CanvasFixture.h"

#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/services/DrawSettings.h"
#include "tests/support/RunTool.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace unity_CanvasReferenceTest {

namespace {

using namespace canvastest;

// Fixture that makes the canvas paint what a plain SVG can describe. The grid preference and
// objectTranslucency outlive a single test, so SetUp saves both and TearDown puts them back before
// the base fixture goes down.
class CanvasReferenceTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        savedGrid = GetNuboPreferences().show_grid;
        GetNuboPreferences().show_grid = false;
        // Fills shown opaque, as the SVG has them.
        savedTranslucency = objectTranslucency;
        objectTranslucency = 1.0;
    }
    void TearDown() override
    {
        GetNuboPreferences().show_grid = savedGrid;
        objectTranslucency = savedTranslucency;
        CanvasTest::TearDown();
    }

    // Sets the attributes that the SVG names or leaves to its defaults, so the comparison does not
    // depend on what a new shape starts with. The miter limit of 4 is the stroke-miterlimit in the
    // SVG text. With filled false the fill colour has no counterpart there.
    void Style(CZR_NuboObject& object, COLORREF fill, bool filled, COLORREF stroke, double width)
    {
        object.SetFillType(filled ? kFillColor : kFillNone);
        object.SetFillColor(fill);
        object.SetStrokeType(kStrokeColor);
        object.SetStrokeColor(stroke);
        object.SetStrokeWidth(width);
        object.SetLineCap(0);
        object.SetLineJoin(0);
        object.SetMiterLimit(4.0);
        object.SetFillAlpha(1.0);
        object.SetStrokeAlpha(1.0);
    }

    void Add(std::unique_ptr<CZR_NuboObjectShape> shape)
    {
        // The page is handed a base-class pointer, so the shape first moves into a local of that
        // type. A failing ASSERT returns from this helper alone, and the test body runs on.
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        ASSERT_TRUE(host.document->GetCurrentPage()->AddObject(object, 0, nullptr));
    }

    bool savedGrid = true;
    double savedTranslucency = 0.8;
};

TEST_F(CanvasReferenceTest, ObjectLayerMatchesRsvgConvert)
{
    // Either tool failing to report its version skips the test instead of failing it.
    if (RunProgram({"rsvg-convert", "--version"}) != 0 || RunProgram({"convert", "-version"}) != 0)
        GTEST_SKIP() << "rsvg-convert or ImageMagick is not installed";
    // Shapes in document pixels (1/96 inch).
    auto rect = std::make_unique<CZR_NuboObjectShape>();
    // ShapeRect holds edges where the SVG has a size: 96 - 19.2 = 76.8 wide and 67.2 - 19.2 = 48
    // high.
    rect->OwnPathList().AddRectangle(ShapeRect{19.2, 19.2, 96, 67.2});
    Style(*rect, RGB(255, 0, 0), true, RGB(0, 0, 255), 4);
    auto ellipse = std::make_unique<CZR_NuboObjectShape>();
    // The SVG gives the same ellipse by centre and radii: (115.2 + 211.2) / 2 = 163.2 with radius
    // 48 across, and (19.2 + 96) / 2 = 57.6 with radius 38.4 down.
    ellipse->OwnPathList().AddEllipse(ShapeRect{115.2, 19.2, 211.2, 96});
    Style(*ellipse, RGB(0, 160, 0), true, RGB(0, 0, 0), 2);
    auto line = std::make_unique<CZR_NuboObjectShape>();
    line->OwnPathList().BeginSubPath(19.2, 115.2, 0);
    line->OwnPathList().LineTo(96, 163.2);
    line->OwnPathList().LineTo(192, 124.8);
    line->OwnPathList().EndSubPath(0);
    Style(*line, 0, false, RGB(0, 0, 128), 3);
    // Must run while the three locals still own their shapes, because the moves into Add leave
    // them null.
    for (auto* shape : {rect.get(), ellipse.get(), line.get()})
        shape->UpdateBounds();
    Add(std::move(rect));
    Add(std::move(ellipse));
    Add(std::move(line));
    const std::string svgShapes =
        "<rect x='19.2' y='19.2' width='76.8' height='48' fill='#ff0000' stroke='#0000ff' stroke-width='4' "
        "stroke-miterlimit='4'/>"
        "<ellipse cx='163.2' cy='57.6' rx='48' ry='38.4' fill='#00a000' stroke='#000000' stroke-width='2'/>"
        "<polyline points='19.2,115.2 96,163.2 192,124.8' fill='none' stroke='#000080' stroke-width='3' "
        "stroke-miterlimit='4'/>";

    for (double zoom : {1.0, 2.0}) {
        SCOPED_TRACE(zoom);
        Layout(6, 4, kMatShownAsSet, zoom);
        canvas->Redraw(1);
        // The part of the window over the shapes: inside the material, clear of the mat's marks.
        const int origin = canvas->GetOriginX();
        // Starting 4 pixels in cuts nothing off: the leftmost and topmost paint is the rectangle's
        // stroke, at 19.2 - 2 = 17.2 document pixels.
        const int left = origin + 4, top = origin + 4;
        // At zoom 1 the crop reaches document pixel 219 across and 174 down, past the ellipse's
        // stroke at 212.2 and the line's lowest corner at 163.2.
        const int width = static_cast<int>(215 * zoom), height = static_cast<int>(170 * zoom);
        CZR_NuboGraphicsContext crop;
        ASSERT_TRUE(crop.CreateSurface(width, height, kSurfaceArgb32));
        // White like the SVG's backdrop; otherwise the unpainted pixels would count as
        // differences.
        crop.FillBackground(RGB(255, 255, 255));
        canvas->GetObjectSurface().PaintOnto(crop, -left, -top);
        const std::filesystem::path folder = TestFolder();
        const std::filesystem::path ours = folder / "canvas.png", theirs = folder / "rsvg.png",
                                    svg = folder / "shapes.svg";
        ASSERT_TRUE(crop.WritePng(PathOf(ours)));
        // This is -4 pixels at both zooms, because the translation stands outside the scale in the
        // SVG. At zoom 2 the document's 19.2 lands on 2 x 19.2 - 4 = 34.4 in either picture.
        const double shift = origin - left;
        WriteFileText(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(width) + "' height='" +
                               std::to_string(height) + "'><rect width='100%' height='100%' fill='#ffffff'/>" +
                               "<g transform='translate(" + std::to_string(shift) + "," + std::to_string(shift) +
                               ") scale(" + std::to_string(zoom) + ")'>" + svgShapes + "</g></svg>");
        ASSERT_EQ(RunProgram({"rsvg-convert", "-o", theirs.string(), svg.string()}), 0);
        std::string distortion;
        // AE counts the pixels whose colours differ by more than the fuzz, so edge shading that is
        // off by less than 10% drops out.
        ASSERT_TRUE(RunTool({"convert", ours.string(), theirs.string(), "-fuzz", "10%", "-metric", "AE", "-compare",
                             "-format", "%[distortion]", "info:"},
                            &distortion));
        const double differing = std::stod(distortion);
        // Edge pixels only: far fewer than the shapes' outlines are long (about 1,100 pixels at zoom 1).
        EXPECT_LT(differing, 400 * zoom) << distortion;
        // And a shifted reference is caught: one pixel off moves every edge.
        std::string shifted;
        const std::filesystem::path moved = folder / "moved.png";
        // Rolls the reference three pixels to the right. The columns that wrap round come from the
        // blank right margin, so the wrapping itself adds no difference.
        ASSERT_EQ(RunProgram({"convert", theirs.string(), "-roll", "+3+0", moved.string()}), 0);
        ASSERT_TRUE(RunTool({"convert", ours.string(), moved.string(), "-fuzz", "10%", "-metric", "AE", "-compare",
                             "-format", "%[distortion]", "info:"},
                            &shifted));
        // The bound grows with the real result: with 100 differing pixels the rolled picture must
        // show more than 400, and with none it must still show more than 200.
        EXPECT_GT(std::stod(shifted), 2 * differing + 200);
    }
}

} // namespace

} // namespace unity_CanvasReferenceTest
