// Memory of a large document that is opened and closed again and again: a 20 MB SVG of 200,000
// paths is imported into a new document, which is then closed, ten times over. What a closed
// document held goes back, so the peak of the ten stays that of the first (peak_x_first about 1)
// and after the last close the process holds about what it held before the first open
// (resident_after_close_MB against resident_before_MB; slab_MB_after_close is what the record
// pools still keep). The peak is the kernel's high-water mark of the resident memory, reset
// before the first open where the kernel allows it, so earlier benchmarks of the run do not count.

#include "core/FilePath.h"
#include "core/SlotPool.h"
#include "document/NuboDocument.h"
#include "document/NuboObject.h"
#include "document/NuboPage.h"
#include "formats/svg/NuboObjectImporterSvg.h"
#include "platform/system/ProcessLock.h"
#include "tests/formats/SvgBenchmarkArtwork.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kOpens = 10;

// A value of /proc/self/status in megabytes ("VmHWM", "VmRSS"); 0 when it cannot be read.
double StatusMegabytes(const char* field)
{
    FILE* in = std::fopen("/proc/self/status", "r");
    if (!in)
        return 0.0;
    char line[256];
    double kilobytes = 0.0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, in))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kilobytes = std::strtod(line + length + 1, nullptr);
            break;
        }
    std::fclose(in);
    return kilobytes / 1024.0;
}

// Sets the high-water mark to the memory resident now; false where the kernel does not allow it.
bool ResetPeak()
{
    FILE* out = std::fopen("/proc/self/clear_refs", "w");
    if (!out)
        return false;
    const bool written = std::fputs("5", out) >= 0;
    return std::fclose(out) == 0 && written;
}

struct ArtworkFile {
    FilePath path;
    bool written = false;
    ~ArtworkFile()
    {
        if (written)
            (void)path.DeleteFile();
    }
};

// Under a name of this process's own, so that runs at once never read each other's files.
const ArtworkFile& Artwork()
{
    static ArtworkFile file = [] {
        ArtworkFile made;
        std::u16string name = u"p";
        for (char c : std::to_string(nubo::system::CurrentProcessId()))
            name += char16_t(c);
        name += u"-document-close-memory-bench.svg";
        if (made.path.SetInTempFolder(name.c_str(), false)) {
            const std::string text = SvgBenchmarkArtwork(200000);
            made.written = made.path.WriteAllBytes(text.data(), text.size());
        }
        return made;
    }();
    return file;
}

// One open and close as the program makes them: a new document, the file imported onto its page,
// the document closed.
bool OpenAndClose(const FilePath& path)
{
    auto document = std::make_unique<CZR_NuboDocument>();
    CZR_NuboPage* page = document->AddPage(true);
    CZR_NuboObjectImporterSvg importer;
    std::unique_ptr<CZR_NuboObject> group = importer.Import(path, 0);
    if (!page || !group)
        return false;
    benchmark::DoNotOptimize(group.get());
    return page->AddObject(group, 0, nullptr);
}

void BM_OpenAndCloseLargeSvgTenTimes(benchmark::State& state)
{
    const ArtworkFile& file = Artwork();
    if (!file.written) {
        state.SkipWithError("the generated file could not be written");
        return;
    }
    double before = 0.0;
    double peakFirst = 0.0;
    double peakAll = 0.0;
    double after = 0.0;
    bool reset = false;
    for (auto _ : state) {
        reset = ResetPeak();
        before = StatusMegabytes("VmRSS");
        for (int open = 0; open < kOpens; ++open) {
            if (!OpenAndClose(file.path)) {
                state.SkipWithError("the file could not be imported");
                return;
            }
            if (open == 0)
                peakFirst = StatusMegabytes("VmHWM");
        }
        peakAll = StatusMegabytes("VmHWM");
        after = StatusMegabytes("VmRSS");
    }
    state.counters["resident_before_MB"] = before;
    state.counters["peak_first_MB"] = peakFirst;
    state.counters["peak_all_MB"] = peakAll;
    if (peakFirst > 0.0)
        state.counters["peak_x_first"] = peakAll / peakFirst;
    state.counters["resident_after_close_MB"] = after;
    state.counters["slab_MB_after_close"] = static_cast<double>(nubo::SlotPoolSlabBytes()) / 1048576.0;
    // Without the reset the peaks are the process's own since it started.
    state.counters["peak_was_reset"] = reset ? 1.0 : 0.0;
}
BENCHMARK(BM_OpenAndCloseLargeSvgTenTimes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
