// The selection: membership under the tree rules, queries, and the geometry operations over the
// selected objects.

#include "document/NuboSelection.h"

#include "core/DocumentUnits.h"
#include "document/NuboClipboard.h"
#include "document/NuboObjectGroup_Base.h"
#include "document/NuboPage.h"
#include "document/services/UndoRecorder.h"

#include <algorithm>
#include <cmath>

namespace {

// Transform flags of the selection's moves: commit, leave the ancestors' boxes to the caller.
constexpr uint32_t kSelectionTransform = kMatrixCommit | kMatrixNoAncestors;
// A selection side no longer than this (inches) is not scaled.
constexpr double kDegenerateSide = 0.0001;

// Climbs the parent links from object. An object does not count as its own ancestor, and object
// must not be null.
bool IsAncestorOf(const CZR_NuboObject* ancestor, const CZR_NuboObject* object)
{
    for (const CZR_NuboObject* step = object->GetParent(); step; step = step->GetParent())
        if (step == ancestor)
            return true;
    return false;
}

bool IsRoot(const CZR_NuboObject* object)
{
    return object && object->GetKind() == kObjectKindPageRoot;
}

} // namespace

// Returns null for any object that is not a text-on-path group, so callers can use the result as a
// test of kind as well.
CZR_NuboObject* GetTextOfTextOnPathGroup(const CZR_NuboObject* object)
{
    if (!object || object->GetKind() != kObjectKindTextOnPath)
        return nullptr;
    CZR_NuboObject* text = nullptr;
    CZR_NuboObject* path = nullptr;
    object->GetTextOnPathParts(text, path);
    return text;
}

// Objects must hold no null entry. Example: A and B lie in group G, in layer L, under the root.
// The walk from A lists G, L and the root; the walk from B stops at G at once. The boxes are then
// rebuilt in the order G, L, root.
void UpdateAncestorBoxesOnce(const NuboObjectList& objects)
{
    // Each ancestor once, deeper ones first, so a container's box is made from up-to-date boxes.
    std::vector<std::pair<int32_t, CZR_NuboObject*>> ancestors;
    std::unordered_set<const CZR_NuboObject*> seen;
    for (CZR_NuboObject* object : objects) {
        for (CZR_NuboObject* step = object->GetParent(); step; step = step->GetParent()) {
            if (!seen.insert(step).second)
                break; // it and everything above it are in the list already
            int32_t depth = 0;
            for (const CZR_NuboObject* up = step->GetParent(); up; up = up->GetParent())
                ++depth;
            ancestors.emplace_back(depth, step);
        }
    }
    // One walk lists its ancestors deepest first, but a later object may add a deeper branch
    // behind the root, so the whole list has to be sorted.
    std::stable_sort(ancestors.begin(), ancestors.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : ancestors)
        entry.second->UpdateBoundsFromChildren();
}

// ---- The list -------------------------------------------------------------------------------------------

void CZR_NuboSelection::PushObject(CZR_NuboObject* object)
{
    // m_objects keeps the order of selection and m_listed answers membership quickly. Both must
    // hold the same objects, so the list is changed through these helpers. This one does not look
    // for duplicates: a caller checks Contains first, because a second entry would outlive its
    // place in the set when one of the two is erased.
    m_objects.push_back(object);
    m_listed.insert(object);
}

void CZR_NuboSelection::EraseObjectAt(size_t index)
{
    m_listed.erase(m_objects[index]);
    m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
}

void CZR_NuboSelection::ClearObjects()
{
    m_objects.clear();
    m_listed.clear();
}

// Compacts the list in place and keeps its order. With A, B, C, D and B rejected, C and D move
// down one place and the list is cut to three.
template <class Keep> void CZR_NuboSelection::KeepObjectsIf(Keep keep)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (keep(m_objects[i]))
            m_objects[kept++] = m_objects[i];
        else
            m_listed.erase(m_objects[i]);
    }
    m_objects.resize(kept);
}

// ---- Membership ----------------------------------------------------------------------------------------

CZR_NuboSelection& CZR_NuboSelection::Init(CZR_NuboPage* page)
{
    // Only the selection's own records are reset; the selected marks of the objects listed until
    // now are not touched. DeselectAll is the call that clears marks.
    m_beforeIds.clear();
    m_afterIds.clear();
    m_beforeTextCursor = m_afterTextCursor = false;
    ClearObjects();
    m_nodeSelection.Clear();
    m_textCursor = false;
    m_page = page;
    // Without a page the selection is a plain list: adding objects to it or emptying it leaves
    // their selected marks alone.
    m_unbound = page == nullptr;
    m_transformsSaved = false;
    return *this;
}

bool CZR_NuboSelection::Contains(const CZR_NuboObject* object) const
{
    return object && m_listed.count(object) != 0;
}

