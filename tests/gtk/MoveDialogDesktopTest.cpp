// The Move dialog on the desktop through the real main window, driven with xdotool: a selected
// square, Object > Transform > Move..., "Relative Position" with X 1 and Y 0, OK: the square lies
// one inch right and the canvas on screen is its own composed picture; Ctrl+Z puts it back. Then
// Path Offset... shows its preview on the screen, and Cancel leaves the picture from before.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace unity_MoveDialogDesktopTest {

using namespace gtktest;

namespace {

constexpr int kWaitMs = 20000;
constexpr UINT_PTR kStepTimer = 4406;
constexpr int kMoveCommand = 32964;
constexpr int kPathOffsetCommand = 33519;
// The rulers' pointer marks follow the pointer, not the document.
constexpr int kRulerBand = 40;

// Pixels of two pictures of the canvas that differ, the rulers left out.
int PicturesDiffer(const ImagePixels& a, const ImagePixels& b)
{
    if (!a.pixels || !b.pixels || a.width != b.width || a.height != b.height)
        return -1;
    int differing = 0;
    for (int y = kRulerBand; y < a.height; ++y)
        for (int x = kRulerBand; x < a.width; ++x) {
            const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
            if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2])
                ++differing;
        }
    return differing;
}

// The user's next action runs from a timer once what it needs is shown, so it goes on inside the
// dialog's own modal loop.
std::function<bool()> g_step;

void RunStep(HWND, UINT, UINT_PTR, DWORD)
{
    static bool running = false;
    if (running || !g_step)
        return;
    running = true;
    if (g_step())
        g_step = nullptr;
    running = false;
}

void Xdotool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    EXPECT_EQ(RunChild(arguments, kWaitMs), 0) << arguments[1];
}

// Clicks into an edit, clear of its spin arrows, and types over what it holds.
void TypeInto(HWND dialog, int id, const std::string& text)
{
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    Xdotool({"mousemove", std::to_string(r.left + 8), std::to_string((r.top + r.bottom) / 2), "click", "1"});
    Xdotool({"key", "End", "shift+Home", "type", text});
}

// Screen pixels at the canvas's origin that differ from its composed picture, those under the
// rectangle (a dialog over the canvas) and the rulers left out.
int ScreenDiffersOutside(CZR_NuboControlMatUI& canvas, POINT origin, const RECT& covered)
{
    ImagePixels composite;
    ScreenImage shot;
    if (!canvas.GetCompositeSurface().ToImage(composite) || !CaptureScreen(shot))
        return -1;
    const int width = std::min({canvas.GetClientWidth(), shot.width - origin.x, composite.width});
    const int height = std::min({canvas.GetClientHeight(), shot.height - origin.y, composite.height});
    int differing = 0;
    for (int y = kRulerBand; y < height; ++y)
        for (int x = kRulerBand; x < width; ++x) {
            const POINT p{origin.x + x, origin.y + y};
            if (p.x >= covered.left && p.x < covered.right && p.y >= covered.top && p.y < covered.bottom)
                continue;
            const size_t i = (static_cast<size_t>(y) * composite.width + x) * 4;
            const uint32_t pixel = (uint32_t(composite.pixels[i]) << 16) | (uint32_t(composite.pixels[i + 1]) << 8) |
                                   composite.pixels[i + 2];
            if (shot.At(p.x, p.y) != pixel)
                ++differing;
        }
    return differing;
}

double LeftInches(CZR_NuboDocument* document)
{
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    CZR_NuboObject* first = page && page->GetRoot() ? page->GetRoot()->GetChild(0) : nullptr;
    return first ? first->GetCurveBox().minX / 96.0 : -1.0;
}

} // namespace

