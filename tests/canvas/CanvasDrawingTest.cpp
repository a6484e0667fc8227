// The layered picture: objects over the mat, the selection frame, the overlay lists standing in for
// the selection, the ruler pointer marks and the print-margin box, read back from the composite.

#include "CanvasFixture.h"

#include "core/Printer.h"
#include "cutjob/NuboOutputObjects.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/WindowBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <algorithm>
#include <vector>

namespace unity_CanvasDrawingTest {

namespace {

using namespace canvastest;

struct Px {
    int r, g, b;
};

class CanvasDrawingTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        CZR_NuboPreferences& p = GetNuboPreferences();
        savedGrid = p.show_grid;
        savedOutlines = p.outlines_only;
        savedMargins = p.show_preview_print_margins;
        p.show_grid = false;
        Layout(6, 4, kMatShownAsSet);
        // Keep the pointer off the canvas unless a test puts it there.
        SetCursorPos(-1000, -1000);
    }

    void TearDown() override
    {
        CZR_NuboPreferences& p = GetNuboPreferences();
        p.show_grid = savedGrid;
        p.outlines_only = savedOutlines;
        p.show_preview_print_margins = savedMargins;
        canvas->ClearOverlayObjects(true);
        CanvasTest::TearDown();
    }

    // A rectangle in inches, added to the page.
    CZR_NuboObject* AddRect(double left, double top, double right, double bottom)
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{left * 96, top * 96, right * 96, bottom * 96});
        CZR_NuboObject* raw = shape.get();
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        EXPECT_TRUE(host.document->GetCurrentPage()->AddObject(object, 0, nullptr));
        return raw;
    }

    CZR_NuboSelection& Selection() { return host.document->GetCurrentPage()->GetSelection(); }

    void Compose(int flags = 1)
    {
        canvas->Redraw(flags);
        ASSERT_TRUE(canvas->GetCompositeSurface().ToImage(image));
    }

    Px At(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
        return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    }

    bool Any(int x0, int y0, int x1, int y1, const std::function<bool(Px)>& test) const
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (test(At(x, y)))
                    return true;
        return false;
    }

    static bool IsWhite(Px p) { return p.r == 255 && p.g == 255 && p.b == 255; }
    static bool IsFrameGrey(Px p) { return p.r == 136 && p.g == 136 && p.b == 136; }
    static bool IsRed(Px p) { return p.r > 200 && p.g < 100 && p.b < 100; }
    static bool IsDark(Px p) { return p.r < 80 && p.g < 80 && p.b < 80; }

    // Window pixel of a document inch at zoom 1 and no scroll.
    static int Win(double inches) { return 88 + static_cast<int>(inches * 96); }

    ImagePixels image;
    bool savedGrid = true, savedOutlines = false, savedMargins = false;
};

