#pragma once
// The pattern object (kind 13) that a pattern-filled object owns: a copy of the fill pattern, the
// rendered tiles, and a link back to the filled object. The filled object's drawing clips to its
// outline and has this object paint its tiles there.

#include "document/NuboFillPattern.h"
#include "document/NuboObject.h"

class CZR_NuboObjectPattern : public CZR_NuboObject {
public:
    CZR_NuboObjectPattern();
    ~CZR_NuboObjectPattern() override;

    std::unique_ptr<CZR_NuboObject> CreateSameKind() const override;
    // The filled object's drawing, which clips and applies the fill alpha itself: the preview
    // tiles, opaque.
    void DrawImage(CZR_NuboGraphicsContext& context, uint32_t flags) override;
    // Nothing with flag 4. For the filled object's output drawing (flag 0x80000) the full
    // picture's tiles at the render resolution, opaque; otherwise the tiles as last rendered,
    // through the object's transform at the render resolution.
    void DrawFillImage(CZR_NuboGraphicsContext& context, uint32_t flags) override;

    // Takes a copy of the record for the filled object; the outline becomes one tile.
    virtual bool SetPattern(const CZR_NuboFillPattern& record, CZR_NuboObject* filled);
    // The preview tiles at the object's position, with the filled object's fill alpha.
    virtual void PaintTiles(CZR_NuboGraphicsContext& context);
    // The full picture's tiles rendered at the render resolution and painted back into document
    // units, with the filled object's fill alpha.
    virtual void DrawAtRenderResolution(CZR_NuboGraphicsContext& context);
    // The full picture's tiles as a picture.
    virtual bool RenderToImage(CZR_Image& target);

    CZR_NuboFillPattern& GetRecord() { return m_record; }
    const CZR_NuboFillPattern& GetRecord() const { return m_record; }
    CZR_NuboObject* GetFilledObject() const { return m_filled; }
    CZR_NuboGraphicsContext& GetTileContext() { return *m_tiles; }

private:
    double FilledAlpha() const;
    void PaintTilesWithAlpha(CZR_NuboGraphicsContext& context, double alpha);
    void DrawAtRenderResolutionWithAlpha(CZR_NuboGraphicsContext& context, double alpha);

    CZR_NuboFillPattern m_record;
    std::unique_ptr<CZR_NuboGraphicsContext> m_tiles;
    CZR_NuboObject* m_filled = nullptr;
};
