#pragma once
// Fixed-size slots for the records the program makes and deletes by the hundred thousand (path
// nodes, sub-paths, shapes): a class hands its operator new and delete to one pool here instead of
// the general heap. Each thread takes slots from its own free list, then from the slab it is
// carving; a freed slot goes to the list of the thread that frees it. Lists grown past a bound, and
// whatever a thread holds when it ends, go to the pool's shared list under a lock, where the other
// threads take batches from. Slabs are 2 MB blocks of the system's, filled with one page fault where
// huge pages are to be had. Freed slots wait for the next records; a slab whose slots are all free
// goes back to the system only when empty slabs are looked for (a document closing), since
// telling that a slab is empty costs a walk over the free slots that the taking and giving of a
// slot must not pay. A pool that keeps growing has its next slab filled in beforehand on a thread
// of its own. Safe on any thread.
//
// Under AddressSanitizer the pools are off and every record comes from the general heap, so that
// misuse is still caught.

#include <cstddef>

namespace nubo {

// One pool per kind of record, each always asked for the same slot size.
enum class SlotPoolId { PathNodes = 0, Records = 1, SubPaths = 2, Groups = 3 };

// The slot size of the records pool, which shapes and parsed SVG elements share: an import frees
// each element once its shape is made, and the shape takes the element's slot.
constexpr size_t kRecordSlotBytes = 640;

// A slot of slotSize bytes (at least a pointer, at most 64 KB) from the pool; throws std::bad_alloc
// when the system has no memory.
void* TakeSlot(SlotPoolId pool, size_t slotSize);
// Gives back a slot TakeSlot gave for the same pool and size; null is ignored.
void GiveSlot(SlotPoolId pool, size_t slotSize, void* slot) noexcept;
// False when records come from the general heap (under AddressSanitizer).
bool SlotPoolsOn();

// Gives the system back every slab, of every pool, whose slots are all free; answers the bytes
// given back. Slots in the own lists of other running threads count as held, so their slabs stay
// until those threads end or pass them on. Takes time in proportion to the free slots.
size_t GiveBackEmptySlabs();
// The same for the pools that had at least a slab's worth of slots freed since they were last
// looked at, and nearly free otherwise: for moments that free much or little, such as a
// document's pages going. Slabs left nearly empty by a few frees go at a later look.
size_t GiveBackEmptySlabsIfMuchFreed();
// The bytes of the slabs the pools carve their slots from (without a growing pool's next slab).
size_t SlotPoolSlabBytes();

// The operator new and delete of a record class in the records pool: a record of size bytes gets a
// record slot, a larger one (a derived kind) the general heap, as does every record while the pools
// are off, so that overruns are still caught then.
void* TakeRecord(size_t size);
void GiveRecord(void* record, size_t size) noexcept;

// The slot size of the groups pool: a group is a record with a little more, and a project of many
// small groups would otherwise take each from the general heap, one page fault at a time.
constexpr size_t kGroupSlotBytes = 672;

// The same pair for group records, in the groups pool.
void* TakeGroupRecord(size_t size);
void GiveGroupRecord(void* record, size_t size) noexcept;

} // namespace nubo
