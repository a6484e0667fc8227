/*
 * Gathers document objects into two lists of borrowed pointers, walks their subtrees for the
 * operations built on it, and swaps a finished result into the tree. Adding fills both lists: the
 * object as given becomes an input, while what the filter let through is collected, with folders
 * opened. Replacing comes last, since it deletes inputs from the document; their entries are set
 * to null first, so later loops over the lists must expect nulls.
 */
#include "operations/NuboObjectUtilsBase.h"

#include "document/NuboObject.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"

#include <algorithm>
#include <unordered_map>

namespace {

bool PassesFilter(const CZR_NuboObject& object, uint32_t filter)
{
    if ((filter & CZR_NuboObjectUtilsBase::kSkipLocked) && object.IsLocked())
        return false;
    if ((filter & CZR_NuboObjectUtilsBase::kSkipHidden) && !object.IsVisible())
        return false;
    return true;
}

// Only neighbours are compared, so A A B A becomes A B A. Entries before from belong to the caller
// and are left as they are.
void DropAdjacentRepeats(NuboObjectList& list, size_t from)
{
    list.erase(std::unique(list.begin() + static_cast<std::ptrdiff_t>(from), list.end()), list.end());
}

// The childless descendants of object, depth first, each passing the filter.
void AppendLeaves(CZR_NuboObject* object, uint32_t filter, NuboObjectList& out)
{
    // The filter is applied to childless objects only; containers met on the way down are not
    // tested.
    if (object->GetChildren().empty()) {
        if (PassesFilter(*object, filter))
            out.push_back(object);
        return;
    }
    for (const auto& child : object->GetChildren())
        AppendLeaves(child.get(), filter, out);
}

// Children before their parent, as the boolean operations take an object's pieces.
void AppendPathObjects(CZR_NuboObject* object, NuboObjectList& out)
{
    // The order matters to callers: a parent with an outline of its own follows all the pieces
    // from its subtree.
    for (const auto& child : object->GetChildren())
        AppendPathObjects(child.get(), out);
    const CZR_NuboPathList* list = object->GetPathList(0xFFFF);
    if (list && list->Count() > 0)
        out.push_back(object);
}

} // namespace

void CZR_NuboObjectUtilsBase::Reset()
{
    m_inputs.clear();
    m_collected.clear();
    m_changed = true;
}

void CZR_NuboObjectUtilsBase::AddObjects(const NuboObjectList& objects, uint32_t filter)
{
    for (CZR_NuboObject* object : objects)
        AddObject(object, filter);
}

void CZR_NuboObjectUtilsBase::AddPage(CZR_NuboPage* page, uint32_t filter)
{
    if (!page || !page->GetRoot())
        return;
    NuboObjectList layers;
    for (const auto& layer : page->GetRoot()->GetChildren())
        layers.push_back(layer.get());
    AddObjects(layers, filter);
}

// For a folder with three plain children, one of them hidden, and kSkipHidden set, two children
// are collected, the folder itself becomes one input and the result is 2.
long CZR_NuboObjectUtilsBase::AddObject(CZR_NuboObject* object, uint32_t filter)
{
    const long count = FilterObject(object, filter);
    if (count > 0) {
        m_changed = true;
        m_inputs.push_back(object);
    }
    return count;
}

// A refused folder is not opened, so its children are left out whatever their own flags.
// Containers other than folders are collected whole, without looking at their children.
long CZR_NuboObjectUtilsBase::FilterObject(CZR_NuboObject* object, uint32_t filter)
{
    if (!object || !PassesFilter(*object, filter))
        return 0;
    if (object->GetKind() != kObjectKindLayerFolder) {
        m_collected.push_back(object);
        return 1;
    }
    long count = 0;
    for (const auto& child : object->GetChildren())
        count += FilterObject(child.get(), filter);
    return count;
}

void CZR_NuboObjectUtilsBase::CollectLeafObjects(NuboObjectList& out, uint32_t filter)
{
    if (m_collected.empty())
        return;
    const size_t from = out.size();
    for (CZR_NuboObject* object : m_collected)
        AppendLeaves(object, filter, out);
    DropAdjacentRepeats(out, from);
}

// Since out is cleared first, it must not be the same list as objects.
void CZR_NuboObjectUtilsBase::GetLayers(const NuboObjectList& objects, NuboObjectList& out)
{
    out.clear();
    for (CZR_NuboObject* object : objects) {
        if (!object)
            continue;
        CZR_NuboObject* parent = object->GetParent();
        if (!parent || parent->GetKind() == kObjectKindPageRoot) {
            out.push_back(object);
            continue;
        }
        // A parent directly below the page root is itself the layer-level object; for anything
        // deeper the parent is asked for it.
        CZR_NuboObject* grandparent = parent->GetParent();
        if (!grandparent || grandparent->GetKind() == kObjectKindPageRoot)
            out.push_back(parent);
        else
            out.push_back(parent->GetLayerObject());
    }
    DropAdjacentRepeats(out, 0);
}

void CZR_NuboObjectUtilsBase::RefreshLayers(const NuboObjectList& objects)
{
    NuboObjectList layers;
    GetLayers(objects, layers);
    // Only adjacent repeats were dropped, so a layer is refreshed again when objects of different
    // layers alternate.
    for (CZR_NuboObject* layer : layers)
        layer->Refresh(0);
}

