// File > Print on the real desktop: the main window with a rectangle on its page, a private CUPS
// scheduler whose default queue captures its jobs, GTK's print dialog answered with Return by
// xdotool. The page reaches the queue as vectors (no picture in the job) with the rectangle where
// the page has it.

#include "CutFlowDesktopSupport.h"
#include "GtkTestSupport.h"

#include "document/NuboDocument.h"
#include "document/NuboPage.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/PrivateCupsScheduler.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestSandbox.h"

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

namespace unity_VectorPrintDesktopTest {

extern "C" void cupsSetServer(const char* server);

using namespace gtktest;
using namespace cutflowtest;
namespace fs = std::filesystem;

constexpr int kWaitMs = 20000;
constexpr int kPrintCommand = 57607;

TEST(VectorPrintDesktop, PlainShapesReachTheQueueAsVectors)
{
    NUBO_REQUIRE_DESKTOP();
    if (geteuid() != 0)
        GTEST_SKIP() << "a private CUPS scheduler needs root here";
    if (RunChild({"sh", "-c", "command -v pdftoppm && command -v pdfimages"}, kWaitMs) != 0)
        GTEST_SKIP() << "pdftoppm and pdfimages (poppler-utils) are not installed";
    const std::string socket = (fs::path(SandboxRoot()) / "cups" / "cups.sock").string();
    setenv("CUPS_SERVER", socket.c_str(), 1);
    cupsSetServer(socket.c_str());
    {
        cupstest::PrivateCupsScheduler scheduler("Plotter", std::string(NUBO_TEST_DATA_DIR) + "/print/letter600.ppd");
        if (!scheduler.Ready()) {
            unsetenv("CUPS_SERVER");
            cupsSetServer(nullptr);
            GTEST_SKIP() << "no private CUPS scheduler: " << scheduler.SkipReason();
        }
        ASSERT_EQ(RunChild({cupstest::kLpadmin, "-h", socket, "-d", "Plotter"}, kWaitMs), 0);
        DesktopCutRig rig;
        ASSERT_TRUE(rig.started);
        auto window = std::make_unique<CZR_NuboWorkspaceDialog>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        ShowWindow(window->GetWindow(), SW_SHOW);
        CZR_NuboDocument* document = window->GetDocument();
        document->SetOrientation(kMatVertical, false);
        if (!document->GetCurrentPage())
            document->AddPage(true);
        std::unique_ptr<CZR_NuboObject> shape = Rectangle(96, 96, 288, 192);
        ASSERT_TRUE(document->GetCurrentPage()->AddObject(shape, 0, nullptr));
        PumpFor(300);

        // The user's side: the dialog comes up with the default queue chosen; once GTK has listed
        // the scheduler's queues, Return prints.
        std::thread user([&] {
            std::string found;
            if (RunChild({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Print$"}, kWaitMs, &found) != 0)
                return;
            std::istringstream ids(found);
            std::string id;
            ids >> id;
            RunChild({"xdotool", "windowfocus", "--sync", id}, kWaitMs);
            // Return prints once the queue is listed and chosen; until then it does nothing.
            for (int attempt = 0; attempt < 40; ++attempt) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                if (RunChild({"xdotool", "search", "--onlyvisible", "--name", "^Print$"}, kWaitMs) != 0)
                    break;
                RunChild({"xdotool", "key", "--clearmodifiers", "Return"}, kWaitMs);
            }
        });
        PostMessageW(window->GetWindow(), WM_COMMAND, kPrintCommand, 0);
        std::string bytes;
        PumpUntil(
            [&] {
                bytes = fs::exists(scheduler.Capture()) ? ReadFileText(scheduler.Capture()) : std::string();
                return bytes.find("%%EOF") != std::string::npos;
            },
            30000);
        user.join();
        window->WaitForPrintJob();
        window.reset();

        ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
        const fs::path folder = TestFolder();
        const fs::path pdf = folder / "desktop.pdf";
        WriteFileText(pdf, bytes);
        std::string images;
        RunChild({"pdfimages", "-list", pdf.string()}, kWaitMs, &images);
        EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << "no picture in the job:\n" << images;
        ASSERT_EQ(RunChild({"pdftoppm", "-gray", "-r", "72", "-singlefile", pdf.string(), (folder / "page").string()},
                           kWaitMs),
                  0);
        const std::string pgm = ReadFileText(folder / "page.pgm");
        int width = 0, height = 0, maximum = 0;
        ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d", &width, &height, &maximum), 3);
        const std::string pixels = pgm.substr(pgm.size() - size_t(width) * size_t(height));
        auto ink = [&](int x, int y) { return static_cast<unsigned char>(pixels[size_t(y) * width + x]) < 200; };
        // The rectangle, filled as a new shape is, 1 to 3 inches across and 1 to 2 down; the paper
        // around it clear.
        EXPECT_TRUE(ink(74, 108));
        EXPECT_TRUE(ink(144, 108));
        EXPECT_TRUE(ink(214, 108));
        for (const auto& [x, y] :
             {std::pair{66, 108}, std::pair{222, 108}, std::pair{144, 66}, std::pair{144, 150}, std::pair{300, 300}})
            EXPECT_FALSE(ink(x, y)) << x << ", " << y;
    }
    unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

} // namespace unity_VectorPrintDesktopTest
