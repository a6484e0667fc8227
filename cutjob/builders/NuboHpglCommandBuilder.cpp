/*
 * Collects lines and curves into one open path of raw points and, when the path ends, turns them
 * into the points a drag knife has to travel. Finishing happens as the path enters the list: a
 * closed path gets a better starting corner, then the overcut, then the blade offset, and last the
 * move before it is corrected. The list carries the blade's last position and direction, the
 * current tool and the previous command from one path to the next, so commands must be added in
 * cutting order. Compensation values are taken once per job, at the first command or curve that
 * needs them.
 */
#include "cutjob/builders/NuboHpglCommandBuilder.h"

#include "cutters/Cutter.h"
#include "document/NuboObject.h"
#include "geometry/math/CubicBezier.h"
#include "geometry/path/CutCommandSink.h"
#include "geometry/path/NuboSubPath.h"

#include <algorithm>
#include <cmath>

namespace {

// Multiplying turns radians into degrees, dividing turns degrees into radians.
constexpr double kDegrees = 180.0 / M_PI;

// p + distance · (b − a) / |b − a|; p itself when a and b coincide.
CutPathPoint Along(const CutPathPoint& p, double dx, double dy, double distance)
{
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0)
        return {p.x, p.y, 0, 0};
    return {p.x + distance * dx / length, p.y + distance * dy / length, 0, 0};
}

double Distance(const CutPathPoint& a, const CutPathPoint& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

double TruncateFlip(double value, bool flip, double centre)
{
    // Truncation goes towards zero and applies without a flip as well: -3.9 becomes -3, and
    // flipped about centre 5 it becomes 13.
    value = std::trunc(value);
    return flip ? std::trunc(2.0 * centre - value) : value;
}

} // namespace

