#include "cutjob/builders/NuboEcraftCommandBuilder.h"

#include "cutjob/builders/NuboGraphtecCommandBuilder.h"
#include "geometry/math/CubicBezier.h"
#include "geometry/path/NuboPathNode.h"

#include <cmath>
#include <mutex>

namespace {

std::mutex& OvercutMutex()
{
    static std::mutex mutex;
    return mutex;
}

EcraftOvercut& OvercutRecord()
{
    static EcraftOvercut record;
    return record;
}

double Flip(double value, bool flip)
{
    value = std::trunc(value);
    return flip ? std::trunc(-value) : value;
}

} // namespace

EcraftOvercut GetEcraftOvercut()
{
    std::lock_guard<std::mutex> lock(OvercutMutex());
    return OvercutRecord();
}

void SetEcraftOvercut(const EcraftOvercut& overcut)
{
    std::lock_guard<std::mutex> lock(OvercutMutex());
    OvercutRecord() = overcut;
}

CZR_NuboEcraftCommandBuilder::CZR_NuboEcraftCommandBuilder() : m_overcut(GetEcraftOvercut())
{
    BiarcFitSettings& settings = m_fitter.settings;
    settings.minCurveLength = kShortestFittedCurve;
    settings.maxDepth = 4;
    settings.maxError = 1.0;
    settings.angleTolerance = 0.001;
    settings.minRadius = 0.1;
    settings.minLength = 0.1;
    settings.splitShortArcs = true;
}

void CZR_NuboEcraftCommandBuilder::Clear()
{
    m_commands.clear();
}

bool CZR_NuboEcraftCommandBuilder::Begin()
{
    Clear();
    m_retracing = false;
    m_overcut = GetEcraftOvercut();
    return true;
}

void CZR_NuboEcraftCommandBuilder::CutActionDraw()
{
    m_commands.push_back(std::make_unique<CZR_NuboEcraftCommandCutActionDraw>());
}

void CZR_NuboEcraftCommandBuilder::CutActionCut()
{
    m_commands.push_back(std::make_unique<CZR_NuboEcraftCommandCutActionCut>());
}

void CZR_NuboEcraftCommandBuilder::Move(double x, double y)
{
    m_commands.push_back(std::make_unique<CZR_NuboEcraftCommandMove>(x, y));
    m_currentPath.ClearNodes();
    m_currentPath.MoveTo(x, y);
}

void CZR_NuboEcraftCommandBuilder::CutLine(double /*x1*/, double /*y1*/, double x2, double y2)
{
    m_commands.push_back(std::make_unique<CZR_NuboEcraftCommandCutLine>(x2, y2));
    if (!m_retracing)
        m_currentPath.LineTo(x2, y2);
}

void CZR_NuboEcraftCommandBuilder::CutCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                                            double y3)
{
    if (!m_retracing)
        m_currentPath.CubicTo(x1, y1, x2, y2, x3, y3);
    CZR_CubicBezier curve({x0, y0}, {x1, y1}, {x2, y2}, {x3, y3});
    const double length = curve.Length();
    if (length > kShortestFittedCurve && m_fitter.FitCurve(curve.start, curve.control1, curve.control2, curve.end)) {
        for (const auto& piece : m_fitter.pieces) {
            if (piece->kind == CZR_BiarcPiece::kArc) {
                auto arc = std::make_unique<CZR_NuboEcraftCommandCutArc>();
                arc->start = piece->start;
                arc->centre = piece->center;
                arc->end = piece->end;
                arc->clockwise = piece->sweep < 0.0;
                m_commands.push_back(std::move(arc));
            } else {
                m_commands.push_back(std::make_unique<CZR_NuboEcraftCommandCutLine>(piece->end.x, piece->end.y));
            }
        }
        return;
    }
    auto command = std::make_unique<CZR_NuboEcraftCommandCutCurve>();
    command->x0 = x0;
    command->y0 = y0;
    command->x1 = x1;
    command->y1 = y1;
    command->x2 = x2;
    command->y2 = y2;
    command->x3 = x3;
    command->y3 = y3;
    // A curve too short for a point every two units is still cut, as its chord: the cutter
    // walks only the points it is given, and a rounded corner made of short curves would
    // otherwise become a sharp one.
    const double quotient = length / 2.0;
    const int32_t n = !(quotient >= 1.0)                     ? 1
                      : quotient >= kMaxFlattenedCurvePoints ? kMaxFlattenedCurvePoints
                                                             : static_cast<int32_t>(quotient);
    AppendCurvePoints(curve, n, command->flattenedPoints);
    m_commands.push_back(std::move(command));
}

