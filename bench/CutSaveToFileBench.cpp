// "Save to file" of a page of 100,000 segments: the cut job's colour passes and the Roland
// driver's HP-GL into a file, against hp2xx reading that file back in the same run. Goal: under
// 100 ms, and no slower than hp2xx's read.

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "cutjob/NuboCutJob.h"
#include "cutters/CutterSettings.h"
#include "cutters/brands/CutterBrands.h"
#include "devices/base/DriverClock.h"
#include "devices/base/NuboDevice.h"
#include "devices/drivers/DriverMakers.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "document/NuboPage.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kSegments = 100000;

class NoPauseClock : public CZR_DriverClock {
public:
    bool Sleep(int, const std::atomic<bool>* cancel) override { return !(cancel && cancel->load()); }
};

// The page, the brand and the place of the file, made once.
struct SaveFixture {
    SaveFixture()
    {
        SetDriverClock(&clock);
        InstallDriverMakers();
        char pattern[] = "/tmp/nubo-savebench-XXXXXX";
        if (char* made = mkdtemp(pattern))
            folder = made;
        page = document.AddPage(true);
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        auto subPath = std::make_unique<CZR_NuboSubPath>();
        subPath->MoveTo(50.0, 50.0);
        for (int i = 1; i <= kSegments; ++i)
            subPath->LineTo(50.0 + (i / 2) * 0.018, i % 2 ? 150.0 : 50.0);
        if (shape->OwnPathList().AddSubPath(subPath.get()))
            subPath.release();
        shape->SetMatrix(CZR_Matrix2D(), kMatrixCommit);
        std::unique_ptr<CZR_NuboObject> object = std::move(shape);
        (void)page->AddObject(object, 0, nullptr);
        brand = CreateBrand("Roland");
        if (brand)
            brand->GetCurrentSettings()->tool.holder_type = CZR_NuboCutterSettingsToolData::kHolderPen;
    }
    ~SaveFixture()
    {
        SetDriverClock(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The passes and the HP-GL of the page into the file; the file's path.
    std::string SaveOnce()
    {
        CZR_NuboCutJob job;
        CZR_NuboOutputOptions options;
        job.CollectPageObjects(&document, page, options);
        job.BuildPassesFromColourGroups(CutColourMode());
        std::unique_ptr<CZR_NuboDevice> driver(brand ? brand->CreateDevice() : nullptr);
        if (!driver || job.passes.empty())
            return {};
        const FilePath path(Utf8ToUtf16(folder + "/job").c_str());
        driver->SetOutputFile(&path);
        CZR_NuboCutterSettings* settings = brand->GetCurrentSettings();
        settings->job_page = page;
        settings->job_color_groups = job.passes.front().get();
        settings->job_pass_data = &job;
        settings->job_pass_index = 0;
        settings->job_pass_count = 1;
        driver->CutJob(settings, nullptr);
        driver->Close();
        settings->job_page = nullptr;
        settings->job_color_groups = nullptr;
        settings->job_pass_data = nullptr;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            return entry.path().string();
        return {};
    }

    NoPauseClock clock;
    std::string folder;
    CZR_NuboDocument document;
    CZR_NuboPage* page = nullptr;
    std::unique_ptr<CZR_NuboCutter> brand;
};

SaveFixture& Fixture()
{
    static SaveFixture fixture;
    return fixture;
}

void BM_SaveToFile100kSegments(benchmark::State& state)
{
    SaveFixture& fixture = Fixture();
    std::string path;
    for (auto _ : state) {
        path = fixture.SaveOnce();
        benchmark::DoNotOptimize(path);
    }
    if (path.empty())
        state.SkipWithError("the Roland driver wrote no file");
    else
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_SaveToFile100kSegments)->Unit(benchmark::kMillisecond);

void BM_Hp2xxReadsTheSavedFile(benchmark::State& state)
{
    const std::string path = Fixture().SaveOnce();
    const std::string svg = Fixture().folder + "/read.svg";
    if (path.empty()) {
        state.SkipWithError("the Roland driver wrote no file");
        return;
    }
    for (auto _ : state) {
        std::vector<std::string> args = {"hp2xx", "-q", "-m", "svg", "-f", svg, path};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, "hp2xx", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("hp2xx is not installed");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
}
BENCHMARK(BM_Hp2xxReadsTheSavedFile)->Unit(benchmark::kMillisecond);

} // namespace
