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

using namespace zrsvgparser;

double SvgImportResolution = 96.0;

namespace {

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

COLORREF ToColorRef(const CZR_SvgColor& color)
{
    if (color.kind == kColorCurrent)
        return 0;
    const uint32_t rgb = color.rgb;
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

void SetNameFromUtf8(CZR_NuboObject& object, const char* text)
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

bool IsIdentity(const CZR_Matrix2D& m)
{
    return m.A() == 1.0 && m.B() == 0.0 && m.C() == 0.0 && m.D() == 1.0 && m.E() == 0.0 && m.F() == 0.0;
}

bool Finite(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

// Whether the affine map keeps every point of box finite and within the coordinate limit. The
// terms of x' = a·x + c·y + e are largest at the corners, so the corners decide.
bool MapsFinitely(const CZR_Matrix2D& m, const PathBox& box)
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
double WidestStroke(const CZR_NuboObject& object)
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

bool IsDrawn(const CZR_NuboPathList& list)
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
void QuarterCircle(CZR_NuboSubPath& subPath, double cx, double cy, double r, double at)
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
bool StrokeDotsAsOutlines(CZR_NuboObjectShape& shape, double width, const std::vector<const CZR_NuboSubPath*>& loneMoves)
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

bool IsWithin(const CZR_NuboObject* object, const CZR_NuboObject* subtree)
{
    for (const CZR_NuboObject* up = object; up; up = up->GetParent())
        if (up == subtree)
            return true;
    return false;
}

// The line style with these lengths from the user's line-style group, added when it has none equal.
CZR_NuboLineStyle* ShareLineStyle(const double* lengths, size_t count, bool custom)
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
void StartDashesAt(std::vector<double>& lengths, double offset)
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
void ReadPerforation(std::string_view rest, double lengths[2])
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
FILE* OpenRegularFile(const FilePath& path)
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

} // namespace

CZR_NuboObjectImporterSvg::CZR_NuboObjectImporterSvg()
{
    Reset();
}

CZR_NuboObjectImporterSvg::~CZR_NuboObjectImporterSvg() = default;

void CZR_NuboObjectImporterSvg::Reset()
{
    m_root.reset();
    for (int mode = 0; mode < 2; ++mode) {
        m_groups[mode].clear();
        m_elements[mode].clear();
    }
    m_modes.assign(1, 0);
    m_paints.assign(1, CZR_SvgPaintState{});
    m_matrices.clear();
    m_clips.clear();
    m_transformPending = false;
    m_resolutionX = m_resolutionY = SvgImportResolution;
    m_viewBoxSeen = false;
    std::fill(m_rootViewBox, m_rootViewBox + 4, 0.0);
    m_regMarks = nullptr;
    m_closedPatternGroup.reset();
    m_patternsDrawing.clear();
    m_patternObjects = 0;
    m_maskErasers.clear();
    m_maskBands = 0;
    for (CZR_SvgLength& length : m_viewport)
        length = CZR_SvgLength{};
}

// ---- Import -------------------------------------------------------------------------------------------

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


std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterSvg::ImportFromParser(bool fromFile, FILE* file,
                                                                            const char* buffer, size_t length,
                                                                            uint32_t flags)
{
    m_flags = flags;
    m_textsLeftOut = 0;
    m_drewApart = false;
    m_drewWhileReading = false;
    const double saved = SvgImportResolution;
    if (flags & kImportUserUnits72)
        SvgImportResolution = 72.0;
    else if (flags & kImportUserUnits96)
        SvgImportResolution = 96.0;
    bool read = false;
    {
        // Declared before the parser: the document it reads may hand over elements until it goes.
        EarlyDrawing early(*this);
        // The reader's tree is dropped before the result is built: the walk is over, and a large
        // file's tree and objects need not be held at once.
        CZR_SvgParser parser;
        Prepare(parser);
        parser.SetDocumentFolder(m_documentFolder);
        if (m_drawThreads != 1) {
            parser.SetEarlyDrawer(&early);
            m_early = &early;
        }
        // Nothing is taken from the tree after the walk: its shapes go as they are drawn, and the
        // objects made of them reuse their memory.
        parser.SetReleaseWhileDrawing(true);
        read = fromFile ? parser.ReadFile(file) : parser.ReadMemory(buffer, length);
        m_readStatus = parser.GetReadStatus();
        // A document beyond the reader's limits is refused whole.
        if (m_readStatus == kSvgTooLarge)
            read = false;
        m_parser = nullptr;
        m_early = nullptr;
        m_paints.assign(1, CZR_SvgPaintState{});
    }
    std::unique_ptr<CZR_NuboObject> result = read ? Build(flags) : nullptr;
    SvgImportResolution = saved;
    // What the walk left open (a reading that stopped inside groups) is dropped with the parser.
    for (int mode = 0; mode < 2; ++mode) {
        m_elements[mode].clear();
        m_groups[mode].clear();
    }
    m_root.reset();
    m_regMarks = nullptr;
    m_maskErasers.clear();
    return result;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterSvg::Import(const FilePath& path, uint32_t flags)
{
    FILE* file = OpenRegularFile(path);
    if (!file)
        return nullptr;
    // Pictures the file names relatively lie beside it.
    const FilePath folder(path.GetFolder(false));
    m_documentFolder = folder.IsEmpty() ? std::string() : folder.GetNativePath();
    std::unique_ptr<CZR_NuboObject> result = ImportFromParser(true, file, nullptr, 0, flags);
    m_documentFolder.clear();
    if (result) {
        const std::u16string fileName = path.GetFileName(false);
        const WideStringBuffer name(fileName.c_str());
        result->SetName(name);
        result->SetLibrary(name);
    }
    return result;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterSvg::ImportMemory(const char* buffer, size_t length,
                                                                        uint32_t flags)
{
    if (!buffer)
        return nullptr;
    return ImportFromParser(false, nullptr, buffer, length, flags);
}

bool CZR_NuboObjectImporterSvg::Probe(const FilePath& path)
{
    FILE* file = OpenRegularFile(path);
    if (!file)
        return false;
    CZR_SvgParser parser;
    return parser.CheckFile(file);
}

void CZR_NuboObjectImporterSvg::Prepare(CZR_SvgParser& parser)
{
    Reset();
    m_parser = &parser;
    FillCallbacks(parser.Callbacks());
}

void CZR_NuboObjectImporterSvg::FillCallbacks(CZR_SvgDrawCallbacks& cb)
{
    using Self = CZR_NuboObjectImporterSvg;
    SetEmptySvgCallbacks(cb);
    cb.user = this;
    cb.BeginGroup = [](void* u, double opacity, const char* id, const CZR_SvgStyleProperties& style) {
        static_cast<Self*>(u)->BeginGroup(opacity, id, &style);
    };
    cb.EndGroup = [](void* u, double opacity) { static_cast<Self*>(u)->EndGroup(opacity); };
    cb.BeginElement = [](void* u, const char* id, const CZR_SvgStyleProperties& style) {
        static_cast<Self*>(u)->BeginElement(id, &style);
    };
    cb.EndElement = [](void* u) { static_cast<Self*>(u)->EndElement(); };
    cb.SetFillRule = [](void* u, int32_t rule) { static_cast<Self*>(u)->SetFillRule(rule); };
    cb.MoveTo = [](void* u, double x, double y) { static_cast<Self*>(u)->MoveTo(x, y); };
    cb.ExpectPoints = [](void* u, size_t points) { static_cast<Self*>(u)->ExpectPoints(points); };
    cb.LineTo = [](void* u, double x, double y) { static_cast<Self*>(u)->LineTo(x, y); };
    cb.CurveTo = [](void* u, double x1, double y1, double x2, double y2, double x, double y) {
        static_cast<Self*>(u)->CurveTo(x1, y1, x2, y2, x, y);
    };
    cb.QuadraticCurveTo = [](void* u, double x1, double y1, double x, double y) {
        static_cast<Self*>(u)->QuadraticCurveTo(x1, y1, x, y);
    };
    cb.ArcTo = [](void* u, double rx, double ry, double rotation, int32_t large, int32_t sweep, double x, double y) {
        static_cast<Self*>(u)->ArcTo(rx, ry, rotation, large, sweep, x, y);
    };
    cb.ClosePath = [](void* u) { static_cast<Self*>(u)->ClosePath(); };
    cb.SetColor = [](void* u, const CZR_SvgColor& color) { static_cast<Self*>(u)->SetColor(color); };
    cb.SetFillOpacity = [](void* u, double value) { static_cast<Self*>(u)->SetFillOpacity(value); };
    cb.SetFillPaint = [](void* u, const CZR_SvgPaint& paint) { static_cast<Self*>(u)->SetFillPaint(paint); };
    cb.SetDashArray = [](void* u, const double* values, int32_t count) {
        static_cast<Self*>(u)->SetDashArray(values, count);
    };
    cb.SetDashOffset = [](void* u, const CZR_SvgLength& offset) { static_cast<Self*>(u)->SetDashOffset(offset); };
    cb.SetLineCap = [](void* u, int32_t cap) { static_cast<Self*>(u)->SetLineCap(cap); };
    cb.SetLineJoin = [](void* u, int32_t join) { static_cast<Self*>(u)->SetLineJoin(join); };
    cb.SetMiterLimit = [](void* u, double limit) { static_cast<Self*>(u)->SetMiterLimit(limit); };
    cb.SetStrokeOpacity = [](void* u, double value) { static_cast<Self*>(u)->SetStrokeOpacity(value); };
    cb.SetStrokePaint = [](void* u, const CZR_SvgPaint& paint) { static_cast<Self*>(u)->SetStrokePaint(paint); };
    cb.SetStrokeWidth = [](void* u, const CZR_SvgLength& width) { static_cast<Self*>(u)->SetStrokeWidth(width); };
    cb.SetVisibility = [](void* u, int32_t visible) { static_cast<Self*>(u)->SetVisibility(visible); };
    cb.Transform = [](void* u, double a, double b, double c, double d, double e, double f) {
        static_cast<Self*>(u)->Transform(a, b, c, d, e, f);
    };
    cb.ApplyViewBox = [](void* u, double x, double y, double w, double h, uint32_t aspect, const CZR_SvgLength& vx,
                         const CZR_SvgLength& vy, const CZR_SvgLength& vw, const CZR_SvgLength& vh) {
        static_cast<Self*>(u)->ApplyViewBox(x, y, w, h, aspect, vx, vy, vw, vh);
    };
    cb.SetViewportDimension = [](void* u, const CZR_SvgLength& w, const CZR_SvgLength& h) {
        static_cast<Self*>(u)->SetViewportDimension(w, h);
    };
    cb.DrawLine = [](void* u, const CZR_SvgLength& x1, const CZR_SvgLength& y1, const CZR_SvgLength& x2,
                     const CZR_SvgLength& y2) { static_cast<Self*>(u)->DrawLine(x1, y1, x2, y2); };
    cb.DrawEllipse = [](void* u, const CZR_SvgLength& cx, const CZR_SvgLength& cy, const CZR_SvgLength& rx,
                        const CZR_SvgLength& ry) { static_cast<Self*>(u)->DrawEllipse(cx, cy, rx, ry); };
    cb.DrawRect = [](void* u, const CZR_SvgLength& x, const CZR_SvgLength& y, const CZR_SvgLength& w,
                     const CZR_SvgLength& h, const CZR_SvgLength& rx,
                     const CZR_SvgLength& ry) { static_cast<Self*>(u)->DrawRect(x, y, w, h, rx, ry); };
    cb.DrawText = [](void* u, const CZR_SvgLength& x, const CZR_SvgLength& y, const char* text) {
        static_cast<Self*>(u)->DrawText(x, y, text);
    };
    cb.DrawImage = [](void* u, const uint8_t* pixels, int32_t pw, int32_t ph, const CZR_SvgLength& x,
                      const CZR_SvgLength& y, const CZR_SvgLength& w,
                      const CZR_SvgLength& h) { static_cast<Self*>(u)->DrawImage(pixels, pw, ph, x, y, w, h); };
    cb.ClipToViewport = [](void* u, double x, double y, double width, double height) {
        static_cast<Self*>(u)->ClipToViewport(x, y, width, height);
    };
    cb.BeginClip = [](void* u, const char* id) { static_cast<Self*>(u)->BeginClip(id); };
    cb.EndClip = [](void* u) { static_cast<Self*>(u)->EndClip(); };
    cb.BeginClipContent = [](void* u, const char* id) { static_cast<Self*>(u)->BeginClipContent(id); };
    cb.EndClipContent = [](void* u) { static_cast<Self*>(u)->EndClipContent(); };
    cb.BeginMask = [](void* u, const char* id) { static_cast<Self*>(u)->BeginMask(id); };
    cb.EndMask = [](void* u) { static_cast<Self*>(u)->EndMask(); };
    cb.BeginMaskContent = [](void* u, const char* id) { static_cast<Self*>(u)->BeginMaskContent(id); };
    cb.EndMaskContent = [](void* u) { static_cast<Self*>(u)->EndMaskContent(); };
    cb.DrawChildren = [](void* u, CZR_SvgElement& parent, bool releasing, int32_t& status) {
        return static_cast<Self*>(u)->DrawChildrenApart(parent, releasing, status);
    };
}

// ---- Drawing the top-level elements apart ---------------------------------------------------------------

namespace {

// The processors this process may run on (its affinity), at least 1.
size_t UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<size_t>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Adds offset to the ids of object and of everything below it.
void ShiftObjectIds(CZR_NuboObject& object, int32_t offset)
{
    std::vector<CZR_NuboObject*> pending{&object};
    while (!pending.empty()) {
        CZR_NuboObject* next = pending.back();
        pending.pop_back();
        next->SetObjectId(next->GetObjectId() + offset);
        for (size_t i = 0; i < next->GetChildCount(); ++i)
            pending.push_back(next->GetChild(i));
    }
}

// Runs work(worker, run) once for every run below runs, on up to threads threads (the calling one
// among them, as worker 0); a thread that is free takes the next run. Each thread counts ids and
// changes on counters[worker]. An exception of a run stops the others at their next run and is
// thrown again here once all have stopped.
template <class Work>
void RunOnThreads(size_t threads, size_t runs, std::vector<NuboThreadObjectCounters>& counters, const Work& work)
{
    std::atomic<size_t> next{0};
    std::vector<std::exception_ptr> failures(threads);
    const auto loop = [&](size_t worker) {
        NuboThreadObjectCounters* before = SetThreadObjectCounters(&counters[worker]);
        try {
            for (size_t run = next++; run < runs; run = next++)
                work(worker, run);
        } catch (...) {
            failures[worker] = std::current_exception();
            next = runs;
        }
        SetThreadObjectCounters(before);
    };
    std::vector<std::thread> started;
    for (size_t i = 1; i < threads; ++i) {
        try {
            started.emplace_back(loop, i);
        } catch (const std::system_error&) {
            break; // the threads started, this one among them, do all the runs
        }
    }
    loop(0);
    for (std::thread& thread : started)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace

size_t CZR_NuboObjectImporterSvg::ThreadsFor(size_t items) const
{
    const size_t threads = m_drawThreads ? m_drawThreads : std::max<size_t>(2, UsableProcessors());
    return std::min({threads, items, size_t(16)});
}

void CZR_NuboObjectImporterSvg::ApplyMatrixApart(CZR_NuboObject& folder, const CZR_Matrix2D& matrix)
{
    // What the folder's own ApplyMatrix does, its children on several threads. The first goes on
    // this thread, so that the folder is marked as changed before the others only read the mark.
    const size_t count = folder.GetChildCount();
    const uint32_t flags = kMatrixCommit | kMatrixNoAncestors;
    folder.GetChild(0)->ApplyMatrix(matrix, flags);
    const size_t threads = ThreadsFor(count - 1);
    const size_t perRun = std::max<size_t>(1, (count - 1) / (std::max<size_t>(threads, 1) * 8));
    std::vector<NuboThreadObjectCounters> counters(std::max<size_t>(threads, 1));
    RunOnThreads(threads, (count - 1 + perRun - 1) / perRun, counters, [&](size_t, size_t run) {
        const size_t first = 1 + run * perRun;
        for (size_t i = first; i < std::min(count, first + perRun); ++i)
            folder.GetChild(i)->ApplyMatrix(matrix, flags);
    });
    uint32_t changes = GetObjectChangeCounter();
    for (const NuboThreadObjectCounters& counted : counters)
        changes += counted.changes;
    RestoreObjectChangeCounter(changes);
    folder.UpdateBoundsFromChildren();
}

void CZR_NuboObjectImporterSvg::TakeRootState(const CZR_NuboObjectImporterSvg& main,
                                              std::unique_ptr<CZR_NuboObjectGroupFolder> standIn)
{
    m_flags = main.m_flags;
    m_paints = main.m_paints;
    m_matrices = main.m_matrices;
    m_transformPending = main.m_transformPending;
    m_resolutionX = main.m_resolutionX;
    m_resolutionY = main.m_resolutionY;
    m_viewBoxSeen = main.m_viewBoxSeen;
    std::copy(main.m_rootViewBox, main.m_rootViewBox + 4, m_rootViewBox);
    std::copy(main.m_viewport, main.m_viewport + 4, m_viewport);
    m_collapseGroups = main.m_collapseGroups;
    m_documentFolder = main.m_documentFolder;
    // What the parser would be asked for (patterns, the file's own resolution) is not drawn apart.
    m_parser = nullptr;
    const GroupFrame& root = main.m_groups[0].back();
    GroupFrame frame;
    frame.group = standIn.get();
    frame.paintDepth = root.paintDepth;
    frame.matrixDepth = root.matrixDepth;
    frame.broken = root.broken;
    m_root = std::move(standIn);
    m_groups[0].push_back(std::move(frame));
}

bool CZR_NuboObjectImporterSvg::RootHandsOver() const
{
    // Only the open root layer folder may be handed over: no clip, mask, pattern or element open.
    if (m_drawThreads == 1 || !m_root || m_modes.size() != 1 || Mode() != 0 || m_groups[0].size() != 1 ||
        !m_groups[1].empty() || !m_elements[0].empty() || !m_elements[1].empty() || !m_clips.empty() ||
        !m_maskErasers.empty() || !m_patternsDrawing.empty() || m_regMarks || m_closedPatternGroup)
        return false;
    const GroupFrame& root = m_groups[0].back();
    return root.group == m_root.get() && !root.clip && !root.clipContent && !root.maskContent && !root.viewportClip;
}

std::vector<CZR_NuboObjectImporterSvg::ApartWorker>
CZR_NuboObjectImporterSvg::MakeApartWorkers(const CZR_NuboObjectImporterSvg& state, size_t threads)
{
    std::vector<ApartWorker> workers(threads);
    // The stand-ins are no objects of the result: they take no id and count no change.
    NuboThreadObjectCounters scratch;
    NuboThreadObjectCounters* before = SetThreadObjectCounters(&scratch);
    for (ApartWorker& worker : workers) {
        auto standIn = std::make_unique<CZR_NuboObjectGroupFolder>();
        standIn->SetVisible(state.m_root->IsVisible());
        worker.standIn = standIn.get();
        worker.importer = std::make_unique<CZR_NuboObjectImporterSvg>();
        worker.importer->TakeRootState(state, std::move(standIn));
        worker.importer->FillCallbacks(worker.callbacks);
        worker.callbacks.user = worker.importer.get();
        worker.callbacks.DrawChildren = nullptr;
    }
    SetThreadObjectCounters(before);
    return workers;
}

void CZR_NuboObjectImporterSvg::DrawApartRun(ApartWorker& worker, ApartRun& run,
                                             const NuboThreadObjectCounters& counters, CZR_SvgElement* parent,
                                             bool releasing)
{
    run.idBegin = counters.ids;
    run.outputBegin = worker.standIn->GetChildCount();
    run.status = parent ? DrawSvgChildren(*parent, run.first, run.last, worker.callbacks, releasing)
                        : DrawSvgElements(run.elements.data(), run.elements.size(), worker.callbacks, releasing);
    run.idEnd = counters.ids;
    run.outputEnd = worker.standIn->GetChildCount();
}

void CZR_NuboObjectImporterSvg::JoinApartRuns(std::deque<ApartRun>& runs, std::vector<ApartWorker>& workers,
                                              std::vector<NuboThreadObjectCounters>& counters, int32_t& status)
{
    const size_t threads = workers.size();
    // The ids in file order, as one thread would have given them.
    int32_t total = 0;
    for (const ApartRun& run : runs)
        total += run.idEnd - run.idBegin;
    int32_t next = TakeObjectIds(total);
    status = kSvgOk;
    std::vector<NuboOwnedObjectList> outputs(threads);
    // The changes the children counted joining their stand-ins, as they would have joining the
    // root; joining the root now counts none.
    uint32_t changes = GetObjectChangeCounter();
    for (const NuboThreadObjectCounters& counted : counters)
        changes += counted.changes;
    for (size_t i = 0; i < threads; ++i)
        outputs[i] = workers[i].standIn->ReleaseChildren();
    std::vector<int32_t> offsets(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        offsets[i] = next - runs[i].idBegin;
        next += runs[i].idEnd - runs[i].idBegin;
    }
    // Every object of a run is visited: the runs share that out too.
    RunOnThreads(threads, runs.size(), counters, [&](size_t, size_t i) {
        const ApartRun& run = runs[i];
        if (offsets[i] != 0)
            for (size_t k = run.outputBegin; k < run.outputEnd; ++k)
                ShiftObjectIds(*outputs[run.worker][k], offsets[i]);
    });
    for (const ApartRun& run : runs) {
        if (status == kSvgOk)
            status = run.status;
        NuboOwnedObjectList& output = outputs[run.worker];
        for (size_t k = run.outputBegin; k < run.outputEnd; ++k)
            m_root->AddChild(std::move(output[k]));
    }
    RestoreObjectChangeCounter(changes);
    if (!runs.empty())
        m_transformPending = workers[runs.back().worker].importer->m_transformPending;
    m_drewApart = true;
}

bool CZR_NuboObjectImporterSvg::EarlyDrawing::Begin(CZR_SvgElement& root)
{
    if (m_began || m_importer.m_drawThreads == 1 || m_importer.ThreadsFor(SIZE_MAX) < 2)
        return false;
    // The walk of the root's opening on a scratch importer prepared as the import's own: the
    // state it reaches at the children is the one the import's walk will reach.
    NuboThreadObjectCounters scratchCounters;
    NuboThreadObjectCounters* before = SetThreadObjectCounters(&scratchCounters);
    {
        CZR_NuboObjectImporterSvg scratch;
        scratch.m_flags = m_importer.m_flags;
        scratch.m_documentFolder = m_importer.m_documentFolder;
        scratch.m_drawThreads = m_importer.m_drawThreads;
        scratch.m_collapseGroups = m_importer.m_collapseGroups;
        scratch.Reset();
        scratch.m_parser = m_importer.m_parser;
        scratch.m_capturing = this;
        CZR_SvgDrawCallbacks callbacks;
        scratch.FillCallbacks(callbacks);
        m_rootElement = &root;
        root.Draw(callbacks, false);
        scratch.m_parser = nullptr;
    }
    SetThreadObjectCounters(before);
    return m_began;
}

void CZR_NuboObjectImporterSvg::EarlyDrawing::Capture(const CZR_NuboObjectImporterSvg& scratch)
{
    const size_t threads = m_importer.ThreadsFor(SIZE_MAX);
    m_workers = MakeApartWorkers(scratch, threads);
    m_counters.assign(threads, NuboThreadObjectCounters{});
    // Worker 0 is the walk's thread, which joins in at the end; the others start now.
    for (size_t i = 1; i < threads; ++i) {
        try {
            m_threads.emplace_back(&EarlyDrawing::Work, this, i);
        } catch (const std::system_error&) {
            break;
        }
    }
    m_began = !m_threads.empty();
    if (!m_began)
        Abandon();
}

void CZR_NuboObjectImporterSvg::EarlyDrawing::Take(std::vector<std::unique_ptr<CZR_SvgElement>> elements,
                                                   std::unique_ptr<CZR_SvgPathArena> arena)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ApartRun& run = m_runs.emplace_back();
        run.elements = std::move(elements);
        run.arena = std::move(arena);
    }
    m_wake.notify_one();
}

void CZR_NuboObjectImporterSvg::EarlyDrawing::Work(size_t worker)
{
    NuboThreadObjectCounters* before = SetThreadObjectCounters(&m_counters[worker]);
    for (;;) {
        ApartRun* run = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || m_closed || m_nextRun < m_runs.size(); });
            if (m_stopping || m_nextRun >= m_runs.size())
                break;
            run = &m_runs[m_nextRun++];
        }
        run->worker = worker;
        try {
            DrawApartRun(m_workers[worker], *run, m_counters[worker], nullptr, true);
            // Nothing refers to what is left of the run: it goes here, on the thread that drew it.
            run->elements.clear();
            run->arena.reset();
        } catch (...) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_failure)
                m_failure = std::current_exception();
            m_stopping = true;
            m_wake.notify_all();
            break;
        }
    }
    SetThreadObjectCounters(before);
}