void CZR_NuboEcraftCommandBuilder::EndPath(bool closed)
{
    m_retracing = true;
    if (closed && m_overcut.on && m_overcut.length > 0.0 && m_currentPath.NodeCount() >= 3)
        RecutBeginning();
    m_currentPath.ClearNodes();
    m_retracing = false;
}

void CZR_NuboEcraftCommandBuilder::RecutBeginning()
{
    std::vector<PointD> nodes;
    std::vector<bool> control;
    nodes.reserve(m_currentPath.NodeCount());
    for (const auto& node : m_currentPath.Nodes()) {
        nodes.push_back({std::trunc(node->x), std::trunc(node->y)});
        control.push_back(node->IsControl());
    }
    const size_t count = nodes.size();
    PointD current = nodes[0];
    size_t next = 1;
    double remaining = m_overcut.length;
    double roundLength = 0.0;
    for (int32_t pieces = 0; remaining > 0.0 && pieces < kMaxOvercutPieces; ++pieces) {
        double length = 0.0;
        if (control[next] && next + 2 < count) {
            CZR_CubicBezier cubic(current, nodes[next], nodes[next + 1], nodes[next + 2]);
            length = cubic.Length();
            double t = 0.0;
            if (length > remaining && cubic.ParameterAtLength(remaining, t, false)) {
                CZR_CubicBezier first;
                CZR_CubicBezier second;
                cubic.Split(t, first, second);
                CutCurve(first.start.x, first.start.y, first.control1.x, first.control1.y, first.control2.x,
                         first.control2.y, first.end.x, first.end.y);
                return;
            }
            CutCurve(cubic.start.x, cubic.start.y, cubic.control1.x, cubic.control1.y, cubic.control2.x,
                     cubic.control2.y, cubic.end.x, cubic.end.y);
            current = nodes[next + 2];
            next += 3;
        } else {
            const PointD& end = nodes[next];
            length = PointDistance(current, end);
            if (length > remaining) {
                const double f = remaining / length;
                CutLine(current.x, current.y, current.x + f * (end.x - current.x), current.y + f * (end.y - current.y));
                return;
            }
            CutLine(current.x, current.y, end.x, end.y);
            current = end;
            next += 1;
        }
        remaining -= length;
        roundLength += length;
        if (next >= count) {
            // A path of no length would be walked round for ever.
            if (!(roundLength > 0.0))
                return;
            roundLength = 0.0;
            current = nodes[0];
            next = 1;
        }
    }
}

void CZR_NuboEcraftCommandBuilder::MirrorAboutBounds(bool flagA, bool flagB)
{
    if (!flagA && !flagB)
        return;
    const auto mirror = [&](double& x, double& y) {
        x = Flip(x, flagA);
        y = Flip(y, flagB);
    };
    for (const auto& command : m_commands) {
        switch (command->GetKind()) {
        case CZR_NuboEcraftCommand::kMove: {
            auto* move = static_cast<CZR_NuboEcraftCommandMove*>(command.get());
            mirror(move->x, move->y);
            break;
        }
        case CZR_NuboEcraftCommand::kCutLine: {
            auto* line = static_cast<CZR_NuboEcraftCommandCutLine*>(command.get());
            mirror(line->x, line->y);
            break;
        }
        case CZR_NuboEcraftCommand::kCutArc: {
            auto* arc = static_cast<CZR_NuboEcraftCommandCutArc*>(command.get());
            mirror(arc->start.x, arc->start.y);
            mirror(arc->centre.x, arc->centre.y);
            mirror(arc->end.x, arc->end.y);
            break;
        }
        default:
            break;
        }
    }
}
