// The drawing walk: each element opens, sends its transform and style, draws its content and
// closes, in the order the receivers of the callback table rely on.

#include "formats/svg/SvgDraw.h"

#include "formats/svg/SvgDocument.h"
#include "formats/svg/SvgImageLoader.h"
#include "formats/svg/SvgValues.h"
#include "imaging/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace zrsvgparser {

namespace {

// The points the sub-path that starts with the move at ops[first] takes: one for the move and for
// each line, three for each curve and for each arc (one curve per quarter turn or less: more come
// as they come), one for a close. Bounded, for a hint about hostile data.
size_t CountSubPathPoints(const uint8_t* ops, size_t count, size_t first)
{
    constexpr size_t kMostHinted = size_t(1) << 16;
    size_t points = 1;
    for (size_t i = first + 1; i < count && ops[i] != kPathMove && points < kMostHinted; ++i) {
        switch (ops[i]) {
        case kPathLine:
        case kPathClose:
            points += 1;
            break;
        case kPathCubic:
        case kPathQuadratic:
        case kPathArc:
            points += 3;
            break;
        default:
            break;
        }
    }
    return points;
}

void SendPath(const CZR_SvgPathBlock& path, const CZR_SvgDrawCallbacks& cb)
{
    const double* v = path.Numbers();
    const double* end = v + path.NumberCount();
    const uint8_t* ops = path.Ops();
    for (size_t i = 0; i < path.OpCount(); ++i) {
        const uint8_t op = ops[i];
        const int count = CZR_SvgPathData::NumberCount(op);
        if (end - v < count)
            break;
        switch (op) {
        case kPathMove:
            cb.ExpectPoints(cb.user, CountSubPathPoints(ops, path.OpCount(), i));
            cb.MoveTo(cb.user, v[0], v[1]);
            break;
        case kPathLine:
            cb.LineTo(cb.user, v[0], v[1]);
            break;
        case kPathCubic:
            cb.CurveTo(cb.user, v[0], v[1], v[2], v[3], v[4], v[5]);
            break;
        case kPathQuadratic:
            cb.QuadraticCurveTo(cb.user, v[0], v[1], v[2], v[3]);
            break;
        case kPathArc:
            cb.ArcTo(cb.user, v[0], v[1], v[2], static_cast<int32_t>(v[3]), static_cast<int32_t>(v[4]), v[5], v[6]);
            break;
        case kPathClose:
            cb.ClosePath(cb.user);
            break;
        default:
            break;
        }
        v += count;
    }
    cb.EndPath(cb.user);
}

// The paints context-fill and context-stroke stand for while a marker's or a use element's
// content is drawn.
struct ContextPaint {
    bool known = false;
    CZR_SvgPaint fill;
    CZR_SvgPaint stroke;
};
thread_local ContextPaint tContextPaint;

CZR_SvgPaint ResolvedPaint(const CZR_SvgPaint& paint)
{
    if (paint.kind != kPaintContextFill && paint.kind != kPaintContextStroke)
        return paint;
    if (!tContextPaint.known)
        return CZR_SvgPaint{};
    return paint.kind == kPaintContextFill ? tContextPaint.fill : tContextPaint.stroke;
}

// The fill and stroke the element paints with: its own or the nearest ancestor's, black and none
// by default.
ContextPaint PaintsOf(const CZR_SvgElement& element)
{
    ContextPaint paints;
    paints.known = true;
    paints.fill.kind = kPaintColor;
    bool fillFound = false;
    bool strokeFound = false;
    for (const CZR_SvgElement* e = &element; e && !(fillFound && strokeFound); e = e->parent) {
        if (!fillFound && e->style.Has(kBitFillPaint)) {
            paints.fill = ResolvedPaint(e->style.fill);
            fillFound = true;
        }
        if (!strokeFound && e->style.Has(kBitStrokePaint)) {
            paints.stroke = ResolvedPaint(e->style.stroke);
            strokeFound = true;
        }
    }
    return paints;
}

// Sets the context paints for its lifetime.
class ContextPaintScope {
public:
    explicit ContextPaintScope(const CZR_SvgElement& element) : m_saved(tContextPaint)
    {
        tContextPaint = PaintsOf(element);
    }
    ~ContextPaintScope() { tContextPaint = m_saved; }
    ContextPaintScope(const ContextPaintScope&) = delete;
    ContextPaintScope& operator=(const ContextPaintScope&) = delete;

private:
    ContextPaint m_saved;
};

double CurrentFontSize();
CZR_SvgLength InFontUnits(const CZR_SvgLength& length);
double DashLength(const CZR_SvgLength& length, const CZR_SvgStyleProperties& style);

void SendStyle(const CZR_SvgStyleProperties& s, const CZR_SvgDrawCallbacks& cb)
{
    void* u = cb.user;
    if (s.Has(kBitColor))
        cb.SetColor(u, s.color);
    if (s.Has(kBitFillOpacity))
        cb.SetFillOpacity(u, s.fillOpacity);
    if (s.Has(kBitFillPaint))
        cb.SetFillPaint(u, ResolvedPaint(s.fill));
    if (s.Has(kBitFillRule))
        cb.SetFillRule(u, s.fillRule);
    if (s.Has(kBitFontFamily))
        cb.SetFontFamily(u, s.fontFamily.c_str());
    if (s.Has(kBitFontSize))
        cb.SetFontSize(u, CurrentFontSize());
    if (s.Has(kBitFontStyle))
        cb.SetFontStyle(u, s.fontStyle);
    if (s.Has(kBitFontWeight))
        cb.SetFontWeight(u, s.fontWeight);
    if (s.Has(kBitOpacity))
        cb.SetOpacity(u, s.opacity);
    if (s.Has(kBitDashArray)) {
        if (s.Has(kBitDashRelative)) {
            const size_t count = s.dashArray.size() / 2;
            std::vector<double> lengths(s.dashArray.begin(), s.dashArray.begin() + std::ptrdiff_t(count));
            for (size_t i = 0; i < count; ++i) {
                const double unit = s.dashArray[count + i];
                if (unit != kDashUser) {
                    CZR_SvgLength length{lengths[i],
                                         unit == kDashEm   ? kUnitEm
                                         : unit == kDashEx ? kUnitEx
                                                           : kUnitPercent,
                                         kOrientationOther};
                    lengths[i] = DashLength(length, s);
                }
            }
            cb.SetDashArray(u, lengths.data(), static_cast<int32_t>(lengths.size()));
        } else {
            cb.SetDashArray(u, s.dashArray.data(), static_cast<int32_t>(s.dashArray.size()));
        }
    }
    if (s.Has(kBitDashOffset))
        cb.SetDashOffset(u, InFontUnits(s.dashOffset));
    if (s.Has(kBitLineCap))
        cb.SetLineCap(u, s.lineCap);
    if (s.Has(kBitLineJoin))
        cb.SetLineJoin(u, s.lineJoin);
    if (s.Has(kBitMiterLimit))
        cb.SetMiterLimit(u, s.miterLimit);
    if (s.Has(kBitStrokeOpacity))
        cb.SetStrokeOpacity(u, s.strokeOpacity);
    if (s.Has(kBitStrokePaint))
        cb.SetStrokePaint(u, ResolvedPaint(s.stroke));
    if (s.Has(kBitStrokeWidth))
        cb.SetStrokeWidth(u, InFontUnits(s.strokeWidth));
    cb.SetVisibility(u, s.Has(kBitVisible) ? 1 : 0);
    if (s.Has(kBitTextAnchor))
        cb.SetTextAnchor(u, s.textAnchor);
}

// The content of a clip path or mask that the style refers to.
// The referenced elements whose content is being drawn on this thread: content that refers to
// one of them again (a clip path whose shape is clipped by the same clip path), or a chain of
// references deeper than any drawing needs, is drawn empty rather than without end.
thread_local std::vector<const CZR_SvgElement*> tReferencesDrawing;
constexpr size_t kMostReferenceDepth = 32;
// The elements drawn through references in one walk: content that refers to content twice at every
// level would otherwise double with each level.
thread_local size_t tReferencedElements = 0;

// A clip path is the outline of its shapes and texts, and of uses that name one of those
// directly: a switch inside it, or a use of a symbol or group, outlines nothing.
bool IsClipPathChild(const CZR_SvgElement& child)
{
    if (child.kind == kElementSwitch)
        return false;
    if (child.kind != kElementUse)
        return true;
    return std::all_of(child.children.begin(), child.children.end(), [](const auto& used) {
        return (used->kind >= kElementPath && used->kind <= kElementRect) || used->kind == kElementText;
    });
}

// A mask met again inside its own drawing (its content, or its own mask, naming it) is left out there,
// as librsvg drops such a reference: what names it is drawn unmasked rather than not at all.
bool MaskBeingDrawn(const CZR_SvgElement* mask)
{
    return std::find(tReferencesDrawing.begin(), tReferencesDrawing.end(), mask) != tReferencesDrawing.end();
}

void SendReferencedContent(const CZR_SvgElement* reference, int32_t kind, const CZR_SvgDrawCallbacks& cb,
                           void (*begin)(void*, const char*), void (*end)(void*))
{
    begin(cb.user, reference->hasId ? reference->id.c_str() : nullptr);
    const bool again = tReferencesDrawing.size() >= kMostReferenceDepth ||
                       std::find(tReferencesDrawing.begin(), tReferencesDrawing.end(), reference) !=
                           tReferencesDrawing.end();
    const size_t count = reference->CountElements();
    const bool tooMany = count > kMaxCopiedElements || tReferencedElements > kMaxCopiedElements - count;
    const bool drawn = reference->kind == kind && !again && !tooMany;
    if (drawn) {
        tReferencedElements += count;
        tReferencesDrawing.push_back(reference);
        // What the mask element itself sets (a fill, a colour) reaches its content, as from any
        // parent; a clip path's content takes no paint.
        if (kind == kElementMask)
            SendStyle(reference->style, cb);
        for (const auto& child : reference->children)
            if (kind != kElementClipPath || IsClipPathChild(*child))
                child->Draw(cb);
    }
    end(cb.user);
    // A mask's own mask cuts what it lets through, as a second mask on the same element; one that
    // names a mask being drawn is left out.
    if (drawn && kind == kElementMask && reference->style.Has(kBitMask) && reference->style.maskElement &&
        !MaskBeingDrawn(reference->style.maskElement))
        SendReferencedContent(reference->style.maskElement, kind, cb, begin, end);
    if (drawn)
        tReferencesDrawing.pop_back();
}

// Places a picture in its box (x, y, width, height) by the image's aspect flags: "none" fills the
// box; "meet" scales the picture uniformly to fit and aligns it; "slice" scales it to cover the
// box and keeps only the pixels inside it. False when nothing of the picture would show.
bool FitPicture(CZR_Image& image, uint32_t aspect, CZR_SvgLength box[4])
{
    const double width = box[2].value;
    const double height = box[3].value;
    const int pixelWidth = image.GetWidth();
    const int pixelHeight = image.GetHeight();
    if ((aspect & kAspectNone) || !(width > 0.0) || !(height > 0.0) || !std::isfinite(width) ||
        !std::isfinite(height) || pixelWidth <= 0 || pixelHeight <= 0)
        return true;
    const uint32_t alignment = aspect & kAspectAlignMask;
    // 0 min, 1 mid, 2 max on each axis; an alignment that was not recognised is the default, mid.
    const int alignX = alignment >= 2 && alignment <= 10 ? int(alignment - 2) % 3 : 1;
    const int alignY = alignment >= 2 && alignment <= 10 ? int(alignment - 2) / 3 : 1;
    const double scaleX = width / pixelWidth;
    const double scaleY = height / pixelHeight;
    if (!(aspect & kAspectSlice)) {
        const double scale = std::min(scaleX, scaleY);
        const double drawnWidth = pixelWidth * scale;
        const double drawnHeight = pixelHeight * scale;
        box[0].value += (width - drawnWidth) * alignX / 2.0;
        box[1].value += (height - drawnHeight) * alignY / 2.0;
        box[2].value = drawnWidth;
        box[3].value = drawnHeight;
        return true;
    }
    // Slice: the box shows a part of the picture, cut out in whole pixels.
    const double scale = std::max(scaleX, scaleY);
    const double shownWidth = width / scale;
    const double shownHeight = height / scale;
    const int cutWidth = std::clamp(int(std::lround(shownWidth)), 1, pixelWidth);
    const int cutHeight = std::clamp(int(std::lround(shownHeight)), 1, pixelHeight);
    const int left = std::clamp(int(std::lround((pixelWidth - shownWidth) * alignX / 2.0)), 0, pixelWidth - cutWidth);
    const int top = std::clamp(int(std::lround((pixelHeight - shownHeight) * alignY / 2.0)), 0, pixelHeight - cutHeight);
    if (cutWidth == pixelWidth && cutHeight == pixelHeight)
        return true;
    const int bytes = image.GetBytesPerPixel();
    CZR_Image cut;
    if (bytes <= 0 || !cut.Create(cutWidth, cutHeight, image.GetBitsPerPixel()) || !cut.GetPixels())
        return false;
    for (int y = 0; y < cutHeight; ++y)
        std::memcpy(cut.GetPixels() + size_t(y) * cut.GetRowBytes(),
                    image.GetPixels() + size_t(top + y) * image.GetRowBytes() + size_t(left) * bytes,
                    size_t(cutWidth) * bytes);
    image = std::move(cut);
    return true;
}

// A length of a viewport inside the document in the user units around it: percentages of the
// enclosing viewport's side, physical units at 96 user units to the inch, as CSS px are.
double NestedLength(const CZR_SvgLength& length, double reference)
{
    switch (length.unit) {
    case kUnitPercent:
        return length.value / 100.0 * reference;
    case kUnitCm:
        return length.value * 96.0 / 2.54;
    case kUnitMm:
        return length.value * 96.0 / 25.4;
    case kUnitIn:
        return length.value * 96.0;
    case kUnitPt:
        return length.value * 96.0 / 72.0;
    case kUnitPc:
        return length.value * 16.0;
    case kUnitEm:
        return length.value * 10.0;
    case kUnitEx:
        return length.value * 5.0;
    default:
        return length.value;
    }
}

// The font sizes of the elements being drawn on this thread, innermost last: what em and ex
// lengths measure. Content drawn through a reference (a use, a clip path) measures on the font
// size where it is drawn.
thread_local std::vector<double> tFontSizes;

double CurrentFontSize()
{
    return tFontSizes.empty() ? 10.0 : tFontSizes.back();
}

// The font size a style gives, measured on the inherited one.
double OwnFontSize(const CZR_SvgStyleProperties& style, double inherited)
{
    double size = inherited;
    const CZR_SvgLength& own = style.fontSize;
    if (style.Has(kBitFontSize) && std::isfinite(own.value) && own.value > 0.0) {
        if (own.unit == kUnitPercent)
            size = own.value / 100.0 * inherited;
        else if (own.unit == kUnitEm || own.unit == kUnitEx)
            size = own.value * inherited * (own.unit == kUnitEx ? 0.5 : 1.0);
        else
            size = NestedLength(own, 0.0);
    }
    return std::isfinite(size) && size > 0.0 ? size : inherited;
}

// The element's font size for its lifetime: its own, a percentage, em or ex measured on the
// inherited one, or the inherited one. A walk that starts below the root (the root's children
// drawn apart on other threads) finds what the ancestors give first.
class FontSizeScope {
public:
    explicit FontSizeScope(const CZR_SvgElement& element)
    {
        double inherited = CurrentFontSize();
        if (tFontSizes.empty() && element.parent) {
            std::vector<const CZR_SvgElement*> above;
            for (const CZR_SvgElement* e = element.parent; e; e = e->parent)
                if (e->style.Has(kBitFontSize))
                    above.push_back(e);
            for (auto it = above.rbegin(); it != above.rend(); ++it)
                inherited = OwnFontSize((*it)->style, inherited);
        }
        tFontSizes.push_back(OwnFontSize(element.style, inherited));
    }
    ~FontSizeScope() { tFontSizes.pop_back(); }
    FontSizeScope(const FontSizeScope&) = delete;
    FontSizeScope& operator=(const FontSizeScope&) = delete;
};

// The sizes (width, height in their own user units) of the nested viewports being drawn on this
// thread, innermost last; percentages outside any measure on the root's, which the receiver knows.
thread_local std::vector<std::array<double, 2>> tViewports;

void ViewportSize(const CZR_SvgElement* element, double& width, double& height, int depth = 0);

// A length in em or ex in user units, measured on the font size of the element being drawn, a
// percentage inside a nested viewport as one of that viewport; any other length as it is.
CZR_SvgLength InFontUnits(const CZR_SvgLength& length)
{
    if (length.unit == kUnitPercent && !tViewports.empty()) {
        const auto [width, height] = tViewports.back();
        const double reference = length.orientation == kOrientationHorizontal ? width
                                 : length.orientation == kOrientationVertical
                                     ? height
                                     : std::sqrt((width * width + height * height) / 2.0);
        CZR_SvgLength out = length;
        out.unit = kUnitUser;
        out.value = length.value / 100.0 * reference;
        return out;
    }
    if (length.unit != kUnitEm && length.unit != kUnitEx)
        return length;
    CZR_SvgLength out = length;
    out.unit = kUnitUser;
    out.value = length.value * CurrentFontSize() * (length.unit == kUnitEx ? 0.5 : 1.0);
    return out;
}

// A dash length in user units: em and ex on the font size, a percentage on the nested viewport
// or, outside any, on the root's (its viewBox, else its size).
double DashLength(const CZR_SvgLength& length, const CZR_SvgStyleProperties& style)
{
    const CZR_SvgLength resolved = InFontUnits(length);
    if (resolved.unit != kUnitPercent)
        return resolved.value;
    double width = 0.0, height = 0.0;
    if (style.document && style.document->root)
        ViewportSize(style.document->root.get(), width, height);
    return length.value / 100.0 * std::sqrt((width * width + height * height) / 2.0);
}

// A nested viewport's size for the lifetime of its drawing.
class ViewportScope {
public:
    ViewportScope() = default;
    ~ViewportScope()
    {
        if (m_pushed)
            tViewports.pop_back();
    }
    void Enter(const CZR_SvgElement& element)
    {
        double width = 0.0, height = 0.0;
        ViewportSize(&element, width, height);
        tViewports.push_back({std::isfinite(width) ? width : 0.0, std::isfinite(height) ? height : 0.0});
        m_pushed = true;
    }
    ViewportScope(const ViewportScope&) = delete;
    ViewportScope& operator=(const ViewportScope&) = delete;

private:
    bool m_pushed = false;
};

bool HasViewBox(const CZR_SvgElement& element)
{
    return (element.viewport.aspect & kAspectAlignMask) != 0;
}

// The width and height, in its own user units, that percentages inside the element refer to.
void ViewportSize(const CZR_SvgElement* element, double& width, double& height, int depth)
{
    width = height = 0.0;
    // Symbols placed by a use are groups with a viewBox by now; other groups pass the size on.
    while (element && element->kind != kElementSvg && !HasViewBox(*element))
        element = element->parent;
    if (!element || depth > 64)
        return;
    if (HasViewBox(*element)) {
        width = element->viewport.viewBox[2];
        height = element->viewport.viewBox[3];
        return;
    }
    double outerWidth = 0.0;
    double outerHeight = 0.0;
    if (element->parent)
        ViewportSize(element->parent, outerWidth, outerHeight, depth + 1);
    width = NestedLength(element->viewport.width, outerWidth);
    height = NestedLength(element->viewport.height, outerHeight);
}

// The matrix of an svg (or a used symbol) inside the document: its viewBox fitted to its viewport
// by its preserveAspectRatio, or, without a viewBox, its content moved to the viewport's corner.
// False when the viewport has no area and shows nothing.
// The viewport of a nested svg element or used symbol in the units of its content, through the
// placement NestedViewportMatrix made; false when it has no size.
// The place and size of a nested viewport in its parent's units.
void NestedViewportBox(const CZR_SvgElement& element, double& x, double& y, double& width, double& height)
{
    double outerWidth = 0.0;
    double outerHeight = 0.0;
    ViewportSize(element.parent, outerWidth, outerHeight);
    const CZR_SvgViewport& viewport = element.viewport;
    x = NestedLength(viewport.x, outerWidth);
    y = NestedLength(viewport.y, outerHeight);
    width = NestedLength(viewport.width, outerWidth);
    height = NestedLength(viewport.height, outerHeight);
}

bool NestedViewportInside(const CZR_SvgElement& element, const double place[6], double rect[4])
{
    double x, y, width, height;
    NestedViewportBox(element, x, y, width, height);
    if (!(width > 0.0) || !(height > 0.0) || !(place[0] != 0.0) || !(place[3] != 0.0))
        return false;
    rect[0] = (x - place[4]) / place[0];
    rect[1] = (y - place[5]) / place[3];
    rect[2] = width / place[0];
    rect[3] = height / place[3];
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(rect[i]))
            return false;
    return rect[2] > 0.0 && rect[3] > 0.0;
}

