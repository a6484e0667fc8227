#pragma once
// A font prepared for showing samples: its characters, and glyph objects built for them only when
// first asked for. The design library's font views take their sample glyphs from it.
//
// User-interface thread only.

#include "text/NuboFont.h"
#include "text/NuboObjectGlyph.h"

#include <cstdint>
#include <memory>
#include <vector>

// The characters a font covers, in code order, as UTF-16 code units.
class CZR_NuboFontCharacterSet {
public:
    // Fills the set from the font's character map: every character up to U+FFFF it maps, in code
    // order. A font without a face or a character map gives the 255 code units 0 to 254. The
    // number of characters.
    int Load(CZR_NuboFont& font);
    // The 255 code units 0 to 254.
    void SetDefault();

    std::vector<uint16_t> characters;
    WideStringBuffer faceName;
};

class CZR_NuboTextRenderContext {
public:
    static constexpr size_t kPrepareSamples = 80;
    static constexpr size_t kMoreSamples = 40;

    CZR_NuboTextRenderContext() = default;
    ~CZR_NuboTextRenderContext();
    CZR_NuboTextRenderContext(const CZR_NuboTextRenderContext&) = delete;
    CZR_NuboTextRenderContext& operator=(const CZR_NuboTextRenderContext&) = delete;

    bool Prepare(const CZR_NuboFont& source, CZR_NuboLibraryFileContext* context, bool useRanges);
    // The glyph of the character at index of the set, built on first request; none when it
    // does not load (asked again next time).
    CZR_NuboObjectGlyph* GetGlyph(size_t index);
    CZR_NuboObjectGlyph* GetSampleGlyph(int index);
    void ClearGlyphs();

    const CZR_NuboFontCharacterSet& Characters() const { return m_characters; }
    size_t SampleCount() const { return m_samples.size(); }
    size_t SlotCount() const { return m_slots.size(); }

private:
    // Appends the glyph as the next sample when it has an outline unlike the last sample's.
    bool TakeSample(CZR_NuboObjectGlyph* glyph, size_t slot);

    WideStringBuffer m_faceName;
    std::vector<std::unique_ptr<CZR_NuboObjectGlyph>> m_slots;
    std::vector<CZR_NuboObjectGlyph*> m_samples;
    size_t m_lastSampleSlot = 0;
    CZR_NuboFont m_font;
    CZR_NuboFontCharacterSet m_characters;
    CZR_NuboGlyphRequest m_request;
};
