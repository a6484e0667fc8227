/*
 * Draws a list of objects, scaled evenly and centred, into a pixel rectangle. Draw and DrawTile
 * work out their fit locally and store nothing. DrawObjects and DrawOverlay go through BeginFit,
 * which keeps the scale and offsets in members, and DrawTiles reads those to lay the tile frames
 * over the same picture. DrawTiles therefore has to come after a successful DrawObjects, with no
 * DrawOverlay in between, since that one fits without the tiles.
 */
#include "operations/preview/NuboShapePreview.h"

#include "core/DocumentUnits.h"
#include "core/GraphicsContext.h"
#include "document/NuboTileLayout.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace {

// The union of the outline boxes starts from these, so an empty list has a negative extent.
constexpr double kUnionStartMin = 999999.0;
constexpr double kUnionStartMax = -9999999.0;
constexpr double kLeftOutAlpha = 0.85;

// Kinds that collecting replaces by their children. An object of another kind stays in the list
// whole, even if it has children.
bool IsOpenedKind(int32_t kind)
{
    return kind == kObjectKindGroup || kind == kObjectKindLayerFolder || kind == kObjectKindPageRoot ||
           kind == kObjectKindClipChild || kind == 23 || kind == 24;
}

// The drawing flags and colours every object of the plain preview draws with.
constexpr uint32_t kPreviewDrawFlags = 0x10807;
// COLORREF keeps blue in the high byte, so this is blue, not red.
constexpr COLORREF kPreviewColor = 0x00FF0000;

// The fit of a box w x h (inches) into the rectangle: the drawn size dw x dh (inches) and the
// scales in pixels per document unit.
struct PreviewFit {
    // The rectangle's own size in inches, kept because centring needs the leftover rw - dw and rh
    // - dh.
    double rw = 0.0;
    double rh = 0.0;
    double dw = 0.0;
    double dh = 0.0;
    double sx = 0.0;
    double sy = 0.0;
};

// Tries the full width first and falls back to the full height. A 4 x 2 box in a 2 x 2 rectangle
// gives 2 x 1 at scale 0.5; a 2 x 4 box would be 4 high, so it becomes 1 x 2, again at 0.5.
// Neither w nor h may be zero, so callers replace zero by 1 first.
PreviewFit FitInto(double w, double h, const RECT& rect)
{
    PreviewFit fit;
    fit.rw = (double(rect.right) - rect.left) / kUnitsPerInch;
    fit.rh = (double(rect.bottom) - rect.top) / kUnitsPerInch;
    fit.dw = fit.rw;
    fit.dh = h / w * fit.rw;
    if (fit.dh > fit.rh) {
        fit.dh = fit.rh;
        fit.dw = w / h * fit.rh;
    }
    fit.sx = fit.dw / w;
    fit.sy = fit.dh / h;
    return fit;
}

bool Usable(const PreviewFit& fit)
{
    // An empty or inverted rectangle ends up here with a zero or negative scale. Cairo puts the
    // context into an error state when given a scale of zero, so callers must test before scaling.
    return std::isfinite(fit.sx) && std::isfinite(fit.sy) && fit.sx > 0.0 && fit.sy > 0.0;
}

bool HasTiles(const CZR_NuboTileLayout* layout)
{
    return layout && layout->GetTileCount() > 0;
}

} // namespace

// Opens whatever has children, regardless of kind, and draws just the childless objects; a
// parent's own Draw is not called. Visibility is not tested here.
void DrawLeafObjects(CZR_NuboObject* object, CZR_NuboGraphicsContext& context, uint32_t flags)
{
    // An explicit stack: a deep tree must not exhaust the call stack.
    std::vector<CZR_NuboObject*> pending{object};
    while (!pending.empty()) {
        CZR_NuboObject* next = pending.back();
        pending.pop_back();
        if (!next)
            continue;
        const auto& children = next->GetChildren();
        if (children.empty()) {
            next->Draw(context, flags, 0, 0);
            continue;
        }
        // Pushed in reverse because the stack pops the last one first: A, B, C go in as C, B, A
        // and are drawn A, B, C, so later siblings land on top.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(it->get());
    }
}

// Appends to objects without clearing it, so repeated calls accumulate. The stored pointers do not
// own the objects.
void CZR_NuboShapePreview::CollectDrawableObjects(const NuboObjectList& list, bool includeHidden)
{
    std::vector<CZR_NuboObject*> pending(list.rbegin(), list.rend());
    while (!pending.empty()) {
        CZR_NuboObject* object = pending.back();
        pending.pop_back();
        // A hidden container takes its whole subtree out, because its children are not pushed.
        if (!object || (!includeHidden && !object->IsVisible()))
            continue;
        if (IsOpenedKind(object->GetKind())) {
            const auto& children = object->GetChildren();
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back(it->get());
            continue;
        }
        objects.push_back(object);
    }
}

