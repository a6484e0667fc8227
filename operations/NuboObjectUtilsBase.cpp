#include "operations/NuboObjectUtilsBase.h"

#include "document/NuboObject.h"

long CZR_NuboObjectUtilsBase::AddInput(CZR_NuboObject* object, uint32_t filter)
{
    if (!object)
        return 0;
    if ((filter & kSkipLocked) && object->IsLocked())
        return 0;
    if ((filter & kSkipHidden) && !object->IsVisible())
        return 0;
    long count = 0;
    if (object->GetKind() == kObjectKindLayerFolder) {
        for (const auto& child : object->GetChildren())
            count += AddInput(child.get(), filter);
    } else {
        m_collected.push_back(object);
        count = 1;
    }
    if (count > 0)
        m_inputs.push_back(object);
    return count;
}

long CZR_NuboObjectUtilsBase::AddObjects(const NuboObjectList& objects, uint32_t filter)
{
    long count = 0;
    for (CZR_NuboObject* object : objects)
        count += AddInput(object, filter);
    return count;
}
