#include "ui/framework/WindowResourceBridge.h"

#include "core/FilePath.h"
#include "core/Resources.h"
#include "platform/window/WindowResources.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace unity_WindowResourceBridgeTest {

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

TEST(WindowResourceBridge, LookupsInOneModuleSeeOnlyThatModule)
{
    InstallWindowResourceProviders();
    std::filesystem::path folder = TestFolder() / "bundle";
    std::filesystem::create_directories(folder / "DIALOG");
    WriteFileText(folder / "strings.xml", "<strings><string id=\"995\">Bundle text</string></strings>");
    WriteFileText(folder / "DIALOG" / "208.xml", "<dialog id=\"208\" caption=\"bundle\" width=\"10\" height=\"10\"/>");
    WriteFileText(folder / "DIALOG" / "9100.xml", "<dialog id=\"9100\" width=\"10\" height=\"10\"/>");

    std::string bytes;
    EXPECT_EQ(LanguageResourceModule(), nullptr);
    EXPECT_EQ(PreferredResourceModule(), ProgramResourceModule());
    ASSERT_TRUE(LoadResourceLibrary(PathOf(folder)));
    HINSTANCE language = LanguageResourceModule();
    ASSERT_NE(language, nullptr);
    EXPECT_NE(language, ProgramResourceModule());
    EXPECT_EQ(PreferredResourceModule(), language);

    struct Case {
        HINSTANCE module;
        unsigned id;
        bool found;
        bool fromBundle;
    };
    const Case cases[] = {
        {language, 208, true, true},
        {language, 214, false, false},
        {language, 9100, true, true},
        {ProgramResourceModule(), 208, true, false},
        {ProgramResourceModule(), 9100, false, false},
        {nullptr, 208, true, true},
        {nullptr, 214, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadResourceBytes(c.module, "DIALOG", c.id, bytes), c.found) << c.id;
        if (c.found) {
            EXPECT_EQ(bytes.find("caption=\"bundle\"") != std::string::npos || c.id == 9100, c.fromBundle) << c.id;
        }
    }
    std::u16string text;
    EXPECT_TRUE(LoadStringResource(995, text));
    EXPECT_EQ(text, u"Bundle text");

    FreeResourceLibrary();
    EXPECT_EQ(LanguageResourceModule(), nullptr);
    EXPECT_FALSE(LoadResourceBytes(language, "DIALOG", 208, bytes)) << "no bundle: the language module is empty";
    SetResourceProvider(nullptr);
    SetStringProvider(nullptr);
}

} // namespace unity_WindowResourceBridgeTest
