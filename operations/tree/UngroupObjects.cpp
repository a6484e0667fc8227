#include "operations/tree/UngroupObjects.h"

#include "document/NuboObject.h"
#include "text/NuboTextServices.h"

bool UngroupObjects(const NuboObjectList& objects)
{
    for (CZR_NuboObject* object : objects) {
        if (!object || !object->IsContainer())
            continue;
        if (object->GetKind() == kObjectKindTextGroup) {
            NuboTextServices::BreakApart(*object);
            continue;
        }
        CZR_NuboObject* parent = object->GetParent();
        if (!parent)
            continue;
        // One child at a time, each taking its place on the page along, in order to the end of
        // the parent's list.
        while (object->GetChildCount() > 0) {
            std::unique_ptr<CZR_NuboObject> child = object->RemoveChild(object->GetChild(0), false);
            if (!child)
                break;
            parent->AddChild(std::move(child));
        }
        object->Detach().reset();
    }
    return true;
}