// The object must not be null or already listed; the callers check both.
void CZR_NuboSelection::Append(CZR_NuboObject* object)
{
    PushObject(object);
    if (!m_unbound)
        object->SetSelected(true, true);
    // A container stands for everything in it. If a member stayed listed beside it, an operation
    // that runs over the list, such as a move, would reach that member twice.
    DeselectDescendants(object);
}

void CZR_NuboSelection::Select(CZR_NuboObject* object, bool toggle, bool includeHidden)
{
    if (!object || object->IsLocked())
        return;
    if (!object->IsVisible() && !includeHidden)
        return;
    // With toggle, an object that was selected ends up deselected and the call stops here; one
    // that was not selected falls through and is added.
    if (toggle && Deselect(object))
        return;
    // Both tests are needed: a member of a selected container carries the mark without being
    // listed, and an unbound selection lists objects without marking them.
    if (object->IsSelected() || Contains(object))
        return;
    Append(object);
}

// Makes the checks of a plain Select but leaves out the search for listed descendants. The caller
// has to know that none of them is listed, or a container and its member would both stay in the
// list.
void CZR_NuboSelection::SelectUnnested(CZR_NuboObject* object)
{
    if (!object || object->IsLocked() || !object->IsVisible() || object->IsSelected() || Contains(object))
        return;
    PushObject(object);
    if (!m_unbound)
        object->SetSelected(true, true);
}

// Example: group G holds A, B and C, and only G is listed. Deselecting B takes G out of the list
// and puts A and C in. With containers nested deeper this repeats at each selected level going up,
// so the siblings of the inner container are listed as well.
bool CZR_NuboSelection::Deselect(CZR_NuboObject* object)
{
    if (!object || !object->IsSelected())
        return false;
    // The object's mark goes first; the loop below lists every child that is still marked and
    // would otherwise bring this one back.
    object->SetSelected(false, true);
    // A selected container holding the object is split: it goes, its other members stay selected.
    for (CZR_NuboObject* ancestor = object->GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (!ancestor->IsSelected())
            continue;
        // The second argument is false so that the children keep their marks, which the loop below
        // reads to find the members that stay selected.
        ancestor->SetSelected(false, false);
        const auto at = std::find(m_objects.begin(), m_objects.end(), ancestor);
        if (at != m_objects.end())
            EraseObjectAt(static_cast<size_t>(at - m_objects.begin()));
        for (const auto& child : ancestor->GetChildren())
            if (child->IsSelected() && !Contains(child.get()))
                PushObject(child.get());
    }
    // An object that was selected only through its container is not in the list, so finding
    // nothing here is normal.
    const auto at = std::find(m_objects.begin(), m_objects.end(), object);
    if (at != m_objects.end())
        EraseObjectAt(static_cast<size_t>(at - m_objects.begin()));
    return true;
}

void CZR_NuboSelection::DeselectAll()
{
    m_nodeSelection.Clear();
    // The marks are cleared while the list still names the objects; after ClearObjects they could
    // no longer be reached.
    if (!m_unbound)
        for (CZR_NuboObject* object : m_objects)
            object->SetSelected(false, true);
    ClearObjects();
}

void CZR_NuboSelection::SelectSingle(CZR_NuboObject* object)
{
    if (!object || Contains(object))
        return;
    DeselectAll();
    PushObject(object);
}

void CZR_NuboSelection::DeselectDescendants(const CZR_NuboObject* object)
{
    // A leaf has no descendants: nothing to look for, which keeps selecting many objects linear.
    if (!object || object->GetChildCount() == 0 || m_objects.empty())
        return;
    // The listed descendants are found from whichever side is smaller: the object's subtree,
    // looked up in the list's set, or the list itself. Selecting many small containers thus costs
    // the size of each, and no call costs more than the list and the tree depth.
    std::unordered_set<const CZR_NuboObject*> found;
    // The stack is a member, so its memory is reused from one call to the next.
    std::vector<const CZR_NuboObject*>& stack = m_walk;
    stack.clear();
    for (const auto& child : object->GetChildren())
        stack.push_back(child.get());
    size_t visited = 0;
    bool walked = true;
    while (!stack.empty()) {
        // The list size is the budget of the walk. With 3 objects listed and a container of 500
        // descendants, the walk gives up at the fourth one. The list is then filtered by climbing
        // from each of its objects instead, and what was found so far is ignored.
        if (++visited > m_objects.size()) {
            walked = false;
            break;
        }
        const CZR_NuboObject* step = stack.back();
        stack.pop_back();
        if (m_listed.count(step))
            found.insert(step);
        for (const auto& child : step->GetChildren())
            stack.push_back(child.get());
    }
    if (!walked) {
        KeepObjectsIf([object](const CZR_NuboObject* listed) { return !IsAncestorOf(object, listed); });
        return;
    }
    if (!found.empty())
        KeepObjectsIf([&found](const CZR_NuboObject* listed) { return found.count(listed) == 0; });
}

