#pragma once
// A text (kind 8): a group whose children are glyphs, one per character, in reading order. The
// text owns the character positions: a caret and a selection over the glyphs, the insertion and
// deletion of glyphs as the user types, the breaking of the glyphs into lines at newlines, the
// vertical placement of the lines and the horizontal alignment of each. This class lays text out
// straight; its subclasses lay the same glyph sequence on an arc, along a path or in a column.
//
// Units: document coordinates in 1/96 inch; glyph metrics (ascent, descent, leading, advances) in
// inches; Move takes inches. A glyph's outline is stored at font size 1, so an offset applied to it
// directly is the document offset divided by the glyph's font size.
//
// Used on the user-interface thread only.

#include "document/NuboObjectGroup.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZR_NuboFont;
class CZR_NuboGlyphAttr;
class CZR_NuboLibraryFileContext;
class CZR_NuboObjectGlyph;
class CZR_NuboSubPath;
class NuboUndoRecorder;

// Justification codes.
constexpr int32_t kJustifyLeft = 0;
constexpr int32_t kJustifyCentre = 1;
constexpr int32_t kJustifyRight = 2;
constexpr int32_t kJustifyFit = 3;

// Text types (the element a text is written as in project files).
constexpr int32_t kTextTypeHorizontal = 0;
constexpr int32_t kTextTypeVertical = 1;
constexpr int32_t kTextTypePath = 2;
constexpr int32_t kTextTypeArched = 3;

// The settings of fit justification (code 3).
struct CZR_NuboTextFitSettings {
    int32_t mode = 1; // 0 letters and spaces, 1 spaces only, 2 stretch, 3 font size
    int32_t widthFromLongestLine = 1;
    int32_t third = 0;
    double fitWidth = 1.0; // inches
    double extra1 = 0.0;
    double extra2 = 0.0;
    double extra3 = 0.0;
    uint8_t extraByte = 0;
};

// The metrics of one line: those of its glyph with the largest ascent + descent + leading.
struct CZR_NuboTextLineMetrics {
    double ascent = 0.0;
    double descent = 0.0;
    double leading = 0.0;
    double baseline = 0.0; // inches
    long firstIndex = 0; // the line's first glyph in the children
};

// The (ascent, descent, leading) triple with the largest sum.
struct CZR_NuboTextExtremes {
    double ascent = 0.0;
    double descent = 0.0;
    double leading = 0.0;
};

class CZR_NuboObjectGroupText : public CZR_NuboObjectGroup {
public:
    CZR_NuboObjectGroupText();
    ~CZR_NuboObjectGroupText() override;

