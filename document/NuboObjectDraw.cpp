// Drawing an object with cairo, steered by flag bits, and the small pictures made from it: the
// fitted preview, the thumbnail and the 26 x 26 layer thumbnail of the layers panel.

#include "document/NuboObject.h"
#include "document/NuboClipGroup.h"

#include "core/DocumentUnits.h"
#include "core/Gradient.h"
#include "core/GraphicsContext.h"
#include "document/LineStyle.h"
#include "document/PenLibrary.h"
#include "document/services/DrawSettings.h"
#include "operations/preview/NuboShapePreview.h"

#include <algorithm>
#include <cairo.h>

// Draw turns an object's sub-paths into a cairo path, fills and strokes it, and can lay node marks
// on top. It rewrites its own copy of the flag word as it goes, so early changes for a dash or an
// outline replacement govern the later fill and stroke tests. An object that holds an effect
// object may hand the whole call to that object's Draw and return. DrawFitted wraps Draw in a
// scale and offset, DrawThumbnail adds fixed flags to DrawFitted, and GetLayerThumbnail caches its
// picture in the object's extras until m_thumbnailStale is set. The current path, clip and pen of
// the cairo context are shared state, so steps that change them sit between Save and Restore or
// start with cairo_new_path.
double objectTranslucency = 0.8;

