#include "operations/effects/NuboObjectUtilsRhinestoneCounter.h"

#include "document/NuboObject.h"
#include "document/NuboObjectRhinestone.h"

#include <vector>

namespace {

bool SumsChildren(int32_t kind)
{
    return kind == kObjectKindGroup || kind == kObjectKindTextGroup || kind == kObjectKindLayerFolder ||
           kind == kObjectKindClipChild || kind == 23 || kind == 24;
}

const CZR_NuboObjectRhinestone* StonesOf(const CZR_NuboObject& object)
{
    const CZR_NuboObject* stones = object.GetRhinestoneObject();
    if (!stones || stones->GetKind() != kObjectKindRhinestone)
        return nullptr;
    return static_cast<const CZR_NuboObjectRhinestone*>(stones);
}

} // namespace

void RhinestoneTable::Add(COLORREF color, long count, double size)
{
    auto& sizes = entries[color];
    if (!sizes)
        sizes = std::make_unique<std::map<double, long>>();
    (*sizes)[size] += count;
}

void RhinestoneTable::Merge(const RhinestoneTable& other)
{
    for (const auto& [color, sizes] : other.entries)
        if (sizes)
            for (const auto& [size, count] : *sizes)
                Add(color, count, size);
}

void RhinestoneTable::Clear()
{
    entries.clear();
}

long CZR_NuboObjectUtilsRhinestoneCounter::CountStones() const
{
    long total = 0;
    for (const CZR_NuboObject* object : m_inputs)
        total += CountObjectStones(object);
    return total;
}

long CZR_NuboObjectUtilsRhinestoneCounter::CountObjectStones(const CZR_NuboObject* object)
{
    long total = 0;
    std::vector<const CZR_NuboObject*> pending{object};
    while (!pending.empty()) {
        const CZR_NuboObject* next = pending.back();
        pending.pop_back();
        if (!next)
            continue;
        if (SumsChildren(next->GetKind())) {
            for (const auto& child : next->GetChildren())
                pending.push_back(child.get());
        } else if (const CZR_NuboObjectRhinestone* stones = StonesOf(*next)) {
            total += static_cast<long>(stones->GetStones().size());
        }
    }
    return total;
}

void CZR_NuboObjectUtilsRhinestoneCounter::CollectStones(const CZR_NuboObject* object, RhinestoneTable& table)
{
    std::vector<const CZR_NuboObject*> pending{object};
    while (!pending.empty()) {
        const CZR_NuboObject* next = pending.back();
        pending.pop_back();
        if (!next)
            continue;
        const auto& children = next->GetChildren();
        if (!children.empty()) {
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_back(it->get());
            continue;
        }
        if (const CZR_NuboObjectRhinestone* stones = StonesOf(*next)) {
            COLORREF color = 0;
            next->GetFillColor(color);
            table.Add(color, static_cast<long>(stones->GetStones().size()), stones->GetRhinestoneSettings()->stoneSize);
        }
    }
}
