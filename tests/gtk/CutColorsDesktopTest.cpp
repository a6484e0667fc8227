// The cut colour list on the real desktop: the screen shows the list's own rendering, a click by
// another program in the check column unticks a group and asks for a new preview, and a drag of
// the first row below the last moves its group to the end of the cutting order. Then the same in
// the real main window: "Cut with..." and the "Cut By Color" tab, where the list on screen is its
// own rendering and a click in its check column unticks a group and changes the mat preview.

#include "CutFlowDesktopSupport.h"
#include "GtkTestSupport.h"

#include "core/TextConversion.h"
#include "cutjob/NuboCutByColor.h"
#include "cutjob/NuboCutJob.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/CutterSettings.h"
#include "cutui/NuboCutSettings2Dialog.h"
#include "devices/drivers/DriverMakers.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Dialog.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "ui/controls/ControlDropListAccess.h"
#include "ui/controls/NuboControlCutColors.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

namespace {

// What the user's side needs of "Cut Settings" and what the program's side saw, shared between the
// program's thread (a timer while the dialog runs) and the user's thread (xdotool).
struct ColourTabWatch {
    std::mutex lock;
    CZR_NuboCutSettings2Dialog* dialog = nullptr;
    POINT tab{}, check{}, cancel{};
    bool spotsKnown = false, listCompared = false, clickSent = false, firstUnticked = false, previewChanged = false;
    int listDiffering = -1;
    CZR_NuboCutByColor::CUT_COLOR_GROUP* firstGroup = nullptr;
    std::vector<uint32_t> previewBefore;
    uint64_t shownAt = 0, comparedAt = 0;
};
ColourTabWatch* g_watch = nullptr;

POINT ScreenCentre(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    POINT p{r.right / 2, r.bottom / 2};
    ClientToScreen(window, &p);
    return p;
}

// The window's client area as the screen shows it; empty when the screen cannot be read.
std::vector<uint32_t> OnScreen(HWND window)
{
    ScreenImage shot;
    if (!CaptureScreen(shot))
        return {};
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            const int sx = origin.x + x, sy = origin.y + y;
            pixels.push_back(sx >= 0 && sy >= 0 && sx < shot.width && sy < shot.height ? shot.At(sx, sy) : 0xFF000000);
        }
    return pixels;
}

// Pixels of the list's client area on screen that differ from its own rendering; -1 unreadable.
int ListPixelsDifferingFromScreen(CZR_NuboControlCutColors& list)
{
    ImagePixels rendered;
    if (!list.GetContentSurface().ToImage(rendered))
        return -1;
    RECT client{};
    GetClientRect(list.GetWindow(), &client);
    const std::vector<uint32_t> screen = OnScreen(list.GetWindow());
    if (screen.empty() || client.right <= 0 || client.bottom <= 0)
        return -1;
    int differing = 0;
    for (int y = 0; y < std::min<int>(client.bottom, rendered.height); ++y)
        for (int x = 0; x < std::min<int>(client.right, rendered.width); ++x) {
            const uint8_t* p = &rendered.pixels[(size_t(y) * rendered.width + x) * 4];
            const uint32_t pixel = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            if (screen[size_t(y) * client.right + x] != pixel)
                ++differing;
        }
    return differing;
}

void WatchColourTab(HWND, UINT, UINT_PTR, DWORD)
{
    ColourTabWatch* watch = g_watch;
    if (!watch || !watch->dialog)
        return;
    HWND window = watch->dialog->GetWindow();
    if (!window || !IsWindowVisible(window))
        return;
    std::lock_guard<std::mutex> hold(watch->lock);
    if (!watch->shownAt)
        watch->shownAt = GetTickCount64();
    // Never left hanging: a user's side that lost its way is answered with "Cancel".
    if (GetTickCount64() - watch->shownAt > 3 * kWaitMs) {
        PostMessageW(window, WM_COMMAND, CZR_NuboCutSettings2Dialog::kCancelItem, 0);
        return;
    }
    CZR_NuboCutSettings2Pane_CutByColor& pane = watch->dialog->GetCutByColorPane();
    if (!watch->spotsKnown) {
        HWND tabs = GetDlgItem(window, CZR_NuboCutSettings2Dialog::kTabItem);
        RECT tab{};
        SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
        watch->tab = POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
        ClientToScreen(tabs, &watch->tab);
        watch->cancel = ScreenCentre(GetDlgItem(window, CZR_NuboCutSettings2Dialog::kCancelItem));
        watch->spotsKnown = true;
        return;
    }
    HWND list = pane.GetColorList().GetWindow();
    if (!watch->listCompared) {
        if (!IsWindowVisible(pane.GetWindow()) || !list)
            return;
        if (!watch->comparedAt)
            watch->comparedAt = GetTickCount64();
        // The desktop may still be drawing the tab's first frames: a difference is looked at again a while.
        watch->listDiffering = ListPixelsDifferingFromScreen(pane.GetColorList());
        if (watch->listDiffering != 0 && GetTickCount64() - watch->comparedAt < kWaitMs / 4)
            return;
        std::vector<CZR_NuboCutByColor::CUT_COLOR_GROUP*> groups;
        watch->dialog->GetCutJob()->colourGroups.CopyGroups(groups);
        watch->firstGroup = groups.empty() ? nullptr : groups.front();
        watch->previewBefore = OnScreen(watch->dialog->GetPreview().GetWindow());
        watch->check = POINT{12, 16};
        ClientToScreen(list, &watch->check);
        watch->listCompared = true;
        return;
    }
    // The job's groups live as long as the dialog: looked at only here.
    watch->firstUnticked = watch->firstGroup && !watch->firstGroup->checked;
    if (watch->clickSent && !watch->previewChanged && watch->firstUnticked) {
        const std::vector<uint32_t> now = OnScreen(watch->dialog->GetPreview().GetWindow());
        watch->previewChanged = !now.empty() && now != watch->previewBefore;
    }
}