void CZR_NuboShapePreview::GetTopLeft(double& left, double& top) const
{
    left = 0.0;
    top = 0.0;
    for (size_t i = 0; i < objects.size(); ++i) {
        double x = 0.0;
        double y = 0.0;
        objects[i]->GetPosition(x, y);
        // The first object seeds the minimum. Starting from 0 would be wrong for objects at 3 and
        // 5, whose left is 3. An empty list answers 0, 0.
        left = i == 0 ? x : std::min(left, x);
        top = i == 0 ? y : std::min(top, y);
    }
}

void CZR_NuboShapePreview::GetSize(double& width, double& height) const
{
    // A single object reports its own size in inches; several are measured by the union of their
    // curve boxes, which are in document units and converted at the end.
    if (objects.size() == 1) {
        objects.front()->GetSize(width, height);
        return;
    }
    double minX = kUnionStartMin;
    double minY = kUnionStartMin;
    double maxX = kUnionStartMax;
    double maxY = kUnionStartMax;
    for (const CZR_NuboObject* object : objects) {
        const PathBox& box = object->GetCurveBox();
        minX = std::min(minX, box.minX);
        minY = std::min(minY, box.minY);
        maxX = std::max(maxX, box.maxX);
        maxY = std::max(maxY, box.maxY);
    }
    width = (maxX - minX) / kUnitsPerInch;
    height = (maxY - minY) / kUnitsPerInch;
}