bool CZR_NuboObjectUtilsBase::RemoveEmptyObjects(CZR_NuboObject* object,
                                                 std::vector<std::unique_ptr<CZR_NuboObject>>& detached)
{
    if (!object)
        return false;
    // The children are copied first because detaching one changes the list being walked.
    NuboObjectList children;
    for (const auto& child : object->GetChildren())
        children.push_back(child.get());
    for (CZR_NuboObject* child : children)
        RemoveEmptyObjects(child, detached);
    // Tested after the children have been handled, so an object is judged once its empty
    // descendants are gone. An object without a parent stays even when its box is zero.
    if (!object->GetAnchorBox().IsZero())
        return false;
    if (!object->GetParent())
        return false;
    detached.push_back(object->Detach());
    return true;
}

CZR_NuboObject* CZR_NuboObjectUtilsBase::GetResult()
{
    return m_inputs.empty() ? nullptr : m_inputs.front();
}

void CZR_NuboObjectUtilsBase::CollectPathObjects(NuboObjectList& out)
{
    for (CZR_NuboObject* input : m_inputs)
        if (input)
            AppendPathObjects(input, out);
}

bool CZR_NuboObjectUtilsBase::ReplaceInputs(std::unique_ptr<CZR_NuboObject> object)
{
    if (!object)
        return false;
    // GetResult may be overridden to name an object inside an input; the nearest enclosing input
    // then gives the place.
    CZR_NuboObject* anchor = FindInput(GetResult());
    CZR_NuboObject* parent = anchor ? anchor->GetParent() : nullptr;
    if (!parent)
        return false;
    // The pointer is noted before the move, which leaves object empty.
    m_placed = object.get();
    parent->InsertChild(std::move(object), parent->IndexOfChild(anchor));
    // An input inside another input goes with its ancestor: only the outermost are deleted, so
    // nothing is deleted twice.
    const std::unordered_set<CZR_NuboObject*> inputs(m_inputs.begin(), m_inputs.end());
    std::unordered_set<CZR_NuboObject*> gone;
    NuboObjectList parents;
    std::unordered_map<CZR_NuboObject*, NuboObjectList> doomedBy;
    for (CZR_NuboObject* input : m_inputs) {
        // An input without a parent stays where it is, and stays an input.
        CZR_NuboObject* owner = input ? input->GetParent() : nullptr;
        // The insertion also filters out an input that was added twice.
        if (!owner || !gone.insert(input).second)
            continue;
        bool nested = false;
        // The walk starts at the owner, since starting at the input would find the input itself. A
        // nested input is already in gone, so its entry is cleared, but it is not listed for
        // deletion on its own.
        for (CZR_NuboObject* walk = owner; walk && !nested; walk = walk->GetParent())
            nested = inputs.count(walk) > 0;
        if (nested)
            continue;
        NuboObjectList& doomed = doomedBy[owner];
        // An empty list means this owner is met for the first time, so parents holds each owner
        // once, in input order.
        if (doomed.empty())
            parents.push_back(owner);
        doomed.push_back(input);
    }
    // Entries are cleared before the deletion, while the pointers still refer to live objects.
    ForgetAll(gone);
    // Each container loses its doomed children at once, its boxes updated once.
    for (CZR_NuboObject* owner : parents)
        owner->DeleteChildren(doomedBy[owner]);
    return true;
}

bool CZR_NuboObjectUtilsBase::ReplaceObject(CZR_NuboObject* oldObject, std::unique_ptr<CZR_NuboObject> object)
{
    if (!oldObject || !object)
        return false;
    CZR_NuboObject* parent = oldObject->GetParent();
    if (!parent)
        return false;
    m_placed = object.get();
    // The new object goes in while the old one is still a child, because the old one supplies the
    // index.
    parent->InsertChild(std::move(object), parent->IndexOfChild(oldObject));
    Forget(oldObject);
    oldObject->Detach().reset();
    return true;
}

// Entries become null instead of being erased, so the other entries keep their positions.
void CZR_NuboObjectUtilsBase::Forget(const CZR_NuboObject* object)
{
    for (CZR_NuboObject*& entry : m_inputs)
        if (entry == object)
            entry = nullptr;
    for (CZR_NuboObject*& entry : m_collected)
        if (entry == object)
            entry = nullptr;
}

void CZR_NuboObjectUtilsBase::ForgetAll(const std::unordered_set<CZR_NuboObject*>& objects)
{
    if (objects.empty())
        return;
    for (CZR_NuboObject*& entry : m_inputs)
        if (objects.count(entry))
            entry = nullptr;
    for (CZR_NuboObject*& entry : m_collected)
        if (objects.count(entry))
            entry = nullptr;
}

// Returns the nearest match going upwards, starting with the object itself; null gives none.
CZR_NuboObject* CZR_NuboObjectUtilsBase::FindInput(CZR_NuboObject* object)
{
    for (CZR_NuboObject* walk = object; walk; walk = walk->GetParent())
        if (std::find(m_inputs.begin(), m_inputs.end(), walk) != m_inputs.end())
            return walk;
    return nullptr;
}

bool CZR_NuboObjectUtilsBase::GetInputBounds(const NuboObjectList& objects, PathBox& out)
{
    bool any = false;
    for (CZR_NuboObject* object : objects) {
        if (!object)
            continue;
        // The first box is assigned rather than merged, so what out held before does not count. If
        // every entry is null, out is left unchanged and the result is false.
        if (!any)
            out = object->GetCurveBox();
        else
            out.Merge(object->GetCurveBox());
        any = true;
    }
    return any;
}
