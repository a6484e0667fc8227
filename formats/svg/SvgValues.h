#pragma once
// The value parsers of the SVG reader: numbers, lengths, colours, paints, transform lists, path
// data and dash arrays. Each returns a status (kSvgOk or the failure) and writes its result.
// Numbers are read in the C locale's form whatever the process locale is.

#include "formats/svg/SvgTypes.h"

#include <string_view>
#include <vector>

namespace zrsvgparser {

// The six ASCII white-space characters. Inline: the readers ask it of nearly every character.
inline bool IsSvgSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
inline size_t SkipSvgSpaces(std::string_view text, size_t pos)
{
    while (pos < text.size() && IsSvgSpace(text[pos]))
        ++pos;
    return pos;
}

// A number at pos (leading white space skipped): sign, digits with a "." fraction and an exponent,
// or "0x" and a hexadecimal number with a "p" exponent. On success pos moves past it. A number too
// large for a double reads as an infinity.
bool ReadSvgNumber(std::string_view text, size_t& pos, double& out);

// A number and a unit suffix that must be the whole rest of the text; no number: status 6 and out
// unchanged.
int32_t ParseSvgLength(std::string_view text, CZR_SvgLength& out);
// ParseSvgLength for a value that is a CSS length (a property, or an attribute that stands for
// one: the geometry of rect, circle, ellipse, image and svg): "10.", a number without a digit after
// its point, is none there, as librsvg and the browsers read it.
int32_t ParseSvgCssLength(std::string_view text, CZR_SvgLength& out);
// Whether the text starts with a number (white space before it allowed).
bool StartsWithSvgNumber(std::string_view text);

int32_t ParseSvgColor(std::string_view text, CZR_SvgColor& out);
// A paint: "none", a "url(#id)" naming a gradient or pattern of the document, or a colour.
// With the colour's own opacity (1 where it has none).
int32_t ParseSvgColor(std::string_view text, CZR_SvgColor& out, double& alpha);
int32_t ParseSvgPaint(std::string_view text, const CZR_SvgDocument* document, CZR_SvgPaint& out);

// A transform list into the six numbers a, b, c, d, e, f, starting from the identity; transforms
// composed before an error stay in effect.
int32_t ParseSvgTransform(std::string_view text, double out[6]);
// out = first × second in the row-vector form (first applies to points first).
void MultiplySvgMatrix(const double first[6], const double second[6], double out[6]);

// Path data appended to out (the path's d attribute, or polyline points as moves and lines).
int32_t ParseSvgPathData(std::string_view text, CZR_SvgPathData& out);
int32_t ParseSvgPoints(std::string_view text, CZR_SvgPathData& out, bool close);

// Numbers until the next item is not one; an odd count is repeated once to make it even.
// With units, em, ex and percentages are kept as they are written, each marked in units (one entry
// a length: kDashUser, kDashEm, kDashEx, kDashPercent; left empty when every length is absolute).
constexpr uint8_t kDashUser = 0;
constexpr uint8_t kDashEm = 1;
constexpr uint8_t kDashEx = 2;
constexpr uint8_t kDashPercent = 3;
void ParseSvgDashArray(std::string_view text, std::vector<double>& out, std::vector<uint8_t>* units = nullptr);

} // namespace zrsvgparser