void CZR_NuboObjectImporterSvg::EarlyDrawing::StopThreads()
{
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
}

void CZR_NuboObjectImporterSvg::EarlyDrawing::Abandon()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    StopThreads();
    // What was drawn goes without counting: none of it is part of the result.
    NuboThreadObjectCounters scratch;
    NuboThreadObjectCounters* before = SetThreadObjectCounters(&scratch);
    m_runs.clear();
    m_workers.clear();
    SetThreadObjectCounters(before);
    m_failure = nullptr;
    m_began = false;
}

void CZR_NuboObjectImporterSvg::EarlyDrawing::Finish(CZR_SvgElement& parent, int32_t& status)
{
    std::vector<std::unique_ptr<CZR_SvgElement>> rest;
    for (std::unique_ptr<CZR_SvgElement>& child : parent.children)
        if (child)
            rest.push_back(std::move(child));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!rest.empty())
            m_runs.emplace_back().elements = std::move(rest);
        m_closed = true;
    }
    m_wake.notify_all();
    Work(0);
    StopThreads();
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_importer.JoinApartRuns(m_runs, m_workers, m_counters, status);
    m_importer.m_drewWhileReading = true;
    // The workers go as those of DrawChildrenApart do.
    m_workers.clear();
    m_runs.clear();
    m_began = false;
}

