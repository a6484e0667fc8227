#include "ui/framework/LiveObjects.h"

#include <unordered_set>

namespace uiframework {

namespace {

// User-interface thread only, like the objects themselves. Never destroyed, so objects that die
// during the process's exit still find their set.
std::unordered_set<const void*>& Controls()
{
    static auto* controls = new std::unordered_set<const void*>;
    return *controls;
}

std::unordered_set<const void*>& Dialogs()
{
    static auto* dialogs = new std::unordered_set<const void*>;
    return *dialogs;
}

} // namespace

void AddLiveControl(CZR_Control* control)
{
    Controls().insert(control);
}

void RemoveLiveControl(CZR_Control* control)
{
    Controls().erase(control);
}

bool IsLiveControl(const void* object)
{
    return object && Controls().count(object) != 0;
}

void AddLiveDialog(CZR_Dialog* dialog)
{
    Dialogs().insert(dialog);
}

void RemoveLiveDialog(CZR_Dialog* dialog)
{
    Dialogs().erase(dialog);
}

bool IsLiveDialog(const void* object)
{
    return object && Dialogs().count(object) != 0;
}

} // namespace uiframework