// On a HiDPI screen the layers hold the screen's pixels and the window shows them one for one; the
// tools still get window units, and back at scale 1 the picture is exactly as it was.
TEST_F(CanvasDrawingTest, AtAScreensScaleTheLayersHoldItsPixelsAndInputStaysInWindowUnits)
{
    constexpr int kScale = 2;
    AddRect(1, 1, 2, 2);
    Compose();
    const ImagePixels atOne = std::move(image);
    ASSERT_EQ(atOne.width, kClientWidth);
    const Px fill = [&] {
        const size_t i = (static_cast<size_t>(Win(1.5)) * atOne.width + Win(1.5)) * 4;
        return Px{atOne.pixels[i], atOne.pixels[i + 1], atOne.pixels[i + 2]};
    }();
    ASSERT_FALSE(IsWhite(fill)) << "no shape to look at";

    headless->SetSurfaceScale(kScale);
    TopLevelScaleChanged(parent);
    Pump();
    EXPECT_EQ(canvas->GetCompositeSurface().GetDeviceScale(), kScale) << "the repaint did not remake the layers";
    Compose();
    ASSERT_EQ(image.width, kClientWidth * kScale);
    ASSERT_EQ(image.height, kClientHeight * kScale);
    // On the mat, away from the figures of the rulers and the rim (glyphs are hinted for each size):
    // every unit whose four pixels are alike has the colour it has at scale 1, and nearly all are.
    auto same = [](Px a, Px b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    int uniform = 0, differing = 0, units = 0;
    for (int y = Win(0); y < Win(4); ++y)
        for (int x = Win(0); x < kClientWidth; ++x) {
            const Px a = At(x * kScale, y * kScale), b = At(x * kScale + 1, y * kScale),
                     c = At(x * kScale, y * kScale + 1), d = At(x * kScale + 1, y * kScale + 1);
            ++units;
            if (!same(a, b) || !same(a, c) || !same(a, d))
                continue;
            ++uniform;
            const size_t i = (static_cast<size_t>(y) * atOne.width + x) * 4;
            differing += !same(a, Px{atOne.pixels[i], atOne.pixels[i + 1], atOne.pixels[i + 2]});
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(uniform, units * 99 / 100);
    // The window's pixels, read in its units, are the picture's.
    COLORREF shown = 0;
    ASSERT_TRUE(GetWindowPixel(canvasWindow, Win(1.5), Win(1.5), &shown));
    EXPECT_EQ(shown, RGB(fill.r, fill.g, fill.b));

    headless->SetSurfaceScale(1);
    TopLevelScaleChanged(parent);
    Pump();
    Compose();
    ASSERT_EQ(image.width, atOne.width);
    ASSERT_EQ(image.height, atOne.height);
    EXPECT_EQ(std::memcmp(image.pixels.get(), atOne.pixels.get(), static_cast<size_t>(image.width) * image.height * 4),
              0);
    // At scale 2 again, a press reaches the tool at the window unit under the pointer.
    headless->SetSurfaceScale(kScale);
    TopLevelScaleChanged(parent);
    Pump();
    headless->MoveMouseTo(canvasWindow, POINT{Win(1.5), Win(1.25)});
    headless->MouseDown(POINT{Win(1.5), Win(1.25)});
    Pump();
    headless->MouseUp(POINT{Win(1.5), Win(1.25)});
    Pump();
    EXPECT_EQ(canvas->Tool(kToolArrow)->lastX, Win(1.5));
    EXPECT_EQ(canvas->Tool(kToolArrow)->lastY, Win(1.25));
}

TEST_F(CanvasDrawingTest, ObjectsDrawOverTheMatAndOutlinesOnlyLeavesTheirInsideAlone)
{
    AddRect(1, 1, 2, 2);
    Compose();
    // The rectangle's outline on its left edge; the material around it untouched.
    EXPECT_TRUE(Any(Win(1) - 1, Win(1.5), Win(1) + 1, Win(1.5), [](Px p) { return !IsWhite(p); }));
    EXPECT_TRUE(IsWhite(At(Win(0.5), Win(1.5))));
    GetNuboPreferences().outlines_only = true;
    Compose();
    EXPECT_TRUE(Any(Win(1) - 1, Win(1.5), Win(1) + 1, Win(1.5), [](Px p) { return !IsWhite(p); }));
    EXPECT_TRUE(IsWhite(At(Win(1.5), Win(1.5))));
}

// A clip group shows its other children only inside its clip path, and the clip path itself not
// at all, on the page and in the output preview.
TEST_F(CanvasDrawingTest, ClipGroupsShowOnlyWhatTheirClipPathLetsThrough)
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    auto content = std::make_unique<CZR_NuboObjectShape>();
    content->OwnPathList().AddRectangle(ShapeRect{96, 96, 288, 192});
    content->SetFillType(kFillColor);
    content->SetFillColor(0x0000FF);
    auto clip = std::make_unique<CZR_NuboObjectShape>();
    clip->OwnPathList().AddRectangle(ShapeRect{192, 0, 384, 288});
    group->AddChild(std::move(content));
    group->AddChild(std::move(clip));
    group->SetClipMode(1);
    CZR_NuboObject* raw = group.get();
    std::unique_ptr<CZR_NuboObject> object = std::move(group);
    ASSERT_TRUE(host.document->GetCurrentPage()->AddObject(object, 0, nullptr));
    Compose();
    EXPECT_TRUE(IsWhite(At(Win(1.5), Win(1.5)))) << "clipped away";
    EXPECT_TRUE(IsRed(At(Win(2.5), Win(1.5)))) << "inside the clip path";
    EXPECT_TRUE(IsWhite(At(Win(3.5), Win(1.5)))) << "the clip path is not drawn";
    EXPECT_FALSE(Any(Win(1) - 1, Win(1.5), Win(1) + 1, Win(1.5), [](Px p) { return !IsWhite(p); }));

    // The preview at one pixel a document unit: the content's left edge lies outside the clip.
    CZR_NuboGraphicsContext surface;
    ASSERT_TRUE(surface.CreateSurface(400, 300, kSurfaceArgb32));
    canvas->DrawPreviewObject(raw, surface, 0, 0x2800);
    ASSERT_TRUE(surface.ToImage(image));
    auto inked = [&](int x, int y) { return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3] != 0; };
    EXPECT_FALSE(inked(96, 144));
    EXPECT_TRUE(inked(288, 144) || inked(287, 144));
    EXPECT_FALSE(inked(384, 144) || inked(383, 144));
}

