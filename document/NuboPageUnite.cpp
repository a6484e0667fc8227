// The union of several objects' outlines for the exporters, through the livarot polygon engine.

#include "document/NuboPage.h"

#include "document/LivarotPathList.h"
#include "document/NuboObjectShape.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"

#include <cmath>

namespace {

// How finely curves are cut into lines before the outlines are united (document units).
constexpr double kInputFlattening = 0.25;

// The displayed outline as livarot commands.
void OutlineToPath(const CZR_NuboObject& object, Path& path)
{
    if (const CZR_NuboPathList* outline = object.GetPathList(kOutlineDisplayed))
        AppendPathListToLivarot(*outline, path);
}

// A shape whose outline is the path's commands.
std::unique_ptr<CZR_NuboObject> PathToObject(const Path& path)
{
    auto object = std::make_unique<CZR_NuboObjectShape>();
    AppendLivarotToPathList(path, object->OwnPathList());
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
