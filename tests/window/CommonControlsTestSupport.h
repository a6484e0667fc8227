#pragma once
// Shared by the common-control tests: a parent window class that records the notifications its
// children send (copying the records while they are alive), with answers the test chooses per
// notification code, and the resources of tests/data/window/controls_common.xml.

#include "WindowTestSupport.h"

#include "platform/window/CommonControls.h"

#include <cairo.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>
#include "tests/support/TestPaths.h"

namespace wintest {

// One WM_NOTIFY, WM_COMMAND, WM_HSCROLL or WM_VSCROLL seen by the recording parent.
struct Heard {
    UINT message = 0;
    UINT code = 0; // WM_NOTIFY: NMHDR::code; WM_COMMAND: the notification; scrolls: the request
    UINT_PTR id = 0; // WM_NOTIFY: idFrom; WM_COMMAND: the command id; scrolls: HIWORD(wParam)
    HWND from = nullptr; // NMHDR::hwndFrom or lParam
    std::vector<uint8_t> record; // a copy of the notification record

    template <typename T> T As() const
    {
        T value{};
        std::memcpy(&value, record.data(), std::min(sizeof(T), record.size()));
        return value;
    }
};

// The size of the record behind each notification code, so the copy never reads past it.
inline size_t RecordSize(UINT code, HWND from)
{
    if (code == NM_CLICK || code == NM_DBLCLK || code == NM_RCLICK || code == NM_RDBLCLK) {
        std::u16string cls = GetClassNameString(from);
        if (cls == STATUSCLASSNAMEW || cls == TOOLBARCLASSNAMEW)
            return sizeof(NMMOUSE);
        if (cls == WC_LISTVIEWW)
            return sizeof(NMITEMACTIVATE);
        return sizeof(NMHDR);
    }
    if (code == LVN_ITEMACTIVATE)
        return sizeof(NMITEMACTIVATE);
    if (code == TVN_SELCHANGINGW || code == TVN_SELCHANGEDW || code == TVN_ITEMEXPANDINGW ||
        code == TVN_ITEMEXPANDEDW || code == TVN_DELETEITEMW || code == TVN_BEGINDRAGW)
        return sizeof(NMTREEVIEWW);
    if (code == LVN_ITEMCHANGING || code == LVN_ITEMCHANGED || code == LVN_INSERTITEM || code == LVN_DELETEITEM ||
        code == LVN_DELETEALLITEMS || code == LVN_COLUMNCLICK || code == LVN_BEGINDRAG)
        return sizeof(NMLISTVIEW);
    if (code == UDN_DELTAPOS)
        return sizeof(NMUPDOWN);
    if (code == TTN_GETDISPINFOW)
        return sizeof(NMTTDISPINFOW);
    if (code == TVN_GETDISPINFOW)
        return sizeof(NMTVDISPINFOW);
    if (code == LVN_GETDISPINFOW)
        return sizeof(NMLVDISPINFOW);
    if (code == TBN_DROPDOWN)
        return sizeof(NMTOOLBARW);
    if (code == NM_CUSTOMDRAW)
        return sizeof(NMLVCUSTOMDRAW);
    return sizeof(NMHDR);
}

struct NotifyLog {
    std::vector<Heard> heard;
    // Answers by notification code (WM_NOTIFY) when no handler takes the notification.
    std::map<UINT, LRESULT> answers;
    // Runs for every WM_NOTIFY before it is recorded; a value sets the answer.
    std::function<bool(NMHDR*, LRESULT&)> handler;

    std::vector<Heard> Of(UINT message, UINT code) const
    {
        std::vector<Heard> out;
        for (const Heard& h : heard)
            if (h.message == message && h.code == code)
                out.push_back(h);
        return out;
    }
    std::vector<Heard> Notes(UINT code) const { return Of(WM_NOTIFY, code); }
    // The WM_NOTIFY codes in the order they came, leaving out painting.
    std::vector<UINT> NoteCodes() const
    {
        std::vector<UINT> out;
        for (const Heard& h : heard)
            if (h.message == WM_NOTIFY && h.code != NM_CUSTOMDRAW)
                out.push_back(h.code);
        return out;
    }
    void Clear() { heard.clear(); }
};

inline NotifyLog& Notifications()
{
    static NotifyLog log;
    return log;
}

inline LRESULT NotifyParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    NotifyLog& log = Notifications();
    switch (message) {
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        LRESULT answer = 0;
        bool answered = log.handler && log.handler(hdr, answer);
        Heard h;
        h.message = message;
        h.code = hdr->code;
        h.id = hdr->idFrom;
        h.from = hdr->hwndFrom;
        h.record.assign(reinterpret_cast<uint8_t*>(hdr),
                        reinterpret_cast<uint8_t*>(hdr) + RecordSize(hdr->code, hdr->hwndFrom));
        log.heard.push_back(std::move(h));
        if (answered)
            return answer;
        auto it = log.answers.find(hdr->code);
        return it == log.answers.end() ? 0 : it->second;
    }
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL: {
        Heard h;
        h.message = message;
        h.code = message == WM_COMMAND ? HIWORD(wParam) : LOWORD(wParam);
        h.id = message == WM_COMMAND ? LOWORD(wParam) : HIWORD(wParam);
        h.from = reinterpret_cast<HWND>(lParam);
        log.heard.push_back(std::move(h));
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

class CommonControlTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        Notifications() = NotifyLog{};
        std::string xml = ReadFile(std::string(NUBO_TEST_DATA_DIR) + "/window/controls_common.xml");
        SetResourceProvider([xml](const char*, unsigned, std::string& bytes) {
            bytes = xml;
            return true;
        });
        WNDCLASSEXW wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = NotifyParentProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
        wc.lpszClassName = u"NOTIFYPARENT";
        RegisterClassExW(&wc);
    }

    void TearDown() override
    {
        Notifications() = NotifyLog{};
        WindowTest::TearDown();
    }

    HWND Parent(int w = 400, int h = 300)
    {
        HWND p = CreateWindowExW(0, u"NOTIFYPARENT", u"parent", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                                 nullptr, nullptr);
        PumpMessagesUntilIdle();
        return p;
    }

    HWND Control(HWND parent, const char16_t* cls, int id, DWORD style, int x, int y, int w, int h, DWORD exStyle = 0)
    {
        HWND c = CreateWindowExW(exStyle, cls, u"", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        PumpMessagesUntilIdle();
        return c;
    }

    // Lets the virtual clock run and handles what falls due.
    void Wait(uint64_t milliseconds)
    {
        headless->AdvanceClock(milliseconds);
        PumpMessagesUntilIdle();
    }

    void ClickAt(HWND hwnd, POINT client)
    {
        headless->Click(hwnd, client);
        PumpMessagesUntilIdle();
        // Far enough apart that the next click is never taken for the second half of a double click.
        headless->AdvanceClock(GetDoubleClickTime() + 1);
    }

    COLORREF Pixel(HWND hwnd, int x, int y)
    {
        COLORREF c = CLR_INVALID;
        EXPECT_TRUE(GetWindowPixel(hwnd, x, y, &c)) << x << "," << y;
        return c;
    }

    NotifyLog& heard = Notifications();
};

inline POINT Centre(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A bitmap of one colour, for image lists.
inline HBITMAP SolidBitmap(int w, int h, COLORREF color)
{
    std::vector<uint32_t> bits(static_cast<size_t>(w) * static_cast<size_t>(h),
                               (static_cast<uint32_t>(GetRValue(color)) << 16) |
                                   (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color));
    return CreateBitmap(w, h, 1, 32, bits.data());
}

} // namespace wintest