namespace {

constexpr uint32_t kDrawOutline = 0x1;
constexpr uint32_t kDrawFill = 0x2;
constexpr uint32_t kDrawFirstColorFill = 0x8;
constexpr uint32_t kDrawSecondColorOutline = 0x10;
constexpr uint32_t kDrawDimFill = 0x20;
constexpr uint32_t kDrawNodes = 0x40;
constexpr uint32_t kDrawSmallNodes = 0x80;
constexpr uint32_t kDrawHairline = 0x200;
constexpr uint32_t kDrawNoRhinestones = 0x400;
constexpr uint32_t kDrawPixelOutline = 0x1000;
constexpr uint32_t kDrawCutView = 0x2000;
constexpr uint32_t kDrawGreyOutline = 0x4000;
constexpr uint32_t kDrawInvisible = 0x10000;
constexpr uint32_t kDrawNoDecorations = 0x20000;
constexpr uint32_t kDrawCutViewNoPen = 0x40000;
constexpr uint32_t kDrawSkipScore = 0x80000;
constexpr uint32_t kDrawOnlySelected = 0x200000;
constexpr uint32_t kDrawOnlyUnselected = 0x400000;
// Adds up to 0x20000 + 0x1000 + 0x7: effect objects are left out, the outline is one pixel wide,
// and outline and fill are both on.
constexpr uint32_t kThumbnailFlags = 0x21007;
// Adds up to 0x10000 + 0x20 + 0x7: hidden objects are drawn too and fills are dimmed.
// kDrawNoDecorations is not in it, so effect objects stand in for their source here, unlike in
// kThumbnailFlags.
constexpr uint32_t kLayerThumbnailFlags = 0x10027;
constexpr int kLayerThumbnailSize = 26;
constexpr COLORREF kGrey = 0x888888;

// A COLORREF holds red in its lowest byte and blue in its third, the reverse of the usual RRGGBB
// reading. So 0xFF5555 gives red 0x55, green 0x55 and blue 0xFF, a light blue, and 0x0000FF is
// pure red. Keep this in mind when changing a colour literal here.
void SetColor(cairo_t* cr, COLORREF color, double alpha)
{
    cairo_set_source_rgba(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0,
                          alpha);
}

// Appends one sub-path to the cairo path: leading control points skipped, lines to anchors,
// curves through each control, control, anchor run (a run cut short ends the sub-path). The
// sub-path's reserved word is its trailing-curve flag: set, its last curve (three nodes) is left
// out.
void AddSubPath(cairo_t* cr, const CZR_NuboSubPath& subPath)
{
    const NodeVector& nodes = subPath.Nodes();
    // With the flag set, anchor, anchor, control, control, anchor (5 nodes) gives an end of 2, so
    // only the line between the first two anchors remains. With three nodes or fewer the end is 0,
    // which also keeps the unsigned subtraction from wrapping, and nothing is added.
    const size_t end = subPath.reserved != 0 ? (nodes.size() > 3 ? nodes.size() - 3 : 0) : nodes.size();
    size_t i = 0;
    while (i < end && nodes[i]->IsControl())
        ++i;
    if (i == end)
        return;
    cairo_move_to(cr, nodes[i]->x, nodes[i]->y);
    for (++i; i < end;) {
        if (nodes[i]->IsControl()) {
            // A curve reads nodes i, i + 1 and i + 2, so all three must lie before end. This test
            // is what keeps the reads below inside the list.
            if (i + 2 >= end)
                break;
            cairo_curve_to(cr, nodes[i]->x, nodes[i]->y, nodes[i + 1]->x, nodes[i + 1]->y, nodes[i + 2]->x,
                           nodes[i + 2]->y);
            i += 3;
        } else {
            cairo_line_to(cr, nodes[i]->x, nodes[i]->y);
            ++i;
        }
    }
    if (subPath.closed)
        cairo_close_path(cr);
}

// The pattern object paints its tiles, or its picture at the output resolution for output
// drawings, over the object's position, clipped to the path; the path stays for an outline.
void FillWithPattern(CZR_NuboGraphicsContext& context, CZR_NuboObject& pattern, double left, double top, uint32_t flags,
                     double fillAlpha, bool keepPath)
{
    cairo_t* cr = context.GetCairo();
    // cairo_clip consumes the current path, and the path is not part of the state that cairo saves
    // and restores. A copy is therefore the way to still have it for the outline.
    cairo_path_t* path = keepPath ? cairo_copy_path(cr) : nullptr;
    // This moves the pattern object itself and the old position is not put back, so each fill sets
    // the position again before drawing.
    pattern.SetPosition(left, top);
    context.Save();
    cairo_clip(cr);
    // The tiles go into a group first and the finished group is painted once with alpha. Painted
    // straight onto the target with alpha, overlapping parts would come out denser than the rest.
    cairo_push_group(cr);
    if (flags & kDrawSkipScore)
        pattern.DrawFillImage(context, flags);
    else
        pattern.DrawImage(context, flags);
    cairo_pop_group_to_source(cr);
    // The 0.8 is a fixed factor on top of the object's alpha: a fillAlpha of 0.5 paints at 0.4. It
    // is separate from objectTranslucency, so a dimmed opaque pattern ends at 0.8 * 0.8 = 0.64
    // while that variable has its initial value.
    cairo_paint_with_alpha(cr, 0.8 * fillAlpha);
    context.Restore();
    if (path) {
        cairo_new_path(cr);
        // cairo_copy_path reports failure through the status of the path it returns, not through
        // null. A failed copy leaves the current path empty, and it still has to be destroyed.
        if (path->status == CAIRO_STATUS_SUCCESS)
            cairo_append_path(cr, path);
        cairo_path_destroy(path);
    }
}

// The values are COLORREFs, so 0x0000FF and 0x0000A0 are a bright and a dark red, 0xFF0000 is blue
// and 0xD20063 is a purple. A type without its own case shows green.
COLORREF CutViewColor(int32_t cutDrawType)
{
    switch (cutDrawType) {
    case kCutDrawCut:
    case kCutDrawPrintCutCut:
        return 0x0000FF;
    case kCutDrawFlexCut:
        return 0x0000A0;
    case kCutDrawDraw:
        return 0xFF0000;
    case kCutDrawPrintCutPrint:
        return 0x000000;
    case kCutDrawColorLayerKeyCut:
        return 0xD20063;
    default:
        return 0x00FF00;
    }
}

} // namespace

// Only appends: the caller starts the path with cairo_new_path and decides whether to clip, fill
// or stroke it. A hidden container hides its whole subtree, because the visibility test comes
// before the walk down. Sub-paths are taken from childless objects; a container's own list is not
// looked at.
void AppendOutlineToPath(CZR_NuboGraphicsContext& context, const CZR_NuboObject& object)
{
    cairo_t* cr = context.GetCairo();
    if (!cr || !object.IsVisible())
        return;
    if (object.GetChildCount() == 0) {
        if (const CZR_NuboPathList* list = object.GetStylePathList())
            for (const CZR_NuboSubPath* subPath : list->SubPaths())
                AddSubPath(cr, *subPath);
        return;
    }
    for (const auto& child : object.GetChildren())
        AppendOutlineToPath(context, *child);
}

