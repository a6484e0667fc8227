// File > Print on a print queue of a private CUPS scheduler: the page goes as one picture at the
// printer's resolution to a printer that writes files, named "Untitled" without a file; plain
// shapes on another printer go as vectors with the registration marks of the active cutter where
// the marks' layout puts them, also from the Print buttons of the print-and-cut dialogs; a second
// Print while a job is being finished is told to wait. The dialog starts from the scheduler's queues and default as its own tool lists
// them, offers the project's pages starting with the first; the chosen pages, "outlines only" and
// the copies reach the job. Skipped with the reason where no private scheduler can run.

#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/Cutter.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "cutui/controllers/NuboAmCoZaDialogs.h"
#include "cutui/controllers/NuboHpglPrint2CutDialog.h"
#include "cutui/controllers/PrintCutMarkRecord.h"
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

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// A grey picture (P5, 8 bits) as pdftoppm writes it.
struct GreyPicture {
    int width = 0, height = 0;
    std::string pixels;

    bool Read(const std::string& pgm)
    {
        int maximum = 0;
        if (std::sscanf(pgm.c_str(), "P5 %d %d %d", &width, &height, &maximum) != 3 || width <= 0 || height <= 0 ||
            pgm.size() < size_t(width) * size_t(height))
            return false;
        pixels = pgm.substr(pgm.size() - size_t(width) * size_t(height));
        return true;
    }
    // Pixels with any ink (thin strokes come out grey) in the box, ends included, clipped to the picture.
    size_t InkIn(int left, int top, int right, int bottom) const
    {
        size_t ink = 0;
        for (int y = std::max(top, 0); y <= std::min(bottom, height - 1); ++y)
            for (int x = std::max(left, 0); x <= std::min(right, width - 1); ++x)
                ink += static_cast<unsigned char>(pixels[size_t(y) * size_t(width) + size_t(x)]) < 200;
        return ink;
    }
};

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
        if (markedCutter)
            CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup)->RemoveCutter(markedCutter);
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

    // A second queue of the scheduler on the same capture, for a printer that writes no files.
    void AddPlotterQueue()
    {
        ASSERT_EQ(RunProgram({cupstest::kLpadmin, "-h", scheduler->Socket().string(), "-p", "Plotter", "-E", "-v",
                              "nubocapture:/capture", "-P", (home / "letter100.ppd").string()}),
                  0);
    }

    // The first catalogue cutter with the standard marks made the user's current cutter, its marks
    // in the layout given and switched on.
    CZR_NuboRegMarks* MarkedCutter(int32_t layout)
    {
        CZR_NuboCutterCatalogue* all = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
        CZR_NuboCutterCatalogue* user = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kUserGroup);
        if (!all || !user)
            return nullptr;
        for (CZR_NuboCutter* cutter : all->cutters) {
            auto* marks = cutter ? dynamic_cast<CZR_NuboRegMarks*>(cutter->GetRegMarks()) : nullptr;
            if (!marks)
                continue;
            user->AddCutter(cutter);
            user->SetCurrentCutter(cutter);
            markedCutter = cutter;
            marks->ResetDefaults();
            marks->layout = layout;
            marks->show = true;
            return window->GetActiveCutter() == cutter ? marks : nullptr;
        }
        return nullptr;
    }

    // The next job the capture holds whole, as a file.
    fs::path CapturedJob(const std::string& name)
    {
        std::string bytes;
        for (int waited = 0; waited < 15000 && bytes.find("%%EOF") == std::string::npos; waited += 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            bytes = fs::exists(scheduler->Capture()) ? ReadFileText(scheduler->Capture()) : std::string();
        }
        const fs::path pdf = home / (name + ".pdf");
        WriteFileText(pdf, bytes);
        return pdf;
    }

    // The job's first page at 100 dots per inch.
    GreyPicture Rendered(const fs::path& pdf)
    {
        const fs::path picture = home / "vector";
        RunProgram({"pdftoppm", "-gray", "-r", "100", "-singlefile", pdf.string(), picture.string()});
        GreyPicture grey;
        EXPECT_TRUE(grey.Read(ReadFileText(home / "vector.pgm")));
        return grey;
    }

    fs::path home;
    CZR_NuboCutter* markedCutter = nullptr;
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
    if (hasDefault) {
        EXPECT_EQ(std::vector<std::string>{defaultQueue}, Words(lpstat, "system default destination:", 3)) << lpstat;
    }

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