namespace HpglFinishing {

double Direction(double dx, double dy)
{
    // The result lies between -180 and 180; two coincident points give 0 rather than an error.
    return std::atan2(dy, dx) * kDegrees;
}

double Direction360(double dx, double dy)
{
    const double angle = Direction(dx, dy);
    return angle < 0.0 ? angle + 360.0 : angle;
}

// Moves the start of a closed path to the corner whose outgoing segment runs closest to the way
// the blade already points, so the knife has to turn less before it cuts. The last raw point must
// repeat the first, because the first is dropped and the new start is appended as the closing
// point.
void ReseatClosedPath(std::vector<CutPathPoint>& raw, double bladeAngle)
{
    const size_t n = raw.size();
    if (n < 2)
        return;
    std::vector<size_t> marked;
    for (size_t i = 0; i < n; ++i)
        if (raw[i].markerFlags & CutPathPoint::kFlagPassStart)
            marked.push_back(i);

    const auto difference = [&](size_t from) {
        return std::fabs(Direction360(raw[from + 1].x - raw[from].x, raw[from + 1].y - raw[from].y) - bladeAngle);
    };
    const double first = difference(0);
    // A start within 5 degrees is good enough, and the path stays as it is.
    if (first < 5.0)
        return;
    size_t chosen = 0;
    double best = first;
    // The first corner within 5 degrees wins even if a later one fits better; failing that, the
    // smallest difference does. The last point is left out because it has no outgoing segment.
    for (size_t s = 1; s + 1 < n; ++s) {
        const double d = difference(s);
        if (d < 5.0) {
            chosen = s;
            break;
        }
        if (d < best) {
            best = d;
            chosen = s;
        }
    }
    if (chosen == 0)
        return;

    // Ps … Pn−1, P1 … Ps−1 and a copy of Ps, in place.
    raw.erase(raw.begin());
    // With A B C D A and C chosen (index 2), the erase leaves B C D A, the rotation by 1 gives C D
    // A B, and the copy closes it as C D A B C.
    std::rotate(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(chosen - 1), raw.end());
    raw.push_back(raw.front());
    for (CutPathPoint& point : raw)
        point.markerFlags &= ~CutPathPoint::kFlagPassStart;
    int32_t k = 0;
    // The marks return to the list positions they held before, not to the points that bore them,
    // and are numbered 1, 2 and so on in list order. The path has as many points as before, so the
    // positions still exist.
    for (size_t index : marked) {
        ++k;
        if (index < raw.size()) {
            raw[index].markerFlags |= CutPathPoint::kFlagPassStart;
            raw[index].markerValue = k;
        }
    }
}

// Appends points every 22 degrees round c from t to u, the short way, then u itself. Both t and u
// are expected to lie at distance r from c.
void InsertCornerArc(std::vector<CutPathPoint>& out, const CutPathPoint& t, const CutPathPoint& u,
                     const CutPathPoint& c, double r)
{
    double as = Direction(t.x - c.x, t.y - c.y);
    double ae = Direction(u.x - c.x, u.y - c.y);
    double sweep = ae - as;
    // Both angles lie within -180 to 180, so one correction is enough. From 170 to -170 the raw
    // sweep is -340; the end becomes 190 and the sweep 20, which gives arc points at 170 and 190.
    if (sweep > 180.0 || sweep < -180.0) {
        if (as < 0.0)
            as += 360.0;
        if (ae < 0.0)
            ae += 360.0;
        sweep += sweep > 180.0 ? -360.0 : 360.0;
    }
    const auto arcPoint = [&](double degrees) {
        const double radians = degrees / kDegrees;
        out.push_back({c.x + r * std::cos(radians), c.y + r * std::sin(radians), 0, 0});
    };
    // At most 360 / 22 steps: the angles are bounded, whatever the points.
    double angle = as;
    if (sweep > 0.0) {
        for (; angle < ae; angle += 22.0)
            arcPoint(angle);
    } else {
        for (; angle > ae; angle -= 22.0)
            arcPoint(angle);
    }
    // When a step lands exactly on the end angle, the point u appended below already stands for
    // it.
    if (angle != ae)
        arcPoint(ae);
    // Appending u as given keeps rounding in the sine and cosine out of the place where the next
    // segment starts.
    out.push_back({u.x, u.y, 0, 0});
}

namespace {

// Lengthens the raw points in one of two ways: mode 1 extends both ends in a straight line, open
// or closed, while the other modes cut the beginning of a closed path again. It reads the first
// two and last two points, so the caller must have checked that there are at least two.
void AddOvercut(CZR_NuboHpglCommandCutPath& path, const HpglToolCompensation& values, int32_t overcutMode)
{
    std::vector<CutPathPoint>& raw = path.rawPoints;
    const size_t n = raw.size();
    if (overcutMode == 1) {
        const CutPathPoint head = Along(raw[0], raw[0].x - raw[1].x, raw[0].y - raw[1].y, values.overcutLength);
        // The tail is worked out before the head is inserted, as the insertion shifts every index
        // by one.
        const CutPathPoint tail =
            Along(raw[n - 1], raw[n - 1].x - raw[n - 2].x, raw[n - 1].y - raw[n - 2].y, values.overcutLength);
        raw.insert(raw.begin(), head);
        raw.push_back(tail);
        return;
    }
    if (!path.closed)
        return;
    double remaining = values.overcutLength;
    // The count n was taken before anything was appended, so the loop covers one lap of the
    // original points at most. With overcut 56 on a square of side 40, the second corner is
    // appended whole, 16 remain, and the last point lies 16 along the second side.
    for (size_t i = 1; i < n; ++i) {
        // These are copies because push_back may move the storage the points live in.
        const CutPathPoint from = raw[i - 1];
        const CutPathPoint to = raw[i];
        const double segment = Distance(from, to);
        const double before = remaining;
        remaining -= segment;
        if (remaining > 0.0) {
            raw.push_back(to);
        } else if (remaining < 0.0) {
            raw.push_back(Along(from, to.x - from.x, to.y - from.y, before));
            break;
        } else {
            raw.push_back(to);
            break;
        }
    }
}

// Shifts the path forward by the blade offset so that the trailing tip follows the raw line, and
// swings round a corner where the turn is sharp. With offset 28 the raw points (0,0), (100,0),
// (100,100) become (28,0), (128,0), an arc about (100,0) to (100,28), then (100,128). It needs at
// least two raw points.
void OffsetPoints(CZR_NuboHpglCommandCutPath& path, double r0)
{
    const std::vector<CutPathPoint>& raw = path.rawPoints;
    std::vector<CutPathPoint>& out = path.finishedPoints;
    out.clear();
    // Room for a few corner arcs without growing.
    out.reserve(raw.size() * 4);
    double dx = raw[1].x - raw[0].x;
    double dy = raw[1].y - raw[0].y;
    CutPathPoint s = Along(raw[0], dx, dy, r0);
    s.markerFlags = raw[0].markerFlags;
    s.markerValue = raw[0].markerValue;
    CutPathPoint t{s.x + dx, s.y + dy, 0, 0};
    out.push_back(s);
    out.push_back(t);
    // The direction of the segment just written is measured from a to t, so both are updated on
    // every round.
    CutPathPoint a = s;
    size_t previous = 1;
    for (size_t i = 2; i < raw.size(); ++i) {
        const CutPathPoint& p = raw[i];
        const CutPathPoint& pp = raw[previous];
        dx = p.x - pp.x;
        dy = p.y - pp.y;
        // Not wrapped: a gentle turn across the 180-degree direction counts as a large one.
        const double turn = std::fabs(Direction(dx, dy) - Direction(t.x - a.x, t.y - a.y));
        CutPathPoint q;
        if (turn > 25.0) {
            // The radius is measured, not taken as r0, because t may lie further out after the
            // extra shift given to short segments.
            const double r = Distance(t, pp);
            const CutPathPoint u = Along(pp, dx, dy, r);
            InsertCornerArc(out, t, u, pp, r);
            q = {u.x + dx, u.y + dy, 0, 0};
            a = u;
        } else {
            // A gentle turn gets no arc, only the shifted end point; a segment shorter than 10 is
            // shifted 4 units more.
            const double shift = std::sqrt(dx * dx + dy * dy) < 10.0 ? r0 + 4.0 : r0;
            q = Along(p, dx, dy, shift);
            a = pp;
        }
        // Arc points bear no marks, so those of the corner pass to the point that ends the segment
        // leaving it.
        q.markerFlags = pp.markerFlags;
        q.markerValue = pp.markerValue;
        out.push_back(q);
        t = q;
        previous = i;
    }
}

} // namespace

// The order of the steps matters: the overcut follows the start chosen by the re-seat, and the
// offset comes last so that the overcut is shifted with the rest. The first two steps change
// rawPoints itself. A path with fewer than two points ends up with no finished points.
void FinishPoints(CZR_NuboHpglCommandCutPath& path, const HpglToolCompensation& values, int32_t overcutMode,
                  const CutPathPoint& bladePoint, const CutPathPoint& bladeDirectionPoint)
{
    path.finishedPoints.clear();
    if (path.rawPoints.size() < 2)
        return;
    const double bladeAngle = Direction360(bladeDirectionPoint.x - bladePoint.x, bladeDirectionPoint.y - bladePoint.y);
    if (path.closed)
        ReseatClosedPath(path.rawPoints, bladeAngle);
    // A pierce path keeps its points unshifted and unextended, whatever the tool's values say.
    const bool overcutOn = values.overcutOn && !path.pierce;
    const bool offsetOn = values.offsetOn && !path.pierce;
    if (overcutOn)
        AddOvercut(path, values, overcutMode);
    if (offsetOn)
        OffsetPoints(path, values.bladeOffset);
    else
        path.finishedPoints = path.rawPoints;
}

} // namespace HpglFinishing

