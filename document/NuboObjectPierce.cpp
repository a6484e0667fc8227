/*
 * Turns an object's outline into evenly spaced pierce points and draws each point as a small
 * cross. Build picks the outline, flattens a copy of it, checks its length against the point limit
 * and then walks it, leaving the points as nodes in m_pathList. Draw works from those nodes and
 * does not look at the source again. The source is a plain pointer that this object does not own,
 * and it is recorded even when Build fails.
 */
#include "document/NuboObjectPierce.h"

#include "core/DocumentUnits.h"
#include "core/GraphicsContext.h"
#include "document/NuboObjectRhinestone.h"
#include "document/PenLibrary.h"
#include "document/services/EffectSettings.h"

#include <cairo.h>
#include <cmath>

namespace {

constexpr double kFlattenStep = 5.0;
constexpr double kCrossHalf = 4.0;
constexpr uint32_t kDrawOutline = 0x1;
constexpr uint32_t kDrawFill = 0x2;
constexpr uint32_t kDrawDim = 0x20;
constexpr uint32_t kDrawCutView = 0x2000;

// The outline the points follow: the first derived outline there is, else the style's.
const CZR_NuboPathList* PiercedOutline(const CZR_NuboObject& source)
{
    // The order decides: rhinestones win over a lattice, a lattice over a line fill, and a pierce
    // object comes last.
    for (const CZR_NuboObject* derived : {source.GetRhinestoneObject(), source.GetLatticeObject(),
                                          source.GetLineFillObject(), source.GetPierceObject()})
        if (derived)
            return &derived->OwnPathList();
    return source.GetStylePathList();
}

} // namespace

CZR_NuboObjectPierce::CZR_NuboObjectPierce()
{
    m_kind = kObjectKindPierce;
}

CZR_NuboObjectPierce::~CZR_NuboObjectPierce() = default;

bool CZR_NuboObjectPierce::RebuildPierce()
{
    return false;
}

void CZR_NuboObjectPierce::UniformResize(double sx, double sy)
{
    ApplyUniformResize(*this, sx, sy);
}

bool CZR_NuboObjectPierce::Build(CZR_NuboObject* source, const CZR_NuboPierceSettings* settings)
{
    m_source = source;
    if (!source || !settings)
        return false;
    // The old points go before the spacing is checked, so a bad spacing leaves the object empty,
    // while a missing source or settings leaves the old points in place.
    ClearGeometry();
    const double s = settings->value * kUnitsPerInch;
    if (!std::isfinite(s) || !(s > 0.0))
        return false;
    CZR_NuboPathList flat;
    flat.AppendCopies(PiercedOutline(*source), CZR_NuboPathList::kBaseFromCurrent);
    flat.Flatten(kFlattenStep, 1.0, false);
    double length = 0.0;
    for (const CZR_NuboSubPath* subPath : flat.SubPaths())
        length += subPath->GetLength();
    if (!std::isfinite(length) || length / s > kMaxPoints)
        return false;
    for (const CZR_NuboSubPath* subPath : flat.SubPaths()) {
        const NodeVector& nodes = subPath->Nodes();
        if (nodes.empty())
            continue;
        auto points = std::make_unique<CZR_NuboSubPath>();
        // A sub-path shorter than the spacing still gets this one point at its first node.
        points->MoveTo(nodes[0]->x, nodes[0]->y);
        points->pierce = 1;
        double walked = 0.0;
        for (size_t i = 1; i < nodes.size(); ++i) {
            const double ax = nodes[i - 1]->x;
            const double ay = nodes[i - 1]->y;
            const double dx = nodes[i]->x - ax;
            const double dy = nodes[i]->y - ay;
            const double d = std::hypot(dx, dy);
            // walked is the distance since the last point, carried over corners, and t is how far
            // into this segment the next point lies. With s = 10 and a first segment of 25, points
            // fall at 10 and 20 and 5 is carried over; a next segment of 12 then gets its point at
            // 5 and carries 7.
            double a = walked + d;
            double t = s - walked;
            while (a >= s) {
                if (d > 0.0)
                    points->LineTo(ax + dx / d * t, ay + dy / d * t);
                else
                    points->LineTo(ax, ay);
                t += s;
                a -= s;
            }
            walked = a;
        }
        // The list owns the sub-path only once AddSubPath returns true; otherwise the unique_ptr
        // frees it.
        if (m_pathList.AddSubPath(points.get()))
            points.release();
        CopyBoundsFromPath();
    }
    return true;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectPierce::Clone(uint32_t flags, uint32_t appearanceFlags) const
{
    // The source link is not copied, so GetSource on the clone returns null.
    auto copy = std::make_unique<CZR_NuboObjectPierce>();
    if (flags & kCloneKeepId)
        copy->m_objectId = m_objectId;
    if (flags & kCloneGeometry) {
        copy->ClearDerivedIf(0, true);
        copy->SetMatrix(m_matrix, kMatrixCommit);
    } else {
        copy->Refresh(0);
    }
    CopyFontsTo(*copy);
    copy->SetFillColor(m_fillColor);
    if (appearanceFlags & kCopyNames) {
        copy->m_name = m_name;
        copy->m_library = m_library;
    }
    return copy;
}

void CZR_NuboObjectPierce::Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor, COLORREF)
{
    cairo_t* cr = context.GetCairo();
    if (!cr || !(flags & (kDrawCutView | kDrawOutline | kDrawFill)))
        return;
    const bool skipHoles = m_style == kStyleBlackout || m_style == kStyleShadowBlackout;
    context.Save();
    cairo_set_source_rgba(cr, (firstColor & 0xFF) / 255.0, ((firstColor >> 8) & 0xFF) / 255.0,
                          ((firstColor >> 16) & 0xFF) / 255.0, (flags & kDrawDim) ? 0.8 : 1.0);
    for (const CZR_NuboSubPath* subPath : m_pathList.SubPaths()) {
        if (skipHoles && subPath->role == CZR_NuboSubPath::kRoleHole)
            continue;
        for (const auto& node : subPath->Nodes()) {
            if (node->IsControl())
                continue;
            cairo_move_to(cr, node->x - kCrossHalf, node->y - kCrossHalf);
            cairo_line_to(cr, node->x + kCrossHalf, node->y + kCrossHalf);
            cairo_move_to(cr, node->x + kCrossHalf, node->y - kCrossHalf);
            cairo_line_to(cr, node->x - kCrossHalf, node->y + kCrossHalf);
        }
        // This has to follow the crosses, because for the drawing cut type SetCutViewStroke
        // strokes the current path itself before the final stroke.
        if (flags & kDrawCutView)
            SetCutViewStroke(context, m_cutDrawType, flags, m_pen ? m_pen->color : m_strokeColor);
        cairo_stroke(cr);
    }
    context.Restore();
}
