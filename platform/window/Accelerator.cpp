// Accelerator tables.

#include "platform/window/Accelerator.h"

#include "platform/window/MessageLoop.h"
#include "platform/window/ResourceXml.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowInternal.h"
#include "platform/window/WindowResources.h"

using namespace winsys;

namespace {

// Turns keyboard messages into commands by matching them against tables kept behind HACCEL
// handles. LoadAcceleratorsW passes resource bytes through ParseAcceleratorTableXml to
// CreateAcceleratorTableW, the one place where a table enters the shared handle table; copying,
// translating and destroying look the handle up there. A table is not changed once inserted. A
// result of 1 from TranslateAcceleratorW means the command was already sent, so the message loop
// should not dispatch that message as well.
constexpr int kMaxEntries = 4096;

struct Table {
    std::vector<ACCEL> entries;
};

HandleTable<Table>& Tables()
{
    static HandleTable<Table> table;
    return table;
}

// Splits at each bar and trims spaces, so "Shift | Control" gives FSHIFT and then FSHIFT |
// FCONTROL. Empty pieces are skipped, names are case-sensitive, and an unknown name fails with
// flags possibly half filled.
bool ParseModifiers(std::string_view text, BYTE& flags)
{
    flags = 0;
    while (!text.empty()) {
        size_t bar = text.find('|');
        std::string_view token = text.substr(0, bar);
        while (!token.empty() && token.front() == ' ')
            token.remove_prefix(1);
        while (!token.empty() && token.back() == ' ')
            token.remove_suffix(1);
        if (token == "Control" || token == "Ctrl")
            flags |= FCONTROL;
        else if (token == "Shift")
            flags |= FSHIFT;
        else if (token == "Alt")
            flags |= FALT;
        else if (!token.empty())
            return false;
        if (bar == std::string_view::npos)
            break;
        text.remove_prefix(bar + 1);
    }
    return true;
}

} // namespace

// All or nothing: entries collect in a local vector and out is written only at the end, so one bad
// accel element leaves the caller's vector as it was.
bool ParseAcceleratorTableXml(std::string_view xml, unsigned id, std::vector<ACCEL>& out)
{
    XmlNode root;
    if (!ParseXml(xml, root, nullptr))
        return false;
    const XmlNode* t = FindResourceElement(root, "accelerators", id);
    if (!t)
        return false;
    std::vector<ACCEL> entries;
    for (const XmlNode& a : t->children) {
        if (a.name != "accel")
            continue;
        // The same limit CreateAcceleratorTableW applies, so a table that parses is never refused
        // there for its size.
        if (static_cast<int>(entries.size()) >= kMaxEntries)
            return false;
        ACCEL e;
        long long command;
        const std::string* commandText = a.Attribute("command");
        if (!commandText || !ParseIntText(*commandText, command) || command < 0 || command > 0xFFFF)
            return false;
        e.cmd = static_cast<WORD>(command);
        const std::string* key = a.Attribute("key");
        const std::string* ch = a.Attribute("char");
        const std::string* modifiers = a.Attribute("modifiers");
        BYTE flags = 0;
        if (modifiers && !ParseModifiers(*modifiers, flags))
            return false;
        // When an element carries both key and char, key wins and char is not looked at.
        if (key) {
            if (!ParseVirtualKeyText(*key, e.key))
                return false;
            e.fVirt = static_cast<BYTE>(FVIRTKEY | flags);
        } else if (ch) {
            std::u16string c = FromUtf8(*ch);
            // One UTF-16 unit is all an entry can hold, so an empty string or a character that
            // needs a surrogate pair is refused.
            if (c.size() != 1)
                return false;
            e.key = c[0];
            // Shift and Control are dropped because the typed character already reflects them;
            // only Alt still matters when matching.
            e.fVirt = static_cast<BYTE>(flags & FALT);
        } else {
            return false;
        }
        entries.push_back(e);
    }
    out = std::move(entries);
    return true;
}

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name)
{
    // Only numeric resource names are supported; a string name fails here.
    if (!name || !IS_INTRESOURCE(name))
        return nullptr;
    std::string bytes;
    std::vector<ACCEL> entries;
    if (!LoadResourceBytes(instance, kResourceTypeAccelerators, ResourceNumber(name), bytes) ||
        !ParseAcceleratorTableXml(bytes, ResourceNumber(name), entries))
        return nullptr;
    return CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
}

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count)
{
    // A count of zero is valid, even with null entries, and yields a handle to an empty table.
    if (count < 0 || count > kMaxEntries || (count > 0 && !entries))
        return nullptr;
    auto t = std::make_shared<Table>();
    t->entries.assign(entries, entries + count);
    return reinterpret_cast<HACCEL>(Tables().Insert(t));
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    return Tables().Remove(reinterpret_cast<uintptr_t>(table)) ? TRUE : FALSE;
}

int CopyAcceleratorTableW(HACCEL table, ACCEL* entries, int capacity)
{
    auto t = Tables().Get(reinterpret_cast<uintptr_t>(table));
    if (!t)
        return 0;
    // With no buffer the call reports how many entries the table holds, so callers can size one.
    if (!entries)
        return static_cast<int>(t->entries.size());
    int n = std::min<int>(capacity, static_cast<int>(t->entries.size()));
    for (int i = 0; i < n; ++i)
        entries[i] = t->entries[static_cast<size_t>(i)];
    return n;
}

int TranslateAcceleratorW(HWND hwnd, HACCEL table, MSG* msg)
{
    if (!msg || !IsWindow(hwnd))
        return 0;
    auto t = Tables().Get(reinterpret_cast<uintptr_t>(table));
    if (!t)
        return 0;
    UINT m = msg->message;
    bool keyDown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    bool character = m == WM_CHAR || m == WM_SYSCHAR;
    if (!keyDown && !character)
        return 0;
    // GetKeyState sets the high bit of its result while a key is down, which makes the value
    // negative.
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    bool alt = GetKeyState(VK_MENU) < 0;
    for (const ACCEL& e : t->entries) {
        bool match;
        if (e.fVirt & FVIRTKEY) {
            // Modifiers must be equal, not merely included: an entry for Control+Z does not fire
            // while Shift is held too.
            match = keyDown && e.key == msg->wParam && ((e.fVirt & FSHIFT) != 0) == shift &&
                    ((e.fVirt & FCONTROL) != 0) == control && ((e.fVirt & FALT) != 0) == alt;
        } else {
            // For typed characters Alt is read from the message kind, since Alt turns WM_CHAR into
            // WM_SYSCHAR.
            match = character && e.key == msg->wParam && ((e.fVirt & FALT) != 0) == (m == WM_SYSCHAR);
        }
        if (match) {
            // The high word 1 tells the receiver that an accelerator was the source: command 57643
            // (0xE12B) arrives as wParam 0x1E12B. The first matching entry wins.
            SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(e.cmd, 1), 0);
            return 1;
        }
    }
    return 0;
}