TEST(MoveDialogDesktop, RelativeMoveThroughTheMenuCommandThenUndo)
{
    NUBO_REQUIRE_DESKTOP();
    const std::filesystem::path home = TestFolder();
    std::filesystem::create_directories(home / "config");
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    {
        CZR_NuboWorkspaceDialog w;
        ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
        HWND window = w.GetWindow();
        CZR_NuboDocument* document = w.GetDocument();
        ASSERT_TRUE(document);
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 192, 192});
        shape->UpdateBounds();
        CZR_NuboObject* square = shape.get();
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        ASSERT_TRUE(document->GetCurrentPage()->AddObject(object, 0, nullptr));
        document->GetCurrentPage()->GetSelection().Select(square, false, false);
        SetWindowPos(window, nullptr, 0, 0, 900, 700, SWP_NOZORDER);
        ShowWindow(window, SW_SHOWNORMAL);
        CZR_NuboControlMatUI* canvas = w.GetCanvas();
        ASSERT_TRUE(canvas && canvas->GetWindow());
        PumpFor(1000);
        std::string id;
        ASSERT_EQ(
            RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &id),
            0);
        id = id.substr(0, id.find('\n'));
        ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);

        // The dialog opens with the list focused: Down picks "Relative Position"; X 1, Y 0, OK.
        int stage = 0;
        HWND dialog = nullptr;
        g_step = [&] {
            dialog = FindWindowW(nullptr, u"Move");
            if (!dialog || !IsWindowVisible(dialog))
                return false;
            if (stage++ == 0) {
                PumpFor(300);
                Xdotool({"key", "Down"});
                return false;
            }
            TypeInto(dialog, 1172, "1");
            TypeInto(dialog, 1173, "0");
            RECT ok{};
            GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
            Xdotool({"mousemove", std::to_string((ok.left + ok.right) / 2), std::to_string((ok.top + ok.bottom) / 2),
                     "click", "1"});
            return true;
        };
        SetTimer(window, kStepTimer, 100, RunStep);
        PostMessageW(window, WM_COMMAND, kMoveCommand, 0);
        EXPECT_TRUE(PumpUntil([&] { return !g_step && std::abs(LeftInches(document) - 2.0) < 1e-6; }, 60000))
            << "the square stands at " << LeftInches(document);
        KillTimer(window, kStepTimer);
        g_step = nullptr;
        EXPECT_FALSE(FindWindowW(nullptr, u"Move") && IsWindowVisible(FindWindowW(nullptr, u"Move")));

        POINT origin{0, 0};
        ClientToScreen(canvas->GetWindow(), &origin);
        canvas->Redraw(1);
        PumpFor(800);
        EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);

        Child typist;
        ASSERT_TRUE(StartChild({"xdotool", "key", "--clearmodifiers", "ctrl+z"}, typist));
        EXPECT_TRUE(RunProgramLoopUntil(window, [&] { return std::abs(LeftInches(document) - 1.0) < 1e-6; }, kWaitMs));
        EXPECT_EQ(WaitChild(typist, kWaitMs, true), 0);

        // Path Offset... previews on the screen; Cancel leaves the picture from before it opened.
        auto compose = [&] {
            canvas->Redraw(1);
            PumpFor(500);
            ImagePixels picture;
            EXPECT_TRUE(canvas->GetCompositeSurface().ToImage(picture));
            return picture;
        };
        const ImagePixels before = compose();
        int previewDiffering = -1;
        int previewOnScreen = -1;
        g_step = [&] {
            dialog = FindWindowW(nullptr, u"Path Offset");
            if (!dialog || !IsWindowVisible(dialog))
                return false;
            const ImagePixels preview = compose();
            PumpFor(500);
            RECT covered{};
            GetWindowRect(dialog, &covered);
            previewOnScreen = ScreenDiffersOutside(*canvas, origin, covered);
            previewDiffering = PicturesDiffer(before, preview);
            RECT cancel{};
            GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancel);
            Xdotool({"mousemove", std::to_string((cancel.left + cancel.right) / 2),
                     std::to_string((cancel.top + cancel.bottom) / 2), "click", "1"});
            return true;
        };
        SetTimer(window, kStepTimer, 100, RunStep);
        PostMessageW(window, WM_COMMAND, kPathOffsetCommand, 0);
        EXPECT_TRUE(PumpUntil(
            [&] {
                HWND shown = FindWindowW(nullptr, u"Path Offset");
                return !g_step && !(shown && IsWindowVisible(shown));
            },
            60000));
        KillTimer(window, kStepTimer);
        g_step = nullptr;
        EXPECT_EQ(previewOnScreen, 0);
        EXPECT_GT(previewDiffering, 100) << "no offset outline was drawn";
        EXPECT_EQ(PicturesDiffer(before, compose()), 0);
        EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);
        EXPECT_EQ(std::abs(LeftInches(document) - 1.0) < 1e-6, true);
        DestroyWindow(window);
        PumpFor(200);
    }
}

} // namespace unity_MoveDialogDesktopTest
