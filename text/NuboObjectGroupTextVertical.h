#pragma once
// Vertical text (kind 8, text type 1): one column from top to bottom, each glyph centred on the
// column's axis (x 0) and one font size below the one before. Line numbers are not kept: newlines
// stack like any other glyph.

#include "text/NuboObjectGroupText.h"

class CZR_NuboObjectGroupTextVertical : public CZR_NuboObjectGroupText {
public:
    CZR_NuboObjectGroupTextVertical();
    ~CZR_NuboObjectGroupTextVertical() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    std::unique_ptr<CZR_NuboObjectGroupText> CreateEmpty() const override;
    bool InsertGlyphRaw(std::unique_ptr<CZR_NuboObject> glyph) override;
    bool InsertGlyph(std::unique_ptr<CZR_NuboObject> glyph, NuboUndoRecorder* undo) override;
    long DeleteChars(int32_t direction, NuboUndoRecorder* undo) override;
    void GetCaretRect(PointD& top, PointD& bottom) const override;
    bool SetGlyphStyleCode(int32_t code, bool all) override;
    bool SetFont(const CZR_NuboFont& font, CZR_NuboLibraryFileContext* context, bool all) override;
    bool SetFontSize(double size, uint32_t flags, bool all) override;
    bool SetFontWidth(double factor, uint32_t flags, bool all) override;
    bool SetTracking(double factor, bool all) override;

private:
    // Moves the glyphs from index on down by dy inches.
    void MoveDown(long index, double dy);
};