bool CZR_NuboObjectImporterSvg::DrawChildrenApart(CZR_SvgElement& parent, bool releasing, int32_t& status)
{
    // A scratch importer only finds the state at the root's children: it draws none of them.
    if (m_capturing) {
        if (RootHandsOver())
            m_capturing->Capture(*this);
        return true;
    }
    if (!RootHandsOver())
        return false;
    if (m_early && m_early->Holds(parent)) {
        m_early->Finish(parent, status);
        return true;
    }
    const size_t count = parent.children.size();
    const size_t threads = ThreadsFor(count);
    if (threads < 2)
        return false;

    // The children go in runs, taken by whichever thread is free; each run's objects and the ids
    // they took are put in file order afterwards.
    const size_t perRun = std::max<size_t>(1, count / (threads * 8));
    std::deque<ApartRun> runs((count + perRun - 1) / perRun);
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i].first = i * perRun;
        runs[i].last = std::min(count, runs[i].first + perRun);
    }
    std::vector<ApartWorker> workers = MakeApartWorkers(*this, threads);
    std::vector<NuboThreadObjectCounters> counters(threads);
    RunOnThreads(threads, runs.size(), counters, [&](size_t index, size_t i) {
        runs[i].worker = index;
        DrawApartRun(workers[index], runs[i], counters[index], &parent, releasing);
    });
    JoinApartRuns(runs, workers, counters, status);
    return true;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterSvg::Build(uint32_t flags)
{
    if (!m_root)
        return nullptr;
    std::unique_ptr<CZR_NuboObject> result = std::move(m_root);
    if (result->GetChildCount() == 0)
        return nullptr;
    // Every object was brought up to date, with exact boxes, as it closed; the root's boxes are
    // made from its children's.
    result->UpdateBoundsFromChildren();
    // The move to the origin and the scale to document units go in one pass over the geometry:
    // the root layer folder holds no matrix, so taking its only child out first changes nothing.
    const PathBox box = result->GetCurveBox();
    const PathBox controls = result->GetAnchorBox();
    if (result->GetChildCount() == 1) {
        std::unique_ptr<CZR_NuboObject> child = result->RemoveChild(result->GetChild(0), false);
        child->SetName(result->GetName());
        result = std::move(child);
    }
    const double sx = kUnitsPerInch / m_resolutionX;
    const double sy = kUnitsPerInch / m_resolutionY;
    const bool toOrigin = !(flags & kImportKeepPosition);
    const double dx = toOrigin ? -box.minX : 0.0;
    const double dy = toOrigin ? -box.minY : 0.0;
    const CZR_Matrix2D place(sx, 0.0, 0.0, sy, dx * sx, dy * sy);
    if (!MapsFinitely(CZR_Matrix2D(1.0, 0.0, 0.0, 1.0, dx, dy), controls) || !MapsFinitely(place, controls))
        return nullptr;
    if (!IsIdentity(place)) {
        // The file's top-level elements were drawn apart: they are placed apart too.
        CZR_NuboObject& placed = *result;
        if (m_drewApart && placed.GetChildCount() > 1 && typeid(placed) == typeid(CZR_NuboObjectGroupFolder) &&
            ThreadsFor(placed.GetChildCount()) > 1)
            ApplyMatrixApart(placed, place);
        else
            placed.ApplyMatrix(place, kMatrixCommit);
    }
    if (m_regMarks) {
        CZR_NuboObject* marks = m_regMarks;
        m_regMarks = nullptr;
        if (marks == result.get())
            return nullptr;
        if (IsWithin(marks, result.get()))
            marks->Detach();
    }
    return result;
}

double CZR_NuboObjectImporterSvg::ToUserUnits(const CZR_SvgLength& length) const
{
    const double resolution = length.orientation == kOrientationVertical ? m_resolutionY : m_resolutionX;
    // A font size of 10 user units, as the style properties start with.
    constexpr double kFontSize = 10.0;
    switch (length.unit) {
    case kUnitCm:
        return length.value * resolution / 2.54;
    case kUnitMm:
        return length.value * resolution / 25.4;
    case kUnitIn:
        return length.value * resolution;
    case kUnitPt:
        return length.value * resolution / 72.0;
    case kUnitPc:
        return length.value * resolution / 6.0;
    case kUnitEm:
        return length.value * kFontSize;
    case kUnitEx:
        return length.value * kFontSize / 2.0;
    case kUnitPercent:
        return length.value / 100.0;
    default:
        return length.value;
    }
}

// ---- Groups and elements ------------------------------------------------------------------------------

CZR_NuboObjectImporterSvg::GroupFrame* CZR_NuboObjectImporterSvg::CurrentGroup()
{
    auto& groups = m_groups[Mode()];
    return groups.empty() ? nullptr : &groups.back();
}

CZR_NuboObjectImporterSvg::ElementFrame* CZR_NuboObjectImporterSvg::CurrentElement()
{
    auto& elements = m_elements[Mode()];
    return elements.empty() ? nullptr : &elements.back();
}

void CZR_NuboObjectImporterSvg::ForgetObjectsWithin(const CZR_NuboObject* subtree)
{
    if (m_regMarks && IsWithin(m_regMarks, subtree))
        m_regMarks = nullptr;
    if (m_maskErasers.empty())
        return;
    // Most calls are for one shape: only the whole of a larger subtree is looked through.
    if (subtree && subtree->GetChildCount() == 0)
        std::erase(m_maskErasers, subtree);
    else
        std::erase_if(m_maskErasers, [&](const CZR_NuboObject* eraser) { return IsWithin(eraser, subtree); });
}

bool CZR_NuboObjectImporterSvg::PopMatrix(size_t depth, const PathBox& box, CZR_Matrix2D& matrix, bool& pushed)
{
    pushed = m_matrices.size() > depth;
    if (!pushed)
        return MapsFinitely(CZR_Matrix2D(), box);
    const MatrixEntry top = m_matrices.back();
    m_matrices.resize(depth);
    matrix = top.matrix;
    return top.usable && MapsFinitely(matrix, box);
}

void CZR_NuboObjectImporterSvg::BeginGroup(double, const char* id, const CZR_SvgStyleProperties* style)
{
    if (Mode() == 1)
        ++m_patternObjects;
    GroupFrame frame;
    if (!m_root) {
        m_root = std::make_unique<CZR_NuboObjectGroupFolder>();
        frame.group = m_root.get();
    } else {
        frame.owned = std::make_unique<CZR_NuboObjectGroup>();
        frame.group = frame.owned.get();
    }
    if (style && !style->Has(kBitVisible))
        frame.group->SetVisible(false);
    SetNameFromUtf8(*frame.group, id);
    frame.paintDepth = m_paints.size();
    m_paints.push_back(m_paints.back());
    m_paints.back().owner = frame.group;
    if (style && style->Has(kBitClipRule))
        m_paints.back().clipRule = style->Has(kBitClipRuleEvenOdd) ? 1 : 0;
    frame.matrixDepth = m_matrices.size();
    m_groups[Mode()].push_back(std::move(frame));
}

// The clip path goes last, in the clipped element's user space; with bounding-box units its
// content measures the box of what it clips.
void CZR_NuboObjectImporterSvg::AddClipPath(CZR_NuboObject& group, ClipFrame& clip)
{
    if (!clip.path || group.GetChildCount() == 0)
        return;
    if (clip.boundingBoxUnits) {
        const PathBox box = clip.hasElementBox ? clip.elementBox : group.GetCurveBox();
        const CZR_Matrix2D toBox(box.maxX - box.minX, 0.0, 0.0, box.maxY - box.minY, box.minX, box.minY);
        if (toBox.IsFinite()) {
            clip.path->ApplyMatrix(toBox, kMatrixCommit);
            // The outline becomes its own base in document units: kept in the box's units under
            // the box's scale, a project file's digits would round it by the box's size.
            clip.path->Bake(kMatrixFreeze);
        }
    }
    group.AddChild(std::move(clip.path));
    group.SetClipMode(kClipModePath);
}

void CZR_NuboObjectImporterSvg::EndGroup(double)
{
    auto& groups = m_groups[Mode()];
    if (groups.empty())
        return;
    GroupFrame frame = std::move(groups.back());
    groups.pop_back();
    ClipFrame clip;
    if (frame.clip && !m_clips.empty()) {
        clip = std::move(m_clips.back());
        m_clips.pop_back();
    }
    m_paints.resize(std::max<size_t>(frame.paintDepth, 1));
    CZR_NuboObject* group = frame.group;
    // Children joined this group while it was open and apart from the tree: its boxes are made
    // from theirs once, here.
    group->UpdateBoundsFromChildren();
    CZR_Matrix2D matrix;
    bool pushed = false;
    const bool usable = PopMatrix(frame.matrixDepth, group->GetAnchorBox(), matrix, pushed) && !frame.broken;
    if (!usable) {
        // Drawn nowhere: its numbers are not finite.
        ForgetObjectsWithin(group);
        if (group == m_root.get())
            m_root->RemoveAllChildren(true);
        return;
    }
    if (frame.clip)
        AddClipPath(*group, clip);
    // The outermost svg element's clip path is measured before its viewBox: in user units it is
    // brought into the content's units through the viewBox's inverse (a box in bounding-box
    // units is the content's own either way).
    bool rootClipUsable = group == m_root.get() && !m_clips.empty() && m_clips.back().root && m_clips.back().path;
    if (rootClipUsable && pushed && !IsIdentity(matrix) && !m_clips.back().boundingBoxUnits) {
        CZR_Matrix2D inverse = matrix;
        rootClipUsable = inverse.Invert() && inverse.IsFinite() &&
                         MapsFinitely(inverse, m_clips.back().path->GetAnchorBox());
        if (rootClipUsable)
            m_clips.back().path->ApplyMatrix(inverse, kMatrixCommit);
    }
    if (rootClipUsable && group->GetChildCount() > 0) {
        auto clipped = std::make_unique<CZR_NuboObjectGroup>();
        clipped->SetName(WideStringBuffer(u"<ClipPath>"));
        while (group->GetChildCount() > 0)
            clipped->AddChild(group->RemoveChild(group->GetChild(0), false));
        clipped->UpdateBoundsFromChildren();
        AddClipPath(*clipped, m_clips.back());
        group->AddChild(std::move(clipped));
        group->UpdateBoundsFromChildren();
    }
    if (frame.viewportClip && !frame.clip && !frame.clipContent && group->GetChildCount() > 0 &&
        !IsClipPathGroup(*group)) {
        // Only content that reaches outside its viewport needs the clip, its strokes included
        // (their widths are document units: brought back into the viewport's units).
        const double* r = frame.viewport;
        PathBox box = group->GetCurveBox();
        double toDocument = LineScale(nullptr);
        if (pushed)
            toDocument *= std::sqrt(std::fabs(matrix.A() * matrix.D() - matrix.B() * matrix.C()));
        const double reach = toDocument > 0.0 ? WidestStroke(*group) / 2.0 / toDocument : 0.0;
        if (std::isfinite(reach) && reach > 0.0) {
            box.minX -= reach;
            box.minY -= reach;
            box.maxX += reach;
            box.maxY += reach;
        }
        const double slack = 1e-9 * std::max(r[2], r[3]);
        if (box.minX < r[0] - slack || box.minY < r[1] - slack || box.maxX > r[0] + r[2] + slack ||
            box.maxY > r[1] + r[3] + slack) {
            auto frameShape = std::make_unique<CZR_NuboObjectShape>();
            CZR_NuboPathList& list = frameShape->OwnPathList();
            list.BeginSubPath(r[0], r[1], CZR_NuboPathList::kEndClose);
            if (CZR_NuboSubPath* outline = list.CurrentSubPath()) {
                outline->LineTo(r[0] + r[2], r[1]);
                outline->LineTo(r[0] + r[2], r[1] + r[3]);
                outline->LineTo(r[0], r[1] + r[3]);
            }
            list.EndSubPath(CZR_NuboPathList::kEndClose);
            frameShape->SetFillType(kFillNone);
            frameShape->SetStrokeType(kStrokeNone);
            frameShape->SetName(WideStringBuffer(u"<Viewport>"));
            if (group->AddChild(std::move(frameShape)))
                group->SetClipMode(kClipModePath);
        }
    }
    // Its children are up to date: only a matrix of its own moves them again.
    if (pushed && !IsIdentity(matrix))
        group->ApplyMatrix(matrix, kMatrixCommit);
    if (!frame.owned)
        return; // the root layer folder stays for Build
    if (frame.clipContent) {
        // An empty clip path is kept: it clips everything away.
        if (m_clips.empty() || m_clips.back().ignored) {
            if (frame.maskContent)
                EraseMaskContent(*frame.owned);
            return;
        }
        const GroupFrame* element = CurrentGroup();
        if (m_clips.back().transformLater && element && m_matrices.size() > element->matrixDepth &&
            m_matrices.back().usable && !IsIdentity(m_matrices.back().matrix))
            frame.owned->ApplyMatrix(m_matrices.back().matrix, kMatrixCommit);
        if (frame.maskContent)
            EraseMaskContent(*frame.owned);
        m_clips.back().path = std::move(frame.owned);
        return;
    }
    if (frame.clip && !IsClipPathGroup(*group)) {
        // Nothing clipped it after all (no clip path arrived): an ordinary group.
        group->SetName(WideStringBuffer(u"<Group>"));
    }
    GroupFrame* parentFrame = CurrentGroup();
    CZR_NuboObject* parent = parentFrame ? parentFrame->group : nullptr;
    if (m_collapseGroups && parent && parent->GetKind() != kObjectKindClipChild && !IsClipPathGroup(*parent) &&
        !IsClipPathGroup(*group) && group->GetChildCount() == 1) {
        std::unique_ptr<CZR_NuboObject> child = group->RemoveChild(group->GetChild(0), false);
        child->SetName(group->GetName());
        // The child stands for the group: hidden when the group was.
        child->SetVisible(group->IsVisible() && child->IsVisible());
        parent->AddChild(std::move(child));
        return;
    }
    if (group->GetChildCount() == 0)
        return;
    if (parent)
        parent->AddChild(std::move(frame.owned));
    else
        m_closedPatternGroup = std::move(frame.owned);
}

