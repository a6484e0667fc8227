/*
 * Sends the outlines of selected objects through a point mapping and puts the resulting shapes in
 * a preview group or in the place of the objects. AddObjects notes the selection's box and makes
 * one record per leaf object, MapSources lets a mapper fill each record's result, and RefitResults
 * may then refit those. The mapper walks the nodes of a path list, cuts lines and curves into
 * short pieces and emits the mapped points into its current output. Applying copies the results
 * into new shapes, deletes the replaced objects and then clears the pointers to them, so mapping
 * and refitting have to come first.
 */
#include "operations/effects/NuboFx.h"

#include "core/WideStringBuffer.h"
#include "document/NuboObject.h"
#include "document/NuboObjectGroup.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"
#include "geometry/path/PathListOwner.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Document units per inch. Boxes are kept in inches and path coordinates in units, so a box edge
// at 2 becomes 192 before it is compared with a node.
constexpr double kUnits = 96.0;
// Stroke, fill, names and layer attributes: what a replacing shape takes over from its source.
constexpr uint32_t kFxCopyToShape = kCopyStroke | kCopyFill | kCopyNames | kCopyLayerAttributes;

// Decides what RemoveEmptyParents may delete: a kind not listed here ends its climb, even when the
// object has no children.
bool IsContainerKind(int32_t kind)
{
    return kind == kObjectKindGroup || kind == kObjectKindTextGroup || kind == kObjectKindLayerFolder ||
           kind == kObjectKindClipChild || kind == 23 || kind == 24;
}

} // namespace

CZR_NuboFxSourceRecord::CZR_NuboFxSourceRecord() = default;
CZR_NuboFxSourceRecord::~CZR_NuboFxSourceRecord() = default;

// ---- Mapper ------------------------------------------------------------------------------------

double CZR_NuboTranslateCurve::BoxLeft() const
{
    return box.x1 * kUnits;
}
double CZR_NuboTranslateCurve::BoxTop() const
{
    return box.y1 * kUnits;
}
double CZR_NuboTranslateCurve::BoxWidth() const
{
    return (box.x2 - box.x1) * kUnits;
}
double CZR_NuboTranslateCurve::BoxHeight() const
{
    return (box.y2 - box.y1) * kUnits;
}

void CZR_NuboTranslateCurve::Walk(const CZR_NuboPathList& list)
{
    // Starts with minimum above maximum so that the first non-empty sub-path sets all four; with
    // none they stay reversed. The extents describe the source outline, not the mapped one, and
    // are complete when End runs. Begin has run before this reset and still sees those of the
    // previous walk.
    extentMinX = 99999999.0;
    extentMaxX = -99999999.0;
    extentMinY = 99999999.0;
    extentMaxY = -99999999.0;
    for (const CZR_NuboSubPath* subPath : list.SubPaths())
        MapSubPath(subPath);
    End();
}

