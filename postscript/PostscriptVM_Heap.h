#pragma once
// Memory bookkeeping of one interpreter run: a budget that the containers of the run charge, the
// list of composite values the run created (so that reference cycles a file builds, such as a
// dictionary stored in itself, are broken when the run is torn down), and the shared cell storage
// of arrays and strings.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CZR_PostscriptVM_Object;
class PsHeap;

// Bytes charged by the containers of one run against its budget.
struct PsHeapAccount {
    size_t used = 0;
    size_t budget = 0;

    void Charge(size_t bytes) { used += bytes; }
    void Refund(size_t bytes) { used -= bytes < used ? bytes : used; }
    bool Exhausted() const { return used > budget; }
    bool CanCharge(size_t bytes) const { return bytes <= budget && used <= budget - bytes; }
};

// Link of a composite value into the list of its run; inert for values made outside a run.
class PsHeapNode {
public:
    PsHeapNode() = default;
    ~PsHeapNode() { Detach(); }
    PsHeapNode(const PsHeapNode&) = delete;
    PsHeapNode& operator=(const PsHeapNode&) = delete;

    // Links the owner into the heap of the run in progress, if any.
    void Attach(CZR_PostscriptVM_Object* owner);
    void Detach();

private:
    friend class PsHeap;
    PsHeap* m_heap = nullptr;
    PsHeapNode* m_prev = nullptr;
    PsHeapNode* m_next = nullptr;
    CZR_PostscriptVM_Object* m_owner = nullptr;
};

class PsHeap {
public:
    explicit PsHeap(size_t budget);
    ~PsHeap();
    PsHeap(const PsHeap&) = delete;
    PsHeap& operator=(const PsHeap&) = delete;

    // The heap of the run in progress on this thread (null outside a run).
    static PsHeap* Current();
    static std::shared_ptr<PsHeapAccount> CurrentAccount();

    // Makes a heap current for its lifetime and restores the previous one afterwards.
    class Scope {
    public:
        explicit Scope(PsHeap& heap);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PsHeap* m_previous;
    };

    const std::shared_ptr<PsHeapAccount>& Account() const { return m_account; }
    bool Exhausted() const { return m_account->Exhausted(); }
    size_t TrackedCount() const { return m_count; }

    // Empties every composite value of the run that is still alive, which frees the ones that
    // only cycles kept alive; the survivors are forgotten by the heap.
    void BreakCycles();

private:
    friend class PsHeapNode;
    std::shared_ptr<PsHeapAccount> m_account;
    PsHeapNode m_head;
    size_t m_count = 0;
};

// Numbers, booleans and nulls come and go by the million in loops, names and arrays by the
// thousand (every name token a file gives, every [ ... ] a procedure builds); they share free lists
// by size class (multiples of 8 bytes up to 208), one set per thread.
struct PsSmallBlock {
    PsSmallBlock* next;
};
inline constexpr size_t kPsSmallClasses = 26;
// Blocks kept free per class: fewer of the larger ones, so that at most a few megabytes stay
// with the thread after a run.
constexpr size_t PsMaxFreeInClass(size_t index)
{
    return index < 8 ? 4096 : 512;
}
inline thread_local PsSmallBlock* t_psFreeLists[kPsSmallClasses] = {};
inline thread_local size_t t_psFreeCounts[kPsSmallClasses] = {};
constexpr size_t PsSmallClass(size_t size)
{
    return (size + 7) / 8 - 1;
}
void* PsAllocateSmallSlow(size_t size);
void PsFreeSmallSlow(void* block);
inline void* PsAllocateSmall(size_t size)
{
    const size_t index = PsSmallClass(size);
    if (index < kPsSmallClasses && t_psFreeLists[index]) {
        PsSmallBlock* block = t_psFreeLists[index];
        t_psFreeLists[index] = block->next;
        --t_psFreeCounts[index];
        return block;
    }
    return PsAllocateSmallSlow(size);
}
inline void PsFreeSmall(void* block, size_t size)
{
    const size_t index = PsSmallClass(size);
    if (index < kPsSmallClasses && t_psFreeCounts[index] < PsMaxFreeInClass(index)) {
        auto* small = static_cast<PsSmallBlock*>(block);
        small->next = t_psFreeLists[index];
        t_psFreeLists[index] = small;
        ++t_psFreeCounts[index];
        return;
    }
    PsFreeSmallSlow(block);
}
#define NUBO_PS_SMALL_OBJECT(Class)                                                                                    \
    static void* operator new(size_t size)                                                                             \
    {                                                                                                                  \
        return PsAllocateSmall(size);                                                                                  \
    }                                                                                                                  \
    static void operator delete(void* block, size_t size)                                                              \
    {                                                                                                                  \
        PsFreeSmall(block, size);                                                                                      \
    }

