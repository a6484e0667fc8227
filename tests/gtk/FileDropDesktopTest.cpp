// Files dragged from another program onto the real main window, as a file manager drags them: a
// GTK drag source of its own process (a copy of this test program) offers the file's URI as
// text/uri-list, xdotool drags it onto the canvas, and the file lands where it was let go; a file
// that cannot be read says so, as File > Import does.

#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "geometry/path/PathBox.h"
#include "core/TextConversion.h"
#include "platform/window/Input.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace unity_FileDropDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;
constexpr const char* kSourceVariable = "NUBO_DROP_SOURCE_URI";
constexpr const char* kActionsVariable = "NUBO_DROP_SOURCE_ACTIONS";
constexpr const char* kSourceTitle = "Drop source";
constexpr int kSourceSize = 120;

// ---- The drag source: a window of its own that offers one URI, as a file manager's icon does.

void GiveUri(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer)
{
    const char* uri = std::getenv(kSourceVariable);
    gchar* uris[] = {const_cast<gchar*>(uri), nullptr};
    gtk_selection_data_set_uris(data, uris);
}

void DragEnded(GtkWidget*, GdkDragContext*, gpointer)
{
    gtk_main_quit();
}

bool RunDragSourceIfAsked(int& exitCode)
{
    const char* uri = std::getenv(kSourceVariable);
    if (!uri || !*uri)
        return false;
    exitCode = 1;
    if (!gtk_init_check(nullptr, nullptr))
        return true;
    const char* actions = std::getenv(kActionsVariable);
    const bool all = actions && std::string(actions) == "all";
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), kSourceTitle);
    gtk_window_set_default_size(GTK_WINDOW(window), kSourceSize, kSourceSize);
    GtkWidget* box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), box);
    GtkTargetEntry target{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, &target, 1,
                        all ? GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK | GDK_ACTION_ASK)
                            : GDK_ACTION_COPY);
    g_signal_connect(box, "drag-data-get", G_CALLBACK(GiveUri), nullptr);
    g_signal_connect(box, "drag-end", G_CALLBACK(DragEnded), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    exitCode = 0;
    return true;
}

const bool g_peerAdded = AddPeerRunner(RunDragSourceIfAsked);

std::string Text(int value)
{
    return std::to_string(value);
}

size_t LayerCount(CZR_NuboDocument* document)
{
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    return page && page->GetRoot() ? page->GetRoot()->GetChildCount() : 0;
}

// Every text of a window and its children.
std::u16string AllText(HWND window)
{
    std::u16string text = GetWindowTextString(window);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        text += u"\n" + AllText(child);
    return text;
}

} // namespace

