#pragma once
// The text style the user edits: a font and the glyph attributes the text tool gives new glyphs,
// with a "differs" flag per attribute for selections that mix values. One process-wide record
// holds the current style.
//
// User-interface thread only.

#include "text/NuboFont.h"

#include <cstdint>
#include <vector>

class CZR_NuboObjectGlyph;

// Indices of the differs flags.
enum NuboGlyphAttrFlag : int {
    kDiffersFont = 0,
    kDiffersSize,
    kDiffersTracking,
    kDiffersLineSpacing,
    kDiffersVerticalOffset,
    kDiffersWidth,
    kDiffersRotateType,
    kDiffersRotation,
    kDiffersSkew,
    kDiffersJustification,
    kDiffersStyleCode,
    kDiffersCount
};

class CZR_NuboGlyphAttr {
public:
    CZR_NuboGlyphAttr();
    CZR_NuboGlyphAttr(const CZR_NuboGlyphAttr& other) : CZR_NuboGlyphAttr() { *this = other; }
    CZR_NuboGlyphAttr& operator=(const CZR_NuboGlyphAttr& other);

    bool SetDefaults();
    // Takes the attributes of the first glyph and flags those the others disagree on; the number
    // of glyphs minus one (0 for none).
    int CollectFromGlyphs();

    CZR_NuboFont font;
    double size = 1.0;
    double tracking = 1.0;
    double lineSpacing = 0.0;
    double verticalOffset = 0.0;
    double width = 1.0;
    double rotation = 0.0;
    double skew = 0.0;
    int32_t rotateType = 0;
    int32_t justification = 0;
    int32_t styleCode = 0;
    uint8_t differs[kDiffersCount] = {};
    std::vector<CZR_NuboObjectGlyph*> glyphs; // not owned
    uint8_t reserved = 0;
    // Set when a font is chosen while text is typed: the text tools then skip reading the
    // attributes back from the glyphs once, so the choice holds for the next characters. Not
    // copied by assignment: it belongs to the record it is set on.
    bool fontChosen = false;
};

// The current text style.
CZR_NuboGlyphAttr& CurrentGlyphAttr();
