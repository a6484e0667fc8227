/*
 * The window procedures here append what they receive to one shared log, which the fixture empties
 * before each test and can filter by window and message. SetUp puts the back end in place first,
 * then the providers, then the two window classes whose names the tests pass when creating
 * windows. A test that counts messages clears the log again once its windows exist, so that
 * creation traffic does not count.
 */
#pragma once
// Shared fixture of the window-system tests: a fresh headless back end per test, the resources of
// tests/data/window, a recording window class and a field control that behaves like an edit box
// towards the dialog manager.

#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/TestPaths.h"

namespace wintest {

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The static sits in an inline function, so all source files including this header share one log.
inline std::vector<Logged>& Log()
{
    static std::vector<Logged> log;
    return log;
}

// Messages worth recording (not the chatter of painting and hit testing).
inline bool Interesting(UINT m)
{
    switch (m) {
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
    case WM_GETDLGCODE:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_GETFONT:
    case WM_SETFONT:
        return false;
    default:
        return true;
    }
}

inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the default handling, so a message sent from inside that handling lands
    // after the one that caused it.
    if (Interesting(message))
        Log().push_back(Logged{hwnd, message, wParam, lParam});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Behaves like an edit box: takes the focus on a click, wants characters, reports EN_KILLFOCUS.
inline LRESULT FieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (Interesting(message))
        Log().push_back(Logged{hwnd, message, wParam, lParam});
    switch (message) {
    case WM_GETDLGCODE:
        // DLGC_WANTTAB is absent, so Tab stays with the dialog manager and still moves the focus.
        return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_KILLFOCUS:
        // The low word of wParam carries the control id, cut to 16 bits, and the high word the
        // notification: id 5 gives 0x02000005.
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), EN_KILLFOCUS),
                     reinterpret_cast<LPARAM>(hwnd));
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

inline std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string TestResourcesXml()
{
    return ReadFile(std::string(NUBO_TEST_DATA_DIR) + "/window/test_resources.xml");
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless = &UseHeadlessBackend();
        Log().clear();
        std::string xml = TestResourcesXml();
        // The lambda keeps its own copy of the XML because it is called after SetUp has returned.
        // It answers every request with the same bytes.
        SetResourceProvider([xml](const char*, unsigned, std::string& bytes) {
            bytes = xml;
            return true;
        });
        SetStringProvider(nullptr);
        SetButtonTextProvider(nullptr);
        WNDCLASSEXW wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordingProc;
        // Win32 takes a system colour index plus one as a class brush, which keeps index 0 apart
        // from a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = u"TESTWND";
        RegisterClassExW(&wc);
        WNDCLASSEXW field;
        field.lpfnWndProc = FieldProc;
        field.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
        field.lpszClassName = u"TESTFIELD";
        RegisterClassExW(&field);
    }

    void TearDown() override
    {
        // Read before the reset below, while the back end holding the count is still in place.
        EXPECT_EQ(headless->StarvationCount(), 0) << "a loop ran out of scripted work";
        ResetWindowSystemForTesting();
        SetResourceProvider(nullptr);
    }

    HWND TopLevel(const char16_t* title, int x, int y, int w, int h, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE)
    {
        return CreateWindowExW(0, u"TESTWND", title, style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    }

    // WS_CHILD is added to whatever style is passed, and the id travels in the menu argument, as
    // Win32 expects for child windows.
    HWND Child(HWND parent, const char16_t* cls, int id, int x, int y, int w, int h, DWORD style = WS_VISIBLE)
    {
        return CreateWindowExW(0, cls, u"", WS_CHILD | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }

    // Returns copies, so a result stays usable after the log grows or is cleared.
    std::vector<Logged> Messages(HWND hwnd, UINT message) const
    {
        std::vector<Logged> out;
        for (const Logged& l : Log())
            if (l.hwnd == hwnd && l.message == message)
                out.push_back(l);
        return out;
    }

    HeadlessBackend* headless = nullptr;
};

} // namespace wintest
