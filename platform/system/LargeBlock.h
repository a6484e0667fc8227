#pragma once
// Memory for pools that keep many small records: whole blocks straight from the system, aligned to
// 2 MB and marked for the kernel's huge pages, so filling a block takes one page fault per 2 MB
// instead of one per 4 KB where the system has huge pages to give. The pools keep their blocks for
// the life of the process.

#include <cstddef>

namespace nubo::system {

constexpr size_t kLargeBlockBytes = size_t{2} << 20;

// A block of bytes (rounded up to a whole number of 2 MB), zero-filled; none when the system has
// no memory for it.
void* AllocateLargeBlock(size_t bytes);

// Has the system fill in the pages of a block from AllocateLargeBlock now, leaving its bytes as
// they are (safe while other threads use the block); false where the system cannot.
bool PopulateLargeBlock(void* block, size_t bytes);

} // namespace nubo::system
