// The SVG importer: paint servers (colours, gradients, patterns and their tiles) and how a shape
// takes its paint.

#include "formats/svg/NuboObjectImporterSvg.h"
#include "formats/svg/NuboObjectImporterSvgShared.h"

using namespace zrsvgparser;
using namespace svgimport;

void CZR_NuboObjectImporterSvg::SetColor(const CZR_SvgColor& color)
{
    // The root's colour counts only where the file gives the color property: otherwise it is the
    // reader's default for gradient stops (white), never what currentColor means there, which
    // starts as black. A currentColor value keeps the inherited one.
    if (m_paints.empty() || color.kind != kColorExplicit)
        return;
    if (m_root && m_paints.back().owner == m_root.get()) {
        const zrsvgparser::CZR_SvgDocument* document = m_parser ? m_parser->GetDocument() : nullptr;
        if (!document || !document->root || !document->root->style.Has(kBitColorGiven))
            return;
    }
    m_paints.back().color = color;
}

void CZR_NuboObjectImporterSvg::ApplyPaint()
{
    ElementFrame* element = CurrentElement();
    if (!element || element->painted || element->measureOnly)
        return;
    CZR_SvgPaintState paint = m_paints.back();
    // currentColor is the colour of the element that paints with it.
    if (paint.fill.kind == kPaintColor && paint.fill.color.kind == kColorCurrent)
        paint.fill.color = paint.color;
    if (paint.stroke.kind == kPaintColor && paint.stroke.color.kind == kColorCurrent)
        paint.stroke.color = paint.color;
    switch (paint.fill.kind) {
    case kPaintNone:
        element->shape->SetFillType(kFillNone);
        element->shape->SetFillColor(kWhite);
        break;
    case kPaintColor:
        element->shape->SetFillColor(ToColorRef(paint.fill.color));
        element->shape->SetFillType(kFillColor);
        element->shape->SetFillAlpha(paint.fillOpacity * paint.fill.alpha);
        break;
    case kPaintGradient: {
        const CZR_SvgGradient& source = *paint.fill.gradient;
        const CZR_SvgLength* l = source.lengths;
        bool finite = true;
        for (const CZR_SvgLength& length : source.lengths)
            finite = finite && std::isfinite(length.value);
        for (double value : source.matrix)
            finite = finite && std::isfinite(value);
        if (!finite) {
            element->shape->SetFillType(kFillNone);
            break;
        }
        CZR_NuboGradient gradient;
        gradient.ClearStops();
        // In bounding-box units (the default) a length is a fraction of the box, mapped onto the
        // shape when it is complete; in user units a percentage is one of the viewport.
        const bool inBox = source.units == kUnitsBoundingBox;
        element->gradientInBox = inBox;
        const int32_t axes[5] = {kOrientationHorizontal, kOrientationVertical, kOrientationHorizontal,
                                 source.type == zrsvgparser::kGradientLinear ? kOrientationVertical : kOrientationOther,
                                 kOrientationHorizontal};
        double v[5];
        for (int i = 0; i < 5; ++i) {
            int32_t axis = axes[i];
            if (source.type != zrsvgparser::kGradientLinear)
                axis = i == 2 ? kOrientationOther : i == 1 || i == 4 ? kOrientationVertical : kOrientationHorizontal;
            v[i] = inBox ? (l[i].unit == kUnitPercent ? l[i].value / 100.0 : l[i].value) : LengthOnAxis(l[i], axis);
        }
        if (source.type == zrsvgparser::kGradientLinear) {
            gradient.type = ::kGradientLinear;
            gradient.SetLinear(v[0], v[1], v[2], v[3]);
        } else {
            gradient.type = ::kGradientRadial;
            // From the focus with no radius out to the circle about the centre.
            gradient.SetRadial(v[3], v[4], 0.0, v[0], v[1], v[2]);
        }
        for (const CZR_SvgGradientStop& stop : source.stops) {
            const double opacity = std::isfinite(stop.opacity) ? std::clamp(stop.opacity, 0.0, 1.0) : 1.0;
            gradient.SetStop(ToColorRef(stop.color), static_cast<float>(stop.offset), static_cast<float>(opacity));
        }
        // The gradientTransform is the first transform the gradient goes through: the points move
        // with it and the matrix keeps it, which is what draws a circle squashed or turned.
        GradientMatrix own;
        for (int i = 0; i < 3; ++i) {
            own.m[i][0] = source.matrix[i * 2];
            own.m[i][1] = source.matrix[i * 2 + 1];
        }
        gradient.Transform(own, kGradientTransformCommit);
        element->shape->SetGradient(&gradient, nullptr);
        element->shape->SetFillType(kFillGradient);
        break;
    }
    case kPaintPattern:
        ApplyPatternFill(paint.fill.pattern);
        element = CurrentElement();
        break;
    default:
        break;
    }
    if (!element)
        return;
    CZR_NuboObjectShape& shape = *element->shape;
    switch (paint.stroke.kind) {
    case kPaintColor:
        shape.SetStrokeColor(ToColorRef(paint.stroke.color));
        shape.SetStrokeType(kStrokeColor);
        shape.SetStrokeAlpha(paint.strokeOpacity * paint.stroke.alpha);
        break;
    case kPaintGradient:
    case kPaintPattern:
        shape.SetStrokeColor(kWhite);
        shape.SetStrokeType(kStrokeColor);
        shape.SetStrokeAlpha(paint.strokeOpacity);
        break;
    default:
        shape.SetStrokeColor(kWhite);
        shape.SetStrokeType(kStrokeNone);
        break;
    }
    // Widths and dash lengths are the file's user units under every transform around the element;
    // the model keeps them in document units (the width once the outline is complete).
    const double lineScale = LineScale(nullptr);
    const double width = LengthOnAxis(paint.strokeWidth, kOrientationOther);
    element->lineWidth = 0.0;
    if (paint.stroke.kind != kPaintNone && std::isfinite(width)) {
        if (width > 0.0)
            element->lineWidth = width;
        else if (width == 0.0)
            shape.SetStrokeType(kStrokeNone); // no other program draws a line of no width
    }
    // SVG's joins are bevel, miter, round; the model's miter, round, bevel.
    static constexpr int32_t kJoins[] = {2, 0, 1};
    shape.SetLineCap(std::clamp(paint.lineCap, 0, 2));
    shape.SetLineJoin(kJoins[std::clamp(paint.lineJoin, 0, 2)]);
    shape.SetMiterLimit(paint.miterLimit);
    if (!paint.dashes.empty()) {
        // A line style holds 32 lengths: a longer pattern keeps its first 32 (an even count).
        std::vector<double> lengths(paint.dashes.begin(),
                                    paint.dashes.begin() + std::min<size_t>(paint.dashes.size(), kLineStyleSlots));
        // A list of no length at all, or with a negative length, draws a solid line.
        bool finite = true;
        double total = 0.0;
        for (double& length : lengths) {
            length *= lineScale;
            finite = finite && std::isfinite(length) && length >= 0.0;
            total += length;
        }
        double offset = LengthOnAxis(paint.dashOffset, kOrientationOther) * lineScale;
        bool drawn = true;
        if (finite && total > 0.0 && lengths.size() % 2 == 0) {
            // A dash of no length shows only its caps: with butt caps it is no dash at all, and
            // its gap joins the one before (the pattern then starts later by that gap).
            if (paint.lineCap == 0) {
                std::vector<double> kept;
                double carried = 0.0;
                for (size_t i = 0; i < lengths.size(); i += 2) {
                    if (lengths[i] > 0.0) {
                        kept.push_back(lengths[i]);
                        kept.push_back(lengths[i + 1]);
                    } else if (!kept.empty()) {
                        kept.back() += lengths[i + 1];
                    } else {
                        carried += lengths[i + 1];
                        offset -= lengths[i + 1];
                    }
                }
                if (kept.empty())
                    drawn = false;
                else
                    kept.back() += carried;
                lengths = std::move(kept);
            }
            // The model draws no dash or gap shorter than kShortestDash. A dash of no length (a
            // dot its caps draw) takes the length from its gap where that can spare it, so the
            // dots keep their spacing, and when every dash is one they are centred where they were.
            bool allDots = true;
            for (size_t i = 0; i + 1 < lengths.size(); i += 2) {
                allDots = allDots && lengths[i] == 0.0;
                if (lengths[i] == 0.0) {
                    lengths[i] = kShortestDash;
                    lengths[i + 1] = std::max(lengths[i + 1] - kShortestDash, kShortestDash);
                }
            }
            if (allDots)
                offset += kShortestDash / 2.0;
            for (double& length : lengths)
                length = std::max(length, kShortestDash);
            if (std::isfinite(offset) && !lengths.empty())
                StartDashesAt(lengths, offset);
        }
        if (!drawn)
            shape.SetStrokeType(kStrokeNone);
        else if (finite && total > 0.0)
            shape.SetLineStyle(ShareLineStyle(lengths.data(), lengths.size(), true), false);
    }
    element->painted = paint.fill.kind != kPaintPattern;
}