using namespace HpglFinishing;

CZR_NuboHpglCommandBuilder::~CZR_NuboHpglCommandBuilder() = default;

void CZR_NuboHpglCommandBuilder::Clear()
{
    m_list.commands.clear();
    // This points into the commands just destroyed, so it has to be reset with them.
    m_list.previousCommand = nullptr;
    m_list.finishedPathCount = 0;
    m_list.endDirection = 0.0;
    m_boundsPointCount = 0;
    m_endDirection = 0.0;
    m_totalPoints = 0;
}

bool CZR_NuboHpglCommandBuilder::Begin()
{
    Clear();
    m_bounds = {};
    // Dropping the copy makes the next job read the program-wide values afresh, unless a derived
    // builder has fixed its own.
    if (!m_parametersFixed)
        m_jobParameters.reset();
    return true;
}

void CZR_NuboHpglCommandBuilder::SetCompensationParameters(const HpglCompensationParameters& parameters)
{
    // Once values are fixed, this call has no effect.
    if (!m_parametersFixed)
        m_jobParameters = parameters;
}

void CZR_NuboHpglCommandBuilder::FixCompensationParameters(const HpglCompensationParameters& parameters)
{
    m_jobParameters = parameters;
    m_parametersFixed = true;
}

const HpglCompensationParameters& CZR_NuboHpglCommandBuilder::JobCompensationParameters()
{
    // The values are copied at first use and kept until the next Begin, so a change to the
    // program-wide ones in mid-job does not reach paths still to come.
    if (!m_jobParameters)
        m_jobParameters = GetHpglCompensationParameters();
    return *m_jobParameters;
}

