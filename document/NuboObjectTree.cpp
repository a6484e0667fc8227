// The object tree: inserting, replacing, removing and reordering children, the layer attributes
// that the layers panel edits, and the collections that cutting, printing and the panels ask for.

#include "document/NuboObject.h"
#include "document/NuboDeferredBounds.h"
#include "document/NuboObjectFields.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

using nubo_object_fields::Change;
using nubo_object_fields::ReportOne;

// Finds the position of child in the list; children.size() when it is not there.
size_t PositionOf(const NuboOwnedObjectList& children, const CZR_NuboObject* child)
{
    // A linear scan comparing addresses only, so child may be null or belong to another container
    // and just comes back as not found.
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].get() == child)
            return i;
    return children.size();
}

bool IsFolderOrGroup(const CZR_NuboObject& object)
{
    return object.GetKind() == kObjectKindGroup || object.GetKind() == kObjectKindLayerFolder;
}

} // namespace

// ---- Children ------------------------------------------------------------------------------------

bool CZR_NuboObject::InsertChild(std::unique_ptr<CZR_NuboObject> child, long index)
{
    // A null child is refused before anything changes.
    if (!child)
        return false;
    // Only a child that names this object as its parent can be in the list: the scan is skipped
    // for the others, so filling a container stays linear.
    if (child->m_parent == this && PositionOf(m_children, child.get()) < m_children.size()) {
        // Already ours: the list keeps owning it, the caller's handle lets go.
        child.release();
        return true;
    }
    // The raw pointer is kept because the handle is emptied when it moves into the list, and the
    // steps after that still need the object.
    CZR_NuboObject* object = child.get();
    if (object->m_kind == kObjectKindClipChild)
        m_clipChild = object;
    // The child takes over this container's layer color, except under a layer folder or the page
    // root. SetLayerColor stops at folders in the same way.
    if (m_kind != kObjectKindLayerFolder && m_kind != kObjectKindPageRoot)
        object->SetLayerColor(m_layerColor);
    object->m_parent = this;
    object->SetPageRecursive(m_page);
    // The position is clamped so the iterator stays within the list. With three children, index -4
    // gives 0 and index 7 gives 3, the end.
    const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), m_children.size());
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(at), std::move(child));
    // An empty group brings no boxes of its own, so it leaves the container's boxes as they are.
    if (!(object->IsGroupKind() && object->m_children.empty())) {
        // The first child's boxes replace what the container had, since an empty container may
        // still carry old ones. Later children are merged in, unless their own box is empty.
        if (IsBoxEmpty(m_anchorBox) || m_children.size() < 2) {
            m_anchorBox = object->m_anchorBox;
            m_curveBox = object->m_curveBox;
        } else if (!IsBoxEmpty(object->m_anchorBox)) {
            m_anchorBox.Merge(object->m_anchorBox);
            m_curveBox.Merge(object->m_curveBox);
        }
        // The boxes above are already the union of the children: going over every child again
        // would make filling a container quadratic. Only the ancestors need the news.
        UpdateParentBounds();
    }
    SetModified();
    return true;
}

// The size is read before the child is handed over and serves as the insertion index, so the new
// child ends up last.
bool CZR_NuboObject::AddChild(std::unique_ptr<CZR_NuboObject> child)
{
    const long end = static_cast<long>(m_children.size());
    return InsertChild(std::move(child), end);
}

// Swaps one child for another at the same position and hands the old one to the caller. On a null
// return newChild has not been moved from, so the caller still owns it.
std::unique_ptr<CZR_NuboObject> CZR_NuboObject::ReplaceChild(CZR_NuboObject* oldChild,
                                                             std::unique_ptr<CZR_NuboObject>& newChild)
{
    if (!oldChild || !newChild)
        return nullptr;
    const size_t at = PositionOf(m_children, oldChild);
    if (at == m_children.size())
        return nullptr;
    // The new child goes in first and pushes the old one a place further. Replacing B in A, B, C
    // gives A, N, B, C and then, after the removal, A, N, C.
    InsertChild(std::move(newChild), static_cast<long>(at));
    return RemoveChild(oldChild, false);
}

