// The SVG document reader: clip paths, masks and markers.

#include "formats/svg/SvgDocument.h"
#include "formats/svg/SvgTreeBuilder.h"

#include <cstring>

namespace zrsvgparser {

// A clip path holds the outline it clips to, drawn only for the elements that name it.
// lengths[0]: 1 for clipPathUnits="objectBoundingBox" (its content then measures the referring
// element's box as 0 to 1), else 0.
int32_t SvgTreeBuilder::StartClipPath(const char** attributes)
{
    const Opened opened = Open(kElementClipPath, true, attributes);
    if (!opened.read)
        return opened.status;
    int32_t units = kUnitsUserSpace;
    if (const char* value = FindAttribute(attributes, "clipPathUnits"))
        (void)ReadUnits(value, units);
    opened.element->lengths[0].value = units == kUnitsBoundingBox ? 1.0 : 0.0;
    return opened.styleStatus;
}

// A mask, like a clip path, is drawn only through the elements that refer to it; lengths[0] is 1
// when its content is in bounding-box units. Its region (viewport x, y, width, height) bounds what
// it lets through; lengths[1] is 1 when that region is in bounding-box units, the default.
int32_t SvgTreeBuilder::StartMask(const char** attributes)
{
    const Opened opened = Open(kElementMask, true, attributes);
    if (!opened.read)
        return opened.status;
    CZR_SvgElement& mask = *opened.element;
    int32_t units = kUnitsUserSpace;
    if (const char* value = FindAttribute(attributes, "maskContentUnits"))
        (void)ReadUnits(value, units);
    mask.lengths[0].value = units == kUnitsBoundingBox ? 1.0 : 0.0;
    int32_t regionUnits = kUnitsBoundingBox;
    if (const char* value = FindAttribute(attributes, "maskUnits"))
        (void)ReadUnits(value, regionUnits);
    mask.lengths[1].value = regionUnits == kUnitsBoundingBox ? 1.0 : 0.0;
    mask.viewport.x = ReadLength(attributes, "x", "-10%", kOrientationHorizontal);
    mask.viewport.y = ReadLength(attributes, "y", "-10%", kOrientationVertical);
    mask.viewport.width = ReadLength(attributes, "width", "120%", kOrientationHorizontal);
    mask.viewport.height = ReadLength(attributes, "height", "120%", kOrientationVertical);
    // lengths[2]: 1 for mask-type alpha (as an attribute or in the style attribute, where design
    // programs write it), which masks by the content's opacity alone.
    mask.lengths[2].value = AttributeOrStyle(attributes, "mask-type") == "alpha" ? 1.0 : 0.0;
    return opened.styleStatus;
}

// A marker holds what it draws: drawn only where a shape's vertices place it, never in place.
int32_t SvgTreeBuilder::StartMarker(const char** attributes)
{
    const Opened opened = Open(kElementMarker, true, attributes);
    if (!opened.read)
        return opened.status;
    CZR_SvgElement& marker = *opened.element;
    marker.viewport.width = ReadLength(attributes, "markerWidth", "3", kOrientationHorizontal);
    marker.viewport.height = ReadLength(attributes, "markerHeight", "3", kOrientationVertical);
    // A negative size is an error and counts as left out, as other readers take it.
    for (CZR_SvgLength* side : {&marker.viewport.width, &marker.viewport.height})
        if (side->value < 0.0)
            *side = CZR_SvgLength{3.0, kUnitUser, side->orientation};
    marker.viewport.x = ReadLength(attributes, "refX", "0", kOrientationHorizontal);
    marker.viewport.y = ReadLength(attributes, "refY", "0", kOrientationVertical);
    ReadViewBox(marker, attributes);
    // lengths[0]: the fixed angle in degrees; lengths[1] 1 for orient="auto", 2 for
    // "auto-start-reverse" (turned half round at the start); lengths[2] 1 for
    // markerUnits="userSpaceOnUse" (else the marker scales with the stroke width).
    if (const char* orient = FindAttribute(attributes, "orient")) {
        const std::string_view text(orient);
        size_t pos = 0;
        double angle = 0.0;
        const std::string_view word = text.substr(SkipSvgSpaces(text, 0));
        if (word.substr(0, 18) == "auto-start-reverse") {
            marker.lengths[1].value = 2.0;
        } else if (word.substr(0, 4) == "auto") {
            marker.lengths[1].value = 1.0;
        } else if (ReadSvgNumber(text, pos, angle) && std::isfinite(angle)) {
            // An angle in degrees unless it names its unit.
            const std::string_view unit = text.substr(pos);
            if (unit.substr(0, 4) == "grad")
                angle *= 0.9;
            else if (unit.substr(0, 3) == "rad")
                angle *= 180.0 / 3.14159265358979323846;
            else if (unit.substr(0, 4) == "turn")
                angle *= 360.0;
            marker.lengths[0].value = angle;
        }
    }
    if (const char* units = FindAttribute(attributes, "markerUnits"))
        marker.lengths[2].value = std::strcmp(units, "userSpaceOnUse") == 0 ? 1.0 : 0.0;
    // lengths[3]: 1 when the content shows outside the marker's viewport (inherit takes what
    // holds the marker: a group that hides its overflow hides the marker's).
    marker.lengths[3].value = m_states.back().overflowShown ? 1.0 : 0.0;
    return opened.styleStatus;
}

} // namespace zrsvgparser
