// The program's numbers in a German session (de_DE.UTF-8, whose decimal mark is a comma) on the
// real GTK back end. A copy of this test program plays the program's start: the locale as
// app/main.cpp sets it, then GTK on the display. There the numbers the program reads, types,
// shows and stores are what they are under C: the Preferences dialog's OK keeps every value it
// did not touch and takes a typed "2,5" as 2.5; the typed-value reader of the object dialogs takes
// "." and "," and refuses a word; a number written for a cutter keeps its point.

#include "GtkTestSupport.h"

#include "core/RegistryKey.h"
#include "dialogs/objects/NuboTransformDialogs.h"
#include "dialogs/preferences/NuboOptionsDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "dialogs/preferences/NuboPreferencesHost.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/ControlEditBox.h"
#include "ui/framework/WindowResourceBridge.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace unity_DecimalCommaDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

// The same test binary takes two parts. The test starts itself again with an environment variable
// that holds a report path, and the peer runner in that second process sees the variable, makes
// its checks, writes the report and sets the exit code. Within the peer, a timer callback works
// the modal Preferences dialog, sharing its state through g_driver. The test then judges both the
// exit code and the report's text.
constexpr const char* kPeerVariable = "NUBO_DECIMAL_COMMA_PEER";
constexpr int kWaitMs = 20000;
constexpr int kNudgeBox = 1216;
constexpr int kArrowKeyBox = 1217;
constexpr int kShadowSizeBox = 1188;

class PeerHost : public CZR_NuboPreferencesHost {
public:
    HWND GetWindow() override { return nullptr; }
    void ApplyPreferences() override {}
    void RedrawCanvas(int) override {}
    int GetDocumentUnit() override { return 0; } // inches: the boxes show the stored values
    uint32_t GetMatPreviewFlags() override { return 0; }
    void SetCanvasPreviewFlags(uint32_t) override {}
    void EndPreviewMode(bool) override {}
    void RebuildWorkspaceMenu() override {}
};

// What the peer shares with its timer callback, which receives no pointer of ours. The dialog and
// start time must be set before the timer starts, and the dialog must live as long as the timer
// does.
struct DialogDriver {
    CZR_NuboOptionsDialog* dialog = nullptr;
    uint64_t started = 0;
    std::string nudgeShown;
};
DialogDriver g_driver;

std::string Narrow(HWND window)
{
    char16_t text[128] = {};
    GetWindowTextW(window, text, 128);
    std::string out;
    // Each UTF-16 unit is cut down to one char, so this is right for plain ASCII such as "0.010
    // in" and not for other text.
    for (const char16_t* c = text; *c; ++c)
        out.push_back(static_cast<char>(*c));
    return out;
}

