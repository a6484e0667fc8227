// The union of several objects' outlines for the exporters, through the livarot polygon engine.

#include "document/NuboPage.h"

#include "document/NuboObjectShape.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"

#include <cmath>

namespace {

// How finely curves are cut into lines before the outlines are united (document units).
constexpr double kInputFlattening = 0.25;

LivarotPoint ToPoint(const CZR_NuboPathNode& node)
{
    return {node.x, node.y};
}

// The displayed outline as livarot commands: lines, cubics in tangent form, closed sub-paths.
void OutlineToPath(const CZR_NuboObject& object, Path& path)
{
    const CZR_NuboPathList* outline = object.GetPathList(kOutlineDisplayed);
    if (!outline)
        return;
    for (const CZR_NuboSubPath* subPath : outline->SubPaths()) {
        const auto& nodes = subPath->Nodes();
        size_t i = 0;
        while (i < nodes.size() && nodes[i]->IsControl())
            ++i;
        if (i >= nodes.size())
            continue;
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
                path.CubicTo(end, 3.0 * (c1 - current), 3.0 * (end - c2));
                current = end;
                i += 3;
            } else {
                ++i; // a stray control point adds nothing
            }
        }
        path.Close();
    }
}

// A shape whose outline is the path's commands.
std::unique_ptr<CZR_NuboObject> PathToObject(const Path& path)
{
    auto object = std::make_unique<CZR_NuboObjectShape>();
    std::unique_ptr<CZR_NuboSubPath> subPath;
    LivarotPoint current;
    auto finish = [&](bool close) {
        if (!subPath)
            return;
        if (close)
            subPath->Close();
        else
            subPath->CloseIfEndsMeet();
        if (subPath->NodeCount() >= 2 && object->OwnPathList().AddSubPath(subPath.get()))
            subPath.release();
        subPath.reset();
    };
    for (const auto& command : path.commands) {
        switch (command->Kind()) {
        case PathDescr::MOVETO: {
            finish(false);
            current = static_cast<const PathDescrMoveTo&>(*command).p;
            subPath = std::make_unique<CZR_NuboSubPath>();
            subPath->MoveTo(current.x, current.y);
            break;
        }
        case PathDescr::LINETO:
            current = static_cast<const PathDescrLineTo&>(*command).p;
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
    finish(false);
    object->CopyBoundsFromPath();
    return object;
}

// The union of a and b as a new smoothed outline; none when either cannot be made an area.
std::unique_ptr<CZR_NuboObject> UnitePair(const CZR_NuboObject& a, const CZR_NuboObject& b, double tolerance)
{
    Path pathA;
    Path pathB;
    OutlineToPath(a, pathA);
    OutlineToPath(b, pathB);
    // Both outlines are read even-odd and united in one sweep, without normalising each first.
    pathA.Flatten(kInputFlattening);
    pathB.Flatten(kInputFlattening);
    Shape graphA;
    Shape graphB;
    pathA.AddToShape(&graphA);
    pathB.AddToShape(&graphB);
    Shape united;
    if (united.NormalizeAndUnite(&graphA, WindingRule::EvenOdd, &graphB, WindingRule::EvenOdd) != SWEEP_DONE)
        return nullptr;
    Path outline;
    united.ToPath(&outline);
    outline.FlattenEvenly(tolerance);
    outline.Simplify(tolerance);
    return PathToObject(outline);
}

} // namespace

std::unique_ptr<CZR_NuboObject> CZR_NuboPage::UniteObjects(const NuboObjectList& objects, double tolerance)
{
    if (objects.size() < 2 || !(tolerance > 0.0) || !std::isfinite(tolerance))
        return nullptr;
    for (const CZR_NuboObject* object : objects)
        if (!object)
            return nullptr;
    std::unique_ptr<CZR_NuboObject> result = UnitePair(*objects[0], *objects[1], tolerance);
    for (size_t i = 2; i < objects.size() && result; ++i)
        result = UnitePair(*result, *objects[i], tolerance);
    if (!result)
        return nullptr;
    objects[0]->CopyStyleTo(*result);
    objects[0]->CopyToolTo(*result);
    return result;
}
