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

bool IsOpenedKind(int32_t kind)
{
    return kind == kObjectKindGroup || kind == kObjectKindLayerFolder || kind == kObjectKindPageRoot ||
           kind == kObjectKindClipChild || kind == 23 || kind == 24;
}

bool HasTiles(const CZR_NuboTileLayout* layout)
{
    return layout && layout->GetTileCount() > 0;
}

} // namespace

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
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(it->get());
    }
}

void CZR_NuboShapePreview::CollectDrawableObjects(const NuboObjectList& list, bool includeHidden)
{
    std::vector<CZR_NuboObject*> pending(list.rbegin(), list.rend());
    while (!pending.empty()) {
        CZR_NuboObject* object = pending.back();
        pending.pop_back();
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
        left = i == 0 ? x : std::min(left, x);
        top = i == 0 ? y : std::min(top, y);
    }
}

void CZR_NuboShapePreview::GetSize(double& width, double& height) const
{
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
        tileLayout->GetBounds(bounds);
        originX = bounds.left / kUnitsPerInch;
        originY = bounds.top / kUnitsPerInch;
        width = (double(bounds.right) - bounds.left) / kUnitsPerInch;
        height = (double(bounds.bottom) - bounds.top) / kUnitsPerInch;
    } else {
        GetSize(width, height);
        GetTopLeft(originX, originY);
    }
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
    if (!(fit > 0.0) || !std::isfinite(fit))
        return false;

    context.Save();
    context.SetScale(fit);
    scale = fit;
    scaleX = fit;
    scaleY = fit;
    cairo_scale(cr, scaleX, scaleY);
    marginX = static_cast<int32_t>(std::trunc((areaWidth - fittedWidth) / 2.0 * kUnitsPerInch));
    marginY = static_cast<int32_t>(std::trunc((areaHeight - fittedHeight) / 2.0 * kUnitsPerInch));
    offsetX = rect.left / fit - (originX * kUnitsPerInch - marginX / fit);
    offsetY = rect.top / fit - (originY * kUnitsPerInch - marginY / fit);
    cairo_translate(cr, offsetX, offsetY);
    cairo_set_line_width(cr, 1.0 / fit);
    return true;
}

bool CZR_NuboShapePreview::DrawObjects(CZR_NuboGraphicsContext& context, const RECT& rect, uint32_t flags)
{
    if (!BeginFit(context, rect, true))
        return false;
    for (CZR_NuboObject* object : objects)
        DrawLeafObjects(object, context, flags);
    context.Restore();
    return true;
}

bool CZR_NuboShapePreview::DrawOverlay(PreviewOverlayPainter& painter, CZR_NuboGraphicsContext& context,
                                       const RECT& rect)
{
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
    const double ox = overlapX ? std::trunc(tileLayout->columnOverlap * kUnitsPerInch) : 0.0;
    const double oy = overlapY ? std::trunc(tileLayout->rowOverlap * kUnitsPerInch) : 0.0;
    cairo_set_source_rgb(cr, 0.0, 0.0, 1.0);
    const double dashes[2] = {2.0, 2.0};
    cairo_set_dash(cr, dashes, 2, 0.0);
    if (tiles.size() >= 2) {
        for (const auto& tilePointer : tiles) {
            const CZR_NuboTilingData_Tile& tile = *tilePointer;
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
    cairo_stroke(cr);
    context.Restore();
}
