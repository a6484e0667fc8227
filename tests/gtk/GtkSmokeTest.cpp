// The GTK back end on a private X server: windows show on the screen, and pointer, wheel, keys and
// typed text made by xdotool come back as the window system's messages to the right window.

#include "GtkTestSupport.h"

#include "platform/gtk/GtkDesktop.h"
#include "platform/window/WindowSystem.h"

#include <fstream>
#include <string>
#include <vector>

namespace unity_GtkSmokeTest {

using namespace gtktest;

namespace {

constexpr int kWaitMs = 10000;
constexpr COLORREF kParentColor = RGB(0x20, 0x60, 0xA0);
constexpr int kButtonId = 1001;

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    SHORT control; // GetKeyState(VK_CONTROL) when the message came
};

std::vector<Seen>& Log()
{
    static std::vector<Seen> log;
    return log;
}

bool Recorded(UINT m)
{
    return m == WM_COMMAND || m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_MOUSEWHEEL ||
           m == WM_MOUSEHWHEEL || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_SYSKEYDOWN || m == WM_SYSCHAR;
}

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (Recorded(message))
        Log().push_back(Seen{hwnd, message, wParam, lParam, GetKeyState(VK_CONTROL)});
    if (message == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class GtkSmoke : public ::testing::Test {
protected:
    void SetUp() override { Log().clear(); }

    void TearDown() override
    {
        if (IsWindow(m_parent))
            DestroyWindow(m_parent);
        if (GtkBackendRunning())
            PumpFor(20);
    }

    // A top-level window at a known place with one push button in it, shown and drawn on screen.
    bool OpenWindow()
    {
        // The window system is cleared when the desktop is made ready, so the class comes after that.
        RegisterTestClass(u"GtkSmokeWindow", RecordingProc, CreateSolidBrush(kParentColor));
        m_parent = CreateTestWindow(u"GtkSmokeWindow", WS_OVERLAPPEDWINDOW, 40, 50, 320, 200);
        m_button = CreateWindowExW(0, u"BUTTON", u"Press", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 20, 20,
                                   120, 32, m_parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(kButtonId)),
                                   GetModuleHandleW(nullptr), nullptr);
        if (!m_parent || !m_button)
            return false;
        ShowWindow(m_parent, SW_SHOWNORMAL);
        UpdateWindow(m_parent);
        // Shown means: the desktop placed it, and the screen holds the window's colour there.
        return PumpUntil([&] { return ScreenPixelOf(m_parent, 300, 180) == kParentColor; }, kWaitMs);
    }

    POINT CenterOnScreen(HWND hwnd)
    {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    int Xdotool(std::vector<std::string> args)
    {
        args.insert(args.begin(), "xdotool");
        std::string output;
        int code = RunChild(args, kWaitMs, &output, {}, true);
        EXPECT_EQ(code, 0) << "xdotool failed: " << output;
        return code;
    }

    std::vector<Seen> Messages(HWND hwnd, UINT message)
    {
        std::vector<Seen> out;
        for (const Seen& s : Log())
            if (s.hwnd == hwnd && s.message == message)
                out.push_back(s);
        return out;
    }

    HWND m_parent = nullptr;
    HWND m_button = nullptr;
};

bool ClickedFrom(HWND button, int id)
{
    for (const Seen& s : Log())
        if (s.message == WM_COMMAND && LOWORD(s.wParam) == id && HIWORD(s.wParam) == BN_CLICKED &&
            reinterpret_cast<HWND>(s.lParam) == button)
            return true;
    return false;
}

} // namespace

TEST_F(GtkSmoke, ClickReachesTheButtonAndTheScreenShowsTheWindow)
{
    NUBO_REQUIRE_DESKTOP();
    ASSERT_TRUE(OpenWindow()) << "the window never showed on the screen";

    // The screen shows what the window system drew: the window's own colour, the button's face.
    ScreenImage screen;
    ASSERT_TRUE(CaptureScreen(screen));
    EXPECT_EQ(screen.width, 1280);
    EXPECT_EQ(screen.height, 1024);
    for (POINT p : {POINT{5, 5}, POINT{300, 100}, POINT{60, 36}, POINT{22, 22}}) {
        COLORREF drawn = CLR_INVALID;
        ASSERT_TRUE(GetWindowPixel(m_parent, p.x, p.y, &drawn));
        EXPECT_EQ(ScreenPixelOf(m_parent, p.x, p.y), drawn) << "at " << p.x << "," << p.y;
    }
    EXPECT_NE(ScreenPixelOf(m_parent, 60, 36), kParentColor);
    // Outside the window the screen stays the server's background.
    RECT r{};
    GetWindowRect(m_parent, &r);
    EXPECT_NE(screen.At(r.right + 20, r.bottom + 20), (uint32_t{0x20} << 16) | (0x60 << 8) | 0xA0);

    std::string png = PrivateFolder() + "/screen.png";
    ASSERT_TRUE(WriteScreenPng(png));
    std::ifstream in(png, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");

    POINT c = CenterOnScreen(m_button);
    Xdotool({"mousemove", "--sync", std::to_string(c.x), std::to_string(c.y), "click", "1"});
    EXPECT_TRUE(PumpUntil([&] { return ClickedFrom(m_button, kButtonId); }, kWaitMs))
        << "BN_CLICKED never reached the parent";

    // A click beside the button is the parent's, not the button's.
    Log().clear();
    POINT beside{r.left + 250, r.top + 150};
    Xdotool({"mousemove", "--sync", std::to_string(beside.x), std::to_string(beside.y), "click", "1"});
    EXPECT_TRUE(PumpUntil([&] { return !Messages(m_parent, WM_LBUTTONUP).empty(); }, kWaitMs));
    ASSERT_FALSE(Messages(m_parent, WM_LBUTTONDOWN).empty());
    LPARAM at = Messages(m_parent, WM_LBUTTONDOWN).front().lParam;
    EXPECT_EQ(GET_X_LPARAM(at), 250);
    EXPECT_EQ(GET_Y_LPARAM(at), 150);
    EXPECT_FALSE(ClickedFrom(m_button, kButtonId));
}

TEST_F(GtkSmoke, KeysAndTypedTextReachTheFocusWindow)
{
    NUBO_REQUIRE_DESKTOP();
    ASSERT_TRUE(OpenWindow());
    SetFocus(m_parent);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == m_parent && GetFocus() == m_parent; }, kWaitMs));
    // The desktop gives the window the keyboard once it is presented.
    PumpFor(100);

    Xdotool({"type", "--delay", "20", "aB!"});
    auto typed = [&] {
        std::u16string s;
        for (const Seen& m : Messages(m_parent, WM_CHAR))
            s += static_cast<char16_t>(m.wParam);
        return s;
    };
    EXPECT_TRUE(PumpUntil([&] { return typed() == u"aB!"; }, kWaitMs)) << "typed so far: " << typed().size();
    std::vector<WPARAM> keys;
    for (const Seen& m : Messages(m_parent, WM_KEYDOWN))
        keys.push_back(m.wParam);
    EXPECT_NE(std::find(keys.begin(), keys.end(), WPARAM{'A'}), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), WPARAM{'B'}), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), WPARAM{VK_SHIFT}), keys.end());

    // Text no US key types arrives as typed.
    Log().clear();
    Xdotool({"type", "--delay", "20", "\xC3\xA9"});
    EXPECT_TRUE(PumpUntil([&] { return typed() == u"\u00E9"; }, kWaitMs));

    // A shortcut: the key with Control held, and the control character it makes.
    Log().clear();
    Xdotool({"key", "ctrl+a", "Return"});
    EXPECT_TRUE(PumpUntil([&] { return typed() == u"\x01\r"; }, kWaitMs));
    bool sawControlA = false;
    for (const Seen& m : Messages(m_parent, WM_KEYDOWN))
        if (m.wParam == 'A' && m.control < 0)
            sawControlA = true;
    EXPECT_TRUE(sawControlA);
    // Every key that went down came up again.
    EXPECT_TRUE(PumpUntil([] { return GetAsyncKeyState(VK_CONTROL) >= 0; }, kWaitMs));
}

