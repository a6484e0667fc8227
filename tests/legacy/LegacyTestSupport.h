#pragma once
// Version-1 artwork written by the tests: small XML pieces for outlines, glyphs, shapes and groups,
// and the reading of a whole cricut_data element.

#include "formats/legacy/CricutContentReader.h"
#include "formats/legacy/CricutObjectGlyph.h"
#include "formats/legacy/CricutObjectGroup.h"
#include "formats/legacy/CricutObjectShape.h"

#include <string>
#include <vector>

struct OutlinePoint {
    double x;
    double y;
    const char* type = "l";
};

// <path t="role"> with one <pt> per point.
std::string PathXml(const std::vector<OutlinePoint>& points, const char* role = "u");
// The closed square (x0, y0) to (x1, y1), drawn clockwise on screen from its top left corner.
std::string SquarePathXml(double x0, double y0, double x1, double y1, const char* role = "u");
// <outlines> holding the paths; emw and emh only when given (non-empty).
std::string OutlinesXml(const std::string& paths, const char* emw = "", const char* emh = "");
std::string GlyphXml(const std::string& attributes, const std::string& outlines);
std::string ShapeXml(const std::string& attributes, const std::string& outlines, const char* element = "shape_svg");
std::string GroupXml(const std::string& attributes, const std::string& children);
std::string ContentXml(const std::string& groups, const std::string& attributes = "");

// Parses xml (a cricut_data element) and reads it; false when the XML does not parse.
bool ReadContent(const std::string& xml, CZR_CricutContentReader& reader);
// Reads one group_data element on its own; none when it does not parse or reads as false.
std::unique_ptr<CZR_CricutObjectGroup> ReadGroup(const std::string& xml);
// Reads one glyph element on its own (no parent).
std::unique_ptr<CZR_CricutObjectGlyph> ReadGlyph(const std::string& xml);
std::unique_ptr<CZR_CricutObjectShapeSvg> ReadShape(const std::string& xml);

// The smallest and largest placed x and y of the object's working contours.
struct PlacedBox {
    double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
};
PlacedBox PlacedBounds(const CZR_CricutObject& object);
// The same over outline coordinates.
PlacedBox OutlineBounds(const CricutContourList& contours);
// Every placed coordinate of the working contours is finite.
bool AllPlacedFinite(const CZR_CricutObject& object);