std::unique_ptr<CZR_NuboHpglCommandCutPath> CZR_NuboHpglCommandBuilder::NewCutPath() const
{
    return std::make_unique<CZR_NuboHpglCommandCutPath>();
}

void CZR_NuboHpglCommandBuilder::OpenCutPath()
{
    m_openPath = NewCutPath();
    // Most paths are a handful of lines and curves: room for them, and for the overcut and the
    // re-seat the finishing adds, saves growing the points a few times over.
    m_openPath->rawPoints.reserve(kPathPointsReserved);
}

void CZR_NuboHpglCommandBuilder::WidenBounds(double x, double y)
{
    // The first point replaces the box outright, so the zeros set by Begin never count as a point.
    if (m_boundsPointCount == 0) {
        m_bounds = {x, y, x, y};
    } else {
        m_bounds.minX = std::min(m_bounds.minX, x);
        m_bounds.minY = std::min(m_bounds.minY, y);
        m_bounds.maxX = std::max(m_bounds.maxX, x);
        m_bounds.maxY = std::max(m_bounds.maxY, y);
    }
    ++m_boundsPointCount;
}

void CZR_NuboHpglCommandBuilder::BeginBlackout()
{
    AddCommand(std::make_unique<CZR_NuboHpglCommandCutBeginBlackout>());
}

void CZR_NuboHpglCommandBuilder::EndBlackout()
{
    AddCommand(std::make_unique<CZR_NuboHpglCommandCutEndBlackout>());
}

void CZR_NuboHpglCommandBuilder::BeginPierce()
{
    // The flag changes how CutLine takes its points until EndPierce; curves do not look at it.
    m_pierce = true;
    AddCommand(std::make_unique<CZR_NuboHpglCommandCutBeginPierce>());
}

void CZR_NuboHpglCommandBuilder::EndPierce()
{
    m_pierce = false;
    AddCommand(std::make_unique<CZR_NuboHpglCommandCutEndPierce>());
}

void CZR_NuboHpglCommandBuilder::SetColor(int32_t colour)
{
    AddCommand(std::make_unique<CZR_NuboHpglCommandSetColor>(colour));
}

void CZR_NuboHpglCommandBuilder::EngraveImage(CZR_NuboObject* image, CZR_NuboCutter* cutter)
{
    AddCommand(std::make_unique<CZR_NuboHpglCommandEngraveImage>(image));
    // The command is listed even without an image or cutter; only the bounds need both.
    if (!image || !cutter)
        return;
    const CZR_NuboSubPath* outline = image->OwnPathList().SubPathAt(0);
    if (!outline)
        return;
    for (const auto& node : outline->Nodes()) {
        double x = 0.0;
        double y = 0.0;
        // The outline is mapped by the cutter first, so that the bounds are widened with cutter
        // coordinates rather than the object's own.
        cutter->MapCutPoint(node->x, node->y, x, y);
        WidenBounds(x, y);
    }
}

void CZR_NuboHpglCommandBuilder::MultiCutPass(int32_t passes)
{
    AddCommand(std::make_unique<CZR_NuboHpglCommandMultiCutPass>(passes));
}

// Marks the first point that the latest line or curve added, so it has to be called straight after
// that piece and before EndPath. For the piece that opens a path this is the path's start point.
// It returns false if there is no open path or the piece added no point.
bool CZR_NuboHpglCommandBuilder::MarkPassStart(int32_t pass)
{
    if (!m_openPath || m_lastTaken >= m_openPath->rawPoints.size())
        return false;
    CutPathPoint& point = m_openPath->rawPoints[m_lastTaken];
    point.markerFlags |= CutPathPoint::kFlagPassStart;
    point.markerValue = pass;
    return true;
}

