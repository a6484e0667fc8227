// A sub-path leaves the path model in two forms: as move, line and cubic records for the path
// detail list, and as the cut commands of a cutter command sink.

#include "geometry/path/CutCommandSink.h"
#include "geometry/path/NuboSubPath.h"
#include "geometry/path/PathCommand.h"
#include "geometry/path/SegmentWalk.h"

#include <cmath>

void CZR_NuboSubPath::ToPathCommands(PathCommandList& out) const
{
    const size_t first = FirstAnchorIndex(m_nodes);
    if (first >= m_nodes.size())
        return;
    const CZR_NuboPathNode* previous = m_nodes[first].get();
    out.push_back(std::make_unique<CZR_NuboPathCommandMove>(previous->x, previous->y));
    WalkSegments(
        m_nodes, first,
        [&](size_t i) {
            const CZR_NuboPathNode* end = m_nodes[i].get();
            out.push_back(std::make_unique<CZR_NuboPathCommandLine>(previous->x, previous->y, end->x, end->y));
            previous = end;
        },
        [&](size_t i) {
            const CZR_NuboPathNode* c1 = m_nodes[i].get();
            const CZR_NuboPathNode* c2 = m_nodes[i + 1].get();
            const CZR_NuboPathNode* end = m_nodes[i + 2].get();
            out.push_back(std::make_unique<CZR_NuboPathCommandCubic>(previous->x, previous->y, c1->x, c1->y, c2->x,
                                                                     c2->y, end->x, end->y));
            previous = end;
        });
}

bool CZR_NuboSubPath::EmitCutCommands(CutPointMapping* cutter, CutCommandSink* sink) const
{
    if (!cutter || !sink)
        return false;
    const size_t first = FirstAnchorIndex(m_nodes);
    if (first >= m_nodes.size())
        return true;

    // Everything that can fail is settled before the sink hears anything, so a cutter never gets
    // half a path: the pass count, and every point the walk sends, mapped once for all passes.
    int32_t passes = 0;
    if (!sink->GetPresetPassCount(passes) && !cutter->GetToolPassCount(sink->GetPathToolIndex(), passes))
        return false;
    const size_t stop = WalkSegments(
        m_nodes, first, [](size_t) {}, [](size_t) {});
    std::vector<PointD> mapped(stop);
    for (size_t i = first; i < stop; ++i) {
        PointD& point = mapped[i];
        cutter->MapCutPoint(m_nodes[i]->x, m_nodes[i]->y, point.x, point.y);
        if (!IsFinitePoint(point.x, point.y))
            return false;
    }

    const bool hole = role == kRoleHole;
    const bool pierced = pierce != 0;
    const bool isClosed = closed != 0;
    if (hole)
        sink->BeginBlackout();
    if (pierced)
        sink->BeginPierce();
    sink->MultiCutPass(passes);
    long segments = 0;
    for (int32_t pass = 0; pass < passes; ++pass) {
        bool reportPending = true;
        const auto report = [&](int32_t number) {
            if (reportPending && sink->MarkPassStart(number))
                reportPending = false;
        };
        PointD previous = mapped[first];
        // A closed outline is cut round again from where the knife stands.
        if (!isClosed || pass == 0)
            sink->Move(previous.x, previous.y);
        if (pierced) {
            sink->CutLine(previous.x, previous.y, previous.x, previous.y);
            report(pass);
        }
        WalkSegments(
            m_nodes, first,
            [&](size_t i) {
                const PointD& end = mapped[i];
                ++segments;
                if (pierced) {
                    sink->Move(end.x, end.y);
                    sink->CutLine(end.x, end.y, end.x, end.y);
                } else {
                    sink->CutLine(previous.x, previous.y, end.x, end.y);
                }
                previous = end;
                report(pass + 1);
            },
            [&](size_t i) {
                const PointD& c1 = mapped[i];
                const PointD& c2 = mapped[i + 1];
                const PointD& end = mapped[i + 2];
                ++segments;
                sink->CutCurve(previous.x, previous.y, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
                previous = end;
                report(pass + 1);
            });
        if (!isClosed && segments > 0)
            sink->EndPath(false);
    }
    if (isClosed && segments > 0)
        sink->EndPath(true);
    if (hole)
        sink->EndBlackout();
    if (pierced)
        sink->EndPierce();
    return true;
}
