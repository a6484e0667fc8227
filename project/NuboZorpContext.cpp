#include "project/NuboZorpContext.h"

#include "document/NuboObject.h"
#include "document/NuboObjectCanvas.h"
#include "document/NuboObjectRoot.h"
#include "document/NuboPage.h"
#include "document/NuboSelection.h"

#include <algorithm>
#include <unordered_set>

bool CZR_NuboZorpContext::NoteFontName(const std::u16string& name)
{
    if (name.empty())
        return false;
    return fontNames.emplace(name, 1).second;
}

bool CZR_NuboZorpContext::AddImageUser(const std::u16string& key, CZR_NuboObject* object)
{
    if (key.empty())
        return false;
    std::unique_ptr<ZorpImageEntry>& entry = images[key];
    if (!entry)
        entry = std::make_unique<ZorpImageEntry>();
    entry->objects.push_back(object);
    return true;
}

bool CZR_NuboZorpContext::AttachToGroupById(std::unique_ptr<CZR_NuboObject>& object)
{
    if (!object)
        return false;
    auto waiting = groupMembers.find(object->GetObjectId());
    if (waiting != groupMembers.end()) {
        CZR_NuboObject* group = waiting->second;
        groupMembers.erase(waiting);
        return group && group->AddChild(std::move(object));
    }
    if (object->GetKind() != kObjectKindLayerFolder || object->GetChildCount() == 0)
        return false;
    CZR_NuboObject* first = object->GetChild(0);
    waiting = groupMembers.find(first->GetObjectId());
    if (waiting == groupMembers.end())
        return false;
    CZR_NuboObject* group = waiting->second;
    groupMembers.erase(waiting);
    std::unique_ptr<CZR_NuboObject> member = first->Detach();
    return group && member && group->AddChild(std::move(member));
}

void CZR_NuboZorpContext::ForgetGroupsWithin(const CZR_NuboObject* gone)
{
    for (auto entry = groupMembers.begin(); entry != groupMembers.end();) {
        bool inside = false;
        for (const CZR_NuboObject* at = entry->second; at && !inside; at = at->GetParent())
            inside = at == gone;
        entry = inside ? groupMembers.erase(entry) : std::next(entry);
    }
}

void ZorpIdQueue::Clear()
{
    m_ids.clear();
    m_next.clear();
    m_taken.clear();
    m_chains.clear();
}

size_t ZorpIdQueue::Push(int32_t id)
{
    const uint32_t position = static_cast<uint32_t>(m_ids.size());
    m_ids.push_back(id);
    m_next.push_back(kEnd);
    m_taken.push_back(0);
    Chain& chain = m_chains[id];
    if (chain.first == kEnd)
        chain.first = position;
    else
        m_next[chain.last] = position;
    chain.last = position;
    return position;
}

size_t ZorpIdQueue::TakeFirst(int32_t id)
{
    const auto found = m_chains.find(id);
    if (found == m_chains.end())
        return kNone;
    Chain& chain = found->second;
    const uint32_t position = chain.first;
    m_taken[position] = 1;
    chain.first = m_next[position];
    if (chain.first == kEnd)
        m_chains.erase(found);
    return position;
}

std::vector<int32_t> ZorpIdQueue::Waiting() const
{
    std::vector<int32_t> ids;
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (!m_taken[i])
            ids.push_back(m_ids[i]);
    return ids;
}

void CZR_NuboZorpContext::AddPendingSelection(int32_t id)
{
    if (selectionLinks.size() >= kMostSelectedIds)
        return;
    unboundLinks.Push(id);
    selectionLinks.push_back({id, nullptr});
    pendingSelectedIds.Push(id);
}

void CZR_NuboZorpContext::ResolvePendingSelection(CZR_NuboObject* object)
{
    if (!object)
        return;
    const int32_t id = object->GetObjectId();
    if (pendingSelectedIds.TakeFirst(id) == ZorpIdQueue::kNone)
        return;
    const size_t link = unboundLinks.TakeFirst(id);
    if (link != ZorpIdQueue::kNone && link < selectionLinks.size())
        selectionLinks[link].object = object;
}

namespace {

// The objects of a tree, the top one included.
void CollectTree(const CZR_NuboObject* top, std::vector<const CZR_NuboObject*>& objects)
{
    std::vector<const CZR_NuboObject*> stack;
    if (top)
        stack.push_back(top);
    while (!stack.empty()) {
        const CZR_NuboObject* object = stack.back();
        stack.pop_back();
        objects.push_back(object);
        for (const auto& child : object->GetChildren())
            stack.push_back(child.get());
    }
}

bool Holds(const std::vector<const CZR_NuboObject*>& sorted, const CZR_NuboObject* object)
{
    return std::binary_search(sorted.begin(), sorted.end(), object);
}

} // namespace

void CZR_NuboZorpContext::ApplySelection(CZR_NuboSelection& selection)
{
    selection.DeselectAll();
    // A bound object may have been freed since: read but not kept, a canvas replaced by a later
    // one, a member replaced by a later one. Links are followed only to objects the page holds,
    // and their pointers are compared before anything is read through them.
    // Sorted lists rather than hashed sets: a page of many selected objects is read without an
    // allocation per object.
    std::vector<const CZR_NuboObject*> living;
    const bool anyBound = std::any_of(selectionLinks.begin(), selectionLinks.end(),
                                      [](const ZorpSelectionLink& link) { return link.object != nullptr; });
    if (anyBound) {
        if (const CZR_NuboPage* page = selection.GetPage()) {
            CollectTree(page->GetRoot(), living);
            CollectTree(page->GetCanvas(), living);
        }
        std::sort(living.begin(), living.end());
    }
    std::vector<CZR_NuboObject*> eligible;
    for (const ZorpSelectionLink& link : selectionLinks) {
        CZR_NuboObject* object = link.object;
        if (!object || !Holds(living, object) || object->GetObjectId() != link.id)
            continue;
        if (object->IsLocked() || !object->IsVisible())
            continue;
        eligible.push_back(object);
    }
    // Each object once, at its first link.
    std::vector<const CZR_NuboObject*> chosen(eligible.begin(), eligible.end());
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    std::vector<CZR_NuboObject*> candidates;
    candidates.reserve(chosen.size());
    {
        std::vector<uint8_t> taken(chosen.size(), 0);
        for (CZR_NuboObject* object : eligible) {
            const size_t at = static_cast<size_t>(
                std::lower_bound(chosen.begin(), chosen.end(), static_cast<const CZR_NuboObject*>(object)) -
                chosen.begin());
            if (!taken[at]) {
                taken[at] = 1;
                candidates.push_back(object);
            }
        }
    }
    // An object whose container is selected too ends up inside the container's entry: it is left
    // out at once, so no entry is selected and then taken out again.
    for (CZR_NuboObject* object : candidates) {
        bool insideChosen = false;
        for (const CZR_NuboObject* up = object->GetParent(); up && !insideChosen; up = up->GetParent())
            insideChosen = Holds(chosen, up);
        if (insideChosen || object->IsSelected())
            continue;
        // The list was emptied above and takes only candidates, none inside another: no
        // descendant of this one is listed, so none needs looking for.
        if (!selection.Contains(object)) {
            selection.SelectUnnested(object);
            if (selection.Contains(object))
                continue;
        }
        selection.DeselectDescendants(object);
    }
    selectionLinks.clear();
    unboundLinks.Clear();
}
