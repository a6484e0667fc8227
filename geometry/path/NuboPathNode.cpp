#include "geometry/path/NuboPathNode.h"

#include "platform/system/LargeBlock.h"

#include <cmath>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define NUBO_NODE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUBO_NODE_POOL 0
#endif
#endif
#ifndef NUBO_NODE_POOL
#define NUBO_NODE_POOL 1
#endif

// The node pool. Each thread takes slots from its own free list, then from the slab it is
// carving; a freed slot goes to the list of the thread that frees it. Lists grown past a bound,
// and whatever a thread holds when it ends, go to one shared list under a lock, where the others
// take batches from. Slabs are never given back: the freed slots wait for the next paths. Under
// AddressSanitizer every node comes from the general heap so that misuse is still caught.
namespace {

constexpr size_t kSlotSize = sizeof(CZR_NuboPathNode);
// A slab is one 2 MB block of the system's, which fills with one page fault where huge pages are
// to be had.
constexpr size_t kSlotsPerSlab = nubo::system::kLargeBlockBytes / kSlotSize;
constexpr size_t kMaxThreadSlots = 16384; // beyond this a thread's free list goes to the shared one
constexpr size_t kBatchSlots = 4096; // what a thread takes from the shared list at once

struct FreeSlot {
    FreeSlot* next;
};

struct SharedPool {
    std::mutex mutex;
    FreeSlot* free = nullptr;
    std::vector<void*> slabs; // keeps them reachable for leak checkers
};

SharedPool& Shared()
{
    // Never destroyed: threads may free nodes while the program's statics go away.
    static SharedPool* pool = new SharedPool;
    return *pool;
}

// Trivial, so it stays usable on its thread after the flusher below ran.
struct ThreadSlots {
    FreeSlot* head;
    FreeSlot* tail;
    size_t count;
    char* carve;
    char* carveEnd;
    bool ended;
};
thread_local ThreadSlots t_slots{};

// Hands the slots of the given list to the shared list.
void GiveToShared(FreeSlot* head, FreeSlot* tail)
{
    if (!head)
        return;
    SharedPool& pool = Shared();
    std::lock_guard<std::mutex> lock(pool.mutex);
    tail->next = pool.free;
    pool.free = head;
}

void PushLocal(ThreadSlots& slots, void* pointer)
{
    auto* slot = static_cast<FreeSlot*>(pointer);
    slot->next = slots.head;
    if (!slots.head)
        slots.tail = slot;
    slots.head = slot;
    ++slots.count;
}

void FlushLocal(ThreadSlots& slots)
{
    GiveToShared(slots.head, slots.tail);
    slots.head = slots.tail = nullptr;
    slots.count = 0;
}

// Gives what the thread holds back when it ends.
struct ThreadSlotsFlusher {
    bool armed = false;
    ~ThreadSlotsFlusher()
    {
        ThreadSlots& slots = t_slots;
        for (; slots.carve && slots.carve + kSlotSize <= slots.carveEnd; slots.carve += kSlotSize)
            PushLocal(slots, slots.carve);
        FlushLocal(slots);
        slots.ended = true;
    }
};
thread_local ThreadSlotsFlusher t_flusher;

void* TakeFromShared(ThreadSlots* slots)
{
    SharedPool& pool = Shared();
    std::lock_guard<std::mutex> lock(pool.mutex);
    if (pool.free) {
        FreeSlot* first = pool.free;
        FreeSlot* last = first;
        size_t taken = 1;
        while (slots && taken < kBatchSlots && last->next) {
            last = last->next;
            ++taken;
        }
        pool.free = last->next;
        if (slots && first != last) {
            slots->head = first->next;
            slots->tail = last;
            last->next = nullptr;
            slots->count = taken - 1;
        }
        return first;
    }
    void* slab = nubo::system::AllocateLargeBlock(kSlotSize * kSlotsPerSlab);
    if (!slab)
        throw std::bad_alloc();
    pool.slabs.push_back(slab);
    if (!slots) {
        // A thread that ended keeps no slab: the rest of it goes to the shared list.
        char* bytes = static_cast<char*>(slab);
        for (size_t i = kSlotsPerSlab - 1; i >= 1; --i) {
            auto* slot = reinterpret_cast<FreeSlot*>(bytes + i * kSlotSize);
            slot->next = pool.free;
            pool.free = slot;
        }
        return slab;
    }
    slots->carve = static_cast<char*>(slab) + kSlotSize;
    slots->carveEnd = static_cast<char*>(slab) + kSlotSize * kSlotsPerSlab;
    return slab;
}

} // namespace

void* CZR_NuboPathNode::operator new(std::size_t size)
{
    if (!NUBO_NODE_POOL || size != kSlotSize)
        return ::operator new(size);
    ThreadSlots& slots = t_slots;
    if (slots.head) {
        FreeSlot* slot = slots.head;
        slots.head = slot->next;
        --slots.count;
        return slot;
    }
    if (slots.carve && slots.carve < slots.carveEnd) {
        void* slot = slots.carve;
        slots.carve += kSlotSize;
        return slot;
    }
    if (slots.ended)
        return TakeFromShared(nullptr);
    t_flusher.armed = true;
    return TakeFromShared(&slots);
}

void CZR_NuboPathNode::operator delete(void* pointer, std::size_t size) noexcept
{
    if (!pointer)
        return;
    if (!NUBO_NODE_POOL || size != kSlotSize) {
        ::operator delete(pointer);
        return;
    }
    ThreadSlots& slots = t_slots;
    if (slots.ended) {
        auto* slot = static_cast<FreeSlot*>(pointer);
        slot->next = nullptr;
        GiveToShared(slot, slot);
        return;
    }
    if (!slots.head)
        t_flusher.armed = true; // a thread that only frees hands its list on as well
    PushLocal(slots, pointer);
    if (slots.count > kMaxThreadSlots)
        FlushLocal(slots);
}

bool CZR_NuboPathNode::IsFinite() const
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(baseX) && std::isfinite(baseY);
}

CZR_NuboPathNode* FindAnchorBackward(CZR_NuboPathNode* node)
{
    while (node && node->IsControl())
        node = node->prev;
    return node;
}

CZR_NuboPathNode* FindAnchorForward(CZR_NuboPathNode* node)
{
    while (node && node->IsControl())
        node = node->next;
    return node;
}

CZR_NuboPathNode* CZR_NuboPathNode::PrevAnchor() const
{
    if (!prev || prev->IsAnchor())
        return prev;
    return FindAnchorBackward(prev);
}

CZR_NuboPathNode* CZR_NuboPathNode::NextAnchor() const
{
    if (!next || next->IsAnchor())
        return next;
    return FindAnchorForward(next);
}

bool CZR_NuboPathNode::TouchesCurve() const
{
    if (IsControl())
        return false;
    if (prev && prev->IsControl() && prev->prev && prev->prev->IsControl())
        return true;
    if (next && next->IsControl() && next->next && next->next->IsControl())
        return true;
    return prev && next && prev->IsControl() && next->IsControl();
}