// Takes a child out of the list and returns it, or destroys it when deleteChild is set. The result
// is null both after a deletion and when the child was not in the list.
std::unique_ptr<CZR_NuboObject> CZR_NuboObject::RemoveChild(CZR_NuboObject* child, bool deleteChild, long* indexOut)
{
    if (!child)
        return nullptr;
    // The kind is read up front because the child may already be destroyed when the answer is
    // needed at the end.
    const bool isClipChild = child->m_kind == kObjectKindClipChild;
    std::unique_ptr<CZR_NuboObject> removed;
    const size_t at = PositionOf(m_children, child);
    if (at < m_children.size()) {
        // Ownership moves out of the slot first, otherwise the erase would destroy the child.
        removed = std::move(m_children[at]);
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(at));
        if (deleteChild) {
            removed->m_parent = nullptr;
            removed.reset();
        } else {
            // The transform its former ancestors still held goes into its own geometry.
            const CZR_Matrix2D inherited = removed->GetParentMatrix();
            // The parent link is cut only after this step, since the inherited matrix is read
            // through the parent.
            removed->ApplyMatrix(inherited, kMatrixCommit);
            removed->m_parent = nullptr;
        }
        // indexOut is written only when the child was found; otherwise it keeps the caller's
        // value.
        if (indexOut)
            *indexOut = static_cast<long>(at);
    }
    SetModified();
    // The container's own boxes must lose the child too, not only its ancestors'.
    UpdateBounds();
    if (isClipChild)
        m_clipChild = nullptr;
    return removed;
}

// Empties the list. With deleteChildren the result is empty, otherwise it holds the children in
// their old order, each with the parent's transform worked into its geometry.
NuboOwnedObjectList CZR_NuboObject::RemoveAllChildren(bool deleteChildren)
{
    NuboOwnedObjectList handedOut;
    if (!m_children.empty()) {
        // Siblings share one parent and so one inherited matrix, which is why it is read once from
        // the first child.
        const CZR_Matrix2D inherited = m_children.front()->GetParentMatrix();
        for (auto& child : m_children) {
            if (deleteChildren) {
                child->m_parent = nullptr;
                // This leaves a null slot behind; the slots go together when the list is cleared
                // after the loop.
                child.reset();
            } else {
                // The list is being emptied: the parent's boxes are updated once at the end, not
                // from each child while its siblings are already moved out.
                child->ApplyMatrix(inherited, kMatrixCommit | kMatrixNoAncestors);
                child->m_parent = nullptr;
                handedOut.push_back(std::move(child));
            }
        }
        m_children.clear();
    }
    SetModified();
    UpdateAncestorBounds();
    return handedOut;
}

// Hands the children over without applying the inherited matrix, unlike RemoveAllChildren. Their
// geometry stays relative to this container, and a caller who wants them to stay in place must
// carry the transform over.
NuboOwnedObjectList CZR_NuboObject::ReleaseChildren()
{
    NuboOwnedObjectList handedOut = std::move(m_children);
    m_children.clear();
    for (auto& child : handedOut)
        child->m_parent = nullptr;
    m_clipChild = nullptr;
    SetModified();
    UpdateBounds();
    return handedOut;
}

// Deletes several children in one pass over the list instead of one search and one bounds update
// for each. Returns how many distinct objects in doomed name this one as their parent.
size_t CZR_NuboObject::DeleteChildren(const NuboObjectList& doomed)
{
    std::unordered_set<const CZR_NuboObject*> wanted;
    const CZR_NuboObject* last = nullptr;
    for (const CZR_NuboObject* object : doomed) {
        // Nulls, duplicates and objects with another parent are passed over. For B, A, B the set
        // holds two entries and last is A, the one that one-by-one removal would take out last.
        if (object && object->m_parent == this && wanted.insert(object).second)
            last = object;
    }
    if (wanted.empty())
        return 0;
    bool clipChildGone = false;
    std::unordered_map<const CZR_NuboObject*, std::unique_ptr<CZR_NuboObject>> taken;
    taken.reserve(wanted.size());
    // The last one stays in the list for now: a container left empty keeps the boxes it had
    // with that child alone, as one-by-one removal leaves them.
    size_t kept = 0;
    // Survivors slide down in place and keep their order. With A, B, C, D and doomed B, D, B is
    // taken, C moves to slot 1 and D, being last, to slot 2; D is erased further down, leaving A,
    // C.
    for (size_t i = 0; i < m_children.size(); ++i) {
        CZR_NuboObject* child = m_children[i].get();
        if (child != last && wanted.count(child)) {
            clipChildGone = clipChildGone || child->m_kind == kObjectKindClipChild;
            child->m_parent = nullptr;
            taken.emplace(child, std::move(m_children[i]));
            continue;
        }
        if (kept != i)
            m_children[kept] = std::move(m_children[i]);
        ++kept;
    }
    // Cuts off the tail, whose handles have been moved from and are null.
    m_children.resize(kept);
    // When only the last doomed child remains, the boxes are worked out for it alone before it
    // goes. That is the state the emptied container is meant to keep.
    if (wanted.size() > 1 && m_children.size() == 1)
        UpdateBoundsFromChildren();
    const size_t at = PositionOf(m_children, last);
    if (at < m_children.size()) {
        clipChildGone = clipChildGone || last->m_kind == kObjectKindClipChild;
        m_children[at]->m_parent = nullptr;
        taken.emplace(last, std::move(m_children[at]));
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(at));
    }
    SetModified();
    UpdateBounds();
    if (clipChildGone)
        m_clipChild = nullptr;
    // Deleted in the list's order, as one-by-one removal would.
    for (const CZR_NuboObject* object : doomed) {
        // The pointer serves only as a key and is not followed, so it may name an object already
        // destroyed. A second entry for the same object finds an empty handle and the reset does
        // nothing.
        auto found = taken.find(object);
        if (found != taken.end())
            found->second.reset();
    }
    return wanted.size();
}