void CZR_NuboObjectImporterSvg::ApplyPatternFill(CZR_SvgElement* pattern)
{
    const bool drawing =
        std::find(m_patternsDrawing.begin(), m_patternsDrawing.end(), pattern) != m_patternsDrawing.end();
    if (pattern && m_parser && !drawing && static_cast<int>(m_patternsDrawing.size()) < kMaxPatternNesting &&
        m_patternObjects < kMaxPatternObjects) {
        // A pattern draws into lists of its own, so one drawn inside another starts afresh.
        std::vector<GroupFrame> outerGroups;
        std::vector<ElementFrame> outerElements;
        outerGroups.swap(m_groups[1]);
        outerElements.swap(m_elements[1]);
        m_modes.push_back(1);
        m_patternsDrawing.push_back(pattern);
        const size_t paintDepth = m_paints.size();
        const size_t matrixDepth = m_matrices.size();
        // The content inherits from where the pattern is defined, not from the element it fills
        // (whose fill is this very pattern): it starts from the initial appearance.
        m_paints.push_back(CZR_SvgPaintState{});
        DrawSvgPatternFill(*pattern, m_parser->Callbacks());
        // The group opened for the pattern's own element is closed again, so the stacks are as
        // they were and later siblings do not inherit from this element.
        while (!m_elements[1].empty())
            EndElement();
        while (!m_groups[1].empty())
            EndGroup(1.0);
        m_paints.resize(std::max<size_t>(paintDepth, 1));
        m_matrices.resize(std::min(m_matrices.size(), matrixDepth));
        m_patternsDrawing.pop_back();
        m_modes.pop_back();
        m_groups[1].swap(outerGroups);
        m_elements[1].swap(outerElements);
    }
    std::unique_ptr<CZR_NuboObject> content = std::move(m_closedPatternGroup);
    // Marks drawn as a pattern's content are artwork of that fill, not the page's marks.
    if (content)
        ForgetObjectsWithin(content.get());
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    if (content) {
        if (!element->wrapper)
            element->wrapper = std::make_unique<CZR_NuboObjectGroup>();
        // A later fill replaces the one before it.
        if (element->patternContent)
            ForgetObjectsWithin(element->patternContent.get());
        element->patternContent = std::move(content);
        element->patternElement = pattern;
    }
    element->shape->SetFillType(kFillNone);
    m_paints.back().fill = CZR_SvgPaint{};
}