class ColourTabWorkspace : public cutflowtest::CountingWorkspace {
public:
    bool RunCutSettingsDialog(CZR_Dialog* dialog) override
    {
        if (g_watch)
            g_watch->dialog = dynamic_cast<CZR_NuboCutSettings2Dialog*>(dialog);
        SetTimer(GetWindow(), 0x6302, 100, WatchColourTab);
        const bool ran = CountingWorkspace::RunCutSettingsDialog(dialog);
        KillTimer(GetWindow(), 0x6302);
        if (g_watch) {
            std::lock_guard<std::mutex> hold(g_watch->lock);
            g_watch->dialog = nullptr;
        }
        dialogsRun++;
        return ran;
    }
    std::atomic<int> dialogsRun{0};
};

bool ClickAt(POINT p)
{
    return Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y), "click", "1"});
}

// Waits on the user's side until `ready` holds under the watch's lock.
template <class Ready>
bool WaitFor(ColourTabWatch& watch, Ready ready)
{
    for (int waited = 0; waited < kWaitMs; waited += 20) {
        {
            std::lock_guard<std::mutex> hold(watch.lock);
            if (ready())
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

TEST(CutColorsDesktop, MainWindowCutByColorTabUnticksAGroupAndThePreviewFollows)
{
    NUBO_REQUIRE_DESKTOP();
    namespace fs = std::filesystem;
    InstallWindowResourceProviders();
    const fs::path root = TestFolder();
    fs::create_directories(root / "config");
    ScopedEnvironment configHome("XDG_CONFIG_HOME", (root / "config").c_str());
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(root / "plugins")));
    InstallDriverMakers();
    InstallControlDropListAccess();

    // The cutter's port: a pseudo-terminal nobody reads; the dialog is cancelled, nothing is sent.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
    CZR_NuboCutterCatalogue* users = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
    CZR_NuboCutter* cutter = nullptr;
    for (CZR_NuboCutter* brand : all->cutters)
        if (brand->kind == 3)
            cutter = brand;
    ASSERT_TRUE(cutter);
    CZR_NuboCutterSettings* model = cutter->GetCurrentSettings();
    model->connection_type = kConnectionSerial;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].kind = kConnectionSerial;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
    model->ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(ptsname(master)).c_str());
    users->AddCutter(cutter);
    users->SetCurrentCutter(cutter);

    ColourTabWatch watch;
    g_watch = &watch;
    auto window = std::make_unique<ColourTabWorkspace>();
    ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    ShowWindow(window->GetWindow(), SW_SHOW);
    CZR_NuboDocument* document = window->GetDocument();
    if (!document->GetCurrentPage())
        document->AddPage(true);
    // Three shapes in three colours, each its own group.
    const COLORREF colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<CZR_NuboObject> shape = cutflowtest::Rectangle(96 + i * 192, 96, 192 + i * 192, 192);
        shape->SetFillColor(colours[i]);
        ASSERT_TRUE(document->GetCurrentPage()->AddObject(shape, 0, nullptr));
    }
    PumpFor(300);

    std::atomic<bool> cancelled{false};
    std::thread user([&] {
        if (RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Cut Settings$"}, kWaitMs) != 0)
            return;
        POINT tab{}, check{}, cancel{};
        if (!WaitFor(watch, [&] { return watch.spotsKnown; }))
            return;
        {
            std::lock_guard<std::mutex> hold(watch.lock);
            tab = watch.tab;
            cancel = watch.cancel;
        }
        if (ClickAt(tab) && WaitFor(watch, [&] { return watch.listCompared; })) {
            {
                std::lock_guard<std::mutex> hold(watch.lock);
                check = watch.check;
            }
            if (ClickAt(check)) {
                {
                    std::lock_guard<std::mutex> hold(watch.lock);
                    watch.clickSent = true;
                }
                (void)WaitFor(watch, [&] { return watch.previewChanged; });
            }
        }
        cancelled = ClickAt(cancel);
    });
    PostMessageW(window->GetWindow(), WM_COMMAND, 32780, 0);
    const bool closed = PumpUntil([&] { return window->dialogsRun > 0; }, 5 * kWaitMs);
    user.join();
    g_watch = nullptr;
    close(master);

    EXPECT_TRUE(closed) << "\"Cut Settings\" never closed";
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(watch.listCompared) << "the \"Cut By Color\" tab never showed its list";
    EXPECT_EQ(watch.listDiffering, 0) << "the colour list on screen differs from its own rendering";
    EXPECT_TRUE(watch.firstUnticked) << "the click in the check column unticks the first group";
    EXPECT_TRUE(watch.previewChanged) << "the mat preview on screen did not change";

    window.reset();
    users->SetCurrentCutter(nullptr);
    users->cutters.clear();
    StopCutterCatalogue();
}

} // namespace unity_CutColorsDesktopTest
