#include "ui/controls/Clipboard.h"

#include "core/FilePath.h"
#include "imaging/Image.h"
#include "imaging/codecs/BmpDecoder.h"
#include "imaging/codecs/RasterWriters.h"
#include "platform/system/FileSystem.h"
#include "platform/system/OutputFile.h"
#include "platform/window/Clipboard.h"
#include "platform/window/WindowConstants.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// A number a run of the program has not used for a picture yet.
int g_nextBitmap = 1;
// Names held by files of earlier runs are skipped, but not without end.
constexpr int kMaxNameTries = 1000;

// Holds the clipboard open for one operation.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : m_open(OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard()
    {
        if (m_open)
            CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool IsOpen() const { return m_open; }

private:
    bool m_open;
};

// The locked bytes of a clipboard block, unlocked when done.
class LockedBlock {
public:
    explicit LockedBlock(HANDLE block) : m_block(block), m_data(block ? GlobalLock(block) : nullptr)
    {
        m_size = m_data ? GlobalSize(block) : 0;
    }
    ~LockedBlock()
    {
        if (m_data)
            GlobalUnlock(m_block);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    const uint8_t* Data() const { return static_cast<const uint8_t*>(m_data); }
    size_t Size() const { return m_size; }

private:
    HANDLE m_block;
    void* m_data;
    size_t m_size = 0;
};

bool PutBlock(UINT format, const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    if (!block)
        return false;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(block);
    if (!SetClipboardData(format, block)) {
        GlobalFree(block);
        return false;
    }
    return true;
}

std::u16string BlockText(const LockedBlock& block)
{
    const auto* units = reinterpret_cast<const char16_t*>(block.Data());
    const size_t count = block.Size() / sizeof(char16_t);
    size_t length = 0;
    while (length < count && units[length] != 0)
        ++length;
    return std::u16string(units, length);
}

std::string BlockBytes(const LockedBlock& block)
{
    const auto* chars = reinterpret_cast<const char*>(block.Data());
    size_t length = 0;
    while (length < block.Size() && chars[length] != 0)
        ++length;
    return std::string(chars, length);
}

} // namespace

void CZR_Clipboard::ResetBitmapCounterForTesting()
{
    g_nextBitmap = 1;
}

bool CZR_Clipboard::StartListening(HWND window)
{
    // The listener calls are always there in this window system.
    m_canListen = true;
    if (m_canListen && window)
        AddClipboardFormatListener(window);
    return true;
}

bool CZR_Clipboard::StopListening(HWND window)
{
    if (m_canListen && window)
        RemoveClipboardFormatListener(window);
    return true;
}

bool CZR_Clipboard::RegisterFormat(const char16_t* name)
{
    if (!name || !*name)
        return false;
    const UINT id = RegisterClipboardFormatW(name);
    if (id == 0)
        return false;
    m_formats[name] = id;
    return true;
}

UINT CZR_Clipboard::GetFormat(const char16_t* name) const
{
    auto found = name ? m_formats.find(name) : m_formats.end();
    return found == m_formats.end() ? 0 : found->second;
}

bool CZR_Clipboard::IsRegistered(UINT format) const
{
    for (const auto& [name, id] : m_formats)
        if (id == format)
            return true;
    return false;
}

bool CZR_Clipboard::SetPrivateMarker(const uint32_t* value, HWND owner)
{
    const UINT format = GetFormat(kNuboClipboardFormat);
    if (format == 0 || !value)
        return false;
    OpenedClipboard clipboard(owner);
    if (!clipboard.IsOpen())
        return false;
    EmptyClipboard();
    return PutBlock(format, value, sizeof(uint32_t));
}

int CZR_Clipboard::QueryPaste(unsigned allowed, UINT& format, HWND owner)
{
    OpenedClipboard clipboard(owner);
    if (!clipboard.IsOpen())
        return kNothing;
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
        if (f == CF_TEXT || f == CF_OEMTEXT || f == CF_UNICODETEXT) {
            if (allowed & kAllowText) {
                format = f;
                return kText;
            }
        } else if (f == CF_BITMAP) {
            if (allowed & kAllowBitmap) {
                format = f;
                return kBitmap;
            }
        } else if ((allowed & kAllowPrivate) && IsRegistered(f)) {
            format = f;
            return kPrivate;
        }
    }
    return kNothing;
}

