#pragma once
// Memory for pools that keep many small records: whole blocks straight from the system, aligned to
// 2 MB and marked for the kernel's huge pages, so filling a block takes one page fault per 2 MB
// instead of one per 4 KB where the system has huge pages to give.

#include <cstddef>

namespace nubo::system {

constexpr size_t kLargeBlockBytes = size_t{2} << 20;

// A block of bytes (rounded up to a whole number of 2 MB), zero-filled; none when the system has
// no memory for it.
void* AllocateLargeBlock(size_t bytes);

// Gives a block from AllocateLargeBlock, of the same bytes, back to the system; null is ignored.
void FreeLargeBlock(void* block, size_t bytes);

// Hands the general heap's free pages back to the system, after much was freed at once (what
// the heap keeps otherwise stays resident for the allocations that may follow).
void GiveBackFreeHeap();

// Has the system fill in the pages of a block from AllocateLargeBlock now, leaving its bytes as
// they are (safe while other threads use the block); false where the system cannot.
bool PopulateLargeBlock(void* block, size_t bytes);

} // namespace nubo::system
