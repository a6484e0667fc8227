/*
 * Translates outlines between the model's node lists and livarot's command lists. The two differ
 * in how they hold a curve: nodes store two control points, livarot stores tangents three times as
 * long as the distance from an end to its control point. Both directions therefore track the
 * current point, since a curve's start is not part of its own data.
 */
#include "document/LivarotPathList.h"

#include "geometry/livarot/Path.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

#include <memory>

namespace {

LivarotPoint ToPoint(const CZR_NuboPathNode& node)
{
    return {node.x, node.y};
}

} // namespace

void AppendSubPathToLivarot(const CZR_NuboSubPath& subPath, Path& path)
{
    const auto& nodes = subPath.Nodes();
    size_t i = 0;
    // An outline has to start at an anchor. Control points before the first one are passed over,
    // and a sub-path without an anchor adds no command at all.
    while (i < nodes.size() && nodes[i]->IsControl())
        ++i;
    if (i >= nodes.size())
        return;
    LivarotPoint current = ToPoint(*nodes[i]);
    path.MoveTo(current);
    ++i;
    while (i < nodes.size()) {
        if (nodes[i]->IsAnchor()) {
            current = ToPoint(*nodes[i]);
            path.LineTo(current);
            ++i;
        } else if (i + 2 < nodes.size() && nodes[i + 1]->IsControl() && nodes[i + 2]->IsAnchor()) {
            const LivarotPoint c1 = ToPoint(*nodes[i]);
            const LivarotPoint c2 = ToPoint(*nodes[i + 1]);
            const LivarotPoint end = ToPoint(*nodes[i + 2]);
            // With x values 0, 1, 7, 9 for start, controls and end, the tangents are 3 and 6; the
            // way back gives 0 + 3/3 = 1 and 9 - 6/3 = 7.
            path.CubicTo(end, 3.0 * (c1 - current), 3.0 * (end - c2));
            current = end;
            i += 3;
        } else {
            // Drops one node and tries again, so of three controls before an anchor the first is
            // lost and the other two still make a curve.
            ++i;
        }
    }
    path.Close();
}

void AppendPathListToLivarot(const CZR_NuboPathList& list, Path& path)
{
    for (const CZR_NuboSubPath* subPath : list.SubPaths())
        AppendSubPathToLivarot(*subPath, path);
}

void AppendLivarotToPathList(const Path& path, CZR_NuboPathList& list)
{
    std::unique_ptr<CZR_NuboSubPath> subPath;
    LivarotPoint current;
    // Ends the sub-path being built, if there is one. The list owns it once AddSubPath succeeds,
    // hence the release; a refused or too short one is deleted by the reset.
    auto finish = [&](bool close) {
        if (!subPath)
            return;
        if (close)
            subPath->Close();
        else
            subPath->CloseIfEndsMeet();
        if (subPath->NodeCount() >= 2 && list.AddSubPath(subPath.get()))
            subPath.release();
        subPath.reset();
    };
    for (const auto& command : path.commands) {
        switch (command->Kind()) {
        case PathDescr::MOVETO:
            finish(false);
            current = static_cast<const PathDescrMoveTo&>(*command).p;
            subPath = std::make_unique<CZR_NuboSubPath>();
            subPath->MoveTo(current.x, current.y);
            break;
        case PathDescr::LINETO:
            current = static_cast<const PathDescrLineTo&>(*command).p;
            // After a close no sub-path is open until the next move, so segments in between only
            // shift the current point.
            if (subPath)
                subPath->LineTo(current.x, current.y);
            break;
        case PathDescr::CUBICTO: {
            const auto& cubic = static_cast<const PathDescrCubicTo&>(*command);
            const LivarotPoint c1 = current + cubic.startTangent / 3.0;
            const LivarotPoint c2 = cubic.p - cubic.endTangent / 3.0;
            if (subPath)
                subPath->CubicTo(c1.x, c1.y, c2.x, c2.y, cubic.p.x, cubic.p.y);
            current = cubic.p;
            break;
        }
        case PathDescr::CLOSE:
            finish(true);
            break;
        default:
            break;
        }
    }
    // A last sub-path without a close command is still waiting here and would otherwise be lost.
    finish(false);
}
