// File > Print on a print queue of a private CUPS scheduler: the page goes as one picture at the
// printer's resolution to a printer that writes files, named "Untitled" without a file; plain
// shapes on another printer want the vector form; a second Print while a job is being finished is
// told to wait. The dialog starts from the scheduler's queues and default as its own tool lists
// them, offers the project's pages starting with the first; the chosen pages, "outlines only" and
// the copies reach the job. Skipped with the reason where no private scheduler can run.

#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutui/NuboPrintDialog.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "platform/print/CupsPrinters.h"
#include "platform/print/PrinterMetrics.h"
#include "platform/window/PrintDialog.h"
#include "platform/window/WindowConstants.h"
#include "tests/support/PrivateCupsScheduler.h"
#include "tests/ui/UiTestSupport.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <future>
#include <thread>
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

// Lines of "lpstat" output naming the queues ("printer Q is idle...") and the default.
std::vector<std::string> Words(const std::string& text, const std::string& lead, size_t index)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        if (line.rfind(lead, 0) == 0) {
            std::vector<std::string> words;
            size_t w = 0;
            while (w < line.size()) {
                const size_t space = std::min(line.find(' ', w), line.size());
                if (space > w)
                    words.push_back(line.substr(w, space - w));
                w = space + 1;
            }
            if (words.size() > index)
                out.push_back(words[index]);
        }
        at = end + 1;
    }
    return out;
}

