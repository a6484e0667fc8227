// Files dropped on the real main window on the desktop: the drop message places a PDF page's or a DXF
// drawing's shapes at the placement point and the canvas region of the screen shows what the headless
// picture does; a damaged GSD file is refused with a message box and changes nothing; the page
// chooser of a PDF of two pages says why a page is refused. The FCM Batch
// Convert dialog shows on screen what it renders and converts an SVG file dropped on it.

#include "CanvasScreenCompare.h"
#include "GtkTestSupport.h"

#include "canvas/NuboControlMatUI.h"
#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "cutui/NuboBatchFcmDialog.h"
#include "dialogs/files/NuboImportPdfDialog.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "formats/pdf/PdfParser.h"
#include "geometry/path/PathBox.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "tests/formats/PdfTestDocuments.h"
#include "tests/support/TestSandbox.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/framework/WindowResourceBridge.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace unity_PdfDropDesktopTest {

using namespace gtktest;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;

// A one-page PDF (200 x 100 points), by default of two filled shapes, its cross-reference table exact.
std::string ShapesPdf(const std::string& content = "1 0 0 rg 10 10 60 60 re f 0 0 1 rg 100 10 m 180 10 l 140 90 l h f")
{
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"};
    std::string out = "%PDF-1.4\n";
    std::string table = "xref\n0 5\n0000000000 65535 f \n";
    for (size_t i = 0; i < objects.size(); ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", out.size());
        table += line;
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t start = out.size();
    return out + table + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
}

// A closed 2 x 1 rectangle written by ezdxf (inches); false when ezdxf cannot run here.
bool WriteEzdxfRectangle(const fs::path& path)
{
    const std::string script = "import sys, ezdxf\n"
                               "d = ezdxf.new()\n"
                               "d.header['$INSUNITS'] = 1\n"
                               "d.modelspace().add_lwpolyline([(0, 0), (2, 0), (2, 1), (0, 1)], close=True)\n"
                               "d.saveas(sys.argv[1])\n";
    return RunChild({"/usr/bin/python3", "-c", script, path.string()}, kWaitMs) == 0 && fs::exists(path);
}

size_t LayerCount(CZR_NuboDocument* document)
{
    CZR_NuboPage* page = document ? document->GetCurrentPage() : nullptr;
    return page && page->GetRoot() ? page->GetRoot()->GetChildCount() : 0;
}

// The main window on the desktop with the cutter catalogue, its home a private folder.
struct DesktopWindow {
    fs::path home = TestFolder();
    std::optional<ScopedEnvironment> homeVariable, config;
    CZR_NuboWorkspaceDialog w;
    CZR_NuboControlMatUI* canvas = nullptr;
    POINT origin{0, 0};

    bool Open()
    {
        fs::create_directories(home / "config");
        homeVariable.emplace("HOME", home.c_str());
        config.emplace("XDG_CONFIG_HOME", (home / "config").c_str());
        InstallWindowResourceProviders();
        GetNuboPreferences().ResetToDefaults();
        if (!StartCutterCatalogue(PathOf(home / "plugins")) || !w.CreateModeless(kWorkspaceTemplate, nullptr))
            return false;
        ShowWindow(w.GetWindow(), SW_SHOWNORMAL);
        canvas = w.GetCanvas();
        if (!canvas || !canvas->GetWindow())
            return false;
        w.Zoom(1.0, 0, 0);
        w.SetScrollPosition(0, 0);
        PumpFor(500);
        ClientToScreen(canvas->GetWindow(), &origin);
        return true;
    }
    ~DesktopWindow() { StopCutterCatalogue(); }
};

// Pixels of a window's client area on screen that differ from what it renders itself; -1 unreadable.
int ClientPixelsDifferingFromScreen(HWND window)
{
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT client{};
    GetClientRect(window, &client);
    const std::vector<COLORREF> rendered = uitest::ClientPixels(window);
    ScreenImage screen;
    if (rendered.empty() || !CaptureScreen(screen))
        return -1;
    int differing = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            if (origin.x + x >= screen.width || origin.y + y >= screen.height) {
                ++differing;
                continue;
            }
            const uint32_t v = screen.At(origin.x + x, origin.y + y);
            if (RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF) != rendered[size_t(y) * client.right + x])
                ++differing;
        }
    return differing;
}

} // namespace