// The output preview's switches let each cut/draw kind through or hold it back.
TEST_F(CanvasDrawingTest, OutputPreviewShowsOnlyTheKindsItsSwitchesAllow)
{
    struct Case {
        int kind;
        bool cut, draw, score, print;
        bool drawn;
    };
    const Case cases[] = {
        {3, true, false, false, false, true}, {3, false, true, true, true, false},
        {1, false, true, false, false, true}, {1, true, false, true, true, false},
        {2, false, false, true, false, true}, {2, true, true, false, true, false},
        {4, false, false, false, true, true}, {4, true, true, true, false, false},
        {0, true, false, false, false, true}, {0, false, false, false, true, true},
        {0, false, true, true, false, false}, {6, false, false, false, true, true},
        {6, false, true, true, false, false},
    };
    CZR_NuboPreferences& p = GetNuboPreferences();
    const bool saved[] = {p.show_preview_cut, p.show_preview_draw, p.show_preview_score, p.show_preview_print};
    CZR_NuboObject* rect = AddRect(0, 0, 0.4, 0.3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " cut " << c.cut << " draw " << c.draw << " score "
                                        << c.score << " print " << c.print);
        rect->SetCutDrawType(c.kind);
        p.show_preview_cut = c.cut;
        p.show_preview_draw = c.draw;
        p.show_preview_score = c.score;
        p.show_preview_print = c.print;
        CZR_NuboGraphicsContext surface;
        ASSERT_TRUE(surface.CreateSurface(48, 40, kSurfaceArgb32));
        ImagePixels blank;
        ASSERT_TRUE(surface.ToImage(blank));
        canvas->DrawPreviewObject(rect, surface, 0, 0x2800);
        ASSERT_TRUE(surface.ToImage(image));
        const size_t bytes = static_cast<size_t>(image.width) * image.height * 4;
        EXPECT_EQ(!std::equal(image.pixels.get(), image.pixels.get() + bytes, blank.pixels.get()), c.drawn);
    }
    p.show_preview_cut = saved[0];
    p.show_preview_draw = saved[1];
    p.show_preview_score = saved[2];
    p.show_preview_print = saved[3];
}