void CZR_NuboHpglCommandBuilder::SetZDepth(int32_t depth)
{
    AddCommand(std::make_unique<CZR_NuboHpglCommandSetZDepth>(depth));
}

void CZR_NuboHpglCommandBuilder::SetToolIndex(int32_t toolIndex)
{
    m_toolIndex = toolIndex;
    // Adding the command also switches the tool in the list, which selects the compensation values
    // for the paths that follow.
    AddCommand(std::make_unique<CZR_NuboHpglCommandToolIndex>(toolIndex));
}

void CZR_NuboHpglCommandBuilder::SetMaterialPreset(CZR_NuboCutMaterialPreset* preset)
{
    m_materialPreset = preset;
}

void CZR_NuboHpglCommandBuilder::CutActionDraw()
{
    AddCommand(std::make_unique<CZR_NuboHpglCommandCutActionDraw>());
}

void CZR_NuboHpglCommandBuilder::CutActionCut()
{
    AddCommand(std::make_unique<CZR_NuboHpglCommandCutActionCut>());
}

void CZR_NuboHpglCommandBuilder::CutActionScore()
{
    AddCommand(std::make_unique<CZR_NuboHpglCommandCutActionScore>());
}

void CZR_NuboHpglCommandBuilder::CutActionFlexCut()
{
    AddCommand(std::make_unique<CZR_NuboHpglCommandCutActionFlexCut>());
}

void CZR_NuboHpglCommandBuilder::Move(double x, double y)
{
    WidenBounds(x, y);
    m_lastTaken = kNone;
    AddCommand(std::make_unique<CZR_NuboHpglCommandMove>(x, y));
}

void CZR_NuboHpglCommandBuilder::CutLine(double x1, double y1, double x2, double y2)
{
    WidenBounds(x2, y2);
    // The test comes before a path is opened, so a speck alone creates none. After (0,0) to
    // (10,0), a dropped line to (10.5,0) and one to (20,0), the raw points are 0, 10 and 20.
    if (!m_pierce && std::fabs(x2 - x1) < 1.0 && std::fabs(y2 - y1) < 1.0)
        return;
    if (!m_openPath)
        OpenCutPath();
    std::vector<CutPathPoint>& raw = m_openPath->rawPoints;
    // Inside a pierce bracket only end points are stored, however short the line, and the exact
    // hook is not called. It takes two such lines to reach the two points EndPath asks for.
    if (m_pierce) {
        m_openPath->pierce = true;
        raw.push_back({x2, y2, 0, 0});
        m_lastTaken = raw.size() - 1;
        return;
    }
    TakeExactLine(*m_openPath, x1, y1, x2, y2);
    const size_t before = raw.size();
    if (raw.empty())
        raw.push_back({x1, y1, 0, 0});
    if (!(std::fabs(x2 - x1) <= 1.0 && std::fabs(y2 - y1) <= 1.0))
        raw.push_back({x2, y2, 0, 0});
    // This index is for MarkPassStart; a piece that added nothing leaves nothing to mark.
    m_lastTaken = raw.size() > before ? before : kNone;
}

