#include "core/SlotPool.h"

#include "platform/system/BackgroundThread.h"
#include "platform/system/LargeBlock.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define NUBO_SLOT_POOLS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUBO_SLOT_POOLS 0
#endif
#endif
#ifndef NUBO_SLOT_POOLS
#define NUBO_SLOT_POOLS 1
#endif

namespace nubo {

namespace {

constexpr size_t kPools = 4;
constexpr size_t kMaxThreadSlots = 16384; // beyond this a thread's free list goes to the shared one
constexpr size_t kBatchSlots = 4096; // what a thread takes from the shared list at once
constexpr size_t kMostSlotSize = 64 * 1024;

struct FreeSlot {
    FreeSlot* next;
};

struct SharedPool {
    std::mutex mutex;
    FreeSlot* free = nullptr;
    std::vector<void*> slabs; // keeps them reachable for leak checkers
    size_t slotSize = 0; // of the slabs above, set with the first
    size_t givenSinceSweep = 0; // slots handed to the list since empty slabs were last looked for
    // The next slab of a pool that keeps growing, being filled in beforehand.
    void* spare = nullptr;
};

// A pool that has taken this many slabs is growing: its next slab is prepared ahead.
constexpr size_t kGrowingSlabs = 2;

// Fills in the pages of a growing pool's next slab on a thread of its own, so the kernel's zeroing
// of fresh pages (a large share of the time of filling memory for the first time) runs beside the
// thread filling the pool instead of inside it. Requests never wait: one that finds the filler busy
// is dropped, and so is every request in a child process forked while it was running (the thread
// is not there), which then fills its pages itself as it touches them.
class SlabFiller {
public:
    static SlabFiller& Get()
    {
        // Never destroyed: its thread runs until the process ends.
        static SlabFiller* filler = new SlabFiller();
        return *filler;
    }

    void Request(void* slab, size_t bytes)
    {
        std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
        if (!lock.owns_lock() || m_unable || m_count == kMostWaiting)
            return;
        if (!m_started) {
            m_started = true;
            if (!nubo::system::StartBackgroundThread([this] { Run(); })) {
                m_unable = true;
                return;
            }
        }
        m_waiting[m_count++] = Block{slab, bytes};
        m_wake.notify_one();
    }

private:
    struct Block {
        void* slab;
        size_t bytes;
    };
    static constexpr size_t kMostWaiting = 8;

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_count > 0; });
            const Block block = m_waiting[--m_count];
            lock.unlock();
            const bool filled = nubo::system::PopulateLargeBlock(block.slab, block.bytes);
            lock.lock();
            // A system without the call never gets there: stop asking.
            if (!filled)
                m_unable = true;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    Block m_waiting[kMostWaiting] = {};
    size_t m_count = 0;
    bool m_started = false;
    bool m_unable = false;
};

SharedPool& Shared(size_t pool)
{
    // Never destroyed: threads may free records while the program's statics go away.
    static SharedPool* pools = new SharedPool[kPools];
    return pools[pool];
}

// Trivial, so it stays usable on its thread after the flusher below ran.
struct ThreadSlots {
    FreeSlot* head;
    FreeSlot* tail;
    size_t count;
    size_t slotSize;
    char* carve;
    char* carveEnd;
};
thread_local ThreadSlots t_slots[kPools]{};
thread_local bool t_ended = false;

// Hands the slots of the given list (count of them) to the shared list.
void GiveToShared(size_t pool, FreeSlot* head, FreeSlot* tail, size_t count)
{
    if (!head)
        return;
    SharedPool& shared = Shared(pool);
    std::lock_guard<std::mutex> lock(shared.mutex);
    tail->next = shared.free;
    shared.free = head;
    shared.givenSinceSweep += count;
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

void FlushLocal(size_t pool, ThreadSlots& slots)
{
    GiveToShared(pool, slots.head, slots.tail, slots.count);
    slots.head = slots.tail = nullptr;
    slots.count = 0;
}

// Gives what the thread holds back when it ends.
struct ThreadSlotsFlusher {
    bool armed = false;
    ~ThreadSlotsFlusher()
    {
        for (size_t pool = 0; pool < kPools; ++pool) {
            ThreadSlots& slots = t_slots[pool];
            for (; slots.carve && slots.carve + slots.slotSize <= slots.carveEnd; slots.carve += slots.slotSize)
                PushLocal(slots, slots.carve);
            FlushLocal(pool, slots);
        }
        t_ended = true;
    }
};
thread_local ThreadSlotsFlusher t_flusher;

void* TakeFromShared(size_t pool, size_t slotSize, ThreadSlots* slots)
{
    SharedPool& shared = Shared(pool);
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.free) {
        FreeSlot* first = shared.free;
        FreeSlot* last = first;
        size_t taken = 1;
        while (slots && taken < kBatchSlots && last->next) {
            last = last->next;
            ++taken;
        }
        shared.free = last->next;
        if (slots && first != last) {
            slots->head = first->next;
            slots->tail = last;
            last->next = nullptr;
            slots->count = taken - 1;
        }
        return first;
    }
    const size_t perSlab = nubo::system::kLargeBlockBytes / slotSize;
    void* slab = shared.spare;
    shared.spare = nullptr;
    if (!slab)
        slab = nubo::system::AllocateLargeBlock(slotSize * perSlab);
    if (!slab)
        throw std::bad_alloc();
    shared.slabs.push_back(slab);
    shared.slotSize = slotSize;
    if (shared.slabs.size() >= kGrowingSlabs) {
        shared.spare = nubo::system::AllocateLargeBlock(slotSize * perSlab);
        if (shared.spare)
            SlabFiller::Get().Request(shared.spare, slotSize * perSlab);
    }
    char* bytes = static_cast<char*>(slab);
    if (!slots) {
        // A thread that ended keeps no slab: the rest of it goes to the shared list.
        for (size_t i = perSlab - 1; i >= 1; --i) {
            auto* slot = reinterpret_cast<FreeSlot*>(bytes + i * slotSize);
            slot->next = shared.free;
            shared.free = slot;
        }
        return slab;
    }
    slots->slotSize = slotSize;
    slots->carve = bytes + slotSize;
    slots->carveEnd = bytes + slotSize * perSlab;
    return slab;
}