// Passes ownership of this object to the caller. If the returned handle is dropped, the object is
// destroyed. An object without a parent gives null and stays with whoever owns it.
std::unique_ptr<CZR_NuboObject> CZR_NuboObject::Detach()
{
    if (!m_parent)
        return nullptr;
    return m_parent->RemoveChild(this, false);
}

// Removes empty groups and layer folders at every level reached through other groups and folders.
void CZR_NuboObject::DeleteEmptyContainers(bool deleteThem)
{
    // RemoveChild erases from m_children, which would break a loop running over that list, so the
    // loop runs over a copy of the pointers.
    std::vector<CZR_NuboObject*> snapshot;
    for (const auto& child : m_children)
        snapshot.push_back(child.get());
    for (CZR_NuboObject* child : snapshot) {
        if (!IsFolderOrGroup(*child))
            continue;
        // Emptiness is tested before going down. A group whose one child is an empty group loses
        // that child but stays itself for this call.
        if (!child->m_children.empty()) {
            child->DeleteEmptyContainers(deleteThem);
        } else {
            // Nobody holds an empty container taken out here, so it goes either way.
            RemoveChild(child, deleteThem);
        }
    }
}

long CZR_NuboObject::IndexOfChild(const CZR_NuboObject* child) const
{
    if (!child)
        return -1;
    const size_t at = PositionOf(m_children, child);
    return at < m_children.size() ? static_cast<long>(at) : -1;
}

long CZR_NuboObject::FindChildIndex(const CZR_NuboObject* child) const
{
    return IndexOfChild(child);
}

CZR_NuboObject* CZR_NuboObject::GetChild(long index) const
{
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one.
    if (index < 0 || static_cast<size_t>(index) >= m_children.size())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

// Looks at direct children only and takes the first match. indexOut is left alone when there is
// none; FindById searches the whole subtree.
CZR_NuboObject* CZR_NuboObject::FindChildById(int32_t id, long* indexOut) const
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->m_objectId == id) {
            if (indexOut)
                *indexOut = static_cast<long>(i);
            return m_children[i].get();
        }
    }
    return nullptr;
}

namespace {

// Lookup tables from id to object, one for each root that was searched. They hold plain pointers
// and are kept only while at least one NuboObjectIdIndexScope is alive.
struct ObjectIdIndex {
    int scopes = 0;
    std::unordered_map<const CZR_NuboObject*, std::unordered_map<int32_t, CZR_NuboObject*>> byRoot;
};

ObjectIdIndex& IdIndex()
{
    static ObjectIdIndex index;
    return index;
}

// Climbs the parent links, so the cost is the depth of the object and not the size of the tree. An
// object does not lie below itself.
bool LiesBelow(const CZR_NuboObject* object, const CZR_NuboObject* root)
{
    for (const CZR_NuboObject* up = object->GetParent(); up; up = up->GetParent())
        if (up == root)
            return true;
    return false;
}

} // namespace

NuboObjectIdIndexScope::NuboObjectIdIndexScope()
{
    ++IdIndex().scopes;
}

// Scopes may be nested. With two alive, the end of the inner one lowers the count to 1 and keeps
// the tables; the end of the outer one drops them.
NuboObjectIdIndexScope::~NuboObjectIdIndexScope()
{
    ObjectIdIndex& index = IdIndex();
    if (--index.scopes == 0)
        index.byRoot.clear();
}