bool CZR_Clipboard::GetText(WideStringBuffer& out, HWND owner)
{
    OpenedClipboard clipboard(owner);
    if (!clipboard.IsOpen())
        return false;
    if (HANDLE unicode = GetClipboardData(CF_UNICODETEXT)) {
        LockedBlock block(unicode);
        return block.Data() && out.Assign(BlockText(block).c_str());
    }
    // Both eight-bit forms are read as the ANSI code page, the one converter the program has.
    for (UINT format : {CF_TEXT, CF_OEMTEXT})
        if (HANDLE narrow = GetClipboardData(format)) {
            LockedBlock block(narrow);
            return block.Data() && out.AssignAnsi(BlockBytes(block).c_str());
        }
    return false;
}

bool CZR_Clipboard::SetText(const char16_t* text, HWND owner)
{
    OpenedClipboard clipboard(owner);
    if (!clipboard.IsOpen())
        return false;
    EmptyClipboard();
    const std::u16string copy = text ? text : u"";
    return PutBlock(CF_UNICODETEXT, copy.c_str(), (copy.size() + 1) * sizeof(char16_t));
}

bool CZR_Clipboard::SetTextString(const WideStringBuffer& text, HWND owner)
{
    return SetText(text.GetText() ? text.GetText() : u"", owner);
}

bool CZR_Clipboard::Clear()
{
    OpenedClipboard clipboard(nullptr);
    if (!clipboard.IsOpen())
        return false;
    EmptyClipboard();
    return true;
}

bool CZR_Clipboard::IsFormatAvailable(int kind)
{
    if (kind == 1)
        return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT) ||
               IsClipboardFormatAvailable(CF_OEMTEXT);
    if (kind == 2)
        return IsClipboardFormatAvailable(CF_BITMAP) != FALSE;
    return false;
}

bool CZR_Clipboard::ProbeText()
{
    OpenedClipboard clipboard(nullptr);
    if (!clipboard.IsOpen())
        return false;
    (void)IsClipboardFormatAvailable(CF_UNICODETEXT);
    (void)IsClipboardFormatAvailable(CF_TEXT);
    return true;
}

int CZR_Clipboard::EnumFormats()
{
    OpenedClipboard clipboard(nullptr);
    if (clipboard.IsOpen())
        for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {}
    return 0;
}

bool CZR_Clipboard::SaveBitmapToFile(FilePath& out, HWND owner)
{
    OpenedClipboard clipboard(owner);
    if (!clipboard.IsOpen())
        return false;
    HANDLE data = GetClipboardData(CF_DIB);
    if (!data)
        data = GetClipboardData(CF_DIBV5);
    if (!data)
        return false;
    LockedBlock block(data);
    if (!block.Data())
        return false;
    // The name is taken exclusively, never through a link, so nothing else's file is written.
    for (int tries = 0; tries < kMaxNameTries; ++tries) {
        WideStringBuffer name;
        (void)name.Format(u"cb%d.bmp", g_nextBitmap++);
        FilePath path;
        if (!path.SetInTempFolder(name.GetText(), true))
            return false;
        const std::string native = path.GetNativePath();
        nubo::system::OutputFile file;
        if (const int error = file.Create(native, 0600)) {
            if (error == EEXIST)
                continue;
            return false;
        }
        if (file.Close() != 0 || !SaveDibToBmp(block.Data(), block.Size(), path)) {
            (void)nubo::system::RemoveFile(native);
            return false;
        }
        out = path;
        return true;
    }
    return false;
}

bool CZR_Clipboard::ReadBitmap(CZR_Image& out, HWND owner)
{
    OpenedClipboard clipboard(owner);
    if (!clipboard.IsOpen())
        return false;
    HANDLE data = GetClipboardData(CF_DIB);
    if (!data)
        data = GetClipboardData(CF_DIBV5);
    if (!data)
        return false;
    LockedBlock block(data);
    BmpPicture picture;
    if (!block.Data() || !DecodeDib(block.Data(), block.Size(), picture))
        return false;
    return out.Create(picture.width, picture.height, 24, picture.pixels.get());
}
