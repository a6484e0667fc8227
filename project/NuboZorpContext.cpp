#include "project/NuboZorpContext.h"

#include "document/NuboObject.h"
#include "document/NuboSelection.h"

#include <algorithm>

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

void CZR_NuboZorpContext::AddPendingSelection(int32_t id)
{
    if (selectionLinks.size() >= kMostSelectedIds)
        return;
    selectionLinks.push_back({id, nullptr});
    pendingSelectedIds.push_back(id);
}

void CZR_NuboZorpContext::ResolvePendingSelection(CZR_NuboObject* object)
{
    if (!object)
        return;
    const int32_t id = object->GetObjectId();
    auto pending = std::find(pendingSelectedIds.begin(), pendingSelectedIds.end(), id);
    if (pending == pendingSelectedIds.end())
        return;
    pendingSelectedIds.erase(pending);
    for (ZorpSelectionLink& link : selectionLinks) {
        if (link.id == id && !link.object) {
            link.object = object;
            break;
        }
    }
}

void CZR_NuboZorpContext::ApplySelection(CZR_NuboSelection& selection)
{
    selection.DeselectAll();
    for (const ZorpSelectionLink& link : selectionLinks) {
        CZR_NuboObject* object = link.object;
        if (!object || object->IsLocked() || !object->IsVisible() || object->IsSelected())
            continue;
        if (!selection.Contains(object))
            selection.Select(object, false, false);
        selection.DeselectDescendants(object);
    }
    selectionLinks.clear();
}