void CZR_NuboObjectImporterSvg::BeginElement(const char* id, const CZR_SvgStyleProperties* style)
{
    const int mode = Mode();
    if (m_groups[mode].empty())
        BeginGroup(1.0, mode == 1 ? id : "<svg>", nullptr);
    if (mode == 1)
        ++m_patternObjects;
    ElementFrame frame;
    frame.shape = std::make_unique<CZR_NuboObjectShape>();
    ApplyRole(id, *frame.shape);
    frame.shape->SetVisible(CurrentGroup()->group->IsVisible());
    frame.paintDepth = m_paints.size();
    m_paints.push_back(m_paints.back());
    m_paints.back().owner = frame.shape.get();
    if (style && style->Has(kBitClipRule))
        m_paints.back().clipRule = style->Has(kBitClipRuleEvenOdd) ? 1 : 0;
    frame.matrixDepth = m_matrices.size();
    m_elements[mode].push_back(std::move(frame));
}

void CZR_NuboObjectImporterSvg::ApplyRole(const char* id, CZR_NuboObjectShape& shape)
{
    const std::string_view text(id ? id : "");
    // A new shape's name is empty already: most elements carry no id and cost no name.
    if (text.empty())
        return;
    SetNameFromUtf8(shape, id);
    // Every role is a suffix that starts with a dot.
    if (text.find('.') == std::string_view::npos)
        return;
    static constexpr std::string_view kRoles[] = {".SCORE", ".DRAW", ".P2CP", ".P2CC", ".PERF", ".REGMARKS"};
    for (size_t role = 0; role < std::size(kRoles); ++role) {
        const size_t at = text.find(kRoles[role]);
        if (at == std::string_view::npos)
            continue;
        if (kRoles[role] != ".REGMARKS")
            SetNameFromUtf8(shape, std::string(text.substr(0, at)).c_str());
        switch (role) {
        case 0: {
            static constexpr double kScore[2] = {4.0, 4.0};
            shape.SetLineStyle(ShareLineStyle(kScore, 2, false), false);
            break;
        }
        case 1:
            shape.SetCutDrawType(kCutDrawDraw);
            break;
        case 2:
            shape.SetCutDrawType(kCutDrawPrintCutPrint);
            break;
        case 3:
            shape.SetCutDrawType(kCutDrawPrintCutCut);
            break;
        case 4: {
            double lengths[2];
            ReadPerforation(text.substr(at + kRoles[role].size()), lengths);
            shape.SetLineStyle(ShareLineStyle(lengths, 2, false), false);
            break;
        }
        default:
            m_regMarks = &shape;
            break;
        }
        return;
    }
}

void CZR_NuboObjectImporterSvg::EndElement()
{
    auto& elements = m_elements[Mode()];
    if (elements.empty())
        return;
    ElementFrame frame = std::move(elements.back());
    elements.pop_back();
    const bool clipping = InClipContent();
    const int32_t rule = m_paints.empty() ? 0 : clipping ? m_paints.back().clipRule : m_paints.back().fillRule;
    m_paints.resize(std::max<size_t>(frame.paintDepth, 1));
    CZR_NuboObjectShape& shape = *frame.shape;
    CZR_NuboPathList& list = shape.OwnPathList();
    // The last sub-path ends as the ones before it did: joined when its ends meet.
    if (list.CurrentSubPath()) {
        if (!frame.segment)
            frame.loneMoves.push_back(list.CurrentSubPath());
        list.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
    }
    // The dots replace the line before a mask or the nonzero fill looks at the outline.
    if (StrokeDotsAsOutlines(shape, frame.lineWidth, frame.loneMoves))
        frame.lineWidth = 0.0;
    CloseFilledSubPaths(shape);
    bool erases = false;
    const bool drawn = IsDrawn(list) && (!HiddenByMask(shape, erases) || erases);
    bool bandErases = false;
    std::unique_ptr<CZR_NuboObjectShape> band =
        IsDrawn(list) ? MaskStrokeBand(shape, frame.lineWidth, bandErases) : nullptr;
    if (drawn && frame.lineWidth > 0.0) {
        const double width = frame.lineWidth * LineScale(&list);
        if (std::isfinite(width) && width > 0.0)
            shape.SetStrokeWidth(width);
    }
    CZR_Matrix2D matrix;
    bool pushed = false;
    const bool usable = PopMatrix(frame.matrixDepth, shape.GetAnchorBox(), matrix, pushed) && !frame.broken;
    GroupFrame* current = CurrentGroup();
    if (drawn && usable && (current || frame.wrapper)) {
        if (frame.patternContent && frame.wrapper) {
            list.RecomputeAllBounds();
            bool tiled = false;
            std::unique_ptr<CZR_NuboObject> fill =
                frame.patternElement ? TilePattern(std::move(frame.patternContent), *frame.patternElement, shape,
                                                   list.OutlineBox(), tiled)
                                     : std::move(frame.patternContent);
            // Tiles lie in the element's user space, as its outline does.
            if (fill && tiled && pushed && !IsIdentity(matrix))
                fill->ApplyMatrix(matrix, kMatrixCommit);
            if (fill)
                frame.wrapper->AddChild(std::move(fill));
        }
        CZR_NuboGradient* gradient = nullptr;
        shape.GetGradient(gradient);
        if (gradient && frame.gradientInBox) {
            list.RecomputeAllBounds();
            const PathBox& box = list.OutlineBox();
            GradientMatrix toBox;
            toBox.m[0][0] = box.maxX - box.minX;
            toBox.m[1][1] = box.maxY - box.minY;
            toBox.m[2][0] = box.minX;
            toBox.m[2][1] = box.minY;
            if (std::isfinite(toBox.m[0][0] + toBox.m[1][1] + toBox.m[2][0] + toBox.m[2][1]))
                gradient->Transform(toBox, kGradientTransformCommit);
        }
        // The region is worked out before the element's own transform goes into the shape: that
        // transform is kept in the shape's matrix and applied from the base points, and outlines
        // made after it would stand where the base points do and move no more.
        int32_t fill = kFillNone;
        if (clipping || (shape.GetFillType(fill) == kResultOne && fill != kFillNone))
            FillNonZero(shape, rule, pushed ? &matrix : nullptr);
        if (pushed && (!IsIdentity(matrix) || gradient)) {
            shape.ApplyMatrix(matrix, kMatrixCommit);
        } else {
            // The boxes so far hold the curves' control points; a transform would make them
            // exact, and without one they are made exact here.
            list.RecomputeAllBounds();
            shape.SetBoundsFromPathList(list);
        }
        if (current && current->clip && current->group->GetChildCount() == 0 && !m_clips.empty() &&
            !m_clips.back().root && !m_clips.back().hasElementBox) {
            m_clips.back().elementBox = shape.GetCurveBox();
            m_clips.back().hasElementBox = true;
        }
        if (erases)
            m_maskErasers.push_back(frame.shape.get());
        if (frame.wrapper)
            frame.wrapper->InsertChild(std::move(frame.shape), 0);
        else
            current->group->AddChild(std::move(frame.shape));
    } else {
        ForgetObjectsWithin(frame.shape.get());
        frame.shape.reset();
        if (frame.patternContent && frame.wrapper)
            frame.wrapper->AddChild(std::move(frame.patternContent));
    }
    if (frame.wrapper) {
        if (current)
            current->group->AddChild(std::move(frame.wrapper));
        else
            ForgetObjectsWithin(frame.wrapper.get());
    }
    // The outline is painted over the fill, so its band shows beside (or instead of) the shape.
    if (band && usable && current) {
        if (pushed && !IsIdentity(matrix))
            band->ApplyMatrix(matrix, kMatrixCommit);
        if (bandErases)
            m_maskErasers.push_back(band.get());
        current->group->AddChild(std::move(band));
    }
}

// ---- Appearance -----------------------------------------------------------------------------------------

void CZR_NuboObjectImporterSvg::SetVisibility(int32_t)
{
    m_transformPending = false;
}

void CZR_NuboObjectImporterSvg::SetFillOpacity(double value)
{
    m_paints.back().fillOpacity = value;
}

void CZR_NuboObjectImporterSvg::SetFillPaint(const CZR_SvgPaint& paint)
{
    m_paints.back().fill = paint;
}

void CZR_NuboObjectImporterSvg::SetFillRule(int32_t rule)
{
    m_paints.back().fillRule = rule;
}

void CZR_NuboObjectImporterSvg::SetStrokeOpacity(double value)
{
    m_paints.back().strokeOpacity = value;
}

void CZR_NuboObjectImporterSvg::SetStrokePaint(const CZR_SvgPaint& paint)
{
    m_paints.back().stroke = paint;
}

void CZR_NuboObjectImporterSvg::SetStrokeWidth(const CZR_SvgLength& width)
{
    m_paints.back().strokeWidth = width;
}

void CZR_NuboObjectImporterSvg::SetDashArray(const double* values, int32_t count)
{
    std::vector<double>& dashes = m_paints.back().dashes;
    dashes.assign(values, values + std::max(count, 0));
}

void CZR_NuboObjectImporterSvg::SetDashOffset(const CZR_SvgLength& offset)
{
    m_paints.back().dashOffset = offset;
}

void CZR_NuboObjectImporterSvg::SetLineCap(int32_t cap)
{
    m_paints.back().lineCap = cap;
}

void CZR_NuboObjectImporterSvg::SetLineJoin(int32_t join)
{
    m_paints.back().lineJoin = join;
}

void CZR_NuboObjectImporterSvg::SetMiterLimit(double limit)
{
    // A limit below one is not a limit SVG accepts: the inherited one stays.
    if (std::isfinite(limit) && limit >= 1.0)
        m_paints.back().miterLimit = limit;
}

const CZR_NuboObjectImporterSvg::OpenTransformCache& CZR_NuboObjectImporterSvg::OpenTransforms() const
{
    // Every sub-path and every filled shape asks again under the same stack: the products are
    // kept with the stack and resolution they were made from, and made again only when they differ.
    const auto sameEntry = [](const MatrixEntry& a, const MatrixEntry& b) {
        return a.usable == b.usable && std::memcmp(a.matrix.m, b.matrix.m, sizeof a.matrix.m) == 0;
    };
    for (size_t slot = 0; slot < 2; ++slot) {
        const OpenTransformCache& kept = m_openTransforms[slot];
        if (kept.known && kept.resolutionX == m_resolutionX && kept.resolutionY == m_resolutionY &&
            std::equal(m_matrices.begin(), m_matrices.end(), kept.stack.begin(), kept.stack.end(), sameEntry)) {
            m_openTransformsOlder = 1 - slot;
            return kept;
        }
    }
    OpenTransformCache& cache = m_openTransforms[m_openTransformsOlder];
    m_openTransformsOlder = 1 - m_openTransformsOlder;
    // Points are row vectors: the innermost matrix (pushed last) applies first.
    CZR_Matrix2D product;
    bool allUsable = true;
    for (auto entry = m_matrices.rbegin(); entry != m_matrices.rend(); ++entry) {
        if (entry->usable)
            CZR_Matrix2D::Multiply(product, entry->matrix, product);
        else
            allUsable = false;
    }
    cache.usable = product;
    cache.allUsable = allUsable;
    CZR_Matrix2D::Multiply(product, CZR_Matrix2D(kUnitsPerInch / m_resolutionX, 0.0, 0.0,
                                                 kUnitsPerInch / m_resolutionY, 0.0, 0.0), product);
    cache.line = product;
    const double a = product.A(), b = product.B(), c = product.C(), d = product.D();
    const double e = product.E(), f = product.F();
    const double det = a * d - b * c;
    cache.lineInvertible = product.IsFinite() && std::isfinite(det) && std::abs(det) >= 1e-12;
    if (cache.lineInvertible) {
        cache.fromDocument =
            CZR_Matrix2D(d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det);
        cache.lineInvertible = cache.fromDocument.IsFinite();
    }
    cache.stack = m_matrices;
    cache.resolutionX = m_resolutionX;
    cache.resolutionY = m_resolutionY;
    cache.known = true;
    return cache;
}

CZR_Matrix2D CZR_NuboObjectImporterSvg::LineMatrix() const
{
    return OpenTransforms().line;
}

