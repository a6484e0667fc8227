/*
 * Holds one character's outline, 1024 units to the em, turns it into placed points, and reads and
 * writes it as version-1 XML. The advance width ties the steps together: on reading it gives the
 * base width, from which Update derives its pivot, and it is the mirror axis that Mirror and
 * WriteXml share. ReadXml therefore settles the contours and the advance width first, places them,
 * then applies the file's placement and, last, the style.
 */
#include "formats/legacy/CricutObjectGlyph.h"

#include "core/XmlWriter.h"
#include "formats/legacy/CricutObjectLivarot.h"
#include "formats/legacy/CricutObjectSelectionBox.h"
#include "formats/legacy/CricutXml.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace {

// "%f" in the C locale.
std::string Fixed(double value)
{
    // The longest result, for the most negative double, is a sign, 309 digits, a point and 6
    // decimals, 317 characters in all, so the conversion cannot run out of room.
    char text[352];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    // to_chars writes no terminating zero, so the length has to come from result.ptr.
    return std::string(text, result.ptr);
}

std::string Utf8Of(char16_t code)
{
    const char16_t text[2] = {code, 0};
    return WideStringBuffer(text).ToUtf8String();
}

} // namespace

CZR_CricutObjectGlyph::CZR_CricutObjectGlyph()
{
    m_kind = kKindGlyph;
    m_scale = kGlyphScale;
    m_emw = m_emh = kEm;
    m_selectionBox = std::make_unique<CZR_CricutObjectSelectionBox>(this);
}

CZR_CricutObjectGlyph::~CZR_CricutObjectGlyph()
{
    ClearOutline();
}

// Contours, metrics and base size must be in the copy before its Update, which places the points
// from them.
std::unique_ptr<CZR_CricutObject> CZR_CricutObjectGlyph::Clone(bool withAttributes) const
{
    auto copy = std::make_unique<CZR_CricutObjectGlyph>();
    copy->CopyContours(*this);
    copy->m_faceName = m_faceName;
    copy->m_bold = m_bold;
    copy->m_italic = m_italic;
    copy->m_characterCode = m_characterCode;
    copy->m_ascent = m_ascent;
    copy->m_descent = m_descent;
    copy->m_leading = m_leading;
    copy->m_lsb = m_lsb;
    copy->m_rsb = m_rsb;
    copy->m_advanceWidth = m_advanceWidth;
    copy->m_emw = m_emw;
    copy->m_emh = m_emh;
    copy->m_baseWidth = m_baseWidth;
    copy->m_baseHeight = m_baseHeight;
    // The copy starts at its natural width, not at the width the source was resized to.
    copy->m_width = m_baseWidth;
    // With an em height of 1024 this is 56 / 1024 = 0.0546875, so one em is placed as 56 units, or
    // one inch.
    copy->m_scale = kUnitsPerInch / m_emh;
    copy->m_libraryName = m_libraryName;
    copy->m_name = m_name;
    copy->Update();
    if (withAttributes)
        copy->CopyAttributesFrom(*this);
    return copy;
}

void CZR_CricutObjectGlyph::SetAdvanceWidth(double advance)
{
    // The first test also refuses NaN, the second infinity; a refused value leaves the old width.
    // Nothing is re-placed here, and the base width stays as it was.
    if (advance > 0.0 && std::isfinite(advance))
        m_advanceWidth = advance;
}

void CZR_CricutObjectGlyph::SetBoldItalic(bool bold, bool italic)
{
    m_bold = bold ? 1 : 0;
    m_italic = italic ? 1 : 0;
}

bool CZR_CricutObjectGlyph::ReadXml(const XmlElement& element)
{
    using namespace cricut_xml;
    ReadCommonAttributes(element);
    ReadText(element, "libname", m_libraryName);
    const PlacementRead placement = ReadPlacement(element, m_width, m_height);
    ReadUInt16(element, "id", m_characterCode);
    ReadFinite(element, "ascent", m_ascent);
    ReadFinite(element, "descent", m_descent);
    ReadFinite(element, "leading", m_leading);
    ReadFinite(element, "lsb", m_lsb);
    ReadFinite(element, "rsb", m_rsb);
    double advance = 0.0;
    const bool hasAdvance = ReadPositive(element, "advance_width", advance);

    // Children with other names, font among them, are passed over.
    ForEachChild(element, [&](const XmlValue& child) {
        if (NameIs(child, u"outlines"))
            ReadOutlines(XmlElement(child));
    });

    // Without a usable advance width the glyph is as wide as its em box.
    m_advanceWidth = hasAdvance ? advance : m_emw;
    // The width in inches at natural size: an advance of 512 gives 0.5. Width and base width start
    // equal, so the first placement does not stretch the outline.
    m_baseWidth = m_width = m_aspectWidth = m_advanceWidth / kEm;
    m_aspectHeight = m_height;
    Update();

    // This step may flip the glyph, and Mirror needs the contours and the final advance width for
    // that.
    ApplyReadPlacement(placement);
    // ReadCommonAttributes only stored the style. It is applied last because the shadow and the
    // hole marks are made from the contours.
    SetStyle(m_style);
    return true;
}