// The preview draws the page's objects as light outlines under the prepared paths: a square cut
// down at the cut area's edge shows its cut part's line and, beyond the edge, only the light outline.
// Leaving the preview gives the page back.
TEST_F(CanvasDrawingTest, OutputPreviewDrawsTheSourcesLightUnderThePreparedPaths)
{
    CZR_NuboObject* inside = AddRect(1, 1, 2, 2);
    CZR_NuboObject* across = AddRect(3.5, 1, 4.5, 2);
    for (CZR_NuboObject* object : {inside, across})
        object->SetStrokeWidth(6.0);
    Compose();
    ImagePixels page = std::move(image);
    CZR_NuboOutputObjects cutSet, printSet;
    cutSet.AddSourceObjects(host.document->GetCurrentPage());
    CZR_NuboOutputOptions area;
    area.right = 4.0;
    area.bottom = 4.0;
    cutSet.Prepare(area);
    ASSERT_EQ(cutSet.OutputObjects().size(), 2u);
    ASSERT_TRUE(canvas->ShowOutputPreview(&cutSet, &printSet, 0));
    ASSERT_TRUE(canvas->GetCompositeSurface().ToImage(image));
    auto isLight = [](Px p) { return p.r == 200 && p.g == 200 && p.b == 200; };
    // Two pixels inside each top edge's 6-pixel stroke: light grey under both the cut line and the
    // part beyond the cut area.
    EXPECT_TRUE(isLight(At(Win(1.5), Win(1) - 2)));
    EXPECT_TRUE(isLight(At(Win(4.2), Win(1) - 2)));
    EXPECT_TRUE(isLight(At(Win(4.2), Win(1)))) << "nothing is cut beyond the cut area";
    EXPECT_FALSE(isLight(At(Win(1.5), Win(1)))) << "the cut line over the light outline";
    EXPECT_FALSE(isLight(At(Win(3.7), Win(1)))) << "the cut part of the square across the edge";
    // Redraws keep the preview, with the flags the options give.
    canvas->SetOutputPreviewFlags(4);
    Compose();
    EXPECT_TRUE(canvas->IsOutputPreviewOn());
    EXPECT_EQ(canvas->GetOutputPreviewFlags(), 4u);
    EXPECT_TRUE(isLight(At(Win(4.2), Win(1))));
    canvas->LeaveOutputPreview();
    Compose();
    EXPECT_FALSE(canvas->IsOutputPreviewOn());
    const size_t bytes = static_cast<size_t>(image.width) * image.height * 4;
    ASSERT_EQ(page.width, image.width);
    EXPECT_EQ(std::memcmp(page.pixels.get(), image.pixels.get(), bytes), 0);
}

TEST_F(CanvasDrawingTest, ZeroWidthSelectionIsFramedAFiftiethOfAnInchWide)
{
    CZR_NuboObject* line = AddRect(1, 1, 1, 2);
    Selection().SelectSingle(line);
    Compose();
    const int left = Win(1);
    // Frame's right edge 0.05 in (4.8 pixels) to the right of the line, nothing beyond it.
    EXPECT_TRUE(Any(left + 4, Win(1.2), left + 5, Win(1.4), IsFrameGrey));
    EXPECT_FALSE(Any(left + 8, Win(1.2), left + 30, Win(1.4), IsFrameGrey));
    // The frame's top edge spans the 4.8 pixels.
    EXPECT_TRUE(Any(left + 1, Win(1), left + 4, Win(1), IsFrameGrey));
}

