#include "devices/drivers/NuboDeviceSaga.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarks.h"
#include "devices/drivers/NuboDeviceBrother.h"
#include "devices/finder/NuboUsbBase.h"
#include "document/NuboDocument.h"
#include "geometry/math/PointHelpers.h"
#include "geometry/path/CutCorrection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Scan lines across an arm: the first at a fifth of the arm, up to four tries; the passes run
// from well beyond the line back across it, then from the other side.
constexpr int kFirstLineTries = 4;
constexpr double kFirstLineStep = 0.2;
constexpr int32_t kOutwardReach = 400;
constexpr int32_t kInwardStart = 300;
constexpr int32_t kInwardReach = 200;
// Two readings agree when they lie this close along and across the arm.
constexpr double kAlongTolerance = 100.0;
constexpr double kAcrossTolerance = 200.0;
constexpr int kPassPauseMs = 20;
constexpr double kCrossExtraWaitMs = 2000.0;
// The edge points a corner of the refined scan is expected to give.
constexpr int32_t kPointsPerCorner = 6;

int32_t Trunc(double value)
{
    return TruncateToDevice(value);
}

// Fits the arm's points as a line: across over along, each point keeping its along value.
bool FitArm(const CZR_NuboDeviceMarkFrameBodies::EdgePoints& points, bool alongX,
            CZR_NuboDeviceMarkFrameBodies::EdgePoints& out)
{
    std::vector<double> along, across, fitted;
    for (const PointD& p : points) {
        along.push_back(alongX ? p.x : p.y);
        across.push_back(alongX ? p.y : p.x);
    }
    LeastSquaresLineFit(across, along, fitted);
    if (fitted.size() != points.size())
        return false;
    for (size_t i = 0; i < points.size(); ++i)
        out.push_back(alongX ? PointD{along[i], fitted[i]} : PointD{fitted[i], along[i]});
    return true;
}

void SortSide(CZR_NuboDeviceMarkFrameBodies::EdgePoints& side, bool byX)
{
    std::stable_sort(side.begin(), side.end(),
                     [byX](const PointD& a, const PointD& b) { return byX ? a.x < b.x : a.y < b.y; });
}

// Distance of p from the line through a and b; infinite when a and b coincide.
double LineDistance(const PointD& p, const PointD& a, const PointD& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0))
        return HUGE_VAL;
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
}

// The side as a segment from its end away from the other side to a point drawn out beyond the
// end nearer to it.
bool SideSegment(const CZR_NuboDeviceMarkFrameBodies::EdgePoints& side,
                 const CZR_NuboDeviceMarkFrameBodies::EdgePoints& other, PointD& from, PointD& to)
{
    if (side.size() < 2 || other.size() < 2)
        return false;
    const PointD& first = side.front();
    const PointD& last = side.back();
    if (first == last)
        return false;
    const bool lastNearer = LineDistance(last, other.front(), other.back()) <=
                            LineDistance(first, other.front(), other.back());
    from = lastNearer ? first : last;
    const PointD& nearEnd = lastNearer ? last : first;
    PointAlongDirection(from, nearEnd, nearEnd, to, CZR_NuboDeviceMarkFrameBodies::kSideExtension);
    return true;
}

// Where two sides cross, both segment parameters within 0 and 1; false for sides that do not
// cross there (parallel, too short) or values that are not finite.
bool CrossSides(const CZR_NuboDeviceMarkFrameBodies::EdgePoints& one,
                const CZR_NuboDeviceMarkFrameBodies::EdgePoints& two, PointD& out)
{
    PointD a0, a1, b0, b1;
    if (!SideSegment(one, two, a0, a1) || !SideSegment(two, one, b0, b1))
        return false;
    const double rx = a1.x - a0.x, ry = a1.y - a0.y;
    const double sx = b1.x - b0.x, sy = b1.y - b0.y;
    const double denominator = rx * sy - ry * sx;
    if (!std::isfinite(denominator) || denominator == 0.0)
        return false;
    const double qx = b0.x - a0.x, qy = b0.y - a0.y;
    const double t = (qx * sy - qy * sx) / denominator;
    const double u = (qx * ry - qy * rx) / denominator;
    if (!(t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0))
        return false;
    out = {a0.x + t * rx, a0.y + t * ry};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

} // namespace