namespace {

// The rectangle from (0, 0) to (width, height) through matrix, as a shape that draws nothing.
std::unique_ptr<CZR_NuboObjectShape> ClipRectangle(double width, double height, const CZR_Matrix2D& matrix)
{
    auto rect = std::make_unique<CZR_NuboObjectShape>();
    rect->OwnPathList().AddRectangle(ShapeRect{0.0, 0.0, width, height});
    rect->SetFillType(kFillNone);
    rect->SetStrokeType(kStrokeNone);
    rect->ApplyMatrix(matrix, kMatrixCommit);
    return rect;
}

bool Inverse(const CZR_Matrix2D& m, CZR_Matrix2D& out)
{
    const double a = m.A(), b = m.B(), c = m.C(), d = m.D(), e = m.E(), f = m.F();
    const double det = a * d - b * c;
    if (!std::isfinite(det) || std::abs(det) < 1e-12)
        return false;
    out = CZR_Matrix2D(d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det);
    return out.IsFinite();
}

} // namespace

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterSvg::TilePattern(std::unique_ptr<CZR_NuboObject> content,
                                                                       const CZR_SvgElement& pattern,
                                                                       const CZR_NuboObjectShape& shape,
                                                                       const PathBox& box, bool& tiled)
{
    tiled = false;
    if (!content || !pattern.pattern)
        return nullptr;
    // What the pattern leaves out, its reference gives.
    CZR_SvgPatternData resolved;
    CZR_SvgViewport viewBox;
    ResolveSvgPattern(pattern, resolved, viewBox);
    const CZR_SvgPatternData* data = &resolved;
    const double boxWidth = box.maxX - box.minX;
    const double boxHeight = box.maxY - box.minY;
    // In bounding-box units a length is a fraction of the shape's box (a percentage a hundredth).
    auto fraction = [](const CZR_SvgLength& l) { return l.unit == kUnitPercent ? l.value / 100.0 : l.value; };
    double tx, ty, tw, th;
    if (data->patternUnits == kUnitsBoundingBox) {
        tx = box.minX + fraction(data->x) * boxWidth;
        ty = box.minY + fraction(data->y) * boxHeight;
        tw = fraction(data->width) * boxWidth;
        th = fraction(data->height) * boxHeight;
    } else {
        tx = LengthOnAxis(data->x, kOrientationHorizontal);
        ty = LengthOnAxis(data->y, kOrientationVertical);
        tw = LengthOnAxis(data->width, kOrientationHorizontal);
        th = LengthOnAxis(data->height, kOrientationVertical);
    }
    const double* m = data->matrix;
    const CZR_Matrix2D place(m[0], m[1], m[2], m[3], m[4], m[5]);
    CZR_Matrix2D unplace;
    // Without a tile there is nothing to repeat, and no reader draws the content at all.
    if (!(tw > 0.0) || !(th > 0.0) || !std::isfinite(tx + ty + tw + th) || !Inverse(place, unplace))
        return nullptr;
    // The content was drawn through the pattern's transform: back into the tile's own space,
    // then fitted from its viewBox into the tile, or sized by the shape's box when its units say so.
    content->ApplyMatrix(unplace, kMatrixCommit);
    if (viewBox.aspect != 0) {
        const double* vb = viewBox.viewBox;
        if (!(vb[2] > 0.0) || !(vb[3] > 0.0))
            return nullptr;
        double sx = tw / vb[2], sy = th / vb[3], shiftX = 0.0, shiftY = 0.0;
        if (!(viewBox.aspect & kAspectNone)) {
            const double uniform = (viewBox.aspect & kAspectSlice) ? std::max(sx, sy) : std::min(sx, sy);
            sx = sy = uniform;
            // xMid and yMid without an alignment of its own, as SVG defaults it.
            const uint32_t align = viewBox.aspect & kAspectAlignMask;
            const int column = align >= 2 ? int(align - 2) % 3 : 1;
            const int row = align >= 2 ? int(align - 2) / 3 : 1;
            shiftX = column * 0.5 * (tw - vb[2] * uniform);
            shiftY = row * 0.5 * (th - vb[3] * uniform);
        }
        const CZR_Matrix2D fit(sx, 0.0, 0.0, sy, shiftX - vb[0] * sx, shiftY - vb[1] * sy);
        if (!fit.IsFinite())
            return nullptr;
        content->ApplyMatrix(fit, kMatrixCommit);
    } else if (data->contentUnits == kUnitsBoundingBox) {
        content->ApplyMatrix(CZR_Matrix2D(boxWidth, 0.0, 0.0, boxHeight, 0.0, 0.0), kMatrixCommit);
    }
    content->UpdateBoundsFromChildren();
    const PathBox& inner = content->GetCurveBox();
    const double slack = 1e-9 * std::max(tw, th);
    const bool overflows =
        inner.minX < -slack || inner.minY < -slack || inner.maxX > tw + slack || inner.maxY > th + slack;
    // The tiles that reach the shape's box, found in the pattern's space.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const double cx : {box.minX, box.maxX})
        for (const double cy : {box.minY, box.maxY}) {
            double px = 0.0, py = 0.0;
            unplace.Apply(cx, cy, px, py);
            x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
    const double firstColumn = std::floor((x0 - tx) / tw), lastColumn = std::ceil((x1 - tx) / tw);
    const double firstRow = std::floor((y0 - ty) / th), lastRow = std::ceil((y1 - ty) / th);
    const double tiles = (lastColumn - firstColumn) * (lastRow - firstRow);
    // Tiles past the limit are left out whole: one tile where the pattern starts would be
    // geometry no reader draws.
    if (!std::isfinite(tiles) || tiles > double(kMaxPatternTiles) || tiles < 1.0)
        return nullptr;
    auto repeated = std::make_unique<CZR_NuboObjectGroup>();
    for (double row = firstRow; row < lastRow; ++row)
        for (double column = firstColumn; column < lastColumn; ++column) {
            CZR_Matrix2D at(1.0, 0.0, 0.0, 1.0, tx + column * tw, ty + row * th);
            CZR_Matrix2D::Multiply(at, place, at);
            std::unique_ptr<CZR_NuboObject> tile = content->Clone(kCloneGeometry, 0xFFFF);
            if (!tile)
                continue;
            tile->ApplyMatrix(at, kMatrixCommit);
            if (overflows) {
                // What a tile draws beyond its cell is cut off at the cell.
                auto cell = std::make_unique<CZR_NuboObjectGroup>();
                cell->AddChild(std::move(tile));
                cell->AddChild(ClipRectangle(tw, th, at));
                cell->SetClipMode(kClipModePath);
                tile = std::move(cell);
            }
            repeated->AddChild(std::move(tile));
        }
    auto clipped = std::make_unique<CZR_NuboObjectGroup>();
    clipped->SetName(WideStringBuffer(u"<Pattern>"));
    clipped->AddChild(std::move(repeated));
    std::unique_ptr<CZR_NuboObject> outline = shape.Clone(kCloneGeometry, 0xFFFF);
    if (!outline)
        return nullptr;
    outline->SetFillType(kFillNone);
    outline->SetStrokeType(kStrokeNone);
    clipped->AddChild(std::move(outline));
    clipped->SetClipMode(kClipModePath);
    tiled = true;
    return clipped;
}