// Null means that the index has no valid answer, not that the id is missing from the tree.
// FindById therefore goes on to search the tree.
CZR_NuboObject* FindIndexedObject(const CZR_NuboObject* root, int32_t id)
{
    ObjectIdIndex& index = IdIndex();
    if (index.scopes == 0 || !root)
        return nullptr;
    // The table for a root is built in full at its first lookup; later lookups reuse it.
    auto [tree, added] = index.byRoot.try_emplace(root);
    if (added) {
        std::vector<const CZR_NuboObject*> stack{root};
        while (!stack.empty()) {
            const CZR_NuboObject* object = stack.back();
            stack.pop_back();
            for (const auto& child : object->GetChildren()) {
                // With duplicate ids the first object met keeps the entry. The root itself is not
                // entered.
                tree->second.try_emplace(child->GetObjectId(), child.get());
                stack.push_back(child.get());
            }
        }
    }
    const auto found = tree->second.find(id);
    if (found == tree->second.end())
        return nullptr;
    CZR_NuboObject* object = found->second;
    // Entries are not updated when an object gets another id or moves elsewhere, so each hit is
    // checked against the object. A stale entry is dropped. The pointer is followed here, so an
    // object must be forgotten before it is destroyed.
    if (object->GetObjectId() == id && LiesBelow(object, root))
        return object;
    tree->second.erase(found);
    return nullptr;
}

// Records an object found by searching the tree. It only adds to a table that exists already, and
// replaces an older entry for the same id.
void NoteIndexedObject(const CZR_NuboObject* root, CZR_NuboObject* object)
{
    ObjectIdIndex& index = IdIndex();
    if (index.scopes == 0 || !object)
        return;
    const auto tree = index.byRoot.find(root);
    if (tree != index.byRoot.end())
        tree->second[object->GetObjectId()] = object;
}

// Drops the object both as a root with its own table and as an entry in the others. It is looked
// up by its present id, so it must still carry the id it was entered under.
void ForgetIndexedObject(CZR_NuboObject* object)
{
    ObjectIdIndex& index = IdIndex();
    if (index.scopes == 0)
        return;
    index.byRoot.erase(object);
    for (auto& [root, ids] : index.byRoot) {
        // Another object may hold the entry under the same id; that one stays.
        const auto found = ids.find(object->GetObjectId());
        if (found != ids.end() && found->second == object)
            ids.erase(found);
    }
}

namespace {

CZR_NuboObject* SearchTreeById(const CZR_NuboObject* root, int32_t id)
{
    // Pre-order, each child before its descendants; an explicit stack keeps deep trees safe.
    std::vector<const CZR_NuboObject*> stack{root};
    while (!stack.empty()) {
        const CZR_NuboObject* object = stack.back();
        stack.pop_back();
        // The children of one object are all tested before any grandchild. If the second child and
        // a grandchild under the first share the id, the second child is returned.
        for (const auto& child : object->GetChildren())
            if (child->GetObjectId() == id)
                return child.get();
        // Pushed in reverse so that the first child's subtree is the next one taken from the
        // stack.
        for (auto it = object->GetChildren().rbegin(); it != object->GetChildren().rend(); ++it)
            stack.push_back(it->get());
    }
    return nullptr;
}

} // namespace

// Finds a descendant, not the object itself. Inside an index scope a result of the tree search is
// noted, so the next lookup of that id can skip the search.
CZR_NuboObject* CZR_NuboObject::FindById(int32_t id) const
{
    if (CZR_NuboObject* indexed = FindIndexedObject(this, id))
        return indexed;
    CZR_NuboObject* found = SearchTreeById(this, id);
    NoteIndexedObject(this, found);
    return found;
}


// Sets the back link only. The child lists of the old and the new parent are not touched, so the
// caller has to keep them in step.
void CZR_NuboObject::SetParent(CZR_NuboObject* parent)
{
    m_parent = parent;
}

CZR_NuboObject* CZR_NuboObject::GetPreviousSibling() const
{
    if (!m_parent)
        return nullptr;
    const size_t at = PositionOf(m_parent->m_children, this);
    if (at == 0 || at >= m_parent->m_children.size())
        return nullptr;
    return m_parent->m_children[at - 1].get();
}

void CZR_NuboObject::SetPageRecursive(CZR_NuboPage* page)
{
    m_page = page;
    for (auto& child : m_children)
        child->SetPageRecursive(page);
}

