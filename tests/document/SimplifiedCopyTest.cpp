#include "operations/simplify/NuboSimplifiedCopy.h"

#include <gtest/gtest.h>

namespace unity_SimplifiedCopyTest {

TEST(SimplifiedCopyTest, NoObjectGivesNone)
{
    EXPECT_EQ(MakeSimplifiedCopy(nullptr, 0.1), nullptr);
}

} // namespace unity_SimplifiedCopyTest
