// The program itself: without a display it says so and fails; with one it shows its splash screen
// centred on the screen, then its main window titled "Nubovant: Untitled", and ends cleanly when
// that is closed.

#include "GtkTestSupport.h"

#include "core/RegistryKey.h"
#include "core/SystemInfo.h"
#include "imaging/codecs/ImagePng.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/WindowSystem.h"
#include "ui/framework/WindowResourceBridge.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include "tests/support/TestPaths.h"

namespace unity_ProgramStartTest {

using namespace gtktest;

namespace {

constexpr int kWaitMs = 20000;
constexpr unsigned kSplashPicture = 498;
constexpr int kPictureWidth = 300;
constexpr int kPictureHeight = 200;

// The program is built beside the tests: <build>/app/nubovant next to <build>/tests/gtk/gtk_tests.
std::string ProgramPath()
{
    std::string tests = NUBO_TEST_BINARY;
    for (int up = 0; up < 3; ++up) {
        size_t slash = tests.find_last_of('/');
        if (slash == std::string::npos)
            return {};
        tests.resize(slash);
    }
    std::string program = tests + "/app/nubovant";
    return access(program.c_str(), X_OK) == 0 ? program : std::string();
}

// How many of the opaque pixels of the picture (every fourth row and column, away from the lines
// written on it) the screen shows at left, top.
int MatchingPicturePixels(const ScreenImage& screen, const CZR_ImagePng& picture, int left, int top, int& compared)
{
    int matching = 0;
    compared = 0;
    for (int y = 60; y < 170; y += 4)
        for (int x = 0; x < kPictureWidth; x += 4) {
            if (picture.GetAlphaAt(x, y) != 255 || left + x >= screen.width || top + y >= screen.height)
                continue;
            const uint8_t* px = picture.GetPixels() + (size_t(y) * picture.GetWidth() + x) * 4;
            const uint32_t expected = (uint32_t{px[0]} << 16) | (uint32_t{px[1]} << 8) | px[2];
            ++compared;
            if (screen.At(left + x, top + y) == expected)
                ++matching;
        }
    return matching;
}

} // namespace

TEST(DesktopSession, WithoutADisplayItSaysSoAndFails)
{
    std::string program = ProgramPath();
    if (program.empty())
        GTEST_SKIP() << "nubovant is not built";
    std::string output;
    int code = RunChild({program}, kWaitMs, &output, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(code, 1);
    EXPECT_NE(output.find("needs a graphical display"), std::string::npos) << output;
}

TEST(DesktopSession, WithADisplayItShowsTheSplashThenItsWindowAndClosesCleanly)
{
    std::string program = ProgramPath();
    if (program.empty())
        GTEST_SKIP() << "nubovant is not built";
    NUBO_REQUIRE_DESKTOP();
    InstallWindowResourceProviders();
    CZR_ImagePng picture;
    ASSERT_TRUE(picture.LoadResource(kSplashPicture));
    ScreenImage screen;
    ASSERT_TRUE(CaptureScreen(screen));
    const int left = screen.width / 2 - kPictureWidth / 2;
    const int top = screen.height / 2 - kPictureHeight / 2;

    // The splash lives only while start-up works. A version server that takes the connection and
    // never answers holds the start in its version check for the check's whole wait, the splash
    // up, however fast the machine builds the main window.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    {
        CZR_RegistryKey key;
        ASSERT_TRUE(key.CreateSettingsKey(nubo::reg::KEY_WRITE));
        ASSERT_TRUE(key.WriteString(CZR_NuboVersionCheck::kAddressValue, std::u16string(url.begin(), url.end()).c_str()));
    }

    Child nubovant;
    ASSERT_TRUE(StartChild({program}, nubovant));
    // The splash: the picture centred on the screen, the start-up step written in its strip.
    bool splashShown = false;
    int compared = 0;
    ScreenImage splash;
    PumpUntil(
        [&] {
            if (!CaptureScreen(splash))
                return false;
            splashShown = MatchingPicturePixels(splash, picture, left, top, compared) == compared && compared > 100;
            return splashShown || ChildEnded(nubovant);
        },
        kWaitMs);
    ASSERT_TRUE(splashShown) << "the splash never showed: " << nubovant.output;
    int textPixels = 0;
    for (int y = 184; y < 200; ++y)
        for (int x = 10; x < 90; ++x) {
            const uint8_t* px = picture.GetPixels() + (size_t(y) * picture.GetWidth() + x) * 4;
            const uint32_t plain = (uint32_t{px[0]} << 16) | (uint32_t{px[1]} << 8) | px[2];
            if (splash.At(left + x, top + y) != plain)
                ++textPixels;
        }
    EXPECT_GT(textPixels, 20) << "no status text in the strip";
    std::string png = PrivateFolder() + "/splash.png";
    EXPECT_TRUE(WriteScreenPng(png));
    // The check ends (its connection reset), start-up goes on; the next start asks nobody.
    close(listener);
    {
        CZR_RegistryKey key;
        ASSERT_TRUE(key.CreateSettingsKey(nubo::reg::KEY_ALL_ACCESS));
        key.GetKey().DeleteValue(CZR_NuboVersionCheck::kAddressValue);
    }

    std::string found;
    int searched =
        RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Nubovant: Untitled$"}, kWaitMs, &found);
    ASSERT_EQ(searched, 0) << "no main window appeared: " << found << nubovant.output;
    std::string geometry;
    std::istringstream ids(found);
    std::string id;
    ids >> id;
    ASSERT_EQ(RunChild({"xdotool", "getwindowgeometry", "--shell", id}, kWaitMs, &geometry), 0) << geometry;
    int width = 0;
    int height = 0;
    const size_t w = geometry.find("WIDTH=");
    const size_t h = geometry.find("HEIGHT=");
    ASSERT_TRUE(w != std::string::npos && h != std::string::npos) << geometry;
    width = std::stoi(geometry.substr(w + 6));
    height = std::stoi(geometry.substr(h + 7));
    EXPECT_GT(width, kPictureWidth) << geometry;
    EXPECT_GT(height, kPictureHeight) << geometry;
    // Then the splash has gone: the main window (the mat) covers the middle of the screen.
    ScreenImage after;
    EXPECT_TRUE(PumpUntil(
        [&] { return CaptureScreen(after) && MatchingPicturePixels(after, picture, left, top, compared) == 0; },
        kWaitMs))
        << "the splash stayed";
    const size_t xAt = geometry.find("\nX=");
    const size_t yAt = geometry.find("\nY=");
    ASSERT_TRUE(xAt != std::string::npos && yAt != std::string::npos) << geometry;
    const int middleX = std::stoi(geometry.substr(xAt + 3)) + width / 2;
    const int middleY = std::stoi(geometry.substr(yAt + 3)) + height / 2;
    // The canvas shows the mat layer there: its background, the mat's face or the white material.
    const uint32_t middle = after.At(middleX, middleY);
    EXPECT_TRUE(middle == 0xFFF8DBu || middle == 0xC3DAEAu || middle == 0xFFFFFFu) << std::hex << middle;

    // Alt+F4 closes the window the keyboard is in; the program then ends on its own.
    EXPECT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    EXPECT_EQ(RunChild({"xdotool", "key", "--clearmodifiers", "alt+F4"}, kWaitMs), 0);
    EXPECT_EQ(WaitChild(nubovant, kWaitMs), 0) << nubovant.output;
    EXPECT_EQ(nubovant.output.find("CRITICAL"), std::string::npos) << nubovant.output;
    EXPECT_EQ(nubovant.output.find("WARNING"), std::string::npos) << nubovant.output;
}

} // namespace unity_ProgramStartTest