bool NestedViewportMatrix(const CZR_SvgElement& element, double m[6])
{
    const CZR_SvgViewport& viewport = element.viewport;
    double x, y, width, height;
    NestedViewportBox(element, x, y, width, height);
    m[0] = 1.0;
    m[1] = m[2] = 0.0;
    m[3] = 1.0;
    m[4] = x;
    m[5] = y;
    if (!HasViewBox(element))
        return !(element.kind == kElementSvg && (!(width > 0.0) || !(height > 0.0)));
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height))
        return false;
    const double* box = viewport.viewBox;
    double sx = width / box[2];
    double sy = height / box[3];
    double shiftX = 0.0;
    double shiftY = 0.0;
    if (!(viewport.aspect & kAspectNone)) {
        const double scale = (viewport.aspect & kAspectSlice) ? std::max(sx, sy) : std::min(sx, sy);
        sx = sy = scale;
        const uint32_t align = viewport.aspect & kAspectAlignMask;
        const int column = align >= 2 && align <= 10 ? int(align - 2) % 3 : 1;
        const int row = align >= 2 && align <= 10 ? int(align - 2) / 3 : 1;
        shiftX = column * 0.5 * (width - box[2] * sx);
        shiftY = row * 0.5 * (height - box[3] * sy);
    }
    m[0] = sx;
    m[3] = sy;
    m[4] = x + shiftX - box[0] * sx;
    m[5] = y + shiftY - box[1] * sy;
    return std::isfinite(m[0]) && std::isfinite(m[3]) && std::isfinite(m[4]) && std::isfinite(m[5]);
}

