// "Cutter Settings" on the real desktop: an AnaGraph cutter of the user's list on a pseudo-terminal,
// the dialog opened by its menu command and filled in with xdotool as a user would (the units list
// set to "HP-GL", 9 refused with its message, then 1020 for both axes saved); the screen shows the
// dialog's own picture, and the next cut comes out 1020/1016 larger.

#include "CutFlowDesktopSupport.h"
#include "GtkTestSupport.h"
#include "WindowScreenCompare.h"

#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/CutterSettings.h"
#include "devices/base/DriverClock.h"
#include "devices/drivers/DriverMakers.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestSandbox.h"
#include "ui/controls/ControlDropListAccess.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace unity_CutterSettingsDesktopTest {

using namespace gtktest;
using namespace cutflowtest;
namespace fs = std::filesystem;

namespace {

// Plays a user against dialogs by means of a script: a timer on the main window calls RunNextStep,
// which waits for the current step's condition and then runs its action, mostly xdotool clicks and
// keys. The test runs two such scripts in turn, one that changes the resolution and one that
// starts a cut. It then stops the pseudo-terminal, takes the pen moves out of the received bytes
// and measures the rectangle's sides. The script lives in globals, so the list and its index must
// be set before the timer starts.
constexpr int kWaitMs = 20000;
constexpr UINT_PTR kStepTimer = 4406;
constexpr int kCutterSettingsCommand = 33427;
constexpr int kCutWithCommand = 32780;
constexpr int kUnitsItem = 1765;
constexpr int kResolutionXItem = 1766;
constexpr int kResolutionYItem = 1767;
constexpr int kCutButton = 1369;
constexpr int kAnaGraph = 3;

// One step of a script. The timer asks ready again on each tick until it answers true, then act
// runs once; what names the step in the failure message when the wait runs out.
struct Step {
    const char* what;
    std::function<bool()> ready;
    std::function<void()> act;
};

// Global because a timer callback gets no pointer of the test's own. The steps hold references to
// the test's local variables, so they must not run once those are gone; the test stops the timer
// and clears the list inside that scope.
std::vector<Step> g_steps;
size_t g_next = 0;

void RunNextStep(HWND, UINT, UINT_PTR, DWORD)
{
    // An action can pump messages itself, as PumpFor does, and the timer may then fire inside it.
    // Without this flag the next step would start while the present one is still at work.
    static bool running = false;
    if (running || g_next >= g_steps.size() || !g_steps[g_next].ready())
        return;
    running = true;
    // The index moves on before the action runs, so during an action Waiting already names the
    // following step. After the last one g_next equals the size, and further ticks return at once.
    g_steps[g_next++].act();
    running = false;
}

const char* Waiting()
{
    return g_next < g_steps.size() ? g_steps[g_next].what : "nothing";
}

void Xdotool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    // With the program name put in front, arguments[1] is the caller's first word, such as
    // "mousemove", so the caller must pass at least one.
    EXPECT_EQ(RunChild(arguments, kWaitMs), 0) << arguments[1];
}

void ClickItem(HWND dialog, int id, int fromLeft = -1)
{
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // A negative fromLeft means the middle of the item. For an item from 100 to 180 across the
    // screen the click lands at 140, and with fromLeft 8 at 108.
    const long x = fromLeft < 0 ? (r.left + r.right) / 2 : r.left + fromLeft;
    Xdotool({"mousemove", std::to_string(x), std::to_string((r.top + r.bottom) / 2), "click", "1"});
}

void TypeInto(HWND dialog, int id, const std::string& text)
{
    ClickItem(dialog, id, 8);
    // End followed by shift+Home selects the old text, so typing replaces it; otherwise "9" would
    // be added to the "1016" already there.
    Xdotool({"key", "End", "shift+Home", "type", text});
}

std::u16string ItemText(HWND dialog, int id)
{
    char16_t text[128] = {};
    GetDlgItemTextW(dialog, id, text, 128);
    return text;
}

HWND ShownDialog(const char16_t* caption)
{
    HWND dialog = FindWindowW(nullptr, caption);
    // A window that exists but is still hidden counts as absent, because a click on it would land
    // on whatever is shown there.
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}


} // namespace

