// Keys and text: GDK key values to virtual keys, typed text to characters, UTF-8 and UTF-16.

#include "platform/gtk/GtkInternal.h"

#include "platform/window/Input.h"
#include "platform/window/WindowConstants.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

namespace nubogtk {

namespace {

// Keys the window system has no constant for.
constexpr int kPacketKey = 0xE7; // carries typed text that no key stands for

// Rows are searched from the top and the first match wins, so a key value belongs here once, while
// many key values may share one virtual key. A row must not use 0 as its virtual key, because the
// lookup returns 0 for "not found".
struct KeyRow {
    unsigned keyval;
    int vk;
};

// Key values whose virtual key is not a letter, digit or function key. Shifted US symbols map to
// the key that types them, so a key press reports the same key whatever Shift does.
constexpr KeyRow kKeys[] = {
    {GDK_KEY_space, VK_SPACE},
    {GDK_KEY_Return, VK_RETURN},
    {GDK_KEY_KP_Enter, VK_RETURN},
    {GDK_KEY_ISO_Enter, VK_RETURN},
    {GDK_KEY_BackSpace, VK_BACK},
    {GDK_KEY_Tab, VK_TAB},
    {GDK_KEY_ISO_Left_Tab, VK_TAB},
    {GDK_KEY_KP_Tab, VK_TAB},
    {GDK_KEY_Escape, VK_ESCAPE},
    {GDK_KEY_Delete, VK_DELETE},
    {GDK_KEY_KP_Delete, VK_DELETE},
    {GDK_KEY_Insert, VK_INSERT},
    {GDK_KEY_KP_Insert, VK_INSERT},
    {GDK_KEY_Home, VK_HOME},
    {GDK_KEY_KP_Home, VK_HOME},
    {GDK_KEY_End, VK_END},
    {GDK_KEY_KP_End, VK_END},
    {GDK_KEY_Page_Up, VK_PRIOR},
    {GDK_KEY_KP_Page_Up, VK_PRIOR},
    {GDK_KEY_Page_Down, VK_NEXT},
    {GDK_KEY_KP_Page_Down, VK_NEXT},
    {GDK_KEY_Left, VK_LEFT},
    {GDK_KEY_KP_Left, VK_LEFT},
    {GDK_KEY_Up, VK_UP},
    {GDK_KEY_KP_Up, VK_UP},
    {GDK_KEY_Right, VK_RIGHT},
    {GDK_KEY_KP_Right, VK_RIGHT},
    {GDK_KEY_Down, VK_DOWN},
    {GDK_KEY_KP_Down, VK_DOWN},
    {GDK_KEY_KP_Begin, VK_CLEAR},
    {GDK_KEY_Clear, VK_CLEAR},
    {GDK_KEY_Shift_L, VK_SHIFT},
    {GDK_KEY_Shift_R, VK_SHIFT},
    {GDK_KEY_Control_L, VK_CONTROL},
    {GDK_KEY_Control_R, VK_CONTROL},
    {GDK_KEY_Alt_L, VK_MENU},
    {GDK_KEY_Alt_R, VK_MENU},
    {GDK_KEY_Meta_L, VK_MENU},
    {GDK_KEY_Meta_R, VK_MENU},
    {GDK_KEY_Super_L, VK_LWIN},
    {GDK_KEY_Super_R, VK_RWIN},
    {GDK_KEY_Menu, VK_APPS},
    {GDK_KEY_Caps_Lock, VK_CAPITAL},
    {GDK_KEY_Num_Lock, VK_NUMLOCK},
    {GDK_KEY_Scroll_Lock, VK_SCROLL},
    {GDK_KEY_Pause, VK_PAUSE},
    {GDK_KEY_Break, VK_CANCEL},
    {GDK_KEY_Print, VK_SNAPSHOT},
    {GDK_KEY_Help, VK_HELP},
    {GDK_KEY_KP_Multiply, VK_MULTIPLY},
    {GDK_KEY_KP_Add, VK_ADD},
    {GDK_KEY_KP_Subtract, VK_SUBTRACT},
    {GDK_KEY_KP_Decimal, VK_DECIMAL},
    {GDK_KEY_KP_Separator, VK_SEPARATOR},
    {GDK_KEY_KP_Divide, VK_DIVIDE},
    {GDK_KEY_semicolon, VK_OEM_1},
    {GDK_KEY_colon, VK_OEM_1},
    {GDK_KEY_equal, VK_OEM_PLUS},
    {GDK_KEY_plus, VK_OEM_PLUS},
    {GDK_KEY_comma, VK_OEM_COMMA},
    {GDK_KEY_less, VK_OEM_COMMA},
    {GDK_KEY_minus, VK_OEM_MINUS},
    {GDK_KEY_underscore, VK_OEM_MINUS},
    {GDK_KEY_period, VK_OEM_PERIOD},
    {GDK_KEY_greater, VK_OEM_PERIOD},
    {GDK_KEY_slash, VK_OEM_2},
    {GDK_KEY_question, VK_OEM_2},
    {GDK_KEY_grave, VK_OEM_3},
    {GDK_KEY_asciitilde, VK_OEM_3},
    {GDK_KEY_dead_grave, VK_OEM_3},
    {GDK_KEY_bracketleft, VK_OEM_4},
    {GDK_KEY_braceleft, VK_OEM_4},
    {GDK_KEY_backslash, VK_OEM_5},
    {GDK_KEY_bar, VK_OEM_5},
    {GDK_KEY_bracketright, VK_OEM_6},
    {GDK_KEY_braceright, VK_OEM_6},
    {GDK_KEY_apostrophe, VK_OEM_7},
    {GDK_KEY_quotedbl, VK_OEM_7},
    {GDK_KEY_dead_acute, VK_OEM_7},
    {GDK_KEY_exclam, '1'},
    {GDK_KEY_at, '2'},
    {GDK_KEY_numbersign, '3'},
    {GDK_KEY_dollar, '4'},
    {GDK_KEY_percent, '5'},
    {GDK_KEY_asciicircum, '6'},
    {GDK_KEY_ampersand, '7'},
    {GDK_KEY_asterisk, '8'},
    {GDK_KEY_parenleft, '9'},
    {GDK_KEY_parenright, '0'},
};

// Expects a Unicode scalar value: nothing here rejects surrogates or values past 0x10FFFF, so the
// caller replaces those first. The lead byte carries the top bits and each following byte six
// more; U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Expects a value up to 0x10FFFF that is no surrogate; Utf16 checks both before it calls.
void AppendUtf16(std::u16string& out, uint32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // Taking off 0x10000 leaves at most 20 bits, ten for each half of the pair. U+1F600 leaves
        // 0xF600, which gives D83D and DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

} // namespace

std::string Utf8(std::u16string_view text)
{
    std::string out;
    // A lower bound only: a unit outside ASCII takes more than one byte, so the string may still
    // grow.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // The length test comes before the look at the next unit. A high surrogate at the very end
        // therefore falls through to the branch below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low half is used up here; left in place, it would be met again as unpaired and
            // add a U+FFFD.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input, since no byte yields more than one unit: four bytes make at most a
    // surrogate pair, and a bad byte makes one U+FFFD.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // The number of bytes that must follow this lead byte. -1 marks a byte that can't start a
        // character: a continuation byte (80 to BF) or F8 and above.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // A sequence cut off by the end of the text is bad, and the loop below then reads nothing
        // past the end.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (n & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are bad bytes too.
        static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // Testing ok first also keeps an extra of -1 from indexing the table. C0 AF decodes to
        // 0x2F, below the two-byte minimum of 0x80, so it is refused.
        if (ok && (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            out += u'\uFFFD';
            // Only one byte is skipped, so a good character right after a broken one survives: E2
            // 82 41 gives two U+FFFD and then "A".
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

int VirtualKeyForKeyval(unsigned keyval)
{
    // Both cases of a letter give the same key, as virtual keys for letters are the capital's
    // character code.
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return static_cast<int>('A' + (keyval - GDK_KEY_a));
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return static_cast<int>('A' + (keyval - GDK_KEY_A));
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return static_cast<int>('0' + (keyval - GDK_KEY_0));
    // Keypad digits stay apart from the digits of the main row.
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return static_cast<int>(VK_NUMPAD0 + (keyval - GDK_KEY_KP_0));
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
        return static_cast<int>(VK_F1 + (keyval - GDK_KEY_F1));
    for (const KeyRow& row : kKeys)
        if (row.keyval == keyval)
            return row.vk;
    return 0;
}

int VirtualKeyForKeycode(unsigned hardwareKeycode)
{
    // Without an open display there is no keymap to ask, and the key counts as unknown.
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return 0;
    GdkKeymap* keymap = gdk_keymap_get_for_display(display);
    GdkKeymapKey* keys = nullptr;
    guint* keyvals = nullptr;
    gint count = 0;
    if (!gdk_keymap_get_entries_for_keycode(keymap, hardwareKeycode, &keys, &keyvals, &count))
        return 0;
    // The first layout that gives the key a letter, digit or named key decides.
    int vk = 0;
    // The entries cover the key's layouts and shift levels. With a Russian layout ahead of a US
    // one, the Cyrillic values give 0 and the search goes on to "a", which gives 'A'.
    for (gint i = 0; i < count && !vk; ++i)
        vk = VirtualKeyForKeyval(keyvals[i]);
    // Both arrays belong to the caller once the lookup succeeds.
    g_free(keys);
    g_free(keyvals);
    return vk;
}

void InjectText(std::string_view utf8)
{
    // A character beyond U+FFFF goes out as two key strokes, one for each surrogate, so the
    // receiver has to join them. Empty text sends nothing.
    for (char16_t unit : Utf16(utf8)) {
        InjectKey(kPacketKey, true, unit);
        // Each press is released before the next unit, so the packet key is never left held down.
        InjectKey(kPacketKey, false);
    }
}

} // namespace nubogtk