void CZR_NuboObject::Draw(CZR_NuboGraphicsContext& context, uint32_t flags, COLORREF firstColor, COLORREF secondColor)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    const bool selected = IsSelected();
    // The two selection bits exclude opposite halves, so passing both draws nothing. All these
    // tests come before Save, which lets them return without a matching Restore.
    if (((flags & kDrawOnlySelected) && !selected) || ((flags & kDrawOnlyUnselected) && selected) ||
        ((flags & kDrawSkipScore) && m_cutDrawType == kCutDrawScore) || (!m_visible && !(flags & kDrawInvisible)))
        return;
    const bool cutView = (flags & kDrawCutView) != 0;
    double fillAlpha = cutView ? 1.0 : m_fillAlpha;
    const double strokeAlpha = cutView ? 1.0 : m_strokeAlpha;
    const double strokeWidth = cutView ? 1.0 : m_strokeWidth;
    // This runs before the effect objects are considered, so one that takes over the call receives
    // the changed flags as well. An object with a dash pattern is therefore not filled, whatever
    // its fill type.
    if (HasDashPattern())
        flags = (flags & ~kDrawFill) | kDrawOutline;

    if (!(flags & kDrawNoDecorations)) {
        // Rhinestones take precedence: while they exist, the lattice, line fill and pierce objects
        // are not looked at. With kDrawInvisible the source is drawn as an outline instead of its
        // stones, and with kDrawNoRhinestones it is drawn as if it had none. Otherwise the stones
        // get the source's fill colour for both colour arguments, not the caller's colours.
        if (Extra().rhinestoneObject) {
            if (flags & kDrawInvisible) {
                flags = (flags & ~kDrawFill) | kDrawOutline;
            } else if (!(flags & kDrawNoRhinestones)) {
                Extra().rhinestoneObject->Draw(context, flags, m_fillColor, m_fillColor);
                return;
            }
        } else if (!(flags & kDrawHairline)) {
            // The first one present is drawn in place of the object and ends the call, so the
            // order in this list is the order of precedence.
            for (CZR_NuboObject* decoration : {Extra().latticeObject.get(), Extra().lineFillObject.get(), Extra().pierceObject.get()}) {
                if (decoration) {
                    decoration->Draw(context, flags, firstColor, secondColor);
                    return;
                }
            }
        }
    }

    // From here to the closing Restore there must be no return, or the context would keep this
    // object's pen and clip for whatever is drawn next.
    context.Save();
    if (m_fillType == kFillNone)
        flags &= ~kDrawFill;
    COLORREF outlineColor = 0;
    GetStrokeColor(outlineColor);
    // An object without a stroke has no colour of its own to show, so the grey outline request
    // supplies one. Cut view and hairline choose their colours further down and are left alone.
    if (m_strokeType == kStrokeNone && (flags & kDrawGreyOutline) && !(flags & (kDrawCutView | kDrawHairline)))
        outlineColor = kGrey;
    if (Extra().outlineReplacement)
        flags = (flags & ~kDrawFill) | kDrawOutline;
    const COLORREF fillColor = (flags & kDrawFirstColorFill) ? firstColor : m_fillColor;
    // An object at alpha 0.5 drawn dimmed comes to 0.5 * 0.8 = 0.4 while objectTranslucency has
    // its initial value. The stroke alpha is not touched.
    if (flags & kDrawDimFill)
        fillAlpha *= objectTranslucency;
    const bool fill = (flags & kDrawFill) != 0;
    // Hairline, cut view and grey outline force an outline even when the object has no stroke. The
    // plain outline bit does not: it needs a stroke type other than none.
    const bool outline = ((flags & kDrawOutline) && m_strokeType != kStrokeNone) ||
                         (flags & (kDrawHairline | kDrawCutView | kDrawGreyOutline));
    const CZR_NuboPathList* list = GetStylePathList();
    const bool blackout = m_style == kStyleBlackout || m_style == kStyleShadowBlackout;
    // Line widths and node sizes are divided by this to stay constant on the output, so a zero or
    // negative scale is replaced by 1.
    const double scale = context.GetScale() > 0.0 ? context.GetScale() : 1.0;

    std::vector<const CZR_NuboSubPath*> openPaths;
    if (fill || outline) {
        cairo_new_path(cr);
        for (const CZR_NuboSubPath* subPath : list->SubPaths()) {
            // Leaving the holes out makes the shape solid; kept in the path, the even-odd rule
            // would cut them out again.
            if (blackout && subPath->role == CZR_NuboSubPath::kRoleHole)
                continue;
            // Only closed outlines are filled; open ones get their outline afterwards.
            if (fill && !subPath->closed && GetDrawSettings().fillClosedOnly) {
                // cairo closes an open sub-path with a straight edge when it fills, so these must
                // not be in the path at that moment. With fillClosedOnly off they stay in and are
                // filled with that implied edge.
                openPaths.push_back(subPath);
                continue;
            }
            AddSubPath(cr, *subPath);
        }
        if (fill) {
            // With even-odd, a sub-path inside another cuts a hole whichever way either of them
            // runs. The rule also applies to cairo_clip, so the gradient and pattern branches get
            // the same holes.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            if (m_fillType == kFillGradient && m_gradient) {
                context.Save();
                // The preserve form keeps the path for the outline, and the Restore after the
                // gradient lifts the clip. Without that Restore the outer half of the stroke would
                // be cut off.
                cairo_clip_preserve(cr);
                context.FillGradient(*m_gradient, true, fillAlpha);
                context.Restore();
                if (!outline)
                    cairo_new_path(cr);
            } else if (m_fillType == kFillPattern && Extra().patternObject) {
                double left = 0.0;
                double top = 0.0;
                GetPosition(left, top);
                FillWithPattern(context, *Extra().patternObject, left, top, flags, fillAlpha, outline);
            } else {
                // A gradient or pattern fill type whose gradient or pattern object is absent also
                // ends here and is painted in the plain fill colour.
                SetColor(cr, fillColor, fillAlpha);
                if (outline)
                    cairo_fill_preserve(cr);
                else
                    cairo_fill(cr);
            }
        }
        if (outline) {
            // At a limit of 1 cairo turns mitred corners into bevels, so thin view lines grow no
            // spikes at sharp angles. The ordinary stroke further down replaces it with the
            // object's own limit.
            cairo_set_miter_limit(cr, 1.0);
            if (cutView && !(flags & kDrawSecondColorOutline)) {
                if (m_cutDrawType == kCutDrawDraw && !(flags & kDrawCutViewNoPen)) {
                    // The pen that will draw it, whatever the stroke shows.
                    cairo_set_miter_limit(cr, 5.0);
                    // A wide translucent band goes down first, and the preserved path is then
                    // stroked again as a thin line in the cut colour on top. At a scale of 2 the
                    // band is 5 units wide, which is 10 pixels.
                    cairo_set_line_width(cr, 10.0 / scale);
                    SetColor(cr, m_pen ? m_pen->color : m_strokeColor, 0.6);
                    cairo_stroke_preserve(cr);
                    cairo_set_miter_limit(cr, 10.0);
                }
                cairo_set_line_width(cr, 1.0 / scale);
                SetColor(cr, CutViewColor(m_cutDrawType), 1.0);
            } else if (cutView) {
                cairo_set_line_width(cr, 1.0 / scale);
                SetColor(cr, secondColor, 1.0);
            } else if (flags & kDrawHairline) {
                // With kDrawInvisible the width already set in the context stays in force, such as
                // the 1 / k set by DrawFitted.
                if (!(flags & kDrawInvisible))
                    cairo_set_line_width(cr, 1.0 / scale);
                SetColor(cr, secondColor, 1.0);
            } else {
                static const cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND,
                                                        CAIRO_LINE_CAP_SQUARE};
                static const cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND,
                                                          CAIRO_LINE_JOIN_BEVEL};
                // Cap and join index the tables above, so values outside 0 to 2 are clamped to the
                // nearest entry instead of reading past the array.
                cairo_set_line_cap(cr, caps[std::clamp(m_strokeCap, 0, 2)]);
                cairo_set_line_join(cr, joins[std::clamp(m_strokeJoin, 0, 2)]);
                cairo_set_miter_limit(cr, m_strokeMiter);
                cairo_set_line_width(cr, strokeWidth);
                SetColor(cr, (flags & kDrawSecondColorOutline) ? secondColor : outlineColor, strokeAlpha);
            }
            // A dash object's outline is its dashes already; it keeps the style only to show it.
            if (HasDashPattern() && m_kind != kObjectKindDash) {
                // The count is limited to the size of the lengths array, since cairo reads that
                // many entries from it.
                const int count = std::clamp(m_lineStyle->count, 0, kLineStyleLengths);
                if (count > 0)
                    cairo_set_dash(cr, m_lineStyle->lengths, count, 0.0);
            }
            // This comes after the branches that choose a width, so it overrides all of them. At a
            // scale of 0.25 the line is 4 units wide, one pixel on the output.
            if (flags & kDrawPixelOutline)
                cairo_set_line_width(cr, 1.0 / scale);
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0.0);
            for (const CZR_NuboSubPath* open : openPaths)
                StrokeSubPath(context, *open);
        }
        cairo_new_path(cr);
    }

    if ((flags & kDrawNodes) && m_kind != kObjectKindImage) {
        context.Save();
        // Full squares measure 6 pixels and small ones 4: at a scale of 2 the side is 3 units.
        const double size = ((flags & kDrawSmallNodes) ? 4.0 : 6.0) / scale;
        cairo_set_line_width(cr, 1.0 / scale);
        for (const CZR_NuboSubPath* subPath : list->SubPaths()) {
            if (blackout && subPath->role == CZR_NuboSubPath::kRoleHole)
                continue;
            const NodeVector& nodes = subPath->Nodes();
            for (size_t i = 0; i < nodes.size(); ++i) {
                CZR_NuboPathNode* node = nodes[i].get();
                if (node->IsControl())
                    continue;
                cairo_rectangle(cr, node->x - size / 2.0, node->y - size / 2.0, size, size);
                SetColor(cr, node->selected ? 0xFF5555 : 0xFFFFFF, 1.0);
                cairo_fill_preserve(cr);
                SetColor(cr, 0, 1.0);
                cairo_stroke(cr);
                // On a closed sub-path the node before the first is the last one, so a control
                // point at the end of the list marks a curve arriving at the start.
                const bool curveBefore = (i > 0 && nodes[i - 1]->IsControl()) ||
                                         (i == 0 && subPath->closed && !nodes.empty() && nodes.back()->IsControl());
                const bool curveAfter = i + 1 < nodes.size() && nodes[i + 1]->IsControl();
                if (node->selected && (curveBefore || curveAfter))
                    DrawControlHandles(context, node);
            }
            // A selected start of a closed sub-path shows its end selected too.
            if (subPath->closed && nodes.size() > 1 && nodes.front()->selected && !nodes.back()->IsControl()) {
                const CZR_NuboPathNode* last = nodes.back().get();
                cairo_rectangle(cr, last->x - size / 2.0, last->y - size / 2.0, size, size);
                SetColor(cr, 0xFF5555, 1.0);
                cairo_fill_preserve(cr);
                SetColor(cr, 0, 1.0);
                cairo_stroke(cr);
            }
        }
        context.Restore();
    }
    context.Restore();
}

