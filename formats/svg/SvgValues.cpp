/*
 * Turns the text of SVG attribute values (numbers, lengths, colours, paints, transforms, path
 * data, point lists and dash arrays) into the structures kept for elements. The parsers share one
 * number reader, which moves the caller's position past what it took and leaves it alone on
 * failure, so each parser decides what may follow a number. Path commands and point lists go
 * through small store helpers that append to the operation and number lists together and keep the
 * current point, the sub-path start and the reflected control points for the commands that follow.
 * Finished path data is then packed into one block, from an arena or the heap. A failure is
 * reported as a status, and some parsers leave what they had read so far in the output.
 */
#include "formats/svg/SvgValues.h"

#include "formats/svg/SvgDocument.h"

#include <algorithm>
#include <cstring>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace zrsvgparser {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The comparison does not depend on the locale and takes a char of any value, negative ones
// included, which the C library's isdigit does not.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a number may start with c (once spaces are skipped).
bool StartsNumberChar(char c)
{
    return IsDigit(c) || c == '.' || c == '+' || c == '-';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Bytes outside A to Z come back unchanged, so UTF-8 sequences survive.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// A character that is no hexadecimal digit counts as 0 rather than as an error, so ParseSvgColor
// reads "#12g" as 0x112200.
int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// A number the fast reader calls out of range is read again by the C library, which gives an
// infinity for an overflow and zero (or the nearest subnormal) for an underflow.
double ReadOutOfRange(std::string_view text)
{
    // Made once, on first use, and kept for the life of the process; C++ makes the initialisation
    // of a local static thread-safe. Plain strtod follows the process's locale, where the decimal
    // separator may be a comma, so it serves only when the "C" locale cannot be made.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // strtod needs a terminating null, which a string_view does not promise.
    const std::string copy(text);
    return cLocale ? strtod_l(copy.c_str(), nullptr, cLocale) : std::strtod(copy.c_str(), nullptr);
}

// A run of several commas counts as one separator, so "1,,2" holds two numbers.
size_t SkipSpacesAndCommas(std::string_view text, size_t pos)
{
    while (pos < text.size() && (IsSvgSpace(text[pos]) || text[pos] == ','))
        ++pos;
    return pos;
}

// The end of a run of digits of the given kind.
template <typename Pred> size_t SkipWhile(std::string_view text, size_t pos, Pred pred)
{
    while (pos < text.size() && pred(text[pos]))
        ++pos;
    return pos;
}

// An exponent ("e5", "p-3") is part of the number only when digits follow its letter.
size_t SkipExponent(std::string_view text, size_t pos, char lower, char upper)
{
    if (pos >= text.size() || (text[pos] != lower && text[pos] != upper))
        return pos;
    size_t p = pos + 1;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        ++p;
    const size_t digits = SkipWhile(text, p, IsDigit);
    // With no digits the position before the letter is returned, which keeps units whole: "2em" is
    // the number 2 with "em" still to read, while "2e3" is taken to its end.
    return digits > p ? digits : pos;
}

// Powers of ten that are exact doubles.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The number most files write, at p: up to 15 digits in all, with or without a "." fraction, no
// exponent and no hexadecimal prefix, read in one pass as the integer of its digits over an
// exact power of ten (the reading below gives the same). False, with nothing read, for anything
// else, which the full reading takes.
bool ReadPlainDecimal(std::string_view text, size_t p, size_t& end, double& value)
{
    const char* s = text.data();
    const size_t n = text.size();
    constexpr size_t kMostDigits = 15; // below 2^53, so the integer is exact
    size_t q = p;
    uint64_t digits = 0;
    while (q < n && IsDigit(s[q])) {
        // A sixteenth digit hands the number to the full reading. Leading zeros count as digits
        // too.
        if (q - p == kMostDigits)
            return false;
        digits = digits * 10 + uint64_t(s[q] - '0');
        ++q;
    }
    const size_t intDigits = q - p;
    if (q < n && (s[q] == 'x' || s[q] == 'X'))
        return false; // perhaps "0x"
    size_t decimals = 0;
    if (q < n && s[q] == '.') {
        ++q;
        while (q < n && IsDigit(s[q])) {
            // The limit covers both sides of the point, which also keeps decimals at 15 or less,
            // inside the table of powers.
            if (intDigits + decimals == kMostDigits)
                return false;
            digits = digits * 10 + uint64_t(s[q] - '0');
            ++decimals;
            ++q;
        }
    }
    // A lone "." is no number. An "e" may start an exponent or a unit such as "em", and this pass
    // does not look further to tell them apart, so the full reading decides.
    if ((intDigits == 0 && decimals == 0) || (q < n && (s[q] == 'e' || s[q] == 'E')))
        return false;
    // "12.75" gives digits 1275 and decimals 2, so 1275 / 100. Both operands are exact doubles, so
    // the single division is correctly rounded.
    value = double(digits) / kExactPowersOfTen[decimals];
    // A point with no digits after it is still consumed: "5." ends past the point.
    // ParseSvgCssLength relies on this to notice such numbers.
    end = q;
    return true;
}

// The CSS/SVG 1.1 colour keywords, sorted for bisection.
struct NamedColor {
    std::string_view name;
    uint32_t rgb;
};

constexpr NamedColor kNamedColors[] = {
    {"aliceblue", 0xF0F8FF},
    {"antiquewhite", 0xFAEBD7},
    {"aqua", 0x00FFFF},
    {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF},
    {"beige", 0xF5F5DC},
    {"bisque", 0xFFE4C4},
    {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD},
    {"blue", 0x0000FF},
    {"blueviolet", 0x8A2BE2},
    {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887},
    {"cadetblue", 0x5F9EA0},
    {"chartreuse", 0x7FFF00},
    {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50},
    {"cornflowerblue", 0x6495ED},
    {"cornsilk", 0xFFF8DC},
    {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x00008B},
    {"darkcyan", 0x008B8B},
    {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xA9A9A9},
    {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F},
    {"darkorange", 0xFF8C00},
    {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A},
    {"darkseagreen", 0x8FBC8F},
    {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F},
    {"darkslategrey", 0x2F4F4F},
    {"darkturquoise", 0x00CED1},
    {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF},
    {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0},
    {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF},
    {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF},
    {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xADFF2F},
    {"grey", 0x808080},
    {"honeydew", 0xF0FFF0},
    {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082},
    {"ivory", 0xFFFFF0},
    {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5},
    {"lawngreen", 0x7CFC00},
    {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080},
    {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2},
    {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90},
    {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1},
    {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA},
    {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xB0C4DE},
    {"lightyellow", 0xFFFFE0},
    {"lime", 0x00FF00},
    {"limegreen", 0x32CD32},
    {"linen", 0xFAF0E6},
    {"magenta", 0xFF00FF},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA},
    {"mediumblue", 0x0000CD},
    {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB},
    {"mediumseagreen", 0x3CB371},
    {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A},
    {"mediumturquoise", 0x48D1CC},
    {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xF5FFFA},
    {"mistyrose", 0xFFE4E1},
    {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD},
    {"navy", 0x000080},
    {"oldlace", 0xFDF5E6},
    {"olive", 0x808000},
    {"olivedrab", 0x6B8E23},
    {"orange", 0xFFA500},
    {"orangered", 0xFF4500},
    {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA},
    {"palegreen", 0x98FB98},
    {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093},
    {"papayawhip", 0xFFEFD5},
    {"peachpuff", 0xFFDAB9},
    {"peru", 0xCD853F},
    {"pink", 0xFFC0CB},
    {"plum", 0xDDA0DD},
    {"powderblue", 0xB0E0E6},
    {"purple", 0x800080},
    {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F},
    {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460},
    {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0},
    {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F},
    {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C},
    {"teal", 0x008080},
    {"thistle", 0xD8BFD8},
    {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3},
    {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

// Evaluated at compile time by the assertion below. The strict comparison refuses a duplicate name
// as well as one out of order.
constexpr bool NamesSorted()
{
    for (size_t i = 1; i < std::size(kNamedColors); ++i)
        if (!(kNamedColors[i - 1].name < kNamedColors[i].name))
            return false;
    return true;
}
static_assert(std::size(kNamedColors) == 147, "the SVG 1.1 colour keywords");
static_assert(NamesSorted(), "bisection needs the keywords sorted");

// Keywords match in any letter case, through a lower-case copy. The text is not trimmed, so a name
// with a space before or after it is not found, and rgb is then left as it was.
bool LookUpColorName(std::string_view text, uint32_t& rgb)
{
    std::string lower(text);
    for (char& c : lower)
        c = LowerAscii(c);
    const NamedColor* end = std::end(kNamedColors);
    const NamedColor* found = std::lower_bound(std::begin(kNamedColors), end, std::string_view(lower),
                                               [](const NamedColor& a, std::string_view b) { return a.name < b; });
    // lower_bound gives the first name not less than the text, which need not be equal: "re" lands
    // on "red" and is refused here.
    if (found == end || found->name != lower)
        return false;
    rgb = found->rgb;
    return true;
}

// One rgb() component: a number, white space, "%" (of 255) and white space; 0 to 255, truncated.
bool ReadRgbComponent(std::string_view text, size_t& pos, uint32_t& out)
{
    double value = 0.0;
    if (!ReadSvgNumber(text, pos, value))
        return false;
    pos = SkipSvgSpaces(text, pos);
    if (pos < text.size() && text[pos] == '%') {
        // 255 / 100 rather than 2.55, which would make 100% 254.99… and so 254.
        value = value * 255.0 / 100.0;
        ++pos;
    }
    pos = SkipSvgSpaces(text, pos);
    if (!(value > 0.0)) // NaN included
        value = 0.0;
    // The value is held to 0..255 before the cast because converting a double outside the range of
    // uint32_t is undefined; an infinity becomes 255. Truncation makes "50%" 127, from 127.5.
    out = static_cast<uint32_t>(std::min(value, 255.0));
    return true;
}

// The matrix of one transform of a list, from its name and arguments.
bool TransformMatrix(std::string_view name, const double* v, int count, double m[6])
{
    // Starts from the identity so that each branch sets just the entries it changes. The matrix
    // takes (x, y) to (m[0]x + m[2]y + m[4], m[1]x + m[3]y + m[5]).
    m[0] = 1.0;
    m[1] = 0.0;
    m[2] = 0.0;
    m[3] = 1.0;
    m[4] = 0.0;
    m[5] = 0.0;
    if (name == "matrix" && count == 6) {
        std::copy(v, v + 6, m);
    } else if (name == "translate" && (count == 1 || count == 2)) {
        m[4] = v[0];
        m[5] = count == 2 ? v[1] : 0.0;
    } else if (name == "scale" && (count == 1 || count == 2)) {
        m[0] = v[0];
        // A single factor scales both axes, whereas a single translate number leaves y where it
        // is.
        m[3] = count == 2 ? v[1] : v[0];
    } else if (name == "rotate" && (count == 1 || count == 3)) {
        const double angle = v[0] * kRadiansPerDegree;
        m[0] = std::cos(angle);
        m[1] = std::sin(angle);
        m[2] = -std::sin(angle);
        m[3] = std::cos(angle);
        if (count == 3) {
            // About (cx, cy): move the centre to the origin, turn, and move it back.
            const double cx = v[1];
            const double cy = v[2];
            // For rotate(90 10 0) the shift is 10 - 0 - 0 = 10 and 0 - 10 - 0 = -10, up to
            // rounding, which maps the centre (10, 0) back onto itself.
            m[4] = cx - m[0] * cx - m[2] * cy;
            m[5] = cy - m[1] * cx - m[3] * cy;
        }
    } else if (name == "skewX" && count == 1) {
        m[2] = std::tan(v[0] * kRadiansPerDegree);
    } else if (name == "skewY" && count == 1) {
        m[1] = std::tan(v[0] * kRadiansPerDegree);
    } else {
        // A known name with the wrong count of arguments ends here too, such as "rotate(30 5)"
        // with half a centre.
        return false;
    }
    return true;
}

// The helpers below and the arc command append through here, which keeps the two lists in step:
// the count of numbers given must equal NumberCount(op), or a reader walking the path would take
// later numbers for the wrong operation. lastOp is what the smooth commands and the check after a
// close look at.
void Store(CZR_SvgPathData& path, uint8_t op, std::initializer_list<double> numbers)
{
    path.ops.push_back(op);
    path.numbers.insert(path.numbers.end(), numbers);
    path.lastOp = op;
}

// Also records the start of the sub-path, the point that a later close returns to.
void StoreMove(CZR_SvgPathData& path, double x, double y)
{
    Store(path, kPathMove, {x, y});
    path.firstX = path.currentX = x;
    path.firstY = path.currentY = y;
}

void StoreLine(CZR_SvgPathData& path, double x, double y)
{
    Store(path, kPathLine, {x, y});
    path.currentX = x;
    path.currentY = y;
}

// The reflected control point is worked out now, while the second control point is at hand, for a
// smooth cubic that may follow. An end of (10, 0) with second control point (8, 3) leaves (12,
// -3).
void StoreCubic(CZR_SvgPathData& path, double x1, double y1, double x2, double y2, double x, double y)
{
    Store(path, kPathCubic, {x1, y1, x2, y2, x, y});
    path.cubicX = x * 2.0 - x2;
    path.cubicY = y * 2.0 - y2;
    path.currentX = x;
    path.currentY = y;
}

// A smooth quadratic is stored through here with its derived control point, so in a chain of them
// each reflects the one before.
void StoreQuadratic(CZR_SvgPathData& path, double x1, double y1, double x, double y)
{
    Store(path, kPathQuadratic, {x1, y1, x, y});
    path.quadX = x * 2.0 - x1;
    path.quadY = y * 2.0 - y1;
    path.currentX = x;
    path.currentY = y;
}

// The current point goes back to the start of the sub-path, so a relative command after the close
// is measured from there.
void StoreClose(CZR_SvgPathData& path)
{
    Store(path, kPathClose, {});
    path.currentX = path.firstX;
    path.currentY = path.firstY;
}

// A flag of an arc, truncated to an integer (anything that is not a finite number counts as 0).
double TruncateFlag(double value)
{
    if (!std::isfinite(value))
        return 0.0;
    // Clamped to the int range first, then cut toward zero: 1.9 becomes 1.
    return std::trunc(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

// The count is for one group and is the same for both cases of a letter. ParseSvgPathData relies
// on the two special results: 0 is a close, which has no groups, and -1 is a character that is no
// command.
int ArgumentCount(char command)
{
    switch (LowerAscii(command)) {
    case 'm':
    case 'l':
    case 't':
        return 2;
    case 'h':
    case 'v':
        return 1;
    case 'c':
        return 6;
    case 's':
    case 'q':
        return 4;
    case 'a':
        return 7;
    case 'z':
        return 0;
    default:
        return -1;
    }
}

// One argument group of a path command; first is the first group after the command letter.
void ApplyPathCommand(CZR_SvgPathData& path, char command, const double* v, bool first)
{
    // A segment straight after a close starts a sub-path of its own where the closed one began.
    if (path.lastOp == kPathClose && LowerAscii(command) != 'm')
        StoreMove(path, path.firstX, path.firstY);
    // Lower-case letters come after upper-case ones in ASCII, and the caller lets only command
    // letters through. A relative command adds the current point to its coordinates; an absolute
    // one adds zero.
    const bool relative = command >= 'a';
    const double ox = relative ? path.currentX : 0.0;
    const double oy = relative ? path.currentY : 0.0;
    switch (LowerAscii(command)) {
    case 'm':
        // Further pairs after a move are lines: "M0 0 10 10" is a move to (0, 0) and a line to
        // (10, 10).
        if (first)
            StoreMove(path, ox + v[0], oy + v[1]);
        else
            StoreLine(path, ox + v[0], oy + v[1]);
        break;
    case 'l':
        StoreLine(path, ox + v[0], oy + v[1]);
        break;
    case 'h':
        // The other coordinate comes straight from the current point, not from oy, which is 0 for
        // an absolute command.
        StoreLine(path, ox + v[0], path.currentY);
        break;
    case 'v':
        StoreLine(path, path.currentX, oy + v[0]);
        break;
    case 'c':
        StoreCubic(path, ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
        break;
    case 's': {
        // The reflected point is valid only straight after a cubic. Otherwise it is stale or was
        // never set, and the current point serves as the first control point.
        const bool follows = path.lastOp == kPathCubic;
        const double x1 = follows ? path.cubicX : path.currentX;
        const double y1 = follows ? path.cubicY : path.currentY;
        StoreCubic(path, x1, y1, ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
        break;
    }
    case 'q':
        StoreQuadratic(path, ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
        break;
    case 't': {
        // As for the smooth cubic, but only a quadratic counts as the predecessor: after a cubic
        // the control point is the current point.
        const bool follows = path.lastOp == kPathQuadratic;
        const double x1 = follows ? path.quadX : path.currentX;
        const double y1 = follows ? path.quadY : path.currentY;
        StoreQuadratic(path, x1, y1, ox + v[0], oy + v[1]);
        break;
    }
    case 'a': {
        const double x = ox + v[5];
        const double y = oy + v[6];
        // The radii and the rotation are sizes and an angle, so they are stored as written; the
        // relative offset applies to the end point alone.
        Store(path, kPathArc, {v[0], v[1], v[2], TruncateFlag(v[3]), TruncateFlag(v[4]), x, y});
        path.currentX = x;
        path.currentY = y;
        break;
    }
    default:
        break;
    }
}

} // namespace

// Hands out the next bytes of the last chunk and opens a new chunk when they do not fit. Blocks
// already handed out stay where they are, since the list holds pointers to the chunks. Nothing is
// locked, so one thread at a time may take from an arena.
void* CZR_SvgPathArena::Take(size_t bytes)
{
    // Rounded up to a whole number of doubles so that the next block starts aligned as well: 50
    // bytes take 56.
    bytes = (bytes + sizeof(double) - 1) / sizeof(double) * sizeof(double);
    // With blocks of at most a quarter of a chunk (16384 bytes), what is left unused at the end of
    // a chunk stays below a quarter of it. Larger blocks go to the heap in Make.
    if (bytes > kChunkBytes / 4)
        return nullptr;
    // m_used starts out equal to the chunk size, so the first block opens a chunk and back() below
    // has one to return.
    if (m_used + bytes > kChunkBytes) {
        m_chunks.push_back(std::make_unique_for_overwrite<double[]>(kChunkBytes / sizeof(double)));
        // Reset only once the chunk is in the list: should the allocation throw, m_used still says
        // full and the next call tries again.
        m_used = 0;
    }
    void* taken = reinterpret_cast<char*>(m_chunks.back().get()) + m_used;
    m_used += bytes;
    return taken;
}

// Lays out one block as header, numbers, operations. The numbers come straight after the header,
// whose size keeps them aligned, and the operations go last as single bytes need no alignment. A
// move and a line with a 16-byte header make 16 + 4 * 8 + 2 = 50 bytes. The input is copied, so it
// may change or go afterwards.
std::unique_ptr<CZR_SvgPathBlock> CZR_SvgPathBlock::Make(const uint8_t* ops, size_t opCount, const double* numbers,
                                                         size_t numberCount, CZR_SvgPathArena* arena)
{
    const size_t bytes = sizeof(CZR_SvgPathBlock) + numberCount * sizeof(double) + opCount;
    void* memory = arena ? arena->Take(bytes) : nullptr;
    // Tells the block's operator delete whether the memory is its own to free. It follows from
    // what the arena returned, not from whether one was given, as the arena refuses large blocks.
    const bool inArena = memory != nullptr;
    if (!memory)
        memory = ::operator new(bytes);
    std::unique_ptr<CZR_SvgPathBlock> block(::new (memory) CZR_SvgPathBlock(opCount, numberCount, inArena));
    // An empty vector may hand over a null pointer, which memcpy must not be given even for zero
    // bytes; the same goes for the operations below.
    if (numberCount)
        std::memcpy(const_cast<double*>(block->Numbers()), numbers, numberCount * sizeof(double));
    if (opCount)
        std::memcpy(const_cast<uint8_t*>(block->Ops()), ops, opCount);
    return block;
}

// Gives the step through the number list for each operation. It must agree with what the Store
// helpers write, so a new operation needs its count here; the close and an unknown code both give
// 0.
int CZR_SvgPathData::NumberCount(uint8_t op)
{
    switch (op) {
    case kPathMove:
    case kPathLine:
        return 2;
    case kPathCubic:
        return 6;
    case kPathQuadratic:
        return 4;
    case kPathArc:
        return 7;
    default:
        return 0;
    }
}

// Reads one number after optional white space: a sign, then a decimal or "0x" hexadecimal one. pos
// and out change only on success, and pos then stands right after the number, with any unit or
// separator left to the caller. Commas are not skipped here.
bool ReadSvgNumber(std::string_view text, size_t& pos, double& out)
{
    size_t p = SkipSvgSpaces(text, pos);
    bool negative = false;
    // The sign is taken off first because from_chars accepts no "+" and neither reading below
    // looks for a sign. No space may follow it.
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    const char* base = text.data();
    double value = 0.0;
    size_t end = p;
    if (ReadPlainDecimal(text, p, end, value)) {
        out = negative ? -value : value;
        pos = end;
        return true;
    }
    bool hex = false;
    if (p + 1 < text.size() && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X')) {
        const size_t digits = p + 2;
        const size_t intEnd = SkipWhile(text, digits, IsHexDigit);
        size_t fracEnd = intEnd;
        if (intEnd < text.size() && text[intEnd] == '.')
            fracEnd = SkipWhile(text, intEnd + 1, IsHexDigit);
        const bool anyDigit = intEnd > digits || fracEnd > intEnd + 1;
        if (anyDigit) {
            end = SkipExponent(text, fracEnd == intEnd ? intEnd : fracEnd, 'p', 'P');
            // from_chars takes hexadecimal digits without their prefix, hence the start past "0x":
            // "0x1.8p1" is 1.5 * 2 = 3. The reading of an out-of-range number starts at p instead,
            // as strtod needs the prefix to see that the number is hexadecimal.
            const auto result = std::from_chars(base + digits, base + end, value, std::chars_format::hex);
            if (result.ec == std::errc::result_out_of_range)
                value = std::fabs(ReadOutOfRange(text.substr(p, end - p)));
            else if (result.ec != std::errc())
                return false;
            hex = true;
        }
        // "0x" without digits is the number 0 followed by the letter x.
    }
    if (!hex) {
        // The digits are gathered as an integer on the way: a plain decimal (no exponent) of at
        // most 19 digits whose integer stays below 2^53, with at most 22 decimals, is that
        // integer over an exact power of ten, and one division rounds it correctly, as
        // from_chars would. Anything else goes to from_chars.
        uint64_t digits = 0;
        // Digits past the nineteenth are counted but not gathered: 19 digits fit in 64 bits, and
        // the higher count sends the number to from_chars below.
        size_t count = 0;
        auto gather = [&](size_t from) {
            size_t q = from;
            for (; q < text.size() && IsDigit(text[q]); ++q)
                if (++count <= 19)
                    digits = digits * 10 + uint64_t(text[q] - '0');
            return q;
        };
        const size_t intEnd = gather(p);
        size_t fracEnd = intEnd;
        if (intEnd < text.size() && text[intEnd] == '.')
            fracEnd = gather(intEnd + 1);
        const bool fraction = fracEnd > intEnd + 1;
        // Besides refusing text with no digits, this keeps words such as "inf" and "nan", which
        // from_chars would accept, from being read as numbers.
        if (intEnd == p && !fraction)
            return false;
        end = SkipExponent(text, fracEnd, 'e', 'E');
        const size_t decimals = fraction ? fracEnd - intEnd - 1 : 0;
        // Reached by what the plain pass declined: "3em" gives 3 / 1, and the sixteen digits of
        // "1234567890.123456" still lie below 2^53 and are divided by 10^6. With an exponent, end
        // lies past fracEnd and from_chars does the work.
        if (end == fracEnd && count <= 19 && digits <= (uint64_t{1} << 53) && decimals <= 22) {
            value = double(digits) / kExactPowersOfTen[decimals];
        } else {
            const auto result = std::from_chars(base + p, base + end, value, std::chars_format::general);
            if (result.ec == std::errc::result_out_of_range)
                value = std::fabs(ReadOutOfRange(text.substr(p, end - p)));
            else if (result.ec != std::errc())
                return false;
        }
    }
    out = negative ? -value : value;
    pos = end;
    return true;
}

// Looks at the start alone, so "5abc" passes.
bool StartsWithSvgNumber(std::string_view text)
{
    size_t pos = 0;
    double value = 0.0;
    return ReadSvgNumber(text, pos, value);
}

// Sets value and unit, and leaves the orientation as the caller had it. On failure out is
// unchanged.
int32_t ParseSvgLength(std::string_view text, CZR_SvgLength& out)
{
    size_t pos = 0;
    double value = 0.0;
    if (!ReadSvgNumber(text, pos, value))
        return kSvgParseError;
    static constexpr std::pair<std::string_view, int32_t> kSuffixes[] = {
        {"cm", kUnitCm}, {"em", kUnitEm},     {"ex", kUnitEx}, {"in", kUnitIn},   {"mm", kUnitMm},
        {"pc", kUnitPc}, {"%", kUnitPercent}, {"pt", kUnitPt}, {"px", kUnitUser},
    };
    // White space may follow the unit but not come before it: "5px " is read, while "5 px" keeps
    // the suffix " px", matches nothing and fails. The comparison is case-sensitive.
    std::string_view suffix = text.substr(pos);
    while (!suffix.empty() && (suffix.back() == ' ' || suffix.back() == '\t' || suffix.back() == '\n' || suffix.back() == '\r'))
        suffix.remove_suffix(1);
    // A unit nobody knows makes the length unreadable rather than a number of user units.
    int32_t unit = -1;
    if (suffix.empty())
        unit = kUnitUser;
    for (const auto& [name, code] : kSuffixes)
        if (suffix == name) {
            unit = code;
            break;
        }
    if (unit < 0)
        return kSvgParseError;
    out.value = value;
    out.unit = unit;
    return kSvgOk;
}

// Stricter than ParseSvgLength in one point: a number whose last character is the decimal point is
// refused, as in "5." or "5.px". After a successful read pos is at least 1, so looking one
// character back is in range. The text is then read again from its start.
int32_t ParseSvgCssLength(std::string_view text, CZR_SvgLength& out)
{
    size_t pos = 0;
    double value = 0.0;
    if (!ReadSvgNumber(text, pos, value) || text[pos - 1] == '.')
        return kSvgParseError;
    return ParseSvgLength(text, out);
}

namespace {

// An alpha after the colour components: a number or a percentage, clamped to 0..1.
bool ReadAlpha(std::string_view text, size_t& pos, double& alpha)
{
    pos = SkipSvgSpaces(text, pos);
    while (pos < text.size() && (text[pos] == ',' || text[pos] == '/'))
        pos = SkipSvgSpaces(text, pos + 1);
    double value = 1.0;
    // Fails at the closing bracket of a colour with no alpha; the callers then keep their default
    // of 1.
    if (!ReadSvgNumber(text, pos, value))
        return false;
    if (pos < text.size() && text[pos] == '%') {
        value /= 100.0;
        ++pos;
    }
    // A number that overflows to infinity counts as opaque.
    alpha = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 1.0;
    return true;
}

// Takes the hue in degrees, of any size or sign, and the other two as fractions held to 0..1. c is
// the spread between the largest and smallest component, x the middle one and m what is added to
// all three. Hue 120 with saturation 1 and lightness 0.5 gives c = 1, x = 0 and m = 0, so green
// alone: 0x00FF00.
uint32_t HslToRgb(double hue, double saturation, double lightness)
{
    hue = std::fmod(hue, 360.0);
    // fmod keeps the sign of its argument, so -30 stays -30 and becomes 330 here.
    if (hue < 0.0)
        hue += 360.0;
    const double s = std::clamp(saturation, 0.0, 1.0);
    const double l = std::clamp(lightness, 0.0, 1.0);
    const double c = (1.0 - std::abs(2.0 * l - 1.0)) * s;
    const double x = c * (1.0 - std::abs(std::fmod(hue / 60.0, 2.0) - 1.0));
    const double m = l - c / 2.0;
    double r = 0, g = 0, b = 0;
    if (hue < 60)
        r = c, g = x;
    else if (hue < 120)
        r = x, g = c;
    else if (hue < 180)
        g = c, b = x;
    else if (hue < 240)
        g = x, b = c;
    else if (hue < 300)
        r = x, b = c;
    else
        r = c, b = x;
    // Rounds to the nearest, where rgb() components are truncated: a lightness of 50% without
    // saturation is 127.5 and becomes 128.
    auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return byte(r + m) << 16 | byte(g + m) << 8 | byte(b + m);
}

} // namespace

// Drops the alpha, so "rgba(255,0,0,.5)" comes out as plain red.
int32_t ParseSvgColor(std::string_view text, CZR_SvgColor& out)
{
    double alpha = 1.0;
    return ParseSvgColor(text, out, alpha);
}

// The outputs are set to opaque black before anything is read, so they are overwritten on failure
// too. Only malformed hsl and rgb forms return an error; an empty text, an unknown word and a "#"
// with fewer than three characters after it give opaque black and kSvgOk.
int32_t ParseSvgColor(std::string_view text, CZR_SvgColor& out, double& outAlpha)
{
    out.kind = kColorExplicit;
    out.rgb = 0;
    outAlpha = 1.0;
    if (text.empty())
        return kSvgOk;
    if (text == "currentColor") {
        out.kind = kColorCurrent;
        return kSvgOk;
    }
    if (text[0] == '#') {
        const std::string_view digits = text.substr(1);
        // Six or more digits are read as pairs, and just the form with exactly eight takes an
        // alpha from the last pair: "#ff000080" has alpha 128 / 255, about 0.5. Three to five
        // digits are read singly, with an alpha when there are four.
        if (digits.size() >= 6) {
            uint32_t rgb = 0;
            for (size_t i = 0; i < 6; ++i)
                rgb = (rgb << 4) | uint32_t(HexValue(digits[i]));
            out.rgb = rgb;
            if (digits.size() == 8)
                outAlpha = double(HexValue(digits[6]) * 16 + HexValue(digits[7])) / 255.0;
        } else if (digits.size() >= 3) {
            // Multiplying by 17 repeats the digit: a is 10, and 10 * 17 = 170 = 0xAA.
            out.rgb = uint32_t(HexValue(digits[0]) * 17) << 16 | uint32_t(HexValue(digits[1]) * 17) << 8 |
                      uint32_t(HexValue(digits[2]) * 17);
            if (digits.size() == 4)
                outAlpha = double(HexValue(digits[3]) * 17) / 255.0;
        }
        return kSvgOk;
    }
    const size_t start = SkipSvgSpaces(text, 0);
    if (text.substr(start) == "transparent") {
        outAlpha = 0.0;
        return kSvgOk;
    }
    if (text.substr(start, 3) == "hsl") {
        size_t pos = start + 3;
        if (pos < text.size() && text[pos] == 'a')
            ++pos;
        pos = SkipSvgSpaces(text, pos);
        // The hsl form insists on its bracket, while the rgb form below passes over however many
        // there are.
        if (pos >= text.size() || text[pos] != '(')
            return kSvgParseError;
        ++pos;
        double hsl[3] = {};
        for (int i = 0; i < 3; ++i) {
            pos = SkipSvgSpaces(text, pos);
            if (i > 0 && pos < text.size() && text[pos] == ',')
                pos = SkipSvgSpaces(text, pos + 1);
            if (!ReadSvgNumber(text, pos, hsl[i]) || !std::isfinite(hsl[i]))
                return kSvgParseError;
            // Degrees may be named or left out. Another angle unit stays in the text and makes the
            // next number fail.
            if (i == 0 && text.substr(pos, 3) == "deg")
                pos += 3;
            // The sign is optional and changes nothing: "50" and "50%" both become 0.5 when
            // divided by 100 below.
            if (i > 0 && pos < text.size() && text[pos] == '%')
                ++pos;
        }
        size_t after = pos;
        double alpha = 1.0;
        if (ReadAlpha(text, after, alpha))
            outAlpha = alpha;
        out.rgb = HslToRgb(hsl[0], hsl[1] / 100.0, hsl[2] / 100.0);
        return kSvgOk;
    }
    if (text.substr(start, 3) == "rgb") {
        size_t pos = start + 3;
        if (pos < text.size() && text[pos] == 'a')
            ++pos;
        while (pos < text.size() && text[pos] == '(')
            ++pos;
        uint32_t component[3] = {};
        for (int i = 0; i < 3; ++i) {
            // Commas are optional, so "rgb(255 0 0)" works. ReadRgbComponent has already skipped
            // the spaces before a comma, and the next component skips those after it.
            if (i > 0)
                while (pos < text.size() && text[pos] == ',')
                    ++pos;
            if (!ReadRgbComponent(text, pos, component[i]))
                return kSvgParseError;
        }
        out.rgb = component[0] << 16 | component[1] << 8 | component[2];
        double alpha = 1.0;
        if (ReadAlpha(text, pos, alpha))
            outAlpha = alpha;
        return kSvgOk;
    }
    uint32_t rgb = 0;
    if (LookUpColorName(text, rgb))
        out.rgb = rgb;
    return kSvgOk;
}

// Tries the keywords, then a reference, then a colour. Each success assigns a fresh paint first,
// which clears pointers and alpha left from an earlier value; on failure out is unchanged. The
// gradient and pattern pointers are borrowed from the document's elements.
int32_t ParseSvgPaint(std::string_view text, const CZR_SvgDocument* document, CZR_SvgPaint& out)
{
    if (text == "none") {
        out = CZR_SvgPaint{};
        return kSvgOk;
    }
    if (text == "context-fill" || text == "context-stroke") {
        out = CZR_SvgPaint{};
        out.kind = text == "context-fill" ? kPaintContextFill : kPaintContextStroke;
        return kSvgOk;
    }
    if (text.substr(0, 5) == "url(#") {
        const size_t close = text.find(')', 5);
        if (close != std::string_view::npos) {
            // Without a document no reference resolves, and the fallback is used as for an unknown
            // id. The same happens when the id names an element of another kind.
            CZR_SvgElement* element = document ? document->FindById(text.substr(5, close - 5)) : nullptr;
            if (element && element->kind == kElementGradient && element->gradient) {
                out = CZR_SvgPaint{};
                out.kind = kPaintGradient;
                out.gradient = element->gradient.get();
                return kSvgOk;
            }
            if (element && element->kind == kElementPattern) {
                out = CZR_SvgPaint{};
                out.kind = kPaintPattern;
                out.pattern = element;
                return kSvgOk;
            }
            // What the reference cannot give, the fallback after it does; without one nothing
            // is painted, as other readers draw it.
            const size_t fallback = SkipSvgSpaces(text, close + 1);
            // The fallback may itself be a reference, as in "url(#a) url(#b) red". Each call gets
            // a shorter text, so the recursion ends.
            if (fallback < text.size())
                return ParseSvgPaint(text.substr(fallback), document, out);
            return kSvgParseError;
        }
    }
    CZR_SvgColor color;
    double alpha = 1.0;
    const int32_t status = ParseSvgColor(text, color, alpha);
    if (status != kSvgOk)
        return status;
    out = CZR_SvgPaint{};
    out.kind = kPaintColor;
    out.color = color;
    out.alpha = static_cast<float>(alpha);
    return kSvgOk;
}

// The product moves a point by first and then by second. A translation by 10 followed by a scale
// of 2 gives e = 10 * 2 = 20. The results are held in locals until all six are known, so out may
// be the same array as either input, which ParseSvgTransform makes use of.
void MultiplySvgMatrix(const double first[6], const double second[6], double out[6])
{
    const double a = first[0] * second[0] + first[1] * second[2];
    const double b = first[0] * second[1] + first[1] * second[3];
    const double c = first[2] * second[0] + first[3] * second[2];
    const double d = first[2] * second[1] + first[3] * second[3];
    const double e = first[4] * second[0] + first[5] * second[2] + second[4];
    const double f = first[4] * second[1] + first[5] * second[3] + second[5];
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
    out[4] = e;
    out[5] = f;
}

// Builds the product of the whole list in out, starting from the identity. An error partway leaves
// the product so far there, so the status must be looked at before out is used. Text with no
// transform in it is an error, as a name and bracket are expected at once.
int32_t ParseSvgTransform(std::string_view text, double out[6])
{
    static constexpr double kIdentity[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    std::copy(kIdentity, kIdentity + 6, out);
    size_t pos = 0;
    for (;;) {
        pos = SkipSpacesAndCommas(text, pos);
        const size_t nameStart = pos;
        pos = SkipWhile(text, pos, [](char c) { return IsLetter(c) || c == '-'; });
        if (pos - nameStart >= 32)
            return kSvgParseError;
        const std::string_view name = text.substr(nameStart, pos - nameStart);
        pos = SkipSvgSpaces(text, pos);
        if (pos >= text.size() || text[pos] != '(')
            return kSvgParseError;
        ++pos;
        double args[6] = {};
        int count = 0;
        for (;;) {
            pos = SkipSvgSpaces(text, pos);
            if (pos >= text.size())
                return kSvgParseError;
            const char c = text[pos];
            if (c == ')') {
                ++pos;
                break;
            }
            // The count is tested before the number is read, so a seventh argument fails instead
            // of running past the array.
            if (!(IsDigit(c) || c == '+' || c == '-' || c == '.') || count == 6)
                return kSvgParseError;
            if (!ReadSvgNumber(text, pos, args[count]))
                return kSvgParseError;
            ++count;
            pos = SkipSvgSpaces(text, pos);
            if (pos < text.size() && text[pos] == ',')
                ++pos;
        }
        // For "translate(10) scale(2)" the second round multiplies the scale by the translation
        // already in out, giving a = 2 and e = 10, so x = 1 is doubled and then moved to 12.
        double m[6];
        if (!TransformMatrix(name, args, count, m))
            return kSvgParseError;
        // Transforms listed later apply to points first.
        MultiplySvgMatrix(m, out, out);
        // White space and a comma may separate transforms and may follow the last one.
        if (SkipSpacesAndCommas(text, pos) >= text.size())
            return kSvgOk;
    }
}

// Appends to out, command by command. What was stored before an error stays there, so the start of
// a broken path can still be drawn by a caller that wants it.
int32_t ParseSvgPathData(std::string_view text, CZR_SvgPathData& out)
{
    size_t pos = 0;
    for (;;) {
        pos = SkipSvgSpaces(text, pos);
        if (pos >= text.size())
            return kSvgOk;
        const char command = text[pos];
        const int count = ArgumentCount(command);
        if (count < 0)
            return kSvgParseError;
        ++pos;
        if (count == 0) {
            StoreClose(out);
            continue;
        }
        // One letter serves any number of groups: "L1 2 3 4" is two lines. The loop ends at the
        // first group that cannot be filled, and the outer loop then expects a command letter at
        // pos.
        for (bool first = true;; first = false) {
            double v[7];
            int got = 0;
            while (got < count) {
                size_t at = SkipSpacesAndCommas(text, pos);
                // An arc's flag is one character, so whatever follows it starts the next number:
                // "a5 5 0 1020 20" holds flags 1 and 0 and then the point (20, 20), and the
                // optimisers' "a.7.7 0 00.7.7" flags 0 and 0 and then (.7, .7). Any other
                // number written as a flag is truncated.
                const bool flag = LowerAscii(command) == 'a' && (got == 3 || got == 4);
                if (flag && at < text.size() && (text[at] == '0' || text[at] == '1')) {
                    v[got] = text[at] == '1' ? 1.0 : 0.0;
                    ++at;
                } else if (at >= text.size() || !StartsNumberChar(text[at]) || !ReadSvgNumber(text, at, v[got])) {
                    break; // a command letter or the end: no number to try
                }
                // pos moves only when a number has been taken, so a failed attempt leaves the
                // command letter for the outer loop to find.
                pos = at;
                ++got;
            }
            if (got < count)
                break; // an incomplete group is dropped
            ApplyPathCommand(out, command, v, first);
        }
    }
}

// The first pair becomes a move and the rest lines. A coordinate without its partner ends the
// reading with an error, but the points before it are kept and still closed if asked: "0,0 10,0
// 10" stores two points.
int32_t ParseSvgPoints(std::string_view text, CZR_SvgPathData& out, bool close)
{
    size_t pos = 0;
    bool any = false;
    int32_t status = kSvgOk;
    for (;;) {
        pos = SkipSpacesAndCommas(text, pos);
        if (pos >= text.size())
            break;
        double x = 0.0;
        double y = 0.0;
        if (!ReadSvgNumber(text, pos, x)) {
            status = kSvgParseError;
            break;
        }
        pos = SkipSpacesAndCommas(text, pos);
        if (!ReadSvgNumber(text, pos, y)) {
            status = kSvgParseError;
            break;
        }
        if (any)
            StoreLine(out, x, y);
        else
            StoreMove(out, x, y);
        any = true;
    }
    // With no points there is no sub-path to close, so nothing is stored.
    if (close && any)
        StoreClose(out);
    return status;
}

// Reads lengths until something cannot be read and reports no error; what came before stays.
// Whether units is given decides how relative lengths come out: "2em" is 20 without it, and 2
// marked kDashEm with it.
void ParseSvgDashArray(std::string_view text, std::vector<double>& out, std::vector<uint8_t>* units)
{
    out.clear();
    if (units)
        units->clear();
    std::vector<uint8_t> kinds;
    size_t pos = 0;
    for (;;) {
        pos = SkipSpacesAndCommas(text, pos);
        double value = 0.0;
        if (!ReadSvgNumber(text, pos, value))
            break;
        // A length with a unit counts in user units at the CSS 96 to the inch; em, ex and
        // percentages are kept for the drawing to measure when it asks for them (else em as the
        // initial font size of 10, and a percentage ends the list).
        size_t end = pos;
        while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || text[end] == '%'))
            ++end;
        const std::string_view unit = text.substr(pos, end - pos);
        static constexpr std::pair<std::string_view, double> kUnits[] = {
            {"", 1.0},          {"px", 1.0},          {"in", 96.0}, {"cm", 96.0 / 2.54}, {"mm", 96.0 / 25.4},
            {"pt", 96.0 / 72.0}, {"pc", 16.0},         {"em", 10.0}, {"ex", 5.0},
        };
        // Stays negative for a unit not in the table, as the ratios there are all positive. With
        // "mm", for example, 10 becomes 10 * 96 / 25.4, about 37.8.
        double factor = -1.0;
        for (const auto& [name, ratio] : kUnits)
            if (unit == name)
                factor = ratio;
        uint8_t kind = kDashUser;
        if (units && (unit == "em" || unit == "ex" || unit == "%")) {
            kind = unit == "em" ? kDashEm : unit == "ex" ? kDashEx : kDashPercent;
            factor = 1.0;
        }
        if (factor < 0.0)
            break;
        pos = end;
        out.push_back(value * factor);
        kinds.push_back(kind);
    }
    // An odd list is repeated to pair each dash with a gap: "5 3 2" becomes 5 3 2 5 3 2. The count
    // is taken before the loop because the list grows inside it, and the kinds are doubled
    // alongside to stay in step.
    if (out.size() % 2 != 0) {
        const size_t count = out.size();
        for (size_t i = 0; i < count; ++i) {
            out.push_back(out[i]);
            kinds.push_back(kinds[i]);
        }
    }
    // units stays empty when every length is in user units, so an empty list means there is
    // nothing to measure. Otherwise it holds one entry for each length, the repeated ones
    // included.
    if (units && std::any_of(kinds.begin(), kinds.end(), [](uint8_t kind) { return kind != kDashUser; }))
        *units = std::move(kinds);
}

} // namespace zrsvgparser