double CZR_NuboObjectImporterSvg::LineScale(const CZR_NuboPathList* list) const
{
    const CZR_Matrix2D m = LineMatrix();
    const double area = std::fabs(m.A() * m.D() - m.B() * m.C());
    const double byArea = std::sqrt(area);
    if (!std::isfinite(byArea) || byArea == 0.0)
        return 1.0;
    // Columns of equal length at right angles: every direction is scaled alike.
    const double xx = m.A() * m.A() + m.B() * m.B();
    const double yy = m.C() * m.C() + m.D() * m.D();
    const double xy = m.A() * m.C() + m.B() * m.D();
    if (!list || (std::fabs(xx - yy) <= 1e-9 * (xx + yy) && std::fabs(xy) <= 1e-9 * (xx + yy)))
        return byArea;
    // A band of width w along a direction d comes out w * area / |M d| wide; averaged over the
    // outline's segments (control polygons for curves) by their length on the page.
    double weighted = 0.0;
    double total = 0.0;
    for (const CZR_NuboSubPath* subPath : list->SubPaths()) {
        const auto& nodes = subPath->Nodes();
        const size_t count = nodes.size();
        for (size_t i = 0; i + 1 < count + (subPath->closed ? 1 : 0); ++i) {
            const CZR_NuboPathNode& from = *nodes[i];
            const CZR_NuboPathNode& to = *nodes[(i + 1) % count];
            const double dx = to.x - from.x;
            const double dy = to.y - from.y;
            const double onPage = std::hypot(m.A() * dx + m.C() * dy, m.B() * dx + m.D() * dy);
            if (!std::isfinite(onPage) || onPage == 0.0)
                continue;
            weighted += area * std::hypot(dx, dy);
            total += onPage;
        }
    }
    const double scale = total > 0.0 ? weighted / total : byArea;
    return std::isfinite(scale) && scale > 0.0 ? scale : byArea;
}

void CZR_NuboObjectImporterSvg::SetColor(const CZR_SvgColor& color)
{
    // The root's own colour is the reader's default for gradient stops (white), never what
    // currentColor means there: that starts as black. A currentColor value keeps the inherited one.
    if (m_paints.empty() || (m_root && m_paints.back().owner == m_root.get()) || color.kind != kColorExplicit)
        return;
    m_paints.back().color = color;
}

void CZR_NuboObjectImporterSvg::ApplyPaint()
{
    ElementFrame* element = CurrentElement();
    if (!element || element->painted)
        return;
    CZR_SvgPaintState paint = m_paints.back();
    // currentColor is the colour of the element that paints with it.
    if (paint.fill.kind == kPaintColor && paint.fill.color.kind == kColorCurrent)
        paint.fill.color = paint.color;
    if (paint.stroke.kind == kPaintColor && paint.stroke.color.kind == kColorCurrent)
        paint.stroke.color = paint.color;
    switch (paint.fill.kind) {
    case kPaintNone:
        element->shape->SetFillType(kFillNone);
        element->shape->SetFillColor(kWhite);
        break;
    case kPaintColor:
        element->shape->SetFillColor(ToColorRef(paint.fill.color));
        element->shape->SetFillType(kFillColor);
        element->shape->SetFillAlpha(paint.fillOpacity * paint.fill.alpha);
        break;
    case kPaintGradient: {
        const CZR_SvgGradient& source = *paint.fill.gradient;
        const CZR_SvgLength* l = source.lengths;
        bool finite = true;
        for (const CZR_SvgLength& length : source.lengths)
            finite = finite && std::isfinite(length.value);
        for (double value : source.matrix)
            finite = finite && std::isfinite(value);
        if (!finite) {
            element->shape->SetFillType(kFillNone);
            break;
        }
        CZR_NuboGradient gradient;
        gradient.ClearStops();
        // In bounding-box units (the default) a length is a fraction of the box, mapped onto the
        // shape when it is complete; in user units a percentage is one of the viewport.
        const bool inBox = source.units == kUnitsBoundingBox;
        element->gradientInBox = inBox;
        const int32_t axes[5] = {kOrientationHorizontal, kOrientationVertical, kOrientationHorizontal,
                                 source.type == zrsvgparser::kGradientLinear ? kOrientationVertical : kOrientationOther,
                                 kOrientationHorizontal};
        double v[5];
        for (int i = 0; i < 5; ++i) {
            int32_t axis = axes[i];
            if (source.type != zrsvgparser::kGradientLinear)
                axis = i == 2 ? kOrientationOther : i == 1 || i == 4 ? kOrientationVertical : kOrientationHorizontal;
            v[i] = inBox ? (l[i].unit == kUnitPercent ? l[i].value / 100.0 : l[i].value) : LengthOnAxis(l[i], axis);
        }
        if (source.type == zrsvgparser::kGradientLinear) {
            gradient.type = ::kGradientLinear;
            gradient.SetLinear(v[0], v[1], v[2], v[3]);
        } else {
            gradient.type = ::kGradientRadial;
            // From the focus with no radius out to the circle about the centre.
            gradient.SetRadial(v[3], v[4], 0.0, v[0], v[1], v[2]);
        }
        for (const CZR_SvgGradientStop& stop : source.stops) {
            const double opacity = std::isfinite(stop.opacity) ? std::clamp(stop.opacity, 0.0, 1.0) : 1.0;
            gradient.SetStop(ToColorRef(stop.color), static_cast<float>(stop.offset), static_cast<float>(opacity));
        }
        for (int i = 0; i < 3; ++i) {
            gradient.matrix.m[i][0] = source.matrix[i * 2];
            gradient.matrix.m[i][1] = source.matrix[i * 2 + 1];
        }
        element->shape->SetGradient(&gradient, nullptr);
        element->shape->SetFillType(kFillGradient);
        break;
    }
    case kPaintPattern:
        ApplyPatternFill(paint.fill.pattern);
        element = CurrentElement();
        break;
    default:
        break;
    }
    if (!element)
        return;
    CZR_NuboObjectShape& shape = *element->shape;
    switch (paint.stroke.kind) {
    case kPaintColor:
        shape.SetStrokeColor(ToColorRef(paint.stroke.color));
        shape.SetStrokeType(kStrokeColor);
        shape.SetStrokeAlpha(paint.strokeOpacity * paint.stroke.alpha);
        break;
    case kPaintGradient:
    case kPaintPattern:
        shape.SetStrokeColor(kWhite);
        shape.SetStrokeType(kStrokeColor);
        shape.SetStrokeAlpha(paint.strokeOpacity);
        break;
    default:
        shape.SetStrokeColor(kWhite);
        shape.SetStrokeType(kStrokeNone);
        break;
    }
    // Widths and dash lengths are the file's user units under every transform around the element;
    // the model keeps them in document units (the width once the outline is complete).
    const double lineScale = LineScale(nullptr);
    const double width = LengthOnAxis(paint.strokeWidth, kOrientationOther);
    element->lineWidth = 0.0;
    if (paint.stroke.kind != kPaintNone && std::isfinite(width)) {
        if (width > 0.0)
            element->lineWidth = width;
        else if (width == 0.0)
            shape.SetStrokeType(kStrokeNone); // no other program draws a line of no width
    }
    // SVG's joins are bevel, miter, round; the model's miter, round, bevel.
    static constexpr int32_t kJoins[] = {2, 0, 1};
    shape.SetLineCap(std::clamp(paint.lineCap, 0, 2));
    shape.SetLineJoin(kJoins[std::clamp(paint.lineJoin, 0, 2)]);
    shape.SetMiterLimit(paint.miterLimit);
    if (!paint.dashes.empty()) {
        // A line style holds 32 lengths: a longer pattern keeps its first 32 (an even count).
        std::vector<double> lengths(paint.dashes.begin(),
                                    paint.dashes.begin() + std::min<size_t>(paint.dashes.size(), kLineStyleSlots));
        // A list of no length at all, or with a negative length, draws a solid line.
        bool finite = true;
        double total = 0.0;
        for (double& length : lengths) {
            length *= lineScale;
            finite = finite && std::isfinite(length) && length >= 0.0;
            total += length;
        }
        if (finite && total > 0.0 && lengths.size() % 2 == 0) {
            for (double& length : lengths)
                length = std::max(length, kShortestDash);
            const double offset = LengthOnAxis(paint.dashOffset, kOrientationOther) * lineScale;
            if (std::isfinite(offset))
                StartDashesAt(lengths, offset);
        }
        if (finite && total > 0.0)
            shape.SetLineStyle(ShareLineStyle(lengths.data(), lengths.size(), true), false);
    }
    element->painted = paint.fill.kind != kPaintPattern;
}

void CZR_NuboObjectImporterSvg::ApplyPatternFill(CZR_SvgElement* pattern)
{
    const bool drawing =
        std::find(m_patternsDrawing.begin(), m_patternsDrawing.end(), pattern) != m_patternsDrawing.end();
    if (pattern && m_parser && !drawing && static_cast<int>(m_patternsDrawing.size()) < kMaxPatternNesting &&
        m_patternObjects < kMaxPatternObjects) {
        // A pattern draws into lists of its own, so one drawn inside another starts afresh.
        std::vector<GroupFrame> outerGroups;
        std::vector<ElementFrame> outerElements;
        outerGroups.swap(m_groups[1]);
        outerElements.swap(m_elements[1]);
        m_modes.push_back(1);
        m_patternsDrawing.push_back(pattern);
        const size_t paintDepth = m_paints.size();
        const size_t matrixDepth = m_matrices.size();
        // The content inherits from where the pattern is defined, not from the element it fills
        // (whose fill is this very pattern): it starts from the initial appearance.
        m_paints.push_back(CZR_SvgPaintState{});
        pattern->Draw(m_parser->Callbacks());
        // The group opened for the pattern's own element is closed again, so the stacks are as
        // they were and later siblings do not inherit from this element.
        while (!m_elements[1].empty())
            EndElement();
        while (!m_groups[1].empty())
            EndGroup(1.0);
        m_paints.resize(std::max<size_t>(paintDepth, 1));
        m_matrices.resize(std::min(m_matrices.size(), matrixDepth));
        m_patternsDrawing.pop_back();
        m_modes.pop_back();
        m_groups[1].swap(outerGroups);
        m_elements[1].swap(outerElements);
    }
    std::unique_ptr<CZR_NuboObject> content = std::move(m_closedPatternGroup);
    // Marks drawn as a pattern's content are artwork of that fill, not the page's marks.
    if (content)
        ForgetObjectsWithin(content.get());
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    if (content) {
        if (!element->wrapper)
            element->wrapper = std::make_unique<CZR_NuboObjectGroup>();
        if (element->patternContent)
            element->wrapper->AddChild(std::move(element->patternContent));
        element->patternContent = std::move(content);
        element->patternElement = pattern;
    }
    element->shape->SetFillType(kFillNone);
    m_paints.back().fill = CZR_SvgPaint{};
}