// ---- Markers -----------------------------------------------------------------------------------

// A vertex of a shape's outline with the directions of the segments that arrive at it and that
// leave it, as angles in radians.
struct MarkerVertex {
    double x = 0.0;
    double y = 0.0;
    double in = 0.0;
    double out = 0.0;
    bool hasIn = false;
    bool hasOut = false;
};

// The direction from (x0, y0) towards the first of the points that differs from it.
bool DirectionTowards(double x0, double y0, std::initializer_list<std::pair<double, double>> points, double& angle)
{
    for (const auto& [x, y] : points)
        if (x != x0 || y != y0) {
            angle = std::atan2(y - y0, x - x0);
            return true;
        }
    return false;
}

// The tangents of an arc at its two ends, from its centre as SVG's arc conversion finds it; an
// arc that is a line (a radius of zero) has the chord's direction.
void ArcTangents(double x0, double y0, const double* v, double& start, double& end)
{
    const double x1 = v[5];
    const double y1 = v[6];
    start = end = std::atan2(y1 - y0, x1 - x0);
    double rx = std::fabs(v[0]);
    double ry = std::fabs(v[1]);
    if (rx == 0.0 || ry == 0.0)
        return;
    const double phi = v[2] * M_PI / 180.0;
    const double c = std::cos(phi);
    const double sn = std::sin(phi);
    const double dx = (x0 - x1) / 2.0;
    const double dy = (y0 - y1) / 2.0;
    const double px = c * dx + sn * dy;
    const double py = -sn * dx + c * dy;
    const double lambda = (px * px) / (rx * rx) + (py * py) / (ry * ry);
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * py * py - ry * ry * px * px;
    const double denominator = rx * rx * py * py + ry * ry * px * px;
    double k = denominator > 0.0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0.0;
    if ((v[3] != 0.0) == (v[4] != 0.0))
        k = -k;
    const double cx = k * rx * py / ry;
    const double cy = -k * ry * px / rx;
    const double theta0 = std::atan2((py - cy) / ry, (px - cx) / rx);
    const double theta1 = std::atan2((-py - cy) / ry, (-px - cx) / rx);
    // The tangent of the ellipse at parameter t, turned by the arc's rotation; the sweep flag
    // says which way round it runs.
    const double sign = v[4] != 0.0 ? 1.0 : -1.0;
    auto tangent = [&](double t) {
        const double tx = -rx * std::sin(t) * sign;
        const double ty = ry * std::cos(t) * sign;
        return std::atan2(sn * tx + c * ty, c * tx - sn * ty);
    };
    if (std::isfinite(theta0) && std::isfinite(theta1)) {
        start = tangent(theta0);
        end = tangent(theta1);
    }
}

