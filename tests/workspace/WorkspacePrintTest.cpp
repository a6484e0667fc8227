// File > Print on a print queue of a private CUPS scheduler: the page goes as one picture at the
// printer's resolution to a printer that writes files, named "Untitled" without a file; plain
// shapes on another printer want the vector form; a second Print while a job is being finished is
// told to wait. Skipped with the reason where no private scheduler can run.

#include "cutters/CutterCatalogue.h"
#include "cutui/NuboPrintDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/PrivateCupsScheduler.h"
#include "tests/ui/UiTestSupport.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <cstdlib>
#include <filesystem>
#include <future>
#include "tests/support/TestPaths.h"

namespace unity_WorkspacePrintTest {

extern "C" void cupsSetServer(const char* server);

using namespace uitest;
namespace fs = std::filesystem;

namespace {

const std::string kLetterPpd = std::string(NUBO_TEST_DATA_DIR) + "/print/letter600.ppd";

// The main window whose print jobs wait at their end until the test lets them go.
class PrintWindow : public CZR_NuboWorkspaceDialog {
public:
    void PrintJobFinishing() override
    {
        if (holdJobs)
            release.get_future().wait();
    }
    void Release()
    {
        if (holdJobs && !released)
            release.set_value();
        released = true;
    }
    bool holdJobs = false;
    bool released = false;
    std::promise<void> release;
};

std::string CommandOutput(const std::string& command, const fs::path& file)
{
    const fs::path out = file.parent_path() / "command.txt";
    RunProgram({"sh", "-c", command + " '" + file.string() + "' > '" + out.string() + "' 2>&1"});
    return ReadFileText(out);
}

// The value of a "Name:   value" line of pdfinfo's output.
std::string InfoValue(const std::string& info, const std::string& name)
{
    const size_t at = info.find(name + ":");
    if (at == std::string::npos)
        return {};
    const size_t start = info.find_first_not_of(' ', at + name.size() + 1);
    const size_t end = info.find('\n', at);
    return start == std::string::npos ? std::string() : info.substr(start, end - start);
}

size_t CountLines(const std::string& text)
{
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

} // namespace

class WorkspacePrintTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP() << "a private CUPS scheduler needs root here";
        home = TestFolder();
        fs::create_directories(home / "config");
        environment.push_back(std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (home / "config").c_str()));
        // A 100 dpi letter printer keeps the page's picture small.
        std::string ppd = ReadFileText(kLetterPpd);
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"600dpi", "100dpi"}, {"600 600", "100 100"}})
            for (size_t at = ppd.find(from); at != std::string::npos; at = ppd.find(from, at))
                ppd.replace(at, from.size(), to);
        WriteFileText(home / "letter100.ppd", ppd);
        const std::string socket = (fs::path(SandboxRoot()) / "cups" / "cups.sock").string();
        environment.push_back(std::make_unique<ScopedEnvironment>("CUPS_SERVER", socket.c_str()));
        cupsSetServer(socket.c_str());
        scheduler = std::make_unique<cupstest::PrivateCupsScheduler>("FileWriter", (home / "letter100.ppd").string());
        if (!scheduler->Ready())
            GTEST_SKIP() << "no private CUPS scheduler: " << scheduler->SkipReason();
        GetNuboPreferences().ResetToDefaults();
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(home / "plugins"));
        window = std::make_unique<PrintWindow>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{96, 96, 288, 192});
        ASSERT_TRUE(window->AddObjectToPage(std::move(shape), 0, 0, 0));
    }

    void TearDown() override
    {
        if (window) {
            window->Release();
            window->WaitForPrintJob();
            window.reset();
            StopCutterCatalogue();
        }
        scheduler.reset();
        cupsSetServer(nullptr);
        MSG message;
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }

    // The print dialog answered with Print on the scheduler's queue, page 1, the boxes as given.
    void ScriptPrint(bool outlines)
    {
        headless->ScriptChooser(u"print", {u"FileWriter", u"1-1", u"1", outlines ? u"100" : u"000"});
    }

    fs::path home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    std::unique_ptr<cupstest::PrivateCupsScheduler> scheduler;
    std::unique_ptr<PrintWindow> window;
};

TEST_F(WorkspacePrintTest, AFileWritingPrinterGetsThePageAsOnePicture)
{
    ScriptPrint(false);
    ASSERT_TRUE(window->Print(nullptr));
    window->WaitForPrintJob();
    EXPECT_FALSE(window->IsPrintJobPending());
    ASSERT_TRUE(cupstest::WaitForFileSize(scheduler->Capture(), 100, 15000));
    // The backend may still be writing: the whole file ends with the PDF's end mark.
    std::string bytes;
    for (int waited = 0; waited < 15000; waited += 50) {
        bytes = ReadFileText(scheduler->Capture());
        if (bytes.find("%%EOF") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const fs::path pdf = home / "page.pdf";
    WriteFileText(pdf, bytes);
    if (RunProgram({"sh", "-c", "command -v pdfinfo && command -v pdfimages"}) != 0)
        GTEST_SKIP() << "pdfinfo and pdfimages (poppler-utils) are not installed";
    const std::string info = CommandOutput("pdfinfo", pdf);
    EXPECT_EQ(InfoValue(info, "Title"), "Untitled") << info;
    EXPECT_EQ(InfoValue(info, "Page size").substr(0, 13), "612 x 792 pts") << info;
    const std::string images = CommandOutput("pdfimages -list", pdf);
    EXPECT_EQ(CountLines(images), 3u) << "a header of two lines and one picture:\n" << images;
    EXPECT_EQ(window->GetPrinter().GetPrinterName().ToUtf8String(), "FileWriter");
    EXPECT_DOUBLE_EQ(window->GetPrinter().resolutionX, 100);
}

TEST_F(WorkspacePrintTest, ASecondPrintWhileOneIsFinishingIsToldToWait)
{
    window->holdJobs = true;
    ScriptPrint(false);
    ASSERT_TRUE(window->Print(nullptr));
    EXPECT_TRUE(window->IsPrintJobPending());
    headless->ScriptMessageBoxForString(601, IDOK);
    EXPECT_FALSE(window->Print(nullptr));
    EXPECT_EQ(headless->PendingScripts(), 0u) << "message 601 shown, no dialog";
    window->Release();
    window->WaitForPrintJob();
    EXPECT_FALSE(window->IsPrintJobPending());

    // Cancel prints nothing and leaves no job.
    headless->ScriptChooser(u"print", {});
    EXPECT_TRUE(window->Print(nullptr));
    EXPECT_FALSE(window->IsPrintJobPending());
}

} // namespace unity_WorkspacePrintTest
