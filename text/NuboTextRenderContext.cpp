#include "text/NuboTextRenderContext.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {
constexpr int kDefaultCharacters = 255;
}

void CZR_NuboFontCharacterSet::SetDefault()
{
    characters.clear();
    for (int c = 0; c < kDefaultCharacters; ++c)
        characters.push_back(static_cast<uint16_t>(c));
}

int CZR_NuboFontCharacterSet::Load(CZR_NuboFont& font)
{
    faceName.AssignString(font.GetFaceName());
    characters.clear();
    FT_Face face = font.GetCachedFace();
    if (face && face->charmap) {
        // Only what the map holds, and nothing past U+FFFF: one UTF-16 code unit per character.
        FT_UInt index = 0;
        for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0 && code <= 0xFFFF;
             code = FT_Get_Next_Char(face, code, &index))
            characters.push_back(static_cast<uint16_t>(code));
    }
    if (characters.empty())
        SetDefault();
    return static_cast<int>(characters.size());
}

CZR_NuboTextRenderContext::~CZR_NuboTextRenderContext()
{
    ClearGlyphs();
}

void CZR_NuboTextRenderContext::ClearGlyphs()
{
    m_samples.clear();
    m_slots.clear();
    m_lastSampleSlot = 0;
}

bool CZR_NuboTextRenderContext::Prepare(const CZR_NuboFont& source, CZR_NuboLibraryFileContext* context, bool useRanges)
{
    ClearGlyphs();
    m_faceName.AssignString(source.GetFaceName());
    m_font = source;
    if (useRanges)
        (void)m_characters.Load(m_font);
    else
        m_characters.SetDefault();
    const size_t n = m_characters.characters.empty() ? kDefaultCharacters : m_characters.characters.size();
    m_slots.resize(n);
    m_samples.reserve(n);
    m_request = CZR_NuboGlyphRequest{};
    m_request.font = &m_font;
    m_request.context = context;
    for (size_t i = 0; i < m_slots.size() && m_samples.size() < kPrepareSamples; ++i)
        (void)TakeSample(GetGlyph(i), i);
    return true;
}

bool CZR_NuboTextRenderContext::TakeSample(CZR_NuboObjectGlyph* glyph, size_t slot)
{
    if (!glyph || glyph->GetPathList(kOutlineDisplayed)->Count() == 0)
        return false;
    if (!m_samples.empty() && glyph->OutlineEquals(m_samples.back()))
        return false;
    m_samples.push_back(glyph);
    m_lastSampleSlot = slot;
    return true;
}

CZR_NuboObjectGlyph* CZR_NuboTextRenderContext::GetGlyph(size_t index)
{
    if (index >= m_slots.size())
        return nullptr;
    if (m_slots[index])
        return m_slots[index].get();
    m_request.character = index < m_characters.characters.size() ? m_characters.characters[index] : 0;
    auto glyph = std::make_unique<CZR_NuboObjectGlyph>();
    if (!glyph->LoadGlyph(m_request))
        return nullptr;
    glyph->fontName.AssignString(m_faceName);
    glyph->SetFillColor(0);
    glyph->SetStrokeColor(0);
    m_slots[index] = std::move(glyph);
    return m_slots[index].get();
}

CZR_NuboObjectGlyph* CZR_NuboTextRenderContext::GetSampleGlyph(int index)
{
    if (index < 0)
        return nullptr;
    const size_t wanted = static_cast<size_t>(index);
    if (wanted < m_samples.size())
        return m_samples[wanted];
    size_t appended = 0;
    for (size_t slot = m_samples.empty() ? 0 : m_lastSampleSlot + 1; slot < m_slots.size(); ++slot) {
        if (TakeSample(GetGlyph(slot), slot))
            ++appended;
        if (appended >= kMoreSamples && wanted < m_samples.size())
            break;
    }
    return wanted < m_samples.size() ? m_samples[wanted] : nullptr;
}
