// The SVG importer: lengths and units, transforms, viewports and the root's viewBox.

#include "formats/svg/NuboObjectImporterSvg.h"
#include "formats/svg/NuboObjectImporterSvgShared.h"

using namespace zrsvgparser;
using namespace svgimport;

double CZR_NuboObjectImporterSvg::ToUserUnits(const CZR_SvgLength& length) const
{
    // In a file the user imports a physical length is so many CSS px, user units at the resolution
    // the import started with, whatever size the root gives them; the program's own artwork and
    // traces (which state their user unit) keep measuring it at the root's resolution.
    const bool cssUnits = !(m_flags & (kImportUserUnits72 | kImportUserUnits96));
    const double resolution = cssUnits ? m_contentResolution
                                       : (length.orientation == kOrientationVertical ? m_resolutionY : m_resolutionX);
    // A font size of 10 user units, as the style properties start with.
    constexpr double kFontSize = 10.0;
    switch (length.unit) {
    case kUnitCm:
        return length.value * resolution / 2.54;
    case kUnitMm:
        return length.value * resolution / 25.4;
    case kUnitIn:
        return length.value * resolution;
    case kUnitPt:
        return length.value * resolution / 72.0;
    case kUnitPc:
        return length.value * resolution / 6.0;
    case kUnitEm:
        return length.value * kFontSize;
    case kUnitEx:
        return length.value * kFontSize / 2.0;
    case kUnitPercent:
        return length.value / 100.0;
    default:
        return length.value;
    }
}

double CZR_NuboObjectImporterSvg::LengthOnAxis(const CZR_SvgLength& length, int32_t orientation) const
{
    if (length.unit != kUnitPercent) {
        CZR_SvgLength oriented = length;
        oriented.orientation = orientation;
        return ToUserUnits(oriented);
    }
    // A percentage of the viewport: the root's viewBox, or its width and height without one.
    double width = m_rootViewBox[2];
    double height = m_rootViewBox[3];
    if (!m_viewBoxSeen) {
        width = m_viewport[2].unit == kUnitPercent ? 0.0 : ToUserUnits(m_viewport[2]);
        height = m_viewport[3].unit == kUnitPercent ? 0.0 : ToUserUnits(m_viewport[3]);
    }
    double base = std::sqrt((width * width + height * height) / 2.0);
    if (orientation == kOrientationHorizontal)
        base = width;
    else if (orientation == kOrientationVertical)
        base = height;
    return length.value / 100.0 * base;
}

// ---- Transforms and viewports ------------------------------------------------------------------------

void CZR_NuboObjectImporterSvg::Transform(double a, double b, double c, double d, double e, double f)
{
    MatrixEntry entry;
    entry.matrix = CZR_Matrix2D(a, b, c, d, e, f);
    entry.usable = entry.matrix.IsFinite();
    m_matrices.push_back(entry);
    m_transformPending = true;
}