// The vertices of path data: every point a segment starts or ends at, with the directions there.
std::vector<MarkerVertex> PathVertices(const CZR_SvgPathBlock& path)
{
    std::vector<MarkerVertex> vertices;
    const double* v = path.Numbers();
    const double* end = v + path.NumberCount();
    const uint8_t* ops = path.Ops();
    double x = 0.0;
    double y = 0.0;
    size_t subPathStart = 0;
    auto segment = [&](double startAngle, bool hasStart, double endX, double endY, double endAngle, bool hasEnd) {
        if (!vertices.empty() && hasStart && !vertices.back().hasOut) {
            vertices.back().out = startAngle;
            vertices.back().hasOut = true;
        }
        MarkerVertex vertex;
        vertex.x = endX;
        vertex.y = endY;
        vertex.in = endAngle;
        vertex.hasIn = hasEnd;
        vertices.push_back(vertex);
        x = endX;
        y = endY;
    };
    for (size_t i = 0; i < path.OpCount(); ++i) {
        const uint8_t op = ops[i];
        const int count = CZR_SvgPathData::NumberCount(op);
        if (end - v < count)
            break;
        double a0 = 0.0;
        double a1 = 0.0;
        switch (op) {
        case kPathMove: {
            // A sub-path after another starts with the direction the one before ended in, as
            // librsvg turns the markers there.
            MarkerVertex start{v[0], v[1]};
            if (!vertices.empty() && vertices.back().hasIn) {
                start.in = vertices.back().in;
                start.hasIn = true;
            }
            subPathStart = vertices.size();
            vertices.push_back(start);
            x = v[0];
            y = v[1];
            break;
        }
        case kPathLine: {
            const bool moves = DirectionTowards(x, y, {{v[0], v[1]}}, a0);
            segment(a0, moves, v[0], v[1], a0, moves);
            break;
        }
        case kPathCubic: {
            const bool hasStart = DirectionTowards(x, y, {{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}}, a0);
            const bool hasEnd = DirectionTowards(v[4], v[5], {{v[2], v[3]}, {v[0], v[1]}, {x, y}}, a1);
            segment(a0, hasStart, v[4], v[5], a1 + M_PI, hasEnd);
            break;
        }
        case kPathQuadratic: {
            const bool hasStart = DirectionTowards(x, y, {{v[0], v[1]}, {v[2], v[3]}}, a0);
            const bool hasEnd = DirectionTowards(v[2], v[3], {{v[0], v[1]}, {x, y}}, a1);
            segment(a0, hasStart, v[2], v[3], a1 + M_PI, hasEnd);
            break;
        }
        case kPathArc: {
            const bool moves = v[5] != x || v[6] != y;
            ArcTangents(x, y, v, a0, a1);
            segment(a0, moves, v[5], v[6], a1, moves);
            break;
        }
        case kPathClose:
            if (subPathStart < vertices.size()) {
                const MarkerVertex first = vertices[subPathStart];
                const bool moves = DirectionTowards(x, y, {{first.x, first.y}}, a0);
                if (moves)
                    segment(a0, true, first.x, first.y, a0, true);
                // The closing vertex leaves along the sub-path's first segment.
                MarkerVertex& closing = vertices.back();
                closing.out = first.out;
                closing.hasOut = first.hasOut;
                if (!closing.hasIn && moves) {
                    closing.in = a0;
                    closing.hasIn = true;
                }
            }
            break;
        default:
            break;
        }
        v += count;
    }
    return vertices;
}