// The frame and its centre cross are one pixel wide, dashed two on and two off in the full grey:
// no half-tone seam beside them. Two small objects apart leave the frame's sides and the cross
// over bare mat.
TEST_F(CanvasDrawingTest, TheSelectionFrameIsAOnePixelDashedLine)
{
    Selection().Select(AddRect(1, 1, 1.2, 1.2), false, false);
    Selection().Select(AddRect(2.8, 1.8, 3, 2), false, false);
    Compose();
    const Px bare = At(Win(1.5), Win(1.3));
    auto bareMat = [&](Px p) { return p.r == bare.r && p.g == bare.g && p.b == bare.b; };
    auto ink = [&](Px p) { return !bareMat(p); };
    const int cx = Win(2), cy = Win(1.5);
    struct Line {
        const char* what;
        int x0, y0, x1, y1; // the line's own pixels
        int dx, dy;         // towards its neighbours
    };
    const Line lines[] = {
        {"left side", Win(1), Win(1.3), Win(1), Win(1.7), 1, 0},
        {"right side", Win(3), Win(1.3), Win(3), Win(1.7), 1, 0},
        {"top", Win(1.3), Win(1), Win(2.7), Win(1), 0, 1},
        // One arm of each stroke of the cross, so the other stroke is no neighbour.
        {"cross across", cx - 7, cy, cx - 1, cy, 0, 1},
        {"cross down", cx, cy + 1, cx, cy + 7, 1, 0},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.what);
        int grey = 0, gaps = 0;
        for (int y = l.y0; y <= l.y1; ++y)
            for (int x = l.x0; x <= l.x1; ++x) {
                grey += IsFrameGrey(At(x, y));
                gaps += bareMat(At(x, y));
            }
        EXPECT_GE(grey, 2);
        EXPECT_GE(gaps, 2) << "no dashes";
        EXPECT_FALSE(Any(l.x0 - l.dx, l.y0 - l.dy, l.x1 - l.dx, l.y1 - l.dy, ink)) << "ink before the line";
        EXPECT_FALSE(Any(l.x0 + l.dx, l.y0 + l.dy, l.x1 + l.dx, l.y1 + l.dy, ink)) << "ink after the line";
    }
}

TEST_F(CanvasDrawingTest, FrameLeftOutWithFlagTwo)
{
    CZR_NuboObject* box = AddRect(1, 1, 2, 2);
    Selection().SelectSingle(box);
    Compose(2);
    EXPECT_FALSE(Any(Win(1) - 1, Win(1), Win(2) + 1, Win(1), IsFrameGrey));
    Compose(0);
    EXPECT_TRUE(Any(Win(1) - 1, Win(1), Win(2) + 1, Win(1), IsFrameGrey));
}

TEST_F(CanvasDrawingTest, LiveCopiesStandInForTheSelection)
{
    CZR_NuboObject* box = AddRect(1, 1, 2, 2);
    AddRect(3, 1, 4, 2);
    Selection().SelectSingle(box);
    auto copy = std::make_unique<CZR_NuboObjectShape>();
    copy->OwnPathList().AddRectangle(ShapeRect{1.5 * 96, 2.5 * 96, 2.5 * 96, 3.5 * 96});
    canvas->AddOverlayObject(copy.release(), 2);
    Compose();
    // The selected object is gone, the unselected one stays, the copy shows, and no frame.
    EXPECT_FALSE(Any(Win(1) - 1, Win(1.5), Win(1) + 1, Win(1.5), [](Px p) { return !IsWhite(p); }));
    EXPECT_TRUE(Any(Win(3) - 1, Win(1.5), Win(3) + 1, Win(1.5), [](Px p) { return !IsWhite(p); }));
    EXPECT_TRUE(Any(Win(1.5) - 1, Win(3), Win(1.5) + 1, Win(3), [](Px p) { return !IsWhite(p); }));
    EXPECT_FALSE(Any(Win(1) - 2, Win(1) - 2, Win(2) + 2, Win(1) + 2, IsFrameGrey));
}

TEST_F(CanvasDrawingTest, SelectionWithDamagedBoundsGetsNoFrame)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {nan, 1.0e300}) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{0, 0, bad, bad});
        CZR_NuboObject* raw = shape.get();
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        ASSERT_TRUE(host.document->GetCurrentPage()->AddObject(object, 0, nullptr));
        Selection().SelectSingle(raw);
        Compose();
        // The mat still shows.
        EXPECT_TRUE(IsWhite(At(Win(4), Win(3))));
    }
}