std::unique_ptr<CZR_NuboPathList> CZR_NuboTranslateCurve::MapPathList(const CZR_NuboPathList* list, const FxBox& b)
{
    if (!list)
        return nullptr;
    box = b;
    ComputeCenter();
    Begin();
    auto result = std::make_unique<CZR_NuboPathList>();
    // A borrowed pointer that is set only for the walk. The emitting methods write through it, so
    // they must not be called outside a walk, and Begin runs before it is set.
    output = result.get();
    Walk(*list);
    output = nullptr;
    return result;
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboTranslateCurve::MapObject(CZR_NuboObject* object, const FxBox& b)
{
    if (!object)
        return nullptr;
    box = b;
    // The qualified call bypasses an override of ComputeCenter, whereas MapPathList uses the
    // override.
    CZR_NuboTranslateCurve::ComputeCenter();
    Begin();
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    output = &shape->OwnPathList();
    // An object without an outline still gets End, so each Begin has its counterpart, and the
    // returned shape is empty rather than null.
    if (const CZR_NuboPathList* list = object->GetPathList(kOutlineDisplayed))
        Walk(*list);
    else
        End();
    output = nullptr;
    shape->SetBoundsFromPathList(shape->OwnPathList());
    return shape;
}

bool CZR_NuboTranslateCurve::Prepare(CZR_NuboObject*)
{
    return true;
}

void CZR_NuboTranslateCurve::MapPoint(double x, double y, double& outX, double& outY)
{
    outX = x;
    outY = y;
}

void CZR_NuboTranslateCurve::MapPointSafe(double x, double y, double& outX, double& outY)
{
    // The image goes into locals first, because callers pass the current mapped position as output
    // and a bad value must not reach it. One coordinate that is not finite discards both. Starting
    // from the source point makes a mapping that writes nothing act as the identity.
    double mx = x;
    double my = y;
    MapPoint(x, y, mx, my);
    if (std::isfinite(mx) && std::isfinite(my)) {
        outX = mx;
        outY = my;
    } else {
        outX = x;
        outY = y;
    }
}

// Turns the node list back into drawing calls: an anchor is a line end, and a control node opens a
// group of three, two controls and the curve's end. Anchor, control, control, anchor, anchor
// becomes MoveTo, CubicTo, LineTo.
bool CZR_NuboTranslateCurve::MapSubPath(const CZR_NuboSubPath* subPath)
{
    if (!subPath)
        return false;
    const auto& nodes = subPath->Nodes();
    size_t i = 0;
    // Controls before the first anchor have no start point to belong to and are skipped. A
    // sub-path of controls alone draws nothing.
    while (i < nodes.size() && nodes[i]->IsControl())
        ++i;
    if (i < nodes.size()) {
        MoveTo(nodes[i]->x, nodes[i]->y);
        ++i;
        while (i < nodes.size()) {
            if (nodes[i]->IsAnchor()) {
                LineTo(nodes[i]->x, nodes[i]->y);
                ++i;
                continue;
            }
            // An incomplete curve at the end is dropped; reading on would run past the nodes.
            if (nodes.size() - i < 3)
                break;
            CubicTo(nodes[i]->x, nodes[i]->y, nodes[i + 1]->x, nodes[i + 1]->y, nodes[i + 2]->x, nodes[i + 2]->y);
            i += 3;
        }
        if (subPath->closed)
            output->EndSubPath(CZR_NuboPathList::kEndClose);
        else if (CZR_NuboSubPath* current = output->CurrentSubPath()) {
            // An open outline is detached and added back as it is, without the closing that
            // kEndClose stands for.
            output->EndSubPath(CZR_NuboPathList::kEndDetach);
            output->AddSubPath(current);
        }
    }
    PathBox outline;
    subPath->GetOutlineBounds(outline);
    // An empty sub-path has no outline to measure, so its box must not widen the extents.
    if (!subPath->IsEmpty()) {
        extentMinX = std::min(extentMinX, outline.minX);
        extentMaxX = std::max(extentMaxX, outline.maxX);
        extentMinY = std::min(extentMinY, outline.minY);
        extentMaxY = std::max(extentMaxY, outline.maxY);
    }
    return true;
}

// Two positions are tracked from here on: the source point, from which LineTo measures and curves
// are split, and its image, from which the length of a mapped curve piece is measured.
void CZR_NuboTranslateCurve::MoveTo(double x, double y)
{
    startX = currentX = x;
    startY = currentY = y;
    MapPointSafe(x, y, currentMappedX, currentMappedY);
    EmitMoveTo(currentMappedX, currentMappedY);
}

// Halves the line until a piece is shorter than the step in source units. With a step of 2, a line
// of 5 passes through halves of 2.5 and ends as four pieces of 1.25; a piece exactly as long as
// the step is halved again.
void CZR_NuboTranslateCurve::LineTo(double x, double y)
{
    const double d = std::sqrt((x - currentX) * (x - currentX) + (y - currentY) * (y - currentY));
    if (step > d || !std::isfinite(d) || m_lineDepth >= kMaxHalvingDepth) {
        MapPointSafe(x, y, currentMappedX, currentMappedY);
        currentX = x;
        currentY = y;
        EmitLineTo(currentMappedX, currentMappedY);
        return;
    }
    ++m_lineDepth;
    // The first call moves the current point to the middle, so the second one measures and draws
    // only the remaining half. The depth is a member because the overridable signature has no room
    // for it, and each increment needs its decrement.
    LineTo((currentX - x) * 0.5 + x, (currentY - y) * 0.5 + y);
    LineTo(x, y);
    --m_lineDepth;
}

void CZR_NuboTranslateCurve::CubicTo(double x1, double y1, double x2, double y2, double x, double y)
{
    CubicToBase(x1, y1, x2, y2, x, y, 0);
}

// Unlike LineTo, this compares the distance between the mapped ends, as the sum of both axis
// differences, with the step. Controls are mapped as plain points, which matches a bending mapping
// only for short pieces; with subdivideCurves off, the curve goes out as one cubic.
void CZR_NuboTranslateCurve::CubicToBase(double x1, double y1, double x2, double y2, double x, double y, int depth)
{
    double mx = 0.0;
    double my = 0.0;
    MapPointSafe(x, y, mx, my);
    if (step > std::fabs(mx - currentMappedX) + std::fabs(my - currentMappedY) || !subdivideCurves ||
        depth >= kMaxCurveDepth) {
        double m1x = 0.0, m1y = 0.0, m2x = 0.0, m2y = 0.0;
        MapPointSafe(x1, y1, m1x, m1y);
        MapPointSafe(x2, y2, m2x, m2y);
        currentX = x;
        currentY = y;
        currentMappedX = mx;
        currentMappedY = my;
        EmitCubicTo(m1x, m1y, m2x, m2y, mx, my);
        return;
    }
    // Splits the cubic at its middle by repeated averaging. Along one axis, 0, 8, 16, 24 becomes
    // 0, 4, 8, 12 and 12, 16, 20, 24. All points are computed before the first call, since that
    // call moves the current point.
    const double x0 = currentX;
    const double y0 = currentY;
    const double ax = (x0 + x1) / 2, ay = (y0 + y1) / 2;
    const double bx = (x0 + 2 * x1 + x2) / 4, by = (y0 + 2 * y1 + y2) / 4;
    const double midX = (x0 + 3 * x1 + 3 * x2 + x) / 8, midY = (y0 + 3 * y1 + 3 * y2 + y) / 8;
    const double cx = (x1 + 2 * x2 + x) / 4, cy = (y1 + 2 * y2 + y) / 4;
    const double dx = (x2 + x) / 2, dy = (y2 + y) / 2;
    CubicToBase(ax, ay, bx, by, midX, midY, depth + 1);
    CubicToBase(cx, cy, dx, dy, x, y, depth + 1);
}

void CZR_NuboTranslateCurve::ComputeCenter()
{
    centerX = ((box.x2 - box.x1) * 0.5 + box.x1) * kUnits;
    centerY = ((box.y2 - box.y1) * 0.5 + box.y1) * kUnits;
}

void CZR_NuboTranslateCurve::Begin() {}
void CZR_NuboTranslateCurve::End() {}

void CZR_NuboTranslateCurve::EmitMoveTo(double x, double y)
{
    // A sub-path still under construction is finished first, and closed if its ends meet, so that
    // starting a new one does not lose it.
    if (CZR_NuboSubPath* current = output->CurrentSubPath()) {
        output->EndSubPath(CZR_NuboPathList::kEndDetach);
        current->CloseIfEndsMeet();
        output->AddSubPath(current);
    }
    output->BeginSubPath(x, y, 0);
}

void CZR_NuboTranslateCurve::EmitLineTo(double x, double y)
{
    CZR_NuboSubPath* current = output->CurrentSubPath();
    // Without a sub-path under construction the line's end becomes the start of a new one; a curve
    // in the same situation is dropped by EmitCubicTo.
    if (!current) {
        output->BeginSubPath(x, y, 0);
        return;
    }
    if (current->NodeCount() > 0)
        current->LineTo(x, y);
}

void CZR_NuboTranslateCurve::EmitCubicTo(double x1, double y1, double x2, double y2, double x, double y)
{
    if (CZR_NuboSubPath* current = output->CurrentSubPath())
        current->CubicTo(x1, y1, x2, y2, x, y);
}

// ---- Effect ------------------------------------------------------------------------------------

CZR_NuboFx::~CZR_NuboFx()
{
    ClearSources();
}

bool CZR_NuboFx::AddObjects(const CZR_NuboSelection& selection, int flags)
{
    NuboSelectionRect rect;
    selection.GetBounds(rect, 0);
    // This box is what MapSources gives the mapper and what Recenter aims at. A further call
    // replaces it, while the records added earlier stay.
    m_bounds = {rect.x0 / kUnits, rect.y0 / kUnits, rect.x1 / kUnits, rect.y1 / kUnits};
    for (CZR_NuboObject* object : selection.GetObjects())
        AddObject(object, flags);
    return true;
}

void CZR_NuboFx::AddObject(CZR_NuboObject* object, int flags)
{
    if (!object)
        return;
    // A container gives its members; an empty one (a new layer folder) gives no outline at all,
    // where taken as one it would come back as an empty shape in place of the folder.
    if (object->GetChildCount() > 0 || object->IsContainer()) {
        for (const auto& child : object->GetChildren())
            AddObject(child.get(), flags);
        return;
    }
    auto record = std::make_unique<CZR_NuboFxSourceRecord>();
    CZR_NuboPathList* list = object->GetPathList(kOutlineDisplayed);
    if (flags & kFxFlatten) {
        // The record owns the copy, so the flattening leaves the object's outline untouched and
        // the copy outlives the object.
        record->flattenedCopy = std::make_unique<CZR_NuboPathList>();
        if (list)
            record->flattenedCopy->AppendCopies(list, CZR_NuboPathList::kBaseFromCurrent);
        record->flattenedCopy->Flatten(0.03, 1.0, false);
        record->source = record->flattenedCopy.get();
    } else {
        // Borrowed from the object and possibly null; it is valid only while the object keeps this
        // list.
        record->source = list;
    }
    // An object added twice keeps its place but gets a fresh record without a result. Two records
    // would make the applying methods replace and delete the same object twice.
    for (auto& entry : m_sources) {
        if (entry.first == object) {
            entry.second = std::move(record);
            return;
        }
    }
    m_sources.emplace_back(object, std::move(record));
}

bool CZR_NuboFx::Update()
{
    return true;
}

void CZR_NuboFx::MapSources(CZR_NuboTranslateCurve& mapper)
{
    // A record without a source list gets a null result, which ShapeOfResult turns into an empty
    // shape.
    for (auto& entry : m_sources)
        entry.second->result = mapper.MapPathList(entry.second->source, m_bounds);
}

bool CZR_NuboFx::RefitResults()
{
    for (auto& entry : m_sources)
        if (entry.second->result)
            entry.second->result->RefitCurves();
    return true;
}

std::unique_ptr<CZR_NuboObjectShape> CZR_NuboFx::ShapeOfResult(const CZR_NuboFxSourceRecord& record)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    if (record.result) {
        shape->OwnPathList().Clear();
        shape->OwnPathList().AppendCopies(record.result.get(), 0);
    }
    // The copies carry the boxes of the outline before its refit: measured again, they are the
    // boxes the outline gets whenever it is read back.
    shape->OwnPathList().RecomputeAllBounds();
    shape->SetBoundsFromPathList(shape->OwnPathList());
    return shape;
}

