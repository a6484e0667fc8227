// The scan-and-cut scanner over SANE: with SANE's "test" backend in a private configuration one
// Acquire brings one picture, the frame scanimage reads; with no scanner configured SelectSource answers false.

#include "devices/camera/ScannerTwain.h"
#include "imaging/Image.h"
#include "tests/devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace unity_SaneScannerTest {

namespace fs = std::filesystem;

// SANE reads its configuration folder once per process, so each case runs in a fresh one.
int TestBackendCase()
{
    const fs::path config = PrivateSaneConfig("test\n");
    CZR_ScannerTwain scanner;
    if (!scanner.InitTwain(nullptr))
        return 1;
    scanner.chooseSource = [&](const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].rfind("test", 0) == 0)
                return static_cast<int>(i);
        return -1;
    };
    if (!scanner.SelectSource() || scanner.sourceName.rfind("test", 0) != 0)
        return 2;
    if (!scanner.Acquire() || !scanner.WaitForImage()) {
        std::fprintf(stderr, "%s\n", scanner.lastError.c_str());
        return 3;
    }
    std::unique_ptr<CZR_Image> image = scanner.TakeImage();
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0 || image->GetBitsPerPixel() != 24)
        return 4;
    // One picture per Acquire.
    if (scanner.TakeImage())
        return 5;
    if (image->GetWidth() < 100 || image->GetHeight() < 100)
        return 9;
    scanner.ReleaseTwain();
    // The frame scanimage reads from the same device with the same defaults.
    if (RunProgram({"sh", "-c", "command -v scanimage >/dev/null"}) != 0)
        return 0;
    const fs::path reference = config / "reference.pnm";
    // scanimage now and then hangs in libsane's exit after it has written the whole frame (its
    // loader lock stays taken): it is given 15 seconds and then stopped, and the frame it wrote
    // is read whatever its status; a frame cut short fails below.
    RunProgram({"sh", "-c", "timeout -s KILL 15 scanimage -d test --format=pnm > '" + reference.string() + "'"});
    std::string pnm = ReadFileText(reference);
    if (pnm.empty())
        return 6;
    // The header without its comment lines.
    std::string header;
    size_t at = 0;
    for (int fields = 0; fields < 4 && at < pnm.size();) {
        const size_t end = pnm.find('\n', at);
        if (end == std::string::npos)
            return 7;
        const std::string line = pnm.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        header += line + " ";
        fields += line[0] == 'P' ? 1 : static_cast<int>(std::count(line.begin(), line.end(), ' ') + 1);
    }
    char kind = 0;
    int width = 0, height = 0, maximum = 0;
    if (std::sscanf(header.c_str(), "P%c %d %d %d", &kind, &width, &height, &maximum) != 4 ||
        width != image->GetWidth() || height != image->GetHeight() || maximum != 255)
        return 7;
    const int channels = kind == '5' ? 1 : 3;
    const size_t frame = size_t(width) * size_t(height) * size_t(channels);
    if (pnm.size() < at + frame)
        return 7;
    const size_t start = pnm.size() - frame;
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        for (int c = 0; c < 3; ++c) {
            if (static_cast<unsigned char>(pnm[start + i * channels + (channels == 1 ? 0 : c)]) !=
                image->GetPixels()[i * 3 + c])
                return 8;
        }
    }
    return 0;
}

int NoScannerCase()
{
    PrivateSaneConfig("");
    CZR_ScannerTwain scanner;
    if (!scanner.InitTwain(nullptr))
        return 1;
    if (scanner.SelectSource() || scanner.Acquire())
        return 2;
    scanner.ReleaseTwain();
    return 0;
}

TEST(SaneScanner, TestBackendGivesOnePicture)
{
    if (!fs::exists(kSaneTestBackend))
        GTEST_SKIP() << "SANE's test backend (libsane1) is not installed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(TestBackendCase()), ::testing::ExitedWithCode(0), "");
}

TEST(SaneScanner, NoScannerNoSource)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(NoScannerCase()), ::testing::ExitedWithCode(0), "");
}

} // namespace unity_SaneScannerTest