namespace {

// The rectangle from (0, 0) to (width, height) through matrix, as a shape that draws nothing.
std::unique_ptr<CZR_NuboObjectShape> ClipRectangle(double width, double height, const CZR_Matrix2D& matrix)
{
    auto rect = std::make_unique<CZR_NuboObjectShape>();
    rect->OwnPathList().AddRectangle(ShapeRect{0.0, 0.0, width, height});
    rect->SetFillType(kFillNone);
    rect->SetStrokeType(kStrokeNone);
    rect->ApplyMatrix(matrix, kMatrixCommit);
    return rect;
}

bool Inverse(const CZR_Matrix2D& m, CZR_Matrix2D& out)
{
    const double a = m.A(), b = m.B(), c = m.C(), d = m.D(), e = m.E(), f = m.F();
    const double det = a * d - b * c;
    if (!std::isfinite(det) || std::abs(det) < 1e-12)
        return false;
    out = CZR_Matrix2D(d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det);
    return out.IsFinite();
}

} // namespace

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterSvg::TilePattern(std::unique_ptr<CZR_NuboObject> content,
                                                                       const CZR_SvgElement& pattern,
                                                                       const CZR_NuboObjectShape& shape,
                                                                       const PathBox& box, bool& tiled)
{
    tiled = false;
    const CZR_SvgPatternData* data = pattern.pattern.get();
    if (!content || !data)
        return content;
    const double boxWidth = box.maxX - box.minX;
    const double boxHeight = box.maxY - box.minY;
    // In bounding-box units a length is a fraction of the shape's box (a percentage a hundredth).
    auto fraction = [](const CZR_SvgLength& l) { return l.unit == kUnitPercent ? l.value / 100.0 : l.value; };
    double tx, ty, tw, th;
    if (data->patternUnits == kUnitsBoundingBox) {
        tx = box.minX + fraction(data->x) * boxWidth;
        ty = box.minY + fraction(data->y) * boxHeight;
        tw = fraction(data->width) * boxWidth;
        th = fraction(data->height) * boxHeight;
    } else {
        tx = LengthOnAxis(data->x, kOrientationHorizontal);
        ty = LengthOnAxis(data->y, kOrientationVertical);
        tw = LengthOnAxis(data->width, kOrientationHorizontal);
        th = LengthOnAxis(data->height, kOrientationVertical);
    }
    const double* m = data->matrix;
    const CZR_Matrix2D place(m[0], m[1], m[2], m[3], m[4], m[5]);
    CZR_Matrix2D unplace;
    if (!(tw > 0.0) || !(th > 0.0) || !std::isfinite(tx + ty + tw + th) || !Inverse(place, unplace))
        return content;
    // The content was drawn through the pattern's transform: back into the tile's own space,
    // then sized by the shape's box when its units say so.
    content->ApplyMatrix(unplace, kMatrixCommit);
    if (data->contentUnits == kUnitsBoundingBox)
        content->ApplyMatrix(CZR_Matrix2D(boxWidth, 0.0, 0.0, boxHeight, 0.0, 0.0), kMatrixCommit);
    content->UpdateBoundsFromChildren();
    const PathBox& inner = content->GetCurveBox();
    const double slack = 1e-9 * std::max(tw, th);
    const bool overflows =
        inner.minX < -slack || inner.minY < -slack || inner.maxX > tw + slack || inner.maxY > th + slack;
    // The tiles that reach the shape's box, found in the pattern's space.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const double cx : {box.minX, box.maxX})
        for (const double cy : {box.minY, box.maxY}) {
            double px = 0.0, py = 0.0;
            unplace.Apply(cx, cy, px, py);
            x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
    const double firstColumn = std::floor((x0 - tx) / tw), lastColumn = std::ceil((x1 - tx) / tw);
    const double firstRow = std::floor((y0 - ty) / th), lastRow = std::ceil((y1 - ty) / th);
    const double tiles = (lastColumn - firstColumn) * (lastRow - firstRow);
    if (!std::isfinite(tiles) || tiles > double(kMaxPatternTiles) || tiles < 1.0) {
        content->ApplyMatrix(place, kMatrixCommit);
        return content;
    }
    auto repeated = std::make_unique<CZR_NuboObjectGroup>();
    for (double row = firstRow; row < lastRow; ++row)
        for (double column = firstColumn; column < lastColumn; ++column) {
            CZR_Matrix2D at(1.0, 0.0, 0.0, 1.0, tx + column * tw, ty + row * th);
            CZR_Matrix2D::Multiply(at, place, at);
            std::unique_ptr<CZR_NuboObject> tile = content->Clone(kCloneGeometry, 0xFFFF);
            if (!tile)
                continue;
            tile->ApplyMatrix(at, kMatrixCommit);
            if (overflows) {
                // What a tile draws beyond its cell is cut off at the cell.
                auto cell = std::make_unique<CZR_NuboObjectGroup>();
                cell->AddChild(std::move(tile));
                cell->AddChild(ClipRectangle(tw, th, at));
                cell->SetClipMode(kClipModePath);
                tile = std::move(cell);
            }
            repeated->AddChild(std::move(tile));
        }
    auto clipped = std::make_unique<CZR_NuboObjectGroup>();
    clipped->SetName(WideStringBuffer(u"<Pattern>"));
    clipped->AddChild(std::move(repeated));
    std::unique_ptr<CZR_NuboObject> outline = shape.Clone(kCloneGeometry, 0xFFFF);
    if (!outline)
        return nullptr;
    outline->SetFillType(kFillNone);
    outline->SetStrokeType(kStrokeNone);
    clipped->AddChild(std::move(outline));
    clipped->SetClipMode(kClipModePath);
    tiled = true;
    return clipped;
}

// ---- Geometry -------------------------------------------------------------------------------------------

// SVG fills a sub-path left open as if it were closed, as PDF and PostScript do: a filled shape
// comes in closed (with "fill closed shapes only" an open one would show no fill), a shape that is
// only stroked keeps its open ends. A bare line has no area to fill and stays as it is.
void CZR_NuboObjectImporterSvg::CloseFilledSubPaths(CZR_NuboObjectShape& shape)
{
    int32_t fill = kFillNone;
    if (shape.GetFillType(fill) != kResultOne || fill == kFillNone)
        return;
    CZR_NuboPathList& list = shape.OwnPathList();
    bool changed = false;
    for (CZR_NuboSubPath* subPath : list.SubPaths()) {
        if (subPath->closed || subPath->NodeCount() < 3)
            continue;
        if (!subPath->CloseIfEndsMeet())
            (void)subPath->Close();
        changed = true;
    }
    if (changed)
        list.RecomputeAllBounds();
}

bool CZR_NuboObjectImporterSvg::InMaskContent() const
{
    for (const GroupFrame& frame : m_groups[Mode()])
        if (frame.maskContent)
            return true;
    return false;
}

namespace {

// What mask content painted in this colour lets through where it lies over white (0 to 255)
// and where it lies over nothing.
struct MaskCover {
    double overWhite;
    double alone;
};

MaskCover MaskCoverOf(COLORREF color, double alpha)
{
    alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    const double luminance =
        0.2125 * double(color & 0xFF) + 0.7154 * double((color >> 8) & 0xFF) + 0.0721 * double((color >> 16) & 0xFF);
    return {luminance * alpha + 255.0 * (1.0 - alpha), luminance * alpha};
}

// Whether mask content painted in this colour lets enough through to show (a cut line has no
// shades).
bool ShowsInMask(COLORREF color, double alpha)
{
    return MaskCoverOf(color, alpha).alone >= kMaskShowsFrom * 255.0;
}

// Whether mask content painted in this colour hides what lies under it: even white under it
// would not show any more.
bool ErasesInMask(COLORREF color, double alpha)
{
    return MaskCoverOf(color, alpha).overWhite < kMaskShowsFrom * 255.0;
}

} // namespace

bool CZR_NuboObjectImporterSvg::HiddenByMask(const CZR_NuboObjectShape& shape, bool& erases) const
{
    erases = false;
    if (!InMaskContent())
        return false;
    // A mask shows its content as far as it is light: unfilled, dark or faint content hides,
    // anything lighter shows.
    int32_t fill = kFillNone;
    if (shape.GetFillType(fill) != kResultOne || fill == kFillNone)
        return true;
    if (fill != kFillColor)
        return false;
    COLORREF color = 0;
    if (shape.GetFillColor(color) != kResultOne)
        return false;
    double alpha = 1.0;
    (void)shape.GetFillAlpha(alpha);
    if (ShowsInMask(color, alpha))
        return false;
    erases = !InClipPathContent() && ErasesInMask(color, alpha);
    return true;
}

void CZR_NuboObjectImporterSvg::EraseMaskContent(CZR_NuboObject& content)
{
    // The shapes in the order they are painted, those a clip group clips among them (its clip
    // path takes no part).
    std::vector<CZR_NuboObject*> painted;
    std::function<void(CZR_NuboObject&)> collect = [&](CZR_NuboObject& object) {
        if (object.GetKind() == kObjectKindShape) {
            painted.push_back(&object);
            return;
        }
        const CZR_NuboObject* clipPath = IsClipPathGroup(object) ? ClipPathOf(object) : nullptr;
        for (const auto& child : object.GetChildren())
            if (child.get() != clipPath)
                collect(*child);
    };
    collect(content);
    std::vector<const CZR_NuboObject*> known = m_maskErasers;
    std::sort(known.begin(), known.end());
    std::vector<bool> erasing(painted.size());
    std::vector<CZR_NuboObject*> erasers;
    for (size_t i = 0; i < painted.size(); ++i) {
        erasing[i] = std::binary_search(known.begin(), known.end(), painted[i]);
        if (erasing[i])
            erasers.push_back(painted[i]);
    }
    if (!erasers.empty()) {
        // At a size where the boolean's fixed precision is fine, as for outlines' bands.
        content.UpdateBoundsFromChildren();
        const PathBox box = content.GetCurveBox();
        const double scale = kMaskBandSize / std::max(box.maxX - box.minX, box.maxY - box.minY);
        const bool sized = std::isfinite(scale) && scale > 0.0;
        size_t budget = kMaxMaskErasures;
        size_t nodeBudget = kMaxMaskErasureNodes;
        size_t pairBudget = kMaxMaskErasurePairs;
        auto nodesOf = [](const CZR_NuboObject& object) {
            size_t nodes = 0;
            for (const CZR_NuboSubPath* subPath : object.OwnPathList().SubPaths())
                nodes += subPath->Nodes().size();
            return nodes;
        };
        for (size_t i = 0; i < painted.size() && sized && budget > 0; ++i) {
            if (!erasing[i])
                continue;
            const PathBox& cut = painted[i]->GetCurveBox();
            for (size_t j = 0; j < i && budget > 0 && pairBudget > 0; ++j, --pairBudget) {
                CZR_NuboObject* under = painted[j];
                const PathBox& area = under->GetCurveBox();
                if (erasing[j] || area.maxX < cut.minX || cut.maxX < area.minX || area.maxY < cut.minY ||
                    cut.maxY < area.minY)
                    continue;
                const size_t nodes = nodesOf(*under) + nodesOf(*painted[i]);
                if (nodes > nodeBudget) {
                    budget = 0;
                    break;
                }
                nodeBudget -= nodes;
                --budget;
                CZR_NuboObjectShape a, b;
                // Copies start from the outlines as they stand, whatever matrix their shapes hold.
                a.OwnPathList().AppendCopies(&under->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
                b.OwnPathList().AppendCopies(&painted[i]->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
                a.ApplyMatrix(CZR_Matrix2D(scale, 0.0, 0.0, scale, 0.0, 0.0), kMatrixCommit);
                b.ApplyMatrix(CZR_Matrix2D(scale, 0.0, 0.0, scale, 0.0, 0.0), kMatrixCommit);
                ClipperPathOptions options;
                options.refitCurves = 0;
                options.pathListFlags = kOutlineShadow;
                std::unique_ptr<CZR_NuboObjectShape> rest = BooleanOpObjects(&a, &b, kClipAMinusB, options);
                if (!rest)
                    continue;
                rest->ApplyMatrix(CZR_Matrix2D(1.0 / scale, 0.0, 0.0, 1.0 / scale, 0.0, 0.0), kMatrixCommit);
                CZR_NuboPathList& list = under->OwnPathList();
                list.Clear();
                list.AppendCopies(&rest->OwnPathList(), CZR_NuboPathList::kBaseFromCurrent);
                under->SetMatrix(CZR_Matrix2D(), kMatrixCommit); // the outline stands as it is
                list.RecomputeAllBounds();
                under->SetBoundsFromPathList(list);
                if (list.SubPaths().empty())
                    erasers.push_back(under); // hidden whole: it goes with the erasers
            }
        }
    }
    // What hides shows nothing itself.
    std::sort(erasers.begin(), erasers.end());
    erasers.erase(std::unique(erasers.begin(), erasers.end()), erasers.end());
    // Deleted parent by parent, in one pass over each parent's children.
    std::vector<std::pair<CZR_NuboObject*, CZR_NuboObject*>> byParent;
    for (CZR_NuboObject* eraser : erasers) {
        if (m_regMarks == eraser)
            m_regMarks = nullptr;
        if (CZR_NuboObject* parent = eraser->GetParent())
            byParent.emplace_back(parent, eraser);
    }
    std::erase_if(m_maskErasers, [&](const CZR_NuboObject* object) {
        return std::binary_search(erasers.begin(), erasers.end(), object);
    });
    std::sort(byParent.begin(), byParent.end());
    for (size_t from = 0; from < byParent.size();) {
        size_t to = from;
        NuboObjectList doomed;
        while (to < byParent.size() && byParent[to].first == byParent[from].first)
            doomed.push_back(byParent[to++].second);
        byParent[from].first->DeleteChildren(doomed);
        from = to;
    }
    content.UpdateBoundsFromChildren();
    if (!InMaskContent())
        m_maskErasers.clear();
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboObjectImporterSvg::MaskStrokeBand(CZR_NuboObjectShape& shape,
                                                                                  double lineWidth, bool& erases)
{
    erases = false;
    // A clip path's outlines take no part in it, in a mask's content too.
    if (!InMaskContent() || InClipPathContent() || !(lineWidth > 0.0) || !std::isfinite(lineWidth) ||
        m_maskBands >= kMaxMaskBands)
        return nullptr;
    int32_t stroke = kStrokeNone;
    if (shape.GetStrokeType(stroke) != kResultOne || stroke == kStrokeNone)
        return nullptr;
    COLORREF color = 0;
    double alpha = 1.0;
    (void)shape.GetStrokeColor(color);
    (void)shape.GetStrokeAlpha(alpha);
    // A gradient or pattern outline comes in white: it shows as a gradient or pattern fill does.
    erases = !ShowsInMask(color, alpha);
    if (erases && !ErasesInMask(color, alpha))
        return nullptr;
    // The band is made in the element's user space, as SVG strokes it, but at a size where the
    // offset's fixed precision is fine whatever the units (content in bounding-box units is a
    // unit square across).
    CZR_NuboPathList& source = shape.OwnPathList();
    source.RecomputeAllBounds();
    const PathBox& box = source.OutlineBox();
    const double extent = std::max({box.maxX - box.minX, box.maxY - box.minY, lineWidth});
    const double scale = kMaskBandSize / extent;
    if (!std::isfinite(scale) || !(scale > 0.0) || !std::isfinite(scale * lineWidth))
        return nullptr;
    CZR_NuboObjectShape sized;
    sized.OwnPathList().AppendCopies(&source, CZR_NuboPathList::kBaseFromCurrent);
    sized.ApplyMatrix(CZR_Matrix2D(scale, 0.0, 0.0, scale, 0.0, 0.0), kMatrixCommit);
    int32_t join = 0;
    double miter = 4.0;
    (void)shape.GetLineJoin(join);
    (void)shape.GetMiterLimit(miter);
    ClipperPathOptions options;
    // The model's joins are miter, round, bevel.
    options.joinKind = join == 1 ? 1 : join == 2 ? 0 : 2;
    // Bands stay polygons: refitting each one of a mask of many would hold the import up.
    options.refitCurves = 0;
    options.tolerance = 0.1;
    options.offsetDistance = lineWidth * scale * 0.5;
    options.miterLimit = std::isfinite(miter) && miter >= 1.0 ? miter * 0.99 : 4.0;
    options.offsetMode = 2;
    options.pathListFlags = kOutlineShadow;
    ++m_maskBands;
    std::unique_ptr<CZR_NuboObjectShape> band = OffsetObject(&sized, options);
    if (!band || band->OwnPathList().SubPaths().empty())
        return nullptr;
    band->ApplyMatrix(CZR_Matrix2D(1.0 / scale, 0.0, 0.0, 1.0 / scale, 0.0, 0.0), kMatrixCommit);
    band->SetFillType(kFillColor);
    band->SetFillColor(color);
    band->SetFillAlpha(alpha);
    band->SetStrokeType(kStrokeNone);
    band->SetName(shape.GetName());
    return band;
}

bool CZR_NuboObjectImporterSvg::InClipPathContent() const
{
    for (const GroupFrame& frame : m_groups[Mode()])
        if (frame.clipContent && !frame.maskContent)
            return true;
    return false;
}

bool CZR_NuboObjectImporterSvg::InClipContent() const
{
    for (const GroupFrame& frame : m_groups[Mode()])
        if (frame.clipContent)
            return true;
    return false;
}

void CZR_NuboObjectImporterSvg::FillNonZero(CZR_NuboObjectShape& shape, int32_t rule, const CZR_Matrix2D* own)
{
    if (rule != 0)
        return;
    CZR_NuboPathList& list = shape.OwnPathList();
    // The outlines are worked out in document units (through the element's own transform and
    // those of the groups still open), where the tolerance and the engine's grid mean the same
    // whatever the file's units.
    const OpenTransformCache& open = OpenTransforms();
    if (!open.allUsable || !open.lineInvertible)
        return;
    CZR_Matrix2D toWork = open.line;
    CZR_Matrix2D fromWork = open.fromDocument;
    if (own && !IsIdentity(*own)) {
        CZR_Matrix2D::Multiply(*own, open.line, toWork);
        const double a = toWork.A(), b = toWork.B(), c = toWork.C(), d = toWork.D();
        const double e = toWork.E(), f = toWork.F();
        const double det = a * d - b * c;
        if (!toWork.IsFinite() || !std::isfinite(det) || std::abs(det) < 1e-12)
            return;
        fromWork = CZR_Matrix2D(d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det);
        if (!fromWork.IsFinite())
            return;
    }
    // The sub-paths that stay are left as they are; only outlines made anew come back through
    // the inverse. Their boxes were made exact before, so the list's come back exact.
    bool changed = false;
    if (list.SubPaths().empty() || !FillNonZeroAsEvenOdd(list, kNonZeroTolerance, toWork, fromWork, &changed) ||
        !changed)
        return;
    shape.SetBoundsFromPathList(list);
}

void CZR_NuboObjectImporterSvg::FinishSubPath()
{
    if (ElementFrame* element = CurrentElement()) {
        CZR_NuboPathList& list = element->shape->OwnPathList();
        if (list.CurrentSubPath())
            list.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
    }
}

void CZR_NuboObjectImporterSvg::MoveTo(double x, double y)
{
    const size_t expected = m_expectedPoints;
    m_expectedPoints = 0;
    ApplyPaint();
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    if (!Finite(x, y)) {
        element->broken = true;
        return;
    }
    CZR_NuboPathList& list = element->shape->OwnPathList();
    if (list.CurrentSubPath() && !element->segment)
        element->loneMoves.push_back(list.CurrentSubPath());
    element->segment = false;
    list.BeginSubPath(x, y, CZR_NuboPathList::kEndCloseIfEndsMeet, expected);
}

void CZR_NuboObjectImporterSvg::ExpectPoints(size_t points)
{
    // For the sub-path the next MoveTo begins.
    m_expectedPoints = points;
}

void CZR_NuboObjectImporterSvg::LineTo(double x, double y)
{
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    element->segment = true;
    if (!Finite(x, y)) {
        element->broken = true;
        return;
    }
    element->shape->OwnPathList().LineTo(x, y);
}

void CZR_NuboObjectImporterSvg::CurveTo(double x1, double y1, double x2, double y2, double x, double y)
{
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    element->segment = true;
    if (!Finite(x1, y1) || !Finite(x2, y2) || !Finite(x, y)) {
        element->broken = true;
        return;
    }
    if (CZR_NuboSubPath* subPath = element->shape->OwnPathList().CurrentSubPath())
        subPath->CubicTo(x1, y1, x2, y2, x, y);
}

void CZR_NuboObjectImporterSvg::QuadraticCurveTo(double x1, double y1, double x, double y)
{
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    element->segment = true;
    if (!Finite(x1, y1) || !Finite(x, y)) {
        element->broken = true;
        return;
    }
    if (CZR_NuboSubPath* subPath = element->shape->OwnPathList().CurrentSubPath())
        subPath->QuadTo(x1, y1, x, y);
}

void CZR_NuboObjectImporterSvg::ArcTo(double rx, double ry, double rotation, int32_t largeArc, int32_t sweep, double x,
                                      double y)
{
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    element->segment = true;
    CZR_NuboSubPath* subPath = element->shape->OwnPathList().CurrentSubPath();
    if (!subPath || !subPath->LastNode())
        return;
    if (!Finite(rx, ry) || !Finite(x, y) || !std::isfinite(rotation)) {
        element->broken = true;
        return;
    }
    const double x0 = subPath->LastNode()->x;
    const double y0 = subPath->LastNode()->y;
    // SVG 1.1 F.6.2: an arc to its own start is left out, one without a radius is a line.
    if (x0 == x && y0 == y)
        return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0.0 || ry == 0.0) {
        subPath->LineTo(x, y);
        return;
    }
    // The centre form of SVG 1.1 F.6.5.
    const double phi = std::fmod(rotation, 360.0) * kPi / 180.0;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const double dx = (x0 - x) / 2.0;
    const double dy = (y0 - y) / 2.0;
    const double x1p = cosPhi * dx + sinPhi * dy;
    const double y1p = -sinPhi * dx + cosPhi * dy;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double denominator = rx2 * y1p * y1p + ry2 * x1p * x1p;
    double factor = denominator > 0.0 ? (rx2 * ry2 - denominator) / denominator : 0.0;
    factor = std::sqrt(std::max(factor, 0.0)) * ((largeArc != 0) == (sweep != 0) ? -1.0 : 1.0);
    const double cxp = factor * rx * y1p / ry;
    const double cyp = -factor * ry * x1p / rx;
    const double cx = cosPhi * cxp - sinPhi * cyp + (x0 + x) / 2.0;
    const double cy = sinPhi * cxp + cosPhi * cyp + (y0 + y) / 2.0;
    const double ux = (x1p - cxp) / rx;
    const double uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx;
    const double vy = (-y1p - cyp) / ry;
    const double theta = std::atan2(uy, ux);
    double sweepAngle = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    if (sweep == 0 && sweepAngle > 0.0)
        sweepAngle -= 2.0 * kPi;
    else if (sweep != 0 && sweepAngle < 0.0)
        sweepAngle += 2.0 * kPi;
    if (!std::isfinite(sweepAngle) || !Finite(cx, cy)) {
        element->broken = true;
        return;
    }
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweepAngle) / kArcSegmentAngle)));
    const double delta = sweepAngle / segments;
    const double handle = (8.0 / 3.0) * std::sin(delta / 4.0) * std::sin(delta / 4.0) / std::sin(delta / 2.0);
    // A point of the unit circle at angle t, on the arc's ellipse.
    auto map = [&](double ex, double ey, double& outX, double& outY) {
        outX = cx + cosPhi * rx * ex - sinPhi * ry * ey;
        outY = cy + sinPhi * rx * ex + cosPhi * ry * ey;
    };
    double angle = theta;
    for (int i = 0; i < segments; ++i) {
        const double next = angle + delta;
        const double c0 = std::cos(angle);
        const double s0 = std::sin(angle);
        const double c1 = std::cos(next);
        const double s1 = std::sin(next);
        double p1x, p1y, p2x, p2y, p3x, p3y;
        map(c0 - handle * s0, s0 + handle * c0, p1x, p1y);
        map(c1 + handle * s1, s1 - handle * c1, p2x, p2y);
        map(c1, s1, p3x, p3y);
        if (i == segments - 1) {
            p3x = x;
            p3y = y;
        }
        if (!Finite(p1x, p1y) || !Finite(p2x, p2y) || !Finite(p3x, p3y)) {
            element->broken = true;
            return;
        }
        subPath->CubicTo(p1x, p1y, p2x, p2y, p3x, p3y);
        angle = next;
    }
}