// Plain shapes on a printer that writes no files go as vectors (no picture in the job): the
// shape where the page has it, filled or as its outline as chosen, with the marks of the three-mark
// layout at its three corners and none at the fourth, or no marks when they are not asked for. On
// a printer that writes files the page goes as a picture with the same marks.
TEST_F(WorkspacePrintTest, PlainShapesPrintAsVectorsWithTheMarksWhereTheLayoutPutsThem)
{
    if (RunProgram({"sh", "-c", "command -v pdftoppm && command -v pdfimages"}) != 0)
        GTEST_SKIP() << "pdftoppm and pdfimages (poppler-utils) are not installed";
    AddPlotterQueue();
    CZR_NuboDocument* document = window->GetDocument();
    document->SetOrientation(kMatVertical, false);
    CZR_NuboObject* shape = document->GetCurrentPage()->GetRoot()->GetChildren().front().get();
    shape->SetFillType(1);
    shape->SetFillColor(0);
    CZR_NuboRegMarks* marks = MarkedCutter(kRegLayoutThreeTop);
    ASSERT_NE(marks, nullptr);
    ASSERT_TRUE(marks->Build(*document, *document->GetCurrentPage()));
    // The mark corners in dots at 100 per inch (document point 0, 0 on the paper's corner).
    const int left = int(std::lround(marks->bounds_left * 100)), right = int(std::lround(marks->bounds_right * 100));
    const int top = int(std::lround(marks->bounds_top * 100)), bottom = int(std::lround(marks->bounds_bottom * 100));
    ASSERT_LT(left, 100);
    ASSERT_GT(right, 300);

    struct Case {
        const char16_t* queue;
        const char16_t* boxes; // outlines only, registration marks, selection only
        bool filled;
        bool withMarks;
    };
    // The printer that writes files gets the page as a picture, with the same marks.
    const Case cases[] = {{u"Plotter", u"010", true, true},
                          {u"Plotter", u"110", false, true},
                          {u"Plotter", u"000", true, false},
                          {u"FileWriter", u"010", true, true}};
    for (const Case& c : cases) {
        const bool vectors = std::u16string(c.queue) == u"Plotter";
        SCOPED_TRACE(Utf16ToUtf8(c.queue) + " " + Utf16ToUtf8(c.boxes));
        fs::remove(scheduler->Capture());
        headless->ScriptChooser(u"print", {c.queue, u"1-1", u"1", c.boxes});
        ASSERT_TRUE(window->Print(nullptr));
        window->WaitForPrintJob();
        EXPECT_EQ(headless->PendingScripts(), 0u) << "no message box, no bounds question";
        const fs::path pdf = CapturedJob("vector");
        EXPECT_EQ(CountLines(CommandOutput("pdfimages -list", pdf)), vectors ? 2u : 3u) << "pictures in the job";
        const GreyPicture page = Rendered(pdf);
        // The rectangle runs from 100 to 300 dots across and 100 to 200 down.
        EXPECT_GT(page.InkIn(98, 140, 102, 160), 0u) << "its left edge";
        EXPECT_GT(page.InkIn(298, 140, 302, 160), 0u) << "its right edge";
        EXPECT_EQ(page.InkIn(120, 205, 270, 240), 0u) << "nothing below it";
        EXPECT_EQ(page.InkIn(150, 140, 250, 160) > 2000, c.filled) << "its inside (2121 dots)";
        // Each mark's arms start near its corner and point inwards; the page is clear around the
        // corner the layout leaves out.
        const size_t topLeft = page.InkIn(left - 2, top - 2, left + 20, top + 20);
        const size_t topRight = page.InkIn(right - 20, top - 2, right + 2, top + 20);
        const size_t bottomRight = page.InkIn(right - 20, bottom - 20, right + 2, bottom + 2);
        const size_t bottomLeft = page.InkIn(left - 20, bottom - 20, left + 20, bottom + 20);
        EXPECT_EQ(topLeft > 0, c.withMarks);
        EXPECT_EQ(topRight > 0, c.withMarks);
        EXPECT_EQ(bottomRight > 0, c.withMarks);
        EXPECT_EQ(bottomLeft, 0u);
        EXPECT_EQ(page.InkIn(0, 0, page.width - 1, top - 10), 0u) << "nothing above the marks";
    }
}

