// The scan-and-cut scanner over SANE: with SANE's "test" backend in a private configuration one
// Acquire brings one picture; with no scanner configured SelectSource answers false.

#include "devices/camera/ScannerTwain.h"
#include "imaging/Image.h"
#include "tests/devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace unity_SaneScannerTest {

namespace fs = std::filesystem;

namespace {

// Points SANE at a private configuration folder listing the backends given.
fs::path PrivateSaneConfig(const std::string& backends)
{
    const fs::path folder = TestFolder();
    WriteFileText(folder / "dll.conf", backends);
    setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
    return folder;
}

} // namespace

// SANE reads its configuration folder once per process, so each case runs in a fresh one.
int TestBackendCase()
{
    PrivateSaneConfig("test\n");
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
    scanner.ReleaseTwain();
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
    if (!fs::exists("/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1"))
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