TEST_F(GtkSmoke, WheelReachesTheWindowUnderThePointer)
{
    NUBO_REQUIRE_DESKTOP();
    ASSERT_TRUE(OpenWindow());
    RECT r{};
    GetWindowRect(m_parent, &r);
    Xdotool({"mousemove", "--sync", std::to_string(r.left + 200), std::to_string(r.top + 120), "click", "4"});
    ASSERT_TRUE(PumpUntil([&] { return !Messages(m_parent, WM_MOUSEWHEEL).empty(); }, kWaitMs));
    Seen up = Messages(m_parent, WM_MOUSEWHEEL).front();
    EXPECT_EQ(static_cast<SHORT>(HIWORD(up.wParam)), WHEEL_DELTA);
    // The point of a wheel message is in screen coordinates.
    EXPECT_EQ(GET_X_LPARAM(up.lParam), r.left + 200);
    EXPECT_EQ(GET_Y_LPARAM(up.lParam), r.top + 120);

    Log().clear();
    Xdotool({"click", "5"});
    ASSERT_TRUE(PumpUntil([&] { return !Messages(m_parent, WM_MOUSEWHEEL).empty(); }, kWaitMs));
    EXPECT_EQ(static_cast<SHORT>(HIWORD(Messages(m_parent, WM_MOUSEWHEEL).front().wParam)), -WHEEL_DELTA);
}