TEST_F(CanvasDrawingTest, RulerPointerMarksNeverEnterTheCorner)
{
    POINT at{5, 5};
    ClientToScreen(canvasWindow, &at);
    SetCursorPos(at.x, at.y);
    Compose();
    EXPECT_TRUE(Any(20, 0, 21, 19, IsRed));
    EXPECT_TRUE(Any(0, 20, 19, 21, IsRed));
    EXPECT_FALSE(Any(0, 0, 19, 19, IsRed));
    at = POINT{300, 200};
    ClientToScreen(canvasWindow, &at);
    SetCursorPos(at.x, at.y);
    Compose();
    EXPECT_TRUE(Any(300, 0, 301, 19, IsRed));
    EXPECT_TRUE(Any(0, 200, 19, 201, IsRed));
    SetCursorPos(-1000, -1000);
}

TEST_F(CanvasDrawingTest, PrintMarginBoxInBothOrientations)
{
    CZR_Printer printer;
    printer.SetPrinterName(u"Office");
    printer.paperWidth = 8.5;
    printer.paperHeight = 11;
    printer.marginLeft = printer.marginTop = printer.marginRight = printer.marginBottom = 0.25;
    host.printer = &printer;
    GetNuboPreferences().show_preview_print_margins = true;
    struct Case {
        int flags;
        bool leftEdgeHigh; // the box's left edge runs from 0.25 in down
        bool topEdgeAtRow; // its top edge lies at 12 - 0.25 - 8 in (the paper turned)
    };
    for (const Case& c : {Case{kMatShownAsSet, true, false}, Case{kMatRotated, false, true}}) {
        SCOPED_TRACE(c.flags);
        Layout(12, 12, c.flags);
        ASSERT_TRUE(canvas->ShowOutputPreview(nullptr, nullptr, 0));
        ASSERT_TRUE(canvas->GetCompositeSurface().ToImage(image));
        const int edge = 88 + 24;
        const int turnedTop = 88 + static_cast<int>(96 * 12 - 24 - (96 * 8.5 - 48));
        EXPECT_EQ(Any(edge - 1, 150, edge + 1, 200, IsDark), c.leftEdgeHigh);
        EXPECT_EQ(Any(150, turnedTop - 1, 200, turnedTop + 1, IsDark), c.topEdgeAtRow);
    }
    canvas->SetPreviewModeForTest(false);
    host.printer = nullptr;
}

} // namespace

namespace {

using namespace canvastest;

TEST_F(CanvasDrawingTest, SkippingObjectsOutsideTheViewChangesNoPixel)
{
    Layout(12, 12, kMatShownAsSet, 2.0);
    // A grid of rectangles, some inside the window, some across its edges, most outside.
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            AddRect(i * 0.9 + 0.1, j * 0.9 + 0.1, i * 0.9 + 0.7, j * 0.9 + 0.75);
    for (const POINT scroll : {POINT{0, 0}, POINT{300, 250}, POINT{1000, 900}}) {
        SCOPED_TRACE(testing::Message() << scroll.x << ", " << scroll.y);
        host.SetScrollPosition(scroll.x, scroll.y);
        canvas->SetCullToView(false);
        Compose();
        ImagePixels full = std::move(image);
        canvas->SetCullToView(true);
        Compose();
        ASSERT_EQ(full.width, image.width);
        ASSERT_EQ(full.height, image.height);
        const size_t bytes = static_cast<size_t>(image.width) * image.height * 4;
        EXPECT_EQ(std::memcmp(full.pixels.get(), image.pixels.get(), bytes), 0);
    }
}

} // namespace

