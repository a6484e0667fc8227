/*
 * Measures the page's objects, derives the mark rectangle from their box and assembles mark shapes
 * out of straight sub-paths. A shape starts in MakeShape, takes its points through AddPolyline or
 * AddCornerL, and needs FinishShape last, because its bounds are computed there. StartBuild
 * empties the marks before measuring, so the old ones are gone even when it returns false.
 */
#include "cutters/regmarks/RegMarksGeometry.h"

#include "cutters/Cutter.h"
#include "cutters/CutterSettings.h"
#include "cutters/regmarks/NuboRegMarksBase.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"

#include <algorithm>
#include <cmath>

namespace regmarks {

bool ObjectsBox(const CZR_NuboRegMarksBase& marks, CZR_NuboPage& page, double& left, double& top, double& right,
                double& bottom)
{
    CZR_NuboObjectRoot* root = page.GetRoot();
    if (!root)
        return false;
    NuboObjectList objects;
    root->CollectVisible(objects, 0);
    CZR_NuboCutterSettings* settings = marks.cutter ? marks.cutter->GetCurrentSettings() : nullptr;
    // Without a cutter or its settings no filter applies. A selection cut with nothing selected
    // empties the list, which gives false below and leaves the four outputs untouched.
    if (settings && settings->cut_sel)
        std::erase_if(objects, [](CZR_NuboObject* object) { return !object || !object->IsSelected(); });
    PathBox box;
    if (objects.empty() || !CZR_NuboObject::GetObjectsBounds(objects, box))
        return false;
    left = box.minX;
    top = box.minY;
    right = box.maxX;
    bottom = box.maxY;
    return true;
}

MarkRect GrowBox(double left, double top, double right, double bottom, double ml, double mr, double mt, double mb,
                 bool absolute)
{
    // The margins come in as left, right, top, bottom but the rectangle is left, top, right,
    // bottom, hence the crossed order. A box of 1, 1, 5, 4 with margins of 0.5 grows to 0.5, 0.5,
    // 5.5, 4.5; with absolute set the box is ignored.
    if (absolute)
        return {ml, mt, mr, mb};
    return {left - ml, top - mt, right + mr, bottom + mb};
}

bool StartBuild(CZR_NuboRegMarksBase& marks, CZR_NuboPage& page, double box[4])
{
    marks.ClearMarks();
    return ObjectsBox(marks, page, box[0], box[1], box[2], box[3]);
}

void StoreBounds(CZR_NuboRegMarksBase& marks, const MarkRect& rect)
{
    marks.bounds_left = rect.left;
    marks.bounds_top = rect.top;
    marks.bounds_right = rect.right;
    marks.bounds_bottom = rect.bottom;
}

bool IsUpright(const CZR_NuboDocument& document)
{
    return document.GetOrientation() == kMatVertical;
}

std::unique_ptr<CZR_NuboObjectShape> MakeShape()
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->SetFillColor(0);
    shape->SetStrokeColor(0);
    shape->SetFillType(kFillNone);
    return shape;
}

void AddPolyline(CZR_NuboObjectShape& shape, std::initializer_list<PointD> points, bool close)
{
    if (points.size() == 0)
        return;
    // Each call opens a sub-path of its own, so one shape can hold several separate strokes.
    CZR_NuboPathList& list = shape.OwnPathList();
    auto it = points.begin();
    list.BeginSubPath(it->x, it->y, 0);
    for (++it; it != points.end(); ++it)
        list.LineTo(it->x, it->y);
    list.EndSubPath(close ? CZR_NuboPathList::kEndClose : 0);
}

void FinishShape(CZR_NuboObjectShape& shape, bool filled)
{
    shape.SetFillType(filled ? kFillColor : kFillNone);
    shape.OwnPathList().UpdateBounds();
    shape.CopyBoundsFromPath();
}

void AddCornerL(CZR_NuboObjectShape& shape, int corner, double X1, double Y1, double X2, double Y2, double s,
                bool reversed)
{
    PointD p[3];
    // The left corners start at the vertical arm's end, the right ones at the horizontal arm's.
    // Corner 2 with X2 = 100, Y2 = 80 and s = 10 runs (90, 80), (100, 80), (100, 70).
    switch (corner) {
    case 0:
        p[0] = {X1, Y1 + s}, p[1] = {X1, Y1}, p[2] = {X1 + s, Y1};
        break;
    case 1:
        p[0] = {X2 - s, Y1}, p[1] = {X2, Y1}, p[2] = {X2, Y1 + s};
        break;
    case 2:
        p[0] = {X2 - s, Y2}, p[1] = {X2, Y2}, p[2] = {X2, Y2 - s};
        break;
    default:
        p[0] = {X1, Y2 - s}, p[1] = {X1, Y2}, p[2] = {X1 + s, Y2};
        break;
    }
    if (reversed)
        std::swap(p[0], p[2]);
    AddPolyline(shape, {p[0], p[1], p[2]});
}

PointD ToCutter(CZR_NuboCutter* cutter, double x, double y)
{
    // 48 pixels are half an inch, so they become 508 units.
    if (!cutter)
        return {x / kPixelsPerInch * 1016.0, y / kPixelsPerInch * 1016.0};
    return {cutter->DocToDeviceX(x), cutter->DocToDeviceY(y)};
}

bool IsMeasured(const PointD& point)
{
    constexpr double kFarthest = 1e9;
    // A point counts as untouched when both coordinates are zero, so (0, 5) still passes.
    return std::isfinite(point.x) && std::isfinite(point.y) && !(point.x == 0.0 && point.y == 0.0) &&
           std::abs(point.x) <= kFarthest && std::abs(point.y) <= kFarthest;
}

void SetLabel(CZR_NuboObjectShape* shape, const char16_t* text)
{
    if (shape)
        shape->SetName(WideStringBuffer(text));
}

} // namespace regmarks