void CZR_NuboHpglCommandBuilder::CutCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                                          double y3)
{
    CZR_CubicBezier curve({x0, y0}, {x1, y1}, {x2, y2}, {x3, y3});
    double box[4];
    curve.GetBoundingBox(box);
    WidenBounds(box[0], box[1]);
    WidenBounds(box[2], box[3]);
    // All three legs of the control polygon must be tiny: a loop whose ends meet but whose control
    // points lie far out is kept.
    if (std::fabs(x3 - x0) < 1.0 && std::fabs(y3 - y0) < 1.0 && std::fabs(x2 - x1) < 1.0 && std::fabs(y2 - y1) < 1.0 &&
        std::fabs(x1 - x0) < 1.0 && std::fabs(y1 - y0) < 1.0)
        return;
    if (!m_openPath)
        OpenCutPath();
    const double points[8] = {x0, y0, x1, y1, x2, y2, x3, y3};
    TakeExactCurve(*m_openPath, points);
    std::vector<CutPathPoint>& raw = m_openPath->rawPoints;
    const size_t before = raw.size();
    if (raw.empty())
        raw.push_back({x0, y0, 0, 0});

    const double length = curve.Length();
    int32_t step = JobCompensationParameters().flatteningStep;
    if (length < 300.0 && step > 30)
        step = 30;
    // A step below 1 would only multiply points; a length that is not finite flattens coarsely.
    const double quotient = step > 0 && std::isfinite(length) ? length / step : 0.0;
    // At least 3 steps are taken, and the upper bound is tested before the cast. With a step of
    // 40, length 1000 gives 25 steps; length 200 uses 30 and gives 6; length 50 would give 1 and
    // is raised to 3.
    const int32_t n =
        quotient >= kMaxCurvePoints ? kMaxCurvePoints : std::max<int32_t>(3, static_cast<int32_t>(quotient));
    const double increment = 1.0 / n;
    double t = 0.0;
    double lastX = x0;
    double lastY = y0;
    for (int32_t i = 1; i <= n; ++i) {
        t = std::min(t + increment, 1.0);
        const PointD p = DeCasteljau(curve.start, curve.control1, curve.control2, curve.end, t);
        // A point within 1 unit of the last kept one on both axes is skipped, so a tight curve
        // does not pile up points.
        if (std::fabs(p.x - lastX) > 1.0 || std::fabs(p.y - lastY) > 1.0) {
            raw.push_back({p.x, p.y, 0, 0});
            lastX = p.x;
            lastY = p.y;
        }
    }
    m_lastTaken = raw.size() > before ? before : kNone;
}

void CZR_NuboHpglCommandBuilder::EndPath(bool closed)
{
    if (!m_openPath)
        return;
    // The open path is taken out of the member first, so the next piece starts a fresh one even
    // when this path is dropped.
    std::unique_ptr<CZR_NuboHpglCommandCutPath> path = std::move(m_openPath);
    m_lastTaken = kNone;
    if (path->rawPoints.size() < 2)
        return;
    // This has to be set before AddCommand, which finishes the path and reads it for the re-seat
    // and the overcut.
    path->closed = closed;
    CZR_NuboHpglCommandCutPath* added = path.get();
    AddCommand(std::move(path));
    m_endDirection = m_list.endDirection;
    // AddCommand has filled finishedPoints by now, and the list owns the path, so the plain
    // pointer still holds.
    m_totalPoints += static_cast<int32_t>(added->finishedPoints.size());
}

void CZR_NuboHpglCommandBuilder::AddCommand(std::unique_ptr<CZR_NuboHpglCommand> command)
{
    if (!command)
        return;
    const HpglCompensationParameters& parameters = JobCompensationParameters();
    // Tool 1 has its own values; any other index uses those of tool 0.
    const HpglToolCompensation& values = parameters.tools[m_list.currentTool == 1 ? 1 : 0];
    switch (command->GetKind()) {
    case CZR_NuboHpglCommand::kToolIndex:
        m_list.currentTool = static_cast<CZR_NuboHpglCommandToolIndex*>(command.get())->value;
        break;
    case CZR_NuboHpglCommand::kCutPath: {
        auto& path = *static_cast<CZR_NuboHpglCommandCutPath*>(command.get());
        // Both calls need the blade as the previous path left it, so the blade points are updated
        // only afterwards, from the last two finished points.
        FinishPoints(path, values, parameters.overcutMode, m_list.bladePoint, m_list.bladeDirectionPoint);
        CorrectStart(path, values);
        const std::vector<CutPathPoint>& finished = path.finishedPoints;
        const size_t n = finished.size();
        if (n >= 2) {
            m_list.bladePoint = finished[n - 2];
            m_list.bladeDirectionPoint = finished[n - 1];
            m_list.endDirection =
                Direction360(finished[n - 1].x - finished[n - 2].x, finished[n - 1].y - finished[n - 2].y);
        } else {
            m_list.endDirection = 0.0;
        }
        // Counting comes after CorrectStart, which recognises the job's first path by a count of
        // 0.
        ++m_list.finishedPathCount;
        break;
    }
    default:
        break;
    }
    // A move or swivel that CorrectStart added stands before this command in the list but is never
    // recorded as the previous one.
    m_list.previousCommand = command.get();
    m_list.commands.push_back(std::move(command));
}

