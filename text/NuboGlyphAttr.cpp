#include "text/NuboGlyphAttr.h"

#include "text/NuboObjectGlyph.h"

CZR_NuboGlyphAttr::CZR_NuboGlyphAttr()
{
    (void)SetDefaults();
}

bool CZR_NuboGlyphAttr::SetDefaults()
{
    const bool ok = font.SetDefaultSystemFont();
    size = 1.0;
    tracking = 1.0;
    lineSpacing = 0.0;
    verticalOffset = 0.0;
    width = 1.0;
    rotation = 0.0;
    skew = 0.0;
    rotateType = 0;
    justification = 0;
    styleCode = 0;
    for (uint8_t& flag : differs)
        flag = 0;
    reserved = 0;
    return ok;
}

CZR_NuboGlyphAttr& CZR_NuboGlyphAttr::operator=(const CZR_NuboGlyphAttr& other)
{
    if (this == &other)
        return *this;
    font = other.font;
    size = other.size;
    tracking = other.tracking;
    lineSpacing = other.lineSpacing;
    verticalOffset = other.verticalOffset;
    width = other.width;
    rotation = other.rotation;
    skew = other.skew;
    rotateType = other.rotateType;
    justification = other.justification;
    styleCode = other.styleCode;
    for (int i = 0; i < kDiffersCount; ++i)
        differs[i] = other.differs[i];
    return *this;
}

int CZR_NuboGlyphAttr::CollectFromGlyphs()
{
    for (uint8_t& flag : differs)
        flag = 0;
    if (glyphs.empty() || !glyphs.front())
        return 0;
    // The text's own justification and line spacing join once text objects carry them.
    const CZR_NuboObjectGlyph& first = *glyphs.front();
    font = first.font;
    size = first.fontSize;
    tracking = first.fontTracking;
    verticalOffset = first.fontVOffset;
    width = first.fontWidth;
    rotation = first.fontRotate;
    skew = first.fontSkew;
    rotateType = first.rotateType;
    styleCode = first.styleCode;
    for (size_t i = 1; i < glyphs.size(); ++i) {
        const CZR_NuboObjectGlyph* glyph = glyphs[i];
        if (!glyph)
            continue;
        differs[kDiffersFont] |= glyph->font != font ? 1 : 0;
        differs[kDiffersSize] |= glyph->fontSize != size ? 1 : 0;
        differs[kDiffersTracking] |= glyph->fontTracking != tracking ? 1 : 0;
        differs[kDiffersVerticalOffset] |= glyph->fontVOffset != verticalOffset ? 1 : 0;
        differs[kDiffersWidth] |= glyph->fontWidth != width ? 1 : 0;
        differs[kDiffersRotateType] |= glyph->rotateType != rotateType ? 1 : 0;
        differs[kDiffersRotation] |= glyph->fontRotate != rotation ? 1 : 0;
        differs[kDiffersSkew] |= glyph->fontSkew != skew ? 1 : 0;
        differs[kDiffersStyleCode] |= glyph->styleCode != styleCode ? 1 : 0;
    }
    return static_cast<int>(glyphs.size()) - 1;
}

CZR_NuboGlyphAttr& CurrentGlyphAttr()
{
    static CZR_NuboGlyphAttr current;
    return current;
}