// Drops the object and everything below it from the list and from the node selection. The test
// climbs from each listed object through its parents, so this has to run while the listed objects
// still exist and the links up to this one still stand.
void CZR_NuboSelection::Forget(const CZR_NuboObject* object)
{
    if (!object)
        return;
    KeepObjectsIf([object](const CZR_NuboObject* listed) { return listed != object && !IsAncestorOf(object, listed); });
    m_nodeSelection.RemoveEntriesOf(object);
}

std::vector<int32_t>& CZR_NuboSelection::GetSavedIdList(int which)
{
    return which == kBefore ? m_beforeIds : m_afterIds;
}

// Ids are kept, not pointers, so the objects are looked up again in the page's tree when the
// selection is restored.
void CZR_NuboSelection::SaveSelectionIds(int which)
{
    std::vector<int32_t>& ids = GetSavedIdList(which);
    ids.clear();
    for (const CZR_NuboObject* object : m_objects)
        ids.push_back(object->GetObjectId());
    SetSavedTextCursor(which, m_textCursor);
}

// Adds to the current selection without clearing it first. Ids that no longer lead to an object
// are skipped, as are locked, hidden and already selected objects.
void CZR_NuboSelection::RestoreSelectionIds(int which)
{
    if (!m_page)
        return;
    std::vector<int32_t>& ids = GetSavedIdList(which);
    for (int32_t id : ids) {
        CZR_NuboObject* object = m_page->FindObjectById(id);
        if (!object || object->IsLocked() || !object->IsVisible() || object->IsSelected() || Contains(object))
            continue;
        Append(object);
    }
    // The saved ids are used up: a second restore from the same list adds nothing until
    // SaveSelectionIds has filled it again.
    ids.clear();
}

bool CZR_NuboSelection::CopyToPage(CZR_NuboPage* target, bool keepSources, NuboUndoRecorder* undoAction)
{
    if (!target || !m_page || m_objects.empty())
        return false;
    CZR_NuboClipboard clipboard;
    // The copy is taken and pasted before the sources are deleted, because deleting them would
    // leave nothing to copy. Both halves go to the same undo action.
    clipboard.Copy(this);
    clipboard.Paste(target, false, undoAction, nullptr);
    if (!keepSources)
        m_page->DeleteSelection(nullptr, undoAction);
    return true;
}

// ---- Queries ---------------------------------------------------------------------------------------------

long CZR_NuboSelection::CountObjects(CZR_NuboObject** last) const
{
    if (last)
        *last = nullptr;
    long count = 0;
    for (CZR_NuboObject* object : m_objects) {
        // A layer folder counts as what CountThroughFolders reports, not as one object. When it
        // gives back no inner object, last keeps the object found before it.
        if (object->GetKind() == kObjectKindLayerFolder) {
            CZR_NuboObject* inner = nullptr;
            count += CountThroughFolders(object, &inner);
            if (inner && last)
                *last = inner;
        } else {
            ++count;
            if (last)
                *last = object;
        }
    }
    return count;
}

bool CZR_NuboSelection::IsSingleUngroupable() const
{
    if (m_objects.size() != 1)
        return false;
    const CZR_NuboObject* object = m_objects.front();
    // A text laid on a path stays paired with its path: its group (kind 17) is not among these.
    const int32_t kind = object->GetKind();
    return (kind == kObjectKindGroup || kind == 4 || kind == kObjectKindTextGroup) && kind != kObjectKindTextOnPath;
}

// The sum runs over all the objects, so two objects with one sub-path each are already enough. It
// stops as soon as the answer is known.
bool CZR_NuboSelection::HasSeveralSubPaths() const
{
    long total = 0;
    for (const CZR_NuboObject* object : m_objects) {
        total += object->CountSubPaths(true);
        if (total > 1)
            return true;
    }
    return false;
}

bool CZR_NuboSelection::IsImageSelection() const
{
    // The test for an empty list is needed because all_of is true for an empty range; the two text
    // queries below do the same.
    return !m_objects.empty() && std::all_of(m_objects.begin(), m_objects.end(), [](const CZR_NuboObject* object) {
        return object->GetKind() == kObjectKindImage;
    });
}

bool CZR_NuboSelection::IsTextSelection() const
{
    return !m_objects.empty() && std::all_of(m_objects.begin(), m_objects.end(), [](const CZR_NuboObject* object) {
        return object->GetKind() == kObjectKindTextGroup || GetTextOfTextOnPathGroup(object) != nullptr;
    });
}

bool CZR_NuboSelection::IsTextOnPathSelection() const
{
    return !m_objects.empty() && std::all_of(m_objects.begin(), m_objects.end(), [](const CZR_NuboObject* object) {
        return GetTextOfTextOnPathGroup(object) != nullptr;
    });
}

bool CZR_NuboSelection::HasDerivedFills() const
{
    return std::any_of(m_objects.begin(), m_objects.end(),
                       [](const CZR_NuboObject* object) { return object->HasEffects(); });
}