// Strokes with the colour, width, cap and join already set in the context, so the caller prepares
// the pen first. AddSubPath only appends, and without the cairo_new_path anything left in the path
// would be stroked along with it.
void CZR_NuboObject::StrokeSubPath(CZR_NuboGraphicsContext& context, const CZR_NuboSubPath& subPath)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    cairo_new_path(cr);
    AddSubPath(cr, subPath);
    cairo_stroke(cr);
}

void CZR_NuboObject::DrawControlHandles(CZR_NuboGraphicsContext& context, CZR_NuboPathNode* node)
{
    cairo_t* cr = context.GetCairo();
    if (!cr || !node)
        return;
    const CZR_NuboSubPath* subPath = nullptr;
    size_t at = 0;
    // The node is searched for by identity in m_pathList, while Draw walks the list from
    // GetStylePathList. A node that is not in m_pathList gets no handles.
    for (const CZR_NuboSubPath* candidate : m_pathList.SubPaths()) {
        at = candidate->FindNode(node);
        if (at < candidate->NodeCount()) {
            subPath = candidate;
            break;
        }
    }
    if (!subPath)
        return;
    const NodeVector& nodes = subPath->Nodes();
    const size_t n = nodes.size();
    // Handle sizes follow the canvas zoom from the draw settings, not the scale of the context: at
    // a zoom of 2 the radius is 1.5 units.
    const double zoom = GetDrawSettings().canvasZoom > 0.0 ? GetDrawSettings().canvasZoom : 1.0;
    const double radius = 3.0 / zoom;
    auto handle = [&](CZR_NuboPathNode* control, const CZR_NuboPathNode* anchor) {
        // Drawing marks the control point as having a visible handle. The mark is set here and not
        // cleared here.
        control->handleDrawn = 1;
        cairo_new_path(cr);
        cairo_arc(cr, control->x, control->y, radius, 0.0, 6.283185307179586);
        // Starts a new sub-path at the centre; without it the line to the anchor would run from
        // the point where the circle ended.
        cairo_move_to(cr, control->x, control->y);
        cairo_line_to(cr, anchor->x, anchor->y);
        cairo_stroke(cr);
    };
    // Neighbours wrap across the sub-path's start on closed sub-paths.
    auto at_offset = [&](long offset) -> CZR_NuboPathNode* {
        const long i = static_cast<long>(at) + offset;
        if (i >= 0 && i < static_cast<long>(n))
            return nodes[static_cast<size_t>(i)].get();
        if (!subPath->closed || n == 0)
            return nullptr;
        // The remainder of a negative number is negative in C++, so n is added before the second
        // remainder. With 5 nodes, position 0 and offset -2 this is (-2 + 5) % 5 = 3.
        return nodes[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))]
            .get();
    };
    context.Save();
    cairo_set_line_width(cr, 1.0 / zoom);
    SetColor(cr, 0xFF5555, 1.0);
    for (long direction : {-1L, 1L}) {
        CZR_NuboPathNode* control = at_offset(direction);
        // An anchor as direct neighbour means a straight segment, which has no handles on that
        // side. For nodes A, c1, c2, B with A selected, the step forward joins c1 to A and then c2
        // to B.
        if (!control || !control->IsControl())
            continue;
        handle(control, node);
        // The segment's other control point, drawn toward the node beyond it.
        CZR_NuboPathNode* second = at_offset(2 * direction);
        CZR_NuboPathNode* beyond = at_offset(3 * direction);
        if (second && second->IsControl() && beyond && !beyond->IsControl())
            handle(second, beyond);
    }
    context.Restore();
}

