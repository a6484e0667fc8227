#pragma once
// What the tests of the standard controls share: a recording parent window and the
// notifications it received, clicks and keys that run to completion, and the templates of
// tests/data/window/controls_basic.xml.

#include "WindowTestSupport.h"

#include <string>
#include <utility>
#include <vector>
#include "tests/support/TestPaths.h"

namespace wintest {

inline std::string ControlsBasicXml()
{
    return ReadFile(std::string(NUBO_TEST_DATA_DIR) + "/window/controls_basic.xml");
}

class ControlsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        parent = TopLevel(u"Controls", 100, 100, 400, 300);
        PumpMessagesUntilIdle();
    }

    HWND Make(const char16_t* cls, int id, DWORD style, int x, int y, int w, int h, const char16_t* text = u"",
              DWORD exStyle = 0)
    {
        HWND c = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(c, nullptr);
        return c;
    }

    // The notification codes the parent received from the control with this id, in order.
    std::vector<WORD> Notes(int id, HWND to = nullptr) const
    {
        std::vector<WORD> out;
        for (const Logged& l : Log())
            if (l.hwnd == (to ? to : parent) && l.message == WM_COMMAND && LOWORD(l.wParam) == id)
                out.push_back(HIWORD(l.wParam));
        return out;
    }

    // Scroll requests (code, position) a window received.
    std::vector<std::pair<WORD, int>> Scrolls(HWND to, UINT message) const
    {
        std::vector<std::pair<WORD, int>> out;
        for (const Logged& l : Log())
            if (l.hwnd == to && l.message == message)
                out.emplace_back(LOWORD(l.wParam), static_cast<int>(static_cast<SHORT>(HIWORD(l.wParam))));
        return out;
    }

    void ClearLog() { Log().clear(); }

    // A click that is never taken for the second half of a double click.
    void ClickAt(HWND hwnd, POINT client)
    {
        headless->AdvanceClock(1000);
        headless->Click(hwnd, client);
        PumpMessagesUntilIdle();
    }

    void Type(std::u16string_view text)
    {
        headless->TypeText(text);
        PumpMessagesUntilIdle();
    }

    void Press(int key, std::initializer_list<int> modifiers = {})
    {
        headless->PressKey(key, modifiers);
        PumpMessagesUntilIdle();
    }

    HWND parent = nullptr;
};

// The window text, read through WM_GETTEXT as the program reads it.
inline std::u16string TextOf(HWND hwnd)
{
    return GetWindowTextString(hwnd);
}

} // namespace wintest
