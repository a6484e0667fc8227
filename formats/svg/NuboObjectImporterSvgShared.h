#pragma once
// What the parts of the SVG importer share: limits, and the small helpers of paint, outlines and
// dashes the drawing walk uses in each of them. Included only by the importer's own files.

#include "formats/svg/NuboObjectImporterSvg.h"


#include "document/NuboClipGroup.h"
#include "document/NuboFillRule.h"

#include "core/FilePath.h"
#include "core/Gradient.h"
#include "core/WideStringBuffer.h"
#include "document/LineStyle.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectGroupFolder.h"
#include "document/NuboObjectImage.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboPathNode.h"
#include "geometry/path/NuboSubPath.h"
#include "formats/svg/SvgDocument.h"
#include "formats/svg/SvgParser.h"
#include "imaging/Image.h"
#include "operations/clipper/ClipperBridge.h"
#include "platform/system/RegularFile.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <system_error>
#include <thread>
#include <typeinfo>

// Every file of the importer reads the reader's names unqualified.
using namespace zrsvgparser;

// A run of consecutive top-level elements: the children first to last of the root, or elements
// the reading handed over; what its worker drew of it and the ids it took.
struct CZR_NuboObjectImporterSvg::ApartRun {
    size_t first = 0;
    size_t last = 0;
    // Declared first, so that it goes after the elements whose path data it holds.
    std::unique_ptr<CZR_SvgPathArena> arena;
    std::vector<std::unique_ptr<CZR_SvgElement>> elements;
    size_t worker = 0;
    size_t outputBegin = 0;
    size_t outputEnd = 0;
    int32_t idBegin = 0;
    int32_t idEnd = 0;
    int32_t status = 0;
};

struct CZR_NuboObjectImporterSvg::ApartWorker {
    std::unique_ptr<CZR_NuboObjectImporterSvg> importer;
    CZR_NuboObject* standIn = nullptr;
    CZR_SvgDrawCallbacks callbacks;
};

// The reading hands the complete top-level elements of a large file over in runs while it goes
// on; threads of this drawing draw them, each with a worker importer at the root's state, which a
// scratch importer finds by walking the root's opening just as the import's own walk will. When
// the walk reaches the root's children, the rest are added as the last run, the walk's thread
// draws along and the runs are joined as DrawChildrenApart joins its own.
class CZR_NuboObjectImporterSvg::EarlyDrawing final : public CZR_SvgEarlyDrawer {
public:
    explicit EarlyDrawing(CZR_NuboObjectImporterSvg& importer) : m_importer(importer) {}
    ~EarlyDrawing() override { Abandon(); }
    EarlyDrawing(const EarlyDrawing&) = delete;
    EarlyDrawing& operator=(const EarlyDrawing&) = delete;

    bool Begin(CZR_SvgElement& root) override;
    void Take(std::vector<std::unique_ptr<CZR_SvgElement>> elements,
              std::unique_ptr<CZR_SvgPathArena> arena) override;
    void Abandon() override;
    // Whether runs of parent's children were handed over here.
    bool Holds(const CZR_SvgElement& parent) const { return m_began && &parent == m_rootElement; }
    // Draws the children of parent not handed over, waits for every run and joins them into the
    // importer's root.
    void Finish(CZR_SvgElement& parent, int32_t& status);
    // The scratch importer's walk reached the root's children: the workers start from its state.
    void Capture(const CZR_NuboObjectImporterSvg& scratch);

private:
    void Work(size_t worker);
    void StopThreads();

    CZR_NuboObjectImporterSvg& m_importer;
    CZR_SvgElement* m_rootElement = nullptr;
    bool m_began = false;
    std::vector<ApartWorker> m_workers;
    std::vector<NuboThreadObjectCounters> m_counters;
    std::deque<ApartRun> m_runs;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    size_t m_nextRun = 0;
    bool m_closed = false;
    bool m_stopping = false;
    std::exception_ptr m_failure;
};

