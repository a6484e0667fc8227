#pragma once
// The clipboard: registered private formats, text and bitmaps. The window system holds the
// contents (in-process in the headless back end); a desktop back end mirrors them to the system
// clipboard through ClipboardContents/ReplaceClipboardContents.
//
// Data goes in and out as global memory blocks, as the program's clipboard code expects:
// SetClipboardData takes over the block it is given; GetClipboardData hands out a block the
// clipboard keeps (valid until the contents change). CF_BITMAP takes and gives an HBITMAP; CF_DIB
// (a BITMAPINFOHEADER followed by 32-bit pixels) and CF_BITMAP are each offered when the other was
// set.

#include "platform/window/WindowTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT EnumClipboardFormats(UINT previous);
int CountClipboardFormats();
UINT RegisterClipboardFormatW(LPCWSTR name);
// The name cut to capacity - 1 characters; its length, 0 for a format that was not registered.
int GetClipboardFormatNameW(UINT format, LPWSTR buffer, int capacity);
// The id of a registered format name (compared without regard to case); 0 when it was not
// registered. Registers nothing.
UINT FindRegisteredClipboardFormat(std::u16string_view name);
// Registered formats named like MIME types ("application/x-…") travel to and from the desktop's
// clipboard under that name, as raw bytes.
bool IsDesktopClipboardFormat(UINT format, std::u16string* name = nullptr);
DWORD GetClipboardSequenceNumber();
HWND GetClipboardOwner();
// Listeners get WM_CLIPBOARDUPDATE (posted) whenever the contents change.
BOOL AddClipboardFormatListener(HWND hwnd);
BOOL RemoveClipboardFormatListener(HWND hwnd);

HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block); // null on success

// Whole-operation helpers (open, write or read, close).
bool SetClipboardText(std::u16string_view text);
bool GetClipboardText(std::u16string& text);

struct ClipboardItem {
    UINT format = 0;
    std::vector<uint8_t> bytes; // CF_BITMAP travels as CF_DIB bytes
};
std::vector<ClipboardItem> ClipboardContents();
void ReplaceClipboardContents(std::vector<ClipboardItem> items);