// True means the context has been saved and the caller must call Restore. Each false return comes
// before the Save, so there is nothing to undo then.
bool CZR_NuboShapePreview::BeginFit(CZR_NuboGraphicsContext& context, const RECT& rect, bool fitTiles)
{
    cairo_t* cr = context.GetCairo();
    if (!cr || objects.empty() || rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    double width = 0.0;
    double height = 0.0;
    double originX = 0.0;
    double originY = 0.0;
    if (fitTiles && HasTiles(tileLayout)) {
        TileRect bounds;
        // Tile bounds are in document units; they become inches here to match what GetSize and
        // GetTopLeft deliver.
        tileLayout->GetBounds(bounds);
        originX = bounds.left / kUnitsPerInch;
        originY = bounds.top / kUnitsPerInch;
        width = (double(bounds.right) - bounds.left) / kUnitsPerInch;
        height = (double(bounds.bottom) - bounds.top) / kUnitsPerInch;
    } else {
        GetSize(width, height);
        GetTopLeft(originX, originY);
    }
    // A straight horizontal or vertical line has no extent one way. One inch stands in so that the
    // divisions below stay finite.
    if (width == 0.0)
        width = 1.0;
    if (height == 0.0)
        height = 1.0;

    const double areaWidth = (double(rect.right) - rect.left) / kUnitsPerInch;
    const double areaHeight = (double(rect.bottom) - rect.top) / kUnitsPerInch;
    double fittedWidth = areaWidth;
    double fittedHeight = height / width * areaWidth;
    if (areaHeight < fittedHeight) {
        fittedHeight = areaHeight;
        fittedWidth = width / height * areaHeight;
    }
    const double fit = fittedWidth / width;
    // Written as a negation so that NaN is caught too, since comparing NaN gives false.
    if (!(fit > 0.0) || !std::isfinite(fit))
        return false;

    context.Save();
    context.SetScale(fit);
    scale = fit;
    scaleX = fit;
    scaleY = fit;
    cairo_scale(cr, scaleX, scaleY);
    // Margins are whole pixels: 101 pixels left over give 50.5, cut to 50.
    marginX = static_cast<int32_t>(std::trunc((areaWidth - fittedWidth) / 2.0 * kUnitsPerInch));
    marginY = static_cast<int32_t>(std::trunc((areaHeight - fittedHeight) / 2.0 * kUnitsPerInch));
    // The translation follows the scaling, so pixel amounts are divided by the fit. With rect.left
    // 10, margin 20, fit 0.5 and an origin at 100 units, offsetX is 20 - (100 - 40) = -40, and the
    // origin lands on (100 - 40) * 0.5 = 30, which is 10 + 20.
    offsetX = rect.left / fit - (originX * kUnitsPerInch - marginX / fit);
    offsetY = rect.top / fit - (originY * kUnitsPerInch - marginY / fit);
    cairo_translate(cr, offsetX, offsetY);
    // Dividing by the scale keeps lines one pixel wide at whatever size the picture is drawn.
    cairo_set_line_width(cr, 1.0 / fit);
    return true;
}

bool CZR_NuboShapePreview::DrawObjects(CZR_NuboGraphicsContext& context, const RECT& rect, uint32_t flags)
{
    if (!BeginFit(context, rect, true))
        return false;
    for (CZR_NuboObject* object : objects)
        DrawLeafObjects(object, context, flags);
    // Restores the context only; the scale and offsets stay in the members for DrawTiles.
    context.Restore();
    return true;
}

bool CZR_NuboShapePreview::DrawOverlay(PreviewOverlayPainter& painter, CZR_NuboGraphicsContext& context,
                                       const RECT& rect)
{
    // Fits to the objects even when tiles exist, and overwrites the stored scale and offsets with
    // that fit.
    if (!BeginFit(context, rect, false))
        return false;
    cairo_set_source_rgb(context.GetCairo(), 1.0, 0.0, 0.0);
    painter.Draw(context);
    context.Restore();
    return true;
}

void CZR_NuboShapePreview::DrawTiles(CZR_NuboGraphicsContext& context)
{
    cairo_t* cr = context.GetCairo();
    if (!cr || !tileLayout || !(scale > 0.0) || !std::isfinite(scale))
        return;
    context.Save();
    context.SetScale(scale);
    cairo_scale(cr, scaleX, scaleY);
    cairo_translate(cr, offsetX, offsetY);
    cairo_set_line_width(cr, 1.0 / scale);

    const auto& tiles = tileLayout->GetTiles();
    TileRect bounds;
    tileLayout->GetBounds(bounds);
    for (const auto& tilePointer : tiles) {
        const CZR_NuboTilingData_Tile& tile = *tilePointer;
        cairo_rectangle(cr, tile.left, tile.top, double(tile.right) - tile.left, double(tile.bottom) - tile.top);
        if (!tile.active) {
            // A tile left out of the cut is shaded.
            cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, kLeftOutAlpha);
            // Preserving keeps the rectangle as the current path, which the stroke below still
            // needs for the frame.
            cairo_fill_preserve(cr);
        }
        cairo_set_source_rgb(cr, 1.0, 0.0, 0.0);
        cairo_stroke(cr);
    }

    // Where tiles meet, dashed lines show how far each one reaches into its neighbour.
    const bool overlapX = tileLayout->columnOverlapOn && tileLayout->columnOverlap > 0.0;
    const bool overlapY = tileLayout->rowOverlapOn && tileLayout->rowOverlap > 0.0;
    if (!overlapX && !overlapY) {
        context.Restore();
        return;
    }
    // An overlap that is off counts as 0, so it does not lengthen the lines drawn for the other
    // direction.
    const double ox = overlapX ? std::trunc(tileLayout->columnOverlap * kUnitsPerInch) : 0.0;
    const double oy = overlapY ? std::trunc(tileLayout->rowOverlap * kUnitsPerInch) : 0.0;
    cairo_set_source_rgb(cr, 0.0, 0.0, 1.0);
    const double dashes[2] = {2.0, 2.0};
    // Dash lengths are in document units and grow with the picture, unlike the line width.
    cairo_set_dash(cr, dashes, 2, 0.0);
    if (tiles.size() >= 2) {
        for (const auto& tilePointer : tiles) {
            const CZR_NuboTilingData_Tile& tile = *tilePointer;
            // Edges on the outer bounds have no neighbour and stay put. For tiles 0 to 100 and 100
            // to 200 with an overlap of 10, the first gets a line at 110 and the second one at 90.
            const bool leftMoves = tile.left > bounds.left;
            const bool rightMoves = tile.right < bounds.right;
            const bool topMoves = tile.top > bounds.top;
            const bool bottomMoves = tile.bottom < bounds.bottom;
            const double left = tile.left - (leftMoves ? ox : 0.0);
            const double right = tile.right + (rightMoves ? ox : 0.0);
            const double top = tile.top - (topMoves ? oy : 0.0);
            const double bottom = tile.bottom + (bottomMoves ? oy : 0.0);
            if (overlapY) {
                if (topMoves) {
                    cairo_move_to(cr, left, top);
                    cairo_line_to(cr, right, top);
                }
                if (bottomMoves) {
                    cairo_move_to(cr, left, bottom);
                    cairo_line_to(cr, right, bottom);
                }
            }
            if (overlapX) {
                if (leftMoves) {
                    cairo_move_to(cr, left, top);
                    cairo_line_to(cr, left, bottom);
                }
                if (rightMoves) {
                    cairo_move_to(cr, right, top);
                    cairo_line_to(cr, right, bottom);
                }
            }
        }
    }
    // The dashed lines were gathered in one path and are stroked together. With a single tile the
    // path is empty and nothing appears.
    cairo_stroke(cr);
    context.Restore();
}