    // ---- Overrides of the object's operations
    void ReplaceFonts(const FontReplacementTable& table, uint32_t flags) override;
    std::unique_ptr<CZR_NuboObject> Clone(uint32_t flags, uint32_t appearanceFlags) const override;
    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    void UpdateText() override;
    void SetFillColor(COLORREF color) override;
    void SetStrokeColor(COLORREF color) override;
    int32_t GetStyle(int32_t& out) const override;
    int32_t GetShadowType(int32_t& out) const override;
    int32_t GetWeld(bool& out) const override;
    CZR_NuboLatticeSettings* GetLatticeSettings() const override;
    void SetMatrix(const CZR_Matrix2D& matrix, uint32_t flags) override;
    void Transform(const CZR_Matrix2D& matrix, uint32_t flags) override;
    void Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor, COLORREF secondColor) override;
    bool AddChild(std::unique_ptr<CZR_NuboObject> child) override;
    NuboOwnedObjectList RemoveAllChildren(bool deleteChildren) override;
    void SaveMatrix() override;
    void RestoreMatrix() override;
    void SetSelected(bool selected, bool recurse) override;
    bool SetRhinestoneSettings(const CZR_NuboRhinestoneSettings* settings, bool build) override;
    bool SetLatticeSettings(const CZR_NuboLatticeSettings* settings, bool build) override;

    // ---- Operations of the text, in their order
    virtual int32_t GetJustify(int32_t& out) const;
    virtual void SetJustify(int32_t code);
    virtual void AlignLines();
    virtual void AlignLine(const std::vector<CZR_NuboObjectGlyph*>& glyphs, double lineWidth, double targetWidth,
                           int32_t code);
    virtual void FitLine(const std::vector<CZR_NuboObjectGlyph*>& glyphs, double lineWidth, double targetWidth);
    virtual void FitLineByStretch(const std::vector<CZR_NuboObjectGlyph*>& glyphs, double lineWidth,
                                  double targetWidth);
    virtual void FitLineBySize(const std::vector<CZR_NuboObjectGlyph*>& glyphs, double lineWidth,
                               double targetWidth);
    virtual double GetMaxLineWidth() const;
    virtual double GetLinesHeight(int32_t firstLine, int32_t lastLine) const;
    virtual double GetLineHeight(int32_t line) const;
    virtual void LayoutLines(int32_t firstLine);
    virtual CZR_NuboTextFitSettings* GetFitSettings();
    virtual void SetFitSettings(const CZR_NuboTextFitSettings& settings);
    virtual bool AcceptValue(double value);
    // The path of undo, duplication and file reading: the glyph keeps its own position, line and
    // appearance. A null glyph answers false (and changes nothing).
    virtual bool InsertGlyphRaw(std::unique_ptr<CZR_NuboObject> glyph);
    // Typing: the glyph goes in at the caret and takes the text's appearance. A null glyph answers
    // false. Glyphs removed from a selection become undo items when undo records them.
    virtual bool InsertGlyph(std::unique_ptr<CZR_NuboObject> glyph, NuboUndoRecorder* undo);
    virtual long SelectAll();
    virtual CZR_NuboObjectGlyph* ProbeAt(double x, double y) const;
    virtual void SetCaret(long index);
    // Direction 1 (odd) is backspace, 2 (even) delete; the number of glyphs removed.
    virtual long DeleteChars(int32_t direction, NuboUndoRecorder* undo);
    virtual void MoveCaretHorizontally(int32_t step);
    virtual void MoveCaretUp(bool toStart);
    virtual void MoveCaretDown(bool toEnd);
    virtual int32_t GetSelectedGlyphs(CZR_NuboGlyphAttr& record);
    virtual double ZeroQuery() const;
    virtual void NoOp();
    virtual void DrawSelection(CZR_NuboGraphicsContext& context, uint32_t flags);
    virtual void SetOrigin(double x, double y);
    virtual void TransformGlyphs(const CZR_Matrix2D& matrix, bool keep);
    virtual CZR_NuboObjectGlyph* GlyphAt(double x, double y) const;
    // The caret line (document units).
    virtual void GetCaretRect(PointD& top, PointD& bottom) const;
    virtual CZR_NuboObjectGlyph* PlaceCaretAt(double x, double y);
    virtual CZR_NuboObjectGlyph* ExtendSelectionTo(double x, double y);
    virtual bool SetGlyphStyleCode(int32_t code, bool all);
    virtual bool SetFont(const CZR_NuboFont& font, CZR_NuboLibraryFileContext* context, bool all);
    virtual bool SetFontSize(double size, uint32_t flags, bool all);
    virtual bool SetFontWidth(double factor, uint32_t flags, bool all);
    virtual bool SetTracking(double factor, bool all);
    virtual bool SetVOffset(double offset, bool all);
    virtual bool SetRotate(double angle, bool all);
    virtual bool SetSkew(double angle, bool all);
    virtual bool SetRotateType(int32_t type, bool all);
    virtual double GetStartLength() const;
    virtual bool SetStartLength(double length);
    virtual void Relayout();
    virtual void ApplyGlyphSize(CZR_NuboObjectGlyph* glyph);
    virtual void GetSelectionRange(long& first, long& end) const;

    // ---- Ordinary operations
    // A new text of the same class and fixed settings (radius and arch type for arched text).
    virtual std::unique_ptr<CZR_NuboObjectGroupText> CreateEmpty() const;
    // A copy with the glyphs' own Duplicate; flag set copies the matrix again at the end.
    std::unique_ptr<CZR_NuboObjectGroupText> Duplicate(bool flag) const;
    // The characters of the first count glyphs (all when count is not 1 .. glyph count); with
    // replace, codes below 33 and above 125 become "_".
    void GetText(WideStringBuffer& out, long count, bool replace) const;
    void UpdateName();
    bool GetLineMetrics(int32_t line, CZR_NuboTextLineMetrics& out) const;
    void GetLineExtremes(int32_t line, CZR_NuboTextExtremes& inside, CZR_NuboTextExtremes& outside) const;
    bool SetLineSpacing(double lspace);
    // Gives every glyph the text's matrix (Transform(matrix, 0)).
    void ApplyMatrixToGlyphs();

    long GetGlyphCount() const { return static_cast<long>(m_children.size()); }
    CZR_NuboObjectGlyph* GlyphAtIndex(long index) const;
    long GetCaret() const { return m_caret; }
    long GetSelectionEnd() const { return m_selectionEnd; }
    void SetSelectionEnd(long index) { m_selectionEnd = index; }
    bool IsHighlightShown() const { return m_highlightShown; }
    void SetHighlightShown(bool shown) { m_highlightShown = shown; }
    int32_t GetTextType() const { return m_textType; }
    int32_t GetJustifyCode() const { return m_justify; }
    // Stores the code without laying the text out (project readers).
    void StoreJustify(int32_t code) { m_justify = code; }
    double GetLineSpace() const { return m_lspace; }
    // Stores the line spacing without laying the text out (project readers).
    void StoreLineSpace(double lspace) { m_lspace = lspace; }
    double GetOriginX() const { return m_originX; }
    double GetOriginY() const { return m_originY; }
    // The default caret line for a text without glyphs: x0, y0, x1, y1.
    const double* GetDefaultCaretRect() const { return m_caretRect; }
    void SetDefaultCaretRect(double x0, double y0, double x1, double y1);
    // Glyphs read from a project file for a text on a path, attached later.
    std::vector<std::unique_ptr<CZR_NuboObjectGlyph>>& GetPendingGlyphs() { return m_pendingGlyphs; }
    const CZR_NuboSubPath* GetOriginPath() const { return m_originPath.get(); }
    WideStringBuffer& FontNameText() { return m_fontNameText; }