// Counts the ancestors below the page root. For page root, layer, group, shape, the layer has
// depth 0 and the shape 2. An object without a parent has depth 0 as well.
int32_t CZR_NuboObject::GetDepth() const
{
    int32_t depth = 0;
    for (const CZR_NuboObject* step = this; step->m_parent && step->m_parent->m_kind != kObjectKindPageRoot;
         step = step->m_parent)
        ++depth;
    return depth;
}

// Climbs to the ancestor directly under the page root, or to the topmost one in a tree without a
// page root. A top-level object returns itself.
CZR_NuboObject* CZR_NuboObject::GetLayerObject()
{
    CZR_NuboObject* object = this;
    while (object->m_parent && object->m_parent->m_kind != kObjectKindPageRoot)
        object = object->m_parent;
    return object;
}

// Unlike GetLayerObject, this gives null for a top-level object, which lies in no layer.
CZR_NuboObject* CZR_NuboObject::GetContainingLayer()
{
    if (!m_parent || m_parent->m_kind == kObjectKindPageRoot)
        return nullptr;
    return m_parent->GetLayerObject();
}

// ---- Z-order -------------------------------------------------------------------------------------

void CZR_NuboObject::MoveWithinParent(bool toEnd, bool oneStep)
{
    if (!m_parent)
        return;
    NuboOwnedObjectList& siblings = m_parent->m_children;
    const size_t count = siblings.size();
    const size_t at = PositionOf(siblings, this);
    if (at >= count)
        return;
    // The end of the child list is the front of the z-order, so forward means a higher index.
    size_t target = at;
    if (toEnd)
        target = oneStep ? at + 1 : count - 1;
    else
        target = oneStep ? (at == 0 ? 0 : at - 1) : 0;
    // A step forward from the last place gives target equal to count, and a step back from the
    // first gives target equal to at. Both return here without counting a change.
    if (count < 2 || target >= count || target == at)
        return;
    std::unique_ptr<CZR_NuboObject> moving = std::move(siblings[at]);
    // The target counts places after this erase. Moving B to the end of A, B, C, D has target 3:
    // the list shrinks to A, C, D, and index 3 is then its end.
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(at));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(target), std::move(moving));
    CountObjectChange();
}

void CZR_NuboObject::BringToFront()
{
    MoveWithinParent(true, false);
}
void CZR_NuboObject::BringForward()
{
    MoveWithinParent(true, true);
}
void CZR_NuboObject::SendBackward()
{
    MoveWithinParent(false, true);
}
void CZR_NuboObject::SendToBack()
{
    MoveWithinParent(false, false);
}

// ---- Layer attributes ----------------------------------------------------------------------------

bool CZR_NuboObject::IsSelected() const
{
    // An object with an owner reports the owner's selection; its own flag is then ignored.
    if (m_owner)
        return m_owner->IsSelected();
    return m_selected;
}

void CZR_NuboObject::SetSelected(bool selected, bool recurse)
{
    m_selected = selected;
    if (Extra().dashObject)
        Extra().dashObject->SetSelected(selected, false);
    if (Extra().latticeObject)
        Extra().latticeObject->SetSelected(selected, false);
    if (recurse)
        for (auto& child : m_children)
            child->SetSelected(selected, true);
}

bool CZR_NuboObject::IsVisible() const
{
    return m_visible;
}

void CZR_NuboObject::SetVisible(bool visible)
{
    if (Change(m_visible, visible))
        CountObjectChange();
    for (auto& child : m_children)
        child->SetVisible(visible);
}

// Each object flips its own state instead of taking over its parent's. A visible group with one
// hidden child becomes a hidden group with that child visible.
void CZR_NuboObject::ToggleVisible()
{
    CountObjectChange();
    m_visible = !m_visible;
    for (auto& child : m_children)
        child->ToggleVisible();
}

void CZR_NuboObject::SetLocked(bool locked)
{
    if (Change(m_locked, locked))
        CountObjectChange();
    for (auto& child : m_children)
        child->SetLocked(locked);
}

void CZR_NuboObject::ToggleLocked()
{
    CountObjectChange();
    m_locked = !m_locked;
    for (auto& child : m_children)
        child->ToggleLocked();
}

void CZR_NuboObject::SetExpanded(bool expanded)
{
    // A text group stays collapsed whatever the caller asks for.
    m_expanded = m_kind == kObjectKindTextGroup ? false : expanded;
}