void CZR_NuboObjectImporterSvg::ApplyViewBox(double x, double y, double width, double height, uint32_t aspect,
                                             const CZR_SvgLength& viewportX, const CZR_SvgLength& viewportY,
                                             const CZR_SvgLength& viewportWidth, const CZR_SvgLength& viewportHeight)
{
    if (!m_viewBoxSeen) {
        m_viewBoxSeen = true;
        uint32_t rootAspect = 0;
        if (m_parser) {
            m_parser->GetRootViewBox(m_rootViewBox, rootAspect);
            // Our own export says what its user unit is; a caller's explicit unit still wins.
            const zrsvgparser::CZR_SvgDocument* document = m_parser->GetDocument();
            if (document && document->ownResolution > 0.0 && !(m_flags & (kImportUserUnits72 | kImportUserUnits96)))
                m_resolutionX = m_resolutionY = document->ownResolution;
        }
    }
    double resolutionX = m_resolutionX;
    double resolutionY = m_resolutionY;
    // The scale of one axis; a physical size sets the resolution instead (scale 1).
    // Points and picas count as physical for a file the user imports. A caller that states the user
    // unit itself (the program's own artwork and traces) keeps the older reading, in which a point
    // is one user unit.
    const bool physicalPoints = !(m_flags & (kImportUserUnits72 | kImportUserUnits96));
    auto axis = [physicalPoints](const CZR_SvgLength& size, int32_t unit, double box, double& resolution) {
        if (!physicalPoints && (unit == kUnitPt || unit == kUnitPc))
            return size.value / box;
        switch (unit) {
        case kUnitCm:
            resolution = box / (size.value / 2.54);
            return 1.0;
        case kUnitIn:
            resolution = box / size.value;
            return 1.0;
        case kUnitMm:
            resolution = box / (size.value / 25.4);
            return 1.0;
        // Points and picas are physical as well: with px at the CSS inch, taking them as px would
        // read a file sized in points (potrace, PDF converters) a quarter too small.
        case kUnitPt:
            if (size.value <= 0.0)
                return size.value / box;
            resolution = box / (size.value / 72.0);
            return 1.0;
        case kUnitPc:
            if (size.value <= 0.0)
                return size.value / box;
            resolution = box / (size.value / 6.0);
            return 1.0;
        case kUnitPercent:
            return 1.0;
        case kUnitEm:
            return (resolution / 1024.0) * size.value / box;
        default:
            return size.value / box;
        }
    };
    const double sx = axis(viewportWidth, viewportWidth.unit, width, resolutionX);
    int32_t heightUnit = viewportHeight.unit;
    if (heightUnit == kUnitUser && viewportWidth.unit == kUnitMm)
        heightUnit = kUnitMm;
    const double syOwn = axis(viewportHeight, heightUnit, height, resolutionY);
    // Each axis maps the viewBox onto the viewport on its own; unless the aspect ratio may change,
    // both then take the smaller scale (meet) or the larger (slice), measured in document units
    // since a physical size moved the scale into the resolution, and the viewBox is aligned in
    // the room left over.
    double scaleX = sx;
    double scaleY = syOwn;
    double shiftX = 0.0;
    double shiftY = 0.0;
    if (!(aspect & kAspectNone)) {
        const double documentX = sx / resolutionX;
        const double documentY = syOwn / resolutionY;
        // A size in percent leaves that side of the viewport to follow from the other.
        const bool freeX = viewportWidth.unit == kUnitPercent;
        const bool freeY = heightUnit == kUnitPercent;
        double uniform = (aspect & kAspectSlice) ? std::max(documentX, documentY) : std::min(documentX, documentY);
        if (freeY && !freeX)
            uniform = documentX;
        else if (freeX && !freeY)
            uniform = documentY;
        scaleX = uniform * resolutionX;
        scaleY = uniform * resolutionY;
        // xMid and yMid without an alignment of its own, as SVG defaults it.
        const uint32_t align = aspect & kAspectAlignMask;
        const int column = align >= 2 ? int(align - 2) % 3 : 1;
        const int row = align >= 2 ? int(align - 2) / 3 : 1;
        shiftX = freeX ? 0.0 : column * 0.5 * width * (sx - scaleX);
        shiftY = freeY ? 0.0 : row * 0.5 * height * (syOwn - scaleY);
    }
    const double sy = scaleY;
    MatrixEntry entry;
    entry.matrix = CZR_Matrix2D(scaleX, 0.0, 0.0, sy, viewportX.value - x * scaleX + shiftX,
                                viewportY.value - y * sy + shiftY);
    // A size or viewBox whose numbers are not finite, or that leaves nothing to see, draws nothing.
    entry.usable = entry.matrix.IsFinite() && scaleX != 0.0 && sy != 0.0 && std::isfinite(resolutionX) &&
                   std::isfinite(resolutionY) && resolutionX > 0.0 && resolutionY > 0.0;
    if (entry.usable) {
        m_resolutionX = resolutionX;
        m_resolutionY = resolutionY;
    }
    m_matrices.push_back(entry);
}

void CZR_NuboObjectImporterSvg::SetViewport(const CZR_SvgLength& x, const CZR_SvgLength& y, const CZR_SvgLength& width,
                                            const CZR_SvgLength& height)
{
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
}

void CZR_NuboObjectImporterSvg::SetViewportDimension(const CZR_SvgLength& width, const CZR_SvgLength& height)
{
    SetViewport(CZR_SvgLength{}, CZR_SvgLength{}, width, height);
}

const CZR_Matrix2D* CZR_NuboObjectImporterSvg::CurrentMatrix() const
{
    return nullptr;
}