// Finds the lowest selected object, then answers with the container that stands for it. Example:
// for a shape in layer L directly under the root, the parent is L and the grandparent is the root,
// so the result is L. A shape that is itself a layer is returned as it is.
CZR_NuboObject* CZR_NuboSelection::GetBottomAnchor() const
{
    if (m_objects.empty())
        return nullptr;
    // Order numbers go stale when the tree changes, so they are renewed before they are compared.
    // An unbound selection uses the numbers as they stand.
    if (m_page && !m_unbound)
        m_page->NumberObjects();
    CZR_NuboObject* lowest = m_objects.front();
    for (CZR_NuboObject* object : m_objects)
        if (object->GetOrderNumber() < lowest->GetOrderNumber())
            lowest = object;
    CZR_NuboObject* parent = lowest->GetParent();
    if (!parent || !parent->IsContainer() || IsRoot(parent))
        return lowest;
    CZR_NuboObject* grandparent = parent->GetParent();
    if (!grandparent || IsRoot(grandparent))
        return parent;
    CZR_NuboObject* layer = grandparent->GetLayerObject();
    return layer ? layer : parent;
}

// ---- Geometry ---------------------------------------------------------------------------------------------

void CZR_NuboSelection::GetBounds(NuboSelectionRect& rect, uint32_t flags) const
{
    // An empty selection gives a zero rectangle. When objects are selected but all their boxes are
    // zero, rect keeps the values the caller passed in. The result is in document units, not
    // inches.
    if (m_objects.empty()) {
        rect = {};
        return;
    }
    bool any = false;
    for (const CZR_NuboObject* object : m_objects) {
        const PathBox& box = object->GetCurveBox();
        // An object without extent would otherwise pull the union towards the origin.
        if (box.IsZero())
            continue;
        if (!any) {
            rect = {box.minX, box.minY, box.maxX, box.maxY};
            any = true;
            if (flags & kFirstOnly)
                return;
            continue;
        }
        rect.x0 = std::min(rect.x0, box.minX);
        rect.y0 = std::min(rect.y0, box.minY);
        rect.x1 = std::max(rect.x1, box.maxX);
        rect.y1 = std::max(rect.y1, box.maxY);
    }
}

// Takes inches. The transform flags leave the ancestors' boxes out, so they are rebuilt once after
// the loop and not once for each object; without that last call the containers would keep their
// old boxes.
void CZR_NuboSelection::MoveEach(double dx, double dy)
{
    for (CZR_NuboObject* object : m_objects) {
        if (object->HoldsNothing())
            continue;
        object->Move(dx, dy, kSelectionTransform);
        // The object's own box has to be current before its ancestors' boxes are made from it.
        object->UpdateBoundsFromChildren();
    }
    UpdateAncestorBoxesOnce(m_objects);
}

namespace {
// A billionth of an inch: far below what a cutter or a saved file tells apart.
constexpr double kNoMoveInches = 1e-9;
} // namespace

// Turns the wanted top-left corners into relative moves. The corners are in the same unit as
// GetPosition, and the objects must not be null.
void CZR_NuboSelection::PlaceObjects(const std::vector<std::pair<CZR_NuboObject*, PointD>>& placements)
{
    NuboObjectList moved;
    moved.reserve(placements.size());
    for (const auto& [object, corner] : placements) {
        double left = 0.0;
        double top = 0.0;
        object->GetPosition(left, top);
        // An edge found again by another sum of the same box (its bottom less its height) can
        // differ from it in the last bit: such a move is no move.
        auto distance = [](double to, double from) { return std::fabs(to - from) < kNoMoveInches ? 0.0 : to - from; };
        object->Move(distance(corner.x, left), distance(corner.y, top), kSelectionTransform);
        object->UpdateBoundsFromChildren();
        moved.push_back(object);
    }
    UpdateAncestorBoxesOnce(moved);
}

void CZR_NuboSelection::RebuildEffectsOfEach()
{
    for (CZR_NuboObject* object : m_objects)
        object->RebuildEffects();
}

bool CZR_NuboSelection::MoveTo(double x, double y)
{
    // Baking comes before the measuring, so the move is worked out from the baked geometry. Once
    // SaveTransforms has set the flag, the bake is left out.
    if (!m_transformsSaved)
        BakeLayerTransforms(0);
    NuboSelectionRect bounds;
    GetBounds(bounds, 0);
    // The bounds are in document units and the target is in inches. With the left edge at 2 inches
    // and x at 5, every object moves by 3, so the distances between them stay.
    MoveEach(x - bounds.x0 / kUnitsPerInch, y - bounds.y0 / kUnitsPerInch);
    return true;
}