// Slabs are whole aligned blocks, so a slot's slab is its address rounded down to one.
uintptr_t SlabStart(const void* slot)
{
    return reinterpret_cast<uintptr_t>(slot) & ~(uintptr_t{nubo::system::kLargeBlockBytes} - 1);
}

// Gives back the slabs of one pool whose slots all wait in the shared list (or, for the slab this
// thread is carving, are not carved yet). A slot held anywhere else, in use or in another running
// thread's own list, keeps its slab: such a slab is never counted free, so nothing in use can go.
// With onlyAfterMuchFreed nothing is walked (nor this thread's list handed on) unless a slab's
// worth of slots was freed since the last look: fewer free at most about a slab, which can wait
// for a later look, while a look after every small document would walk the whole list each time.
size_t GiveBackEmptySlabsOf(size_t pool, bool onlyAfterMuchFreed)
{
    ThreadSlots& mine = t_slots[pool];
    SharedPool& shared = Shared(pool);
    if (onlyAfterMuchFreed) {
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (shared.slabs.empty() || shared.slotSize == 0)
            return 0;
        const size_t mineFree = t_ended ? 0 : mine.count;
        if (shared.givenSinceSweep + mineFree < nubo::system::kLargeBlockBytes / shared.slotSize)
            return 0;
    }
    if (!t_ended)
        FlushLocal(pool, mine);
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.slabs.empty() || shared.slotSize == 0)
        return 0;
    shared.givenSinceSweep = 0;
    const size_t slotSize = shared.slotSize;
    const size_t perSlab = nubo::system::kLargeBlockBytes / slotSize;
    std::sort(shared.slabs.begin(), shared.slabs.end());
    constexpr size_t kNone = SIZE_MAX;
    // Freed slots mostly lie next to those freed before them: the last slab found is tried first.
    uintptr_t lastStart = 0;
    size_t lastIndex = kNone;
    auto slabIndex = [&](const void* slot) {
        const uintptr_t start = SlabStart(slot);
        if (start == lastStart && lastIndex != kNone)
            return lastIndex;
        const auto found = std::lower_bound(shared.slabs.begin(), shared.slabs.end(), reinterpret_cast<void*>(start));
        lastStart = start;
        lastIndex = found != shared.slabs.end() && *found == reinterpret_cast<void*>(start)
                        ? static_cast<size_t>(found - shared.slabs.begin())
                        : kNone;
        return lastIndex;
    };
    // The live count of a slab is its slots less the free ones counted here.
    std::vector<size_t> freeSlots(shared.slabs.size(), 0);
    for (FreeSlot* slot = shared.free; slot; slot = slot->next) {
        const size_t index = slabIndex(slot);
        if (index != kNone)
            ++freeSlots[index];
    }
    size_t carving = kNone;
    if (!t_ended && mine.carve && mine.carve < mine.carveEnd) {
        carving = slabIndex(mine.carve);
        if (carving != kNone)
            freeSlots[carving] += static_cast<size_t>(mine.carveEnd - mine.carve) / slotSize;
    }
    auto empty = [&](size_t index) { return index != kNone && freeSlots[index] == perSlab; };
    size_t emptySlabs = 0;
    for (size_t index = 0; index < freeSlots.size(); ++index)
        emptySlabs += empty(index) ? 1 : 0;
    if (emptySlabs == 0)
        return 0;
    std::vector<void*> remaining;
    remaining.reserve(shared.slabs.size() - emptySlabs);
    // The list loses the slots of the slabs that go, in one walk, before any slab is unmapped.
    FreeSlot* kept = nullptr;
    FreeSlot** link = &kept;
    for (FreeSlot* slot = shared.free; slot;) {
        FreeSlot* next = slot->next;
        if (!empty(slabIndex(slot))) {
            *link = slot;
            link = &slot->next;
        }
        slot = next;
    }
    *link = nullptr;
    shared.free = kept;
    if (empty(carving))
        mine.carve = mine.carveEnd = nullptr;
    size_t given = 0;
    for (size_t index = 0; index < shared.slabs.size(); ++index) {
        if (!empty(index)) {
            remaining.push_back(shared.slabs[index]);
            continue;
        }
        nubo::system::FreeLargeBlock(shared.slabs[index], slotSize * perSlab);
        given += nubo::system::kLargeBlockBytes;
    }
    shared.slabs.swap(remaining);
    return given;
}