namespace {

using namespace canvastest;

// A pan copies the mat layer out of a kept rendering; the picture must equal a full redraw after
// any run of scrolls and after any change the mat depends on.
class CanvasPanTest : public CanvasDrawingTest {
protected:
    void SetUp() override
    {
        CanvasDrawingTest::SetUp();
        GetNuboPreferences().show_grid = true;
        Layout(12, 12, kMatShownAsSet, 2.0);
        for (int i = 0; i < 6; ++i)
            rects.push_back(AddRect(i * 1.7 + 0.2, i * 1.5 + 0.3, i * 1.7 + 1.1, i * 1.5 + 1.4));
        // Its frame and handles take part in the comparisons.
        Selection().SelectSingle(rects[1]);
        canvas->Redraw(1);
    }

    static void ExpectSamePixels(const ImagePixels& a, const ImagePixels& b)
    {
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        const size_t bytes = static_cast<size_t>(a.width) * a.height * 4;
        EXPECT_EQ(std::memcmp(a.pixels.get(), b.pixels.get(), bytes), 0);
    }

    // A pan to (x, y), reached by a short step so the kept renderings serve it; its mat layer is
    // compared with the layer drawn in full in place, and the whole picture with a full redraw.
    void ExpectPanEqualsFullRedraw(int x, int y)
    {
        SCOPED_TRACE(testing::Message() << "scroll " << x << ", " << y);
        host.SetScrollPosition(std::max(x - 5, 0), std::max(y - 3, 0));
        host.SetScrollPosition(x, y);
        ASSERT_TRUE(canvas->GetMatSurface().ToImage(image));
        ImagePixels pannedMat = std::move(image);
        ASSERT_TRUE(canvas->GetCompositeSurface().ToImage(image));
        ImagePixels panned = std::move(image);
        canvas->DrawMatLayer(canvas->GetMatSurface());
        ASSERT_TRUE(canvas->GetMatSurface().ToImage(image));
        ExpectSamePixels(pannedMat, image);
        canvas->Redraw(1);
        ASSERT_TRUE(canvas->GetCompositeSurface().ToImage(image));
        ExpectSamePixels(panned, image);
    }

    std::vector<CZR_NuboObject*> rects;
};

TEST_F(CanvasPanTest, PansGiveTheFullRedrawsPicture)
{
    // Small steps served by the kept rendering, then jumps beyond it, then back.
    for (const POINT scroll : {POINT{0, 0}, POINT{20, 20}, POINT{37, 5}, POINT{200, 180}, POINT{700, 650},
                               POINT{1200, 1100}, POINT{1190, 1090}, POINT{3, 2}})
        ExpectPanEqualsFullRedraw(scroll.x, scroll.y);
}

TEST_F(CanvasPanTest, ChangesThePictureDependsOnAreSeenByTheNextPan)
{
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"zoom", [this] { canvas->SetZoom(1.5); }},
        {"units", [this] { host.document->SetUnits(kDocumentUnitsCentimetres); }},
        {"mat size", [this] { canvas->SetMatSize(12, 24, kMatShownAsSet); }},
        {"grid", [] { GetNuboPreferences().show_grid = false; }},
        {"object moved", [this] { rects[2]->Move(30, 10, 0); }},
        {"fill colour", [this] { rects[3]->SetFillColor(RGB(200, 30, 30)); }},
        {"hidden", [this] { rects[4]->SetVisible(false); }},
        {"object added", [this] { AddRect(0.5, 6.0, 2.0, 7.0); }},
        {"selection", [this] { Selection().SelectSingle(rects[0]); }},
        {"selection cleared", [this] { Selection().DeselectAll(); }},
        {"outlines only", [] { GetNuboPreferences().outlines_only = true; }},
        {"zoom 2", [this] { canvas->SetZoom(2.0); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        host.SetScrollPosition(40, 40);
        host.SetScrollPosition(50, 50);
        change.apply();
        ExpectPanEqualsFullRedraw(60, 60);
    }
}

} // namespace

} // namespace unity_CanvasDrawingTest