// Works on copies of the results, so the preview can be built repeatedly and the sources stay in
// the document.
std::unique_ptr<CZR_NuboObjectGroup> CZR_NuboFx::MakeResultGroup()
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    for (auto& entry : m_sources)
        group->AddChild(ShapeOfResult(*entry.second));
    return group;
}

// Puts each result at its source's place among the parent's children. Glyphs of a text group are
// gathered into one group per text instead, which replaces the whole text after the loop.
bool CZR_NuboFx::ApplyToDocument(void*)
{
    std::vector<std::pair<CZR_NuboObject*, std::unique_ptr<CZR_NuboObjectGroup>>> texts;
    CZR_NuboPage* page = nullptr;
    for (auto& entry : m_sources) {
        CZR_NuboObject* source = entry.first;
        std::unique_ptr<CZR_NuboObjectShape> shape = ShapeOfResult(*entry.second);
        shape->AddFonts(source->GetFonts());
        if (!page)
            page = source->GetPage();
        source->CopyAppearance(*shape, kFxCopyToShape);
        PostProcessShape(shape.get());
        CZR_NuboObject* parent = source->GetParent();
        // The glyph is not detached here: it goes with its text once all records are handled, so
        // later glyphs of the same text can still be read.
        if (parent && parent->GetKind() == kObjectKindTextGroup) {
            auto text = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.first == parent; });
            if (text == texts.end()) {
                texts.emplace_back(parent, std::make_unique<CZR_NuboObjectGroup>());
                text = texts.end() - 1;
            }
            text->second->AddChild(std::move(shape));
            continue;
        }
        if (!parent)
            continue;
        // The shape takes over the source's index and pushes the source one place on, which keeps
        // the stacking order. Detach returns ownership, and dropping that return value deletes the
        // source.
        const long index = parent->IndexOfChild(source);
        parent->InsertChild(std::move(shape), index);
        // The source is no longer part of the design; nothing refers to it after this.
        source->Detach();
    }
    for (auto& [text, group] : texts) {
        CZR_NuboObject* parent = text->GetParent();
        // Only names and layer attributes go to the group, as the shapes inside already took
        // stroke and fill from their glyphs.
        text->CopyAppearance(*group, kCopyNames | kCopyLayerAttributes);
        if (!parent)
            continue;
        const long index = parent->IndexOfChild(text);
        parent->InsertChild(std::move(group), index);
        text->Detach();
    }
    // The detached sources (and the glyphs, with their text) are gone: forget them.
    ForgetSources();
    AfterApply(page);
    return true;
}