void CZR_NuboSelection::NudgeLeft(double distance)
{
    BakeLayerTransforms(0);
    MoveEach(-distance, 0.0);
    // The effects are rebuilt as part of each nudge. MoveTo does not do this, so its caller has to
    // call RebuildEffects.
    RebuildEffectsOfEach();
}

void CZR_NuboSelection::NudgeRight(double distance)
{
    BakeLayerTransforms(0);
    MoveEach(distance, 0.0);
    RebuildEffectsOfEach();
}

void CZR_NuboSelection::NudgeUp(double distance)
{
    BakeLayerTransforms(0);
    // The y axis points down, so moving up takes a negative distance.
    MoveEach(0.0, -distance);
    RebuildEffectsOfEach();
}

void CZR_NuboSelection::NudgeDown(double distance)
{
    BakeLayerTransforms(0);
    MoveEach(0.0, distance);
    RebuildEffectsOfEach();
}

bool CZR_NuboSelection::SetSize(double width, double height, bool keepAspect)
{
    if (!m_transformsSaved)
        BakeLayerTransforms(0);
    NuboSelectionRect bounds;
    GetBounds(bounds, 0);
    const double currentWidth = (bounds.x1 - bounds.x0) / kUnitsPerInch;
    const double currentHeight = (bounds.y1 - bounds.y0) / kUnitsPerInch;
    // Written as a negated comparison so that a size that is not a number also counts as flat.
    const bool flatWidth = !(currentWidth > kDegenerateSide);
    const bool flatHeight = !(currentHeight > kDegenerateSide);
    if (keepAspect) {
        // The side that differs from the present size leads. Example: the selection is 4 by 2.
        // Asked for 4 by 3, the width follows and becomes 4 / 2 * 3 = 6. Asked for 6 by 2, the
        // height becomes 2 / 4 * 6 = 3. When both sides differ, the width leads and the height
        // given is replaced.
        if (width == currentWidth) {
            if (!flatHeight)
                width = currentWidth / currentHeight * height;
        } else if (!flatWidth) {
            height = currentHeight / currentWidth * width;
        }
    }
    // A size asked for that the selection has already, but for the last bits of the division,
    // is no change: scaling by it would only count an edit that the saved project cannot show.
    auto factor = [](bool flat, double wanted, double current) {
        // A flat side keeps factor 1; dividing by its size would give a huge or infinite scale.
        const double f = flat ? 1.0 : wanted / current;
        return std::fabs(f - 1.0) < 1e-12 ? 1.0 : f;
    };
    const double sx = factor(flatWidth, width, currentWidth);
    const double sy = factor(flatHeight, height, currentHeight);
    for (CZR_NuboObject* object : m_objects) {
        if (object->HoldsNothing())
            continue;
        object->Scale(sx, sy, kSelectionTransform);
        object->UpdateBoundsFromChildren();
    }
    UpdateAncestorBoxesOnce(m_objects);
    return true;
}

bool CZR_NuboSelection::Rotate(double degrees)
{
    // Each object turns about its own rotation centre, which the callers set beforehand.
    for (CZR_NuboObject* object : m_objects) {
        if (object->HoldsNothing())
            continue;
        // Both angles are equal for a rotation; Skew passes two separate angles to the same call.
        object->RotateAbout(degrees, degrees, kSelectionTransform);
        object->UpdateBoundsFromChildren();
    }
    UpdateAncestorBoxesOnce(m_objects);
    return true;
}

bool CZR_NuboSelection::Skew(double degreesX, double degreesY)
{
    // A single object goes through RotateSkew, without the transform flags and without the
    // ancestor update made for several objects.
    if (m_objects.size() == 1) {
        m_objects.front()->RotateSkew(degreesX, degreesY);
        return true;
    }
    for (CZR_NuboObject* object : m_objects) {
        object->RotateAbout(degreesX, degreesY, kSelectionTransform);
        object->UpdateBoundsFromChildren();
    }
    UpdateAncestorBoxesOnce(m_objects);
    return true;
}

void CZR_NuboSelection::FlipHorizontally(double x, double)
{
    // The layers' own matrices are handed down to their children before any object is flipped, and
    // every object then gets the same x. The second parameter is not used.
    FlattenLayerMatrices();
    for (CZR_NuboObject* object : m_objects)
        object->FlipHorizontal(true, x);
}

void CZR_NuboSelection::FlipVertically(double, double y)
{
    FlattenLayerMatrices();
    for (CZR_NuboObject* object : m_objects)
        object->FlipVertical(true, y);
}

// ---- Aligning and distributing -------------------------------------------------------------------------

