#pragma once
// Arched text (kind 8, text type 3): the glyphs are laid side by side as straight text, then each
// is turned about the circle's centre by the angle its distance along the run covers on the
// circle. Arch type 0 sets the run outside a circle below it, 1 inside a circle above it; types 2
// and 3 (read from files) keep the placement stored with their glyphs. There are no lines.

#include "text/NuboObjectGroupText.h"

constexpr int32_t kArchOutside = 0;
constexpr int32_t kArchInside = 1;

class CZR_NuboObjectGroupTextArch : public CZR_NuboObjectGroupText {
public:
    CZR_NuboObjectGroupTextArch(double radius, int32_t archType);
    ~CZR_NuboObjectGroupTextArch() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    std::unique_ptr<CZR_NuboObjectGroupText> CreateEmpty() const override;
    void CopyAppearance(CZR_NuboObject& target, uint32_t flags) const override;
    void SetJustify(int32_t code) override;
    bool InsertGlyphRaw(std::unique_ptr<CZR_NuboObject> glyph) override;
    bool InsertGlyph(std::unique_ptr<CZR_NuboObject> glyph, NuboUndoRecorder* undo) override;
    long DeleteChars(int32_t direction, NuboUndoRecorder* undo) override;
    void GetCaretRect(PointD& top, PointD& bottom) const override;
    bool SetGlyphStyleCode(int32_t code, bool all) override;
    bool SetFont(const CZR_NuboFont& font, CZR_NuboLibraryFileContext* context, bool all) override;
    bool SetFontSize(double size, uint32_t flags, bool all) override;
    bool SetFontWidth(double factor, uint32_t flags, bool all) override;
    bool SetTracking(double factor, bool all) override;
    bool SetVOffset(double offset, bool all) override;
    void Relayout() override;

    // Keeps the angle in -359 .. 359 (725 -> 5, -725 -> -5, -360 -> 0); lays out when asked.
    bool SetArchAngle(int32_t angle, bool layOut);
    void LayoutGlyphs();
    void LayoutArchNormal();
    void LayoutArchReversed();
    void AppendGlyphFlat(std::unique_ptr<CZR_NuboObjectGlyph> glyph);

    double GetArchRadius() const { return m_archRadius; }
    // False (nothing stored) for a radius that is not a positive finite number.
    bool SetArchRadius(double radius);
    int32_t GetArchAngle() const { return m_archAngle; }
    int32_t GetArchType() const { return m_archType; }
    void SetArchType(int32_t type) { m_archType = type; }

    // Normalises an arch angle as SetArchAngle stores it.
    static int32_t NormaliseArchAngle(int32_t angle);

private:
    // The flat run and then the turn about the circle; reversed for arch type 1.
    void LayoutArch(bool reversed);

    double m_archRadius = 3.0;
    int32_t m_archAngle = 0;
    int32_t m_archType = kArchOutside;
};