// Sends the move in front of a path to the path's first finished point, which the offset or
// re-seat may have shifted. It acts only when that move comes directly before the path and the
// tool's offset is on.
void CZR_NuboHpglCommandBuilder::CorrectStart(CZR_NuboHpglCommandCutPath& path, const HpglToolCompensation& values)
{
    CZR_NuboHpglCommand* previous = m_list.previousCommand;
    if (!previous || previous->GetKind() != CZR_NuboHpglCommand::kMove || !values.offsetOn ||
        path.finishedPoints.size() < 2)
        return;
    auto* move = static_cast<CZR_NuboHpglCommandMove*>(previous);
    const CutPathPoint& b = path.finishedPoints[0];
    const CutPathPoint& a = path.finishedPoints[1];
    const CutPathPoint& blade = m_list.bladePoint;
    const CutPathPoint& bladeTo = m_list.bladeDirectionPoint;
    const double turn =
        std::fabs(Direction360(bladeTo.x - blade.x, bladeTo.y - blade.y) - Direction360(a.x - b.x, a.y - b.y));
    if (m_list.finishedPathCount == 0) {
        // The list's last command is the move; the extra one follows it without becoming the
        // previous command.
        m_list.commands.push_back(std::make_unique<CZR_NuboHpglCommandMove>(b.x, b.y));
    } else if (turn > 30.0) {
        const double r0 = values.bladeOffset;
        // Stepping back by the offset finds the pivot e; f and g lie one offset from it, along the
        // old and the new direction. With offset 28, the blade pointing along +x and a path going
        // +y from b (100,128), e is (100,100), f is (128,100) and g is (100,128).
        const CutPathPoint e = Along(b, b.x - a.x, b.y - a.y, r0);
        const CutPathPoint f = Along(e, bladeTo.x - blade.x, bladeTo.y - blade.y, r0);
        const CutPathPoint g = Along(e, a.x - b.x, a.y - b.y, r0);
        auto swivel = std::make_unique<CZR_NuboHpglCommandCutLineStart>();
        swivel->Init(f, g, e, r0);
        m_list.commands.push_back(std::move(swivel));
    }
    // The command is held by pointer, so it has not moved although the list may have grown above.
    move->x = b.x;
    move->y = b.y;
}

void CZR_NuboHpglCommandBuilder::Mirror(bool flagA, bool flagB, double centreX, double centreY)
{
    if (!flagA && !flagB)
        return;
    const auto mirror = [&](double& x, double& y) {
        // The flags are crossed here: flagB turns x and flagA turns y. With either one set, both
        // coordinates are truncated.
        x = TruncateFlip(x, flagB, centreX);
        y = TruncateFlip(y, flagA, centreY);
    };
    for (const auto& command : m_list.commands) {
        switch (command->GetKind()) {
        case CZR_NuboHpglCommand::kMove: {
            auto* move = static_cast<CZR_NuboHpglCommandMove*>(command.get());
            mirror(move->x, move->y);
            break;
        }
        case CZR_NuboHpglCommand::kCutPath:
            // Only the finished points are turned; the raw points keep their unmirrored values.
            for (CutPathPoint& point : static_cast<CZR_NuboHpglCommandCutPath*>(command.get())->finishedPoints)
                mirror(point.x, point.y);
            break;
        case CZR_NuboHpglCommand::kCutLineStart:
            for (CutPathPoint& point : static_cast<CZR_NuboHpglCommandCutLineStart*>(command.get())->arcPoints)
                mirror(point.x, point.y);
            break;
        default:
            break;
        }
    }
}

void CZR_NuboHpglCommandBuilder::MirrorAboutBounds(bool flagA, bool flagB)
{
    // Mirror is virtual, so a derived builder turns its own data in the same call. The bounds hold
    // the coordinates the calls passed in, without overcut or blade offset.
    Mirror(flagA, flagB, (m_bounds.minX + m_bounds.maxX) / 2.0, (m_bounds.minY + m_bounds.maxY) / 2.0);
}

int32_t CZR_NuboHpglCommandBuilder::GetCommandCount() const
{
    // The count includes the moves and swivels that CorrectStart added, so it can exceed the
    // number of calls made.
    return static_cast<int32_t>(m_list.commands.size());
}