// Draws a single node in the caller's colour with a black edge, whatever its selection state: a
// circle for a control point, a square for an anchor.
void CZR_NuboObject::DrawNode(CZR_NuboPathNode* node, CZR_NuboGraphicsContext& context, COLORREF color, uint32_t flags)
{
    cairo_t* cr = context.GetCairo();
    if (!node || !cr)
        return;
    const double scale = context.GetScale() > 0.0 ? context.GetScale() : 1.0;
    const bool small = (flags & kDrawSmallNodes) != 0;
    context.Save();
    SetColor(cr, color, 1.0);
    cairo_new_path(cr);
    if (node->IsControl()) {
        cairo_arc(cr, node->x, node->y, static_cast<int>((small ? 2.0 : 5.0) / scale), 0.0, 6.283185307179586);
    } else {
        const double side = static_cast<int>((small ? 4.0 : 8.0) / scale);
        const double offset = static_cast<int>((small ? 2.0 : 5.0) / scale);
        cairo_rectangle(cr, node->x - offset, node->y - offset, side, side);
    }
    cairo_fill_preserve(cr);
    SetColor(cr, 0, 1.0);
    cairo_set_line_width(cr, 1.0 / scale);
    cairo_stroke(cr);
    context.Restore();
}

void CZR_NuboObject::DrawFitted(CZR_NuboGraphicsContext& context, const RECT& rect, uint32_t flags, COLORREF firstColor,
                                COLORREF secondColor)
{
    cairo_t* cr = context.GetCairo();
    if (!cr)
        return;
    double width = GetWidth();
    double height = GetHeight();
    // A purely vertical or horizontal line has no extent in one direction; 1 stands in for it so
    // that the divisions below stay defined.
    if (width == 0.0)
        width = 1.0;
    if (height == 0.0)
        height = 1.0;
    const double rectWidth = (rect.right - rect.left) / kUnitsPerInch;
    const double rectHeight = (rect.bottom - rect.top) / kUnitsPerInch;
    double fittedWidth = rectWidth;
    double fittedHeight = rectWidth * height / width;
    // The full width is tried first and the height is used when that overflows. In a rect of 1 by
    // 1 inch, an object 2 wide and 1 high becomes 1 by 0.5, so k is 0.5; one that is 1 wide and 4
    // high becomes 0.25 by 1, so k is 0.25.
    if (fittedHeight > rectHeight) {
        fittedHeight = rectHeight;
        fittedWidth = rectHeight * width / height;
    }
    const double k = fittedWidth / width;
    // Written as a negation so that NaN is refused along with zero and negative factors. An empty
    // rect ends here, before cairo_scale could put the context into an error state.
    if (!(k > 0.0))
        return;
    double left = 0.0;
    double top = 0.0;
    GetPosition(left, top);
    const double savedScale = context.GetScale();
    context.Save();
    cairo_scale(cr, k, k);
    context.SetScale(k);
    // The translation happens after the scaling, so offsets in pixels are divided by k. Half of
    // the unused space goes before the object: for the 2 by 1 object in the 1 by 1 inch rect, a
    // quarter inch stays free above and below.
    cairo_translate(cr, -(kUnitsPerInch * left) + (rectWidth - fittedWidth) * (kUnitsPerInch / 2.0) / k + rect.left / k,
                    -(kUnitsPerInch * top) + (rectHeight - fittedHeight) * (kUnitsPerInch / 2.0) / k + rect.top / k);
    cairo_set_line_width(cr, 1.0 / k);
    Draw(context, flags, firstColor, secondColor);
    // The recorded scale is put back explicitly; Draw and DrawNode derive their line widths from
    // it.
    context.SetScale(savedScale);
    context.Restore();
}