// Print in the print-and-cut wizards (the manual one of the HPGL family and the AM.CO.ZA automatic
// one) prints the page on the chosen queue with the marks, the dialog starting with them checked.
TEST_F(WorkspacePrintTest, ThePrintAndCutDialogsPrintTheDesignWithItsMarks)
{
    if (RunProgram({"sh", "-c", "command -v pdftoppm"}) != 0)
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    AddPlotterQueue();
    CZR_NuboDocument* document = window->GetDocument();
    document->SetOrientation(kMatVertical, false);
    CZR_NuboRegMarks* marks = MarkedCutter(kRegLayoutFour);
    ASSERT_NE(marks, nullptr);
    ASSERT_TRUE(marks->Build(*document, *document->GetCurrentPage()));
    const int left = int(std::lround(marks->bounds_left * 100)), bottom = int(std::lround(marks->bounds_bottom * 100));
    PrintCutMarkRecord record;
    CZR_NuboHpglPrint2CutDialog manual(window.get(), document, nullptr, nullptr, &record);
    CZR_NuboAmCoZaAutoPrint2CutDialog automatic(window.get(), document, nullptr, nullptr, &record);
    const std::pair<const char*, std::function<void()>> prints[] = {{"manual", [&] { manual.OnPrint(); }},
                                                                    {"automatic", [&] { automatic.OnPrint(); }}};
    for (const auto& [name, print] : prints) {
        SCOPED_TRACE(name);
        fs::remove(scheduler->Capture());
        // The queue, the page and one copy; the three boxes as the dialog proposes them.
        headless->ScriptChooser(u"print", {u"Plotter", u"1-1", u"1"});
        print();
        window->WaitForPrintJob();
        EXPECT_EQ(headless->PendingScripts(), 0u);
        const GreyPicture page = Rendered(CapturedJob(name));
        EXPECT_GT(page.InkIn(98, 140, 102, 160), 0u) << "the rectangle's left edge";
        EXPECT_GT(page.InkIn(left - 2, bottom - 20, left + 20, bottom + 2), 0u) << "the bottom-left mark";
    }
}

// The messages the finishing thread posts, shown as the window's loop would show them.
void DispatchPosted()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT)
        DispatchMessageW(&message);
}