protected:
    // The glyphs of the range [first, end) taken out of the children: each becomes a DeleteGlyph
    // undo item (last first) when undo records it, else it is deleted. The gathered values of the
    // removal rule.
    struct RemovedRange {
        int32_t firstLine = 0;
        int32_t lastLine = 0;
        int32_t newlines = 0;
        double advances = 0.0; // inches
        double firstX = 0.0; // inches
        double fontSizes = 0.0; // sum of the removed glyphs' font sizes
        long count = 0;
    };
    RemovedRange TakeOutRange(long first, long end, NuboUndoRecorder* undo, bool moveFollowing = true);
    // Hands one glyph to undo (as a DeleteGlyph item at index) or deletes it.
    void DisposeGlyph(std::unique_ptr<CZR_NuboObject> glyph, long index, NuboUndoRecorder* undo);
    // The appearance a typed glyph takes from its text.
    void GiveAppearance(CZR_NuboObjectGlyph& glyph, bool withRhinestones) const;
    // The default caret rectangle from the first glyph's left edge (or re-centred top edge).
    void CaretRectFromFirstGlyph();
    // The edge of a glyph as a caret line: left (or top) edge, or right (or bottom) edge.
    static void GlyphEdge(const CZR_NuboObjectGlyph& glyph, bool leading, PointD& top, PointD& bottom);
    // The arched and on-path caret rule: the glyph at the caret's leading edge, or the last glyph's
    // trailing edge; nothing without glyphs.
    void GetCaretRectAlongRun(PointD& top, PointD& bottom) const;
    // Moves the glyphs from index on by (dx, dy) inches (flags 5) while they are on line, or all
    // of them when line is 0.
    void MoveFollowing(long index, double dx, double dy, int32_t line);
    // Every glyph's children list as glyph pointers.
    std::vector<CZR_NuboObjectGlyph*> Glyphs() const;
    double GlyphXInches(const CZR_NuboObjectGlyph& glyph) const;
    double GlyphYInches(const CZR_NuboObjectGlyph& glyph) const;
    // The copy's settings that Clone and Duplicate keep (justification, line spacing, fit).
    void CopyTextSettingsTo(CZR_NuboObjectGroupText& copy) const;
    // The sum of the advances of the glyphs before index (inches).
    double AdvancesBefore(long index) const;
    double FontSizesBefore(long index) const;

    double m_originX = 0.0;
    double m_originY = 0.0;
    long m_caret = 0;
    long m_selectionEnd = 0;
    double m_caretRect[4] = {0.0, 0.0, 0.0, 0.0};
    CZR_NuboTextFitSettings m_fitSettings;
    std::unique_ptr<CZR_NuboSubPath> m_originPath;
    bool m_highlightShown = false;
    int32_t m_justify = kJustifyLeft;
    double m_lspace = 0.0;
    int32_t m_textType = kTextTypeHorizontal;
    std::vector<std::unique_ptr<CZR_NuboObjectGlyph>> m_pendingGlyphs;
    long m_fitGlyphIndex = 0;
    long m_fitGlyphEnd = 0;
    WideStringBuffer m_fontNameText;
};

// The text object of o, or none when o is not a text (kind 8 of one of the text classes).
CZR_NuboObjectGroupText* AsText(CZR_NuboObject* object);
const CZR_NuboObjectGroupText* AsText(const CZR_NuboObject* object);