template <class Place> void CZR_NuboSelection::AlignEach(const NuboSelectionRect& reference, Place place)
{
    // Shared by the six align commands. The reference has to be in the unit of GetPosition and
    // GetSize, which Move takes too, and not in the document units that GetBounds fills in.
    BakeLayerTransforms(0);
    std::vector<std::pair<CZR_NuboObject*, PointD>> placements;
    placements.reserve(m_objects.size());
    for (CZR_NuboObject* object : m_objects) {
        PointD corner;
        object->GetPosition(corner.x, corner.y);
        double width = 0.0;
        double height = 0.0;
        object->GetSize(width, height);
        // The corner starts as the present position and place changes one coordinate, so the
        // object does not move along the other axis.
        place(reference, width, height, corner);
        placements.emplace_back(object, corner);
    }
    // All the corners are worked out before anything moves, so the ancestors' boxes are updated in
    // one pass.
    PlaceObjects(placements);
    RebuildEffectsOfEach();
}

void CZR_NuboSelection::AlignLeft(const NuboSelectionRect& r)
{
    AlignEach(r, [](const NuboSelectionRect& ref, double, double, PointD& at) { at.x = ref.x0; });
}

void CZR_NuboSelection::CenterHorizontally(const NuboSelectionRect& r)
{
    AlignEach(r, [](const NuboSelectionRect& ref, double w, double, PointD& at) {
        // Example: with a reference from 2 to 10 and a width of 3, the left edge is 4 - 1.5 + 2 =
        // 4.5. The object then spans 4.5 to 7.5 around the middle, 6.
        at.x = (ref.x1 - ref.x0) * 0.5 - w * 0.5 + ref.x0;
    });
}

void CZR_NuboSelection::AlignRight(const NuboSelectionRect& r)
{
    AlignEach(r, [](const NuboSelectionRect& ref, double w, double, PointD& at) { at.x = ref.x1 - w; });
}

void CZR_NuboSelection::AlignTop(const NuboSelectionRect& r)
{
    AlignEach(r, [](const NuboSelectionRect& ref, double, double, PointD& at) { at.y = ref.y0; });
}

void CZR_NuboSelection::CenterVertically(const NuboSelectionRect& r)
{
    AlignEach(r, [](const NuboSelectionRect& ref, double, double h, PointD& at) {
        at.y = (ref.y1 - ref.y0) * 0.5 - h * 0.5 + ref.y0;
    });
}

void CZR_NuboSelection::AlignBottom(const NuboSelectionRect& r)
{
    AlignEach(r, [](const NuboSelectionRect& ref, double, double h, PointD& at) { at.y = ref.y1 - h; });
}

// Runs place on the objects sorted by their leading edge along the axis. place gets the sizes
// along the axis in sorted order, the reference's start and end along it, and fills the new
// leading edges.
template <class Place>
void CZR_NuboSelection::DistributeSorted(const NuboSelectionRect& reference, uint32_t flags, bool horizontal,
                                         Place place)
{
    BakeLayerTransforms(0);
    // A copy is sorted, so the selection keeps its own order.
    NuboObjectList objects = m_objects;
    // First means first in selection order, so it has to be dropped before the sort changes the
    // order.
    if ((flags & kSkipFirst) && !objects.empty())
        objects.erase(objects.begin());
    std::sort(objects.begin(), objects.end(), [horizontal](const CZR_NuboObject* a, const CZR_NuboObject* b) {
        return horizontal ? a->GetCurveBox().minX < b->GetCurveBox().minX
                          : a->GetCurveBox().minY < b->GetCurveBox().minY;
    });
    const size_t n = objects.size();
    // With fewer than three objects nothing moves. The limit also keeps the helpers from dividing
    // by zero and from reading an empty list of sizes.
    if (n >= 3) {
        std::vector<double> sizes(n);
        std::vector<PointD> corners(n);
        for (size_t i = 0; i < n; ++i) {
            double width = 0.0;
            double height = 0.0;
            objects[i]->GetSize(width, height);
            sizes[i] = horizontal ? width : height;
            objects[i]->GetPosition(corners[i].x, corners[i].y);
        }
        std::vector<double> edges(n, 0.0);
        if (horizontal)
            place(sizes, reference.x0, reference.x1, edges);
        else
            place(sizes, reference.y0, reference.y1, edges);
        std::vector<std::pair<CZR_NuboObject*, PointD>> placements;
        for (size_t i = 0; i < n; ++i) {
            // Only the coordinate along the axis is replaced; the other keeps the present
            // position.
            PointD corner = corners[i];
            (horizontal ? corner.x : corner.y) = edges[i];
            placements.emplace_back(objects[i], corner);
        }
        PlaceObjects(placements);
    }
    RebuildEffectsOfEach();
}

