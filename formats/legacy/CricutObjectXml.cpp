// The XML parts of the legacy object base: common attributes and outlines.

#include "formats/legacy/CricutObject.h"

#include "core/XmlWriter.h"
#include "formats/legacy/CricutXml.h"

#include <algorithm>

namespace {

// The position in the table is the value held in m_style. Reading uses this table and writing the
// narrow one, so both must keep the same order, and a new style also needs the count passed in
// ReadCommonAttributes raised.
constexpr const char16_t* kStyleNames[] = {u"normal", u"shadow", u"blackout", u"shadow_blackout", u"mixed"};
constexpr const char* kStyleNamesNarrow[] = {"normal", "shadow", "blackout", "shadow_blackout", "mixed"};
// Indexed by contour role, with the same order needed in the narrow table. The first entry is also
// the fallback for an unknown role.
constexpr const char16_t* kRoleNames[] = {u"u", u"e", u"i"};
constexpr const char* kRoleNamesNarrow[] = {"u", "e", "i"};
// The index is the point type passed to AddPoint and, through the narrow table, the one written
// back.
constexpr const char16_t* kPointTypeNames[] = {u"l", u"c", u"co"};
constexpr const char* kPointTypeNamesNarrow[] = {"l", "c", "co"};
constexpr double kDefaultEm = 1024.0;

// A value outside the table gets the first name, so an unexpected style is written as "normal" and
// the table is never read past its end.
template <size_t N> const char* NameOf(const char* const (&names)[N], int32_t value)
{
    return value >= 0 && static_cast<size_t>(value) < N ? names[value] : names[0];
}

} // namespace

void CZR_CricutObject::ReadCommonAttributes(const XmlElement& element)
{
    // The flags are stored as integers, so the value goes through a local bool, and the member
    // changes only when ReadBool reports success.
    bool keep = m_keepAspectRatio != 0;
    if (cricut_xml::ReadBool(element, "keep_aspect_ratio", keep))
        m_keepAspectRatio = keep ? 1 : 0;
    const int style = cricut_xml::FindKeyword(element, "style", kStyleNames, 5);
    // A negative index means no known keyword was found; the current style then stays.
    if (style >= 0)
        m_style = style;
    cricut_xml::ReadFinite(element, "shadow_size", m_shadowSize);
    bool weld = m_weld != 0;
    if (cricut_xml::ReadBool(element, "weld", weld))
        m_weld = weld ? 1 : 0;
}

void CZR_CricutObject::WriteCommonAttributes(CZR_XmlWriter& writer)
{
    using namespace cricut_xml;
    WriteDouble(writer, "x", m_x);
    WriteDouble(writer, "y", m_y);
    // Size comes from the virtual getters, not the members, because a derived class may work it
    // out: a group's width is the sum of its children's widths.
    WriteDouble(writer, "w", GetWidth());
    WriteDouble(writer, "h", GetHeight());
    WriteDouble(writer, "slant", m_slant);
    WriteDouble(writer, "angle", m_angle);
    WriteDouble(writer, "skew", m_skew);
    WriteBool(writer, "flip", m_flip != 0);
    WriteBool(writer, "weld", m_weld != 0);
    WriteBool(writer, "keep_aspect_ratio", m_keepAspectRatio != 0);
    WriteKeyword(writer, "style", NameOf(kStyleNamesNarrow, m_style));
    WriteDouble(writer, "shadow_size", m_shadowSize);
}

// Slant and skew go straight into the object, while position, size, angle and flip are only
// returned. The caller applies those once its outlines are loaded. An attribute that is absent
// keeps the current position, or the w and h passed in.
CZR_CricutObject::PlacementRead CZR_CricutObject::ReadPlacement(const XmlElement& element, double w, double h)
{
    using namespace cricut_xml;
    PlacementRead placement;
    placement.x = m_x;
    placement.y = m_y;
    placement.w = w;
    placement.h = h;
    ReadFinite(element, "x", placement.x);
    ReadFinite(element, "y", placement.y);
    ReadFinite(element, "w", placement.w);
    ReadFinite(element, "h", placement.h);
    ReadFinite(element, "slant", m_slant);
    ReadFinite(element, "angle", placement.angle);
    ReadFinite(element, "skew", m_skew);
    ReadBool(element, "flip", placement.flip);
    return placement;
}

void CZR_CricutObject::ReadOutlines(const XmlElement& element)
{
    // Drops what is left of any earlier contour, so the first new point cannot continue it.
    // Contours already held are not cleared; the paths read below are added after them.
    m_currentContour = nullptr;
    m_lastPoint = nullptr;
    m_pendingStart = 0;
    // A box side that is missing, not positive or not finite is the em: nothing divides by it.
    m_emw = kDefaultEm;
    m_emh = kDefaultEm;
    cricut_xml::ReadPositive(element, "emw", m_emw);
    cricut_xml::ReadPositive(element, "emh", m_emh);
    cricut_xml::ForEachChild(element, [&](const XmlValue& child) {
        if (cricut_xml::NameIs(child, u"path"))
            ReadPath(XmlElement(child));
    });
}

