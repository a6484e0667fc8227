#include "formats/postscript/PostscriptGlyphWidths.h"

#include "platform/fonts/FontMatch.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cmath>

namespace {

// A file may name a new font for every string; past this many the rest measure as unknown.
constexpr size_t kMaxFaces = 64;

// StandardEncoding differs from ASCII in the printable range only for the two quotes; above it
// the common accented letters sit where Latin-1 has them in the files that re-encode.
uint32_t UnicodeOf(int32_t code)
{
    if (code == 0x27)
        return 0x2019;
    if (code == 0x60)
        return 0x2018;
    return static_cast<uint32_t>(code & 0xFF);
}

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

struct PostscriptGlyphWidths::Face {
    FT_Face face = nullptr;
    double widths[256];
    bool known[256] = {};
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

PostscriptGlyphWidths::PostscriptGlyphWidths() = default;

PostscriptGlyphWidths::~PostscriptGlyphWidths()
{
    m_faces.clear();
    if (m_library)
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

void PostscriptGlyphWidths::FamilyOf(const std::string& fontName, std::string& family, bool& bold, bool& italic)
{
    const size_t dash = fontName.find('-');
    family = fontName.substr(0, dash);
    const std::string style = dash == std::string::npos ? std::string() : fontName.substr(dash + 1);
    bold = Contains(style, "Bold") || Contains(style, "Black") || Contains(style, "Heavy") || Contains(style, "Demi");
    italic = Contains(style, "Italic") || Contains(style, "Oblique");
    // Names such as ArialMT or TimesNewRomanPSMT carry their maker's suffix.
    for (const char* suffix : {"PSMT", "MT", "PS"}) {
        const std::string tail(suffix);
        if (family.size() > tail.size() && family.compare(family.size() - tail.size(), tail.size(), tail) == 0) {
            family.resize(family.size() - tail.size());
            break;
        }
    }
    if (family == "TimesNewRoman")
        family = "Times New Roman";
}

PostscriptGlyphWidths::Face* PostscriptGlyphWidths::FaceFor(const std::string& fontName)
{
    auto found = m_faces.find(fontName);
    if (found != m_faces.end())
        return found->second.get();
    if (m_faces.size() >= kMaxFaces)
        return nullptr;
    auto face = std::make_unique<Face>();
    std::string family, path;
    bool bold = false, italic = false;
    FamilyOf(fontName, family, bold, italic);
    if (!m_library) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) == 0)
            m_library = library;
    }
    if (m_library && !family.empty() && MatchInstalledFontFile(family, bold, italic, path) &&
        FT_New_Face(static_cast<FT_Library>(m_library), path.c_str(), 0, &face->face) != 0)
        face->face = nullptr;
    Face* raw = face.get();
    m_faces.emplace(fontName, std::move(face));
    return raw;
}

double PostscriptGlyphWidths::Width(const std::string& fontName, int32_t code)
{
    Face* face = FaceFor(fontName);
    if (!face || !face->face || code < 0 || code > 255)
        return -1.0;
    if (!face->known[code]) {
        face->known[code] = true;
        face->widths[code] = -1.0;
        const FT_UInt glyph = FT_Get_Char_Index(face->face, UnicodeOf(code));
        FT_Fixed advance = 0;
        const double unitsPerEm = face->face->units_per_EM;
        if (glyph != 0 && unitsPerEm > 0 &&
            FT_Get_Advance(face->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) == 0)
            face->widths[code] = static_cast<double>(advance) * 1000.0 / unitsPerEm;
    }
    return face->widths[code];
}
