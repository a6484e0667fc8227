#include "core/SlotPool.h"
#include "platform/system/LargeBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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
                auto* slot = static_cast<unsigned char*>(nubo::TakeSlot(nubo::SlotPoolId::Records, nubo::kRecordSlotBytes));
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

} // namespace

} // namespace unity_SlotPoolTest