TEST(PdfDropDesktop, ADroppedPdfShowsItsShapesOnTheCanvas)
{
    NUBO_REQUIRE_DESKTOP();
    const fs::path home = TestFolder();
    fs::create_directories(home / "config");
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").c_str());
    InstallWindowResourceProviders();
    GetNuboPreferences().ResetToDefaults();
    ASSERT_TRUE(StartCutterCatalogue(PathOf(home / "plugins")));
    struct CatalogueStop {
        ~CatalogueStop() { StopCutterCatalogue(); }
    } catalogueStop;
    const fs::path pdf = home / "shapes.pdf";
    std::ofstream(pdf, std::ios::binary) << ShapesPdf();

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
    ASSERT_EQ(LayerCount(w.GetDocument()), 0u);
    const POINT at{origin.x + 200, origin.y + 200};
    ASSERT_TRUE(InjectFileDrop(at, {Utf8ToUtf16(pdf.string())}));
    EXPECT_TRUE(RunProgramLoopUntil(
        w.GetWindow(), [&] { return LayerCount(w.GetDocument()) == 1; }, kWaitMs));
    ASSERT_EQ(LayerCount(w.GetDocument()), 1u);
    CZR_NuboObject* layer = w.GetDocument()->GetCurrentPage()->GetRoot()->GetChild(0);
    ASSERT_NE(layer, nullptr);
    // Both shapes came: 170 x 80 points of artwork, in inches.
    PathBox box;
    ASSERT_TRUE(CZR_NuboObject::GetObjectsBounds({layer}, box));
    EXPECT_NEAR(box.maxX - box.minX, 170 / 72.0, 1e-4);
    EXPECT_NEAR(box.maxY - box.minY, 80 / 72.0, 1e-4);

    canvas->Redraw(1);
    PumpFor(800);
    EXPECT_EQ(CanvasPixelsDifferingFromScreen(*canvas, origin), 0);
}

TEST(PdfDropDesktop, ADroppedDxfDrawingShowsAndADamagedGsdIsRefused)
{
    NUBO_REQUIRE_DESKTOP();
    DesktopWindow d;
    const fs::path dxf = d.home / "rectangle.dxf";
    if (!WriteEzdxfRectangle(dxf))
        GTEST_SKIP() << "python3-ezdxf could not write the drawing";
    ASSERT_TRUE(d.Open());
    ASSERT_TRUE(InjectFileDrop({d.origin.x + 200, d.origin.y + 200}, {Utf8ToUtf16(dxf.string())}));
    EXPECT_TRUE(RunProgramLoopUntil(
        d.w.GetWindow(), [&] { return LayerCount(d.w.GetDocument()) == 1; }, kWaitMs));
    ASSERT_EQ(LayerCount(d.w.GetDocument()), 1u);
    PathBox box;
    ASSERT_TRUE(CZR_NuboObject::GetObjectsBounds({d.w.GetDocument()->GetCurrentPage()->GetRoot()->GetChild(0)}, box));
    EXPECT_NEAR(box.maxX - box.minX, 2.0, 1e-3);
    EXPECT_NEAR(box.maxY - box.minY, 1.0, 1e-3);
    d.canvas->Redraw(1);
    PumpFor(800);
    EXPECT_EQ(CanvasPixelsDifferingFromScreen(*d.canvas, d.origin), 0);

    // A GSD file cut short after its first bytes: the refusal box comes up and the page stays as it was.
    const fs::path gsd = d.home / "short.gsd";
    std::ofstream(gsd, std::ios::binary) << "GRAPHTEC PRT&CUT" << std::string(6, '\0');
    static HWND s_main = nullptr;
    static bool s_boxSeen = false;
    s_main = d.w.GetWindow();
    s_boxSeen = false;
    const UINT_PTR timer = SetTimer(s_main, 77, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND box = GetActiveWindow();
        if (box && box != s_main && IsWindowVisible(box)) {
            s_boxSeen = true;
            EndDialog(box, IDOK);
        }
    });
    ASSERT_TRUE(InjectFileDrop({d.origin.x + 300, d.origin.y + 300}, {Utf8ToUtf16(gsd.string())}));
    EXPECT_TRUE(RunProgramLoopUntil(s_main, [&] { return s_boxSeen; }, kWaitMs));
    KillTimer(s_main, timer);
    PumpFor(300);
    EXPECT_TRUE(s_boxSeen) << "no refusal box for the damaged file";
    EXPECT_EQ(LayerCount(d.w.GetDocument()), 1u);
}

