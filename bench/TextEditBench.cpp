// A keystroke into a text of 10,000 glyphs: the glyph typed in the middle of a line and the text
// laid out again, as the text tool does it, and a backspace. The goal is under 16 ms (one frame).

#include "text/NuboFont.h"
#include "text/NuboObjectGlyph.h"
#include "text/NuboObjectGroupText.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

constexpr long kGlyphs = 10000;
constexpr long kLineLength = 60;
const char16_t* const kTextFont = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::unique_ptr<CZR_NuboObjectGlyph> LoadGlyph(CZR_NuboFont& font, char16_t code)
{
    auto glyph = std::make_unique<CZR_NuboObjectGlyph>();
    CZR_NuboGlyphRequest request;
    request.character = code;
    request.font = &font;
    if (!glyph->LoadGlyph(request))
        return nullptr;
    return glyph;
}

// Lines of 60 characters, the glyphs copied from a few loaded ones.
std::unique_ptr<CZR_NuboObjectGroupText> MakeLongText(CZR_NuboFont& font)
{
    auto text = std::make_unique<CZR_NuboObjectGroupText>();
    std::unique_ptr<CZR_NuboObjectGlyph> letters[3] = {LoadGlyph(font, u'a'), LoadGlyph(font, u'W'),
                                                       LoadGlyph(font, u' ')};
    std::unique_ptr<CZR_NuboObjectGlyph> newline = LoadGlyph(font, u'\n');
    if (!letters[0] || !letters[1] || !letters[2] || !newline)
        return nullptr;
    // Placed here and added raw, as a project reader fills a text: typing them one by one would
    // lay the whole text out again for every glyph.
    double x = 0.0;
    int32_t line = 1;
    for (long i = 0; i < kGlyphs; ++i) {
        const bool endOfLine = (i + 1) % kLineLength == 0;
        const CZR_NuboObjectGlyph& model = endOfLine ? *newline : *letters[i % 3];
        std::unique_ptr<CZR_NuboObject> copy = model.Clone(kCloneGeometry, 0xFFFF);
        auto* glyph = static_cast<CZR_NuboObjectGlyph*>(copy.get());
        glyph->Move(x, -glyph->ascent, kMatrixCommit);
        glyph->line = line;
        x += glyph->advanceWidth;
        if (!text->InsertGlyphRaw(std::move(copy)))
            return nullptr;
        if (endOfLine) {
            x = 0.0;
            ++line;
        }
    }
    text->LayoutLines(1);
    text->ApplyMatrixToGlyphs();
    return text;
}

void BM_KeystrokeIntoTenThousandGlyphs(benchmark::State& state)
{
    if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
        state.SkipWithError("fonts-dejavu-core is not installed");
        return;
    }
    CZR_NuboFont font;
    if (!font.CreateFromFile(FilePath(kTextFont))) {
        state.SkipWithError("the font does not load");
        return;
    }
    std::unique_ptr<CZR_NuboObjectGroupText> text = MakeLongText(font);
    std::unique_ptr<CZR_NuboObjectGlyph> typed = LoadGlyph(font, u'x');
    if (!text || !typed) {
        state.SkipWithError("the text cannot be built");
        return;
    }
    const long middle = kGlyphs / 2 + 7;
    for (auto _ : state) {
        text->SetCaret(middle);
        text->InsertGlyph(typed->Clone(kCloneGeometry, 0xFFFF), nullptr);
        text->DeleteChars(1, nullptr);
        benchmark::DoNotOptimize(text->GetGlyphCount());
    }
    state.counters["glyphs"] = static_cast<double>(text->GetGlyphCount());
    CZR_NuboFontCache::Clear();
}
BENCHMARK(BM_KeystrokeIntoTenThousandGlyphs)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
