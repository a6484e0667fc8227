#pragma once
// Draws a list of objects scaled to fit and centred into a rectangle of a drawing context,
// optionally with the tile layout of a tiled cut job over them: the object, weed, tile and cut-tile
// previews, the layer thumbnails, the tiling and cut dialogs and the picture the project writers
// embed. Rectangles are device pixels, read as inches at 96 per inch.

#include "document/NuboObject.h"

#include <cstdint>

class CZR_NuboGraphicsContext;
class CZR_NuboTileLayout;
class CZR_NuboTilingData_Tile;

// Draws over a preview in the preview's fitted coordinates (document units).
class PreviewOverlayPainter {
public:
    virtual void Draw(CZR_NuboGraphicsContext& context) = 0;

protected:
    ~PreviewOverlayPainter() = default;
};

class CZR_NuboShapePreview {
public:
    // Appends every visible object of the list (any object with includeHidden), opening groups,
    // layer folders, page roots, clip children and the kinds 23 and 24 into their children.
    void CollectDrawableObjects(const NuboObjectList& list, bool includeHidden);
    // The smallest left and top of the objects, inches; 0 and 0 without objects.
    void GetTopLeft(double& left, double& top) const;
    // Inches: one object's own size, or the extent of the objects' outline boxes (negative for an
    // empty list).
    void GetSize(double& width, double& height) const;
    // Draws the objects fitted into the rectangle (fitted to the tiles when there is a tile
    // layout). False, nothing drawn, for an empty rectangle or object list.
    bool DrawObjects(CZR_NuboGraphicsContext& context, const RECT& rect, uint32_t flags);
    // The same fit without tiles; the painter draws in it in red.
    bool DrawOverlay(PreviewOverlayPainter& painter, CZR_NuboGraphicsContext& context, const RECT& rect);
    // Draws the tile layout with the fit of the last DrawObjects; nothing without a layout or fit.
    void DrawTiles(CZR_NuboGraphicsContext& context);
    // Paints the objects fitted into the rectangle with the aspect ratio kept, their common box
    // centred, lines one device pixel wide. A width or height of 0 counts as one inch.
    void Draw(CZR_NuboGraphicsContext& context, const RECT& rect);
    // Paints what of the objects falls in the tile (widened by the overlaps that apply), fitted
    // into the rectangle and clipped to the tile.
    void DrawTile(const CZR_NuboTilingData_Tile& tile, CZR_NuboGraphicsContext& context, const RECT& rect);

    NuboObjectList objects; // not owned
    const CZR_NuboTileLayout* tileLayout = nullptr; // not owned
    double scale = 0.0; // device units per document unit of the last drawing
    double scaleX = 0.0;
    double scaleY = 0.0;
    double offsetX = 0.0; // translation after scaling, document units
    double offsetY = 0.0;
    int32_t marginX = 0; // device units that centre the drawing
    int32_t marginY = 0;

private:
    // Saves the cairo state and sets up the fit; false, nothing changed, when there is none.
    bool BeginFit(CZR_NuboGraphicsContext& context, const RECT& rect, bool fitTiles);
};

// Draws the object when it has no children, otherwise its childless descendants, depth first.
void DrawLeafObjects(CZR_NuboObject* object, CZR_NuboGraphicsContext& context, uint32_t flags);