namespace {

using Sizes = std::vector<double>;

// Spaces the leading edges evenly, the first at start and the last object ending at end. Sizes 1,
// 2, 3 from 0 to 10 give a step of (10 - 3) / 2 = 3.5 and the edges 0, 3.5 and 7.
void LeadingEdges(const Sizes& size, double start, double end, Sizes& edge)
{
    const size_t n = size.size();
    const double step = (end - size[n - 1] - start) / double(n - 1);
    for (size_t i = 0; i < n; ++i)
        edge[i] = start + double(i) * step;
}

// Works back from the end so that the trailing edges are evenly spaced. Sizes 1, 2, 3 from 0 to 10
// give a step of (10 - 1) / 2 = 4.5, trailing edges at 1, 5.5 and 10, and so leading edges at 0,
// 3.5 and 7.
void TrailingEdges(const Sizes& size, double start, double end, Sizes& edge)
{
    const size_t n = size.size();
    const double step = (end - (start + size[0])) / double(n - 1);
    edge[n - 1] = end - size[n - 1];
    for (size_t k = 1; k < n; ++k)
        edge[n - 1 - k] = end - double(k) * step - size[n - 1 - k];
}

// Spaces the centres evenly between those of the outer objects. Sizes 1, 2, 3 from 0 to 10 put the
// centres at 0.5, 4.5 and 8.5, a step of 4, and the leading edges at 0, 3.5 and 7.
void Centres(const Sizes& size, double start, double end, Sizes& edge)
{
    const size_t n = size.size();
    const double first = size[0] * 0.5 + start;
    const double step = (end - size[n - 1] * 0.5 - first) / double(n - 1);
    edge[0] = start;
    for (size_t i = 1; i < n; ++i)
        edge[i] = first + double(i) * step - size[i] * 0.5;
}

// Makes the gaps equal, whatever the sizes. Sizes 1, 2, 3 from 0 to 10 leave 4 for two gaps, so
// the gap is 2 and the edges are 0, 3 and 7. When the objects need more room than there is, the
// gap is negative and neighbours overlap by equal amounts.
void Spacing(const Sizes& size, double start, double end, Sizes& edge)
{
    const size_t n = size.size();
    double total = 0.0;
    for (double s : size)
        total += s;
    const double gap = (end - start - total) / double(n - 1);
    edge[0] = start;
    for (size_t i = 1; i < n; ++i)
        edge[i] = edge[i - 1] + size[i - 1] + gap;
}

} // namespace

void CZR_NuboSelection::DistributeLeftEdges(const NuboSelectionRect& r, uint32_t f)
{
    DistributeSorted(r, f, true, LeadingEdges);
}
void CZR_NuboSelection::DistributeRightEdges(const NuboSelectionRect& r, uint32_t f)
{
    DistributeSorted(r, f, true, TrailingEdges);
}
void CZR_NuboSelection::DistributeHorizontalCentres(const NuboSelectionRect& r, uint32_t f)
{
    DistributeSorted(r, f, true, Centres);
}
void CZR_NuboSelection::DistributeHorizontalSpacing(const NuboSelectionRect& r, uint32_t f)
{
    DistributeSorted(r, f, true, Spacing);
}
void CZR_NuboSelection::DistributeTopEdges(const NuboSelectionRect& r, uint32_t f)
{
    // The same helpers serve the vertical commands; false makes DistributeSorted use heights, top
    // edges and the reference's y range.
    DistributeSorted(r, f, false, LeadingEdges);
}
void CZR_NuboSelection::DistributeBottomEdges(const NuboSelectionRect& r, uint32_t f)
{
    DistributeSorted(r, f, false, TrailingEdges);
}
void CZR_NuboSelection::DistributeVerticalCentres(const NuboSelectionRect& r, uint32_t f)
{
    DistributeSorted(r, f, false, Centres);
}
void CZR_NuboSelection::DistributeVerticalSpacing(const NuboSelectionRect& r, uint32_t f)
{
    DistributeSorted(r, f, false, Spacing);
}

void CZR_NuboSelection::SortByDrawingOrder()
{
    // The numbers must be current before the sort. Only the order of the list changes, so the
    // membership set needs no update.
    if (m_page && !m_unbound)
        m_page->NumberObjects();
    std::sort(m_objects.begin(), m_objects.end(), [](const CZR_NuboObject* a, const CZR_NuboObject* b) {
        return a->GetOrderNumber() < b->GetOrderNumber();
    });
}

// ---- Layer transforms and bookkeeping ---------------------------------------------------------------------

NuboObjectList CZR_NuboSelection::CollectLayers() const
{
    NuboObjectList layers;
    layers.reserve(m_objects.size());
    for (CZR_NuboObject* object : m_objects) {
        CZR_NuboObject* parent = object->GetParent();
        // An object directly under the root, or without a parent, is its own layer.
        if (!parent || IsRoot(parent)) {
            layers.push_back(object);
            continue;
        }
        CZR_NuboObject* grandparent = parent->GetParent();
        // The parent is taken when it sits directly under the root, so an object directly inside a
        // top-level folder gives that folder. Anything deeper asks the grandparent for its layer
        // and falls back to the object itself.
        if (!grandparent || IsRoot(grandparent)) {
            layers.push_back(parent);
            continue;
        }
        CZR_NuboObject* layer = grandparent->GetLayerObject();
        layers.push_back(layer ? layer : object);
    }
    // Sorted by address only to bring duplicates together, so the result says nothing about the
    // order in the page.
    std::sort(layers.begin(), layers.end());
    layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
    return layers;
}