void CZR_NuboObject::SetLayerColor(COLORREF color)
{
    if (Change(m_layerColor, color))
        CountObjectChange();
    // A layer folder's color is its own; the layers inside keep theirs.
    if (m_kind != kObjectKindLayerFolder)
        for (auto& child : m_children)
            child->SetLayerColor(color);
}

int32_t CZR_NuboObject::GetWeld(bool& out) const
{
    return ReportOne(out, m_weld);
}

void CZR_NuboObject::SetWeld(bool weld)
{
    if (Change(m_weld, weld))
        CountObjectChange();
}

int32_t CZR_NuboObject::GetTool(int32_t& out) const
{
    return ReportOne(out, m_tool);
}

void CZR_NuboObject::SetTool(int32_t tool)
{
    // Negative tools become 0 before the comparison, so passing -1 while the tool is 0 compares
    // equal values.
    if (tool < 0)
        tool = 0;
    if (Change(m_tool, tool))
        CountObjectChange();
}

int32_t CZR_NuboObject::GetClipMode(int32_t& out) const
{
    return ReportOne(out, m_clip);
}

void CZR_NuboObject::SetClipMode(int32_t mode)
{
    if (Change(m_clip, mode))
        CountObjectChange();
}

CZR_NuboObject* CZR_NuboObject::GetClipChild() const
{
    return m_clipChild;
}

// Checks the names of direct children only, but SetVisible then hides everything below a match.
void CZR_NuboObject::HidePiecesAndEmbellishments()
{
    static const char16_t* const kNames[] = {u"Pieces", u"Piece", u"Embellishments", u"Embellishment"};
    for (auto& child : m_children) {
        const char16_t* name = child->m_name.GetText();
        if (!name)
            continue;
        for (const char16_t* hidden : kNames) {
            // Comparing through string_view compares the text rather than the addresses. The match
            // is exact and case-sensitive.
            if (std::u16string_view(name) == hidden) {
                child->SetVisible(false);
                break;
            }
        }
    }
}

// ---- Text laid on a path -------------------------------------------------------------------------

void CZR_NuboObject::GetTextOnPathParts(CZR_NuboObject*& text, CZR_NuboObject*& other) const
{
    // Both results are cleared first, so a caller reads null for both when this is not a text and
    // path pair.
    text = nullptr;
    other = nullptr;
    if (m_children.size() != 2)
        return;
    // A text follows a path when it has a guide path to follow.
    auto isTextOnPath = [](const CZR_NuboObject& child) {
        return child.m_kind == kObjectKindTextGroup && child.m_guidePath != nullptr;
    };
    for (size_t i = 0; i < 2; ++i) {
        // If both children qualify, the first one counts as the text. The index 1 - i picks the
        // other of the two.
        if (isTextOnPath(*m_children[i])) {
            text = m_children[i].get();
            other = m_children[1 - i].get();
            return;
        }
    }
}

// ---- Collections ---------------------------------------------------------------------------------

void CZR_NuboObject::CollectCuttable(NuboObjectList& out)
{
    if (IsCuttable())
        out.push_back(this);
}

void CZR_NuboObject::CollectPrintable(NuboObjectList& out)
{
    if (IsPrintable())
        out.push_back(this);
}

void CZR_NuboObject::CollectStroked(NuboObjectList& out)
{
    if (HasStroke())
        out.push_back(this);
}

void CZR_NuboObject::CollectFilled(NuboObjectList& out)
{
    if (HasFill())
        out.push_back(this);
}

void CZR_NuboObject::CollectImages(NuboObjectList& out)
{
    if (m_visible && m_kind == kObjectKindImage)
        out.push_back(this);
}

void CZR_NuboObject::CollectVisible(NuboObjectList& out, uint32_t flags)
{
    // Bit 1 of flags leaves images out. In CollectLeaves the same bit leaves out hidden objects
    // instead.
    if (m_visible && !((flags & 1) && m_kind == kObjectKindImage))
        out.push_back(this);
}

void CZR_NuboObject::CollectVisibleAll(NuboObjectList& out)
{
    if (m_visible)
        out.push_back(this);
}

void CZR_NuboObject::CollectLeaves(NuboObjectList& out, uint32_t flags)
{
    // The flags are tested on leaves only, so a hidden or locked container does not hold back its
    // children. A container without children counts as a leaf itself.
    if (!m_children.empty()) {
        for (auto& child : m_children)
            child->CollectLeaves(out, flags);
        return;
    }
    if ((flags & 2) && m_locked)
        return;
    if ((flags & 1) && !m_visible)
        return;
    out.push_back(this);
}
