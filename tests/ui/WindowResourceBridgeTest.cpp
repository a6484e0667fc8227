#include "ui/framework/WindowResourceBridge.h"

#include "core/Resources.h"
#include "platform/window/WindowResources.h"

#include <gtest/gtest.h>

TEST(WindowResourceBridge, WindowSystemReadsTheProgramsResources)
{
    InstallWindowResourceProviders();

    std::u16string expected;
    ASSERT_TRUE(FindStringTableEntry(995, expected));
    std::u16string text;
    EXPECT_TRUE(LoadStringResource(995, text));
    EXPECT_EQ(text, expected);
    EXPECT_FALSE(LoadStringResource(4000000000u, text));

    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_TRUE(LoadRawResource("GFXX", 498, data, &size));
    std::string bytes;
    EXPECT_TRUE(LoadResourceBytes("GFXX", 498, bytes));
    EXPECT_EQ(bytes.size(), size);
    EXPECT_FALSE(LoadResourceBytes("DIALOG", 4000000000u, bytes));

    SetResourceProvider(nullptr);
    SetStringProvider(nullptr);
}