// ---- The frame scan ------------------------------------------------------------------------------

bool CZR_NuboDeviceMarkFrameBodies::ParseSensorReply(const std::string& reply, int32_t* y, int32_t* x)
{
    const size_t at = reply.find("MROK");
    if (at == std::string::npos || reply.size() - (at + 4) <= 3)
        return false;
    const char* p = reply.data() + at + 4;
    const char* end = reply.data() + reply.size();
    auto number = [&](char stop, int32_t* out) {
        while (p < end && *p == ' ')
            ++p;
        const auto [next, error] = std::from_chars(p, end, *out);
        if (error != std::errc())
            return false;
        p = next;
        while (p < end && *p == ' ')
            ++p;
        if (p < end && *p != stop)
            return false;
        if (p < end)
            ++p;
        return true;
    };
    int32_t first = 0, second = 0;
    if (!number(',', &first) || p >= end || !number(';', &second))
        return false;
    *y = first;
    *x = second;
    return true;
}

bool CZR_NuboDeviceMarkFrameBodies::ReadMarkReply(int32_t* y, int32_t* x)
{
    constexpr int kPiece = 64;
    std::string reply;
    int emptyReads = 0, failedReads = 0;
    bool ended = false;
    while (!ended && emptyReads < kEmptySensorReads) {
        if (IsCancelled() || !finder)
            return false;
        uint8_t piece[kPiece];
        int got = 0;
        if (!finder->Read(piece, kPiece, &got)) {
            // A failed read is tried again, but a cutter that is gone ends the wait.
            if (++failedReads >= kFailedSensorReads)
                return false;
            Sleep(kSensorRetryPauseMs);
            continue;
        }
        failedReads = 0;
        if (got <= 0) {
            ++emptyReads;
            continue;
        }
        for (int i = 0; i < std::min(got, kPiece); ++i) {
            const char c = static_cast<char>(piece[i]);
            if (c == ';') {
                reply += c;
                ended = true;
                break;
            }
            if (reply.size() >= kLongestSensorReply) {
                ended = true;
                break;
            }
            reply += c;
        }
    }
    return ParseSensorReply(reply, y, x);
}

bool CZR_NuboDeviceMarkFrameBodies::SenseMarkEdge(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sensitivity,
                                                  int32_t* x, int32_t* y)
{
    if (!Sleep(kPassPauseMs))
        return false;
    SetOut("MK%d,%d,%d,%d,%d;MS;", y1, x1, y2, x2, sensitivity);
    Flush();
    if (m_writeFailed || !Sleep(kPassPauseMs))
        return false;
    return ReadMarkReply(y, x);
}

bool CZR_NuboDeviceMarkFrameBodies::Pass(bool alongX, int32_t along, int32_t a, int32_t b, int32_t sensitivity,
                                         PointD& reading)
{
    int32_t x = 0, y = 0;
    const bool found = alongX ? SenseMarkEdge(along, a, along, b, sensitivity, &x, &y)
                              : SenseMarkEdge(a, along, b, along, sensitivity, &x, &y);
    if (!found)
        return false;
    reading = alongX ? PointD{double(x), double(y)} : PointD{double(y), double(x)};
    return true;
}