bool Pooled(SlotPoolId pool, size_t slotSize)
{
    return NUBO_SLOT_POOLS && static_cast<size_t>(pool) < kPools && slotSize >= sizeof(FreeSlot) &&
           slotSize <= kMostSlotSize;
}

size_t GiveBackEmptySlabsOfAll(bool onlyAfterMuchFreed)
{
    if (!NUBO_SLOT_POOLS)
        return 0;
    size_t given = 0;
    try {
        for (size_t pool = 0; pool < kPools; ++pool)
            given += GiveBackEmptySlabsOf(pool, onlyAfterMuchFreed);
    } catch (const std::bad_alloc&) {
        // Without memory for the counts the slabs simply stay, as they would have anyway.
    }
    return given;
}

} // namespace

bool SlotPoolsOn()
{
    return NUBO_SLOT_POOLS != 0;
}

void* TakeSlot(SlotPoolId id, size_t slotSize)
{
    if (!Pooled(id, slotSize))
        return ::operator new(slotSize);
    const auto pool = static_cast<size_t>(id);
    ThreadSlots& slots = t_slots[pool];
    if (slots.head) {
        FreeSlot* slot = slots.head;
        slots.head = slot->next;
        --slots.count;
        return slot;
    }
    if (slots.carve && slots.carve < slots.carveEnd) {
        void* slot = slots.carve;
        slots.carve += slotSize;
        return slot;
    }
    if (t_ended)
        return TakeFromShared(pool, slotSize, nullptr);
    t_flusher.armed = true;
    return TakeFromShared(pool, slotSize, &slots);
}

void GiveSlot(SlotPoolId id, size_t slotSize, void* pointer) noexcept
{
    if (!pointer)
        return;
    if (!Pooled(id, slotSize)) {
        ::operator delete(pointer);
        return;
    }
    const auto pool = static_cast<size_t>(id);
    if (t_ended) {
        auto* slot = static_cast<FreeSlot*>(pointer);
        GiveToShared(pool, slot, slot, 1);
        return;
    }
    ThreadSlots& slots = t_slots[pool];
    if (!slots.head)
        t_flusher.armed = true; // a thread that only frees hands its list on as well
    PushLocal(slots, pointer);
    if (slots.count > kMaxThreadSlots)
        FlushLocal(pool, slots);
}

size_t GiveBackEmptySlabs()
{
    return GiveBackEmptySlabsOfAll(false);
}

size_t GiveBackEmptySlabsIfMuchFreed()
{
    return GiveBackEmptySlabsOfAll(true);
}

size_t SlotPoolSlabBytes()
{
    size_t bytes = 0;
    for (size_t pool = 0; pool < kPools; ++pool) {
        SharedPool& shared = Shared(pool);
        std::lock_guard<std::mutex> lock(shared.mutex);
        bytes += shared.slabs.size() * nubo::system::kLargeBlockBytes;
    }
    return bytes;
}

void* TakeRecord(size_t size)
{
    if (size > kRecordSlotBytes || !SlotPoolsOn())
        return ::operator new(size);
    return TakeSlot(SlotPoolId::Records, kRecordSlotBytes);
}

void GiveRecord(void* record, size_t size) noexcept
{
    if (size > kRecordSlotBytes || !SlotPoolsOn())
        ::operator delete(record);
    else
        GiveSlot(SlotPoolId::Records, kRecordSlotBytes, record);
}

void* TakeGroupRecord(size_t size)
{
    if (size > kGroupSlotBytes || !SlotPoolsOn())
        return ::operator new(size);
    return TakeSlot(SlotPoolId::Groups, kGroupSlotBytes);
}

void GiveGroupRecord(void* record, size_t size) noexcept
{
    if (size > kGroupSlotBytes || !SlotPoolsOn())
        ::operator delete(record);
    else
        GiveSlot(SlotPoolId::Groups, kGroupSlotBytes, record);
}

} // namespace nubo
