#include "operations/simplify/NuboSimplifiedCopy.h"

#include <gtest/gtest.h>

TEST(SimplifiedCopyTest, NoObjectGivesNone)
{
    EXPECT_EQ(MakeSimplifiedCopy(nullptr, 0.1), nullptr);
}
