/*
 * Reads, writes and places shape objects. The plain shape handles only names and placement, while
 * the svg variant also carries contours and derives its base size and scale from their em box. Its
 * reading order matters: the placement is read into a local value, the outlines then set the
 * object's natural size, and the placement is applied last. Update moves the selection box along
 * and places the contours.
 */
#include "formats/legacy/CricutObjectShape.h"

#include "core/XmlWriter.h"
#include "formats/legacy/CricutObjectLivarot.h"
#include "formats/legacy/CricutObjectSelectionBox.h"
#include "formats/legacy/CricutXml.h"

#include <algorithm>

CZR_CricutObjectShape::CZR_CricutObjectShape()
{
    m_kind = kKindShape;
    m_selectionBox = std::make_unique<CZR_CricutObjectSelectionBox>(this);
}

CZR_CricutObjectShape::~CZR_CricutObjectShape() = default;

void CZR_CricutObjectShape::ClearOutline() {}

bool CZR_CricutObjectShape::IsShape() const
{
    return true;
}

bool CZR_CricutObjectShape::ReadXml(const XmlElement& element)
{
    ReadCommonAttributes(element);
    WideStringBuffer dropped;
    cricut_xml::ReadText(element, "library", dropped);
    cricut_xml::ReadText(element, "name", dropped);
    cricut_xml::ReadText(element, "src", dropped);
    const PlacementRead placement = ReadPlacement(element, m_width, m_height);
    ApplyReadPlacement(placement);
    return true;
}

bool CZR_CricutObjectShape::WriteXml(CZR_XmlWriter& writer)
{
    WriteStartTag(writer, "shape");
    cricut_xml::WriteText(writer, "library", m_libraryName);
    cricut_xml::WriteText(writer, "name", m_name);
    cricut_xml::WriteText(writer, "src", m_sourcePath.GetFileName(false).c_str());
    WriteCommonAttributes(writer);
    CloseStartTag(writer);
    WriteEndTag(writer, "shape");
    return true;
}

CZR_CricutObjectShapeSvg::CZR_CricutObjectShapeSvg()
{
    m_kind = kKindShapeSvg;
}

CZR_CricutObjectShapeSvg::~CZR_CricutObjectShapeSvg() = default;

void CZR_CricutObjectShapeSvg::ClearOutline()
{
    CZR_CricutObject::ClearOutline();
}

std::unique_ptr<CZR_CricutObject> CZR_CricutObjectShapeSvg::Clone(bool) const
{
    auto copy = std::make_unique<CZR_CricutObjectShapeSvg>();
    copy->CopyContours(*this);
    copy->m_emw = m_emw;
    copy->m_emh = m_emh;
    // The copy is set to a height of one em: a box of 2048 by 1024 gives base width 2.0 and scale
    // kUnitsPerInch / 1024. Scale and base size must be in place before Update uses them.
    copy->m_baseHeight = 1.0;
    copy->m_baseWidth = m_emw / m_emh;
    copy->m_width = m_baseWidth;
    copy->m_scale = kUnitsPerInch / m_emh;
    copy->m_libraryName = m_libraryName;
    copy->m_name = m_name;
    copy->Update();
    return copy;
}

bool CZR_CricutObjectShapeSvg::ReadXml(const XmlElement& element)
{
    ReadCommonAttributes(element);
    WideStringBuffer dropped;
    cricut_xml::ReadText(element, "src", dropped);
    // Taken before the outlines because they overwrite m_width; a missing w or h falls back to the
    // size held at this point.
    const PlacementRead placement = ReadPlacement(element, m_width, m_height);
    cricut_xml::ForEachChild(element, [&](const XmlValue& child) {
        if (!cricut_xml::NameIs(child, u"outlines"))
            return;
        ReadOutlines(XmlElement(child));
        m_sourcePath = FilePath();
        m_libraryName.Assign(u"");
        m_baseHeight = 1.0;
        // A box of 512 by 1024 gives width 0.5 for height 1.0. ReadOutlines leaves both sides
        // positive, so the divisions are defined.
        m_baseWidth = m_width = m_aspectWidth = m_emw / m_emh;
        m_outlineSize = std::max(m_emw, m_emh);
        m_scale = kUnitsPerInch / m_emh;
        m_aspectHeight = 1.0;
        Update();
    });
    // Has to follow the outlines, whose handler resets the width to the natural one.
    ApplyReadPlacement(placement);
    // The style was stored directly, before any contour existed; the setter is now run with the
    // outlines loaded.
    SetStyle(m_style);
    return true;
}

bool CZR_CricutObjectShapeSvg::WriteXml(CZR_XmlWriter& writer)
{
    WriteStartTag(writer, "shape_svg");
    cricut_xml::WriteText(writer, "src", m_sourcePath.GetString().c_str());
    WriteCommonAttributes(writer);
    CloseStartTag(writer);
    // A flipped shape writes each x as emw - x0, which turns back an outline that Mirror has
    // turned: with emw 1024, 924 is written as 100.
    if (m_flip)
        WriteOutlines(writer, m_emw);
    else
        WriteOutlines(writer);
    WriteEndTag(writer, "shape_svg");
    return true;
}

void CZR_CricutObjectShapeSvg::Update()
{
    if (m_selectionBox)
        m_selectionBox->Follow(m_x, ClampToHeight(m_y, m_parent), m_width, m_height, m_angle);
    // A box of 512 by 1024 has base 0.5 by 1 and outline size 1024, so the pivot is (256, 512),
    // its centre.
    ApplyTransform(m_baseWidth * 0.5 * m_outlineSize, m_baseHeight * 0.5 * m_outlineSize);
}

void CZR_CricutObjectShapeSvg::ResetScale()
{
    m_scale = kUnitsPerInch / m_outlineSize;
}

void CZR_CricutObjectShapeSvg::Mirror()
{
    // Shadow and outline turn about the same axis, which keeps them aligned. Update then derives
    // the placed coordinates from the mirrored ones.
    MirrorContours(m_contours, m_emw);
    if (CricutContourList* shadow = ShadowContours())
        MirrorContours(*shadow, m_emw);
    Update();
}
