#include "geometry/livarot/WorkMemory.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "platform/system/LargeBlock.h"

namespace {

// Smaller blocks come and go cheaply through the ordinary allocator.
constexpr size_t kSmallestKept = size_t{64} << 10;
// What one thread keeps at most: about what a sweep over a full traced page holds at once.
constexpr size_t kMostKept = size_t{192} << 20;
constexpr size_t kMostBlocks = 48;
// A kept block serves a request of at least this fraction of its size, so a large block is not
// tied up by a small array.
constexpr size_t kLargestWaste = 4;
// Every block starts on a cache line, so records of a line's size each take one line. Kept blocks
// carry their size and where they came from in front, in a header of a whole line.
constexpr std::align_val_t kLine{64};
constexpr size_t kHeader = 64;

struct KeptBlocks {
    struct Block {
        void* start;
        size_t size;
    };
    std::vector<Block> blocks; // oldest first
    size_t bytes = 0;

    ~KeptBlocks();
};

thread_local KeptBlocks kept;
// Set once the thread's reserve is gone: a shape destroyed later (a static one at exit) frees its
// blocks directly.
thread_local bool keptGone = false;

void* Payload(void* start)
{
    return static_cast<char*>(start) + kHeader;
}

// Blocks this large come straight from the system, on huge pages where it has them: the sweep
// reads its arrays all over, and with small pages nearly every such read would also miss the
// address translation cache.
constexpr size_t kFromSystem = nubo::system::kLargeBlockBytes;

// What a kept block's header holds.
struct Header {
    size_t size;
    bool fromSystem;
};
static_assert(sizeof(Header) <= kHeader);

void* NewBlock(size_t bytes)
{
    void* start = bytes >= kFromSystem ? nubo::system::AllocateLargeBlock(bytes + kHeader) : nullptr;
    const bool fromSystem = start != nullptr;
    if (fromSystem) {
        // The system gives whole 2 MB blocks: the block holds (and the reserve counts) all of it.
        bytes = (bytes + kHeader + kFromSystem - 1) / kFromSystem * kFromSystem - kHeader;
    } else {
        start = ::operator new(bytes + kHeader, kLine);
    }
    *static_cast<Header*>(start) = {bytes, fromSystem};
    return start;
}

void FreeBlock(void* start)
{
    const Header header = *static_cast<Header*>(start);
    if (header.fromSystem)
        nubo::system::FreeLargeBlock(start, header.size + kHeader);
    else
        ::operator delete(start, kLine);
}

KeptBlocks::~KeptBlocks()
{
    for (const Block& block : blocks)
        FreeBlock(block.start);
    blocks.clear();
    bytes = 0;
    keptGone = true;
}

void* Start(void* payload)
{
    return static_cast<char*>(payload) - kHeader;
}

} // namespace

void* TakeWorkBlock(size_t bytes)
{
    if (bytes < kSmallestKept)
        return ::operator new(bytes, kLine);
    if (keptGone)
        return Payload(NewBlock(bytes));
    size_t best = kept.blocks.size();
    for (size_t i = 0; i < kept.blocks.size(); i++) {
        const size_t size = kept.blocks[i].size;
        if (size >= bytes && size / kLargestWaste <= bytes &&
            (best == kept.blocks.size() || size < kept.blocks[best].size))
            best = i;
    }
    if (best < kept.blocks.size()) {
        void* start = kept.blocks[best].start;
        kept.bytes -= kept.blocks[best].size;
        kept.blocks.erase(kept.blocks.begin() + static_cast<std::ptrdiff_t>(best));
        return Payload(start);
    }
    return Payload(NewBlock(bytes));
}

void ReturnWorkBlock(void* block, size_t bytes)
{
    if (block == nullptr)
        return;
    if (bytes < kSmallestKept) {
        ::operator delete(block, kLine);
        return;
    }
    void* start = Start(block);
    const size_t size = static_cast<Header*>(start)->size;
    if (size > kMostKept || keptGone) {
        FreeBlock(start);
        return;
    }
    kept.blocks.push_back({start, size});
    kept.bytes += size;
    while (kept.bytes > kMostKept || kept.blocks.size() > kMostBlocks) {
        kept.bytes -= kept.blocks.front().size;
        FreeBlock(kept.blocks.front().start);
        kept.blocks.erase(kept.blocks.begin());
    }
}

size_t KeptWorkBytes()
{
    return kept.bytes;
}