TEST(PdfDropDesktop, BatchConvertShowsItsRenderAndConvertsADroppedSvg)
{
    NUBO_REQUIRE_DESKTOP();
    DesktopWindow d;
    ASSERT_TRUE(d.Open());
    const fs::path out = d.home / "fcm";
    fs::create_directories(out);
    const fs::path svg = d.home / "star.svg";
    std::ofstream(svg) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
                          "<path d=\"M50 5 L61 40 L98 40 L68 62 L79 96 L50 75 L21 96 L32 62 L2 40 L39 40 Z\"/></svg>";

    CZR_NuboBatchFcmDialog dialog(&d.w);
    dialog.SetOutputFolder(FilePath(Utf8ToUtf16(out.string()).c_str()));
    static CZR_NuboBatchFcmDialog* s_dialog = nullptr;
    static std::string s_svg;
    static fs::path s_fcm;
    static int s_differing = -1;
    static uint64_t s_firstSeen = 0;
    static int s_step = 0;
    s_dialog = &dialog;
    s_svg = svg.string();
    s_fcm = out / "star.fcm";
    s_differing = -1;
    s_firstSeen = 0;
    s_step = 0;
    const UINT_PTR timer = SetTimer(d.w.GetWindow(), 78, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND window = s_dialog->GetWindow();
        if (!window || !IsWindowVisible(window))
            return;
        if (!s_firstSeen)
            s_firstSeen = GetTickCount64();
        const uint64_t waited = GetTickCount64() - s_firstSeen;
        if (s_step == 0) {
            // The desktop may still be drawing its first frames: a difference is looked at again a while.
            s_differing = ClientPixelsDifferingFromScreen(window);
            if (s_differing != 0 && waited < kWaitMs / 4)
                return;
            POINT at{40, 40};
            ClientToScreen(window, &at);
            InjectFileDrop(at, {Utf8ToUtf16(s_svg)});
            s_step = 1;
        } else if (fs::exists(s_fcm) || waited > kWaitMs) {
            EndDialog(window, CZR_NuboBatchFcmDialog::kDone);
        }
    });
    d.w.RunBatchFcmDialog(dialog);
    KillTimer(d.w.GetWindow(), timer);
    EXPECT_EQ(s_differing, 0) << "the dialog on screen differs from its render";
    ASSERT_TRUE(fs::exists(s_fcm)) << "the dropped SVG was not converted";
    std::ifstream fcm(s_fcm, std::ios::binary);
    char magic[4] = {};
    fcm.read(magic, 4);
    EXPECT_EQ(std::string(magic, 4), "#FCM");
}

