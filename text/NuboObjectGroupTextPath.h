#pragma once
// Text on a path (kind 8, text type 2): the glyphs follow the text guide of a shape, a path object
// (CZR_NuboObjectPath) holding one flattened sub-path, from the guide's start length on. Every
// placement is recomputed from the guide by Relayout, so the editing operations change the glyph
// sequence and then lay the whole run out again. Without a usable guide (none, or not one sub-path
// of two anchors or more) the glyphs keep their straight run.

#include "text/NuboObjectGroupText.h"

class CZR_NuboObjectPath;

class CZR_NuboObjectGroupTextPath : public CZR_NuboObjectGroupText {
public:
    CZR_NuboObjectGroupTextPath();
    ~CZR_NuboObjectGroupTextPath() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    std::unique_ptr<CZR_NuboObjectGroupText> CreateEmpty() const override;
    void Transform(const CZR_Matrix2D& matrix, uint32_t flags) override;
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
    bool SetRotate(double angle, bool all) override;
    bool SetSkew(double angle, bool all) override;
    double GetStartLength() const override;
    bool SetStartLength(double length) override;
    void Relayout() override;

    // Links the text and its guide both ways; false for none.
    bool AttachToPath(CZR_NuboObjectPath* path);
    // Moves the glyphs read from a file into the text and lays them out along the guide.
    void AttachPendingGlyphs();
    CZR_NuboObjectPath* GetPathObject() const;
    bool IsAttaching() const { return m_attaching; }

private:
    bool m_attaching = false;
};
