// The cut colour list on the real desktop: the screen shows the list's own rendering, a click by
// another program in the check column unticks a group and asks for a new preview, and a drag of
// the first row below the last moves its group to the end of the cutting order.

#include "GtkTestSupport.h"

#include "cutjob/NuboCutByColor.h"
#include "document/NuboObjectShape.h"
#include "platform/window/Gdi.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/NuboControlCutColors.h"

#include <memory>
#include <string>
#include <vector>

namespace unity_CutColorsDesktopTest {

using namespace gtktest;

namespace {

constexpr int kWaitMs = 20000;

class CountingDialog : public CutColorsHost {
public:
    void RefreshPreview(int) override { ++refreshes; }
    int refreshes = 0;
};

COLORREF SurfacePixel(const CZR_NuboGraphicsContext& surface, int x, int y)
{
    ImagePixels pixels;
    if (!surface.ToImage(pixels))
        return CLR_INVALID;
    const uint8_t* p = &pixels.pixels[(size_t(y) * pixels.width + x) * 4];
    return RGB(p[0], p[1], p[2]);
}

bool Xdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    return RunChild(argv, kWaitMs, &output, {}, true) == 0;
}

} // namespace

TEST(CutColorsDesktop, ScreenMatchesTheListAndClicksAndDragsReachTheGroups)
{
    NUBO_REQUIRE_DESKTOP();
    ASSERT_TRUE(RegisterTestClass(u"CutColorsHost", DefWindowProcW, CreateSolidBrush(RGB(200, 200, 200))));
    HWND host = CreateTestWindow(u"CutColorsHost", WS_OVERLAPPEDWINDOW, 40, 40, 360, 240);
    ASSERT_NE(host, nullptr);

    std::vector<std::unique_ptr<CZR_NuboObjectShape>> shapes;
    CZR_NuboCutByColor::CUT_COLOR_GROUPS groups;
    for (COLORREF colour : {COLORREF(0x0000FF), COLORREF(0x00FF00), COLORREF(0xFF0000)}) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{0.0, 0.0, 96.0, 96.0});
        shape->UpdateBounds();
        shape->SetFillColor(colour);
        ASSERT_TRUE(groups.AddObject(shape.get(), false));
        shapes.push_back(std::move(shape));
    }
    std::vector<CZR_NuboCutByColor::CUT_COLOR_GROUP*> before;
    groups.CopyGroups(before);

    CountingDialog dialog;
    CZR_NuboControlCutColors list(&dialog);
    CreateWindowExW(0, u"WNDCLASS_CONTROLCUTCOLORS", u"", WS_CHILD | WS_VISIBLE, 10, 10, 300, 128, host,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(1488)), nullptr, nullptr);
    ASSERT_TRUE(list.AttachToDialogItem(1488, &host, 0));
    list.SetGroups(&groups);
    ShowWindow(host, SW_SHOWNORMAL);
    UpdateWindow(host);

    HWND window = list.GetWindow();
    // The red swatch of the first row, then the same points on screen as in the list's rendering.
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixelOf(window, 38, 16) == RGB(255, 0, 0); }, kWaitMs))
        << "the list never showed on screen";
    for (POINT p : {POINT{38, 48}, POINT{38, 80}, POINT{200, 16}, POINT{56, 40}, POINT{200, 110}})
        EXPECT_EQ(ScreenPixelOf(window, p.x, p.y), SurfacePixel(list.GetContentSurface(), p.x, p.y))
            << p.x << "," << p.y;

    POINT check{12, 16};
    ClientToScreen(window, &check);
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(check.x), std::to_string(check.y), "click", "1"}));
    EXPECT_TRUE(PumpUntil([&] { return before[0]->checked == 0; }, kWaitMs)) << "the click unticks the first group";
    EXPECT_EQ(dialog.refreshes, 1);

    POINT from{150, 10};
    POINT to{150, 100};
    ClientToScreen(window, &from);
    ClientToScreen(window, &to);
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(from.x), std::to_string(from.y), "sleep", "0.6",
                         "mousedown", "1", "mousemove", "--sync", std::to_string(from.x), std::to_string(from.y + 30),
                         "mousemove", "--sync", std::to_string(to.x), std::to_string(to.y), "mouseup", "1"}));
    EXPECT_TRUE(PumpUntil(
        [&] {
            std::vector<CZR_NuboCutByColor::CUT_COLOR_GROUP*> order;
            groups.CopyGroups(order);
            return order == std::vector<CZR_NuboCutByColor::CUT_COLOR_GROUP*>{before[1], before[2], before[0]};
        },
        kWaitMs))
        << "the first row dragged below the last goes to the end";
    DestroyWindow(host);
}

} // namespace unity_CutColorsDesktopTest
