#include "core/SlotPool.h"
#include "platform/system/LargeBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace unity_SlotPoolTest {

namespace {

TEST(LargeBlock, AlignedZeroedAndRoundedToWholeBlocks)
{
    EXPECT_EQ(nubo::system::AllocateLargeBlock(0), nullptr);
    EXPECT_EQ(nubo::system::AllocateLargeBlock(SIZE_MAX), nullptr);
    for (size_t bytes : {size_t{1}, nubo::system::kLargeBlockBytes, nubo::system::kLargeBlockBytes + 1}) {
        auto* block = static_cast<unsigned char*>(nubo::system::AllocateLargeBlock(bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % nubo::system::kLargeBlockBytes, 0u);
        const size_t whole = (bytes + nubo::system::kLargeBlockBytes - 1) / nubo::system::kLargeBlockBytes *
                             nubo::system::kLargeBlockBytes;
        // The whole rounded size is there to write, and reads as zero before.
        EXPECT_EQ(block[0], 0);
        EXPECT_EQ(block[whole - 1], 0);
        std::memset(block, 0xAB, whole);
        EXPECT_EQ(block[whole - 1], 0xAB);
    }
}

// Filling in a block's pages beforehand (what a growing pool's next slab gets on another thread)
// never changes its bytes, written or not; where the system has no such call, nothing happens.
TEST(LargeBlock, FillingInPagesKeepsTheBytes)
{
    EXPECT_FALSE(nubo::system::PopulateLargeBlock(nullptr, nubo::system::kLargeBlockBytes));
    const size_t bytes = 2 * nubo::system::kLargeBlockBytes;
    auto* block = static_cast<unsigned char*>(nubo::system::AllocateLargeBlock(bytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, bytes / 2);
    nubo::system::PopulateLargeBlock(block, bytes);
    EXPECT_EQ(block[0], 0x5A);
    EXPECT_EQ(block[bytes / 2 - 1], 0x5A);
    EXPECT_EQ(block[bytes / 2], 0);
    EXPECT_EQ(block[bytes - 1], 0);
}

// Records taken on some threads and given back on others are never handed out twice while held,
// and keep what was written into them.
TEST(SlotPool, RecordsCrossThreadsWithoutSharingASlot)
{
    constexpr int kThreads = 4;
    constexpr int kSlots = 20000;
    std::vector<std::vector<unsigned char*>> taken(kThreads);
    std::vector<std::thread> makers;
    for (int t = 0; t < kThreads; ++t)
        makers.emplace_back([&taken, t] {
            for (int i = 0; i < kSlots; ++i) {
                auto* slot =
                    static_cast<unsigned char*>(nubo::TakeSlot(nubo::SlotPoolId::Records, nubo::kRecordSlotBytes));
                std::memset(slot, t + 1, nubo::kRecordSlotBytes);
                taken[t].push_back(slot);
            }
        });
    for (std::thread& maker : makers)
        maker.join();
    std::set<unsigned char*> distinct;
    for (int t = 0; t < kThreads; ++t)
        for (unsigned char* slot : taken[t]) {
            EXPECT_TRUE(distinct.insert(slot).second);
            EXPECT_EQ(slot[0], t + 1);
            EXPECT_EQ(slot[nubo::kRecordSlotBytes - 1], t + 1);
        }
    // Other threads give them back; this thread takes as many again, all distinct.
    std::vector<std::thread> givers;
    for (int t = 0; t < kThreads; ++t)
        givers.emplace_back([&taken, t] {
            for (unsigned char* slot : taken[(t + 1) % kThreads])
                nubo::GiveSlot(nubo::SlotPoolId::Records, nubo::kRecordSlotBytes, slot);
        });
    for (std::thread& giver : givers)
        giver.join();
    std::set<void*> again;
    for (int i = 0; i < kThreads * kSlots; ++i)
        EXPECT_TRUE(again.insert(nubo::TakeSlot(nubo::SlotPoolId::Records, nubo::kRecordSlotBytes)).second);
    for (void* slot : again)
        nubo::GiveSlot(nubo::SlotPoolId::Records, nubo::kRecordSlotBytes, slot);
    nubo::GiveSlot(nubo::SlotPoolId::Records, nubo::kRecordSlotBytes, nullptr);
}

uintptr_t SlabOf(const void* slot)
{
    return reinterpret_cast<uintptr_t>(slot) & ~(uintptr_t{nubo::system::kLargeBlockBytes} - 1);
}

// A closed document's records leave their slabs all free: those slabs go back to the system, while
// a slab with one record still held stays whole, its record untouched.
TEST(SlotPool, SlabsWhoseSlotsAreAllFreeGoBackAndOthersStay)
{
    if (!nubo::SlotPoolsOn())
        GTEST_SKIP() << "records come from the general heap in this build";
    constexpr size_t kSlot = nubo::kRecordSlotBytes;
    const size_t perSlab = nubo::system::kLargeBlockBytes / kSlot;
    nubo::GiveBackEmptySlabs();
    const size_t before = nubo::SlotPoolSlabBytes();
    std::vector<unsigned char*> taken;
    std::set<uintptr_t> slabs;
    for (size_t i = 0; i < 5 * perSlab; ++i) {
        auto* slot = static_cast<unsigned char*>(nubo::TakeSlot(nubo::SlotPoolId::Records, kSlot));
        std::memset(slot, 0x3C, kSlot);
        taken.push_back(slot);
        slabs.insert(SlabOf(slot));
    }
    ASSERT_GE(slabs.size(), 5u);
    const size_t held = nubo::SlotPoolSlabBytes();
    EXPECT_GE(held, before + 4 * nubo::system::kLargeBlockBytes);
    // Nothing is free yet: nothing goes.
    EXPECT_EQ(nubo::GiveBackEmptySlabs(), 0u);
    EXPECT_EQ(nubo::SlotPoolSlabBytes(), held);

    unsigned char* kept = taken[taken.size() / 2];
    for (unsigned char* slot : taken)
        if (slot != kept)
            nubo::GiveSlot(nubo::SlotPoolId::Records, kSlot, slot);
    EXPECT_GE(nubo::GiveBackEmptySlabsIfMuchFreed(), held - before - 2 * nubo::system::kLargeBlockBytes);
    const size_t left = nubo::SlotPoolSlabBytes();
    EXPECT_LE(left, before + nubo::system::kLargeBlockBytes);
    EXPECT_EQ(kept[0], 0x3C);
    EXPECT_EQ(kept[kSlot - 1], 0x3C);
    std::memset(kept, 0x5A, kSlot);

    // One slot freed since the last look: the cheap look leaves its slab for later, the full one
    // gives it back.
    nubo::GiveSlot(nubo::SlotPoolId::Records, kSlot, kept);
    EXPECT_EQ(nubo::GiveBackEmptySlabsIfMuchFreed(), 0u);
    EXPECT_EQ(nubo::SlotPoolSlabBytes(), left);
    nubo::GiveBackEmptySlabs();
    EXPECT_LE(nubo::SlotPoolSlabBytes(), before);

    // The pool grows again from fresh slabs, every slot distinct and writable.
    std::set<void*> again;
    for (size_t i = 0; i < 2 * perSlab; ++i) {
        void* slot = nubo::TakeSlot(nubo::SlotPoolId::Records, kSlot);
        std::memset(slot, 0x11, kSlot);
        EXPECT_TRUE(again.insert(slot).second);
    }
    for (void* slot : again)
        nubo::GiveSlot(nubo::SlotPoolId::Records, kSlot, slot);
    nubo::GiveBackEmptySlabs();
    EXPECT_LE(nubo::SlotPoolSlabBytes(), before);
}

// Slots freed on a thread that still runs wait in that thread's own list, out of reach of the
// sweep: their slabs stay, and the thread takes and writes them again afterwards.
TEST(SlotPool, SlotsWaitingOnAnotherThreadKeepTheirSlabs)
{
    if (!nubo::SlotPoolsOn())
        GTEST_SKIP() << "records come from the general heap in this build";
    constexpr size_t kSlot = nubo::kRecordSlotBytes;
    const size_t count = 2 * nubo::system::kLargeBlockBytes / kSlot;
    std::mutex mutex;
    std::condition_variable changed;
    int stage = 0;
    auto waitFor = [&](int wanted) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stage >= wanted; });
    };
    auto advance = [&](int to) {
        std::lock_guard<std::mutex> lock(mutex);
        stage = to;
        changed.notify_all();
    };
    bool distinct = true;
    nubo::GiveBackEmptySlabs();
    std::thread worker([&] {
        std::vector<void*> slots;
        for (size_t i = 0; i < count; ++i)
            slots.push_back(nubo::TakeSlot(nubo::SlotPoolId::Records, kSlot));
        for (void* slot : slots)
            nubo::GiveSlot(nubo::SlotPoolId::Records, kSlot, slot);
        advance(1);
        waitFor(2);
        std::set<void*> again;
        for (size_t i = 0; i < count; ++i) {
            void* slot = nubo::TakeSlot(nubo::SlotPoolId::Records, kSlot);
            std::memset(slot, 0x77, kSlot);
            distinct = again.insert(slot).second && distinct;
        }
        for (void* slot : again)
            nubo::GiveSlot(nubo::SlotPoolId::Records, kSlot, slot);
    });
    waitFor(1);
    const size_t held = nubo::SlotPoolSlabBytes();
    EXPECT_EQ(nubo::GiveBackEmptySlabs(), 0u);
    EXPECT_EQ(nubo::SlotPoolSlabBytes(), held);
    advance(2);
    worker.join();
    EXPECT_TRUE(distinct);
    // The thread ended and handed its slots on: now they go.
    nubo::GiveBackEmptySlabs();
    EXPECT_LT(nubo::SlotPoolSlabBytes(), held);
}

} // namespace

} // namespace unity_SlotPoolTest