bool CZR_NuboDeviceMarkFrameBodies::ScanEdge(bool alongX, const PointD& start, int32_t from, int32_t to, int32_t across,
                                             int32_t sensitivity, EdgePoints& points)
{
    const double span = double(to) - double(from);
    auto agree = [](const PointD& one, const PointD& two) {
        return std::fabs(one.x - two.x) < kAlongTolerance && std::fabs(one.y - two.y) < kAcrossTolerance;
    };
    // Readings as (along, across); the point kept is start minus the mean in (x, y).
    auto keep = [&](const PointD& one, const PointD& two) {
        if (refinedScan && !(std::fabs(one.y - two.y) < 1.5 * markLineWidth))
            return false;
        const double along = (one.x + two.x) / 2.0, acrossMean = (one.y + two.y) / 2.0;
        points.push_back(alongX ? PointD{start.x - along, start.y - acrossMean}
                                : PointD{start.x - acrossMean, start.y - along});
        return true;
    };
    int32_t line = Trunc(from + kFirstLineStep * span);
    PointD first, second;
    bool agreed = false;
    for (int tries = 0; tries < kFirstLineTries && !agreed; ++tries) {
        if (StopSending())
            return false;
        const bool one = Pass(alongX, line, across + kOutwardReach, across - kOutwardReach, sensitivity, first);
        const bool two = one && Pass(alongX, line, across - kInwardStart, across + kInwardReach, sensitivity, second);
        agreed = one && two && agree(first, second);
        // Along y two readings that disagree end the arm at once.
        if (!agreed && !alongX && one && two)
            return false;
        if (!agreed)
            line = Trunc(line + kFirstLineStep * span);
    }
    if (!agreed)
        return false;
    keep(first, second);

    const double step = (refinedScan ? 0.3 : 0.33) * span;
    const int32_t acrossAt = Trunc(first.y);
    double position = first.x;
    bool added = false;
    for (int refinement = 0; refinement < 2; ++refinement) {
        if (StopSending())
            return false;
        position = Trunc(position + step);
        PointD one, two;
        bool gotOne = Pass(alongX, Trunc(position), acrossAt + kInwardStart, acrossAt - kInwardStart, sensitivity, one);
        bool gotTwo = false;
        if (gotOne) {
            gotTwo = Pass(alongX, Trunc(position), acrossAt - kInwardStart, acrossAt + kInwardReach, sensitivity, two);
            if (!gotTwo && refinedScan)
                break;
        } else if (refinedScan) {
            // A miss on the refined scan: half a step back, both passes once more.
            position = Trunc(position - step / 2.0);
            gotOne = Pass(alongX, Trunc(position), acrossAt + kInwardStart, acrossAt - kInwardStart, sensitivity, one);
            gotTwo = gotOne &&
                     Pass(alongX, Trunc(position), acrossAt - kInwardStart, acrossAt + kInwardReach, sensitivity, two);
        }
        if (!refinedScan && !(gotOne && gotTwo))
            break;
        if (gotOne && gotTwo && agree(one, two) && keep(one, two))
            added = true;
    }
    return added;
}

bool CZR_NuboDeviceMarkFrameBodies::ScanEdgeAlongX(const PointD& start, int32_t from, int32_t to, int32_t across,
                                                   int32_t sensitivity, EdgePoints& points)
{
    return ScanEdge(true, start, from, to, across, sensitivity, points);
}

bool CZR_NuboDeviceMarkFrameBodies::ScanEdgeAlongY(const PointD& start, int32_t from, int32_t to, int32_t across,
                                                   int32_t sensitivity, EdgePoints& points)
{
    return ScanEdge(false, start, from, to, across, sensitivity, points);
}

bool CZR_NuboDeviceMarkFrameBodies::ScanCorner(int32_t xFrom, int32_t xTo, int32_t xAcross, EdgePoints& xFit,
                                               EdgePoints* xRaw, int32_t yFrom, int32_t yTo, int32_t yAcross,
                                               EdgePoints& yFit, EdgePoints* yRaw, int32_t sensitivity,
                                               bool countMissed)
{
    EdgePoints alongX, alongY;
    const bool xFound = ScanEdgeAlongX(m_frame.start, xFrom, xTo, xAcross, sensitivity, alongX);
    const bool yFound = xFound && ScanEdgeAlongY(m_frame.start, yFrom, yTo, yAcross, sensitivity, alongY);
    if (countMissed)
        missedMarkPoints += kPointsPerCorner - static_cast<int32_t>(alongX.size() + alongY.size());
    if (!xFound || !yFound)
        return false;
    if (refinedScan) {
        xRaw->insert(xRaw->end(), alongX.begin(), alongX.end());
        yRaw->insert(yRaw->end(), alongY.begin(), alongY.end());
    }
    return FitArm(alongX, true, xFit) && FitArm(alongY, false, yFit);
}

