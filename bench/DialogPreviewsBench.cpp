// The dialog previews' hot paths: 50,000 shapes into a 400 x 300 object preview, beside
// rsvg-convert drawing the same shapes as SVG at that size in the same run (goal: under half its
// time); the font grid's first screen with 500 fonts (goal: under 200 ms) and a frames-only toggle
// of one font (goal: under 5 ms).
#include "document/NuboObjectShape.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowSystem.h"
#include "ui/controls/NuboControlFontPreview.h"
#include "ui/controls/NuboControlObjectPreview.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Times two preview controls in headless windows, and an external converter as the yardstick for
// one of them. The object preview and the converter draw the same grid of squares, which both take
// from one helper, so their times can be compared. The font grid benchmarks share a stub font host
// and a plain rectangle in place of lettering. Each control benchmark makes a parent window,
// creates the child window, attaches the control to it by its item number, and only then starts
// the timed loop.
extern char** environ;

namespace {

// Tied to the grid in SquareAt and to the SVG's viewBox: 50,000 squares in 250 columns make 200
// rows, which at a step of 12 fill exactly 3000 x 2400. Another count needs another viewBox.
constexpr int kShapes = 50000;
constexpr int kPreviewWidth = 400;
constexpr int kPreviewHeight = 300;
constexpr int kFonts = 500;

// Squares of a tenth of an inch on a 250-column grid.
void SquareAt(int i, double& left, double& top)
{
    // Steps of 12 units leave a gap of 2.4 after a square of 9.6. Square 251 is at column 1, row
    // 1, so (12, 12); the last, 49,999, is at (2988, 2388). The row relies on the integer division
    // being done before the multiplication.
    left = (i % 250) * 12.0;
    top = (i / 250) * 12.0;
}

// The caller owns the window returned and destroys it at the end of its benchmark.
HWND BenchParent()
{
    UseHeadlessBackend();
    WNDCLASSEXW wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"BENCHPREVIEWPARENT";
    RegisterClassExW(&wc);
    return CreateWindowExW(0, u"BENCHPREVIEWPARENT", u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 600,
                           nullptr, nullptr, nullptr, nullptr);
}

void BM_ObjectPreviewSetObjects50000(benchmark::State& state)
{
    HWND parent = BenchParent();
    // Owns the shapes, while the list below holds bare pointers to them, so this vector has to
    // outlive every use of the list.
    std::vector<std::unique_ptr<CZR_NuboObjectShape>> shapes;
    NuboObjectList list;
    for (int i = 0; i < kShapes; ++i) {
        double left = 0.0;
        double top = 0.0;
        SquareAt(i, left, top);
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{left, top, left + 9.6, top + 9.6});
        shape->UpdateBounds();
        // The pointer is taken before the move on the next line, which leaves shape null.
        list.push_back(shape.get());
        shapes.push_back(std::move(shape));
    }
    CZR_NuboControlObjectPreview preview;
    // For a child window the menu argument carries the item number, here 1500, the same one the
    // attach call below is given. The window therefore has to exist first.
    CreateWindowExW(0, u"WNDCLASS_NUBO_OBJECT_PREVIEW", u"", WS_CHILD | WS_VISIBLE, 0, 0, kPreviewWidth,
                    kPreviewHeight, parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(1500)), nullptr, nullptr);
    preview.AttachToDialogItem(1500, &parent, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(preview.SetObjects(&list, 0));
    DestroyWindow(parent);
}
// Wall time, as in the converter's benchmark, so that the two figures measure the same thing.
BENCHMARK(BM_ObjectPreviewSetObjects50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: rsvg-convert drawing the same squares at the preview's size.
void BM_RsvgConvertSameShapes50000(benchmark::State& state)
{
    const std::filesystem::path svg = std::filesystem::temp_directory_path() / "nubo_bench_preview.svg";
    {
        // The inner block closes the stream, which flushes the file to disk before the converter
        // reads it.
        std::ofstream out(svg);
        out << "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 3000 2400' width='" << kPreviewWidth
            << "' height='" << kPreviewHeight << "'>\n";
        for (int i = 0; i < kShapes; ++i) {
            double left = 0.0;
            double top = 0.0;
            SquareAt(i, left, top);
            out << "<rect x='" << left << "' y='" << top << "' width='9.6' height='9.6' fill='none' stroke='black'/>\n";
        }
        out << "</svg>\n";
    }
    // The arguments are named strings because argv takes writable char pointers into them; they
    // must stay alive and unchanged until the last spawn.
    std::string program = "rsvg-convert";
    std::string width = std::to_string(kPreviewWidth);
    std::string height = std::to_string(kPreviewHeight);
    const std::filesystem::path png = std::filesystem::temp_directory_path() / "nubo_bench_preview.png";
    std::string output = png.string();
    std::string input = svg.string();
    std::string widthFlag = "-w", heightFlag = "-h", outputFlag = "-o";
    std::vector<char*> argv{program.data(), widthFlag.data(), width.data(), heightFlag.data(), height.data(),
                            outputFlag.data(), output.data(), input.data(), nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        // Looks the program up on the PATH and returns an error number instead of setting errno.
        // The break still reaches the removal of both files below.
        if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("rsvg-convert is not installed");
            break;
        }
        int status = 0;
        // Waiting inside the loop puts the converter's whole run, start of the process included,
        // into the measured time.
        waitpid(child, &status, 0);
    }
    std::filesystem::remove(svg);
    std::filesystem::remove(png);
}
// The work happens in a child process, whose processor time is not counted as this one's, so only
// wall time shows it.
BENCHMARK(BM_RsvgConvertSameShapes50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reports 500 fonts that all have the same name and no font object, so the grid gets its full
// count of entries without any font being loaded here.
class BenchFonts : public FontPreviewHost {
public:
    int GetFontCount() override { return kFonts; }
    const CZR_NuboFont* GetFont(int) override { return nullptr; }
    std::u16string GetFontName(int) override { return u"Liberation Sans"; }
    void EnableChangeFont(bool) override {}
};

void BM_FontGridFirstScreen500(benchmark::State& state)
{
    HWND parent = BenchParent();
    BenchFonts fonts;
    auto text = std::make_unique<CZR_NuboObjectShape>();
    text->OwnPathList().AddRectangle(ShapeRect{0.0, 0.0, 96.0, 48.0});
    text->UpdateBounds();
    // Declared after the host and the text shape, so it is destroyed before both of the objects it
    // was given by pointer.
    CZR_NuboControlFontPreview grid(&fonts);
    CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOFONTPREVIEW", u"", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, parent,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(2048)), nullptr, nullptr);
    grid.AttachToDialogItem(2048, &parent, 0);
    for (auto _ : state)
        grid.SetText(text.get());
    DestroyWindow(parent);
}
BENCHMARK(BM_FontGridFirstScreen500)->Unit(benchmark::kMillisecond);

void BM_FontGridFramesOnlyToggle(benchmark::State& state)
{
    HWND parent = BenchParent();
    BenchFonts fonts;
    auto text = std::make_unique<CZR_NuboObjectShape>();
    text->OwnPathList().AddRectangle(ShapeRect{0.0, 0.0, 96.0, 48.0});
    text->UpdateBounds();
    CZR_NuboControlFontPreview grid(&fonts);
    CreateWindowExW(0, u"WNDCLASS_CONTROLNUBOFONTPREVIEW", u"", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, parent,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(2048)), nullptr, nullptr);
    grid.AttachToDialogItem(2048, &parent, 0);
    // Done once ahead of the loop, so that filling the grid is left out of the toggle's time.
    grid.SetText(text.get());
    // Half a cell in from the left margin, and below that half a cell down from y = 10. The point
    // is worked out once, so every iteration presses the same spot.
    const int x = grid.GetLeftMargin() + grid.GetCellWidth() / 2;
    const int y = 10 + grid.GetCellHeight() / 2;
    for (auto _ : state)
        grid.OnPress(x, y);
    DestroyWindow(parent);
}
BENCHMARK(BM_FontGridFramesOnlyToggle)->Unit(benchmark::kMicrosecond);

} // namespace
