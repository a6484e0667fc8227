#pragma once
// One character of a text (kind 5): its outline taken from a font through FreeType, the
// character's metrics, and the attributes the text and the user change. The outline is built at
// 96 units per em with the top of the em box near y = 0 and the baseline at y = ascent, so that a
// glyph of size 1.0 is one inch high.

#include "document/NuboObject.h"
#include "text/NuboFont.h"

#include <cstdint>
#include <memory>

class CZR_NuboObjectHiliteBox;

// What to load: the character and font, and the attributes applied right after.
struct CZR_NuboGlyphRequest {
    uint16_t character = 0;
    CZR_NuboFont* font = nullptr;
    double fontSize = 1.0;
    int32_t glyphType = 0; // 0 horizontal, 1 vertical, 2 on a path, 3 arched
    double fontWidth = 1.0;
    double tracking = 1.0;
    double verticalOffset = 0.0;
    double rotation = 0.0;
    double skew = 0.0;
    int32_t rotateType = 0;
    int32_t styleCode = 0;
    CZR_NuboLibraryFileContext* context = nullptr;
    HDC dc = nullptr;
};

// Sums over the outline as it was read (font units): two glyphs with equal sums draw the same.
struct NuboOutlineSummary {
    double moveX = 0.0;
    double moveY = 0.0;
    double lineX = 0.0;
    double lineY = 0.0;
    double curveX = 0.0;
    double curveY = 0.0;
    int32_t count = 0;

    bool operator==(const NuboOutlineSummary& other) const = default;
};

class CZR_NuboObjectGlyph : public CZR_NuboObject {
public:
    CZR_NuboObjectGlyph();
    ~CZR_NuboObjectGlyph() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    // Every glyph value is copied; the outline and matrices only with the geometry flag, the id
    // only with the id flag; the highlight box is a clone of this one's.
    std::unique_ptr<CZR_NuboObject> Clone(uint32_t flags, uint32_t appearanceFlags) const override;
    void SetFillType(int32_t type) override;
    // The glyph's font joins the project fonts: how the document rebuilds them from its pages.
    void CollectGlyphFonts(CZR_NuboFontManager* fonts, bool recurse) override;

    // The glyph's own transform, after the object's table: every one moves the highlight box with
    // the glyph. The outline is shown through shape × path × rotation × object matrix (the pre,
    // glyph and mid matrices of the object model, see GetPreMatrix).
    void ResetUnitScale() override;
    void ApplyMatrix(const CZR_Matrix2D& matrix, uint32_t flags) override;
    void SetMatrix(const CZR_Matrix2D& matrix, uint32_t flags) override;
    void Transform(const CZR_Matrix2D& matrix, uint32_t flags) override;
    // Moves and scales always keep their result in the object matrix; the anchor returns to (0, 0).
    void Move(double dx, double dy, uint32_t flags) override;
    void Scale(double sx, double sy, uint32_t flags) override;
    // Builds the rotation matrix (SetRotateSkew); flags and the rotation centre play no part.
    void RotateAbout(double degreesA, double degreesB, uint32_t flags) override;
    // Bakes the ancestors' matrices and the glyph's own into the outline; all matrices become the
    // identity.
    void Freeze() override;
    void SetRotateCenter(double x, double y) override;
    // shape matrix × path matrix.
    void GetPreMatrix(CZR_Matrix2D& out) const override;
    // The shadow distance, divided by how much the glyph has grown since it was loaded, so that
    // a shadow built around the unscaled outline ends up as wide as asked.
    double GetShadowSizeUnits() const override;
    // The glyph's rhinestones come from its own settings or else from a copy of its text's.
    bool RebuildRhinestones() override;
    // A shape with the glyph's outline and appearance; the shape, path and rotation matrices are
    // baked into its outline and the object matrix stays its matrix.
    std::unique_ptr<CZR_NuboObject> ConvertToShape(uint32_t flags) const override;

