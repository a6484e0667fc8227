// The clipboard between two programs on one display: this test process and a second copy of it
// that plays the other program (the peer). Text and pictures go both ways through the desktop's
// clipboard, with line ends and characters intact.

#include "GtkTestSupport.h"

#include "platform/gtk/GtkDesktop.h"
#include "platform/window/WindowSystem.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include "tests/support/TestPaths.h"

namespace unity_GtkClipboardTest {

using namespace gtktest;

namespace {

constexpr int kWaitMs = 15000;
constexpr char kPeerVariable[] = "NUBO_GTK_CLIPBOARD_PEER";
constexpr char kExpectVariable[] = "NUBO_GTK_CLIPBOARD_EXPECT";
constexpr char kReplyVariable[] = "NUBO_GTK_CLIPBOARD_REPLY";
// Pixels of the picture the test copies (0x00RRGGBB), 3 x 2, rows top to bottom.
constexpr uint32_t kPicture[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808040};

std::u16string Wide(const std::string& s)
{
    // The test texts are ASCII plus two-byte UTF-8 letters; enough to decode those.
    std::u16string out;
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0xC0 && i + 1 < s.size()) {
            out += static_cast<char16_t>(((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
            ++i;
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::u16string ClipboardText()
{
    std::u16string text;
    GetClipboardText(text);
    return text;
}

// The picture on the clipboard as CF_DIB matches kPicture.
bool ClipboardHasPicture()
{
    if (!OpenClipboard(nullptr))
        return false;
    bool ok = false;
    if (HANDLE h = GetClipboardData(CF_DIB)) {
        size_t size = GlobalSize(h);
        const auto* bytes = static_cast<const uint8_t*>(GlobalLock(h));
        BITMAPINFOHEADER header;
        if (bytes && size >= sizeof(header)) {
            std::memcpy(&header, bytes, sizeof(header));
            ok = header.biWidth == 3 && header.biHeight == 2 && header.biBitCount == 32 &&
                 size >= sizeof(header) + 3 * 2 * 4;
            for (int y = 0; ok && y < 2; ++y) {
                for (int x = 0; ok && x < 3; ++x) {
                    const uint8_t* p = bytes + sizeof(header) + static_cast<size_t>((1 - y) * 3 + x) * 4; // bottom-up
                    uint32_t v = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
                    ok = v == kPicture[y * 3 + x];
                }
            }
        }
        GlobalUnlock(h);
    }
    CloseClipboard();
    return ok;
}

bool CopyPicture()
{
    uint32_t bits[6];
    std::memcpy(bits, kPicture, sizeof(bits));
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 32, bits);
    if (!bitmap || !OpenClipboard(nullptr))
        return false;
    bool ok = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    CloseClipboard();
    return ok;
}

// The peer: finds what the test copied, copies its reply, and stays until the test has taken it.
int RunPeer()
{
    std::string message;
    if (!StartGtkBackend(message)) {
        std::fprintf(stderr, "peer: %s\n", message.c_str());
        return 2;
    }
    const char* expect = std::getenv(kExpectVariable);
    const char* reply = std::getenv(kReplyVariable);
    if (!expect || !reply)
        return 2;
    std::u16string wanted = Wide(expect);
    if (!PumpUntil([&] { return ClipboardText() == wanted && ClipboardHasPicture(); }, kWaitMs)) {
        std::fprintf(stderr, "peer: the test's text and picture never arrived (%zu units of text)\n",
                     ClipboardText().size());
        return 3;
    }
    std::u16string answer = Wide(reply);
    if (!SetClipboardText(answer))
        return 4;
    // The test copies something else once it has read the reply.
    if (!PumpUntil([&] { return ClipboardText() != answer; }, kWaitMs)) {
        std::fprintf(stderr, "peer: the test never took the reply\n");
        return 5;
    }
    StopGtkBackend();
    return 0;
}

LRESULT ListenerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLIPBOARDUPDATE)
        SetPropW(hwnd, u"updates",
                 reinterpret_cast<HANDLE>(reinterpret_cast<uintptr_t>(GetPropW(hwnd, u"updates")) + 1));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

} // namespace unity_GtkClipboardTest

namespace gtktest {

bool RunClipboardPeerIfAsked(int& exitCode)
{
    const char* peer = std::getenv(unity_GtkClipboardTest::kPeerVariable);
    if (!peer || !*peer)
        return false;
    exitCode = unity_GtkClipboardTest::RunPeer();
    return true;
}

} // namespace gtktest

namespace unity_GtkClipboardTest {

TEST(GtkClipboard, TextAndPicturesGoBothWaysBetweenPrograms)
{
    NUBO_REQUIRE_DESKTOP();
    ASSERT_TRUE(RegisterTestClass(u"GtkClipboardListener", ListenerProc));
    HWND listener = CreateTestWindow(u"GtkClipboardListener", WS_POPUP, 0, 0, 10, 10);
    ASSERT_TRUE(AddClipboardFormatListener(listener));

    // Line ends are CR LF in the program and LF on the desktop; both sides see their own.
    const std::string sent = "From the program\r\nline two \xC3\xA9";
    const std::string reply = "Reply from the peer \xC3\xBC\r\nend";
    ASSERT_TRUE(SetClipboardText(Wide(sent)));
    ASSERT_TRUE(CopyPicture());

    Child peer;
    ASSERT_TRUE(StartChild({NUBO_TEST_BINARY}, peer,
                           {std::string(kPeerVariable) + "=1", std::string(kExpectVariable) + "=" + sent,
                            std::string(kReplyVariable) + "=" + reply}));
    PumpMessagesUntilIdle();
    SetPropW(listener, u"updates", nullptr);
    bool replied = PumpUntil([&] { return ClipboardText() == Wide(reply) || ChildEnded(peer); }, kWaitMs);
    EXPECT_TRUE(replied && ClipboardText() == Wide(reply)) << peer.output;
    EXPECT_TRUE(PumpUntil([&] { return GetPropW(listener, u"updates") != nullptr; }, kWaitMs))
        << "no WM_CLIPBOARDUPDATE for the peer's copy";
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB)) << "the peer's copy replaced the picture";

    SetClipboardText(u"taken");
    EXPECT_EQ(WaitChild(peer, kWaitMs, true), 0) << peer.output;
    RemoveClipboardFormatListener(listener);
    DestroyWindow(listener);
}

} // namespace unity_GtkClipboardTest
