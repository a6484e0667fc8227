#pragma once
// Advance widths of the glyphs a PostScript file shows, measured in the installed font that serves
// its font name (Helvetica-Bold is the bold face of Helvetica's family, or of the face metrically
// compatible with it), so that text moves the current point as a PostScript printer's would.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class PostscriptGlyphWidths {
public:
    PostscriptGlyphWidths();
    ~PostscriptGlyphWidths();
    PostscriptGlyphWidths(const PostscriptGlyphWidths&) = delete;
    PostscriptGlyphWidths& operator=(const PostscriptGlyphWidths&) = delete;

    // The advance of the glyph code selects (StandardEncoding) in 1000 units to the em, or -1 when
    // no installed font serves the name or the font has no such glyph.
    double Width(const std::string& fontName, int32_t code);

    // Splits a PostScript font name into the family and style fontconfig is asked for.
    static void FamilyOf(const std::string& fontName, std::string& family, bool& bold, bool& italic);

private:
    struct Face;
    Face* FaceFor(const std::string& fontName);

    void* m_library = nullptr;
    std::map<std::string, std::unique_ptr<Face>> m_faces;
};