// Where the job goes and what becomes of it: a raw queue (no PPD) gets the page as PDF on the
// paper of the user's locale; "Print to File" writes the file the user named, in the form its
// extension names; every queue or file that cannot take the page is named, with why, and nothing
// half-written stays behind.
TEST_F(WorkspacePrintTest, RawQueuesFilesAndRefusalsEachSayWhereThePageWent)
{
    ASSERT_EQ(RunProgram({cupstest::kLpadmin, "-h", scheduler->Socket().string(), "-p", "Raw", "-E", "-v",
                          "nubocapture:/capture"}),
              0);
    ASSERT_EQ(RunProgram({cupstest::kLpadmin, "-h", scheduler->Socket().string(), "-p", "Refusing", "-E", "-v",
                          "nubocapture:/capture", "-P", (home / "letter100.ppd").string()}),
              0);
    ASSERT_EQ(RunProgram({"cupsreject", "-h", scheduler->Socket().string(), "Refusing"}), 0);
    const fs::path folder = home / "chosen folder";
    fs::create_directories(folder);
    struct Case {
        const char* what;
        std::u16string queue;
        const char* told; // a part of the message naming where and why; empty: printed
        fs::path file; // the file written, when one is
        const char* starts; // how the job's bytes start
    };
    const Case cases[] = {
        {"a raw queue takes the page as PDF", u"Raw", "", {}, "%PDF-"},
        {"a PDF file where the user chose", u"file:" + (folder / "mat.pdf").u16string(), "", folder / "mat.pdf", "%PDF-"},
        {"a PostScript file by its extension", u"file:" + (folder / "mat.ps").u16string(), "", folder / "mat.ps", "%!PS"},
        {"a queue that refuses jobs", u"Refusing", "printed on \"Refusing\": ", {}, ""},
        {"a queue the print system does not have", u"Gone", "printed on \"Gone\": ", {}, ""},
        {"a folder that does not exist", u"file:" + (home / "missing" / "mat.pdf").u16string(),
         "written to \"", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(scheduler->Capture());
        const size_t boxes = headless->MessageBoxTexts().size();
        headless->ScriptChooser(u"print", {c.queue, u"1-1", u"1", u"000"});
        if (*c.told)
            headless->ScriptMessageBox(IDOK, Utf8ToUtf16(c.told));
        ASSERT_TRUE(window->Print(nullptr));
        window->WaitForPrintJob();
        DispatchPosted();
        EXPECT_EQ(headless->PendingScripts(), 0u) << "the message was not shown";
        const auto& texts = headless->MessageBoxTexts();
        ASSERT_EQ(texts.size(), boxes + (*c.told ? 1u : 0u));
        if (*c.told) {
            // The why follows the where: something, not an empty reason.
            const std::u16string& text = texts.back();
            const size_t at = text.find(Utf8ToUtf16(c.told));
            ASSERT_NE(at, std::u16string::npos);
            EXPECT_GT(text.size(), at + std::char_traits<char>::length(c.told) + 3) << Utf16ToUtf8(text);
            EXPECT_FALSE(fs::exists(scheduler->Capture()));
            continue;
        }
        std::string bytes;
        if (c.file.empty()) {
            ASSERT_TRUE(cupstest::WaitForFileSize(scheduler->Capture(), 100, 15000));
            bytes = ReadFileText(CapturedJob("raw"));
        } else {
            bytes = ReadFileText(c.file);
        }
        EXPECT_EQ(bytes.rfind(c.starts, 0), 0u) << bytes.substr(0, 16);
    }
    // Only the two files the user named are in the folder: nothing half-written beside them.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"mat.pdf", "mat.ps"}));
    // A file is no queue: the window keeps the last queue it printed on, never a file printer.
    EXPECT_EQ(window->GetPrinter().GetPrinterName().ToUtf8String(), "Refusing");
    // The file, read by poppler, is the one page on the paper of the user's locale.
    if (RunProgram({"sh", "-c", "command -v pdfinfo"}) == 0) {
        const std::string info = CommandOutput("pdfinfo", folder / "mat.pdf");
        EXPECT_EQ(InfoValue(info, "Pages"), "1") << info;
        const std::string size = InfoValue(info, "Page size");
        EXPECT_TRUE(size.find("(A4)") != std::string::npos || size.find("(letter)") != std::string::npos) << info;
    }
}

// A design beyond the paper's printable area is not cut off without a word: the user is asked
// first, OK prints it as it is, Cancel prints nothing; a design that fits is not asked about.
TEST_F(WorkspacePrintTest, ADesignLargerThanThePaperIsToldBeforePrinting)
{
    auto wide = std::make_unique<CZR_NuboObjectShape>();
    wide->OwnPathList().AddRectangle(ShapeRect{96, 96, 11.5 * 96, 2 * 96});
    ASSERT_TRUE(window->AddObjectToPage(std::move(wide), 0, 0, 0));
    const std::u16string asked = u"of the printable area of the paper on \"FileWriter\"";
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "OK" : "Cancel");
        fs::remove(scheduler->Capture());
        const size_t boxes = headless->MessageBoxTexts().size();
        ScriptPrint(false);
        headless->ScriptMessageBox(answer, asked);
        ASSERT_TRUE(window->Print(nullptr));
        window->WaitForPrintJob();
        EXPECT_EQ(headless->PendingScripts(), 0u) << "the user was not asked";
        ASSERT_EQ(headless->MessageBoxTexts().size(), boxes + 1);
        // The design's size, as the user knows it.
        EXPECT_NE(headless->MessageBoxTexts().back().find(u"(10.50 x 1.00 in)"), std::u16string::npos)
            << Utf16ToUtf8(headless->MessageBoxTexts().back());
        // Where it reaches out: its width alone would not say.
        EXPECT_NE(headless->MessageBoxTexts().back().find(u"lies beyond the right edge of"), std::u16string::npos)
            << Utf16ToUtf8(headless->MessageBoxTexts().back());
        EXPECT_EQ(cupstest::WaitForFileSize(scheduler->Capture(), 100, answer == IDOK ? 15000 : 300), answer == IDOK);
    }
}

