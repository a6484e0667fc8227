// The cut preview and the jog pad on the real desktop: a Cameo preview whose white cutting area
// the screen shows, and a click by another program on the pad's left arrow that jogs the head.

#include "GtkTestSupport.h"
#include "tests/ui/CutPreviewTestSupport.h"

#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Gdi.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlBladeMover.h"
#include "ui/controls/NuboControlCutPreview.h"
#include "ui/controls/NuboControlCutPreviewData.h"

#include <memory>
#include <string>

namespace unity_CutPreviewDesktopTest {

using namespace gtktest;
using namespace cutpreviewtest;

namespace {

// Puts a preview control and a jog pad as child windows on one plain host window, each attached
// through its item id. The preview is checked by reading pixels back from the screen at places
// worked out from its own zoom, origin and scroll position. The pad is checked by the calls that
// reach the recorder given to it as its device. The pixel checks run first, and the wait for the
// first white pixel lets the later ones read the screen just once.
constexpr int kWaitMs = 20000;

} // namespace

TEST(CutPreviewDesktop, CameoPreviewOnScreenAndAClickOnThePadJogs)
{
    NUBO_REQUIRE_DESKTOP();
    // The host's grey of 200 is neither the white nor the 119 grey expected further down, so the
    // host showing through in place of the preview cannot satisfy those checks.
    ASSERT_TRUE(RegisterTestClass(u"CutPreviewHost", DefWindowProcW, CreateSolidBrush(RGB(200, 200, 200))));
    HWND host = CreateTestWindow(u"CutPreviewHost", WS_OVERLAPPEDWINDOW, 30, 30, 700, 460);
    ASSERT_NE(host, nullptr);

    CZR_NuboDocument document;
    PreviewBrand cameo(54, 1);
    CZR_NuboControlCutPreview preview(&document);
    preview.SetCutter(&cameo);
    preview.CreateMatRenderer();
    CZR_NuboControlCutPreviewScrollView view;
    preview.SetScrollView(&view);
    CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOCUTPREVIEW", u"", WS_CHILD | WS_VISIBLE, 10, 10, 480, 400, host,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(CZR_NuboControlCutPreview::kPreviewItem)), nullptr,
                    nullptr);
    ASSERT_TRUE(preview.AttachToDialogItem(CZR_NuboControlCutPreview::kPreviewItem, &host, 0));
    CZR_NuboControlCutPreviewData data;
    auto square = std::make_unique<CZR_NuboObjectShape>();
    // At 96 units an inch this square covers 1 to 3 inches both ways, so the point (2, 2) tested
    // later is its centre.
    square->OwnPathList().AddRectangle(ShapeRect{96.0, 96.0, 288.0, 288.0});
    square->UpdateBounds();
    data.AddObject(square.get());
    preview.SetData(&data, false);

    JogRecorder device;
    CZR_NuboControlBladeMoverHpgl pad(nullptr, &device);
    CreateWindowExW(0, u"WNDCLASS_BLADE_MOVER", u"", WS_CHILD | WS_VISIBLE, 510, 10, 120, 120, host,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(1461)), nullptr, nullptr);
    ASSERT_TRUE(pad.AttachToDialogItem(1461, &host, 0));

    ShowWindow(host, SW_SHOWNORMAL);
    UpdateWindow(host);
    preview.UpdateSize(4);
    int sx = 0, sy = 0;
    view.GetScrollPosition(sx, sy);
    // A point of the cutting area away from the object, in the preview's client pixels.
    auto matPoint = [&](double u, double v) {
        // Inches on the mat become client pixels. With zoom 0.5 and origin, scroll and mat offsets
        // all 0, the point (8, 9) is pixel (384, 432). The scroll position was read once after
        // UpdateSize, so a later scroll would make these points wrong.
        return POINT{static_cast<int>(preview.originX - sx + preview.zoom * 96 * (preview.matOffsetX + u)),
                     static_cast<int>(preview.originY - sy + preview.zoom * 96 * (preview.matOffsetY + v))};
    };
    const POINT inMat = matPoint(8.0, 9.0);
    HWND previewWindow = preview.GetWindow();
    ASSERT_TRUE(
        PumpUntil([&] { return ScreenPixelOf(previewWindow, inMat.x, inMat.y) == RGB(255, 255, 255); }, kWaitMs))
        << "the cutting area never showed white";
    for (POINT p : {matPoint(0.5, 11.5), matPoint(11.5, 0.5), matPoint(11.5, 11.5)})
        EXPECT_EQ(ScreenPixelOf(previewWindow, p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;
    const POINT inObject = matPoint(2.0, 2.0);
    EXPECT_NE(ScreenPixelOf(previewWindow, inObject.x, inObject.y), RGB(255, 255, 255)) << "the object";
    const POINT outside = matPoint(6.0, 12.6);
    EXPECT_EQ(ScreenPixelOf(previewWindow, outside.x, outside.y), RGB(119, 119, 119)) << "below the mat";

    POINT arrow{25, 80};
    // The arrow is given in the pad's client pixels, while xdotool moves the pointer in screen
    // pixels.
    ClientToScreen(pad.GetWindow(), &arrow);
    std::string output;
    ASSERT_EQ(
        RunChild({"xdotool", "mousemove", "--sync", std::to_string(arrow.x), std::to_string(arrow.y), "click", "1"},
                 kWaitMs, &output, {}, true),
        0)
        << output;
    // The click comes from another process as window messages, so the loop has to run before the
    // recorder can hold a call.
    EXPECT_TRUE(PumpUntil([&] { return !device.calls.empty(); }, kWaitMs));
    ASSERT_FALSE(device.calls.empty());
    EXPECT_EQ(device.calls[0], "Y+2") << "a plain click on the left arrow";
    DestroyWindow(host);
}

} // namespace unity_CutPreviewDesktopTest
