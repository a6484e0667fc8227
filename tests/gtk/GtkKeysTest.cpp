// Key values to virtual keys, and the text conversions at the desktop's edge. No display needed.

#include "platform/gtk/GtkInternal.h"
#include "platform/window/WindowConstants.h"

#include <gtest/gtest.h>

namespace unity_GtkKeysTest {

using namespace nubogtk;

TEST(GtkKeys, KeyValuesGiveTheKeysTheProgramKnows)
{
    // X key symbols (the values GDK uses).
    struct Case {
        unsigned keyval;
        int vk;
    } cases[] = {
        {0x61, 'A'},
        {0x41, 'A'},
        {0x7A, 'Z'},
        {0x30, '0'},
        {0x21, '1'},
        {0x28, '9'},
        {0xFFB5, VK_NUMPAD0 + 5},
        {0xFFBE, VK_F1},
        {0xFFC9, VK_F12},
        {0xFFD5, VK_F1 + 23},
        {0xFF0D, VK_RETURN},
        {0xFF8D, VK_RETURN},
        {0xFF08, VK_BACK},
        {0xFF09, VK_TAB},
        {0xFE20, VK_TAB},
        {0xFF1B, VK_ESCAPE},
        {0xFFFF, VK_DELETE},
        {0xFF51, VK_LEFT},
        {0xFF96, VK_LEFT},
        {0xFF55, VK_PRIOR},
        {0xFFE1, VK_SHIFT},
        {0xFFE4, VK_CONTROL},
        {0xFFE9, VK_MENU},
        {0xFFE5, VK_CAPITAL},
        {0x2C, VK_OEM_COMMA},
        {0x3C, VK_OEM_COMMA},
        {0x2D, VK_OEM_MINUS},
        {0x3D, VK_OEM_PLUS},
        {0x2F, VK_OEM_2},
        {0x5B, VK_OEM_4},
        {0x27, VK_OEM_7},
        {0x60, VK_OEM_3},
        {0xFFAB, VK_ADD},
        {0xFFAF, VK_DIVIDE},
        {0xE9, 0}, // é: typed text, no key of its own
        {0xFE03, 0}, // AltGr is a level shift, not a key the program sees
        {0x6C1, 0}, // a Cyrillic letter: the key code decides instead
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyForKeyval(c.keyval), c.vk) << std::hex << c.keyval;
}

TEST(GtkText, Utf8AndUtf16RoundTripAndRepairBadInput)
{
    std::u16string text = u"a\u00E9\u20AC\U0001F600z";
    EXPECT_EQ(Utf8(text), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    EXPECT_EQ(Utf16(Utf8(text)), text);
    // A lone surrogate and bad bytes become the replacement character, nothing is dropped silently.
    EXPECT_EQ(Utf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf16("\xFFx"), u"\uFFFDx");
    EXPECT_EQ(Utf16("\xC3"), u"\uFFFD"); // cut short
    EXPECT_EQ(Utf16("\xC0\xAF"), u"\uFFFD\uFFFD"); // overlong
    EXPECT_EQ(Utf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD"); // an encoded surrogate
}

} // namespace unity_GtkKeysTest
