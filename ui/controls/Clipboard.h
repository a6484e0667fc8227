#pragma once
// CZR_Clipboard: the main window's access to the clipboard. Copied objects never travel as data:
// the internal object clipboard keeps them, and the clipboard carries only a four-byte marker under
// the program's private format, so that owner changes and a later paste know the internal objects
// are current. A paste takes the first of text, a picture or the marker in the clipboard's own
// order. Every operation that opens the clipboard closes it again before it returns.
// User-interface thread only.

#include "core/WideStringBuffer.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <map>
#include <string>

class CZR_Image;
class FilePath;

// The program's private format.
inline constexpr const char16_t* kNuboClipboardFormat = u"application/x-nubovant-objects";
// The marker the main window puts there after a copy or cut that left objects in the internal
// clipboard.
inline constexpr uint32_t kNuboClipboardMarker = 1234;

class CZR_Clipboard {
public:
    // The kinds QueryPaste answers and the bits it is asked with.
    enum Kind { kNothing = 0, kText = 1, kBitmap = 2, kPrivate = 3 };
    static constexpr unsigned kAllowText = 1;
    static constexpr unsigned kAllowBitmap = 2;
    static constexpr unsigned kAllowPrivate = 4;

    CZR_Clipboard() = default;
    CZR_Clipboard(const CZR_Clipboard&) = delete;
    CZR_Clipboard& operator=(const CZR_Clipboard&) = delete;
    virtual ~CZR_Clipboard() = default;

    // The window hears WM_CLIPBOARDUPDATE from now on; true.
    virtual bool StartListening(HWND window);
    virtual bool StopListening(HWND window);
    virtual bool Clear();
    virtual bool SetTextString(const WideStringBuffer& text, HWND owner);
    virtual bool SetText(const char16_t* text, HWND owner);
    virtual bool ProbeText();
    virtual bool GetText(WideStringBuffer& out, HWND owner);
    // The clipboard's picture as a 24-bit BMP "cb<n>.bmp" in the private temporary folder, the
    // number rising with every use; false when there is no picture, it cannot be decoded (sizes are
    // capped by the codec), or the file cannot be created or written.
    virtual bool SaveBitmapToFile(FilePath& out, HWND owner);
    virtual bool ReadBitmap(CZR_Image& out, HWND owner);
    virtual int QueryPaste(unsigned allowed, UINT& format, HWND owner);
    virtual int EnumFormats();
    virtual bool RegisterFormat(const char16_t* name);
    virtual bool IsFormatAvailable(int kind);
    virtual bool OnExtra(LPARAM) { return true; }

    bool SetPrivateMarker(const uint32_t* value, HWND owner);
    // The id of a registered format; 0 when it was not registered.
    UINT GetFormat(const char16_t* name) const;

    // Tests: the next picture is cb1.bmp again.
    static void ResetBitmapCounterForTesting();

private:
    bool IsRegistered(UINT format) const;

    std::map<std::u16string, UINT> m_formats;
    bool m_canListen = false;
};
