/*
 * Builds the cut lines of a jigsaw puzzle as one unfilled shape. Generate draws a jittered grid of
 * whole-number positions and lays a wavy line along each interior position, two cubics for each
 * piece edge. AddKnobs then rewrites each pair of cubics as four with a knob in the middle, and
 * BuildShape adds the frame and writes the knobbed lines into sub-paths. The stages pass their
 * data through the member lists, so they must run in that order. The random draws are taken in a
 * fixed sequence, and moving one changes the puzzle a given seed produces.
 */
#include "operations/generators/NuboPuzzleGenerator.h"

#include "core/DocumentUnits.h"
#include "core/ProgramRandom.h"
#include "document/NuboObject.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

#include <cmath>

namespace {

using Cubic = CZR_NuboPuzzleGenerator::Cubic;

// An integer from -a to a.
long RandomOffset(long a)
{
    // With a = 3 the remainder runs from 0 to 6 and the result from -3 to 3. An amplitude of 0
    // gives 0 but still uses up one draw; a must not be negative.
    return static_cast<long>(ProgramRand()) % (2 * a + 1) - a;
}

PointD Mid(const PointD& a, const PointD& b)
{
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

double Distance(const PointD& a, const PointD& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// from + f (to - from); from itself when the two coincide.
PointD Toward(const PointD& from, const PointD& to, double f)
{
    if (from.x == to.x && from.y == to.y)
        return from;
    return {from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)};
}

// The point on the line through at, away from away, at the distance of keep from at.
PointD AwayFrom(const PointD& at, const PointD& away, const PointD& keep)
{
    // The result continues the line from away through at, at the length the keep handle had. For
    // at (0, 0), away (3, 4) and keep (0, 10), d is 5, k is 2 and the result is (-6, -8).
    const double d = Distance(at, away);
    if (d == 0.0)
        return at;
    const double k = Distance(at, keep) / d;
    return {at.x + (at.x - away.x) * k, at.y + (at.y - away.y) * k};
}

Cubic FirstHalf(const Cubic& c)
{
    // De Casteljau's construction at parameter 0.5: three rounds of midpoints give the controls of
    // the half, and the last midpoint lies on the curve itself.
    const PointD a = Mid(c.start, c.control1);
    const PointD b = Mid(c.control1, c.control2);
    const PointD d = Mid(c.control2, c.end);
    const PointD ab = Mid(a, b);
    const PointD bd = Mid(b, d);
    return {c.start, a, ab, Mid(ab, bd)};
}

Cubic SecondHalf(const Cubic& c)
{
    // The same midpoints as in FirstHalf, read from the other end, so the start here equals the
    // end FirstHalf gives for the same curve.
    const PointD a = Mid(c.start, c.control1);
    const PointD b = Mid(c.control1, c.control2);
    const PointD d = Mid(c.control2, c.end);
    const PointD ab = Mid(a, b);
    const PointD bd = Mid(b, d);
    return {Mid(ab, bd), bd, d, c.end};
}

// The integer amplitude, or -1 when it cannot be one.
long Amplitude(double value)
{
    // The range is checked before the cast because converting NaN or an oversized double to an
    // integer is undefined. A value such as 0.9 becomes 0, which means no jitter and is not an
    // error.
    const double a = std::trunc(value);
    if (!std::isfinite(a) || a < 0.0 || a > 1.0e6)
        return -1;
    return static_cast<long>(a);
}

// Positions 0 .. count: the inner ones jittered around multiples of the piece size.
std::vector<long> Positions(int32_t count, double piece, long jitter, double total)
{
    std::vector<long> out(static_cast<size_t>(count) + 1, 0);
    double p = 0.0;
    for (int32_t i = 1; i < count; ++i) {
        p += piece;
        // The jitter is added to the running multiple and not kept in p, so offsets do not build
        // up: with a piece of 100 and a jitter of 5 the third position stays within 295 to 305.
        out[static_cast<size_t>(i)] = static_cast<long>(std::trunc(static_cast<double>(RandomOffset(jitter)) + p));
    }
    out[static_cast<size_t>(count)] = static_cast<long>(std::trunc(total));
    return out;
}

} // namespace

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboPuzzleGenerator::Generate(const CZR_NuboPuzzleSettings& settings)
{
    // The lists are emptied before any check, so a rejected call leaves no lines from an earlier
    // one.
    m_settings = settings;
    m_vertical.clear();
    m_horizontal.clear();
    m_knobbedVertical.clear();
    m_knobbedHorizontal.clear();
    const CZR_NuboPuzzleSettings& s = m_settings;
    if (s.columns < 1 || s.rows < 1 || s.columns > kMaxPieces || s.rows > kMaxPieces)
        return nullptr;
    // The comparisons are written negated so that NaN, for which every comparison is false, is
    // rejected too.
    if (!(s.width > 0.0) || !(s.height > 0.0) || !(s.width <= kMaxSide) || !(s.height <= kMaxSide) ||
        !(s.cornerRadius >= 0.0) || !std::isfinite(s.cornerRadius))
        return nullptr;
    const double w = s.width * kUnitsPerInch;
    const double h = s.height * kUnitsPerInch;
    m_pieceWidth = s.width / s.columns * kUnitsPerInch;
    m_pieceHeight = s.height / s.rows * kUnitsPerInch;
    // A column jitter of 0.5 on a piece 200 units wide allows 0.5 * 0.1 * 200 = 10 units either
    // way. The bulge amplitudes below are 15 % of the piece, here 30 units.
    const long cj = Amplitude(s.columnJitter * 0.1 * m_pieceWidth);
    const long rj = Amplitude(s.rowJitter * 0.1 * m_pieceHeight);
    const long av = Amplitude(m_pieceWidth * 0.15);
    const long ah = Amplitude(m_pieceHeight * 0.15);
    if (cj < 0 || rj < 0 || av < 0 || ah < 0)
        return nullptr;
    const std::vector<long> xs = Positions(s.columns, m_pieceWidth, cj, w);
    const std::vector<long> ys = Positions(s.rows, m_pieceHeight, rj, h);

    for (int32_t i = 1; i < s.columns; ++i) {
        Line line;
        const double x = static_cast<double>(xs[static_cast<size_t>(i)]);
        for (int32_t j = 0; j < s.rows; ++j) {
            const double y0 = static_cast<double>(ys[static_cast<size_t>(j)]);
            const double y1 = static_cast<double>(ys[static_cast<size_t>(j) + 1]);
            const double ph = y1 - y0;
            const double m = y0 + 0.5 * ph;
            const double shift = x + static_cast<double>(RandomOffset(av));
            // Each edge starts and ends on the grid corners, so vertical and horizontal lines meet
            // exactly there. The controls next to the corners and the middle lie straight above or
            // below them, which keeps the line smooth where its cubics join.
            line.push_back({{x, y0}, {x, y0 + 0.2 * ph}, {shift, m - 0.2 * ph}, {shift, m}});
            line.push_back({{shift, m}, {shift, m + 0.2 * ph}, {x, y1 - 0.2 * ph}, {x, y1}});
        }
        m_vertical.push_back(std::move(line));
    }
    for (int32_t j = 1; j < s.rows; ++j) {
        Line line;
        const double y = static_cast<double>(ys[static_cast<size_t>(j)]);
        for (int32_t k = 0; k < s.columns; ++k) {
            const double x0 = static_cast<double>(xs[static_cast<size_t>(k)]);
            const double x1 = static_cast<double>(xs[static_cast<size_t>(k) + 1]);
            const double pw = x1 - x0;
            const double m = x0 + 0.5 * pw;
            const double shift = y + static_cast<double>(RandomOffset(ah));
            line.push_back({{x0, y}, {x0 + 0.2 * pw, y}, {m - 0.2 * pw, shift}, {m, shift}});
            line.push_back({{m, shift}, {m + 0.2 * pw, shift}, {x1 - 0.2 * pw, y}, {x1, y}});
        }
        m_horizontal.push_back(std::move(line));
    }
    // BuildShape reads only the knobbed lists, so this has to come first.
    AddKnobs();
    std::unique_ptr<CZR_NuboObjectShape> shape = BuildShape();
    if (shape)
        shape->Refresh(0);
    return shape;
}

void CZR_NuboPuzzleGenerator::AddKnobs()
{
    // The knobbed lines are appended, which relies on Generate having emptied those lists.
    for (const Line& line : m_vertical)
        KnobVerticalLine(line);
    for (const Line& line : m_horizontal)
        KnobHorizontalLine(line);
}

void CZR_NuboPuzzleGenerator::KnobVerticalLine(const Line& line)
{
    KnobLine(line, true);
}

void CZR_NuboPuzzleGenerator::KnobHorizontalLine(const Line& line)
{
    KnobLine(line, false);
}

void CZR_NuboPuzzleGenerator::KnobLine(const Line& line, bool vertical)
{
    Line knobbed;
    // Cubics are taken in pairs, one pair for each piece edge: a line along three rows has 6
    // cubics here and leaves with 12.
    for (size_t i = 0; i + 1 < line.size(); i += 2) {
        const Cubic& a = line[i];
        const Cubic& b = line[i + 1];
        Cubic l = FirstHalf(a);
        Cubic r = SecondHalf(b);
        // The knob points away from the edge's bulge. With the corner at x = 100, the middle at 90
        // and a piece width of 200, the tip lies at 90 + 60 = 150. An edge without a bulge gets
        // its knob on the negative side.
        PointD tip = a.end;
        if (vertical)
            tip.x += a.start.x > a.end.x ? 0.3 * m_pieceWidth : -0.3 * m_pieceWidth;
        else
            tip.y += a.start.y > a.end.y ? 0.3 * m_pieceHeight : -0.3 * m_pieceHeight;
        const double neck = Distance(l.end, r.start);
        Cubic k1{l.end, {}, {}, tip};
        Cubic k2{tip, {}, {}, r.start};
        const int r1 = ProgramRand() % 21 - 10;
        // The control lies 30 to 50 % of the way from the opposite end of the neck to the tip, so
        // that both sides lean inwards before the head widens.
        k1.control1 = Toward(r.start, tip, 0.4 + r1 / 100.0);
        const int r2 = ProgramRand() % 11 - 5;
        const int r3 = ProgramRand() % 31 - 15;
        const int r4 = ProgramRand() % 31 - 15;
        if (vertical) {
            // The two controls lie on opposite sides of the tip, each 0.85 to 1.15 neck widths
            // along the edge, which rounds the head. r2 tilts it by up to 5 units, whatever the
            // piece size.
            k1.control2 = {tip.x + r2, tip.y - (1 + r3 / 100.0) * neck};
            k2.control1 = {tip.x - r2, tip.y + (1 + r4 / 100.0) * neck};
        } else {
            k1.control2 = {tip.x - (1 + r3 / 100.0) * neck, tip.y + r2};
            k2.control1 = {tip.x + (1 + r4 / 100.0) * neck, tip.y - r2};
        }
        const int r5 = ProgramRand() % 21 - 10;
        k2.control2 = Toward(l.end, tip, 0.4 + r5 / 100.0);
        // Smooth joints at the neck.
        l.control2 = AwayFrom(l.end, k1.control1, l.control2);
        // The handle is turned into line with the knob's control but keeps its length, so
        // k2.control2 must be set before this.
        r.control1 = AwayFrom(r.start, k2.control2, r.control1);
        // Each cubic starts where the one before it ends. BuildShape depends on this, as it writes
        // only the very first start point.
        knobbed.insert(knobbed.end(), {l, k1, k2, r});
    }
    (vertical ? m_knobbedVertical : m_knobbedHorizontal).push_back(std::move(knobbed));
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboPuzzleGenerator::BuildShape() const
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    CZR_NuboPathList& list = shape->OwnPathList();
    const ShapeRect rect{0.0, 0.0, m_settings.width * kUnitsPerInch, m_settings.height * kUnitsPerInch};
    if (m_settings.cornerRadius == 0.0)
        list.AddRectangle(rect);
    else
        list.AddRoundedRectangle(m_settings.cornerRadius * kUnitsPerInch, rect);
    for (const std::vector<Line>* lines : {&m_knobbedVertical, &m_knobbedHorizontal})
        for (const Line& line : *lines) {
            // An empty line has no front to start from.
            if (line.empty())
                continue;
            auto subPath = std::make_unique<CZR_NuboSubPath>();
            subPath->MoveTo(line.front().start.x, line.front().start.y);
            for (const Cubic& c : line)
                subPath->CubicTo(c.control1.x, c.control1.y, c.control2.x, c.control2.y, c.end.x, c.end.y);
            // The list owns the sub-path only when it accepts it; otherwise the unique_ptr still
            // frees it.
            if (list.AddSubPath(subPath.get()))
                subPath.release();
        }
    shape->SetStrokeColor(0);
    shape->SetFillColor(0xFFFFFF);
    shape->SetFillType(kFillNone);
    return shape;
}
