/*
 * Checks the starting values of a guide and the helpers that lock or clear a pair of guide lists.
 * The lists own their guides through unique_ptr, so a guide is moved in.
 */
#include "core/Guideline.h"

#include <gtest/gtest.h>

namespace unity_GuidelineTest {

TEST(Guideline, NewGuideIsAnUnlockedVisibleBlueHorizontalLine)
{
    CZR_NuboGuideline guide;
    EXPECT_EQ(guide.direction, kGuideHorizontal);
    EXPECT_EQ(guide.x, 0.0);
    EXPECT_EQ(guide.y, 0.0);
    EXPECT_EQ(guide.angle, 0.0);
    EXPECT_EQ(guide.color.kind, ColorValue::KindRgb);
    // A COLORREF is laid out as 0x00BBGGRR, so 0xFF0000 is full blue with no red.
    EXPECT_EQ(guide.color.ToColorref(), 0xFF0000u);
    EXPECT_EQ(guide.color.alpha, 1.0);
    EXPECT_TRUE(guide.name.IsEmpty());
    EXPECT_FALSE(guide.locked);
    EXPECT_TRUE(guide.visible);
}

TEST(Guideline, LockingAndClearingWorkOnBothLists)
{
    GuidelineLists lists;
    lists.horizontal.push_back(std::make_unique<CZR_NuboGuideline>());
    lists.horizontal.push_back(std::make_unique<CZR_NuboGuideline>());
    auto vertical = std::make_unique<CZR_NuboGuideline>();
    vertical->direction = kGuideVertical;
    lists.vertical.push_back(std::move(vertical));

    SetGuidesLocked(lists, true);
    // The list holds pointers because an initializer list copies its elements, and vectors of
    // unique_ptr can't be copied.
    for (const auto* list : {&lists.horizontal, &lists.vertical})
        for (const auto& guide : *list)
            EXPECT_TRUE(guide->locked);
    SetGuidesLocked(lists, false);
    EXPECT_FALSE(lists.vertical[0]->locked);

    ClearGuides(lists);
    EXPECT_TRUE(lists.horizontal.empty());
    EXPECT_TRUE(lists.vertical.empty());
    SetGuidesLocked(lists, true); // empty lists are fine
}

} // namespace unity_GuidelineTest
