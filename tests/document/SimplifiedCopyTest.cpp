#include "operations/simplify/NuboSimplifiedCopy.h"

#include <gtest/gtest.h>

TEST(SimplifiedCopyTest, WaitsForTheLivarotShape)
{
    EXPECT_EQ(MakeSimplifiedCopy(nullptr, 0.1), nullptr);
}
