#pragma once
// Picture fixtures for the image and pattern tests: a private assets folder per test (so runs in
// parallel never share files), the raster importers registered, and small pictures written by the
// program's own encoders.

#include "core/AppFolders.h"
#include "core/FilePath.h"
#include "core/ProgramRandom.h"
#include "imaging/Image.h"
#include "imaging/MediaImporter.h"
#include "imaging/codecs/ImageJpg.h"
#include "imaging/codecs/ImagePng.h"
#include "imaging/codecs/RasterImporters.h"

#include "tests/support/RunTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline FilePath PathOf(const std::string& text)
{
    return FilePath(std::u16string(text.begin(), text.end()));
}

// A picture of one colour (0xAARRGGBB-free form: red, green, blue, alpha bytes).
inline void FillPicture(CZR_Image& picture, int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    ASSERT_TRUE(picture.Create(width, height, 32));
    uint8_t* p = picture.GetPixels();
    for (int i = 0; i < width * height; ++i, p += 4) {
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
}

class AssetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!GetMediaImporterRegistry())
            RegisterRasterImporters(*CreateMediaImporterRegistry());
        std::string pattern = (std::filesystem::temp_directory_path() / "nubo-assets-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_savedAssets = CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Assets];
        CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Assets] = PathOf(m_folder + "/Assets");
        SeedProgramRandom(29);
    }
    void TearDown() override
    {
        CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Assets] = m_savedAssets;
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string Assets(const std::string& name) const { return m_folder + "/Assets/" + name; }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    static std::vector<uint8_t> Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // A PNG or JPEG picture file of one colour at the resolution.
    std::string WritePicture(const std::string& name, int width, int height, int dpi, bool jpeg)
    {
        CZR_Image picture;
        FillPicture(picture, width, height, 200, 40, 10);
        picture.SetDpi(dpi, dpi);
        const std::string path = m_folder + "/" + name;
        if (jpeg) {
            JpegWriteSettings settings;
            settings.dpiX = settings.dpiY = dpi;
            EXPECT_TRUE(WriteJpegFile(settings, width, height, 32, picture.GetPixels(), PathOf(path)));
        } else {
            std::vector<uint8_t> png;
            EXPECT_TRUE(EncodePngToMemory(picture, png));
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        }
        return path;
    }

    std::string m_folder;
    FilePath m_savedAssets;
};

// A picture of random opaque colours (the seeded generator), so every tile position shows.
inline void NoisePicture(CZR_Image& picture, int width, int height)
{
    ASSERT_TRUE(picture.Create(width, height, 32));
    uint8_t* p = picture.GetPixels();
    for (int i = 0; i < width * height; ++i, p += 4) {
        p[0] = static_cast<uint8_t>(ProgramRand());
        p[1] = static_cast<uint8_t>(ProgramRand());
        p[2] = static_cast<uint8_t>(ProgramRand());
        p[3] = 255;
    }
}