TEST(CutterSettingsDesktop, HpglResolutionRefusedThenSavedReachesTheNextCut)
{
    NUBO_REQUIRE_DESKTOP();
    DesktopCutRig rig;
    ASSERT_TRUE(rig.started);
    PtyCutter line;
    ASSERT_TRUE(line.Opened());
    CZR_NuboCutter* anagraph = rig.FindBrand([](CZR_NuboCutter* brand) { return brand->kind == kAnaGraph; });
    ASSERT_TRUE(anagraph);
    CZR_NuboCutterSettings* model = rig.UseOnSerialPort(anagraph, line.Port());
    // Starting from 1016 on both axes makes the later 1020 attributable to the dialog alone.
    model->units_inch = model->units_inchx = model->units_inchy = 1016;
    model->tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
    model->tool.blade_offset = 0.0;
    model->tool.blade_overcut = 0.0;

    {
        auto window = std::make_unique<CountingWorkspace>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        HWND main = window->GetWindow();
        SetWindowPos(main, nullptr, 0, 0, 900, 700, SWP_NOZORDER);
        ShowWindow(main, SW_SHOWNORMAL);
        CZR_NuboDocument* document = window->GetDocument();
        if (!document->GetCurrentPage())
            document->AddPage(true);
        // Two inches by one.
        std::unique_ptr<CZR_NuboObject> shape = Rectangle(96, 96, 288, 192);
        ASSERT_TRUE(document->GetCurrentPage()->AddObject(shape, 0, nullptr));
        PumpFor(500);

        HWND dialog = nullptr;
        WindowPixels pixels;
        bool refused = false, openAfterRefusal = false;
        auto listOpenedAt = std::chrono::steady_clock::now();
        g_next = 0;
        g_steps = {
            {"the Cutter Settings dialog", [&] { return (dialog = ShownDialog(u"Cutter Settings")) != nullptr; },
             [&] {
                 // Gives the dialog time to finish drawing before its picture is compared with the
                 // screen.
                 PumpFor(500);
                 pixels = CompareWindowWithScreen(dialog);
                 ClickItem(dialog, kUnitsItem);
                 listOpenedAt = std::chrono::steady_clock::now();
             }},
            {"the units list",
             [&] { return std::chrono::steady_clock::now() - listOpenedAt > std::chrono::milliseconds(500); },
             [&] { Xdotool({"key", "End", "Return"}); }},
            {"the resolution in HP-GL units", [&] { return ItemText(dialog, kResolutionXItem) == u"1016"; },
             [&] {
                 TypeInto(dialog, kResolutionXItem, "9");
                 ClickItem(dialog, IDOK);
             }},
            {"the refusal", [&] { return ShownDialog(u"Invalid Input") != nullptr; },
             [&] {
                 refused = true;
                 Xdotool({"key", "Return"});
             }},
            {"the refusal answered", [&] { return !ShownDialog(u"Invalid Input"); },
             [&] {
                 // The handle is compared too, so a dialog that closed and came up again after the
                 // refusal would not pass.
                 openAfterRefusal = ShownDialog(u"Cutter Settings") == dialog;
                 TypeInto(dialog, kResolutionXItem, "1020");
                 TypeInto(dialog, kResolutionYItem, "1020");
             }},
            {"the typed values",
             [&] {
                 // The keys come from another process, so OK is held back until both boxes really
                 // contain the whole typed number.
                 return ItemText(dialog, kResolutionXItem) == u"1020" && ItemText(dialog, kResolutionYItem) == u"1020";
             },
             [&] { ClickItem(dialog, IDOK); }},
        };
        // The command is only queued here, so the timer is already set when the dialog opens and
        // the steps go on even if the dialog runs a message loop of its own.
        PostMessageW(main, WM_COMMAND, kCutterSettingsCommand, 0);
        SetTimer(main, kStepTimer, 100, RunNextStep);
        // The last step merely clicks OK, so the wait also asks for the dialog to be gone before
        // the model's values are read.
        EXPECT_TRUE(PumpUntil([&] { return g_next == g_steps.size() && !ShownDialog(u"Cutter Settings"); }, 60000))
            << "waiting for " << Waiting();
        KillTimer(main, kStepTimer);
        EXPECT_GT(pixels.compared, 10000) << "the dialog is not on the screen";
        EXPECT_EQ(pixels.differing, 0) << "the screen does not show the dialog's picture";
        EXPECT_TRUE(refused);
        EXPECT_TRUE(openAfterRefusal);
        EXPECT_EQ(model->units_inchx, 1020);
        EXPECT_EQ(model->units_inchy, 1020);

        // The next cut.
        g_next = 0;
        g_steps = {
            {"the Cut Settings dialog", [&] { return (dialog = ShownDialog(u"Cut Settings")) != nullptr; },
             [&] {
                 PumpFor(300);
                 ClickItem(dialog, kCutButton);
             }},
        };
        PostMessageW(main, WM_COMMAND, kCutWithCommand, 0);
        SetTimer(main, kStepTimer, 100, RunNextStep);
        // The script is finished once the cut button is clicked, so the end of the cut is awaited
        // through the window's own count instead of g_next.
        EXPECT_TRUE(PumpUntil([&] { return window->ended > 0; }, 60000)) << "waiting for " << Waiting();
        KillTimer(main, kStepTimer);
        g_steps.clear();
        EXPECT_TRUE(window->reports.empty());
        window.reset();
        PumpFor(200);
    }
    // Bytes may still be on their way through the pseudo-terminal when the cut has ended; the
    // pause lets them arrive before the line is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    line.Stop();
    const std::string received = line.Received();
    // When "IN;" is missing, find gives npos and min turns it into the size, so bytes is empty and
    // the count of sides fails with a message instead of substr throwing.
    const std::string bytes = received.substr(std::min(received.size(), received.find("IN;")));
    // The rectangle's sides are its long strokes (the blade's corner loops are short ones).
    std::regex pen("(PU|PD)(-?[0-9]+),(-?[0-9]+);");
    std::vector<double> sides;
    long lastX = 0, lastY = 0;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), pen); it != std::sregex_iterator(); ++it) {
        const long x = std::stol((*it)[2]), y = std::stol((*it)[3]);
        const double length = std::hypot(double(x - lastX), double(y - lastY));
        // Pen-up moves are not counted, yet they still update the last position, since the next
        // stroke is measured from there. The limit of 500 lies well below the shorter side of
        // about 1020.
        if ((*it)[1] == "PD" && length > 500)
            sides.push_back(length);
        lastX = x;
        lastY = y;
    }
    ASSERT_EQ(sides.size(), 4u) << bytes;
    // Two inches at 1020 units an inch are 2040 and one inch is 1020. At the old 1016 they would
    // be 2032 and 1016, both outside the tolerance of 1.
    EXPECT_NEAR(*std::max_element(sides.begin(), sides.end()), 2040, 1) << bytes;
    EXPECT_NEAR(*std::min_element(sides.begin(), sides.end()), 1020, 1) << bytes;
}

} // namespace unity_CutterSettingsDesktopTest
