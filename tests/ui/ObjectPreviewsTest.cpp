// The object previews: the fit rectangle (5 % of the width on every side, never upside down), the
// grid's first line, outlines against fills, hidden objects left out, and a highlight without an
// item leaving the path preview as it was.

#include "tests/ui/UiTestSupport.h"

#include "document/NuboObjectShape.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "ui/controls/NuboControlObjectPreview.h"
#include "ui/framework/Dialog.h"

#include "tests/support/RunTool.h"
#include "tests/support/TestSandbox.h"

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <memory>
#include <vector>

namespace unity_ObjectPreviewsTest {

using namespace uitest;

namespace {

// Sizes are in inches; the shape's own units are 96 to the inch. Square(1.5, 0.25, 0.5) gives the
// rectangle 144, 24, 192, 72.
std::unique_ptr<CZR_NuboObjectShape> Square(double left, double top, double side)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left * 96.0, top * 96.0, (left + side) * 96.0, (top + side) * 96.0});
    shape->UpdateBounds();
    shape->SetFillType(kFillColor);
    // A COLORREF has red in its low byte: this is pure red and reads back as RGB(255, 0, 0).
    shape->SetFillColor(0x0000FF);
    shape->SetStrokeColor(0x000000);
    return shape;
}

// Gives the control's window a client area of width x height.
void SizeClient(CZR_Control& control, int width, int height)
{
    int clientWidth = 0;
    int clientHeight = 0;
    control.GetSize(clientWidth, clientHeight);
    // The frame is the outer size less the client size, and it is added to the size asked for:
    // with an outer width of 204 around a client of 200, a client of 100 needs 104. SWP_NOMOVE
    // makes the two zeros for the position count for nothing.
    RECT outer{};
    GetWindowRect(control.GetWindow(), &outer);
    SetWindowPos(control.GetWindow(), nullptr, 0, 0, outer.right - outer.left - clientWidth + width,
                 outer.bottom - outer.top - clientHeight + height, SWP_NOMOVE | SWP_NOZORDER);
}

COLORREF Pixel(const CZR_NuboGraphicsContext& surface, int x, int y)
{
    ImagePixels pixels;
    // A failed copy and a point outside the image both give CLR_INVALID, which equals no RGB
    // value. The whole surface is copied for each call, so this suits a few points and not a full
    // scan.
    if (!surface.ToImage(pixels) || x < 0 || y < 0 || x >= pixels.width || y >= pixels.height)
        return CLR_INVALID;
    const uint8_t* p = &pixels.pixels[(size_t(y) * pixels.width + x) * 4];
    return RGB(p[0], p[1], p[2]);
}

class ObjectPreviewsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(LoadBundle({{"DIALOG/9001.xml", ProbeTemplateXml()}}));
        ASSERT_TRUE(dialog.CreateModelessAt(kProbeTemplate, nullptr, nullptr));
    }

    CZR_Dialog dialog;
};

} // namespace

TEST(ObjectPreviewFit, MarginIsFivePercentOfTheWidthAndNeverTurnsOver)
{
    struct Case {
        int width, height;
        RECT fit;
    };
    // The margin comes from the width alone and is used on all four sides: 200 x 100 gives 10, so
    // 10 to 190 and 10 to 90. At 400 x 30 it is 20, which would put the bottom at 10, above the
    // top; the bottom is held at 21 instead.
    const Case cases[] = {
        {200, 100, {10, 10, 190, 90}},
        {100, 100, {5, 5, 95, 95}},
        {400, 30, {20, 20, 380, 21}}, // flatter than a tenth: still one pixel high
    };
    for (const Case& c : cases) {
        const RECT fit = ObjectPreviewFitRect(c.width, c.height);
        EXPECT_EQ(fit.left, c.fit.left) << c.width << "x" << c.height;
        EXPECT_EQ(fit.top, c.fit.top) << c.width << "x" << c.height;
        EXPECT_EQ(fit.right, c.fit.right) << c.width << "x" << c.height;
        EXPECT_EQ(fit.bottom, c.fit.bottom) << c.width << "x" << c.height;
    }
}