TEST_F(GtkSmoke, WindowFollowsMovesAndTitleOfTheWindowSystem)
{
    NUBO_REQUIRE_DESKTOP();
    ASSERT_TRUE(OpenWindow());
    SetWindowTextW(m_parent, u"Renamed \u00E9");
    MoveWindow(m_parent, 200, 150, 260, 180, TRUE);
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixelOf(m_parent, 250, 170) == kParentColor; }, kWaitMs));
    RECT r{};
    GetWindowRect(m_parent, &r);
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(r.right - r.left, 260);
    EXPECT_EQ(r.bottom - r.top, 180);
    std::string output;
    ASSERT_EQ(RunChild({"xdotool", "search", "--name", "^Renamed"}, kWaitMs, &output, {}, true), 0) << output;
    EXPECT_FALSE(output.empty());

    // Hidden windows leave the screen.
    ShowWindow(m_parent, SW_HIDE);
    EXPECT_TRUE(PumpUntil(
        [&] {
            ScreenImage s;
            return CaptureScreen(s) && s.At(r.left + 250, r.top + 170) != ((uint32_t{0x20} << 16) | (0x60 << 8) | 0xA0);
        },
        kWaitMs));
}

namespace {

Child g_clicker;
bool g_clickStarted = false;

// Once the message box is up, a real click goes to its OK button.
void ClickOkWhenUp(HWND owner, UINT, UINT_PTR id, DWORD)
{
    HWND box = GetActiveWindow();
    HWND ok = box && box != owner ? GetDlgItem(box, IDOK) : nullptr;
    if (!ok || g_clickStarted)
        return;
    RECT r{};
    GetWindowRect(ok, &r);
    g_clickStarted = StartChild({"xdotool", "mousemove", "--sync", std::to_string((r.left + r.right) / 2),
                                 std::to_string((r.top + r.bottom) / 2), "click", "1"},
                                g_clicker);
    KillTimer(owner, id);
}

} // namespace

TEST_F(GtkSmoke, MessageBoxRunsItsModalLoopOnTheDesktop)
{
    NUBO_REQUIRE_DESKTOP();
    ASSERT_TRUE(OpenWindow());
    g_clickStarted = false;
    SetTimer(m_parent, 9, 50, ClickOkWhenUp);
    // Should the click never arrive, a second timer ends the box so the test cannot hang.
    SetTimer(m_parent, 10, kWaitMs, [](HWND owner, UINT, UINT_PTR id, DWORD) {
        KillTimer(owner, id);
        HWND box = GetActiveWindow();
        if (box && box != owner)
            EndDialog(box, IDCANCEL);
    });
    int answer = MessageBoxW(m_parent, u"Cut now?", u"Nubovant", MB_OKCANCEL);
    KillTimer(m_parent, 9);
    KillTimer(m_parent, 10);
    EXPECT_TRUE(g_clickStarted);
    EXPECT_EQ(WaitChild(g_clicker, kWaitMs, true), 0) << g_clicker.output;
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(IsWindowEnabled(m_parent));
}

} // namespace unity_GtkSmokeTest