// The angle a marker with orient="auto" takes at a vertex: half way between the directions in
// and out, going the shorter way round from the direction in. At a turn right back, where both
// ways are as short, it stands across the line a quarter turn on from the direction in, as
// librsvg draws it.
double AutoAngle(const MarkerVertex& vertex)
{
    if (vertex.hasIn && vertex.hasOut) {
        const auto turned = [](double angle) {
            angle = std::fmod(angle, 2.0 * M_PI);
            return angle < 0.0 ? angle + 2.0 * M_PI : angle;
        };
        const double in = turned(vertex.in);
        const double half = (turned(vertex.out) - in) / 2.0;
        return std::fabs(half) > M_PI / 2.0 + 1e-12 ? in + half - M_PI : in + half;
    }
    return vertex.hasIn ? vertex.in : vertex.hasOut ? vertex.out : 0.0;
}

// The stroke width the element draws with: its own, or the nearest ancestor's.
double StrokeWidthOf(const CZR_SvgElement& element)
{
    // Markers scale by the width in user units: "1pt" is 4/3 of them, as librsvg takes it.
    for (const CZR_SvgElement* e = &element; e; e = e->parent)
        if (e->style.Has(kBitStrokeWidth)) {
            const CZR_SvgLength width = InFontUnits(e->style.strokeWidth);
            return width.unit == kUnitPercent ? DashLength(e->style.strokeWidth, e->style) : NestedLength(width, 0.0);
        }
    return 1.0;
}

// The marker ids of the element, each from its own style or the nearest ancestor's.
std::array<std::string, 3> MarkersOf(const CZR_SvgElement& element)
{
    std::array<std::string, 3> ids;
    for (int i = 0; i < 3; ++i)
        for (const CZR_SvgElement* e = &element; e; e = e->parent)
            if (e->style.Has(kBitMarkerStart + i)) {
                if (e->style.markers)
                    ids[size_t(i)] = (*e->style.markers)[size_t(i)];
                break;
            }
    return ids;
}

// Markers drawn within markers, and marker copies in all: a hostile file that nests them or puts
// many on long paths stops here.
constexpr int kMaxMarkerDepth = 4;
constexpr size_t kMaxMarkerCopies = 20000;
thread_local int tMarkerDepth = 0;
thread_local size_t tMarkerCopies = 0;
// The markers whose content is being drawn: one met again inside its own content draws nothing.
thread_local std::vector<const CZR_SvgElement*> tMarkersDrawing;

// Draws one marker's content at a vertex as a group: its viewBox fitted to markerWidth and
// markerHeight, its reference point on the vertex, turned by its orientation and, unless it is in
// user units, scaled by the stroke width; then through the shape's own transform.
// Visibility is inherited: that of the nearest element from this one up that says it.
bool VisibleInTree(const CZR_SvgElement* element)
{
    for (; element; element = element->parent)
        if (element->style.Has(kBitVisibilityGiven))
            return element->style.Has(kBitVisible);
    return true;
}

