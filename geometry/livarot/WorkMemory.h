#pragma once
// Memory for the sweep's large arrays. A sweep over a big page fills tens of megabytes of point and
// edge records, and fresh memory from the system costs a page fault per page on first touch: the
// blocks that a finished sweep gives back are kept by the thread (up to a bound) and handed to the
// next sweep, whose arrays then reuse pages already mapped.

#include <cstddef>
#include <vector>

// A block of at least bytes; blocks below a size not worth keeping come from operator new.
void* TakeWorkBlock(size_t bytes);
// Gives back a block from TakeWorkBlock, with the size it was asked for.
void ReturnWorkBlock(void* block, size_t bytes);
// Bytes the calling thread keeps in reserve; for tests.
size_t KeptWorkBytes();

template <typename T> struct WorkAllocator {
    using value_type = T;
    WorkAllocator() = default;
    template <typename U> WorkAllocator(const WorkAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(TakeWorkBlock(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { ReturnWorkBlock(p, n * sizeof(T)); }
    template <typename U> bool operator==(const WorkAllocator<U>&) const noexcept { return true; }
};

template <typename T> using WorkVector = std::vector<T, WorkAllocator<T>>;