bool CZR_NuboDeviceMarkFrameBodies::ScanCornerA(CZR_NuboRegMarksBase*, int32_t sensitivity)
{
    const int32_t l = m_frame.length;
    return ScanCorner(0, l, 0, cornerFitTop, &sidePointsTop, 0, l, 0, cornerFitLeft, &sidePointsLeft, sensitivity,
                      refinedScan);
}

bool CZR_NuboDeviceMarkFrameBodies::ScanCornerB(CZR_NuboRegMarksBase*, int32_t sensitivity)
{
    const int32_t l = m_frame.length, f = m_frame.f;
    return ScanCorner(0, l, f, cornerFitBottom, &sidePointsBottom, f, f - l, 0, cornerFitLeft, &sidePointsLeft,
                      sensitivity, false);
}

bool CZR_NuboDeviceMarkFrameBodies::ScanCornerC(CZR_NuboRegMarksBase*, int32_t sensitivity)
{
    const int32_t l = m_frame.length, e = m_frame.e, f = m_frame.f;
    return ScanCorner(e, e - l, f, cornerFitBottom, &sidePointsBottom, f, f - l, e, cornerFitRight, &sidePointsRight,
                      sensitivity, false);
}

bool CZR_NuboDeviceMarkFrameBodies::ScanCornerD(CZR_NuboRegMarksBase*, int32_t sensitivity)
{
    const int32_t l = m_frame.length, e = m_frame.e;
    return ScanCorner(e, e - l, 0, cornerFitTop, &sidePointsTop, 0, l, e, cornerFitRight, &sidePointsRight,
                      sensitivity, false);
}

void CZR_NuboDeviceMarkFrameBodies::ClearLists()
{
    for (EdgePoints* list : {&cornerFitTop, &cornerFitBottom, &cornerFitRight, &cornerFitLeft, &sidePointsTop,
                             &sidePointsBottom, &sidePointsRight, &sidePointsLeft})
        list->clear();
    missedMarkPoints = 0;
}

bool CZR_NuboDeviceMarkFrameBodies::CrossCorners(PointD corners[4])
{
    SortSide(cornerFitTop, true);
    SortSide(cornerFitBottom, true);
    SortSide(cornerFitLeft, false);
    SortSide(cornerFitRight, false);
    return CrossSides(cornerFitBottom, cornerFitRight, corners[0]) &&
           CrossSides(cornerFitBottom, cornerFitLeft, corners[1]) &&
           CrossSides(cornerFitTop, cornerFitRight, corners[2]) && CrossSides(cornerFitTop, cornerFitLeft, corners[3]);
}

bool CZR_NuboDeviceMarkFrameBodies::ScanMarkFrame(CZR_NuboRegMarksBase* marks)
{
    auto* positioned = dynamic_cast<CZR_NuboRegMarks*>(marks);
    CZR_NuboCutterSettings* model = GetSettings();
    ResetCutCorrection();
    ClearLists();
    if (positioned) {
        for (PointD& point : positioned->measured)
            point = PointD{};
    }
    if (!positioned || !model || !cutter || !document)
        return false;
    model->head_offset_x = model->head_offset_y = 0;
    markLineWidth = marks->thickness * 40.0;

    double materialWidth = 0.0, materialHeight = 0.0;
    document->GetMaterialSize(materialWidth, materialHeight);
    const bool turned = PageTurned();
    // The material as stored, whichever way the page lies.
    if (turned)
        std::swap(materialWidth, materialHeight);
    const double w = cutter->DocToDeviceX(materialHeight * 96.0);
    const PointD& p1 = positioned->expected[0];
    const PointD& p2 = positioned->expected[1];
    const PointD& p4 = positioned->expected[3];
    m_frame.start = turned ? p4 : PointD{w - p2.y, p2.x};
    const double unitsX = model->units_inchx > 0 ? model->units_inchx : 1016.0;
    m_frame.length = Trunc(marks->size / 25.4 * unitsX);
    m_frame.e = Trunc(turned ? p2.x - p1.x : p4.y - p2.y);
    m_frame.f = Trunc(turned ? p4.y - p2.y : p2.x - p1.x);
    m_frame.width = w;
    if (!std::isfinite(w) || !std::isfinite(m_frame.start.x) || !std::isfinite(m_frame.start.y) ||
        m_frame.length <= 0)
        return false;

    const int32_t sensitivity = fixedSensitivity >= 0 ? fixedSensitivity : marks->sens;
    if (!ScanCornerA(marks, sensitivity) || !ScanCornerB(marks, sensitivity) || !ScanCornerC(marks, sensitivity) ||
        !ScanCornerD(marks, sensitivity))
        return false;
    // Corner A is looked at once more when its first scan missed points.
    if (refinedScan && missedMarkPoints > 0 && !ScanCornerA(marks, sensitivity))
        return false;

    PointD corners[4]; // C, B, D, A
    if (!CrossCorners(corners))
        return false;
    if (refinedScan) {
        // Second round: each whole side fitted as one line over both of its corners.
        cornerFitTop.clear();
        cornerFitBottom.clear();
        cornerFitLeft.clear();
        cornerFitRight.clear();
        if (!FitArm(sidePointsTop, true, cornerFitTop) || !FitArm(sidePointsBottom, true, cornerFitBottom) ||
            !FitArm(sidePointsLeft, false, cornerFitLeft) || !FitArm(sidePointsRight, false, cornerFitRight) ||
            !CrossCorners(corners))
            return false;
    }
    if (turned) {
        for (int i = 0; i < 4; ++i)
            positioned->measured[i] = corners[i];
    } else {
        static constexpr int target[4] = {2, 0, 3, 1};
        for (int i = 0; i < 4; ++i)
            positioned->measured[target[i]] = {corners[i].y, w - corners[i].x};
    }
    positioned->ComputeCorrection(*document);
    return true;
}