namespace svgimport {


constexpr double kUnitsPerInch = 96.0;
// A mask lets through what lies under its content by the content's luminance times its opacity;
// content that lets less than a fifth through shows as a faint shade, not as a shape to cut (a
// fifth of dark artwork on white paper is already plainly seen).
constexpr double kMaskShowsFrom = 0.2;
// The size (document units) mask content is brought to while outlines' bands are made and areas
// taken out of it: large enough for the fixed precision of the offset, small enough that curves
// do not flatten into more points than a cut needs.
constexpr double kMaskBandSize = 100.0;
// How many areas dark mask content may take out of the content under it, how many outline nodes
// those takings may read in all and how many pairs of shapes may be looked at for them, so that a
// mask of very many or very large overlapping shapes cannot hold the import up.
constexpr size_t kMaxMaskErasures = 2000;
constexpr size_t kMaxMaskErasureNodes = 1000000;
constexpr size_t kMaxMaskErasurePairs = 10000000;
// How many outlines of mask content come in as bands in one import, for the same reason; later
// ones are left out.
constexpr size_t kMaxMaskBands = 2000;
constexpr double kPi = 3.14159265358979323846;
// How far outlines refitted after a nonzero fill may stray (document units).
constexpr double kNonZeroTolerance = 0.05;
constexpr double kArcSegmentAngle = 1.5717963267948964;
// Coordinates beyond this are taken for garbage: far inside what a double holds, so later
// transforms of the result cannot overflow either.
constexpr double kCoordinateLimit = 1e150;
constexpr COLORREF kWhite = 0xFFFFFF;

inline COLORREF ToColorRef(const CZR_SvgColor& color)
{
    if (color.kind == kColorCurrent)
        return 0;
    const uint32_t rgb = color.rgb;
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

inline void SetNameFromUtf8(CZR_NuboObject& object, const char* text)
{
    if (!text)
        text = "";
    // Ids are nearly always short and plain ASCII, which widens byte for byte straight into the
    // object's name.
    char16_t wide[64];
    size_t length = 0;
    while (length + 1 < std::size(wide) && text[length] != '\0' && static_cast<unsigned char>(text[length]) < 0x80) {
        wide[length] = static_cast<char16_t>(text[length]);
        ++length;
    }
    if (text[length] == '\0') {
        wide[length] = u'\0';
        object.SetNameText(wide);
    } else {
        WideStringBuffer name;
        name.AssignUtf8(text);
        object.SetName(name);
    }
}

inline bool IsIdentity(const CZR_Matrix2D& m)
{
    return m.A() == 1.0 && m.B() == 0.0 && m.C() == 0.0 && m.D() == 1.0 && m.E() == 0.0 && m.F() == 0.0;
}

inline bool Finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

// Whether the affine map keeps every point of box finite and within the coordinate limit. The
// terms of x' = a·x + c·y + e are largest at the corners, so the corners decide.
inline bool MapsFinitely(const CZR_Matrix2D& m, const PathBox& box)
{
    if (!m.IsFinite())
        return false;
    for (double x : {box.minX, box.maxX})
        for (double y : {box.minY, box.maxY}) {
            const double ax = m.A() * x;
            const double cy = m.C() * y;
            const double bx = m.B() * x;
            const double dy = m.D() * y;
            const double outX = ax + cy + m.E();
            const double outY = bx + dy + m.F();
            if (!(std::fabs(outX) < kCoordinateLimit && std::fabs(outY) < kCoordinateLimit && std::isfinite(ax) &&
                  std::isfinite(cy) && std::isfinite(bx) && std::isfinite(dy)))
                return false;
        }
    return true;
}

// A shape counts as drawn when one sub-path has more than one anchor (more than two when closed,
// where the last anchor repeats the first).
// The widest stroke the object's shapes draw (document units), 0 without any.
inline double WidestStroke(const CZR_NuboObject& object)
{
    if (object.GetChildCount() == 0) {
        int32_t type = kStrokeNone;
        double width = 0.0;
        if (object.GetStrokeType(type) != kResultOne || type == kStrokeNone ||
            object.GetStrokeWidth(width) != kResultOne || !std::isfinite(width))
            return 0.0;
        return std::max(width, 0.0);
    }
    double widest = 0.0;
    for (const auto& child : object.GetChildren())
        widest = std::max(widest, WidestStroke(*child));
    return widest;
}

inline bool IsDrawn(const CZR_NuboPathList& list)
{
    for (const CZR_NuboSubPath* subPath : list.SubPaths()) {
        size_t anchors = 0;
        for (const auto& node : subPath->Nodes())
            if (node->IsAnchor())
                ++anchors;
        if (anchors > (subPath->closed ? 2u : 1u))
            return true;
    }
    return false;
}

// A quarter of the circle about (cx, cy) from the angle at, turning by +90 degrees.
inline void QuarterCircle(CZR_NuboSubPath& subPath, double cx, double cy, double r, double at)
{
    constexpr double kHandle = 0.5522847498307936;
    const double c0 = std::cos(at), s0 = std::sin(at);
    const double c1 = -s0, s1 = c0;
    subPath.CubicTo(cx + r * (c0 - kHandle * s0), cy + r * (s0 + kHandle * c0), cx + r * (c1 + kHandle * c0),
                    cy + r * (s1 + kHandle * s0), cx + r * c1, cy + r * s1);
}

// A stroke with round or square caps whose every sub-path is shorter than its width draws only
// its caps: a dot the width of the line (SVG draws even a line of no length so). The shape takes
// the outline of those caps, filled with the line's paint, so the dot is what gets cut; anything
// longer keeps its line. False when the shape is no such stroke.
inline bool StrokeDotsAsOutlines(CZR_NuboObjectShape& shape, double width, const std::vector<const CZR_NuboSubPath*>& loneMoves)
{
    int32_t stroke = kStrokeNone, cap = 0;
    if (!(width > 0.0) || !std::isfinite(width) || shape.GetStrokeType(stroke) != kResultOne ||
        stroke != kStrokeColor || shape.GetLineCap(cap) != kResultOne || (cap != 1 && cap != 2))
        return false;
    CZR_NuboPathList& list = shape.OwnPathList();
    struct Dot {
        double x0, y0, x1, y1;
    };
    std::vector<Dot> dots;
    for (const CZR_NuboSubPath* subPath : list.SubPaths()) {
        // A lone move draws nothing, caps or not; a line whose ends met is one node by now.
        if (!subPath->FirstNode())
            return false;
        if (std::find(loneMoves.begin(), loneMoves.end(), subPath) != loneMoves.end())
            continue;
        const double x0 = subPath->FirstNode()->x, y0 = subPath->FirstNode()->y;
        double minX = x0, maxX = x0, minY = y0, maxY = y0;
        for (const auto& node : subPath->Nodes()) {
            minX = std::min(minX, node->x);
            maxX = std::max(maxX, node->x);
            minY = std::min(minY, node->y);
            maxY = std::max(maxY, node->y);
        }
        if (!(std::hypot(maxX - minX, maxY - minY) < width / 2.0))
            return false;
        dots.push_back({x0, y0, subPath->LastNode()->x, subPath->LastNode()->y});
    }
    if (dots.empty())
        return false;
    const double r = width / 2.0;
    list.Clear();
    for (const Dot& dot : dots) {
        const double length = std::hypot(dot.x1 - dot.x0, dot.y1 - dot.y0);
        // A line of no length points along the x axis.
        const double dx = length > 0.0 ? (dot.x1 - dot.x0) / length : 1.0;
        const double dy = length > 0.0 ? (dot.y1 - dot.y0) / length : 0.0;
        const double nx = -dy * r, ny = dx * r;
        if (cap == 2) {
            const double ax = dot.x0 - dx * r, ay = dot.y0 - dy * r, bx = dot.x1 + dx * r, by = dot.y1 + dy * r;
            list.BeginSubPath(ax + nx, ay + ny, CZR_NuboPathList::kEndClose, 4);
            list.LineTo(ax - nx, ay - ny);
            list.LineTo(bx - nx, by - ny);
            list.LineTo(bx + nx, by + ny);
        } else {
            const double at = std::atan2(dy, dx);
            list.BeginSubPath(dot.x1 - nx, dot.y1 - ny, CZR_NuboPathList::kEndClose, 13);
            CZR_NuboSubPath* subPath = list.CurrentSubPath();
            QuarterCircle(*subPath, dot.x1, dot.y1, r, at - kPi / 2.0);
            QuarterCircle(*subPath, dot.x1, dot.y1, r, at);
            list.LineTo(dot.x0 + nx, dot.y0 + ny);
            QuarterCircle(*subPath, dot.x0, dot.y0, r, at + kPi / 2.0);
            QuarterCircle(*subPath, dot.x0, dot.y0, r, at + kPi);
        }
        list.EndSubPath(CZR_NuboPathList::kEndClose);
    }
    COLORREF color = 0;
    double alpha = 1.0;
    shape.GetStrokeColor(color);
    shape.GetStrokeAlpha(alpha);
    shape.SetFillColor(color);
    shape.SetFillType(kFillColor);
    shape.SetFillAlpha(alpha);
    shape.SetStrokeType(kStrokeNone);
    return true;
}

inline bool IsWithin(const CZR_NuboObject* object, const CZR_NuboObject* subtree)
{
    for (const CZR_NuboObject* up = object; up; up = up->GetParent())
        if (up == subtree)
            return true;
    return false;
}

// The line style with these lengths from the user's line-style group, added when it has none equal.
inline CZR_NuboLineStyle* ShareLineStyle(const double* lengths, size_t count, bool custom)
{
    CZR_NuboLineStyleGroup* group = GetUserLineStyleGroup();
    if (!group)
        return nullptr;
    auto style = std::make_unique<CZR_NuboLineStyle>();
    style->custom = custom;
    style->count = static_cast<int32_t>(std::min<size_t>(count, kLineStyleSlots));
    std::copy(lengths, lengths + style->count, style->lengths);
    if (CZR_NuboLineStyle* equal = group->FindEqual(*style))
        return equal;
    CZR_NuboLineStyle* added = style.get();
    group->AddStyle(std::move(style));
    return added;
}

// No dash or gap of a pattern is shorter than this (document units).
constexpr double kShortestDash = 1.0;
// Where a pattern has to go on from one dash into the next without a gap, they are parted by a
// gap this short (document units): no drawing shows it, and the pattern keeps its period.
constexpr double kDashJoin = 1e-3;

// The pattern (dash and gap pairs, each at least kShortestDash) changed so that, begun at the
// outline's start, it draws what the pattern begun offset before the start draws: the model's
// dashes have no phase of their own. Turned to the dash or gap the offset falls in, the first
// piece of that dash or gap stands last and the rest first. A dash cut in two this way is put
// together again across a gap of kDashJoin; the start of a gap is the end of the dash before it,
// of which a piece of kDashJoin stands first. An offset within a gap's length of a dash start
// (closer than to the gap's start), a piece shorter than kShortestDash, or a pattern with no room
// for the two added lengths, go to the nearest start of a dash or gap that can be shown.
inline void StartDashesAt(std::vector<double>& lengths, double offset)
{
    const size_t count = lengths.size();
    double period = 0.0;
    for (double length : lengths)
        period += length;
    if (count < 2 || count % 2 != 0 || !(period > 0.0) || !std::isfinite(period))
        return;
    double phase = std::fmod(offset, period);
    if (phase < 0.0)
        phase += period;
    // The dash or gap the phase falls in, and how far into it.
    size_t at = 0;
    double into = phase;
    while (at + 1 < count && into >= lengths[at]) {
        into -= lengths[at];
        ++at;
    }
    into = std::clamp(into, 0.0, lengths[at]);
    double rest = lengths[at] - into;
    const bool roomForJoin = count + 2 <= static_cast<size_t>(kLineStyleLengths);
    auto turnedTo = [&](size_t index) {
        std::vector<double> turned(count);
        for (size_t i = 0; i < count; ++i)
            turned[i] = lengths[(index + i) % count];
        return turned;
    };
    // A piece of a gap too short to stand alone goes to its neighbour.
    if (at % 2 == 1 && rest > 0.0 && rest <= kDashJoin)
        rest = 0.0;
    if (at % 2 == 0 && into > 0.0 && rest > 0.0 && (into < kShortestDash + kDashJoin || rest < kShortestDash))
        (into < rest ? into : rest) = 0.0;
    if (rest == 0.0) {
        at = (at + 1) % count;
        into = 0.0;
        rest = lengths[at];
    }
    if (into == 0.0 && at % 2 == 0) {
        lengths = turnedTo(at);
        return;
    }
    if (at % 2 == 1 && into > 0.0 && roomForJoin) {
        // Inside a gap: a dash too short to see, the rest of the gap, and the gap's first piece
        // last, so every dash stands where the offset puts it.
        std::vector<double> turned = turnedTo(at);
        turned.front() = rest - kDashJoin;
        turned.insert(turned.begin(), kDashJoin);
        turned.push_back(into);
        lengths = std::move(turned);
        return;
    }
    const bool dashBeforeFits = lengths[(at + count - 1) % count] >= kShortestDash + 3.0 * kDashJoin;
    if (!roomForJoin || (at % 2 == 1 && !dashBeforeFits)) {
        // The nearest dash start instead.
        const size_t next = (at + 2 - at % 2) % count;
        const size_t previous = at - at % 2;
        const double toNext = at % 2 == 0 ? rest + lengths[at + 1] : rest;
        const double toPrevious = at % 2 == 0 ? into : into + lengths[previous];
        lengths = turnedTo(toNext < toPrevious ? next : previous);
        return;
    }
    std::vector<double> turned = turnedTo(at);
    if (at % 2 == 0) {
        // Within a dash: its rest first, its first piece last.
        turned.front() = rest;
        turned.push_back(into - kDashJoin);
        turned.push_back(kDashJoin);
    } else {
        // At a gap's start: the dash before it ends with the pattern's first piece.
        turned.insert(turned.begin(), kDashJoin);
        turned.back() -= 2.0 * kDashJoin;
        turned.push_back(kDashJoin);
    }
    lengths = std::move(turned);
}

// The two numbers after ".PERF" (".a.b", each up to 31 digits), in points: dash and gap in
// document units, 4 and 4 when either is missing or 0.
inline void ReadPerforation(std::string_view rest, double lengths[2])
{
    lengths[0] = lengths[1] = 4.0;
    double values[2] = {};
    size_t pos = 0;
    for (double& value : values) {
        if (pos >= rest.size() || rest[pos] != '.')
            return;
        const size_t start = ++pos;
        while (pos < rest.size() && rest[pos] >= '0' && rest[pos] <= '9')
            ++pos;
        const size_t digits = pos - start;
        if (digits == 0 || digits > 31)
            return;
        std::from_chars(rest.data() + start, rest.data() + pos, value);
    }
    if (values[0] == 0.0 || values[1] == 0.0)
        return;
    for (int i = 0; i < 2; ++i)
        lengths[i] = std::floor(values[i] * kUnitsPerInch / 72.0 + 0.5);
}

// Opens a regular file for reading; a FIFO, device or folder is refused without blocking.
inline FILE* OpenRegularFile(const FilePath& path)
{
    if (path.IsEmpty())
        return nullptr;
    // The parser reads no more than this of any document; a larger file is refused at once.
    nubo::system::RegularFileOptions options;
    options.maxBytes = kMaxInflatedBytes;
    nubo::system::RegularFileReader reader;
    if (reader.Open(path.GetNativePath(), options) != 0)
        return nullptr;
    return reader.ReleaseAsStream();
}

} // namespace svgimport