void DrawMarker(CZR_SvgElement& marker, const MarkerVertex& vertex, double strokeWidth, const CZR_SvgElement& shape,
                const CZR_SvgDrawCallbacks& cb, bool atStart)
{
    const double* shapeTransform = shape.transform;
    const CZR_SvgViewport& viewport = marker.viewport;
    // A marker of no width or height draws nothing.
    if (viewport.width.value == 0.0 || viewport.height.value == 0.0)
        return;
    // Its size in percent is of the viewport the shape lies in.
    double outerWidth = 0.0;
    double outerHeight = 0.0;
    ViewportSize(&shape, outerWidth, outerHeight);
    const double markerWidth = NestedLength(viewport.width, outerWidth);
    const double markerHeight = NestedLength(viewport.height, outerHeight);
    double fit[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    if (HasViewBox(marker)) {
        const double width = markerWidth;
        const double height = markerHeight;
        const double* box = viewport.viewBox;
        if (!(width > 0.0) || !(height > 0.0))
            return;
        double sx = width / box[2];
        double sy = height / box[3];
        double shiftX = 0.0;
        double shiftY = 0.0;
        if (!(viewport.aspect & kAspectNone)) {
            const double scale = (viewport.aspect & kAspectSlice) ? std::max(sx, sy) : std::min(sx, sy);
            sx = sy = scale;
            const uint32_t align = viewport.aspect & kAspectAlignMask;
            const int column = align >= 2 && align <= 10 ? int(align - 2) % 3 : 1;
            const int row = align >= 2 && align <= 10 ? int(align - 2) / 3 : 1;
            shiftX = column * 0.5 * (width - box[2] * sx);
            shiftY = row * 0.5 * (height - box[3] * sy);
        }
        fit[0] = sx;
        fit[3] = sy;
        fit[4] = shiftX - box[0] * sx;
        fit[5] = shiftY - box[1] * sy;
    }
    // The marker's viewport, in its content's units: what lies outside it is hidden.
    const double inside[4] = {-fit[4] / fit[0], -fit[5] / fit[3], markerWidth / fit[0], markerHeight / fit[3]};
    // The reference point, in the marker's content units, lands on the vertex; in percent it is
    // of the viewBox, or of the marker's size without one.
    const bool boxed = HasViewBox(marker);
    const double contentWidth = boxed ? viewport.viewBox[2] : markerWidth;
    const double contentHeight = boxed ? viewport.viewBox[3] : markerHeight;
    const double refX = NestedLength(viewport.x, contentWidth) * fit[0] + fit[4];
    const double refY = NestedLength(viewport.y, contentHeight) * fit[3] + fit[5];
    fit[4] -= refX;
    fit[5] -= refY;
    const double scale = marker.lengths[2].value != 0.0 ? 1.0 : strokeWidth;
    double angle = marker.lengths[1].value != 0.0 ? AutoAngle(vertex) : marker.lengths[0].value * M_PI / 180.0;
    if (marker.lengths[1].value == 2.0 && atStart)
        angle += M_PI;
    const double c = std::cos(angle) * scale;
    const double sn = std::sin(angle) * scale;
    const double place[6] = {c, sn, -sn, c, vertex.x, vertex.y};
    double inVertex[6];
    MultiplySvgMatrix(fit, place, inVertex);
    double m[6];
    MultiplySvgMatrix(inVertex, shapeTransform, m);
    for (double value : m)
        if (!std::isfinite(value))
            return;
    void* u = cb.user;
    // Its content shows as the marker's place in the tree says, not as the shape does.
    CZR_SvgStyleProperties markerStyle = marker.style;
    if (!markerStyle.Has(kBitVisibilityGiven)) {
        if (VisibleInTree(marker.parent))
            markerStyle.Set(kBitVisible);
        else
            markerStyle.Clear(kBitVisible);
        markerStyle.Set(kBitVisibilityGiven);
    }
    cb.BeginGroup(u, 1.0, nullptr, markerStyle);
    cb.Transform(u, m[0], m[1], m[2], m[3], m[4], m[5]);
    if (marker.lengths[3].value == 0.0 && std::isfinite(inside[0]) && std::isfinite(inside[1]) &&
        std::isfinite(inside[2]) && std::isfinite(inside[3]) && inside[2] > 0.0 && inside[3] > 0.0)
        cb.ClipToViewport(u, inside[0], inside[1], inside[2], inside[3]);
    // A marker's content inherits from where the marker stands in the tree, not from the shape it
    // is drawn on: its ancestors' styles from the root (which holds every initial value) down.
    std::vector<const CZR_SvgElement*> ancestors;
    for (const CZR_SvgElement* e = marker.parent; e; e = e->parent)
        ancestors.push_back(e);
    for (auto e = ancestors.rbegin(); e != ancestors.rend(); ++e)
        SendStyle((*e)->style, cb);
    SendStyle(marker.style, cb);
    ++tMarkerDepth;
    tMarkersDrawing.push_back(&marker);
    for (const auto& child : marker.children)
        child->Draw(cb);
    tMarkersDrawing.pop_back();
    --tMarkerDepth;
    cb.EndGroup(u, 1.0);
}

// The markers of a path or line, after the shape: start on its first vertex, end on its last,
// mid on every one between.
void DrawMarkers(const CZR_SvgElement& element, const CZR_SvgDrawCallbacks& cb)
{
    if (!element.document || tMarkerDepth >= kMaxMarkerDepth)
        return;
    const std::array<std::string, 3> ids = MarkersOf(element);
    if (ids[0].empty() && ids[1].empty() && ids[2].empty())
        return;
    CZR_SvgElement* markers[3] = {};
    for (int i = 0; i < 3; ++i)
        if (!ids[size_t(i)].empty()) {
            CZR_SvgElement* found = element.document->FindById(ids[size_t(i)]);
            // display does not apply to a marker: one with display none, or inside a group that
            // is not displayed, still draws where it is referred to.
            if (found && found->kind == kElementMarker && !found->disabled &&
                std::find(tMarkersDrawing.begin(), tMarkersDrawing.end(), found) == tMarkersDrawing.end())
                markers[i] = found;
        }
    std::vector<MarkerVertex> vertices;
    if (element.kind == kElementPath && element.path) {
        vertices = PathVertices(*element.path);
    } else if (element.kind == kElementLine) {
        const CZR_SvgLength* l = element.lengths;
        MarkerVertex a{l[0].value, l[1].value};
        MarkerVertex b{l[2].value, l[3].value};
        double angle = 0.0;
        if (DirectionTowards(a.x, a.y, {{b.x, b.y}}, angle)) {
            a.out = b.in = angle;
            a.hasOut = b.hasIn = true;
        }
        vertices = {a, b};
    }
    // A shape hidden where it stands draws no markers.
    if (vertices.empty() || !VisibleInTree(&element))
        return;
    const double strokeWidth = StrokeWidthOf(element);
    const ContextPaintScope context(element);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const int which = i == 0 ? 0 : i + 1 == vertices.size() ? 2 : 1;
        CZR_SvgElement* marker = markers[which];
        if (!marker)
            continue;
        if (tMarkerCopies >= kMaxMarkerCopies)
            return;
        ++tMarkerCopies;
        DrawMarker(*marker, vertices[i], strokeWidth, element, cb, which == 0);
    }
}

// Set while DrawSvgChildren draws on this thread: the ids of released shapes are dropped with the
// whole index afterwards, since other threads release theirs at the same time.
thread_local bool tIdsDroppedLater = false;

// Shapes are leaves that nothing of the tree points to, their id aside.
// The pattern being drawn as a fill, until its own drawing starts.
thread_local const CZR_SvgElement* tPatternFilling = nullptr;

bool ReleasedOnceDrawn(const CZR_SvgElement& child)
{
    return child.kind >= kElementPath && child.kind <= kElementRect && child.children.empty();
}

} // namespace

int32_t DrawSvgChildren(CZR_SvgElement& parent, size_t first, size_t last, const CZR_SvgDrawCallbacks& cb,
                        bool releasing)
{
    last = std::min(last, parent.children.size());
    return first < last ? DrawSvgElements(parent.children.data() + first, last - first, cb, releasing) : kSvgOk;
}

bool SvgRootDrawsChildrenApart(const CZR_SvgElement& element)
{
    const CZR_SvgDocument* document = element.document;
    return !element.parent && (element.kind == kElementSvg || element.kind == kElementGroup) &&
           element.style.Has(kBitDisplayed) && !element.disabled && !element.orderedBelow && document &&
           document->CssRules().empty() && document->GetElementCount() >= kDrawApartFromElements &&
           element.children.size() > 1;
}

int32_t DrawSvgPatternFill(CZR_SvgElement& pattern, const CZR_SvgDrawCallbacks& cb)
{
    const CZR_SvgElement* outer = tPatternFilling;
    tPatternFilling = &pattern;
    const int32_t status = pattern.Draw(cb);
    tPatternFilling = outer;
    return status;
}

int32_t DrawSvgElements(std::unique_ptr<CZR_SvgElement>* elements, size_t count, const CZR_SvgDrawCallbacks& cb,
                        bool releasing)
{
    int32_t status = kSvgOk;
    const bool dropping = tIdsDroppedLater;
    tIdsDroppedLater = true;
    for (size_t i = 0; i < count; ++i) {
        std::unique_ptr<CZR_SvgElement>& child = elements[i];
        if (!child)
            continue;
        const int32_t childStatus = child->Draw(cb, releasing);
        if (status == kSvgOk)
            status = childStatus;
        if (releasing && ReleasedOnceDrawn(*child))
            child.reset();
    }
    tIdsDroppedLater = dropping;
    return status;
}