void CZR_NuboFx::AddGuideShape(CZR_NuboObjectGroup& group, const CZR_NuboPathList& guide)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AppendCopies(&guide, 0);
    shape->SetBoundsFromPathList(shape->OwnPathList());
    shape->SetFillType(0);
    group.AddChild(std::move(shape));
}

bool CZR_NuboFx::ApplyAsTopGroup(const char* name, bool recenter, bool removeEmptyParents,
                                 const CZR_NuboPathList* guide)
{
    auto group = std::make_unique<CZR_NuboObjectGroup>();
    if (name)
        group->SetName(WideStringBuffer(name));
    CZR_NuboPage* page = nullptr;
    for (auto& entry : m_sources) {
        CZR_NuboObject* source = entry.first;
        // Records cleared by an earlier apply have no object left and are passed over.
        if (!source)
            continue;
        std::unique_ptr<CZR_NuboObjectShape> shape = ShapeOfResult(*entry.second);
        shape->AddFonts(source->GetFonts());
        source->CopyAppearance(*shape, kFxCopyToShape);
        group->AddChild(std::move(shape));
        if (!page)
            page = source->GetPage();
        // Page and parent have to be read before the source is detached and deleted.
        CZR_NuboObject* parent = source->GetParent();
        std::unique_ptr<CZR_NuboObject> detached = source->Detach();
        detached.reset();
        if (removeEmptyParents)
            RemoveEmptyParents(parent);
    }
    ForgetSources();
    // The guide is copied only now, after the sources are gone, so it must not be a path list
    // owned by one of them. Once in the group it counts towards the box that Recenter measures.
    if (guide)
        AddGuideShape(*group, *guide);
    if (recenter)
        Recenter(*group);
    if (page && page->GetRoot())
        page->GetRoot()->AddChild(std::move(group));
    return true;
}

