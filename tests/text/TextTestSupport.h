#pragma once
// Texts typed in DejaVu Sans for the text object tests, and an undo action that keeps the glyphs
// it is given.

#include "document/services/UndoRecorder.h"
#include "tests/support/TestSandbox.h"
#include "tests/text/FontTestSupport.h"
#include "text/NuboObjectGroupText.h"

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

inline const char* DejaVuSansFile()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// Keeps the deleted glyphs with their indices, in the order they were recorded.
class GlyphUndo : public NuboUndoRecorder {
public:
    bool RecordDeleteGlyph(std::unique_ptr<CZR_NuboObject>& glyph, CZR_NuboObject&, long index) override
    {
        indices.push_back(index);
        glyphs.push_back(std::move(glyph));
        return true;
    }
    std::vector<long> indices;
    std::vector<std::unique_ptr<CZR_NuboObject>> glyphs;
};

class TextObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(DejaVuSansFile()))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        ASSERT_TRUE(font.CreateFromFile(PathOf(DejaVuSansFile())));
    }
    void TearDown() override { CZR_NuboFontCache::Clear(); }

    std::unique_ptr<CZR_NuboObjectGlyph> Glyph(char16_t code, int32_t type = 0)
    {
        std::unique_ptr<CZR_NuboObjectGlyph> glyph = LoadTestGlyph(font, code, type);
        EXPECT_NE(nullptr, glyph) << static_cast<int>(code);
        return glyph;
    }
    // Types the characters at the caret, as the keyboard does.
    void Type(CZR_NuboObjectGroupText& text, std::u16string_view characters, int32_t type = 0,
              NuboUndoRecorder* undo = nullptr)
    {
        for (char16_t c : characters)
            ASSERT_TRUE(text.InsertGlyph(Glyph(c, type), undo));
    }

    CZR_NuboFont font;
};

// x and y translation of a glyph of the text, in document units.
inline double GlyphX(const CZR_NuboObjectGroupText& text, long index)
{
    return text.GlyphAtIndex(index)->GetMatrix().E();
}
inline double GlyphY(const CZR_NuboObjectGroupText& text, long index)
{
    return text.GlyphAtIndex(index)->GetMatrix().F();
}