TEST_F(ObjectPreviewsTest, AtAScreensScaleAPreviewDrawsItsPixelsAndShowsThemOneForOne)
{
    constexpr int kScale = 2;
    auto square = Square(0, 0, 1);
    NuboObjectList list{square.get()};
    auto draw = [&](CZR_NuboControlObjectPreview& preview, int id) {
        // The id also places the preview: 1500 sits at 0 and 1501 at 110, so the two, each 100
        // high, do not overlap.
        const int top = (id - 1500) * 110;
        EXPECT_TRUE(preview.Create(&dialog, id, CZR_Rect{0, top, 200, top + 100}));
        SizeClient(preview, 200, 100);
        EXPECT_TRUE(preview.SetObjects(&list, CZR_NuboControlObjectPreview::kModeFills));
        ImagePixels pixels;
        // Copies in screen pixels, so the same 200 x 100 client gives 400 x 200 at scale 2. The
        // returned image is a copy and stays as it was when the scale changes.
        EXPECT_TRUE(preview.GetSurface().CopyToImage(pixels));
        return pixels;
    };
    CZR_NuboControlObjectPreview atOne;
    const ImagePixels one = draw(atOne, 1501);
    ASSERT_EQ(one.width, 200);
    // A failed ASSERT leaves the test at once, so the return to scale 1 sits in a destructor that
    // runs on every way out.
    struct Back {
        HeadlessBackend* backend;
        HWND window;
        ~Back()
        {
            backend->SetSurfaceScale(1);
            TopLevelScaleChanged(window);
        }
    } restore{headless, dialog.GetWindow()};
    // The scale is set before the window is told, and atTwo is created after both, so its first
    // drawing is already at the new scale.
    headless->SetSurfaceScale(kScale);
    TopLevelScaleChanged(dialog.GetWindow());

    CZR_NuboControlObjectPreview atTwo;
    const ImagePixels two = draw(atTwo, 1500);
    ASSERT_EQ(two.width, 200 * kScale);
    ASSERT_EQ(two.height, 100 * kScale);
    // The square's left edge, 59 units in at scale 1, falls on a whole screen pixel or between two:
    // the ink starts within one pixel of twice that, with nothing of the picture of units doubled.
    auto red = [](const ImagePixels& p, int x, int y) {
        const uint8_t* q = &p.pixels[(size_t(y) * p.width + x) * 4];
        return q[0] > 200 && q[1] < 60 && q[2] < 60;
    };
    // Row 50 at scale 1 and row 100 at scale 2 are the same line through the middle of the square.
    // Each scan stops at the first red pixel; -1 means none was found.
    int oneEdge = -1, twoEdge = -1;
    for (int x = 0; x < 100 && oneEdge < 0; ++x)
        if (red(one, x, 50))
            oneEdge = x;
    for (int x = 0; x < 200 && twoEdge < 0; ++x)
        if (red(two, x, 100))
            twoEdge = x;
    ASSERT_GT(oneEdge, 0) << "no fill";
    EXPECT_NEAR(twoEdge, 2 * oneEdge, 2);
    // Every unit whose four pixels are alike has its colour at scale 1, and nearly all are.
    int uniform = 0, differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const auto at = [&](int px, int py) {
                const uint8_t* q = &two.pixels[(size_t(py) * two.width + px) * 4];
                return uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2];
            };
            const uint32_t a = at(2 * x, 2 * y);
            // A unit with unlike pixels lies on an edge drawn finer than scale 1 can show, so it
            // has no single colour to compare.
            if (a != at(2 * x + 1, 2 * y) || a != at(2 * x, 2 * y + 1) || a != at(2 * x + 1, 2 * y + 1))
                continue;
            ++uniform;
            const uint8_t* q = &one.pixels[(size_t(y) * one.width + x) * 4];
            differing += a != (uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2]);
        }
    // More than 15,000 of the 20,000 units have to be comparable, or the check below would pass on
    // next to nothing; fewer than 400 of them may differ.
    EXPECT_GT(uniform, 200 * 100 * 3 / 4);
    EXPECT_LT(differing, 200 * 100 / 50);

    // The window shows the picture one for one (the probe's other controls out of the way).
    for (HWND child = GetWindow(dialog.GetWindow(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (child != atTwo.GetWindow())
            ShowWindow(child, SW_HIDE);
    ShowWindow(dialog.GetWindow(), SW_SHOW);
    InvalidateRect(atTwo.GetWindow(), nullptr, TRUE);
    // Paints before it returns, so the surface read next holds the new picture and not one still
    // waiting for a paint message.
    UpdateWindow(atTwo.GetWindow());
    cairo_surface_t* shown = TopLevelSurface(dialog.GetWindow());
    ASSERT_NE(shown, nullptr);
    cairo_surface_flush(shown);
    POINT origin{0, 0};
    ClientToScreen(atTwo.GetWindow(), &origin);
    RECT frame{};
    GetWindowRect(dialog.GetWindow(), &frame);
    int off = 0;
    for (int y = 0; y < 100 * kScale; ++y)
        for (int x = 0; x < 200 * kScale; ++x) {
            // The row is reached in bytes through the stride, then the column in 32-bit pixels.
            // Origin and frame are in units, so their difference is scaled before the pixel offset
            // is added. The mask drops the alpha byte.
            const uint32_t pixel = reinterpret_cast<const uint32_t*>(
                cairo_image_surface_get_data(shown) +
                ((origin.y - frame.top) * kScale + y) * cairo_image_surface_get_stride(shown))[(origin.x - frame.left) * kScale + x];
            const uint8_t* q = &two.pixels[(size_t(y) * two.width + x) * 4];
            off += (pixel & 0xFFFFFF) != (uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2]);
        }
    EXPECT_EQ(off, 0);
}

TEST_F(ObjectPreviewsTest, GridStartsAtSixteenPixels)
{
    for (int width : {15, 16}) {
        CZR_NuboControlObjectPreview preview;
        ASSERT_TRUE(preview.Create(&dialog, 1500 + width, CZR_Rect{0, 0, width, 10}));
        SizeClient(preview, width, 10);
        ASSERT_TRUE(preview.SetObjects(nullptr, 0));
        ASSERT_EQ(preview.GetSurface().GetWidth(), width);
        const COLORREF edge = Pixel(preview.GetSurface(), width - 1, 5);
        if (width == 15)
            EXPECT_EQ(edge, RGB(255, 255, 255)) << "no grid line fits";
        else
            EXPECT_NE(edge, RGB(255, 255, 255)) << "the line at x 16 touches the right edge";
    }
}

TEST_F(ObjectPreviewsTest, ModesDrawOutlinesFillsAndNodesAndLeaveHiddenObjectsOut)
{
    CZR_NuboControlObjectPreview preview;
    ASSERT_TRUE(preview.Create(&dialog, 1500, CZR_Rect{0, 0, 200, 100}));
    SizeClient(preview, 200, 100);
    auto shown = Square(0, 0, 1);
    // Five inches away, so counting it in the fit would make the scale checked below far smaller.
    auto hidden = Square(5, 5, 1);
    hidden->SetVisible(false);
    NuboObjectList list{shown.get(), hidden.get()};

    ASSERT_TRUE(preview.SetObjects(&list, 0));
    ASSERT_EQ(preview.GetSurface().GetWidth(), 200);
    ASSERT_EQ(preview.GetSurface().GetHeight(), 100);
    ASSERT_EQ(preview.GetRenderer().objects.size(), 1u) << "the hidden square is left out";
    // The client is 200 x 100 with a margin of 10, which leaves 80 pixels of height for the
    // square's 96 units.
    EXPECT_NEAR(preview.GetRenderer().scale, 80.0 / 96.0, 1e-9);
    // One square alone fills the fit height: 80 pixels, centred across (60 .. 140).
    EXPECT_EQ(Pixel(preview.GetSurface(), 100, 50), RGB(255, 255, 255)) << "mode 0 outlines only";
    int edge = -1;
    for (int x = 55; x <= 65 && edge < 0; ++x)
        if (Pixel(preview.GetSurface(), x, 50) != RGB(255, 255, 255))
            edge = x;
    EXPECT_NEAR(edge, 59, 1) << "the left edge of the outline";

    ASSERT_TRUE(preview.SetObjects(&list, CZR_NuboControlObjectPreview::kModeFills));
    EXPECT_EQ(Pixel(preview.GetSurface(), 100, 50), RGB(255, 0, 0)) << "mode 2 fills";

    ASSERT_TRUE(preview.SetObjects(&list, CZR_NuboControlObjectPreview::kModeNodes));
    EXPECT_EQ(CZR_NuboControlObjectPreview::DrawFlags(1), 0x203C5u);
    EXPECT_EQ(CZR_NuboControlObjectPreview::DrawFlags(0), 0x20205u);
    EXPECT_EQ(CZR_NuboControlObjectPreview::DrawFlags(2), 0x20007u);

    double x = 0.0;
    double y = 0.0;
    // Client pixels back to inches through the same fit (within a pixel of the edges).
    preview.ClientToInches(60, 10, x, y);
    EXPECT_NEAR(x, 0.0, 0.02);
    EXPECT_NEAR(y, 0.0, 0.02);
    // The square runs from 60 to 140 at 80 pixels to the inch, so (140 - 60) / 80 is 1. The
    // tolerance of 0.02 inch is 1.6 pixels.
    preview.ClientToInches(140, 90, x, y);
    EXPECT_NEAR(x, 1.0, 0.02);
    EXPECT_NEAR(y, 1.0, 0.02);
}

TEST_F(ObjectPreviewsTest, HighlightWithoutItemChangesNothing)
{
    // Fills the square's inch in its own units, 96 to a side, and sets no colour: the red has to
    // come with the context it is given.
    struct RedBox : PreviewOverlayPainter {
        void Draw(CZR_NuboGraphicsContext& context) override
        {
            cairo_t* cr = context.GetCairo();
            cairo_rectangle(cr, 0, 0, 96, 96);
            cairo_fill(cr);
        }
    };
    CZR_NuboControlObjectPathPreview preview;
    HWND window = CreateWindowExW(0, u"WNDCLASS_NUBO_OBJECT_PATH_PREVIEW", u"", WS_CHILD | WS_VISIBLE, 0, 0, 200,
                                  100, dialog.GetWindow(), reinterpret_cast<HMENU>(intptr_t{1600}), nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HWND dialogWindow = dialog.GetWindow();
    ASSERT_TRUE(preview.AttachToDialogItem(1600, &dialogWindow, 0));
    auto square = Square(0, 0, 1);
    NuboObjectList list{square.get()};
    ASSERT_TRUE(preview.SetObject(&list));
    RedBox red;
    preview.DrawHighlight(&red);
    EXPECT_EQ(Pixel(preview.GetView(), 100, 50), RGB(255, 0, 0)) << "the item in red";
    preview.DrawHighlight(nullptr);
    EXPECT_EQ(Pixel(preview.GetView(), 100, 50), RGB(255, 0, 0)) << "the previous highlight stays";
    // The square's own fill is red as well, so the white centre here also shows that this preview
    // draws no fills and that the red in the view comes from the highlight alone.
    EXPECT_EQ(Pixel(preview.GetCache(), 100, 50), RGB(255, 255, 255)) << "the cache holds the plain drawing";
}

TEST_F(ObjectPreviewsTest, FillsMatchRsvgConvertDrawingTheSameSvgExceptAtEdges)
{
    CZR_NuboControlObjectPreview preview;
    ASSERT_TRUE(preview.Create(&dialog, 1500, CZR_Rect{0, 0, 200, 100}));
    SizeClient(preview, 200, 100);
    // The loop that writes the SVG repeats these positions and sizes as numbers, and so does the
    // table of device rectangles; all three have to change together.
    auto first = Square(0, 0, 1);
    auto second = Square(1.5, 0.25, 0.5);
    NuboObjectList list{first.get(), second.get()};
    ASSERT_TRUE(preview.SetObjects(&list, CZR_NuboControlObjectPreview::kModeFills));
    const CZR_NuboShapePreview& fit = preview.GetRenderer();
    ASSERT_GT(fit.scale, 0.0);

    // The same squares as SVG, its view box the preview's whole client area through the same fit.
    const std::filesystem::path folder = TestFolder();
    const std::filesystem::path svg = folder / "preview.svg";
    const std::filesystem::path png = folder / "preview.png";
    {
        // The inner scope closes the stream, so the file is complete before the tool reads it.
        std::ofstream out(svg);
        // A point is drawn at scale * (units + offset), so pixel 0 lies at -offset and the 200
        // pixels span 200 / scale units: 240 of them at a scale of 80/96.
        out << "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100' viewBox='" << -fit.offsetX << " "
            << -fit.offsetY << " " << 200 / fit.scale << " " << 100 / fit.scale << "'>\n";
        for (double left : {0.0, 1.5}) {
            const double top = left == 0.0 ? 0.0 : 0.25;
            const double side = left == 0.0 ? 1.0 : 0.5;
            // Dividing by the scale makes the stroke one pixel wide once drawn.
            out << "<rect x='" << left * 96 << "' y='" << top * 96 << "' width='" << side * 96 << "' height='"
                << side * 96 << "' fill='#ff0000' stroke='#000000' stroke-width='" << 1 / fit.scale << "'/>\n";
        }
        out << "</svg>\n";
    }
    if (!RunTool({"rsvg-convert", "--version"}))
        GTEST_SKIP() << "rsvg-convert is not installed";
    // The white background matters: the SVG has none of its own, and a transparent picture would
    // differ from the preview nearly everywhere.
    ASSERT_TRUE(RunTool({"rsvg-convert", "-w", "200", "-h", "100", "-b", "white", "-o", png.string(), svg.string()}));
    cairo_surface_t* theirs = cairo_image_surface_create_from_png(png.c_str());
    // cairo returns a surface even when the file cannot be read, so the status is what tells, not
    // a null pointer.
    ASSERT_EQ(cairo_surface_status(theirs), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(theirs);
    const unsigned char* data = cairo_image_surface_get_data(theirs);
    const int stride = cairo_image_surface_get_stride(theirs);

    // Device rectangles of the squares, to tell edge pixels from the rest.
    auto device = [&](double units, double offset) { return fit.scale * (units + offset); };
    // Left, top, right and bottom in pixels. The units are inches times 96: 1.5 is 144, 0.25 is
    // 24, and adding the side of 0.5 gives 192 and 72.
    const double boxes[2][4] = {{device(0, fit.offsetX), device(0, fit.offsetY), device(96, fit.offsetX), device(96, fit.offsetY)},
                                {device(144, fit.offsetX), device(24, fit.offsetY), device(192, fit.offsetX), device(72, fit.offsetY)}};
    auto nearEdge = [&](int x, int y) {
        for (const auto& b : boxes) {
            const bool insideX = x >= b[0] - 2 && x <= b[2] + 2;
            const bool insideY = y >= b[1] - 2 && y <= b[3] + 2;
            if ((insideY && (std::fabs(x - b[0]) <= 2 || std::fabs(x - b[2]) <= 2)) ||
                (insideX && (std::fabs(y - b[1]) <= 2 || std::fabs(y - b[3]) <= 2)))
                return true;
        }
        return false;
    };
    ImagePixels ourPixels;
    ASSERT_TRUE(preview.GetSurface().ToImage(ourPixels));
    int differing = 0;
    int inner = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            const COLORREF reference = RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
            const uint8_t* p = &ourPixels.pixels[(size_t(y) * ourPixels.width + x) * 4];
            const COLORREF ours = RGB(p[0], p[1], p[2]);
            const int far = std::max({std::abs(int(GetRValue(ours)) - int(GetRValue(reference))),
                                      std::abs(int(GetGValue(ours)) - int(GetGValue(reference))),
                                      std::abs(int(GetBValue(ours)) - int(GetBValue(reference)))});
            if (far > 26) { // 10 %: the light grid stays below it
                ++differing;
                if (!nearEdge(x, y))
                    ++inner;
            }
        }
    cairo_surface_destroy(theirs);
    // The two renderers may smooth edges differently, so only pixels away from them decide; the
    // full count just goes into the message.
    EXPECT_EQ(inner, 0) << differing << " pixels differ, " << inner << " of them away from the edges";
}

} // namespace unity_ObjectPreviewsTest