void CZR_NuboObject::DrawThumbnail(CZR_NuboGraphicsContext& context, const RECT& rect, COLORREF firstColor,
                                   COLORREF secondColor, uint32_t flags)
{
    // The caller's flags can add to the fixed thumbnail flags but cannot switch any of them off.
    DrawFitted(context, rect, flags | kThumbnailFlags, firstColor, secondColor);
}

// Neither creates nor redraws anything, and does not look at m_thumbnailStale, so the picture may
// be out of date. The object keeps ownership of the returned context.
CZR_NuboGraphicsContext* CZR_NuboObject::PeekLayerThumbnail()
{
    CZR_NuboGraphicsContext* thumbnail = Extra().thumbnail.get();
    if (!thumbnail || thumbnail->GetWidth() != kLayerThumbnailSize || thumbnail->GetHeight() != kLayerThumbnailSize ||
        !thumbnail->GetCairo())
        return nullptr;
    return thumbnail;
}

CZR_NuboGraphicsContext* CZR_NuboObject::GetLayerThumbnail(int deviceScale)
{
    if (!Extra().thumbnail)
        MutableExtra().thumbnail = std::make_unique<CZR_NuboGraphicsContext>();
    // The wanted device scale is recorded first, because the test below compares it with the scale
    // the surface was made for. A mismatch makes a new surface.
    Extra().thumbnail->SetDeviceScale(deviceScale);
    if (Extra().thumbnail->GetWidth() != kLayerThumbnailSize || Extra().thumbnail->GetHeight() != kLayerThumbnailSize ||
        !Extra().thumbnail->GetCairo() ||
        Extra().thumbnail->GetSurfaceDeviceScale() != Extra().thumbnail->GetDeviceScale()) {
        if (!Extra().thumbnail->CreateSurface(kLayerThumbnailSize, kLayerThumbnailSize, kSurfaceArgb32))
            return nullptr;
        // A new surface holds no picture yet, so the cached state no longer counts, even if the
        // object itself has not changed.
        m_thumbnailStale = true;
    }
    if (!m_thumbnailStale)
        return Extra().thumbnail.get();
    cairo_t* cr = Extra().thumbnail->GetCairo();
    Extra().thumbnail->Save();
    cairo_set_line_width(cr, 1.0);
    Extra().thumbnail->FillBackground(0xFFFFFF);
    // The half-pixel offset centres a one-pixel line on the outermost pixels, from 0.5 to 25.5, so
    // it stays sharp instead of spreading over two rows.
    cairo_rectangle(cr, 0.5, 0.5, kLayerThumbnailSize - 1.0, kLayerThumbnailSize - 1.0);
    SetColor(cr, 0, 1.0);
    cairo_stroke(cr);
    // A container shows all its leaves, hidden ones included; any other object shows itself.
    CZR_NuboShapePreview preview;
    preview.CollectDrawableObjects(NuboObjectList{this}, true);
    // The rect leaves 2 pixels free on each side for the frame, 22 by 22 in all. The flags include
    // kDrawInvisible, without which Draw would skip the hidden leaves collected above.
    preview.DrawObjects(*Extra().thumbnail, RECT{2, 2, 24, 24}, kLayerThumbnailFlags);
    Extra().thumbnail->Restore();
    m_thumbnailStale = false;
    return Extra().thumbnail.get();
}
