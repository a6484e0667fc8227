// An FCM file as the cutters write it (empty name fields, a piece turned and scaled by its matrix)
// imported into the real main window: the canvas on screen shows the canvas's own picture and the
// outline has the size the matrix gives it; a file with nothing readable shows the refusal box and
// places nothing.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "geometry/path/PathBox.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <filesystem>
#include <string>

namespace unity_FcmImportDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

size_t LayerCount(CZR_NuboDocument* document)
{
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    return page && page->GetRoot() ? page->GetRoot()->GetChildCount() : 0;
}

struct LittleEndian {
    std::string data;
    template <typename T> LittleEndian& Put(T v)
    {
        data.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    LittleEndian& Raw(const std::string& raw)
    {
        data += raw;
        return *this;
    }
};

// One piece holding a 10 x 5 mm slot (three lines and a cubic back), its matrix turning it a
// quarter turn and doubling it: 10 mm wide and 21.5 mm tall on the mat. Name, author and
// copyright are empty.
std::string TurnedSlotFile()
{
    LittleEndian path;
    path.Put(uint32_t(4)).Put(uint32_t(2)).Put(uint32_t(2)).Put(uint32_t(0)).Put(uint32_t(63u << 24));
    path.Put(int32_t(-500)).Put(int32_t(-250));
    path.Put(uint32_t(0)).Put(uint32_t(3));
    for (int32_t v : {500, -250, 500, 250, -500, 250})
        path.Put(v);
    path.Put(uint32_t(1)).Put(uint32_t(1));
    for (int32_t v : {-600, 100, -600, -100, -500, -250})
        path.Put(v);
    LittleEndian piece;
    piece.Put(uint32_t(0)).Put(uint32_t(0)).Put(uint32_t(1000)).Put(uint32_t(500)).Put(uint32_t(1));
    for (float m : {0.0f, 2.0f, -2.0f, 0.0f, 8000.0f, 6000.0f})
        piece.Put(m);
    piece.Put(uint32_t(0)).Put(uint32_t(0)).Put(uint32_t(0)).Put(uint32_t(4)).Put(uint8_t(1)).Raw("A01");
    piece.Put(uint32_t(1)).Put(uint32_t(4)).Raw(path.data); // a path size smaller than the path
    LittleEndian section;
    section.Raw(std::string(8, '\0')).Put(uint8_t(0)).Put(uint8_t(0)).Put(uint8_t(0)).Put(uint8_t(3)).Put(uint8_t(3));
    section.Put(uint32_t(2)).Raw("BM").Raw("1WEB").Put(uint32_t(100));
    LittleEndian file;
    file.Raw("#FCM0100").Put(uint32_t(0x17D78401)).Put(uint32_t(section.data.size())).Raw(section.data);
    file.Put(uint32_t(0x10)).Put(uint32_t(0)).Put(uint32_t(29667)).Put(uint32_t(29880)).Put(uint32_t(700));
    file.Put(uint32_t(1)).Put(uint32_t(0)).Put(uint32_t(piece.data.size())).Put(uint32_t(1)).Put(uint16_t(0));
    file.Raw(piece.data);
    return file.data;
}

HWND ShownDialog(const char16_t* caption)
{
    HWND dialog = FindWindowW(nullptr, caption);
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

} // namespace

TEST(FcmImportDesktop, CuttersFileShowsOnTheCanvasAndAnUnreadableOneIsRefused)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    const fs::path slot = home / "slot.fcm";
    WriteFileText(slot, TurnedSlotFile());
    const fs::path damaged = home / "damaged.fcm";
    WriteFileText(damaged, TurnedSlotFile().substr(0, 50));

    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;

    CZR_NuboWorkspaceDialog w;
    ASSERT_TRUE(w.CreateModeless(kWorkspaceTemplate, nullptr));
    ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
    CZR_NuboControlMatUI* canvas = w.GetCanvas();
    ASSERT_TRUE(canvas && canvas->GetWindow());
    w.Zoom(1.0, 0, 0);
    w.SetScrollPosition(0, 0);
    PumpFor(500);
    POINT origin{0, 0};
    ClientToScreen(canvas->GetWindow(), &origin);

    ASSERT_TRUE(w.ImportFcmFile(PathOf(slot)));
    ASSERT_EQ(LayerCount(w.GetDocument()), 1u);
    CZR_NuboObject* layer = w.GetDocument()->GetCurrentPage()->GetRoot()->GetChild(0);
    PathBox box;
    ASSERT_TRUE(CZR_NuboObject::GetObjectsBounds({layer}, box));
    EXPECT_NEAR(box.maxX - box.minX, 10.0 / 25.4, 0.005) << "inches";
    EXPECT_NEAR(box.maxY - box.minY, 21.5 / 25.4, 0.005);
    canvas->Redraw(1);
    PumpFor(800);
    EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);

    // The unreadable file: refused, and the refusal box the import gives is shown and answered.
    EXPECT_FALSE(w.ImportFcmFile(PathOf(damaged)));
    bool shown = false;
    bool reported = false;
    EXPECT_TRUE(RunProgramLoopUntil(
        w.GetWindow(),
        [&] {
            if (!reported) {
                reported = true;
                w.ReportImportFailure(PathOf(damaged));
            }
            if (HWND refusal = ShownDialog(u"Error")) {
                shown = true;
                PostMessageW(refusal, WM_COMMAND, IDOK, 0);
                return false;
            }
            return shown;
        },
        kWaitMs));
    EXPECT_TRUE(shown);
    EXPECT_EQ(LayerCount(w.GetDocument()), 1u);
}

} // namespace unity_FcmImportDesktopTest