void CZR_CricutObject::ReadPath(const XmlElement& element)
{
    m_contours.push_back(std::make_unique<CZR_CricutContour>());
    // The reference stays good even if the list grows, since the list holds pointers and the
    // contour itself does not move.
    CZR_CricutContour& contour = *m_contours.back();
    m_currentContour = &contour;
    m_lastPoint = nullptr;
    XmlValue present;
    // A missing "t" keeps the contour's default role. One that is present but unknown is found as
    // a negative index, which max lifts to 0, the first role.
    if (element.GetAttribute("t", present))
        contour.role = std::max(0, cricut_xml::FindKeyword(element, "t", kRoleNames, 3));
    // The stored box is only a starting value: ReadPoint calls ExtendBounds for each point that
    // follows.
    cricut_xml::ReadFiniteFloat(element, "xmin", contour.xmin);
    cricut_xml::ReadFiniteFloat(element, "xmax", contour.xmax);
    cricut_xml::ReadFiniteFloat(element, "ymin", contour.ymin);
    cricut_xml::ReadFiniteFloat(element, "ymax", contour.ymax);
    cricut_xml::ForEachChild(element, [&](const XmlValue& child) {
        if (cricut_xml::NameIs(child, u"pt"))
            ReadPoint(XmlElement(child));
    });
}

void CZR_CricutObject::ReadPoint(const XmlElement& element)
{
    // A missing or unknown type becomes 0, a line point, and a coordinate that cannot be read
    // stays 0, so a damaged element still adds a point.
    const int type = std::max(0, cricut_xml::FindKeyword(element, "t", kPointTypeNames, 3));
    float x = 0.0f;
    float y = 0.0f;
    cricut_xml::ReadFiniteFloat(element, "x", x);
    cricut_xml::ReadFiniteFloat(element, "y", y);
    AddPoint(type, x, y);
    ExtendBounds(x, y);
}

// Leaves the tag open. Attributes must be written next and CloseStartTag called before any child
// element. The name goes out as given, without escaping.
void CZR_CricutObject::WriteStartTag(CZR_XmlWriter& writer, const char* name)
{
    writer.WriteNarrow("<").WriteNarrow(name).WriteNarrow(" ");
}

void CZR_CricutObject::CloseStartTag(CZR_XmlWriter& writer)
{
    writer.WriteNarrow(">\n");
}

void CZR_CricutObject::WriteEndTag(CZR_XmlWriter& writer, const char* name)
{
    writer.WriteNarrow("</").WriteNarrow(name).WriteNarrow(">\n");
}

namespace {

// Writes the outline coordinates x0, y0, not the placed ones, so reading the element back does not
// apply the placement twice. A null mirrorAxis writes x unchanged.
void WriteOutlineElements(CZR_XmlWriter& writer, double emw, double emh, const CricutContourList& contours,
                          const double* mirrorAxis)
{
    using namespace cricut_xml;
    writer.WriteNarrow("<outlines ");
    WriteDouble(writer, "emw", emw);
    WriteDouble(writer, "emh", emh);
    writer.WriteNarrow(">\n");
    for (const auto& contour : contours) {
        writer.WriteNarrow("<path ");
        WriteKeyword(writer, "t", NameOf(kRoleNamesNarrow, contour->role));
        WriteDouble(writer, "xmin", contour->xmin);
        WriteDouble(writer, "xmax", contour->xmax);
        WriteDouble(writer, "ymin", contour->ymin);
        WriteDouble(writer, "ymax", contour->ymax);
        writer.WriteNarrow(">\n");
        for (const auto& point : contour->points) {
            writer.WriteNarrow("<pt ");
            // With the axis at 1024 an x0 of 100 is written as 924. The subtraction is done in
            // double and then narrowed to the float precision of the points.
            const float x = mirrorAxis ? static_cast<float>(*mirrorAxis - point->x0) : point->x0;
            WriteDouble(writer, "x", x);
            WriteDouble(writer, "y", point->y0);
            WriteKeyword(writer, "t", NameOf(kPointTypeNamesNarrow, point->type));
            writer.WriteNarrow("/>\n");
        }
        writer.WriteNarrow("</path>\n");
    }
    writer.WriteNarrow("</outlines>\n");
}

} // namespace

void CZR_CricutObject::WriteOutlines(CZR_XmlWriter& writer) const
{
    WriteOutlineElements(writer, m_emw, m_emh, m_contours, nullptr);
}

void CZR_CricutObject::WriteOutlines(CZR_XmlWriter& writer, double mirrorAxis) const
{
    // The axis is passed by address so that 0 remains a usable axis, distinct from no mirroring.
    WriteOutlineElements(writer, m_emw, m_emh, m_contours, &mirrorAxis);
}
