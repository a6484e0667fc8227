// The value parsers of the SVG reader: numbers, lengths, colours, paints, transform lists, path
// data and dash arrays, and the style properties built from them.

#include "formats/svg/SvgDocument.h"
#include "formats/svg/SvgValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace unity_SvgValuesTest {

using namespace zrsvgparser;
using zrsvgparser::CZR_SvgDocument;

namespace {

// One row of the number table: the text, whether a number is found at its start, its value, and
// the offset at which reading must stop. On rows with ok false the value is not compared, and the
// position must stay at 0.
struct NumberCase {
    const char* text;
    bool ok;
    double value;
    size_t end;
};

// The end offsets matter as much as the values, since a caller goes on reading from there. "
// -3.5e2x" skips two blanks, takes six characters and stops at 8, on the x. An exponent without
// digits is given back: "1e" ends at 1 and "2.5E+" at 3. Hexadecimal is read too, with a binary
// exponent: "0x1p4" is 1 * 2^4 = 16, while a bare "0x" is just the 0 and ends at 1.
TEST(SvgValues, NumbersReadInTheCLocaleForm)
{
    const NumberCase cases[] = {
        {"12", true, 12.0, 2}, {"  -3.5e2x", true, -350.0, 8}, {"+.5", true, 0.5, 3},  {"5.", true, 5.0, 2},
        {"1e", true, 1.0, 1},  {"0x1p4", true, 16.0, 5},       {"0x.8", true, 0.5, 4}, {"0x", true, 0.0, 1},
        {".", false, 0.0, 0},  {"-", false, 0.0, 0},           {"e5", false, 0.0, 0},  {"abc", false, 0.0, 0},
        {"1,5", true, 1.0, 1}, {"7-3", true, 7.0, 1},
        // A letter after the digits ends the number, whatever it would begin elsewhere.
        {"10x", true, 10.0, 2}, {"3em", true, 3.0, 1}, {"2.5E+", true, 2.5, 3}, {"-.25e1", true, -2.5, 6},
    };
    for (const NumberCase& c : cases) {
        size_t pos = 0;
        double value = -1.0;
        EXPECT_EQ(ReadSvgNumber(c.text, pos, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
            EXPECT_EQ(pos, c.end) << c.text;
        } else {
            // A failed read must not move the position, not even past a sign or a dot, so that the
            // caller can try something else at the same place.
            EXPECT_EQ(pos, 0u) << c.text;
        }
    }
    // Overflow is not a failure: the reader reports success and gives infinity, so callers that
    // need a finite number must check for it themselves.
    size_t pos = 0;
    double value = 0.0;
    ASSERT_TRUE(ReadSvgNumber("1e999", pos, value));
    EXPECT_TRUE(std::isinf(value));
}

TEST(SvgValues, NumbersAreTheCorrectlyRoundedDoubles)
{
    // Every decimal, however it is read, is the double that from_chars gives for the same text,
    // bit for bit: around the edges of 2^53 digits and 22 decimals, and many generated ones.
    auto expectExact = [](const std::string& text) {
        size_t pos = 0;
        double value = 0.0;
        ASSERT_TRUE(ReadSvgNumber(text, pos, value)) << text;
        EXPECT_EQ(pos, text.size()) << text;
        const bool negative = text[0] == '-';
        double expected = 0.0;
        // The minus sign is stepped over, as negative adds 0 or 1 to the start, and is put back by
        // negating the result. Negating 0.0 gives -0.0, which is what "-0" must read as.
        std::from_chars(text.data() + negative, text.data() + text.size(), expected);
        if (negative)
            expected = -expected;
        // Comparing bytes rather than values tells -0.0 from 0.0, which == takes for equal, and
        // allows no error in the last bit, which EXPECT_DOUBLE_EQ would let through.
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
    };
    for (const char* text : {"0", "-0", "-0.0", "0.1", "0.3", "5.", ".5", "00012.50", "9007199254740992",
                             "9007199254740993", "9007199254740993.0", "900719925474099.3", "1234567890123456789",
                             "12345678901234567890", "0.1234567890123456789", "1.0000000000000000000000",
                             "0.0000000000000000000001", "0.00000000000000000000001", "123.456e-2", "4e22",
                             "123456789012345", "1234567890123456", "12345678.9012345", "12345678.90123456",
                             "0.00000000000001", "000000000000000.5",
                             "179769313486231570000000000000000000000000000000000000000000000000000.5"})
        expectExact(text);
    // A fixed seed makes each run test the same texts, so a failure can be repeated. It must not
    // be zero: the shifts and xors below would then give zero for ever.
    uint64_t state = 88172645463325252ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 20000; ++i) {
        // Up to 11 digits before the point and 13 after it make texts of up to 24 digits, so the
        // sample holds both numbers whose digits fit in 53 bits and numbers whose digits do not.
        const int intDigits = int(next() % 12), decimals = int(next() % 14);
        std::string text = next() % 2 ? "-" : "";
        for (int d = 0; d < intDigits; ++d)
            text += char('0' + next() % 10);
        // The dot is left out only when there are digits before it and none after it. With both
        // counts at 0 the text still gets a dot, and the loop below adds one digit, as in ".7",
        // because a lone "." is no number.
        if (decimals || !intDigits)
            text += '.';
        for (int d = 0; d < std::max(decimals, intDigits ? 0 : 1); ++d)
            text += char('0' + next() % 10);
        expectExact(text);
    }
}

// In a German locale the C library's own strtod takes the comma for the decimal point and would
// read "2.5" as 2. The reader must give the same result whatever locale the host program has set.
TEST(SvgValues, NumbersIgnoreADecimalCommaLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because setlocale may return a pointer to storage that the next setlocale
    // call overwrites.
    const std::string saved = old ? old : "C";
    // A setlocale call that fails leaves the locale as it was, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale on this machine";
    size_t pos = 0;
    double value = 0.0;
    // The checks from here to the end are EXPECT and not ASSERT: an ASSERT would leave the test
    // before the locale is put back, and later tests in the same process would run with the German
    // one.
    EXPECT_TRUE(ReadSvgNumber("2.5", pos, value));
    EXPECT_DOUBLE_EQ(value, 2.5);
    // The reader starts at pos and moves it, so it has to go back to 0 before another text is
    // read.
    pos = 0;
    EXPECT_TRUE(ReadSvgNumber("1e99999", pos, value));
    EXPECT_TRUE(std::isinf(value));
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// The unit must follow the number directly and be known as a whole: "5 mm" and "9furlong" fail,
// whereas a blank after the unit, as in "4mm ", does no harm. Both "7px" and a bare "7" come back
// as kUnitUser, so the two cannot be told apart afterwards.
TEST(SvgValues, LengthUnitsNeedTheWholeSuffix)
{
    const struct {
        const char* text;
        int32_t status;
        double value;
        int32_t unit;
    } cases[] = {
        {"3cm", kSvgOk, 3, kUnitCm},        {"1.5em", kSvgOk, 1.5, kUnitEm},     {"2ex", kSvgOk, 2, kUnitEx},
        {"1in", kSvgOk, 1, kUnitIn},        {"5mm", kSvgOk, 5, kUnitMm},         {"6pc", kSvgOk, 6, kUnitPc},
        {"50%", kSvgOk, 50, kUnitPercent},  {"12pt", kSvgOk, 12, kUnitPt},       {"7px", kSvgOk, 7, kUnitUser},
        {"7", kSvgOk, 7, kUnitUser},        {"10px ", kSvgOk, 10, kUnitUser},    {"5 mm", kSvgParseError, -1, kUnitIn},
        {"9furlong", kSvgParseError, -1, kUnitIn}, {"mm", kSvgParseError, -1, kUnitIn},
        {"4mm ", kSvgOk, 4, kUnitMm},
    };
    for (const auto& c : cases) {
        // The length starts with values that no good row expects together. This shows that a
        // failure leaves value and unit alone, even where a number was read first, as the 9 of
        // "9furlong", and that the orientation is left to the caller in every row.
        CZR_SvgLength length{-1.0, kUnitIn, kOrientationVertical};
        EXPECT_EQ(ParseSvgLength(c.text, length), c.status) << c.text;
        EXPECT_DOUBLE_EQ(length.value, c.value) << c.text;
        EXPECT_EQ(length.unit, c.unit) << c.text;
        EXPECT_EQ(length.orientation, kOrientationVertical) << c.text;
    }
}

// Hash colours are forgiving: "#12345" uses its first three digits, each doubled, to give
// 0x112233, and "#zz0000" gives black. In rgb(), 50% is 127.5 and is cut to 0x7F, 300 is held to
// 255, and the closing bracket may be missing. A name that is not known is black with kSvgOk, so
// the status does not tell a caller that a name was wrong; an rgb() argument that is no number
// does fail.
TEST(SvgValues, Colours)
{
    const struct {
        const char* text;
        int32_t status;
        int32_t kind;
        uint32_t rgb;
    } cases[] = {
        {"#f00", kSvgOk, kColorExplicit, 0xFF0000},
        {"#ff000080", kSvgOk, kColorExplicit, 0xFF0000},
        {"#1", kSvgOk, kColorExplicit, 0x000000},
        {"#12345", kSvgOk, kColorExplicit, 0x112233},
        {"#zz0000", kSvgOk, kColorExplicit, 0x000000},
        {"rgb(100%, 50%, 0%)", kSvgOk, kColorExplicit, 0xFF7F00},
        {" rgb(255,0,300)", kSvgOk, kColorExplicit, 0xFF00FF},
        {"rgb(1 2 3", kSvgOk, kColorExplicit, 0x010203},
        {"rgb(1, x, 3)", kSvgParseError, kColorExplicit, 0},
        {"RED", kSvgOk, kColorExplicit, 0xFF0000},
        {"LightGoldenrodYellow", kSvgOk, kColorExplicit, 0xFAFAD2},
        {"yellowgreen", kSvgOk, kColorExplicit, 0x9ACD32},
        {"aliceblue", kSvgOk, kColorExplicit, 0xF0F8FF},
        {"currentColor", kSvgOk, kColorCurrent, 0},
        {"currentcolor", kSvgOk, kColorExplicit, 0},
        {"red ", kSvgOk, kColorExplicit, 0},
        {"nosuchcolour", kSvgOk, kColorExplicit, 0},
        {"", kSvgOk, kColorExplicit, 0},
    };
    for (const auto& c : cases) {
        // The odd starting colour shows that black was really written and not just left over.
        // After an error the colour is not checked, so callers should not count on its content.
        CZR_SvgColor color{kColorExplicit, 0x123456};
        EXPECT_EQ(ParseSvgColor(c.text, color), c.status) << c.text;
        if (c.status == kSvgOk) {
            EXPECT_EQ(color.kind, c.kind) << c.text;
            EXPECT_EQ(color.rgb, c.rgb) << c.text;
        }
    }
}

// Colours with an opacity of their own give it beside the colour, so that a fill keeps it.
TEST(SvgValues, ColoursWithOpacity)
{
    // The alpha digits of a hash colour are scaled by 255: 0x80 gives 128/255, and the single 8 of
    // "#0f08" is doubled to 0x88, which gives 136/255. An alpha of 7 is held to 1. Unlike the
    // percentages of rgb(), hsl channels round: a lightness of 25% at full saturation makes blue
    // 127.5, which becomes 0x80.
    const struct {
        const char* text;
        uint32_t rgb;
        double alpha;
    } cases[] = {
        {"rgba(255, 0, 0, 0.5)", 0xFF0000, 0.5},    {"rgb(0 0 255 / 25%)", 0x0000FF, 0.25},
        {"hsl(120, 100%, 50%)", 0x00FF00, 1.0},     {"hsla(240deg, 100%, 25%, 0.2)", 0x000080, 0.2},
        {"hsl(0, 0%, 100%)", 0xFFFFFF, 1.0},        {"#ff000080", 0xFF0000, 128.0 / 255.0},
        {"#0f08", 0x00FF00, 136.0 / 255.0},         {"transparent", 0x000000, 0.0},
        {"rgba(10, 20, 30, 7)", 0x0A141E, 1.0},      {"red", 0xFF0000, 1.0},
    };
    for (const auto& c : cases) {
        CZR_SvgColor color;
        // Starting at -1 proves that an opaque colour such as "red" sets the alpha to 1 rather
        // than leaving it to the caller.
        double alpha = -1.0;
        EXPECT_EQ(ParseSvgColor(c.text, color, alpha), kSvgOk) << c.text;
        EXPECT_EQ(color.rgb, c.rgb) << c.text;
        EXPECT_NEAR(alpha, c.alpha, 1e-9) << c.text;
    }
    CZR_SvgPaint paint;
    // The document is needed only to look up url() references, so a plain colour can be parsed
    // with a null one.
    ASSERT_EQ(ParseSvgPaint("rgba(0, 0, 0, 0.3)", nullptr, paint), kSvgOk);
    EXPECT_NEAR(paint.alpha, 0.3, 1e-6);
}

// A url() may be followed by a second paint, which is used when the id is missing or names an
// element that is no paint, such as the rect r1. Without that second paint the same reference is
// an error. "url(#g1" lacks its bracket and is taken for a colour, although g1 exists.
TEST(SvgValues, PaintsFindGradientsAndPatternsById)
{
    CZR_SvgDocument document;
    const std::string svg = R"(<svg><defs><linearGradient id="g1"/><pattern id="p1"/><rect id="r1"/></defs></svg>)";
    document.ReadMemory(svg.data(), svg.size());
    const struct {
        const char* text;
        int32_t status;
        int32_t kind;
    } cases[] = {
        {"url(#g1) red", kSvgOk, kPaintGradient},
        {"url(#missing) red", kSvgOk, kPaintColor},
        {"url(#r1) none", kSvgOk, kPaintNone},
        {"url(#p1)", kSvgOk, kPaintPattern},
        {"url(#missing)", kSvgParseError, -1},
        {"url(#r1)", kSvgParseError, -1},
        {"none", kSvgOk, kPaintNone},
        {"blue", kSvgOk, kPaintColor},
        {"url(#g1", kSvgOk, kPaintColor},
    };
    for (const auto& c : cases) {
        CZR_SvgPaint paint;
        // No paint kind in the table is -1, so finding it again after a failure shows that the
        // parser left the kind untouched.
        paint.kind = -1;
        EXPECT_EQ(ParseSvgPaint(c.text, &document, paint), c.status) << c.text;
        EXPECT_EQ(paint.kind, c.kind) << c.text;
    }
}

// The six numbers are in the order of matrix(a b c d e f): x' = a*x + c*y + e and y' = b*x + d*y +
// f. For "rotate(90 5 5)" the point (5, 5) gives x' = -5 + 10 = 5 and y' = 5, so it stays put. In
// "scale(2),translate(10,0)" the move is applied first and then doubled, hence the 20. An error
// keeps what was built before it: "translate(5) bogus(1)" fails but still holds the move by 5.
TEST(SvgValues, TransformLists)
{
    const double s = std::sqrt(0.5);
    const struct {
        const char* text;
        int32_t status;
        double m[6];
    } cases[] = {
        {"translate(10)", kSvgOk, {1, 0, 0, 1, 10, 0}},
        {"translate(1,2)", kSvgOk, {1, 0, 0, 1, 1, 2}},
        {"translate(1,2) ", kSvgOk, {1, 0, 0, 1, 1, 2}},
        {" translate(1,2)\n\t, scale(2) ", kSvgOk, {2, 0, 0, 2, 1, 2}},
        {"scale(2)", kSvgOk, {2, 0, 0, 2, 0, 0}},
        {"scale(2 3)", kSvgOk, {2, 0, 0, 3, 0, 0}},
        {"rotate(45)", kSvgOk, {s, s, -s, s, 0, 0}},
        // A rotation about (5, 5) keeps that point where it is.
        {"rotate(90 5 5)", kSvgOk, {0, 1, -1, 0, 10, 0}},
        {"rotate(90,5,5)", kSvgOk, {0, 1, -1, 0, 10, 0}},
        {"rotate(90 5)", kSvgParseError, {1, 0, 0, 1, 0, 0}},
        {"skewX(45)", kSvgOk, {1, 0, 1, 1, 0, 0}},
        {"skewY(45)", kSvgOk, {1, 1, 0, 1, 0, 0}},
        {"matrix(1 2 3 4 5 6)", kSvgOk, {1, 2, 3, 4, 5, 6}},
        {"matrix(1 2 3 4 5)", kSvgParseError, {1, 0, 0, 1, 0, 0}},
        // Later transforms apply to points first: the point is scaled, then moved.
        {"translate(10,0) scale(2)", kSvgOk, {2, 0, 0, 2, 10, 0}},
        {"scale(2),translate(10,0)", kSvgOk, {2, 0, 0, 2, 20, 0}},
        {"translate(5) bogus(1)", kSvgParseError, {1, 0, 0, 1, 5, 0}},
        {"translate(1 2 3 4 5 6 7)", kSvgParseError, {1, 0, 0, 1, 0, 0}},
        {"translate(a)", kSvgParseError, {1, 0, 0, 1, 0, 0}},
        {"abcdefghijklmnopqrstuvwxyzabcdefg(1)", kSvgParseError, {1, 0, 0, 1, 0, 0}},
        {"", kSvgParseError, {1, 0, 0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        // Left without initial values on purpose of the check: the parser has to fill all six
        // entries even when it fails, with the identity if no transform was read.
        double m[6];
        EXPECT_EQ(ParseSvgTransform(c.text, m), c.status) << c.text;
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(m[i], c.m[i], 1e-12) << c.text << " entry " << i;
    }
}

// Writes a parsed path as text so that the table below can compare whole paths. The operations and
// their numbers sit in two separate lists, and one running index walks the numbers, taking as many
// for each operation as NumberCount gives; a wrong count would shift all that follows.
std::string PathText(const CZR_SvgPathData& path)
{
    std::string out;
    size_t at = 0;
    for (uint8_t op : path.ops) {
        out += out.empty() ? "" : " ";
        // An operation that is none of the five named here prints as "Z", so an unexpected code
        // would look like a close.
        out += op == kPathMove        ? "M"
               : op == kPathLine      ? "L"
               : op == kPathCubic     ? "C"
               : op == kPathQuadratic ? "Q"
               : op == kPathArc       ? "A"
                                      : "Z";
        for (int i = 0; i < CZR_SvgPathData::NumberCount(op); ++i) {
            char number[32];
            // %g keeps six significant digits, which hides the rounding of sums: 0.7 added three
            // times is not exactly 2.1 but prints as "2.1". Differences smaller than that are not
            // seen by this test.
            std::snprintf(number, sizeof number, "%s%g", i ? "," : "", path.numbers[at++]);
            out += number;
        }
    }
    return out;
}

// Parsed paths hold absolute points only, and H and V become lines. S mirrors the last cubic
// control point: (3,4) about (5,6) gives (7,8); after a line it uses the current point instead.
// Arc flags are single digits that need no separator, so "0110 10" is 0, 1, 10, 10. Drawing on
// after Z inserts a move to the start of the subpath. An incomplete last group is dropped without
// an error, but an unknown character is one, and what was read before it is kept.
TEST(SvgValues, PathData)
{
    const struct {
        const char* text;
        int32_t status;
        const char* path;
    } cases[] = {
        {"M10 20 30 40", kSvgOk, "M10,20 L30,40"},
        {"m10 20 30 40", kSvgOk, "M10,20 L40,60"},
        {"M0 0 L10", kSvgOk, "M0,0"},
        {"M0,0L10,10Z", kSvgOk, "M0,0 L10,10 Z"},
        {"M1 1 h5 v5 H0 V-1", kSvgOk, "M1,1 L6,1 L6,6 L0,6 L0,-1"},
        {"M0 0 z m5 5 l1 1", kSvgOk, "M0,0 Z M5,5 L6,6"},
        {"M0 0 C1 2 3 4 5 6 S9 10 11 12", kSvgOk, "M0,0 C1,2,3,4,5,6 C7,8,9,10,11,12"},
        {"M0 0 L5 5 S9 10 11 12", kSvgOk, "M0,0 L5,5 C5,5,9,10,11,12"},
        {"M0 0 Q1 1 2 0 T4 0", kSvgOk, "M0,0 Q1,1,2,0 Q3,-1,4,0"},
        {"M0 0 t4 0", kSvgOk, "M0,0 Q0,0,4,0"},
        {"M0 0 a5 5 0 1 0.9 10 0 0", kSvgOk, "M0,0 A5,5,0,1,0,0.9,10"},
        {"M12 2a.7.7 0 00.7.7v13z", kSvgOk, "M12,2 A0.7,0.7,0,0,0,12.7,2.7 L12.7,15.7 Z"},
        {"M0 0a1 1 0 01.7 1 1 1 0 10.7 2 1 1 0 11.7 3", kSvgOk, "M0,0 A1,1,0,0,1,0.7,1 A1,1,0,1,0,1.4,3 A1,1,0,1,1,2.1,6"},
        {"M0 0a1 1 0 0 0 0.7.7", kSvgOk, "M0,0 A1,1,0,0,0,0.7,0.7"},
        {"M0 0a1 1 0 0,1,2,3", kSvgOk, "M0,0 A1,1,0,0,1,2,3"},
        {"M0 0 a5 5 0 1020 20", kSvgOk, "M0,0 A5,5,0,1,0,20,20"},
        {"M1 2 L5 2 z L3 9 Z l1 1", kSvgOk, "M1,2 L5,2 Z M1,2 L3,9 Z M1,2 L2,3"},
        {"M0 0 A5 5 0 0110 10 5 5 0 1 1 0 0", kSvgOk, "M0,0 A5,5,0,0,1,10,10 A5,5,0,1,1,0,0"},
        {"M0 0 a5 5 0 11-2 3", kSvgOk, "M0,0 A5,5,0,1,1,-2,3"},
        {"M0 0 L-.5e-2 1.5.5.5", kSvgOk, "M0,0 L-0.005,1.5 L0.5,0.5"},
        {"M1-2.5.5.5", kSvgOk, "M1,-2.5 L0.5,0.5"},
        {"M0 0 L5 5 X 3 3", kSvgParseError, "M0,0 L5,5"},
        {"M0 0 L 5 # 3", kSvgParseError, "M0,0"},
        {"", kSvgOk, ""},
    };
    for (const auto& c : cases) {
        CZR_SvgPathData path;
        EXPECT_EQ(ParseSvgPathData(c.text, path), c.status) << c.text;
        EXPECT_EQ(PathText(path), c.path) << c.text;
    }
}

// With the last argument true the points are closed with a Z, otherwise they stay open. A number
// without its partner is an error here, whereas path data merely drops it; the complete points
// before it are kept in both cases.
TEST(SvgValues, PointsAndDashArrays)
{
    CZR_SvgPathData polygon;
    EXPECT_EQ(ParseSvgPoints("0,0 10,0 10 10", polygon, true), kSvgOk);
    EXPECT_EQ(PathText(polygon), "M0,0 L10,0 L10,10 Z");
    CZR_SvgPathData odd;
    EXPECT_EQ(ParseSvgPoints("0,0 10", odd, false), kSvgParseError);
    EXPECT_EQ(PathText(odd), "M0,0");

    // An odd list is repeated once to make it even, so "5,3,2" gives six values. Absolute units
    // become user units at 96 to the inch: 2pt is 2 * 96 / 72 = 96 / 36, and 1pc is 96 / 6 = 16.
    const struct {
        const char* text;
        std::vector<double> values;
    } cases[] = {
        {"4 2 1", {4, 2, 1, 4, 2, 1}}, {"5,3,2", {5, 3, 2, 5, 3, 2}}, {"5px 3", {5, 3}}, {"1in 0.5in", {96, 48}}, {"2pt,1pc", {96.0 / 36.0, 16}}, {"6, 2", {6, 2}}, {"none", {}},
    };
    for (const auto& c : cases) {
        // The 99 shows that the parser replaces what the vector holds and does not append to it;
        // for "none" it must come back empty.
        std::vector<double> values{99};
        ParseSvgDashArray(c.text, values);
        EXPECT_EQ(values, c.values) << c.text;
    }
    // Asked for units, em, ex and percentages stay as written and say what they measure in; an
    // all-absolute list leaves the units empty.
    std::vector<double> values;
    // Old content here too must go. Units are repeated together with the values of an odd list, so
    // that entry i of one always belongs to entry i of the other.
    std::vector<uint8_t> units{7};
    ParseSvgDashArray("2em 10% 1in", values, &units);
    EXPECT_EQ(values, (std::vector<double>{2, 10, 96, 2, 10, 96}));
    EXPECT_EQ(units, (std::vector<uint8_t>{kDashEm, kDashPercent, kDashUser, kDashEm, kDashPercent, kDashUser}));
    ParseSvgDashArray("3ex 1", values, &units);
    EXPECT_EQ(units, (std::vector<uint8_t>{kDashEx, kDashUser}));
    // The units of the call before are still in the vector, so this also proves that an
    // all-absolute list clears them.
    ParseSvgDashArray("3 1", values, &units);
    EXPECT_TRUE(units.empty());
    // The same text without a units vector gives different numbers, 20 and 20, so a caller that
    // wants the em and the percentage as written has to pass one.
    ParseSvgDashArray("2em 10% 1in", values);
    EXPECT_EQ(values, (std::vector<double>{20, 20}));
}

// The style of the first element under the root of a document.
CZR_SvgStyleProperties FirstChildStyle(const std::string& element, int32_t* status = nullptr)
{
    CZR_SvgDocument document;
    // The defs supply targets for url(#g) and url(#c): a gradient and a rect, the latter to stand
    // for a reference of the wrong kind. They come first, so the element under test is the last
    // child of the root, which is why back() is used below.
    const std::string svg = "<svg><defs><linearGradient id=\"g\"/><rect id=\"c\"/></defs>" + element + "</svg>";
    const int32_t read = document.ReadMemory(svg.data(), svg.size());
    if (status)
        *status = read;
    CZR_SvgStyleProperties style = document.root->children.back()->style;
    // The document is local and is destroyed on return, so the copied style must not keep a
    // pointer to it. Callers can look at the values but cannot resolve references through the
    // result.
    style.document = nullptr;
    return style;
}

TEST(SvgValues, StyleAttributeErrorsAreIgnoredPresentationErrorsLoseOnlyTheirProperty)
{
    const CZR_SvgStyleProperties fromStyle = FirstChildStyle("<g style=\"fill:red;stroke-width:wide\"/>");
    EXPECT_TRUE(fromStyle.Has(kBitFillPaint));
    EXPECT_EQ(fromStyle.fill.color.rgb, 0xFF0000u);
    EXPECT_FALSE(fromStyle.Has(kBitStrokeWidth));

    // A bad presentation attribute leaves its own property unset and the others are still read
    // (visibility comes after stroke-width in table order).
    int32_t status = 0;
    const CZR_SvgStyleProperties fromAttributes =
        FirstChildStyle("<g fill=\"red\" stroke-width=\"wide\" visibility=\"hidden\"/>", &status);
    EXPECT_EQ(fromAttributes.fill.color.rgb, 0xFF0000u);
    EXPECT_FALSE(fromAttributes.Has(kBitStrokeWidth));
    EXPECT_FALSE(fromAttributes.Has(kBitVisible));

    // The style attribute wins over presentation attributes, as in CSS.
    const CZR_SvgStyleProperties both = FirstChildStyle("<g style=\"fill:red\" fill=\"blue\"/>");
    EXPECT_EQ(both.fill.color.rgb, 0xFF0000u);

    // Blanks around names and values are CSS's and mean nothing.
    const CZR_SvgStyleProperties blanks = FirstChildStyle("<g style=\"fill : red; stroke: blue ;opacity:0.5\"/>");
    EXPECT_TRUE(blanks.Has(kBitFillPaint));
    EXPECT_EQ(blanks.fill.color.rgb, 0xFF0000u);
    EXPECT_TRUE(blanks.Has(kBitStrokePaint));
    EXPECT_EQ(blanks.stroke.color.rgb, 0x0000FFu);
    EXPECT_DOUBLE_EQ(blanks.opacity, 0.5);
}

// Three failures are told apart: kSvgParseError for a value that cannot be read, kSvgBadReference
// for a clip-path or mask whose id names another kind of element (c is a rect, g a gradient), and
// kSvgAttributeAbsent for a property name the table does not have. A fill whose url() finds
// nothing and has no second paint counts as a parse error.
TEST(SvgValues, StylePropertyTable)
{
    CZR_SvgDocument document;
    const std::string svg = "<svg><defs><rect id=\"c\"/><linearGradient id=\"g\"/></defs></svg>";
    document.ReadMemory(svg.data(), svg.size());
    const struct {
        const char* name;
        const char* value;
        int32_t status;
    } cases[] = {
        {"display", "inline-table", kSvgOk},
        {"display", "flex", kSvgParseError},
        {"display", "inherit", kSvgOk},
        {"fill-rule", "evenodd", kSvgOk},
        {"fill-rule", "odd", kSvgParseError},
        {"font-style", "oblique", kSvgOk},
        {"font-style", "slanted", kSvgParseError},
        {"stroke-linecap", "square", kSvgOk},
        {"stroke-linecap", "flat", kSvgParseError},
        {"stroke-linejoin", "bevel", kSvgOk},
        {"stroke-linejoin", "pointy", kSvgParseError},
        {"text-anchor", "end", kSvgOk},
        {"text-anchor", "left", kSvgParseError},
        {"visibility", "collapse", kSvgOk},
        {"visibility", "gone", kSvgParseError},
        {"stroke-miterlimit", "8", kSvgOk},
        {"stroke-miterlimit", "x", kSvgParseError},
        {"opacity", "50%", kSvgOk},
        {"opacity", "half", kSvgParseError},
        {"stroke-width", "wide", kSvgParseError},
        {"font-size", "12pt", kSvgOk},
        {"fill", "url(#missing)", kSvgParseError},
        {"clip-path", "url(#c)", kSvgBadReference},
        {"mask", "url(#g)", kSvgBadReference},
        {"clip-path", "none", kSvgOk},
        {"color", "inherit", kSvgOk},
        {"no-such-property", "1", kSvgAttributeAbsent},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh style, so no value carries over from the row before, and the
        // document it is given is where url() ids are looked up.
        CZR_SvgStyleProperties style(&document);
        EXPECT_EQ(style.ApplyProperty(c.name, c.value), c.status) << c.name << ": " << c.value;
    }
    // Values the table sets.
    const CZR_SvgStyleProperties a = FirstChildStyle("<g opacity=\"50%\" font-weight=\"bolder\" stroke-dasharray=\"4 2 "
                                                     "1\" visibility=\"hidden\" display=\"none\"/>");
    EXPECT_DOUBLE_EQ(a.opacity, 0.5);
    EXPECT_EQ(a.fontWeight, 500);
    EXPECT_EQ(a.dashArray, (std::vector<double>{4, 2, 1, 4, 2, 1}));
    EXPECT_FALSE(a.Has(kBitVisible));
    EXPECT_FALSE(a.Has(kBitDisplayed));
    const CZR_SvgStyleProperties b = FirstChildStyle("<g font-weight=\"1200\" stroke-linejoin=\"bevel\"/>");
    // A weight above the range is held to 900 instead of being refused.
    EXPECT_EQ(b.fontWeight, 900);
    EXPECT_EQ(b.lineJoin, 0);
    int32_t status = 0;
    const CZR_SvgStyleProperties clip = FirstChildStyle("<rect clip-path=\"url(#c)\" fill=\"red\"/>", &status);
    // A clip path that is no clip path is an error of its own: the fill is read all the same.
    EXPECT_TRUE(clip.Has(kBitFillPaint));
}

// An empty root already has a full set of defaults. Its colour property is white while its fill is
// black, so the two must not be taken for one value, and there is no stroke although a stroke
// width is marked as set.
TEST(SvgValues, RootDefaultsEndWithAWhiteColour)
{
    CZR_SvgDocument document;
    const std::string svg = "<svg/>";
    document.ReadMemory(svg.data(), svg.size());
    // A reference into the document is enough here, as the document lives until the end of the
    // test.
    const CZR_SvgStyleProperties& root = document.root->style;
    EXPECT_EQ(root.color.rgb, 0xFFFFFFu);
    EXPECT_EQ(root.fill.kind, kPaintColor);
    EXPECT_EQ(root.fill.color.rgb, 0u);
    EXPECT_EQ(root.stroke.kind, kPaintNone);
    EXPECT_EQ(root.fontFamily, "sans-serif");
    EXPECT_TRUE(root.Has(kBitStrokeWidth) && root.Has(kBitTextAnchor) && root.Has(kBitClipPath));
}

} // namespace

} // namespace unity_SvgValuesTest
