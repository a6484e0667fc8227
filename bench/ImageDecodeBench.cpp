// Decoding camera-sized pictures: a 4000 x 3000 PNG and JPEG, opened through the media importers
// as the program opens them, in megapixels per second; beside them ImageMagick's convert turning the
// same files into raw RGB (the goal: at least as fast). The pictures are made at start-up with our own
// encoders in a private temporary folder that is removed at exit.
#include "core/FilePath.h"
#include "imaging/codecs/ImageJpg.h"
#include "imaging/codecs/ImagePng.h"
#include "imaging/codecs/RasterImporters.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

// Smooth gradients with some texture and noise: compresses like a photograph or a scan, not like a
// flat test card.
CZR_Image MakePicture()
{
    CZR_Image image;
    if (!image.Create(kWidth, kHeight, 24))
        std::abort();
    uint32_t noise = 12345;
    uint8_t* p = image.GetPixels();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x, p += 3) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 29) - 4;
            const double wave = 40.0 * std::sin(x * 0.01) * std::cos(y * 0.013);
            p[0] = uint8_t(std::clamp(int(x * 255 / kWidth + wave) + n, 0, 255));
            p[1] = uint8_t(std::clamp(int(y * 255 / kHeight - wave) + n, 0, 255));
            p[2] = uint8_t(std::clamp(int(((x + y) & 255) / 2 + 64 + wave) + n, 0, 255));
        }
    }
    return image;
}

struct Pictures {
    std::string folder;
    std::string png;
    std::string jpeg;

    Pictures()
    {
        const char* base = std::getenv("TMPDIR");
        folder = std::string(base && *base ? base : "/tmp") + "/nubo-bench-XXXXXX";
        if (!::mkdtemp(folder.data()))
            std::abort();
        png = folder + "/camera.png";
        jpeg = folder + "/camera.jpg";
        const CZR_Image picture = MakePicture();
        if (!WritePngFile(kWidth, kHeight, 24, picture.GetPixels(), Path(png)) ||
            !WriteJpegFile(JpegWriteSettings{90, 300, 300}, kWidth, kHeight, 24, picture.GetPixels(), Path(jpeg)))
            std::abort();
    }
    ~Pictures()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    static FilePath Path(const std::string& native) { return FilePath(std::u16string(native.begin(), native.end())); }
};

const Pictures& GetPictures()
{
    static const Pictures pictures;
    return pictures;
}

void ReportRate(benchmark::State& state)
{
    state.counters["MP/s"] = benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

template <typename Importer> void DecodeWithImporter(benchmark::State& state, const std::string& file)
{
    const FilePath path = Pictures::Path(file);
    for (auto _ : state) {
        Importer importer;
        if (!importer.Open(path)) {
            state.SkipWithError("decode failed");
            return;
        }
        CZR_Image image;
        importer.DetachPixels(image) || importer.ReadFrame(0, image, nullptr, 24);
        benchmark::DoNotOptimize(image.GetPixels());
    }
    ReportRate(state);
}

void BM_DecodePng4000x3000(benchmark::State& state)
{
    DecodeWithImporter<CZR_MediaImporterPng>(state, GetPictures().png);
}

void BM_DecodeJpeg4000x3000(benchmark::State& state)
{
    DecodeWithImporter<CZR_MediaImporterJpg>(state, GetPictures().jpeg);
}

// ImageMagick's convert writing the raw pixels nowhere; started with an argument vector.
bool RunConvertToRaw(const std::string& file)
{
    const char* argv[] = {"convert", file.c_str(), "-depth", "8", "rgb:/dev/null", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "convert", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ConvertWithImageMagick(benchmark::State& state, const std::string& file)
{
    for (auto _ : state) {
        if (!RunConvertToRaw(file)) {
            state.SkipWithError("ImageMagick's convert is not installed (Debian package imagemagick)");
            return;
        }
    }
    ReportRate(state);
}

void BM_ImageMagickPngToRaw4000x3000(benchmark::State& state)
{
    ConvertWithImageMagick(state, GetPictures().png);
}

void BM_ImageMagickJpegToRaw4000x3000(benchmark::State& state)
{
    ConvertWithImageMagick(state, GetPictures().jpeg);
}

} // namespace

BENCHMARK(BM_DecodePng4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImageMagickPngToRaw4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeJpeg4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImageMagickJpegToRaw4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();
