#pragma once
// The picture shown while the program starts. The start-up creates it modeless from template 214
// before it builds the main window, the main window writes its start-up steps into the splash's
// status strip (SetStatusText on the current splash), and the start-up destroys it once the main
// window exists.

#include "ui/controls/XAppPicture.h"
#include "ui/framework/Dialog.h"

#include <string>

inline constexpr unsigned kSplashTemplate = 214;
inline constexpr unsigned kXAppPictureResource = 498;

struct XAppSplashInfo {
    int versionMajor = 4;
    int versionMinor = 57;
    // Where the version line starts (its bottom).
    int textX = 10;
    int textY = 20;
    // Where status texts are written: x, and the middle of the 40-pixel strip they erase.
    int statusX = 10;
    int statusY = 200;
    // Kept, not read.
    std::u16string pictureFileName = u"splash_Nubovant.png";
};

class CZR_XAppSplashScreen : public CZR_Dialog {
public:
    explicit CZR_XAppSplashScreen(const XAppSplashInfo& info);
    ~CZR_XAppSplashScreen() override;

    // The splash that exists now; null when there is none.
    static CZR_XAppSplashScreen* GetCurrent();

    // Centres the window on the screen and prepares the picture: the program's picture 498 with the
    // version and notice lines. False (and an empty 300 x 200 picture) when the picture is missing
    // or cannot be decoded.
    bool OnInitDialog() override;
    // Erases only the status strip (copying the picture back into it) and writes text there.
    void SetStatusText(const char16_t* text);
    // Copies the picture to the window now.
    void ShowPicture();
    // What was drawn reaches the screen now, though start-up holds the thread.
    void ShowOnDesktop();
    bool OnClose() override;
    bool OnEraseBackground(HDC dc) override;
    // The picture, what of the window it does not cover in the dialog face colour, and the status.
    bool OnPaint(const DialogMessage& message) override;

    const XAppSplashInfo& GetInfo() const { return m_info; }
    const RECT& GetStatusRect() const { return m_statusRect; }
    const std::u16string& GetStatusText() const { return m_statusText; }

private:
    void PaintAll(HDC dc);
    void DrawStatus(HDC dc);

    XAppSplashInfo m_info;
    XAppPicture m_picture;
    RECT m_statusRect;
    std::u16string m_statusText;
};

// While it lives, the current splash (when shown) steps aside, so that a message box the start-up
// shows is not hidden behind it; it comes back after.
class XAppSplashAside {
public:
    XAppSplashAside();
    ~XAppSplashAside();
    XAppSplashAside(const XAppSplashAside&) = delete;
    XAppSplashAside& operator=(const XAppSplashAside&) = delete;

private:
    HWND m_hidden = nullptr;
};