// A dropped PDF whose red page-wide fill is clipped to a 60-point square shows on screen only that
// square of red, as the canvas renders it.
TEST(PdfDropDesktop, ADroppedPdfShowsOnlyWhatItClips)
{
    NUBO_REQUIRE_DESKTOP();
    DesktopWindow d;
    const fs::path pdf = d.home / "clipped.pdf";
    std::ofstream(pdf, std::ios::binary)
        << ShapesPdf("0 0 1 rg 150 10 40 40 re f q 10 10 60 60 re W n 1 0 0 rg 0 0 200 100 re f Q");
    ASSERT_TRUE(d.Open());
    ASSERT_TRUE(InjectFileDrop({d.origin.x + 200, d.origin.y + 200}, {Utf8ToUtf16(pdf.string())}));
    EXPECT_TRUE(RunProgramLoopUntil(
        d.w.GetWindow(), [&] { return LayerCount(d.w.GetDocument()) == 1; }, kWaitMs));
    ASSERT_EQ(LayerCount(d.w.GetDocument()), 1u);
    d.canvas->Redraw(1);
    PumpFor(800);
    EXPECT_EQ(CanvasPixelsDifferingFromScreen(*d.canvas, d.origin), 0);
    ScreenImage screen;
    ASSERT_TRUE(CaptureScreen(screen));
    RECT client{};
    GetClientRect(d.canvas->GetWindow(), &client);
    long red = 0;
    for (int y = 0; y < client.bottom && d.origin.y + y < screen.height; ++y)
        for (int x = 0; x < client.right && d.origin.x + x < screen.width; ++x) {
            const uint32_t v = screen.At(d.origin.x + x, d.origin.y + y);
            red += ((v >> 16) & 0xFF) > 200 && ((v >> 8) & 0xFF) < 120 && (v & 0xFF) < 120;
        }
    // 60 points square at one pixel a document unit is 80 x 80 pixels; the unclipped fill would be
    // 267 x 133.
    EXPECT_GT(red, 80 * 80 * 7 / 10);
    EXPECT_LT(red, 80 * 80 * 13 / 10);
}

// A dropped PDF of two pages opens the page chooser on screen; moving to a page the importer
// refuses puts its words in a message box over the chooser (the box is what the user sees of the
// page: the preview stays empty), and nothing is placed.
TEST(PdfDropDesktop, ThePageChooserSaysWhyAPageIsRefused)
{
    NUBO_REQUIRE_DESKTOP();
    DesktopWindow d;
    std::string operators;
    operators.reserve(2 * (CZR_PDFParser::kMaxOperators + 1));
    for (uint64_t i = 0; i <= CZR_PDFParser::kMaxOperators; ++i)
        operators += "n\n";
    const fs::path pdf = d.home / "refused.pdf";
    std::ofstream(pdf, std::ios::binary) << pdftest::MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 5 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 6 0 R >>",
        pdftest::Stream("", "10 10 60 60 re f"),
        pdftest::Stream("", operators),
    });
    ASSERT_TRUE(d.Open());
    static HWND s_main = nullptr;
    static HWND s_chooser = nullptr;
    static std::u16string s_said;
    static int s_step = 0;
    static int s_waits = 0;
    s_main = d.w.GetWindow();
    s_chooser = nullptr;
    s_said.clear();
    s_step = 0;
    s_waits = 0;
    const UINT_PTR timer = SetTimer(s_main, 79, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND active = GetActiveWindow();
        if (!active || active == s_main || !IsWindowVisible(active))
            return;
        if (s_step == 0 && GetDlgItem(active, CZR_NuboImportPdfDialog::kNextItem)) {
            s_chooser = active;
            s_step = 1;
            PostMessageW(active, WM_COMMAND, CZR_NuboImportPdfDialog::kNextItem, 0);
        } else if (s_step == 1 && active != s_chooser && GetDlgItem(active, kMessageBoxTextId)) {
            char16_t text[512] = {};
            GetDlgItemTextW(active, kMessageBoxTextId, text, 512);
            s_said = text;
            s_step = 2;
            EndDialog(active, IDOK);
        } else if ((s_step == 2 || (s_step == 1 && ++s_waits > 100)) && active == s_chooser) {
            // Said or not within ten seconds, the chooser is closed so the drop comes back.
            s_step = 3;
            PostMessageW(active, WM_COMMAND, IDCANCEL, 0);
        }
    });
    ASSERT_TRUE(InjectFileDrop({d.origin.x + 200, d.origin.y + 200}, {Utf8ToUtf16(pdf.string())}));
    EXPECT_TRUE(RunProgramLoopUntil(s_main, [&] { return s_step == 3 && !IsWindow(s_chooser); }, kWaitMs));
    KillTimer(s_main, timer);
    PumpFor(300);
    EXPECT_EQ(s_said,
              u"The page holds more than 5,000,000 drawing operators, more than one import reads; nothing was imported.");
    EXPECT_EQ(LayerCount(d.w.GetDocument()), 0u);
}

} // namespace unity_PdfDropDesktopTest
