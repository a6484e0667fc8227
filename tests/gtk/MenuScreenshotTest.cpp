// An owner-drawn popup menu on the real desktop, checked in a screenshot the X server gives to
// another program (ImageMagick's import): the label, the accelerator and the icon sit where the
// item record draws them.

#include "GtkTestSupport.h"

#include "platform/window/Gdi.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/Menu.h"
#include "ui/framework/WindowResourceBridge.h"

#include <cairo.h>

#include <string>

namespace unity_MenuScreenshotTest {

using namespace gtktest;

namespace {

constexpr int kWaitMs = 20000;
constexpr UINT_PTR kShotTimer = 41;
constexpr int kUnionId = 700;
constexpr int kUnionIcon = 325;

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        // What the main window answers for every menu item.
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measure->itemWidth = 300;
        measure->itemHeight = 20;
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (auto* record = reinterpret_cast<CZR_Menu::MENU_ITEM_DRAW*>(draw->itemData))
            record->Draw(hwnd, draw);
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

struct Shot {
    HMENU popup = nullptr;
    std::string path;
    RECT item{};
    int ticksShown = 0;
    int importExit = -2;
    uint64_t started = 0;
};
Shot g_shot;

// Once the popup has been up for a few frames, the screen is taken by another program and the
// popup dismissed.
void TakeShot(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    RECT item{};
    const bool shown = GetMenuItemRect(nullptr, g_shot.popup, 0, &item) != FALSE;
    if (GetTickCount64() - g_shot.started > kWaitMs) {
        KillTimer(hwnd, id);
        EndMenu();
        return;
    }
    if (!shown || ++g_shot.ticksShown < 5)
        return;
    KillTimer(hwnd, id);
    g_shot.item = item;
    g_shot.importExit = RunChild({"import", "-window", "root", "png:" + g_shot.path}, kWaitMs);
    EndMenu();
}

} // namespace

TEST(MenuScreenshot, OwnerDrawnItemShowsLabelAcceleratorAndIconInPlace)
{
    NUBO_REQUIRE_DESKTOP();
    if (RunChild({"sh", "-c", "command -v import >/dev/null"}, kWaitMs) != 0)
        GTEST_SKIP() << "ImageMagick's import is not installed";
    InstallWindowResourceProviders();
    ASSERT_TRUE(RegisterTestClass(u"MenuShotOwner", OwnerProc));
    HWND owner = CreateTestWindow(u"MenuShotOwner", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150);
    ShowWindow(owner, SW_SHOWNORMAL);

    CZR_Menu menu;
    ASSERT_TRUE(menu.Create());
    HMENU sub = CreatePopupMenu();
    AppendMenuW(menu.GetMenu(), MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Path");
    CZR_Menu path(sub);
    ASSERT_TRUE(path.AppendItem(kUnionId, u"Union\tAlt+U"));
    ASSERT_TRUE(path.AppendItem(kUnionId + 1, u"Intersection"));
    ASSERT_TRUE(path.MakeOwnerDraw(false));
    ASSERT_TRUE(path.SetItemIcon(kUnionIcon, 0));

    g_shot = Shot{};
    g_shot.popup = sub;
    g_shot.path = PrivateFolder() + "/menu-shot.png";
    g_shot.started = GetTickCount64();
    SetTimer(owner, kShotTimer, 100, TakeShot);
    EXPECT_EQ(menu.Track(120, 90, 0, 0, owner, nullptr), 0u) << "dismissed";
    KillTimer(owner, kShotTimer);
    ASSERT_EQ(g_shot.importExit, 0) << "import could not take the screen";

    cairo_surface_t* image = cairo_image_surface_create_from_png(g_shot.path.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    const RECT r = g_shot.item;
    ASSERT_GT(r.right - r.left, 300);
    ASSERT_LE(r.right, width);
    ASSERT_LE(r.bottom, height);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const COLORREF menuColour = GetSysColor(COLOR_MENU);
    auto inked = [&](int x, int y) {
        const uint32_t v = *reinterpret_cast<const uint32_t*>(data + size_t(y) * stride + size_t(x) * 4);
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF) != menuColour;
    };
    auto columnInked = [&](int x, int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            if (inked(x, y))
                return true;
        return false;
    };
    int firstText = -1;
    int lastText = -1;
    for (int x = r.left + 17; x < r.right; ++x)
        if (columnInked(x, r.top, r.bottom)) {
            if (firstText < 0)
                firstText = x;
            lastText = x;
        }
    EXPECT_GE(firstText - r.left, 40) << "the label starts 40 pixels in";
    EXPECT_LE(firstText - r.left, 43);
    EXPECT_LE(r.right - lastText, 16) << "the accelerator ends 10 pixels short of the edge";
    EXPECT_GE(r.right - lastText, 11);
    EXPECT_FALSE(columnInked(r.left + 5, r.top, r.top + 3)) << "nothing above the icon";
    EXPECT_TRUE(columnInked(r.left + 5, r.top + 3, r.top + 19)) << "the icon, 3 pixels down";
    cairo_surface_destroy(image);
    DestroyWindow(owner);
}

} // namespace unity_MenuScreenshotTest
