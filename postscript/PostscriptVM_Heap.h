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
            std::vector<Segment> old = std::move(m_segments);
            m_segments = other.m_segments;
            m_size = other.m_size;
            ++m_version;
        }
        return *this;
    }
    PsCellSequence& operator=(PsCellSequence&& other) noexcept
    {
        if (this != &other) {
            std::vector<Segment> old = std::move(m_segments);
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
        const Segment& segment = m_segments.front();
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
        auto block = std::make_shared<Block>();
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
        auto block = std::make_shared<Block>();
        block->items.push_back(std::move(value));
        block->Recharge();
        m_segments.push_back(Segment{std::move(block), 0, 1});
        ++m_size;
        ++m_version;
    }

    void Prepend(T value)
    {
        auto block = std::make_shared<Block>();
        block->items.push_back(std::move(value));
        block->Recharge();
        m_segments.insert(m_segments.begin(), Segment{std::move(block), 0, 1});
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
        std::vector<Segment> segments = std::move(m_segments);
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

    std::vector<Segment> m_segments;
    uint32_t m_size = 0;
    // Raised by every change of the segments (not by a store into a cell).
    uint32_t m_version = 0;
};