// An allocator over the free lists above, for the small blocks the cell storage itself needs.
template <class T> struct PsSmallAllocator {
    using value_type = T;
    PsSmallAllocator() = default;
    template <class U> PsSmallAllocator(const PsSmallAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(PsAllocateSmall(n * sizeof(T))); }
    void deallocate(T* block, size_t n) noexcept { PsFreeSmall(block, n * sizeof(T)); }
    template <class U> bool operator==(const PsSmallAllocator<U>&) const noexcept { return true; }
};

// Cells of arrays and strings. A sequence is a list of segments of shared blocks, so that a
// sub-array made by getinterval shares its parent's cells (a store through one is seen by the
// other) while appending to either never disturbs the other. Nearly every sequence has one segment.
template <class T, size_t CostPerItem> class PsCellSequence {
    struct Block;

public:
    PsCellSequence() = default;
    PsCellSequence(const PsCellSequence& other) : m_segments(other.m_segments), m_size(other.m_size) {}
    PsCellSequence(PsCellSequence&& other) noexcept
        : m_segments(std::move(other.m_segments)), m_size(std::exchange(other.m_size, 0))
    {
        ++other.m_version;
    }
    PsCellSequence& operator=(const PsCellSequence& other)
    {
        if (this != &other) {
            SegmentList old = std::move(m_segments);
            m_segments = other.m_segments;
            m_size = other.m_size;
            ++m_version;
        }
        return *this;
    }
    PsCellSequence& operator=(PsCellSequence&& other) noexcept
    {
        if (this != &other) {
            SegmentList old = std::move(m_segments);
            m_segments = std::move(other.m_segments);
            m_size = std::exchange(other.m_size, 0);
            ++m_version;
            ++other.m_version;
        }
        return *this;
    }

    uint32_t Size() const { return m_size; }

    // The cells laid out in one piece, as nearly every sequence is, for a caller that walks them
    // while running code that may change them: Unchanged tells whether the view still holds.
    struct Run {
        const T* items = nullptr; // null when the sequence is not in one piece
        uint32_t length = 0;
        uint32_t version = 0;
        uint32_t generation = 0;
        const Block* block = nullptr;
    };
    Run ContiguousRun() const
    {
        Run run;
        if (m_segments.size() != 1)
            return run;
        const Segment& segment = m_segments.Only();
        run.items = segment.block->items.data() + segment.offset;
        run.length = segment.length;
        run.version = m_version;
        run.generation = segment.block->generation;
        run.block = segment.block.get();
        return run;
    }
    // The block is only looked at while the sequence still holds it (its version unchanged).
    bool Unchanged(const Run& run) const { return m_version == run.version && run.block->generation == run.generation; }

    T& At(uint32_t index) { return const_cast<T&>(static_cast<const PsCellSequence&>(*this).At(index)); }
    const T& At(uint32_t index) const
    {
        if (m_segments.size() == 1) [[likely]] {
            const Segment& only = m_segments.Only();
            return only.block->items[only.offset + index];
        }
        for (const Segment& segment : m_segments) {
            if (index < segment.length)
                return segment.block->items[segment.offset + index];
            index -= segment.length;
        }
        return m_segments.back().block->items[0]; // never reached for a valid index
    }

    // Replaces the content by a new private block.
    void Assign(std::vector<T> items)
    {
        Clear();
        ++m_version;
        if (items.empty())
            return;
        auto block = std::allocate_shared<Block>(PsSmallAllocator<Block>());
        block->items = std::move(items);
        block->Recharge();
        m_size = static_cast<uint32_t>(block->items.size());
        m_segments.push_back(Segment{std::move(block), 0, m_size});
    }

    void Append(T value)
    {
        if (!m_segments.empty()) {
            Segment& last = m_segments.back();
            // Nobody else can see the slot just past the end of a block.
            if (last.offset + last.length == last.block->items.size()) {
                // Other sequences sharing the block may be walking it.
                ++last.block->generation;
                last.block->items.push_back(std::move(value));
                last.block->Recharge();
                ++last.length;
                ++m_size;
                return;
            }
        }
        auto block = std::allocate_shared<Block>(PsSmallAllocator<Block>());
        block->items.push_back(std::move(value));
        block->Recharge();
        m_segments.push_back(Segment{std::move(block), 0, 1});
        ++m_size;
        ++m_version;
    }

    void Prepend(T value)
    {
        auto block = std::allocate_shared<Block>(PsSmallAllocator<Block>());
        block->items.push_back(std::move(value));
        block->Recharge();
        m_segments.push_front(Segment{std::move(block), 0, 1});
        ++m_size;
        ++m_version;
    }

    // The cells first .. first + count - 1, shared; the caller checks the bounds.
    PsCellSequence Slice(uint32_t first, uint32_t count) const
    {
        PsCellSequence result;
        for (const Segment& segment : m_segments) {
            if (count == 0)
                break;
            if (first >= segment.length) {
                first -= segment.length;
                continue;
            }
            uint32_t take = segment.length - first < count ? segment.length - first : count;
            result.m_segments.push_back(Segment{segment.block, segment.offset + first, take});
            result.m_size += take;
            count -= take;
            first = 0;
        }
        return result;
    }

    void Clear()
    {
        // Moved out first: releasing values may re-enter this sequence.
        SegmentList segments = std::move(m_segments);
        m_segments.clear();
        m_size = 0;
        ++m_version;
    }

private:
    struct Block {
        std::vector<T> items;
        std::shared_ptr<PsHeapAccount> account = PsHeap::CurrentAccount();
        size_t charged = 0;
        // Raised whenever items may move (an append that can reallocate).
        uint32_t generation = 0;

        void Recharge()
        {
            if (!account)
                return;
            size_t now = items.capacity() * CostPerItem;
            if (now > charged)
                account->Charge(now - charged);
            else
                account->Refund(charged - now);
            charged = now;
        }
        ~Block()
        {
            if (account)
                account->Refund(charged);
        }
    };
    struct Segment {
        std::shared_ptr<Block> block;
        uint32_t offset = 0;
        uint32_t length = 0;
    };

    // The segments: the first in place (nearly every sequence has only that one), all of them on
    // the heap once there are more.
    class SegmentList {
    public:
        SegmentList() = default;
        SegmentList(const SegmentList& other) = default;
        SegmentList(SegmentList&& other) noexcept
            : m_first(std::move(other.m_first)), m_more(std::move(other.m_more)), m_count(std::exchange(other.m_count, 0))
        {
            other.m_more.clear();
        }
        // The old segments are released only once the list holds the new ones: releasing values
        // may look at the sequence again.
        SegmentList& operator=(const SegmentList& other)
        {
            if (this != &other) {
                SegmentList old = std::move(*this);
                m_first = other.m_first;
                m_more = other.m_more;
                m_count = other.m_count;
            }
            return *this;
        }
        SegmentList& operator=(SegmentList&& other) noexcept
        {
            if (this != &other) {
                SegmentList old = std::move(*this);
                m_first = std::move(other.m_first);
                m_more = std::move(other.m_more);
                m_count = std::exchange(other.m_count, 0);
                other.m_more.clear();
            }
            return *this;
        }

        size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }
        const Segment* begin() const { return m_count <= 1 ? &m_first : m_more.data(); }
        const Segment* end() const { return begin() + m_count; }
        Segment* begin() { return m_count <= 1 ? &m_first : m_more.data(); }
        Segment* end() { return begin() + m_count; }
        const Segment& front() const { return *begin(); }
        // The segment of a list of one.
        const Segment& Only() const { return m_first; }
        Segment& back() { return begin()[m_count - 1]; }
        const Segment& back() const { return begin()[m_count - 1]; }
        void push_back(Segment segment)
        {
            if (m_count > 0)
                Spill();
            if (m_count == 0)
                m_first = std::move(segment);
            else
                m_more.push_back(std::move(segment));
            ++m_count;
        }
        void push_front(Segment segment)
        {
            if (m_count > 0)
                Spill();
            if (m_count == 0)
                m_first = std::move(segment);
            else
                m_more.insert(m_more.begin(), std::move(segment));
            ++m_count;
        }
        void clear()
        {
            SegmentList old = std::move(*this);
        }

    private:
        // Moves the one segment in place to the heap, before a second joins it.
        void Spill()
        {
            if (m_count != 1)
                return;
            m_more.reserve(4);
            m_more.push_back(std::move(m_first));
            m_first = Segment{};
        }

        Segment m_first;
        std::vector<Segment> m_more;
        uint32_t m_count = 0;
    };

    SegmentList m_segments;
    uint32_t m_size = 0;
    // Raised by every change of the segments (not by a store into a cell).
    uint32_t m_version = 0;
};