    // Loads the outline and metrics of the request's character; false (the outline cleared) when
    // there is no font, no face, or FreeType refuses the glyph or its outline.
    [[nodiscard]] bool LoadGlyph(const CZR_NuboGlyphRequest& request);
    // Reloads the same character from another font, keeping size and baseline.
    [[nodiscard]] bool SetFont(const CZR_NuboFont& font, CZR_NuboLibraryFileContext* context);
    // The size in inches per em; the baseline stays where it is. False for a size that is not a
    // positive finite number. Flag 2 first takes the current size as 1.0.
    bool SetFontSize(double size, bool force, uint32_t flags);
    // The horizontal factor; with transform the glyph is scaled about its left edge. False for a
    // factor that is not a positive finite number.
    bool SetFontWidth(double width, bool transform);
    void SetVOffset(double offset);
    bool SetRotate(double degrees);
    bool SetSkew(double degrees);
    // Text on a path: the angle of the path at the glyph.
    bool SetPathAngle(double degrees);
    // The rotation matrix (degreesA turns the x axis, degreesB the y axis) about the glyph's middle,
    // or for text on a path about the start of its baseline.
    void SetRotateSkew(double degreesA, double degreesB);
    // The same for the path matrix.
    virtual void SetPathRotateSkew(double degreesA, double degreesB);
    // Object matrix back to its state after loading, rotation and path matrices to the identity,
    // the width factor and vertical offset in the shape matrix.
    void ResetTransform();
    // 0 outside the highlight box, else -1 or 1 for the half of the glyph the point (document
    // units) lies in, in reading order.
    int32_t HitSide(double x, double y) const;
    // The selection colour box behind a selected glyph.
    virtual void DrawHighlight(CZR_NuboGraphicsContext& context);
    bool OutlineEquals(const CZR_NuboObjectGlyph* other) const;

    // The outline walk, points in font units.
    void OutlineMoveTo(double x, double y);
    void OutlineLineTo(double x, double y);
    void OutlineConicTo(double cx, double cy, double x, double y);
    void OutlineCubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y);

    CZR_NuboFont font;
    double ascent = 0.0;
    double descent = 0.0;
    double leading = 0.0;
    double leftBearing = 0.0;
    double rightBearing = 0.0;
    double advanceWidth = 0.0;
    PathBox loadBox;
    double fontSize = 1.0;
    double fontTracking = 1.0;
    double fontVOffset = 0.0;
    double fontRotate = 0.0;
    double fontSkew = 0.0;
    double fontWidth = 1.0;
    uint16_t glyphId = 0;
    int32_t line = 1;
    int32_t unitsPerEm = 0;
    double fontScale = 1.0;
    double emUnits = 0.0;
    int32_t glyphType = 0;
    int32_t styleCode = 0;
    int32_t previousStyleCode = 0;
    NuboOutlineSummary summary;
    double em = 96.0;
    double emXMin = 0.0;
    double emXMax = 0.0;
    double emYMin = 0.0;
    double emYMax = 0.0;
    double gdiFactor = 0.0;
    uint8_t singleLine = 0;
    double justX = 0.0;
    double justY = 0.0;
    double fitX = 0.0;
    double fitY = 0.0;
    double requestedFontSize = 1.0;
    int32_t rotateType = 0;
    // The angle of the path under a glyph of a text on a path (degrees).
    double rotationAngle = 0.0;
    // The object matrix right after loading.
    CZR_Matrix2D transformGlypho;
    WideStringBuffer character;
    WideStringBuffer fontName;

    CZR_NuboObjectHiliteBox* GetHighlightBox() const { return m_highlight.get(); }

    // How the outline was read: 1 about its baseline (system fonts), 0 with the em frame's top at
    // 0 (font files), -1 not known (the font's kind then tells). A glyph read from a project keeps
    // the outline it was saved with while its font may come back as another kind.
    int8_t outlineHang = -1;
    // Where the baseline lies in the glyph's own units (y, top of the outline frame at 0).
    double BaselineInOwnUnits() const;

private:
    // Reads the outline of the character from the font's face into the path list.
    bool LoadOutline(uint16_t code, CZR_NuboLibraryFileContext* context);
    bool WalkSingleLine(const void* outline);
    void ClearOutline();
    // Outline and metrics of the character from the glyph's font at the em size, the outline in
    // the glyph's own units and the metrics still in them too.
    bool LoadCharacter(uint16_t code, CZR_NuboLibraryFileContext* context);
    // The matrices applied before the object matrix: shape × path × rotation.
    CZR_Matrix2D OwnMatrices() const;
    // Shows the outline through the own matrices and the object matrix given; the highlight box
    // takes the same transform.
    void ShowThrough(const CZR_Matrix2D& objectMatrix, uint32_t flags);
    void MoveHighlight(const CZR_Matrix2D& objectMatrix);
    void KeepShadowDistance();
    bool TurnTo(double degrees, bool skewOnly);
    // Scales a freshly read outline by the unit scale (loading's step from own units to document
    // units).
    void ScaleToUnits();
    CZR_Matrix2D TurnAboutOwnCentre(double degreesA, double degreesB, bool aboutBaseline, double shiftX) const;

    std::unique_ptr<CZR_NuboObjectHiliteBox> m_highlight;
    // The point the outline walk stands on, in document units.
    double m_penX = 0.0;
    double m_penY = 0.0;
};