// Once the dialog shows: a comma typed into the nudge box, the others left alone, then OK.
void DriveDialog(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    HWND box = FindWindowW(nullptr, u"Preferences");
    if (!box || !IsWindowVisible(box)) {
        // After 20 seconds without a visible dialog the polling stops for good.
        if (GetTickCount64() - g_driver.started > kWaitMs)
            KillTimer(hwnd, id);
        return;
    }
    // Stopped before anything is changed, so a later tick cannot type again or post a second OK.
    KillTimer(hwnd, id);
    HWND pane = g_driver.dialog->GetEditPane().GetWindow();
    // The shown text has to be read before the next line replaces it.
    g_driver.nudgeShown = Narrow(GetDlgItem(pane, kNudgeBox));
    SetWindowTextW(GetDlgItem(pane, kNudgeBox), u"2,5");
    // Posted, not sent, so this callback returns before the dialog deals with OK.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

bool Near(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

// Returns false when the variable is unset or empty, and the process goes on as an ordinary test
// run. Returning true means this process was the peer, with exit code 0 when all checks held, 1
// when one failed and 2 when GTK could not start. A failed check is noted and the rest still run,
// so one report shows them all.
bool RunDecimalCommaPeerIfAsked(int& exitCode)
{
    const char* reportPath = std::getenv(kPeerVariable);
    if (!reportPath || !*reportPath)
        return false;
    std::ostringstream report;
    int failures = 0;
    auto check = [&](bool ok, const std::string& what) {
        report << (ok ? "ok " : "FAILED ") << what << "\n";
        failures += ok ? 0 : 1;
    };
    // As the program's entry does.
    std::setlocale(LC_ALL, "");
    // This must follow the LC_ALL call, which sets the numeric category from the environment as
    // well; the other way round the comma would come back.
    std::setlocale(LC_NUMERIC, "C");
    const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
    std::string message;
    if (!StartGtkBackend(message)) {
        std::ofstream(reportPath) << "no desktop: " << message << "\n";
        exitCode = 2;
        return true;
    }
    check(ctype.rfind("de_DE", 0) == 0, "the session's own locale is taken (" + ctype + ")");
    // Asked after the back end has started, because GTK's own start can set the locale from the
    // environment again.
    check(std::string(std::setlocale(LC_NUMERIC, nullptr)) == "C", "numbers stay in the C form once GTK runs");
    char written[32];
    std::snprintf(written, sizeof written, "PW%.3f", 0.35);
    check(std::string(written) == "PW0.350", std::string("a pen width written for a cutter: ") + written);

    double value = 0;
    check(ReadDecimalNumber(u"120.5", value) == 5 && Near(value, 120.5), "\"120.5\" typed is 120.5");
    value = 0;
    // The result is the number of characters used: "120,5" is five, and reading stops at the space
    // before the unit. A word gives 0.
    check(ReadDecimalNumber(u"120,5 mm", value) == 5 && Near(value, 120.5), "\"120,5 mm\" typed is 120.5");
    check(ReadDecimalNumber(u"abc", value) == 0, "a word is no number");
    const std::optional<double> point = ReadTypedValue(u"1.25", -100, 100);
    const std::optional<double> comma = ReadTypedValue(u" 1,25 mm", -100, 100);
    check(point && Near(*point, 1.25), "the object dialogs take \"1.25\"");
    check(comma && Near(*comma, 1.25), "the object dialogs take \"1,25 mm\"");
    check(!ReadTypedValue(u"1.2.5", -100, 100) && !ReadTypedValue(u"eins", -100, 100),
          "the object dialogs refuse what is no number");

    // Preferences > OK: what was not touched is kept exactly, the typed comma is taken.
    nubo::reg::Store::ResetDefault();
    InstallWindowResourceProviders();
    CZR_NuboPreferences prefs;
    // These values all have a fraction, so a reader that expects a comma and stops at the point
    // would turn 0.125 into 0 and be noticed.
    prefs.nudge_increment = 0.01;
    prefs.arrow_key_increment = 0.125;
    prefs.default_shadow_size = 0.05;
    prefs.angle_constrain = 22.5;
    PeerHost host;
    {
        CZR_NuboOptionsDialog dialog(&host, prefs, 1);
        g_driver.dialog = &dialog;
        g_driver.started = GetTickCount64();
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, DriveDialog);
        const int result = dialog.RunModal(kOptionsDialogTemplate, nullptr);
        KillTimer(nullptr, timer);
        check(result == IDOK, "the Preferences dialog ends with OK");
    }
    check(g_driver.nudgeShown == "0.010 in", "the nudge box shows \"" + g_driver.nudgeShown + "\"");
    check(Near(prefs.nudge_increment, 2.5), "the typed \"2,5\" is stored as 2.5: " + std::to_string(prefs.nudge_increment));
    check(Near(prefs.arrow_key_increment, 0.125), "the arrow key step is kept: " + std::to_string(prefs.arrow_key_increment));
    check(Near(prefs.default_shadow_size, 0.05), "the shadow size is kept: " + std::to_string(prefs.default_shadow_size));
    check(Near(prefs.angle_constrain, 22.5), "the constrain angle is kept: " + std::to_string(prefs.angle_constrain));
    check(prefs.SaveToRegistry(), "the preferences are stored");
    // A fresh object is filled from the store, so the numbers are tested through their stored form
    // and not from memory.
    CZR_NuboPreferences read;
    read.LoadFromRegistry();
    check(Near(read.arrow_key_increment, 0.125) && Near(read.nudge_increment, 2.5),
          "and read back the same: " + std::to_string(read.arrow_key_increment));
    // Written at the very end, so a peer that stops earlier leaves no report of its checks for the
    // test to find.
    std::ofstream(reportPath) << report.str();
    exitCode = failures == 0 ? 0 : 1;
    return true;
}

// The variable exists for its initialiser, which registers the runner during static
// initialisation, before main begins.
const bool g_peerAdded = AddPeerRunner(RunDecimalCommaPeerIfAsked);

bool HasGermanLocale()
{
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string it returned. It
    // is put back below, so that trying the German locale does not change how later tests read
    // numbers.
    const std::string saved = before ? before : "C";
    const bool there = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    std::setlocale(LC_NUMERIC, saved.c_str());
    return there;
}

} // namespace

TEST(DecimalCommaDesktop, NumbersAreTheSameInAGermanSessionOnTheDesktop)
{
    NUBO_REQUIRE_DESKTOP();
    if (!HasGermanLocale())
        GTEST_SKIP() << "no de_DE.UTF-8 locale here (tools/common.sh generates it as root)";
    const fs::path folder = fs::path(PrivateFolder()) / "decimal-comma";
    fs::create_directories(folder / "config");
    const fs::path reportPath = folder / "report.txt";
    std::string output;
    // The peer gets twice the usual time, since waiting for its dialog may take up to 20 seconds
    // by itself.
    const int code = RunChild({"/proc/self/exe"}, kWaitMs * 2, &output,
                              {std::string(kPeerVariable) + "=" + reportPath.string(), "LC_ALL=de_DE.UTF-8",
                               "LANG=de_DE.UTF-8", "XDG_CONFIG_HOME=" + (folder / "config").string()});
    std::ifstream in(reportPath);
    std::stringstream report;
    report << in.rdbuf();
    EXPECT_EQ(code, 0) << report.str() << output;
    // Exit code 0 alone could also come from a copy that never took the peer's part; this line in
    // the report proves that it did, and under the German locale.
    EXPECT_NE(report.str().find("ok the session's own locale"), std::string::npos) << report.str() << output;
}

} // namespace unity_DecimalCommaDesktopTest