bool CZR_CricutObjectGlyph::WriteXml(CZR_XmlWriter& writer)
{
    using namespace cricut_xml;
    WriteStartTag(writer, "glyph");
    WriteUInt(writer, "id", m_characterCode);
    WriteCommonAttributes(writer);
    // The face name when one is set; a glyph read from a file keeps its library name instead.
    WriteText(writer, "libname", m_faceName.IsEmpty() ? m_libraryName : m_faceName);
    WriteDouble(writer, "ascent", m_ascent);
    WriteDouble(writer, "descent", m_descent);
    WriteDouble(writer, "leading", m_leading);
    WriteDouble(writer, "lsb", m_lsb);
    WriteDouble(writer, "rsb", m_rsb);
    WriteDouble(writer, "advance_width", m_advanceWidth);
    CloseStartTag(writer);
    WriteStartTag(writer, "font");
    WriteText(writer, "name", m_faceName);
    WriteBool(writer, "bold", m_bold != 0);
    WriteBool(writer, "italic", m_italic != 0);
    CloseStartTag(writer);
    WriteEndTag(writer, "font");
    // The axis must be the one Mirror used. With an advance of 600, a point read at x = 100 is
    // held at 500 once flipped and is written as 600 - 500 = 100 again.
    if (m_flip)
        WriteOutlines(writer, m_advanceWidth);
    else
        WriteOutlines(writer);
    WriteEndTag(writer, "glyph");
    return true;
}

void CZR_CricutObjectGlyph::Update()
{
    // The pivot is half the base size in outline units: a base of 0.5 by 1 inch gives the point
    // (256, 512).
    ApplyTransform(512.0 * m_baseWidth, 512.0 * m_baseHeight);
    if (m_selectionBox)
        m_selectionBox->Follow(m_x, ClampToHeight(m_y, m_parent), m_width, m_height, m_angle);
}

void CZR_CricutObjectGlyph::ResetScale()
{
    // Changes the factor alone; the placed points keep the old scale until the next Update.
    m_scale = kGlyphScale;
}

void CZR_CricutObjectGlyph::Dump(std::ostream& out) const
{
    out << "Dump Glyph: " << Utf8Of(m_characterCode) << "\n";
    out << "m_XMin = " << Fixed(m_XMin) << ";\n";
    out << "m_XMax = " << Fixed(m_XMax) << ";\n";
    out << "m_YMin = " << Fixed(m_YMin) << ";\n";
    out << "m_YMax = " << Fixed(m_YMax) << ";\n";
    out << "Ascent: " << Fixed(m_ascent) << ", Descent: " << Fixed(m_descent) << ", Leading: " << Fixed(m_leading)
        << ", Adv: " << Fixed(m_advanceWidth) << "\n";
    for (const auto& contour : m_contours) {
        out << "Contour\n";
        // Lists the points as x0 and y0, before placement, so moving or resizing the glyph does
        // not change them. The shadow's contours are not listed.
        for (const auto& point : contour->points) {
            out << "path->push_back( new POINT_TYPE(" << Fixed(point->x0) << ", " << Fixed(point->y0) << ", ";
            if (point->type == POINT_TYPE::LINE_POINT)
                out << "POINT_TYPE::LINE_POINT));\n";
            else if (point->type == POINT_TYPE::CURVE_POINT)
                out << "POINT_TYPE::CURVE_POINT));\n";
            else
                out << "POINT_TYPE::CURVE_CONTROL_POINT));\n";
        }
    }
}

void CZR_CricutObjectGlyph::Mirror()
{
    // Own and shadow outlines are mirrored about the same axis, so they stay aligned. A second
    // call brings back the first state.
    MirrorContours(m_contours, m_advanceWidth);
    if (CricutContourList* shadow = ShadowContours())
        MirrorContours(*shadow, m_advanceWidth);
    // The mirror moves only the outline units; the placed points follow here.
    Update();
}