// Climbs from the given container and deletes each one that is empty: when a group was the only
// child of a folder, both go. A container without a parent is left in place.
void CZR_NuboFx::RemoveEmptyParents(CZR_NuboObject* container)
{
    // Detached containers are deleted as they go: the loop keeps the next parent first.
    while (container && IsContainerKind(container->GetKind()) && container->GetChildCount() == 0) {
        CZR_NuboObject* parent = container->GetParent();
        if (!parent)
            return;
        std::unique_ptr<CZR_NuboObject> detached = container->Detach();
        container = parent;
    }
}

void CZR_NuboFx::PostProcessShape(CZR_NuboObjectShape*) {}
void CZR_NuboFx::AfterApply(CZR_NuboPage*) {}

void CZR_NuboFx::Recenter(CZR_NuboObject& group) const
{
    PathBox box;
    bool any = false;
    for (const auto& child : group.GetChildren()) {
        const CZR_NuboPathList& list = child->OwnPathList();
        // Children without sub-paths are passed over, so their boxes cannot shift the middle. Only
        // direct children are measured.
        if (list.Count() == 0)
            continue;
        const PathBox& b = list.OutlineBox();
        if (!any)
            box = b;
        else {
            box.minX = std::min(box.minX, b.minX);
            box.minY = std::min(box.minY, b.minY);
            box.maxX = std::max(box.maxX, b.maxX);
            box.maxY = std::max(box.maxY, b.maxY);
        }
        any = true;
    }
    if (!any)
        return;
    // The distance from the middle of the bounds to the middle of the group, in inches. A group
    // from 0 to 192 units has its middle at 1, bounds from 2 to 4 have theirs at 3, so dx is -2
    // and the group moves by +2.
    const double dx = ((box.maxX / kUnits - box.minX / kUnits) * 0.5 + box.minX / kUnits) -
                      ((m_bounds.x2 - m_bounds.x1) * 0.5 + m_bounds.x1);
    const double dy = ((box.maxY / kUnits - box.minY / kUnits) * 0.5 + box.minY / kUnits) -
                      ((m_bounds.y2 - m_bounds.y1) * 0.5 + m_bounds.y1);
    group.Move(-dx, -dy, kMatrixCommit);
}

void CZR_NuboFx::ForgetSources()
{
    for (auto& entry : m_sources) {
        entry.first = nullptr;
        // A flattened copy belongs to the record and stays usable; any other source list belonged
        // to the object. Results are kept in both cases.
        if (!entry.second->flattenedCopy)
            entry.second->source = nullptr;
    }
}

// Keeps the records and their sources, so the same objects can be mapped again.
void CZR_NuboFx::ClearResults()
{
    for (auto& entry : m_sources)
        entry.second->result.reset();
}

void CZR_NuboFx::ClearSources()
{
    m_sources.clear();
}