// Dark pixels of a PGM picture ("P5" with 8-bit grey).
size_t DarkPixels(const std::string& pgm)
{
    size_t fields = 0, at = 0;
    while (fields < 4 && at < pgm.size()) {
        while (at < pgm.size() && (pgm[at] == ' ' || pgm[at] == '\n' || pgm[at] == '\r' || pgm[at] == '\t'))
            ++at;
        while (at < pgm.size() && !(pgm[at] == ' ' || pgm[at] == '\n' || pgm[at] == '\r' || pgm[at] == '\t'))
            ++at;
        ++fields;
    }
    size_t dark = 0;
    for (size_t i = at + 1; i < pgm.size(); ++i)
        dark += static_cast<unsigned char>(pgm[i]) < 128;
    return dark;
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

TEST_F(WorkspacePrintTest, TheDialogOffersTheSchedulersQueuesAndPrintsTheChosenPages)
{
    // What the scheduler's own tool lists is what the dialog starts from.
    const fs::path listing = home / "lpstat.txt";
    RunProgram({"sh", "-c", "lpstat -p -d > '" + listing.string() + "' 2>&1"});
    const std::string lpstat = ReadFileText(listing);
    std::vector<std::string> queues;
    ASSERT_TRUE(nubo::print::ListPrinters(queues));
    EXPECT_EQ(queues, Words(lpstat, "printer ", 1)) << lpstat;
    std::string defaultQueue;
    const bool hasDefault = nubo::print::GetDefaultPrinter(defaultQueue);
    if (hasDefault)
        EXPECT_EQ(std::vector<std::string>{defaultQueue}, Words(lpstat, "system default destination:", 3)) << lpstat;

    // Three pages: the dialog offers 1 to 3 and starts with 1 to 1.
    headless->ScriptDialog(263, [](HWND page) { SendMessageW(page, WM_COMMAND, IDOK, 0); }); // as proposed
    window->AddPage();
    headless->ScriptDialog(263, [](HWND page) { SendMessageW(page, WM_COMMAND, IDOK, 0); }); // as proposed
    window->AddPage();
    ASSERT_EQ(window->GetDocument()->GetPageCount(), 3u);
    window->GetDocument()->SetCurrentPage(window->GetDocument()->GetPages().front().get());
    PrintDialogChoice offered;
    SetPrintDialogPresenter([&offered](HWND, PrintDialogChoice& choice) {
        offered = choice;
        return false;
    });
    EXPECT_TRUE(window->Print(nullptr));
    SetPrintDialogPresenter(nullptr);
    EXPECT_EQ(offered.maxPage, 3);
    EXPECT_EQ(offered.fromPage, 1);
    EXPECT_EQ(offered.toPage, 1);
    // The window has used no queue yet: the scheduler's default is preselected.
    EXPECT_EQ(offered.printer, hasDefault ? Utf8ToUtf16(defaultQueue) : std::u16string()) << lpstat;
    EXPECT_FALSE(window->IsPrintJobPending());

    if (RunProgram({"sh", "-c", "command -v pdfinfo && command -v pdftoppm"}) != 0)
        GTEST_SKIP() << "pdfinfo and pdftoppm (poppler-utils) are not installed";
    // The page's shape filled black: printed whole it covers its inside; with "outlines only"
    // only its outline is dark.
    CZR_NuboObject* shape = window->GetDocument()->GetCurrentPage()->GetRoot()->GetChildren().front().get();
    shape->SetFillType(1);
    shape->SetFillColor(0);
    size_t dark[2] = {0, 0};
    for (int outlines = 0; outlines < 2; ++outlines) {
        fs::remove(scheduler->Capture());
        headless->ScriptChooser(u"print", {u"FileWriter", u"1-1", u"1", outlines ? u"100" : u"000"});
        ASSERT_TRUE(window->Print(nullptr));
        window->WaitForPrintJob();
        ASSERT_TRUE(cupstest::WaitForFileSize(scheduler->Capture(), 100, 15000));
        std::string bytes;
        for (int waited = 0; waited < 15000; waited += 50) {
            bytes = ReadFileText(scheduler->Capture());
            if (bytes.find("%%EOF") != std::string::npos)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        const fs::path pdf = home / "pages.pdf";
        WriteFileText(pdf, bytes);
        EXPECT_EQ(InfoValue(CommandOutput("pdfinfo", pdf), "Pages"), "1");
        const fs::path picture = home / "page";
        RunProgram({"sh", "-c", "pdftoppm -gray -r 50 -singlefile '" + pdf.string() + "' '" + picture.string() + "'"});
        dark[outlines] = DarkPixels(ReadFileText(home / "page.pgm"));
    }
    // Pages 2 to 3 of the three: a job of two pages.
    fs::remove(scheduler->Capture());
    headless->ScriptChooser(u"print", {u"FileWriter", u"2-3", u"1", u"000"});
    ASSERT_TRUE(window->Print(nullptr));
    window->WaitForPrintJob();
    std::string twoPages;
    for (int waited = 0; waited < 15000 && twoPages.find("%%EOF") == std::string::npos; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        twoPages = ReadFileText(scheduler->Capture());
    }
    WriteFileText(home / "two.pdf", twoPages);
    EXPECT_EQ(InfoValue(CommandOutput("pdfinfo", home / "two.pdf"), "Pages"), "2");

    // Two copies: the job asks the queue for them (the scheduler keeps each job's attributes, in
    // the printing protocol's encoding, in its control file: "copies" holding the integer 2).
    headless->ScriptChooser(u"print", {u"FileWriter", u"1-1", u"2", u"000"});
    ASSERT_TRUE(window->Print(nullptr));
    window->WaitForPrintJob();
    const std::string twoCopies = std::string("copies") + std::string("\x00\x04\x00\x00\x00\x02", 6);
    // The scheduler writes its control files a little later: looked at until all four are there.
    int withTwoCopies = 0, jobs = 0;
    for (int waited = 0; waited < 15000 && (jobs < 4 || withTwoCopies < 1); waited += 100) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        withTwoCopies = jobs = 0;
        for (const auto& entry : fs::directory_iterator(fs::path(SandboxRoot()) / "cups" / "spool"))
            if (entry.path().filename().string().rfind("c", 0) == 0) {
                ++jobs;
                withTwoCopies += ReadFileText(entry.path()).find(twoCopies) != std::string::npos;
            }
    }
    EXPECT_EQ(jobs, 4);
    EXPECT_EQ(withTwoCopies, 1);
    EXPECT_GT(dark[0], 1000u) << "the filled rectangle, 2 x 1 inches at 50 dpi";
    EXPECT_LT(dark[1] * 4, dark[0]) << "outlines only leaves the inside white";
}

} // namespace unity_WorkspacePrintTest
