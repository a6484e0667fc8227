/*
 * Turns one artwork element into a list of legacy groups and a mat size. A read starts from an
 * empty list and the default mat, passes the size through the same check as a direct SetMatSize
 * call, then keeps the groups that could read themselves.
 */
#include "formats/legacy/CricutContentReader.h"

#include "core/XmlReader.h"
#include "formats/legacy/CricutXml.h"

CZR_CricutContentReader::CZR_CricutContentReader() = default;

CZR_CricutContentReader::~CZR_CricutContentReader()
{
    Reset();
}

void CZR_CricutContentReader::Reset()
{
    m_matWidth = kDefaultMatWidth;
    m_matHeight = kDefaultMatHeight;
    m_groups.clear();
}

void CZR_CricutContentReader::SetMatSize(int32_t width, int32_t height)
{
    const bool accepted =
        (width == 12 && height == 6) || (width == 12 && height == 12) || (width == 24 && height == 12);
    if (!accepted)
        return;
    m_matWidth = width;
    m_matHeight = height;
}

bool CZR_CricutContentReader::Read(const XmlElement& element)
{
    Reset();
    if (!element.node)
        return true;
    int32_t width = m_matWidth;
    int32_t height = m_matHeight;
    cricut_xml::ReadInt(element, "mat_size_x", width);
    cricut_xml::ReadInt(element, "mat_size_y", height);
    // The pair is judged as a whole: 24 by 6 is refused and the mat stays at the 12 by 6 that
    // Reset has just set.
    SetMatSize(width, height);
    cricut_xml::ForEachChild(element, [&](const XmlValue& child) {
        if (!cricut_xml::NameIs(child, u"group_data"))
            return;
        auto group = std::make_unique<CZR_CricutObjectGroup>();
        // The list takes ownership on success; a group that fails to read is freed here and leaves
        // no gap.
        if (group->ReadXml(XmlElement(child)))
            m_groups.push_back(std::move(group));
    });
    return true;
}
