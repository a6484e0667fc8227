#pragma once
// What the document model asks of the text objects and the font lists: the texts (kind 8) and
// their glyphs (kind 5) are the text code's classes, and these are its operations on them. The
// document, its pages and selections call them directly. An object that is not one of the text
// classes gets the answer of an operation that did nothing (false, 0 or none), so callers change
// nothing and never count a text edit that did not happen.
//
// Used on the user-interface thread only.

#include <cstdint>
#include <memory>

#include "document/NuboObject.h"

class CZR_NuboFont;
class CZR_NuboFontManager;
class CZR_NuboGlyphAttr;
class NuboUndoRecorder;

// Text layouts.
constexpr int32_t kTextLayoutUnknown = -1;
constexpr int32_t kTextLayoutHorizontal = 0;
constexpr int32_t kTextLayoutVertical = 1;
constexpr int32_t kTextLayoutOnPath = 2;
constexpr int32_t kTextLayoutArched = 3;

// The text panel's and the arched-text option bar's current choices, read when a new text is made.
struct CurrentTextOptions {
    int32_t justification = 0; // 0 left, 1 centre, 2 right
    double archRadius = 3.0;
    int32_t archDirection = 0; // 0 normal, 1 reversed
};
inline CurrentTextOptions& GetCurrentTextOptions()
{
    static CurrentTextOptions options;
    return options;
}

class NuboTextServices {
public:
    NuboTextServices() = delete;

    // ---- Texts and glyphs
    // The layout of a text object (kind 8), kTextLayoutUnknown when it cannot be told.
    static int32_t GetTextLayout(const CZR_NuboObject& text);
    // The layout of the text a new glyph asks for, and the glyph's size factor.
    static int32_t GetGlyphLayout(const CZR_NuboObject& glyph);
    static double GetGlyphSizeFactor(const CZR_NuboObject& glyph);
    // A new empty text of the layout (an arched one with the radius and direction); none when it
    // cannot be made.
    static std::unique_ptr<CZR_NuboObject> CreateText(int32_t layout, double archRadius, int32_t archDirection);
    // Links a text and the path object it is laid along.
    static bool AttachToPath(CZR_NuboObject& text, CZR_NuboObject& path);
    // The text takes the glyph (inserted at its cursor) on success; otherwise glyph stays the caller's.
    static bool AddGlyph(CZR_NuboObject& text, std::unique_ptr<CZR_NuboObject>& glyph, NuboUndoRecorder* undo);
    static void ApplyNewGlyphSize(CZR_NuboObject& text, CZR_NuboObject* glyph);
    // Characters deleted at the cursor: an odd mode removes the glyph before it (backspace), an
    // even one the glyph after it (delete); a selection goes whole. The number removed.
    static long DeleteChars(CZR_NuboObject& text, int32_t mode, NuboUndoRecorder* undo);
    static long CountGlyphs(const CZR_NuboObject& text);
    // Appends the text's glyphs to out.
    static void AppendGlyphs(CZR_NuboObject& text, NuboObjectList& out);
    static void ClearEditFlag(CZR_NuboObject& text);
    // Ungroups a text in the tree: a straight or vertical one becomes a layer folder of one-letter
    // texts in its place, one on a path or arched becomes plain shapes (its path goes with it).
    // False when it is not a text in a tree.
    static bool BreakApart(CZR_NuboObject& text);
    // Turns the texts into groups of plain glyph shapes in their place (a text on a path with its
    // group, whose path goes); the number converted.
    static long ConvertToPaths(const NuboObjectList& texts);

    // ---- Text properties (each true when it changed the text)
    static bool ApplyFont(CZR_NuboObject& text, const CZR_NuboFont* font, const CZR_NuboGlyphAttr* style,
                          bool wholeText);
    static bool SetTextSize(CZR_NuboObject& text, double size, uint32_t flags, bool wholeText);
    // True when every letter of the text (an empty text included) has this size already.
    static bool HasTextSize(const CZR_NuboObject& text, double size);
    static bool SetCharacterWidth(CZR_NuboObject& text, double width, uint32_t flags, bool wholeText);
    static bool SetTracking(CZR_NuboObject& text, double value, bool wholeText);
    static bool SetSpacing(CZR_NuboObject& text, double value);
    static bool SetVerticalOffset(CZR_NuboObject& text, double value, bool wholeText);
    static bool RotateGlyphs(CZR_NuboObject& text, double angle, bool wholeText);
    static bool SkewGlyphs(CZR_NuboObject& text, double angle, bool wholeText);
    static bool SetGlyphRotateType(CZR_NuboObject& text, int32_t type, bool wholeText);
    static bool SetJustification(CZR_NuboObject& text, int32_t value);
    // The common glyph attributes of the glyphs, written into style.
    static bool CollectFromGlyphs(CZR_NuboGlyphAttr& style, const NuboObjectList& glyphs);

    // ---- Texts on a path and arched texts
    static double GetPathOffset(const CZR_NuboObject& text);
    // False for a negative offset and when nothing was stored.
    static bool SetPathOffset(CZR_NuboObject& text, double offset);
    static int32_t GetArchDirection(const CZR_NuboObject& text);
    static int32_t GetArchAngle(const CZR_NuboObject& text);
    static double GetArchRadius(const CZR_NuboObject& text);
    // Store one arch value without laying the text out.
    static bool StoreArchDirection(CZR_NuboObject& text, int32_t direction);
    static bool StoreArchAngle(CZR_NuboObject& text, int32_t degrees);
    static bool StoreArchRadius(CZR_NuboObject& text, double radius);
    static bool LayoutArchNormal(CZR_NuboObject& text);
    static bool LayoutArchReversed(CZR_NuboObject& text);
    static bool LayoutGlyphs(CZR_NuboObject& text);

    // ---- The project's font lists
    static CZR_NuboFontManager* CreateFontManager();
    static void DestroyFontManager(CZR_NuboFontManager* fonts);
    static void RegisterTextFonts(CZR_NuboFontManager& fonts, CZR_NuboObject& text);
    static void ReleaseTextFonts(CZR_NuboFontManager& fonts, CZR_NuboObject& text);
    static void RegisterObjectFonts(CZR_NuboFontManager& fonts, CZR_NuboObject& object);
    static void ReleaseObjectFonts(CZR_NuboFontManager& fonts, CZR_NuboObject& object);
};