void CZR_NuboShapePreview::Draw(CZR_NuboGraphicsContext& context, const RECT& rect)
{
    cairo_t* cr = context.GetCairo();
    if (!cr || objects.empty())
        return;
    double w = 0.0;
    double h = 0.0;
    GetSize(w, h);
    if (w == 0.0)
        w = 1.0;
    if (h == 0.0)
        h = 1.0;
    double x0 = 0.0;
    double y0 = 0.0;
    GetTopLeft(x0, y0);
    const PreviewFit fit = FitInto(w, h, rect);
    if (!Usable(fit))
        return;
    context.Save();
    cairo_scale(cr, fit.sx, fit.sy);
    // Moves the top left corner to the origin plus half the leftover space. The rectangle's own
    // position is added by the next translation. Unlike in BeginFit, the margins are not cut to
    // whole pixels.
    cairo_translate(cr, -(kUnitsPerInch * x0 - (fit.rw - fit.dw) * 0.5 * kUnitsPerInch / fit.sx),
                    -(kUnitsPerInch * y0 - (fit.rh - fit.dh) * 0.5 * kUnitsPerInch / fit.sy));
    cairo_translate(cr, rect.left / fit.sx, rect.top / fit.sy);
    cairo_set_line_width(cr, 1.0 / fit.sx);
    for (CZR_NuboObject* object : objects)
        if (object)
            object->Draw(context, kPreviewDrawFlags, kPreviewColor, kPreviewColor);
    context.Restore();
}

void CZR_NuboShapePreview::DrawTile(const CZR_NuboTilingData_Tile& tile, CZR_NuboGraphicsContext& context,
                                    const RECT& rect)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    double left = tile.left;
    double top = tile.top;
    double right = tile.right;
    double bottom = tile.bottom;
    // The overlap is added on all four sides, including edges on the outside of the layout, which
    // DrawTiles leaves in place. A tile without an owner keeps its bare rectangle.
    if (const CZR_NuboTileLayout* layout = tile.owner) {
        if (layout->columnOverlapOn) {
            const double o = std::trunc(layout->columnOverlap * kUnitsPerInch);
            left -= o;
            right += o;
        }
        if (layout->rowOverlapOn) {
            const double o = std::trunc(layout->rowOverlap * kUnitsPerInch);
            top -= o;
            bottom += o;
        }
    }
    double f = (right - left) / kUnitsPerInch;
    double g = (bottom - top) / kUnitsPerInch;
    if (f == 0.0)
        f = 1.0;
    if (g == 0.0)
        g = 1.0;
    const PreviewFit fit = FitInto(f, g, rect);
    if (!Usable(fit))
        return;
    context.Save();
    const double clipWidth = (right - left) * fit.sx;
    const double clipHeight = (bottom - top) * fit.sy;
    const double clipLeft = rect.left + std::trunc(((double(rect.right) - rect.left) - clipWidth) * 0.5);
    const double clipTop = rect.top + std::trunc(((double(rect.bottom) - rect.top) - clipHeight) * 0.5);
    // The clip is set in pixels before the scaling; cairo keeps it fixed on the surface when the
    // matrix changes afterwards.
    cairo_rectangle(cr, clipLeft, clipTop, clipWidth, clipHeight);
    cairo_clip(cr);
    cairo_scale(cr, fit.sx, fit.sy);
    // Here left and top are already document units, so the factor that Draw applies to its inches
    // is absent.
    cairo_translate(cr, -(left - (fit.rw - fit.dw) * 0.5 * kUnitsPerInch / fit.sx),
                    -(top - (fit.rh - fit.dh) * 0.5 * kUnitsPerInch / fit.sy));
    cairo_translate(cr, rect.left / fit.sx, rect.top / fit.sy);
    cairo_set_line_width(cr, 1.0 / fit.sx);
    // The objects are drawn in full and the clip cuts away what lies outside the tile. Restore
    // then lifts the clip together with the scaling.
    for (CZR_NuboObject* object : objects)
        if (object)
            object->Draw(context, kPreviewDrawFlags, kPreviewColor, kPreviewColor);
    context.Restore();
}
