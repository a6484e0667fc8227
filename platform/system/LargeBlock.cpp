/*
 * Maps memory in whole 2 MB units and unmaps it the same way, with no header kept in the block.
 * The caller must therefore remember the byte count, from which FreeLargeBlock works out the
 * mapped size again.
 */
#include "platform/system/LargeBlock.h"

#include <cstdint>

#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace nubo::system {

void* AllocateLargeBlock(size_t bytes)
{
    // Leaves room for both the rounding up and the extra block, so neither sum below can wrap.
    if (bytes == 0 || bytes > SIZE_MAX - 2 * kLargeBlockBytes)
        return nullptr;
    const size_t size = (bytes + kLargeBlockBytes - 1) / kLargeBlockBytes * kLargeBlockBytes;
    // One block more than asked, so an aligned start is inside; the rest is given back.
    const size_t mapped = size + kLargeBlockBytes;
    void* area = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(area);
    // For 3 MB, size is 4 MB and mapped 6 MB. If the area starts at address 5 MB, aligned is 6 MB,
    // and 1 MB is unmapped at each end.
    const uintptr_t aligned = (start + kLargeBlockBytes - 1) & ~(uintptr_t{kLargeBlockBytes} - 1);
    if (aligned > start)
        ::munmap(area, aligned - start);
    const uintptr_t end = start + mapped;
    if (end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    // Only advice: without huge pages the block works with ordinary ones.
    (void)::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void FreeLargeBlock(void* block, size_t bytes)
{
    if (!block || bytes == 0 || bytes > SIZE_MAX - 2 * kLargeBlockBytes)
        return;
    const size_t size = (bytes + kLargeBlockBytes - 1) / kLargeBlockBytes * kLargeBlockBytes;
    ::munmap(block, size);
}

void GiveBackFreeHeap()
{
#if defined(__GLIBC__)
    (void)::malloc_trim(0);
#endif
}

bool PopulateLargeBlock(void* block, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    // madvise needs a page-aligned start, which AllocateLargeBlock's results have.
    return block && ::madvise(block, bytes, MADV_POPULATE_WRITE) == 0;
#else
    (void)block;
    (void)bytes;
    return false;
#endif
}

} // namespace nubo::system
