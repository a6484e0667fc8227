/*
 * Builds small artwork documents as XML text, parses them back into reader objects, and measures
 * the resulting contours. The builders nest by plain string concatenation: paths go into outlines,
 * outlines into glyphs or shapes, those into groups, and groups into the content element. Nothing
 * is escaped on the way, so attribute strings must already be valid XML. The read functions parse
 * such text from memory, and the bounds functions then walk the contour points of what was read.
 */
#include "tests/legacy/LegacyTestSupport.h"

#include "core/XmlReader.h"

#include <algorithm>
#include <cmath>
#include <sstream>

std::string PathXml(const std::vector<OutlinePoint>& points, const char* role)
{
    std::ostringstream out;
    out << "<path t=\"" << role << "\">";
    // Coordinates are written with the stream's default six significant digits, so 46.391902
    // arrives at the reader as 46.3919.
    for (const OutlinePoint& p : points)
        out << "<pt x=\"" << p.x << "\" y=\"" << p.y << "\" t=\"" << p.type << "\"/>";
    out << "</path>";
    return out.str();
}

std::string SquarePathXml(double x0, double y0, double x1, double y1, const char* role)
{
    // The first corner is repeated to close the ring: 0, 0, 10, 10 gives (0,0), (10,0), (10,10),
    // (0,10), (0,0).
    return PathXml({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, role);
}

std::string OutlinesXml(const std::string& paths, const char* emw, const char* emh)
{
    std::string out = "<outlines";
    // An empty string leaves the attribute out altogether instead of writing an empty value; a
    // null pointer is not allowed.
    if (*emw)
        out += std::string(" emw=\"") + emw + "\"";
    if (*emh)
        out += std::string(" emh=\"") + emh + "\"";
    return out + ">" + paths + "</outlines>";
}

std::string GlyphXml(const std::string& attributes, const std::string& outlines)
{
    return "<glyph " + attributes + ">" + outlines + "</glyph>";
}

std::string ShapeXml(const std::string& attributes, const std::string& outlines, const char* element)
{
    return std::string("<") + element + " " + attributes + ">" + outlines + "</" + element + ">";
}

std::string GroupXml(const std::string& attributes, const std::string& children)
{
    return "<group_data " + attributes + ">" + children + "</group_data>";
}

std::string ContentXml(const std::string& groups, const std::string& attributes)
{
    return "<cricut_data " + attributes + ">" + groups + "</cricut_data>";
}

namespace {

template <class T> std::unique_ptr<T> ReadOne(const std::string& xml)
{
    CZR_XmlReader parser;
    XmlValue root;
    if (!parser.OpenMemory(xml.data(), xml.size()) || !parser.GetRoot(root))
        return nullptr;
    auto object = std::make_unique<T>();
    // The root goes to the object whatever its element name, while the parser is still in scope.
    if (!object->ReadXml(XmlElement(root)))
        return nullptr;
    return object;
}

} // namespace

bool ReadContent(const std::string& xml, CZR_CricutContentReader& reader)
{
    CZR_XmlReader parser;
    XmlValue root;
    if (!parser.OpenMemory(xml.data(), xml.size()) || !parser.GetRoot(root))
        return false;
    // False can also come from the reader itself; when parsing fails, the reader is never touched.
    return reader.Read(XmlElement(root));
}

std::unique_ptr<CZR_CricutObjectGroup> ReadGroup(const std::string& xml)
{
    return ReadOne<CZR_CricutObjectGroup>(xml);
}

std::unique_ptr<CZR_CricutObjectGlyph> ReadGlyph(const std::string& xml)
{
    return ReadOne<CZR_CricutObjectGlyph>(xml);
}

std::unique_ptr<CZR_CricutObjectShapeSvg> ReadShape(const std::string& xml)
{
    return ReadOne<CZR_CricutObjectShapeSvg>(xml);
}

PlacedBox PlacedBounds(const CZR_CricutObject& object)
{
    // Starts inverted, so without points xmin stays above xmax.
    PlacedBox box;
    for (const auto& contour : object.WorkingContours()) {
        for (const auto& p : contour->points) {
            // A NaN coordinate compares false and leaves the box unchanged, so bounds alone do not
            // reveal it; AllPlacedFinite does.
            box.xmin = std::min<double>(box.xmin, p->x);
            box.xmax = std::max<double>(box.xmax, p->x);
            box.ymin = std::min<double>(box.ymin, p->y);
            box.ymax = std::max<double>(box.ymax, p->y);
        }
    }
    return box;
}

PlacedBox OutlineBounds(const CricutContourList& contours)
{
    PlacedBox box;
    for (const auto& contour : contours) {
        for (const auto& p : contour->points) {
            // Takes x0 and y0, where PlacedBounds takes x and y of the points.
            box.xmin = std::min<double>(box.xmin, p->x0);
            box.xmax = std::max<double>(box.xmax, p->x0);
            box.ymin = std::min<double>(box.ymin, p->y0);
            box.ymax = std::max<double>(box.ymax, p->y0);
        }
    }
    return box;
}

bool AllPlacedFinite(const CZR_CricutObject& object)
{
    for (const auto& contour : object.WorkingContours()) {
        for (const auto& p : contour->points) {
            if (!std::isfinite(p->x) || !std::isfinite(p->y))
                return false;
        }
    }
    // Also reached when there are no points at all.
    return true;
}