TEST(FileDropDesktop, FilesDraggedFromAnotherProgramLandWhereTheyAreDropped)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    const fs::path svg = home / "square.svg";
    std::ofstream(svg) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1in\" height=\"1in\" viewBox=\"0 0 96 96\">"
                          "<rect x=\"0\" y=\"0\" width=\"96\" height=\"96\" fill=\"#c00\"/></svg>\n";
    const fs::path broken = home / "broken.svg";
    std::ofstream(broken) << "this is no drawing\n";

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
    MoveWindow(w.GetWindow(), 0, 0, 1000, 700, TRUE);
    ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
    CZR_NuboControlMatUI* canvas = w.GetCanvas();
    ASSERT_TRUE(canvas && canvas->GetWindow());
    w.Zoom(1.0, 0, 0);
    w.SetScrollPosition(0, 0);
    PumpFor(500);
    POINT origin{0, 0};
    ClientToScreen(canvas->GetWindow(), &origin);

    // Drags the file from the source window to the canvas point (client pixels).
    auto dragFile = [&](const fs::path& file, const char* actions, POINT to) {
        gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
        ASSERT_TRUE(uri);
        Child source;
        ASSERT_TRUE(StartChild({NUBO_TEST_BINARY},
                               source, {std::string(kSourceVariable) + "=" + uri, std::string(kActionsVariable) + "=" + actions}));
        g_free(uri);
        std::string id;
        ASSERT_EQ(RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", kSourceTitle}, kWaitMs, &id), 0);
        id = id.substr(0, id.find('\n'));
        // The source stands beside the main window.
        ASSERT_EQ(RunChild({"xdotool", "windowmove", id, "1050", "100"}, kWaitMs), 0);
        PumpFor(300);
        auto step = [&](int x, int y) {
            ASSERT_EQ(RunChild({"xdotool", "mousemove", Text(x), Text(y)}, kWaitMs, nullptr, {}, true), 0);
            PumpFor(60);
        };
        const int sourceX = 1050 + kSourceSize / 2, sourceY = 100 + kSourceSize / 2;
        step(sourceX, sourceY);
        ASSERT_EQ(RunChild({"xdotool", "mousedown", "1"}, kWaitMs, nullptr, {}, true), 0);
        PumpFor(100);
        const int toX = origin.x + to.x, toY = origin.y + to.y;
        for (int i = 1; i <= 12; ++i)
            step(sourceX + (toX - sourceX) * i / 12, sourceY + (toY - sourceY) * i / 12);
        step(toX + 1, toY);
        step(toX, toY);
        PumpFor(200);
        ASSERT_EQ(RunChild({"xdotool", "mouseup", "1"}, kWaitMs, nullptr, {}, true), 0);
        EXPECT_EQ(WaitChild(source, kWaitMs, true), 0) << "the drag ended in the source";
    };

    // Copy only, then every action a file manager offers: each drop adds the square with its top
    // left corner where the pointer let go.
    struct Case {
        const char* actions;
        POINT at; // canvas client pixels
    } cases[] = {{"copy", {300, 250}}, {"all", {500, 350}}};
    size_t layers = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actions);
        dragFile(svg, c.actions, c.at);
        EXPECT_TRUE(RunProgramLoopUntil(
            w.GetWindow(), [&] { return LayerCount(w.GetDocument()) == layers + 1; }, kWaitMs));
        ASSERT_EQ(LayerCount(w.GetDocument()), layers + 1);
        CZR_NuboObject* layer = w.GetDocument()->GetCurrentPage()->GetRoot()->GetChild(static_cast<long>(layers));
        PathBox box;
        ASSERT_TRUE(CZR_NuboObject::GetObjectsBounds({layer}, box));
        double x = 0, y = 0;
        canvas->WindowToDocument(c.at.x, c.at.y, x, y);
        EXPECT_NEAR(box.minX, x, 0.02);
        EXPECT_NEAR(box.minY, y, 0.02);
        EXPECT_NEAR(box.maxX - box.minX, 1.0, 0.02);
        ++layers;
        // The square shows on the screen where it was dropped (red, not the mat's colour).
        canvas->Redraw(1);
        PumpFor(500);
        EXPECT_EQ(ScreenPixelOf(canvas->GetWindow(), c.at.x + 40, c.at.y + 40), RGB(0xcc, 0, 0));
    }
    EXPECT_TRUE(fs::exists(svg)) << "a drop offered as a move leaves the file where it was";

    // A file that cannot be read: the message File > Import gives, naming the file (dropped
    // through the window system's drop, which the drags above go through too).
    ASSERT_TRUE(InjectFileDrop({origin.x + 400, origin.y + 300}, {Utf8ToUtf16(broken.string())}));
    std::u16string said;
    EXPECT_TRUE(RunProgramLoopUntil(
        w.GetWindow(),
        [&] {
            HWND box = FindWindowW(nullptr, u"Error");
            if (box && IsWindowVisible(box)) {
                said = AllText(box);
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return false;
            }
            return !said.empty();
        },
        kWaitMs));
    EXPECT_NE(said.find(u"Nothing could be imported from"), std::u16string::npos);
    EXPECT_NE(said.find(u"broken.svg"), std::u16string::npos);
    EXPECT_EQ(LayerCount(w.GetDocument()), layers);
    DestroyWindow(w.GetWindow());
    PumpFor(200);
}

} // namespace unity_FileDropDesktopTest
