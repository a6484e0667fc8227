// The in-process clipboard.

#include "platform/window/Clipboard.h"

#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowInternal.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <map>

using namespace winsys;

namespace {

// Largest block handed to GlobalAlloc; a bad size from a damaged source fails instead.
constexpr size_t kMaxGlobalBytes = size_t{1} << 30;

// The memory behind an HGLOBAL. The lock count is only bookkeeping: GlobalFree does not look at
// it.
struct GlobalBlock {
    std::vector<uint8_t> data;
    int locks = 0;
};

HandleTable<GlobalBlock>& Blocks()
{
    static HandleTable<GlobalBlock> table;
    return table;
}

struct ClipboardState {
    std::map<UINT, std::vector<uint8_t>> data; // CF_BITMAP is kept as CF_DIB bytes
    std::vector<UINT> order; // the formats of data in the order they were placed
    // Copies made by GetClipboardData. They belong to the clipboard and live until it is emptied,
    // replaced or reset, so callers must not free them.
    std::vector<HGLOBAL> handedOut;
    std::vector<HBITMAP> bitmapsHandedOut;
    bool open = false;
    std::thread::id openThread;
    // The window passed to OpenClipboard. It becomes owner only when EmptyClipboard is called.
    HWND openOwner = nullptr;
    HWND owner = nullptr;
    // Set by emptying or placing data. CloseClipboard turns it into a single announcement, however
    // many formats were placed.
    bool changed = false;
    DWORD sequence = 1;
    std::vector<HWND> listeners;
};

// Placing a format again moves it to the end: after A, B, A the order is B, A, with no duplicates.
void Placed(ClipboardState& s, UINT format)
{
    s.order.erase(std::remove(s.order.begin(), s.order.end(), format), s.order.end());
    s.order.push_back(format);
}

ClipboardState& State()
{
    static ClipboardState state;
    return state;
}

// Open on this very thread; being open on another one does not count.
bool IsOpenHere()
{
    ClipboardState& s = State();
    return s.open && s.openThread == std::this_thread::get_id();
}

void ReleaseHandedOut()
{
    ClipboardState& s = State();
    for (HGLOBAL h : s.handedOut)
        Blocks().Remove(reinterpret_cast<uintptr_t>(h));
    s.handedOut.clear();
    for (HBITMAP b : s.bitmapsHandedOut)
        DeleteObject(b);
    s.bitmapsHandedOut.clear();
}

// Builds a 32-bit DIB: a header, then the rows from bottom to top. The result is empty when the
// bitmap has no surface.
std::vector<uint8_t> DibFromBitmap(HBITMAP bitmap)
{
    cairo_surface_t* surface = GetBitmapSurface(bitmap);
    if (!surface)
        return {};
    // Cairo requires a flush before the pixels are read directly, so that pending drawing is
    // included.
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    BITMAPINFOHEADER h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = 32;
    h.biSizeImage = static_cast<DWORD>(width * height * 4);
    std::vector<uint8_t> out(sizeof(h) + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    std::memcpy(out.data(), &h, sizeof(h));
    for (int y = 0; y < height; ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
        // The DIB stores the bottom row first. For a 3 by 2 picture, row 0 goes to offset 40 + 12
        // = 52 and row 1 to offset 40. Source rows step by the surface stride, which may be wider
        // than the pixels.
        uint8_t* dst = out.data() + sizeof(h) + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x) {
            dst[x * 4] = static_cast<uint8_t>(row[x] & 0xFF);
            dst[x * 4 + 1] = static_cast<uint8_t>((row[x] >> 8) & 0xFF);
            dst[x * 4 + 2] = static_cast<uint8_t>((row[x] >> 16) & 0xFF);
            dst[x * 4 + 3] = 0;
        }
    }
    return out;
}

// Null for anything but plausible 24- or 32-bit data, as the bytes may come from another program.
// The caller owns the bitmap.
HBITMAP BitmapFromDib(const std::vector<uint8_t>& dib)
{
    if (dib.size() < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof(h));
    int width = h.biWidth;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (h.biSize < sizeof(h) || h.biSize > dib.size() || width <= 0 || height <= 0 || width > 32768 || height > 32768 ||
        (h.biBitCount != 24 && h.biBitCount != 32) || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
        return nullptr;
    // DIB rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, which makes a row of 12
    // bytes.
    size_t stride = ((static_cast<size_t>(width) * h.biBitCount + 31) / 32) * 4;
    size_t header = h.biSize + (h.biCompression == BI_BITFIELDS ? 12 : 0);
    // Divides instead of multiplying, so a large height cannot overflow the size check.
    if (header > dib.size() || (dib.size() - header) / stride < static_cast<size_t>(height))
        return nullptr;
    BITMAPINFO info;
    info.bmiHeader = h;
    // Longer header forms are cut to the plain one copied above; the pixel pointer still skips the
    // full original header.
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(mem, bitmap);
    StretchDIBits(mem, 0, 0, width, height, 0, 0, width, height, dib.data() + header, &info, DIB_RGB_COLORS, SRCCOPY);
    // The bitmap has to leave the DC before the DC is deleted and the bitmap is handed on.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

void ContentsChanged()
{
    ClipboardState& s = State();
    ++s.sequence;
    for (HWND h : s.listeners)
        PostMessageW(h, WM_CLIPBOARDUPDATE, 0, 0);
    GetWindowBackend().ClipboardChanged();
}

} // namespace

namespace winsys {
// The sequence number is not set back, so a number noted earlier does not come round again.
void ResetClipboard()
{
    ReleaseHandedOut();
    ClipboardState& s = State();
    s.data.clear();
    s.order.clear();
    s.open = false;
    s.owner = s.openOwner = nullptr;
    s.listeners.clear();
}
} // namespace winsys

BOOL OpenClipboard(HWND owner)
{
    ClipboardState& s = State();
    // Another thread holding the clipboard makes this fail at once; there is no waiting.
    if (s.open && !IsOpenHere())
        return FALSE;
    if (owner && !IsWindow(owner))
        return FALSE;
    s.open = true;
    s.openThread = std::this_thread::get_id();
    s.openOwner = owner;
    s.changed = false;
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& s = State();
    if (!IsOpenHere())
        return FALSE;
    s.open = false;
    if (s.changed) {
        s.changed = false;
        ContentsChanged();
    }
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& s = State();
    if (!IsOpenHere())
        return FALSE;
    // Handles given out earlier by GetClipboardData stop being valid here.
    ReleaseHandedOut();
    s.data.clear();
    s.order.clear();
    s.owner = s.openOwner;
    s.changed = true;
    return TRUE;
}

// On success the clipboard takes over the data: it keeps its own copy of the bytes and destroys
// the caller's block or bitmap. The returned handle is then only a sign of success and must not be
// locked. On failure the caller still owns the data.
HANDLE SetClipboardData(UINT format, HANDLE data)
{
    ClipboardState& s = State();
    if (!IsOpenHere() || !data || format == 0)
        return nullptr;
    if (format == CF_BITMAP) {
        std::vector<uint8_t> dib = DibFromBitmap(static_cast<HBITMAP>(data));
        if (dib.empty())
            return nullptr;
        s.data[CF_DIB] = std::move(dib);
        s.data.erase(CF_BITMAP);
        Placed(s, CF_DIB);
        DeleteObject(static_cast<HBITMAP>(data));
    } else {
        auto block = Blocks().Get(reinterpret_cast<uintptr_t>(data));
        if (!block)
            return nullptr;
        s.data[format] = block->data;
        Placed(s, format);
        Blocks().Remove(reinterpret_cast<uintptr_t>(data));
    }
    s.changed = true;
    return data;
}

// Each call makes a new copy, so changes to the returned block do not reach the clipboard. A
// bitmap is rebuilt from the stored CF_DIB bytes.
HANDLE GetClipboardData(UINT format)
{
    ClipboardState& s = State();
    if (!IsOpenHere())
        return nullptr;
    if (format == CF_BITMAP) {
        auto it = s.data.find(CF_DIB);
        if (it == s.data.end())
            return nullptr;
        HBITMAP b = BitmapFromDib(it->second);
        if (b)
            s.bitmapsHandedOut.push_back(b);
        return b;
    }
    auto it = s.data.find(format);
    if (it == s.data.end())
        return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, it->second.size());
    if (!h)
        return nullptr;
    if (void* p = GlobalLock(h)) {
        // An empty vector may have a null data pointer, which memcpy must not be given.
        if (!it->second.empty())
            std::memcpy(p, it->second.data(), it->second.size());
        GlobalUnlock(h);
    }
    s.handedOut.push_back(h);
    return h;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    ClipboardState& s = State();
    // Pictures are stored only as CF_DIB, so either name asks for the same entry.
    if (format == CF_BITMAP)
        format = CF_DIB;
    return s.data.count(format) ? TRUE : FALSE;
}

UINT EnumClipboardFormats(UINT previous)
{
    ClipboardState& s = State();
    // In the order the formats were placed, as the system clipboard lists them; a picture is
    // offered as CF_DIB and then CF_BITMAP.
    std::vector<UINT> formats;
    for (UINT f : s.order) {
        formats.push_back(f);
        if (f == CF_DIB)
            formats.push_back(CF_BITMAP);
    }
    if (previous == 0)
        return formats.empty() ? 0 : formats.front();
    // With text placed before a picture the list is text, CF_DIB, CF_BITMAP: passing CF_DIB
    // returns CF_BITMAP, and passing CF_BITMAP returns 0. A format not in the list also ends the
    // walk.
    for (size_t i = 0; i + 1 < formats.size(); ++i)
        if (formats[i] == previous)
            return formats[i + 1];
    return 0;
}

int CountClipboardFormats()
{
    ClipboardState& s = State();
    // A stored CF_DIB counts twice, matching the extra CF_BITMAP that EnumClipboardFormats lists.
    return static_cast<int>(s.data.size() + s.data.count(CF_DIB));
}

UINT RegisterClipboardFormatW(LPCWSTR name)
{
    // Formats and registered messages share one table of names, as the program expects.
    return RegisterWindowMessageW(name);
}

int GetClipboardFormatNameW(UINT format, LPWSTR buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    const std::u16string name = RegisteredName(format);
    // Keeps one unit for the terminator: "Text" with a capacity of 4 is cut to "Tex" and returns
    // 3.
    const size_t length = std::min(name.size(), static_cast<size_t>(capacity - 1));
    std::copy_n(name.data(), length, buffer);
    buffer[length] = 0;
    return static_cast<int>(length);
}

UINT FindRegisteredClipboardFormat(std::u16string_view name)
{
    return name.empty() ? 0 : FindRegisteredName(name);
}

bool IsDesktopClipboardFormat(UINT format, std::u16string* name)
{
    std::u16string text = RegisteredName(format);
    const size_t slash = text.find(u'/');
    // The name must have text on both sides of its first slash, as in "text/html"; "/html" and
    // "text/" are refused. The name is written only on success.
    if (slash == std::u16string::npos || slash == 0 || slash + 1 == text.size())
        return false;
    if (name)
        *name = std::move(text);
    return true;
}

DWORD GetClipboardSequenceNumber()
{
    return State().sequence;
}

HWND GetClipboardOwner()
{
    HWND owner = State().owner;
    // The owner may have been destroyed since it emptied the clipboard; null is returned then.
    return IsWindow(owner) ? owner : nullptr;
}

BOOL AddClipboardFormatListener(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    auto& l = State().listeners;
    // Adding a window twice succeeds but still gives it one message per change.
    if (std::find(l.begin(), l.end(), hwnd) == l.end())
        l.push_back(hwnd);
    return TRUE;
}

BOOL RemoveClipboardFormatListener(HWND hwnd)
{
    auto& l = State().listeners;
    auto it = std::find(l.begin(), l.end(), hwnd);
    if (it == l.end())
        return FALSE;
    l.erase(it);
    return TRUE;
}

HGLOBAL GlobalAlloc(UINT flags, size_t bytes)
{
    if (bytes > kMaxGlobalBytes)
        return nullptr;
    auto block = std::make_shared<GlobalBlock>();
    block->data.assign(bytes, 0);
    (void)flags; // every block starts zeroed
    return reinterpret_cast<HGLOBAL>(Blocks().Insert(block));
}

void* GlobalLock(HGLOBAL block)
{
    GlobalBlock* b = Blocks().Raw(reinterpret_cast<uintptr_t>(block));
    if (!b)
        return nullptr;
    ++b->locks;
    static uint8_t empty = 0;
    // An empty block has no storage to point to, so a static byte stands in and null keeps meaning
    // failure.
    return b->data.empty() ? &empty : b->data.data();
}

BOOL GlobalUnlock(HGLOBAL block)
{
    GlobalBlock* b = Blocks().Raw(reinterpret_cast<uintptr_t>(block));
    if (!b || b->locks == 0)
        return FALSE;
    // TRUE means that locks remain. FALSE covers both the last unlock and a block that was not
    // locked.
    return --b->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL block)
{
    GlobalBlock* b = Blocks().Raw(reinterpret_cast<uintptr_t>(block));
    return b ? b->data.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    // Follows the system's convention: null is success, and the handle comes back on failure.
    if (!Blocks().Remove(reinterpret_cast<uintptr_t>(block)))
        return block;
    return nullptr;
}

bool SetClipboardText(std::u16string_view text)
{
    if (!OpenClipboard(nullptr))
        return false;
    EmptyClipboard();
    // One unit more than the text. Blocks start zeroed, so that unit is the terminator: "abc"
    // takes 8 bytes, of which 6 are copied.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    bool ok = false;
    if (void* p = GlobalLock(h)) {
        std::memcpy(p, text.data(), text.size() * sizeof(char16_t));
        GlobalUnlock(h);
        ok = SetClipboardData(CF_UNICODETEXT, h) != nullptr;
    }
    // The block is freed only when the clipboard did not take it over.
    if (!ok)
        GlobalFree(h);
    CloseClipboard();
    return ok;
}

bool GetClipboardText(std::u16string& text)
{
    text.clear();
    if (!OpenClipboard(nullptr))
        return false;
    bool ok = false;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        size_t units = GlobalSize(h) / sizeof(char16_t);
        if (const auto* p = static_cast<const char16_t*>(GlobalLock(h))) {
            size_t n = 0;
            // Stops at the first zero or at the end of the block, since data from elsewhere may
            // have no terminator.
            while (n < units && p[n])
                ++n;
            text.assign(p, n);
            GlobalUnlock(h);
            ok = true;
        }
    }
    CloseClipboard();
    return ok;
}

// Copies everything in placement order without needing the clipboard open. Pictures come out as
// CF_DIB.
std::vector<ClipboardItem> ClipboardContents()
{
    std::vector<ClipboardItem> out;
    ClipboardState& s = State();
    for (UINT f : s.order) {
        auto found = s.data.find(f);
        if (found != s.data.end())
            out.push_back(ClipboardItem{f, found->second});
    }
    return out;
}

// Takes over a whole new set of contents without opening the clipboard. Unlike ContentsChanged it
// does not call the back end, only the listeners.
void ReplaceClipboardContents(std::vector<ClipboardItem> items)
{
    ClipboardState& s = State();
    ReleaseHandedOut();
    s.data.clear();
    s.order.clear();
    for (ClipboardItem& i : items) {
        // A CF_BITMAP item is filed under CF_DIB, so its bytes must already be a DIB. If two items
        // end up under one format, the later one wins.
        const UINT format = i.format == CF_BITMAP ? CF_DIB : i.format;
        s.data[format] = std::move(i.bytes);
        Placed(s, format);
    }
    s.owner = nullptr;
    ++s.sequence;
    for (HWND h : s.listeners)
        PostMessageW(h, WM_CLIPBOARDUPDATE, 0, 0);
}
