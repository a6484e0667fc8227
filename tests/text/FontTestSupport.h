#pragma once
// The Liberation fonts the set-up installs, as fixtures of the font tests.

#include <filesystem>
#include <string>

inline std::filesystem::path LiberationFont(const char* file)
{
    return std::filesystem::path("/usr/share/fonts/truetype/liberation2") / file;
}
inline std::filesystem::path LiberationSans()
{
    return LiberationFont("LiberationSans-Regular.ttf");
}

#include "text/NuboFont.h"
#include "text/NuboObjectGlyph.h"

#include <gtest/gtest.h>

// Tests of the Liberation fixtures: skipped where the fonts are missing; the font cache is left
// empty for the next test.
class LiberationFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(LiberationSans()))
            GTEST_SKIP() << "fonts-liberation2 is not installed";
    }
    void TearDown() override { CZR_NuboFontCache::Clear(); }
};

// One character of the font as a glyph of the text layout given; none when it does not load.
inline std::unique_ptr<CZR_NuboObjectGlyph> LoadTestGlyph(CZR_NuboFont& font, char16_t code, int32_t type = 0)
{
    auto glyph = std::make_unique<CZR_NuboObjectGlyph>();
    CZR_NuboGlyphRequest request;
    request.character = code;
    request.font = &font;
    request.glyphType = type;
    if (!glyph->LoadGlyph(request))
        return nullptr;
    return glyph;
}