int32_t CZR_SvgElement::Draw(const CZR_SvgDrawCallbacks& cb, bool releasing)
{
    // A style rule may say display none.
    ApplyCssCascade(*this);
    if (!style.Has(kBitDisplayed) || disabled)
        return kSvgBadKeyword;
    const FontSizeScope fontSize(*this);
    void* u = cb.user;
    const char* name = hasId ? id.c_str() : nullptr;
    const bool clipped = style.clipPath != nullptr;
    const bool maskShown = style.maskElement != nullptr && !MaskBeingDrawn(style.maskElement);
    const bool masked = !clipped && maskShown;
    const bool container = kind == kElementSvg || kind == kElementGroup || kind == kElementSwitch;
    const bool groupKind = container || kind == kElementUse;
    bool transformSent = false;

    // Opening.
    if (kind == kElementClipPath || kind == kElementMask || kind == kElementMarker)
        return kSvgOk;
    if (kind == kElementPattern && tPatternFilling != this)
        return kSvgOk;
    tPatternFilling = nullptr; // a pattern inside its content stays where it stands
    if (!parent && tMarkerDepth == 0) {
        tMarkerCopies = 0;
        if (tReferencesDrawing.empty())
            tReferencedElements = 0;
    }
    if (kind != kElementDefs) {
        if ((clipped || masked) && kind != kElementUse) {
            cb.Transform(u, transform[0], transform[1], transform[2], transform[3], transform[4], transform[5]);
            transformSent = true;
        }
        if (clipped)
            cb.BeginClip(u, name);
        else if (masked)
            cb.BeginMask(u, name);
        if (groupKind)
            cb.BeginGroup(u, style.opacity, name, style);
        else if (!clipped && !masked)
            cb.BeginElement(u, name, style);
    }
    if (kind == kElementSvg)
        cb.SetViewportDimension(u, viewport.width, viewport.height);
    bool viewBoxSent = false;
    // Below the root, a viewport's place and scale are a transform like any other: the root's
    // viewBox alone decides the document's size and units.
    bool nestedShown = true;
    const bool nested = parent && (kind == kElementSvg || (kind == kElementGroup && HasViewBox(*this)));
    ViewportScope nestedViewport;
    if (nested) {
        double place[6];
        nestedShown = NestedViewportMatrix(*this, place);
        if (!transformSent) {
            double m[6];
            MultiplySvgMatrix(place, transform, m);
            cb.Transform(u, m[0], m[1], m[2], m[3], m[4], m[5]);
        } else {
            cb.Transform(u, place[0], place[1], place[2], place[3], place[4], place[5]);
        }
        viewBoxSent = true;
        // A nested svg element hides what lies outside it (overflow is hidden unless said
        // otherwise); a used symbol does not, as librsvg draws it.
        double inside[4];
        if (nestedShown)
            nestedViewport.Enter(*this);
        if (nestedShown && kind == kElementSvg && !viewport.overflowShown && NestedViewportInside(*this, place, inside))
            cb.ClipToViewport(u, inside[0], inside[1], inside[2], inside[3]);
    }
    if (!nested && container && (viewport.aspect & kAspectAlignMask) != 0) {
        const double* box = viewport.viewBox;
        cb.ApplyViewBox(u, box[0], box[1], box[2], box[3], viewport.aspect, viewport.x, viewport.y,
                        InFontUnits(viewport.width), InFontUnits(viewport.height));
        viewBoxSent = true;
    }
    if (!viewBoxSent && kind != kElementDefs && !transformSent) {
        double m[6] = {transform[0], transform[1], transform[2], transform[3], transform[4], transform[5]};
        if (kind == kElementUse) {
            // The use element's position applies to points before its own transform.
            const double shift[6] = {1.0, 0.0, 0.0, 1.0, viewport.x.value, viewport.y.value};
            MultiplySvgMatrix(shift, transform, m);
        }
        cb.Transform(u, m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    // A defs element opens nothing, so a style of its own would land on its parent's.
    if (kind != kElementDefs) {
        SendStyle(style, cb);
        if (style.Has(kBitClipPath) && style.clipPath)
            SendReferencedContent(style.clipPath, kElementClipPath, cb, cb.BeginClipContent, cb.EndClipContent);
        if (style.Has(kBitMask) && maskShown)
            SendReferencedContent(style.maskElement, kElementMask, cb, cb.BeginMaskContent, cb.EndMaskContent);
        if (!groupKind && (clipped || masked))
            cb.BeginElement(u, name, style);
    }

    // Content.
    int32_t status = kSvgOk;
    const bool hidden = !groupKind && !style.Has(kBitVisible);
    const bool measured = hidden && cb.MeasureHidden && kind >= kElementPath && kind <= kElementRect;
    if (measured)
        cb.MeasureHidden(u);
    if (hidden && !measured) {
        status = kSvgBadKeyword;
    } else {
        const CZR_SvgLength* l = lengths;
        switch (kind) {
        case kElementSvg:
        case kElementGroup: {
            bool released = false;
            int32_t apartStatus = kSvgOk;
            if (nestedShown && cb.DrawChildren && SvgRootDrawsChildrenApart(*this) &&
                cb.DrawChildren(u, *this, releasing, apartStatus)) {
                status = apartStatus;
                if (releasing) {
                    document->DropIdIndex();
                    released = true;
                }
            } else {
                for (auto& child : children) {
                    if (!nestedShown)
                        break;
                    const int32_t childStatus = child->Draw(cb, releasing);
                    if (status == kSvgOk)
                        status = childStatus;
                    if (releasing && ReleasedOnceDrawn(*child)) {
                        if (document && !tIdsDroppedLater)
                            document->ForgetId(*child);
                        child.reset();
                        released = true;
                    }
                }
            }
            if (released) {
                children.erase(std::remove(children.begin(), children.end(), nullptr), children.end());
                m_count = 0;
                m_height = 0;
            }
            break;
        }
        case kElementSwitch:
            // One alternative is drawn: the first whose conditions hold.
            for (const auto& child : children)
                if (child->conditionsHold) {
                    status = child->Draw(cb);
                    break;
                }
            break;
        case kElementUse: {
            const ContextPaintScope context(*this);
            for (const auto& child : children)
                child->Draw(cb);
            break;
        }
        case kElementPath:
            if (path)
                SendPath(*path, cb);
            break;
        case kElementCircle:
            if (l[2].value != 0.0)
                cb.DrawEllipse(u, InFontUnits(l[0]), InFontUnits(l[1]), InFontUnits(l[2]), InFontUnits(l[2]));
            break;
        case kElementEllipse:
            if (l[2].value != 0.0 && l[3].value != 0.0)
                cb.DrawEllipse(u, InFontUnits(l[0]), InFontUnits(l[1]), InFontUnits(l[2]), InFontUnits(l[3]));
            break;
        case kElementLine:
            cb.DrawLine(u, InFontUnits(l[0]), InFontUnits(l[1]), InFontUnits(l[2]), InFontUnits(l[3]));
            break;
        case kElementRect:
            cb.DrawRect(u, InFontUnits(l[0]), InFontUnits(l[1]), InFontUnits(l[2]), InFontUnits(l[3]),
                        InFontUnits(l[4]), InFontUnits(l[5]));
            break;
        case kElementText:
            cb.DrawText(u, InFontUnits(l[0]), InFontUnits(l[1]), text.c_str());
            break;
        case kElementPattern:
            if (pattern) {
                // Content and transform may come from the pattern its reference names. The content
                // group's transform is only ever this drawing's: each pattern sets it before it draws.
                CZR_SvgPatternData data;
                CZR_SvgViewport box;
                const CZR_SvgElement* from = ResolveSvgPattern(*this, data, box);
                if (CZR_SvgElement* content = from ? const_cast<CZR_SvgElement*>(from)->pattern->content.get() : nullptr) {
                    content->transform.Set(data.matrix);
                    status = content->Draw(cb);
                }
            }
            break;
        case kElementImage:
            if (l[2].value != 0.0 && l[3].value != 0.0) {
                CZR_Image image;
                bool refused = false;
                status = LoadSvgImage(text, document ? document->folder : std::string(), image, &refused);
                if (refused && document)
                    document->NotePictureLeftOut(text);
                if (status == kSvgOk) {
                    CZR_SvgLength box[4] = {InFontUnits(l[0]), InFontUnits(l[1]), InFontUnits(l[2]), InFontUnits(l[3])};
                    if (FitPicture(image, viewport.aspect, box))
                        cb.DrawImage(u, image.GetPixels(), image.GetWidth(), image.GetHeight(), box[0], box[1], box[2],
                                     box[3]);
                }
            }
            break;
        case kElementMarker:
        case kElementStyle:
            status = kSvgNothingCreated;
            break;
        default:
            break;
        }
    }

    if (hidden)
        status = kSvgBadKeyword;

    // Closing.
    if (groupKind) {
        cb.EndGroup(u, style.opacity);
    } else if (kind != kElementDefs) {
        cb.EndElement(u);
    }
    // Markers belong to the element: its clip path or mask cuts them too.
    if ((kind == kElementPath || kind == kElementLine) && style.Has(kBitVisible))
        DrawMarkers(*this, cb);
    if (kind != kElementDefs) {
        if (clipped)
            cb.EndClip(u);
        if (masked)
            cb.EndMask(u);
    }
    return kind == kElementUse ? kSvgOk : status;
}

void SetEmptySvgCallbacks(CZR_SvgDrawCallbacks& cb)
{
    cb.BeginGroup = [](void*, double, const char*, const CZR_SvgStyleProperties&) {};
    cb.EndGroup = [](void*, double) {};
    cb.BeginElement = [](void*, const char*, const CZR_SvgStyleProperties&) {};
    cb.EndElement = [](void*) {};
    cb.MoveTo = [](void*, double, double) {};
    cb.ExpectPoints = [](void*, size_t) {};
    cb.LineTo = [](void*, double, double) {};
    cb.CurveTo = [](void*, double, double, double, double, double, double) {};
    cb.QuadraticCurveTo = [](void*, double, double, double, double) {};
    cb.ArcTo = [](void*, double, double, double, int32_t, int32_t, double, double) {};
    cb.ClosePath = [](void*) {};
    cb.SetColor = [](void*, const CZR_SvgColor&) {};
    cb.SetFillOpacity = [](void*, double) {};
    cb.SetFillPaint = [](void*, const CZR_SvgPaint&) {};
    cb.SetFillRule = [](void*, int32_t) {};
    cb.SetFontFamily = [](void*, const char*) {};
    cb.SetFontSize = [](void*, double) {};
    cb.SetFontStyle = [](void*, int32_t) {};
    cb.SetFontWeight = [](void*, int32_t) {};
    cb.SetOpacity = [](void*, double) {};
    cb.SetDashArray = [](void*, const double*, int32_t) {};
    cb.SetDashOffset = [](void*, const CZR_SvgLength&) {};
    cb.SetLineCap = [](void*, int32_t) {};
    cb.SetLineJoin = [](void*, int32_t) {};
    cb.SetMiterLimit = [](void*, double) {};
    cb.SetStrokeOpacity = [](void*, double) {};
    cb.SetStrokePaint = [](void*, const CZR_SvgPaint&) {};
    cb.SetStrokeWidth = [](void*, const CZR_SvgLength&) {};
    cb.SetVisibility = [](void*, int32_t) {};
    cb.SetTextAnchor = [](void*, int32_t) {};
    cb.Transform = [](void*, double, double, double, double, double, double) {};
    cb.ApplyViewBox = [](void*, double, double, double, double, uint32_t, const CZR_SvgLength&, const CZR_SvgLength&,
                         const CZR_SvgLength&, const CZR_SvgLength&) {};
    cb.SetViewportDimension = [](void*, const CZR_SvgLength&, const CZR_SvgLength&) {};
    cb.DrawLine = [](void*, const CZR_SvgLength&, const CZR_SvgLength&, const CZR_SvgLength&, const CZR_SvgLength&) {};
    cb.EndPath = [](void*) {};
    cb.DrawEllipse = [](void*, const CZR_SvgLength&, const CZR_SvgLength&, const CZR_SvgLength&, const CZR_SvgLength&) {
    };
    cb.DrawRect = [](void*, const CZR_SvgLength&, const CZR_SvgLength&, const CZR_SvgLength&, const CZR_SvgLength&,
                     const CZR_SvgLength&, const CZR_SvgLength&) {};
    cb.DrawText = [](void*, const CZR_SvgLength&, const CZR_SvgLength&, const char*) {};
    cb.DrawImage = [](void*, const uint8_t*, int32_t, int32_t, const CZR_SvgLength&, const CZR_SvgLength&,
                      const CZR_SvgLength&, const CZR_SvgLength&) {};
    cb.ClipToViewport = [](void*, double, double, double, double) {};
    cb.BeginClip = [](void*, const char*) {};
    cb.EndClip = [](void*) {};
    cb.BeginClipContent = [](void*, const char*) {};
    cb.EndClipContent = [](void*) {};
    cb.BeginMask = [](void*, const char*) {};
    cb.EndMask = [](void*) {};
    cb.BeginMaskContent = [](void*, const char*) {};
    cb.EndMaskContent = [](void*) {};
    cb.DrawChildren = nullptr;
    cb.MeasureHidden = nullptr;
}

} // namespace zrsvgparser
