/*
 * Paints the tiles of a fill record as an image object. SetPattern stores a copy of the record and
 * a pointer to the filled object, and sizes the outline to match. Normal painting renders into the
 * tile context kept in m_tiles, while painting at render resolution and RenderToImage use a
 * temporary context and leave m_tiles alone. DrawFillImage at normal resolution renders nothing
 * itself and shows what m_tiles already holds.
 */
#include "document/NuboObjectPattern.h"

#include "core/DocumentUnits.h"
#include "core/GraphicsContext.h"
#include "document/NuboRenderResolution.h"
#include "imaging/Image.h"

#include <cairo.h>

namespace {
constexpr uint32_t kFillImageSkip = 0x4;
constexpr uint32_t kDrawFullResolution = 0x80000;
} // namespace

// The tile context exists from construction on, so the drawing methods test its surface and not
// the pointer.
CZR_NuboObjectPattern::CZR_NuboObjectPattern() : m_tiles(std::make_unique<CZR_NuboGraphicsContext>())
{
    m_kind = kObjectKindImage;
}

CZR_NuboObjectPattern::~CZR_NuboObjectPattern() = default;

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectPattern::CreateSameKind() const
{
    return std::make_unique<CZR_NuboObjectPattern>();
}

// The filled object is kept by pointer and asked for its alpha at painting time, so it has to stay
// alive until then; null is allowed and paints opaque.
bool CZR_NuboObjectPattern::SetPattern(const CZR_NuboFillPattern& record, CZR_NuboObject* filled)
{
    m_record.CopyFrom(record);
    m_filled = filled;
    // Removes the previous rectangle, so that calling this again does not pile up outlines.
    ClearGeometry();
    const double w = m_record.width * kUnitsPerInch;
    const double h = m_record.height * kUnitsPerInch;
    m_pathList.AddRectangle(ShapeRect{0.0, 0.0, w, h});
    Refresh(0);
    return true;
}

double CZR_NuboObjectPattern::FilledAlpha() const
{
    // Stays opaque without a filled object, or if GetFillAlpha leaves the value unset.
    double alpha = 1.0;
    if (m_filled)
        m_filled->GetFillAlpha(alpha);
    return alpha;
}

// The tiles are rendered opaque; the fill alpha is applied when they are painted, once.
void CZR_NuboObjectPattern::PaintTiles(CZR_NuboGraphicsContext& context)
{
    PaintTilesWithAlpha(context, m_filled ? FilledAlpha() : 1.0);
}

void CZR_NuboObjectPattern::DrawAtRenderResolution(CZR_NuboGraphicsContext& context)
{
    DrawAtRenderResolutionWithAlpha(context, m_filled ? FilledAlpha() : 1.0);
}

// Ignores the fill alpha, unlike PaintTiles.
void CZR_NuboObjectPattern::DrawImage(CZR_NuboGraphicsContext& context, uint32_t)
{
    PaintTilesWithAlpha(context, 1.0);
}

void CZR_NuboObjectPattern::PaintTilesWithAlpha(CZR_NuboGraphicsContext& context, double alpha)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    m_record.RenderTiles(*m_tiles, m_filled, 0);
    if (!m_tiles->GetSurface())
        return;
    double left = 0.0;
    double top = 0.0;
    GetPosition(left, top);
    context.Save();
    // Position is in inches, the context in document units. Setting the source between Save and
    // Restore gives the caller's source back afterwards, and the paint covers no more than the
    // surface, as cairo leaves the area outside it transparent.
    cairo_set_source_surface(cr, m_tiles->GetSurface(), left * kUnitsPerInch, top * kUnitsPerInch);
    if (alpha != 1.0)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    context.Restore();
}

void CZR_NuboObjectPattern::DrawAtRenderResolutionWithAlpha(CZR_NuboGraphicsContext& context, double alpha)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    CZR_NuboGraphicsContext rendered;
    rendered.SetResolution(GetRenderResolutionX(), GetRenderResolutionY());
    m_record.RenderTiles(rendered, m_filled, kRenderTilesFullPicture | kRenderTilesForce);
    if (!rendered.GetSurface())
        return;
    double left = 0.0;
    double top = 0.0;
    GetPosition(left, top);
    context.Save();
    // The scale comes first, so the offset below is in rendered pixels. At a resolution of 300, a
    // left of 2 inches is 600 pixels, which the scale brings back to 2 * kUnitsPerInch, the place
    // PaintTilesWithAlpha uses.
    cairo_scale(cr, kUnitsPerInch / GetRenderResolutionX(), kUnitsPerInch / GetRenderResolutionY());
    cairo_set_source_surface(cr, rendered.GetSurface(), left * GetRenderResolutionX(), top * GetRenderResolutionY());
    if (alpha != 1.0)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    context.Restore();
}

// No resolution is set, so the tiles are rendered at the context's default one, without the fill
// alpha. False without a surface, and target is then not touched.
bool CZR_NuboObjectPattern::RenderToImage(CZR_Image& target)
{
    CZR_NuboGraphicsContext rendered;
    m_record.RenderTiles(rendered, m_filled, kRenderTilesFullPicture | kRenderTilesForce);
    return rendered.GetSurface() && rendered.CopyToImage(target);
}

void CZR_NuboObjectPattern::DrawFillImage(CZR_NuboGraphicsContext& context, uint32_t flags)
{
    cairo_t* cr = context.GetCairo();
    if ((flags & kFillImageSkip) || !cr)
        return;
    if (flags & kDrawFullResolution) {
        DrawAtRenderResolutionWithAlpha(context, 1.0);
        return;
    }
    if (!m_tiles->GetSurface())
        return;
    double x = 0.0;
    double y = 0.0;
    // For a rotated output the object itself is turned and moved, drawn, then put back, so no
    // return may be added between the two halves.
    const bool rotated = GetOutputRotation() != 0;
    if (rotated) {
        GetPosition(x, y);
        double cx = 0.0;
        double cy = 0.0;
        GetCenter(cx, cy);
        SetRotateCenter(cx, cy);
        Rotate(-90.0);
        // With a page height of 11, a y of 2 and a GetHeight of 3, the left becomes 6 and the old
        // x becomes the top.
        SetPosition(GetOutputRotationPageHeight() - y - GetHeight(), x);
    }
    context.Save();
    const double sx = GetRenderResolutionX() / kUnitsPerInch;
    const double sy = GetRenderResolutionY() / kUnitsPerInch;
    cairo_matrix_t matrix;
    // A, C and E make up x and take sx; B, D and F make up y and take sy. This scales after the
    // object's own matrix: at twice kUnitsPerInch, an E of 10 becomes 20.
    cairo_matrix_init(&matrix, m_matrix.A() * sx, m_matrix.B() * sy, m_matrix.C() * sx, m_matrix.D() * sy,
                      m_matrix.E() * sx, m_matrix.F() * sy);
    cairo_transform(cr, &matrix);
    cairo_set_source_surface(cr, m_tiles->GetSurface(), 0.0, 0.0);
    cairo_paint(cr);
    context.Restore();
    if (rotated) {
        double cx = 0.0;
        double cy = 0.0;
        // The centre is read again because SetPosition has moved the object; setting the saved x
        // and y last restores the exact position.
        GetCenter(cx, cy);
        SetRotateCenter(cx, cy);
        Rotate(90.0);
        SetPosition(x, y);
    }
}
