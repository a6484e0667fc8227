// The effect dialogs: a Wave preview over 1,000 selected shapes (goal: under 50 ms), and
// ImageMagick's threshold of a 12 megapixel PNG in the same run, to read beside BM_BlackWhite of
// the image filters (goal: ours not slower).

#include "dialogs/effects/NuboFxDialogHost.h"
#include "dialogs/effects/NuboFxParamDialogs.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "document/services/UndoRecorder.h"
#include "geometry/path/NuboPathList.h"
#include "imaging/Image.h"
#include "imaging/codecs/ImagePng.h"
#include "RunCommand.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The main window as the effect dialogs see it, without a canvas or a history: the preview is
// computed and built, and dropped.
class BenchHost : public CZR_NuboFxDialogHost {
public:
    explicit BenchHost(CZR_NuboPage* page) : m_page(page) {}
    HWND GetWindow() override { return nullptr; }
    CZR_NuboPage* GetCurrentPage() override { return m_page; }
    int GetDocumentUnit() override { return 0; }
    std::unique_ptr<NuboUndoRecorder> NewUndoAction(unsigned, int) override { return nullptr; }
    void PushUndoAction(std::unique_ptr<NuboUndoRecorder>) override {}
    void OnSelectionChanged(CZR_NuboSelection*, int) override {}
    void RedrawCanvas(int) override {}
    void UpdatePropertySections() override {}
    CZR_NuboControlMatUI* GetCanvas() override { return nullptr; }

private:
    CZR_NuboPage* m_page;
};

void BM_WaveRefreshPreview(benchmark::State& state)
{
    CZR_NuboDocument document;
    CZR_NuboPage* page = document.AddPage(true);
    // 1,000 quarter-inch squares on a 40 x 25 grid.
    for (int i = 0; i < 1000; ++i) {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        const double x = (i % 40) * 36.0, y = (i / 40) * 36.0;
        shape->OwnPathList().AddRectangle(ShapeRect{x, y, x + 24.0, y + 24.0});
        shape->Refresh(0);
        CZR_NuboObject* raw = shape.get();
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        if (page->AddObject(object, 0, nullptr))
            page->GetSelection().Select(raw, false, true);
    }
    BenchHost host(page);
    CZR_NuboFxDialog_Wave dialog(host, &page->GetSelection());
    dialog.InitControls();
    for (auto _ : state)
        benchmark::DoNotOptimize(dialog.RefreshPreview());
}
BENCHMARK(BM_WaveRefreshPreview)->Unit(benchmark::kMillisecond);

// convert's threshold of the 12 megapixel picture, read from and written to PNG files.
void BM_ConvertThreshold12MP(benchmark::State& state)
{
    constexpr int kWidth = 4000, kHeight = 3000;
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 3];
            p[0] = uint8_t(x * 255 / kWidth);
            p[1] = uint8_t((x ^ y) & 0xff);
            p[2] = uint8_t(y * 255 / kHeight);
        }
    CZR_Image picture;
    std::vector<uint8_t> png;
    if (!picture.Create(kWidth, kHeight, 24, pixels.data()) || !EncodePngToMemory(picture, png)) {
        state.SkipWithError("the picture could not be made");
        return;
    }
    const std::string in = "/tmp/nubo_bench_threshold_" + std::to_string(getpid()) + ".png";
    const std::string out = "/tmp/nubo_bench_threshold_" + std::to_string(getpid()) + "_bw.png";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    for (auto _ : state)
        if (!RunCommand({"convert", in, "-threshold", "50%", out})) {
            state.SkipWithError("convert is not installed");
            break;
        }
    std::remove(in.c_str());
    std::remove(out.c_str());
}
BENCHMARK(BM_ConvertThreshold12MP)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