// The page the user is on is what prints unless the dialog chose others; a design past the paper
// on the pages chosen is asked about, whichever page is shown, and the question names the edges
// that the design's position pushes it past, even when it is smaller than the paper.
TEST_F(WorkspacePrintTest, TheCurrentPagePrintsAndEveryPrintedPageIsMeasured)
{
    CZR_NuboDocument* document = window->GetDocument();
    ASSERT_TRUE(document);
    CZR_NuboPage* second = document->AddPage(true);
    ASSERT_TRUE(second);
    document->SetCurrentPage(second);
    // Small, but placed across the paper's bottom edge (letter, 11 in high).
    auto low = std::make_unique<CZR_NuboObjectShape>();
    low->OwnPathList().AddRectangle(ShapeRect{96, 10.5 * 96, 2 * 96, 12 * 96});
    ASSERT_TRUE(window->AddObjectToPage(std::move(low), 0, 0, 0));
    ASSERT_EQ(document->GetCurrentPage(), second);

    // The dialog answered without a page range: it proposed page 2, the page shown.
    fs::remove(scheduler->Capture());
    headless->ScriptChooser(u"print", {u"FileWriter"});
    headless->ScriptMessageBox(IDOK, u"lies beyond the bottom edge of the printable area");
    ASSERT_TRUE(window->Print(nullptr));
    window->WaitForPrintJob();
    EXPECT_EQ(headless->PendingScripts(), 0u) << "the user was not asked about page 2";
    ASSERT_TRUE(cupstest::WaitForFileSize(scheduler->Capture(), 100, 15000));
    const fs::path job = CapturedJob("current");
    if (RunProgram({"sh", "-c", "command -v pdftoppm"}) == 0) {
        // Page 2's rectangle, at the paper's bottom, not page 1's at the top.
        const GreyPicture page = Rendered(job);
        EXPECT_GT(page.InkIn(0, page.height - 60, page.width / 2, page.height), 0u);
        EXPECT_EQ(page.InkIn(0, 0, page.width, page.height / 2), 0u);
    }

    // Page 1 chosen while page 2 is shown: page 1 fits, so nothing is asked.
    fs::remove(scheduler->Capture());
    const size_t boxes = headless->MessageBoxTexts().size();
    headless->ScriptChooser(u"print", {u"FileWriter", u"1-1"});
    ASSERT_TRUE(window->Print(nullptr));
    window->WaitForPrintJob();
    EXPECT_EQ(headless->MessageBoxTexts().size(), boxes);
    EXPECT_TRUE(cupstest::WaitForFileSize(scheduler->Capture(), 100, 15000));
}

} // namespace unity_WorkspacePrintTest