void CZR_NuboSelection::BakeLayerTransforms(uint32_t flags)
{
    // CollectLayers names each layer once, so a layer with several selected objects is baked a
    // single time.
    for (CZR_NuboObject* layer : CollectLayers())
        layer->Bake(flags);
}

void CZR_NuboSelection::FlattenLayerMatrices()
{
    for (CZR_NuboObject* layer : CollectLayers())
        layer->PushDownMatrixToChildren();
}

void CZR_NuboSelection::SetEditState(int32_t value)
{
    for (CZR_NuboObject* object : m_objects)
        object->SetChangeMarkRecursive(value);
}

void CZR_NuboSelection::SaveTransforms()
{
    // From here on MoveTo and SetSize leave out their bake. RestoreSavedTransforms puts the
    // matrices back but does not clear this flag; Init does.
    m_transformsSaved = true;
    for (CZR_NuboObject* object : m_objects)
        object->SaveMatrix();
}

NuboObjectList CZR_NuboSelection::LayersAboveSelection() const
{
    NuboObjectList layers = CollectLayers();
    // A layer that is itself selected is dropped, which leaves the layers that only contain
    // selected objects.
    layers.erase(std::remove_if(layers.begin(), layers.end(), [this](CZR_NuboObject* layer) { return Contains(layer); }),
                 layers.end());
    return layers;
}

void CZR_NuboSelection::RestoreSavedTransforms()
{
    // Works on the objects listed now, so the selection should be the one that SaveTransforms saw.
    for (CZR_NuboObject* object : m_objects)
        object->RestoreMatrix();
}

void CZR_NuboSelection::RebuildEffects()
{
    RebuildEffectsOfEach();
}

void CZR_NuboSelection::RebuildDerivedFills()
{
    for (CZR_NuboObject* object : m_objects) {
        // An object that carries stones and a rhinestone object itself both need this; the lattice
        // is rebuilt for every object in either case.
        if (object->HasRhinestones() || object->GetKind() == kObjectKindRhinestone)
            object->RebuildRhinestones();
        object->RebuildLattice();
    }
}

// ---- Undo items -------------------------------------------------------------------------------------------

void CZR_NuboSelection::RecordTransformUndo(NuboUndoRecorder* action)
{
    if (!action)
        return;
    for (CZR_NuboObject* object : m_objects)
        action->RecordEditTransform(*object);
}

void CZR_NuboSelection::RecordAppearanceUndo(NuboUndoRecorder* action)
{
    if (!action)
        return;
    for (CZR_NuboObject* object : m_objects)
        action->RecordEditAppearance(*object, 0);
}

void CZR_NuboSelection::RecordSimpleAppearanceUndo(NuboUndoRecorder* action, intptr_t data)
{
    for (CZR_NuboObject* object : m_objects)
        RecordSimpleAppearanceUndoFor(object, action, data);
}

void CZR_NuboSelection::RecordSimpleAppearanceUndoFor(CZR_NuboObject* object, NuboUndoRecorder* action, intptr_t data)
{
    // A null action is caught here for each object, which is why the caller above does not test
    // it.
    if (!object || !action)
        return;
    // The members first, their container after them: undo goes newest first, so the container's
    // value (which it hands down to its members) comes back before each member's own.
    if (object->IsContainer())
        for (const auto& child : object->GetChildren())
            RecordSimpleAppearanceUndoFor(child.get(), action, data);
    // Example: a group G of A and B is recorded as A, B, G, so undo handles G first, then B and A.
    action->RecordEditAppearanceSimple(*object, data);
}

// ---- Drawing ---------------------------------------------------------------------------------------------

void CZR_NuboSelection::Draw(CZR_NuboGraphicsContext& context, uint32_t flags)
{
    constexpr uint32_t kOutlineFlag = 0x40;
    // A COLORREF holds red in its lowest byte, so this is full green.
    constexpr COLORREF kHighlight = 0xFF00;
    for (CZR_NuboObject* object : m_objects) {
        // With the outline flag, the path is drawn on its own before the whole group. This branch
        // also keeps such a group from switching the outline off for the objects after it.
        if (GetTextOfTextOnPathGroup(object)) {
            if (flags & kOutlineFlag) {
                CZR_NuboObject* text = nullptr;
                CZR_NuboObject* path = nullptr;
                object->GetTextOnPathParts(text, path);
                if (path)
                    path->Draw(context, kOutlineFlag, kHighlight, object->GetLayerColor());
            }
        } else if (object->GetKind() != kObjectKindShape) {
            // Only shapes show the outline mode; it stays off for the rest of the list.
            flags &= ~kOutlineFlag;
        }
        object->Draw(context, flags, kHighlight, object->GetLayerColor());
    }
}