// ---- Saga ----------------------------------------------------------------------------------------

CZR_NuboDeviceSaga::CZR_NuboDeviceSaga()
{
    finder = &sagaFinder;
}

CZR_NuboDeviceSaga::~CZR_NuboDeviceSaga()
{
    Close();
    finder = nullptr;
}

bool CZR_NuboDeviceSaga::IsArms() const
{
    return cutter && cutter->current_model == kSagaArms;
}

std::string CZR_NuboDeviceSaga::StartText() const
{
    return IsArms() ? "IN;" : ";:H A L0 ECN U ";
}

void CZR_NuboDeviceSaga::BeginCommands()
{
    commandsBegun = 1;
    lastX = lastY = 0;
    outBuffer = StartText();
    if (document && cutter) {
        cutSpeed = cutter->SpeedValueToStep(500);
        AppendOut("P1;US%d;", cutSpeed);
    }
    Flush();
}

void CZR_NuboDeviceSaga::PenUp(int32_t x, int32_t y)
{
    WritePenUp(x, y, "PU", ";", PenRule{});
}

void CZR_NuboDeviceSaga::PenDown(int32_t x, int32_t y)
{
    WritePenDown(x, y, "PD", ";", PenRule{});
}

bool CZR_NuboDeviceSaga::CutJob(CZR_NuboCutterSettings* settings, CZR_NuboProgress* jobProgress)
{
    return RunPlainJob(settings, jobProgress, false, [this]() { return StartText(); });
}

bool CZR_NuboDeviceSaga::TestCut(CZR_NuboDocument* testDocument)
{
    return TestCutWithTexts(testDocument, {StartText(), "PU0,500;", "PU0,0;", " !PG;"});
}

bool CZR_NuboDeviceSaga::DrawCalibrationCross()
{
    const int32_t x = lastX, y = lastY;
    CrossAround(x, y, x, y);
    outBuffer = "U0,0;!PG;";
    Flush();
    WaitForTravelHome(x, y, kCrossExtraWaitMs);
    outBuffer = StartText();
    Flush();
    return true;
}

void CZR_NuboDeviceSaga::AdjustOriginForMarks()
{
    CZR_NuboCutterSettings* model = GetSettings();
    if (!IsArms()) {
        OriginBackByCalibration();
        return;
    }
    if (!model)
        return;
    if (model->GetRegMarks())
        OriginFromMarkFrame(*this);
    // The sensor sits crosswise to the head.
    originX -= model->laser_offsety;
    originY -= model->laser_offsetx;
}
