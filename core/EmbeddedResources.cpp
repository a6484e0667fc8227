#include "core/EmbeddedResources.h"

#include <mutex>
#include <vector>

namespace {

// Tables registered so far; registration runs before main, lookups from any thread afterwards.
struct Registry {
    std::mutex lock;
    std::vector<const EmbeddedResource*> entries;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

bool RegisterEmbeddedResources(const EmbeddedResource* table, size_t count)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (size_t i = 0; table && i < count; ++i) {
        if (table[i].path && table[i].begin && table[i].end >= table[i].begin)
            registry.entries.push_back(&table[i]);
    }
    return true;
}

const EmbeddedResource* FindEmbeddedResource(std::string_view relativePath)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (const EmbeddedResource* entry : registry.entries) {
        if (relativePath == entry->path)
            return entry;
    }
    return nullptr;
}

size_t EmbeddedResourceCount()
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return registry.entries.size();
}

const EmbeddedResource* GetEmbeddedResource(size_t index)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return index < registry.entries.size() ? registry.entries[index] : nullptr;
}
