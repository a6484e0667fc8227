#pragma once
// A table of objects addressed by generation-counted handles. A handle packs the slot index and
// the slot's generation at the time of insertion; removing an object bumps the generation, so a
// stale handle never finds the object that later reuses the slot.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

static_assert(sizeof(void*) == 8, "handles pack a 32-bit generation and a 32-bit index");

template <typename T> class HandleTable {
public:
    // Returns a handle value never 0 and never a small number (those are special handle values).
    uintptr_t Insert(std::shared_ptr<T> object)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = static_cast<uint32_t>(m_slots.size());
            m_slots.push_back(Slot{});
        }
        m_slots[index].object = std::move(object);
        return Encode(index, m_slots[index].generation);
    }

    std::shared_ptr<T> Get(uintptr_t handle) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Slot* slot = Find(handle);
        return slot ? slot->object : nullptr;
    }

    T* Raw(uintptr_t handle) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Slot* slot = Find(handle);
        return slot ? slot->object.get() : nullptr;
    }

    // Invalidates the handle; the object lives on while someone still holds a shared_ptr to it.
    std::shared_ptr<T> Remove(uintptr_t handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Slot* slot = const_cast<Slot*>(Find(handle));
        if (!slot)
            return nullptr;
        std::shared_ptr<T> object = std::move(slot->object);
        slot->object.reset();
        slot->generation = slot->generation >= 0x7FFFFFFFu ? 1u : slot->generation + 1u;
        m_free.push_back(static_cast<uint32_t>(slot - m_slots.data()));
        return object;
    }

    std::vector<std::shared_ptr<T>> All() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::shared_ptr<T>> out;
        for (const Slot& s : m_slots)
            if (s.object)
                out.push_back(s.object);
        return out;
    }

private:
    struct Slot {
        uint32_t generation = 1;
        std::shared_ptr<T> object;
    };

    static uintptr_t Encode(uint32_t index, uint32_t generation)
    {
        return (static_cast<uintptr_t>(generation) << 32) | (static_cast<uintptr_t>(index) + 1u);
    }

    const Slot* Find(uintptr_t handle) const
    {
        uint32_t low = static_cast<uint32_t>(handle & 0xFFFFFFFFu);
        uint32_t generation = static_cast<uint32_t>(handle >> 32);
        if (low == 0 || generation == 0 || generation > 0x7FFFFFFFu)
            return nullptr;
        uint32_t index = low - 1u;
        if (index >= m_slots.size())
            return nullptr;
        const Slot& slot = m_slots[index];
        if (slot.generation != generation || !slot.object)
            return nullptr;
        return &slot;
    }

    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
};
