#pragma once
// What the document model needs of the text objects and the font lists, which the text code
// provides (the texts, kind 8, and their glyphs, kind 5, are its classes). The text code installs
// its implementation at start-up. Until it does, the base below stands in: it knows no text
// layout, makes no texts or font lists, and every operation reports that it did nothing (false,
// 0 or none), so callers change nothing and never count a text edit that did not happen.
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
CurrentTextOptions& GetCurrentTextOptions();

class NuboTextServices {
public:
    virtual ~NuboTextServices() = default;

    // ---- Texts and glyphs
    // The layout of a text object (kind 8), kTextLayoutUnknown when it cannot be told.
    virtual int32_t GetTextLayout(const CZR_NuboObject& text) const;
    // The layout of the text a new glyph asks for, and the glyph's size factor.
    virtual int32_t GetGlyphLayout(const CZR_NuboObject& glyph) const;
    virtual double GetGlyphSizeFactor(const CZR_NuboObject& glyph) const;
    // A new empty text of the layout (an arched one with the radius and direction); none when it
    // cannot be made.
    virtual std::unique_ptr<CZR_NuboObject> CreateText(int32_t layout, double archRadius, int32_t archDirection);
    // Links a text and the path object it is laid along.
    virtual bool AttachToPath(CZR_NuboObject& text, CZR_NuboObject& path);
    // The text takes the glyph (inserted at its cursor) on success; otherwise glyph stays the caller's.
    virtual bool AddGlyph(CZR_NuboObject& text, std::unique_ptr<CZR_NuboObject>& glyph, NuboUndoRecorder* undo);
    virtual void ApplyNewGlyphSize(CZR_NuboObject& text, CZR_NuboObject* glyph);
    // Characters deleted at the cursor: mode 1 forward, 2 backward.
    virtual long DeleteChars(CZR_NuboObject& text, int32_t mode, NuboUndoRecorder* undo);
    virtual long CountGlyphs(const CZR_NuboObject& text) const;
    // Appends the text's glyphs to out.
    virtual void AppendGlyphs(CZR_NuboObject& text, NuboObjectList& out);
    virtual void ClearEditFlag(CZR_NuboObject& text);
    // Breaks a text into its glyph outlines in the tree; false when nothing was broken apart.
    virtual bool BreakApart(CZR_NuboObject& text);
    // Turns the texts into path objects in their place; the number converted.
    virtual long ConvertToPaths(const NuboObjectList& texts);

    // ---- Text properties (each true when it changed the text)
    virtual bool ApplyFont(CZR_NuboObject& text, const CZR_NuboFont* font, const CZR_NuboGlyphAttr* style,
                           bool wholeText);
    virtual bool SetTextSize(CZR_NuboObject& text, double size, uint32_t flags, bool wholeText);
    virtual bool SetCharacterWidth(CZR_NuboObject& text, double width, uint32_t flags, bool wholeText);
    virtual bool SetTracking(CZR_NuboObject& text, double value, bool wholeText);
    virtual bool SetSpacing(CZR_NuboObject& text, double value);
    virtual bool SetVerticalOffset(CZR_NuboObject& text, double value, bool wholeText);
    virtual bool RotateGlyphs(CZR_NuboObject& text, double angle, bool wholeText);
    virtual bool SkewGlyphs(CZR_NuboObject& text, double angle, bool wholeText);
    virtual bool SetGlyphRotateType(CZR_NuboObject& text, int32_t type, bool wholeText);
    virtual bool SetJustification(CZR_NuboObject& text, int32_t value);
    // The common glyph attributes of the glyphs, written into style.
    virtual bool CollectFromGlyphs(CZR_NuboGlyphAttr& style, const NuboObjectList& glyphs);

    // ---- Texts on a path and arched texts
    virtual double GetPathOffset(const CZR_NuboObject& text) const;
    // False for a negative offset and when nothing was stored.
    virtual bool SetPathOffset(CZR_NuboObject& text, double offset);
    virtual int32_t GetArchDirection(const CZR_NuboObject& text) const;
    virtual int32_t GetArchAngle(const CZR_NuboObject& text) const;
    virtual double GetArchRadius(const CZR_NuboObject& text) const;
    // Store one arch value without laying the text out.
    virtual bool StoreArchDirection(CZR_NuboObject& text, int32_t direction);
    virtual bool StoreArchAngle(CZR_NuboObject& text, int32_t degrees);
    virtual bool StoreArchRadius(CZR_NuboObject& text, double radius);
    virtual bool LayoutArchNormal(CZR_NuboObject& text);
    virtual bool LayoutArchReversed(CZR_NuboObject& text);
    virtual bool LayoutGlyphs(CZR_NuboObject& text);

    // ---- The project's font lists
    virtual CZR_NuboFontManager* CreateFontManager();
    virtual void DestroyFontManager(CZR_NuboFontManager* fonts);
    virtual void RegisterTextFonts(CZR_NuboFontManager& fonts, CZR_NuboObject& text);
    virtual void ReleaseTextFonts(CZR_NuboFontManager& fonts, CZR_NuboObject& text);
    virtual void RegisterObjectFonts(CZR_NuboFontManager& fonts, CZR_NuboObject& object);
    virtual void ReleaseObjectFonts(CZR_NuboFontManager& fonts, CZR_NuboObject& object);
};

// The installed text services (not owned); the stand-in base when none is installed.
void SetTextServices(NuboTextServices* services);
NuboTextServices& GetTextServices();