void CZR_NuboObjectImporterSvg::ClosePath()
{
    if (ElementFrame* element = CurrentElement()) {
        element->segment = true;
        CZR_NuboPathList& list = element->shape->OwnPathList();
        if (list.CurrentSubPath())
            list.EndSubPath(CZR_NuboPathList::kEndClose);
    }
}

double CZR_NuboObjectImporterSvg::LengthOnAxis(const CZR_SvgLength& length, int32_t orientation) const
{
    if (length.unit != kUnitPercent) {
        CZR_SvgLength oriented = length;
        oriented.orientation = orientation;
        return ToUserUnits(oriented);
    }
    // A percentage of the viewport: the root's viewBox, or its width and height without one.
    double width = m_rootViewBox[2];
    double height = m_rootViewBox[3];
    if (!m_viewBoxSeen) {
        width = m_viewport[2].unit == kUnitPercent ? 0.0 : ToUserUnits(m_viewport[2]);
        height = m_viewport[3].unit == kUnitPercent ? 0.0 : ToUserUnits(m_viewport[3]);
    }
    double base = std::sqrt((width * width + height * height) / 2.0);
    if (orientation == kOrientationHorizontal)
        base = width;
    else if (orientation == kOrientationVertical)
        base = height;
    return length.value / 100.0 * base;
}

void CZR_NuboObjectImporterSvg::DrawLine(const CZR_SvgLength& x1, const CZR_SvgLength& y1, const CZR_SvgLength& x2,
                                         const CZR_SvgLength& y2)
{
    ApplyPaint();
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    FinishSubPath();
    const double ax = LengthOnAxis(x1, kOrientationHorizontal), ay = LengthOnAxis(y1, kOrientationVertical);
    const double bx = LengthOnAxis(x2, kOrientationHorizontal), by = LengthOnAxis(y2, kOrientationVertical);
    if (!Finite(ax, ay) || !Finite(bx, by)) {
        element->broken = true;
        return;
    }
    CZR_NuboPathList& list = element->shape->OwnPathList();
    list.BeginSubPath(ax, ay, CZR_NuboPathList::kEndCloseIfEndsMeet);
    list.LineTo(bx, by);
}

