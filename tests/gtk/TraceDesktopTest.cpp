// The trace road on the desktop, through the real main window: a picture placed and selected,
// Ctrl+Shift+T opens "Trace Image" on it, Return presses OK, and the page holds the traced shape,
// selected, in the picture's place.

#include "GtkTestSupport.h"

#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace unity_TraceDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

} // namespace

TEST(TraceDesktop, CtrlShiftTTracesTheSelectedPictureAndOkPlacesIt)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    const fs::path png = home / "disc.png";
    if (RunProgram({"convert", "-size", "60x60", "xc:white", "-fill", "black", "-draw", "circle 30,30 30,8",
                    png.string()}) != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;

    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    w.RegisterMediaImporters();
    ASSERT_TRUE(w.PlaceImageFile(PathOf(png)));
    CZR_NuboPage* page = w.GetDocument()->GetCurrentPage();
    ASSERT_EQ(page->GetSelection().Count(), 1u);
    CZR_NuboObject* picture = page->GetSelection().GetObjects()[0];
    ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
    char16_t title[256] = {};
    GetWindowTextW(w.GetWindow(), title, 256);
    std::string id;
    ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + Utf16ToUtf8(title) + "$"},
                       kWaitMs, &id),
              0);
    id = id.substr(0, id.find('\n'));
    ASSERT_EQ(RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs), 0);
    PumpFor(300);

    // The keys go from a thread of their own while the program's loop (and the dialog's) runs.
    int failed = -1;
    std::thread typist([&] {
        if (RunChild({"xdotool", "key", "--clearmodifiers", "ctrl+shift+t"}, kWaitMs) != 0) {
            failed = 0;
            return;
        }
        std::string dialog;
        if (RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Trace Image$"}, kWaitMs, &dialog) !=
            0) {
            failed = 1;
            return;
        }
        dialog = dialog.substr(0, dialog.find('\n'));
        // OK sits at (404, 301) and is 50 x 14 in the template's 461 x 322 dialog units.
        std::string geometry;
        RunChild({"xdotool", "getwindowgeometry", "--shell", dialog}, kWaitMs, &geometry);
        auto value = [&](const char* key) {
            const size_t at = geometry.find(key);
            return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + std::strlen(key));
        };
        const int width = value("WIDTH=");
        const int height = value("HEIGHT=");
        const std::string x = std::to_string(width * 429 / 461);
        const std::string y = std::to_string(height * 308 / 322);
        if (RunChild({"xdotool", "sleep", "1", "mousemove", "--window", dialog, x, y, "click", "1"}, kWaitMs) != 0)
            failed = 2;
    });
    auto traced = [&] {
        const CZR_NuboSelection& selection = page->GetSelection();
        return selection.Count() == 1 && selection.GetObjects()[0] != picture;
    };
    EXPECT_TRUE(RunProgramLoopUntil(w.GetWindow(), traced, kWaitMs));
    typist.join();
    EXPECT_EQ(failed, -1) << "xdotool run " << failed << " failed";
    ASSERT_TRUE(traced());
    CZR_NuboObject* shape = page->GetSelection().GetObjects()[0];
    EXPECT_NE(shape->GetKind(), kObjectKindImage);
    // The trace lies over the picture it came from.
    PathBox pictureBox;
    PathBox shapeBox;
    picture->UpdateBounds();
    shape->UpdateBounds();
    CZR_NuboObject::GetObjectsBounds({picture}, pictureBox);
    CZR_NuboObject::GetObjectsBounds({shape}, shapeBox);
    EXPECT_GE(shapeBox.minX, pictureBox.minX - 1e-6);
    EXPECT_LE(shapeBox.maxX, pictureBox.maxX + 1e-6);
    EXPECT_GT(shapeBox.maxX - shapeBox.minX, (pictureBox.maxX - pictureBox.minX) / 2);
}

} // namespace unity_TraceDesktopTest
