#pragma once
// Shared by the user-interface framework tests: a fresh headless window system per test with the
// program's own resources behind it, language bundles written into the test's folder, and the
// test dialog templates such a bundle carries.

#include "core/FilePath.h"
#include "core/Resources.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowSystem.h"
#include "tests/support/TestSandbox.h"
#include "ui/framework/WindowResourceBridge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace uitest {

// Templates of the tests, kept in the test bundle (the program has only its own).
inline constexpr unsigned kProbeTemplate = 9001;
inline constexpr int kEditId = 1000;
inline constexpr int kButtonId = 1001;
inline constexpr int kSliderId = 1002;
inline constexpr int kStepperId = 1003;

inline const char* ProbeTemplateXml()
{
    return R"(<dialog id="9001" caption="Probe" x="10" y="10" width="200" height="100"
        style="DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU">
  <control class="EDIT" id="1000" text="" x="7" y="7" width="80" height="12" style="WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL"/>
  <control class="BUTTON" id="1001" text="&amp;Press" x="7" y="25" width="50" height="14" style="BS_PUSHBUTTON | WS_TABSTOP"/>
  <control class="msctls_trackbar32" id="1002" text="" x="7" y="45" width="100" height="15" style="WS_TABSTOP"/>
  <control class="msctls_updown32" id="1003" text="" x="110" y="45" width="10" height="15" style="0"/>
  <control class="BUTTON" id="1" text="OK" x="90" y="80" width="50" height="14" style="BS_DEFPUSHBUTTON | WS_TABSTOP"/>
  <control class="BUTTON" id="2" text="Cancel" x="145" y="80" width="50" height="14" style="BS_PUSHBUTTON | WS_TABSTOP"/>
</dialog>)";
}

// The pixels of a window's client area as shown, rows top to bottom.
inline std::vector<COLORREF> ClientPixels(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) {
            COLORREF c = CLR_INVALID;
            GetWindowPixel(window, x, y, &c);
            pixels.push_back(c);
        }
    return pixels;
}

// Writes a language bundle (strings.xml plus the given files, by path inside the bundle) into a
// fresh folder and loads it.
inline bool LoadBundle(const std::map<std::string, std::string>& files)
{
    std::filesystem::path folder = TestFolder() / "bundle";
    std::filesystem::create_directories(folder);
    WriteFileText(folder / "strings.xml",
                  "<?xml version=\"1.0\"?><strings><string id=\"441\">Init Bundle</string></strings>");
    for (const auto& [path, text] : files) {
        std::filesystem::create_directories((folder / path).parent_path());
        WriteFileText(folder / path, text);
    }
    return LoadResourceLibrary(PathOf(folder));
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless = &UseHeadlessBackend();
        FreeResourceLibrary();
        InstallWindowResourceProviders();
    }

    void TearDown() override
    {
        EXPECT_EQ(headless->StarvationCount(), 0) << "a loop ran out of scripted work";
        ResetWindowSystemForTesting();
        FreeResourceLibrary();
        SetResourceProvider(nullptr);
        SetStringProvider(nullptr);
    }

    // A plain top-level window of the test.
    HWND TopLevel(const char16_t* title, int x = 100, int y = 100, int width = 300, int height = 200)
    {
        WNDCLASSEXW existing;
        if (!GetClassInfoExW(nullptr, u"UITESTWND", &existing)) {
            WNDCLASSEXW wc;
            wc.lpfnWndProc = DefWindowProcW;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
            wc.lpszClassName = u"UITESTWND";
            RegisterClassExW(&wc);
        }
        return CreateWindowExW(0, u"UITESTWND", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height, nullptr,
                               nullptr, nullptr, nullptr);
    }

    HeadlessBackend* headless = nullptr;
};

} // namespace uitest