namespace {

// The quarter arcs of an ellipse about (cx, cy) from angle index `from` (0 right, 1 down, 2 left,
// 3 up), each a cubic, appended to sub-path.
void AppendQuarterArc(CZR_NuboSubPath& subPath, double cx, double cy, double rx, double ry, int from)
{
    static constexpr double kHandle = 0.5522847498;
    static constexpr int kDirections[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    const int* p = kDirections[from];
    const int* q = kDirections[from + 1];
    const double x0 = cx + p[0] * rx, y0 = cy + p[1] * ry;
    const double x1 = cx + q[0] * rx, y1 = cy + q[1] * ry;
    subPath.CubicTo(x0 + q[0] * rx * kHandle, y0 + q[1] * ry * kHandle, x1 + p[0] * rx * kHandle,
                    y1 + p[1] * ry * kHandle, x1, y1);
}

} // namespace

void CZR_NuboObjectImporterSvg::DrawEllipse(const CZR_SvgLength& cx, const CZR_SvgLength& cy, const CZR_SvgLength& rx,
                                            const CZR_SvgLength& ry)
{
    ApplyPaint();
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    FinishSubPath();
    const double x = LengthOnAxis(cx, kOrientationHorizontal), y = LengthOnAxis(cy, kOrientationVertical);
    // A circle's radius is one length for both axes (its percentage is of the viewport's diagonal).
    const bool circle = rx.orientation == kOrientationOther;
    const double a = LengthOnAxis(rx, circle ? kOrientationOther : kOrientationHorizontal);
    const double b = LengthOnAxis(ry, circle ? kOrientationOther : kOrientationVertical);
    // Without area the ellipse is not drawn at all (and gives no line to cut).
    if (!(a > 0.0) || !(b > 0.0))
        return;
    if (!Finite(x, y) || !Finite(a, b) || !Finite(x + a, y + b)) {
        element->broken = true;
        return;
    }
    // It starts at its rightmost point and runs down first, as SVG draws (and dashes) it.
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(x + a, y);
    for (int quarter = 0; quarter < 4; ++quarter)
        AppendQuarterArc(*subPath, x, y, a, b, quarter);
    subPath->Close();
    if (element->shape->OwnPathList().AddSubPath(subPath.get()))
        subPath.release();
    else
        element->broken = true;
}

void CZR_NuboObjectImporterSvg::DrawCircle(const CZR_SvgLength& cx, const CZR_SvgLength& cy, const CZR_SvgLength& r)
{
    DrawEllipse(cx, cy, r, r);
}

void CZR_NuboObjectImporterSvg::DrawRect(const CZR_SvgLength& x, const CZR_SvgLength& y, const CZR_SvgLength& width,
                                         const CZR_SvgLength& height, const CZR_SvgLength& rx, const CZR_SvgLength& ry)
{
    ApplyPaint();
    ElementFrame* element = CurrentElement();
    if (!element)
        return;
    FinishSubPath();
    const double left = LengthOnAxis(x, kOrientationHorizontal), top = LengthOnAxis(y, kOrientationVertical);
    const double w = LengthOnAxis(width, kOrientationHorizontal);
    const double h = LengthOnAxis(height, kOrientationVertical);
    // A rectangle without area is not drawn at all (and gives no line to cut).
    if (!(w > 0.0) || !(h > 0.0))
        return;
    if (!Finite(left, top) || !Finite(left + w, top + h)) {
        element->broken = true;
        return;
    }
    // Corner radii beyond half the side are cut to it; a negative one counts as none.
    double a = LengthOnAxis(rx, kOrientationHorizontal);
    double b = LengthOnAxis(ry, kOrientationVertical);
    a = std::isfinite(a) && a > 0.0 ? std::min(a, w / 2.0) : 0.0;
    b = std::isfinite(b) && b > 0.0 ? std::min(b, h / 2.0) : 0.0;
    if (a <= 0.0 || b <= 0.0) {
        const ShapeRect rect{left, top, left + w, top + h};
        if (!element->shape->OwnPathList().AddRectangle(rect))
            element->broken = true;
        return;
    }
    const double right = left + w, bottom = top + h;
    auto subPath = std::make_unique<CZR_NuboSubPath>();
    subPath->MoveTo(left + a, top);
    subPath->LineTo(right - a, top);
    AppendQuarterArc(*subPath, right - a, top + b, a, b, 3);
    subPath->LineTo(right, bottom - b);
    AppendQuarterArc(*subPath, right - a, bottom - b, a, b, 0);
    subPath->LineTo(left + a, bottom);
    AppendQuarterArc(*subPath, left + a, bottom - b, a, b, 1);
    subPath->LineTo(left, top + b);
    AppendQuarterArc(*subPath, left + a, top + b, a, b, 2);
    subPath->Close();
    if (element->shape->OwnPathList().AddSubPath(subPath.get()))
        subPath.release();
    else
        element->broken = true;
}

void CZR_NuboObjectImporterSvg::DrawText(const CZR_SvgLength&, const CZR_SvgLength&, const char* text)
{
    // Text becomes no object; what would show is counted so the user hears of it.
    if (!text)
        return;
    for (const char* p = text; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
            ++m_textsLeftOut;
            return;
        }
}

void CZR_NuboObjectImporterSvg::DrawImage(const uint8_t* pixels, int32_t pixelWidth, int32_t pixelHeight,
                                          const CZR_SvgLength& x, const CZR_SvgLength& y, const CZR_SvgLength& width,
                                          const CZR_SvgLength& height)
{
    GroupFrame* group = CurrentGroup();
    if (!group || !pixels || pixelWidth <= 0 || pixelHeight <= 0)
        return;
    CZR_Image image;
    if (!image.Create(pixelWidth, pixelHeight, 32, pixels))
        return;
    auto object = std::make_unique<CZR_NuboObjectImage>();
    // Numbers of its own, and the picture kept as the object's image file: what draws at full
    // resolution (the picture export, print and cut) reads that file, as it does for a picture
    // imported on its own.
    object->TakeNewNumbers();
    constexpr uint32_t kKeepPictureFile = 0x1;
    // An image object that takes no picture is left out, as an image that does not load is.
    if (!object->SetImage(image, kKeepPictureFile))
        return;
    if (!m_matrices.empty()) {
        CZR_Matrix2D place(width.value / pixelWidth, 0.0, 0.0, height.value / pixelHeight, x.value, y.value);
        const CZR_Matrix2D full = CZR_NuboObject::MultiplyMatrix3x3(place, m_matrices.back().matrix);
        if (!m_matrices.back().usable || !MapsFinitely(full, object->GetAnchorBox()))
            return;
        object->ApplyMatrix(full, kMatrixCommit);
    }
    group->group->AddChild(std::move(object));
}

void CZR_NuboObjectImporterSvg::ClipToViewport(double x, double y, double width, double height)
{
    GroupFrame* frame = CurrentGroup();
    if (!frame || !(width > 0.0) || !(height > 0.0))
        return;
    frame->viewportClip = true;
    frame->viewport[0] = x;
    frame->viewport[1] = y;
    frame->viewport[2] = width;
    frame->viewport[3] = height;
}

// An element with a clip path becomes a clip group around it. The element's transform was sent
// just before: the clip group takes it, so that the clip path, given in the element's user space,
// moves with what it clips.
void CZR_NuboObjectImporterSvg::BeginClip(const char*)
{
    ClipFrame clip;
    // A clip path of a clip path's child is left out, as librsvg draws it: its own outline would
    // otherwise join the outline it was meant to cut.
    if (Mode() != 0 || InClipPathContent()) {
        clip.ignored = true;
        m_clips.push_back(std::move(clip));
        return;
    }
    // The outermost svg element is the document's layer, never a clip group: what it holds is
    // clipped as it closes.
    if (!m_root) {
        clip.root = true;
        m_clips.push_back(std::move(clip));
        return;
    }
    m_clips.push_back(std::move(clip));
    BeginGroup(1.0, "<ClipPath>", nullptr);
    GroupFrame* frame = CurrentGroup();
    frame->clip = true;
    // A use element sends its transform later, to its own group.
    if (m_transformPending && frame->matrixDepth > 0)
        --frame->matrixDepth;
    else
        m_clips.back().transformLater = true;
    m_transformPending = false;
}

void CZR_NuboObjectImporterSvg::EndClip()
{
    if (m_clips.empty())
        return;
    GroupFrame* frame = CurrentGroup();
    if (!m_clips.back().ignored && frame && frame->clip)
        EndGroup(1.0); // the group's close takes the clip frame
    else
        m_clips.pop_back();
}

void CZR_NuboObjectImporterSvg::BeginClipContent(const char* id)
{
    BeginOutlineContent(id, zrsvgparser::kElementClipPath);
}

void CZR_NuboObjectImporterSvg::BeginOutlineContent(const char* id, int32_t kind)
{
    const zrsvgparser::CZR_SvgDocument* document = m_parser ? m_parser->GetDocument() : nullptr;
    const zrsvgparser::CZR_SvgElement* element = document && id ? document->FindById(id) : nullptr;
    if (!element && document && id && document->GetForwardDocument())
        element = document->GetForwardDocument()->FindById(id);
    if (element && element->kind != kind)
        element = nullptr;
    if (!m_clips.empty())
        m_clips.back().boundingBoxUnits = element && element->lengths[0].value == 1.0;
    // The clip path's own transform: its content is drawn inside it.
    BeginGroup(1.0, id ? id : "<clip>", nullptr);
    GroupFrame* frame = CurrentGroup();
    frame->clipContent = true;
    frame->maskContent = kind == zrsvgparser::kElementMask;
    // The clip rule the clip path element gives its content.
    if (element && element->style.Has(kBitClipRule))
        m_paints.back().clipRule = element->style.Has(kBitClipRuleEvenOdd) ? 1 : 0;
    if (element) {
        const double* t = element->transform;
        Transform(t[0], t[1], t[2], t[3], t[4], t[5]);
    }
    m_transformPending = false;
}

void CZR_NuboObjectImporterSvg::EndClipContent()
{
    GroupFrame* frame = CurrentGroup();
    if (frame && frame->clipContent)
        EndGroup(1.0);
}
// A mask cuts what it masks to the outline of what it shows, as a clip path does: a cutter has
// no use for its shades.
void CZR_NuboObjectImporterSvg::BeginMask(const char* id)
{
    BeginClip(id);
}

void CZR_NuboObjectImporterSvg::EndMask()
{
    EndClip();
}

void CZR_NuboObjectImporterSvg::BeginMaskContent(const char* id)
{
    BeginOutlineContent(id, zrsvgparser::kElementMask);
}

void CZR_NuboObjectImporterSvg::EndMaskContent()
{
    EndClipContent();
}

// ---- Transforms and viewports ------------------------------------------------------------------------

void CZR_NuboObjectImporterSvg::Transform(double a, double b, double c, double d, double e, double f)
{
    MatrixEntry entry;
    entry.matrix = CZR_Matrix2D(a, b, c, d, e, f);
    entry.usable = entry.matrix.IsFinite();
    m_matrices.push_back(entry);
    m_transformPending = true;
}

void CZR_NuboObjectImporterSvg::ApplyViewBox(double x, double y, double width, double height, uint32_t aspect,
                                             const CZR_SvgLength& viewportX, const CZR_SvgLength& viewportY,
                                             const CZR_SvgLength& viewportWidth, const CZR_SvgLength& viewportHeight)
{
    if (!m_viewBoxSeen) {
        m_viewBoxSeen = true;
        uint32_t rootAspect = 0;
        if (m_parser) {
            m_parser->GetRootViewBox(m_rootViewBox, rootAspect);
            // Our own export says what its user unit is; a caller's explicit unit still wins.
            const zrsvgparser::CZR_SvgDocument* document = m_parser->GetDocument();
            if (document && document->ownResolution > 0.0 && !(m_flags & (kImportUserUnits72 | kImportUserUnits96)))
                m_resolutionX = m_resolutionY = document->ownResolution;
        }
    }
    double resolutionX = m_resolutionX;
    double resolutionY = m_resolutionY;
    // The scale of one axis; a physical size sets the resolution instead (scale 1).
    // Points and picas count as physical for a file the user imports. A caller that states the user
    // unit itself (the program's own artwork and traces) keeps the older reading, in which a point
    // is one user unit.
    const bool physicalPoints = !(m_flags & (kImportUserUnits72 | kImportUserUnits96));
    auto axis = [physicalPoints](const CZR_SvgLength& size, int32_t unit, double box, double& resolution) {
        if (!physicalPoints && (unit == kUnitPt || unit == kUnitPc))
            return size.value / box;
        switch (unit) {
        case kUnitCm:
            resolution = box / (size.value / 2.54);
            return 1.0;
        case kUnitIn:
            resolution = box / size.value;
            return 1.0;
        case kUnitMm:
            resolution = box / (size.value / 25.4);
            return 1.0;
        // Points and picas are physical as well: with px at the CSS inch, taking them as px would
        // read a file sized in points (potrace, PDF converters) a quarter too small.
        case kUnitPt:
            if (size.value <= 0.0)
                return size.value / box;
            resolution = box / (size.value / 72.0);
            return 1.0;
        case kUnitPc:
            if (size.value <= 0.0)
                return size.value / box;
            resolution = box / (size.value / 6.0);
            return 1.0;
        case kUnitPercent:
            return 1.0;
        case kUnitEm:
            return (resolution / 1024.0) * size.value / box;
        default:
            return size.value / box;
        }
    };
    const double sx = axis(viewportWidth, viewportWidth.unit, width, resolutionX);
    int32_t heightUnit = viewportHeight.unit;
    if (heightUnit == kUnitUser && viewportWidth.unit == kUnitMm)
        heightUnit = kUnitMm;
    const double syOwn = axis(viewportHeight, heightUnit, height, resolutionY);
    // Each axis maps the viewBox onto the viewport on its own; unless the aspect ratio may change,
    // both then take the smaller scale (meet) or the larger (slice), measured in document units
    // since a physical size moved the scale into the resolution, and the viewBox is aligned in
    // the room left over.
    double scaleX = sx;
    double scaleY = syOwn;
    double shiftX = 0.0;
    double shiftY = 0.0;
    if (!(aspect & kAspectNone)) {
        const double documentX = sx / resolutionX;
        const double documentY = syOwn / resolutionY;
        // A size in percent leaves that side of the viewport to follow from the other.
        const bool freeX = viewportWidth.unit == kUnitPercent;
        const bool freeY = heightUnit == kUnitPercent;
        double uniform = (aspect & kAspectSlice) ? std::max(documentX, documentY) : std::min(documentX, documentY);
        if (freeY && !freeX)
            uniform = documentX;
        else if (freeX && !freeY)
            uniform = documentY;
        scaleX = uniform * resolutionX;
        scaleY = uniform * resolutionY;
        // xMid and yMid without an alignment of its own, as SVG defaults it.
        const uint32_t align = aspect & kAspectAlignMask;
        const int column = align >= 2 ? int(align - 2) % 3 : 1;
        const int row = align >= 2 ? int(align - 2) / 3 : 1;
        shiftX = freeX ? 0.0 : column * 0.5 * width * (sx - scaleX);
        shiftY = freeY ? 0.0 : row * 0.5 * height * (syOwn - scaleY);
    }
    const double sy = scaleY;
    MatrixEntry entry;
    entry.matrix = CZR_Matrix2D(scaleX, 0.0, 0.0, sy, viewportX.value - x * scaleX + shiftX,
                                viewportY.value - y * sy + shiftY);
    // A size or viewBox whose numbers are not finite, or that leaves nothing to see, draws nothing.
    entry.usable = entry.matrix.IsFinite() && scaleX != 0.0 && sy != 0.0 && std::isfinite(resolutionX) &&
                   std::isfinite(resolutionY) && resolutionX > 0.0 && resolutionY > 0.0;
    if (entry.usable) {
        m_resolutionX = resolutionX;
        m_resolutionY = resolutionY;
    }
    m_matrices.push_back(entry);
}

void CZR_NuboObjectImporterSvg::SetViewport(const CZR_SvgLength& x, const CZR_SvgLength& y, const CZR_SvgLength& width,
                                            const CZR_SvgLength& height)
{
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
}

void CZR_NuboObjectImporterSvg::SetViewportDimension(const CZR_SvgLength& width, const CZR_SvgLength& height)
{
    SetViewport(CZR_SvgLength{}, CZR_SvgLength{}, width, height);
}

const CZR_Matrix2D* CZR_NuboObjectImporterSvg::CurrentMatrix() const
{
    return nullptr;
}
