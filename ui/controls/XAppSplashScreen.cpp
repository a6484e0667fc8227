#include "ui/controls/XAppSplashScreen.h"

#include "imaging/codecs/ImagePng.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>

namespace {

constexpr int kEmptyPictureWidth = 300;
constexpr int kEmptyPictureHeight = 200;
constexpr int kStatusStripWidth = 300;
constexpr int kStatusHalfHeight = 20;
// The status text stands this far above the strip's middle.
constexpr int kStatusTextRise = 16;

CZR_XAppSplashScreen* g_current = nullptr;

} // namespace

CZR_XAppSplashScreen::CZR_XAppSplashScreen(const XAppSplashInfo& info) : m_info(info)
{
    m_statusRect = RECT{0, 0, kStatusStripWidth, 0};
    g_current = this;
}

CZR_XAppSplashScreen::~CZR_XAppSplashScreen()
{
    if (g_current == this)
        g_current = nullptr;
}

CZR_XAppSplashScreen* CZR_XAppSplashScreen::GetCurrent()
{
    return g_current;
}

bool CZR_XAppSplashScreen::OnInitDialog()
{
    CenterIn(nullptr);
    m_statusRect = RECT{0, m_info.statusY - kStatusHalfHeight, kStatusStripWidth, m_info.statusY + kStatusHalfHeight};
    CZR_ImagePng image;
    if (!LoadXAppPicture(kXAppPictureResource, image)) {
        m_picture.Create(kEmptyPictureWidth, kEmptyPictureHeight);
        return false;
    }
    m_statusRect.right = image.GetWidth();
    m_statusRect.top = std::max<LONG>(m_statusRect.top, 0);
    m_statusRect.bottom = std::min<LONG>(m_statusRect.bottom, image.GetHeight());
    if (!m_picture.Create(image.GetWidth(), image.GetHeight()))
        return false;
    m_picture.Draw(image);
    m_picture.WriteVersionLines(m_info.textX, m_info.textY, m_info.versionMajor, m_info.versionMinor);
    ShowPicture();
    return true;
}

void CZR_XAppSplashScreen::SetStatusText(const char16_t* text)
{
    m_statusText = text ? text : u"";
    DrawOnWindow(GetWindow(), [this](HDC dc) { DrawStatus(dc); });
    ShowOnDesktop();
}

void CZR_XAppSplashScreen::ShowPicture()
{
    m_picture.ShowIn(GetWindow());
    ShowOnDesktop();
}

void CZR_XAppSplashScreen::ShowOnDesktop()
{
    // The splash is up while start-up keeps the thread busy: a look at the queue lets the desktop
    // map and paint it now. Nothing is taken from the queue.
    MSG none;
    if (HWND window = GetWindow())
        PeekMessageW(&none, window, WM_NULL, WM_NULL, PM_NOREMOVE);
}

bool CZR_XAppSplashScreen::OnClose()
{
    return false;
}

bool CZR_XAppSplashScreen::OnEraseBackground(HDC)
{
    // The paint that follows covers the whole client area.
    return true;
}

bool CZR_XAppSplashScreen::OnPaint(const DialogMessage& message)
{
    if (message.message != WM_PAINT)
        return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(message.window, &paint);
    PaintAll(dc);
    EndPaint(message.window, &paint);
    return true;
}

void CZR_XAppSplashScreen::PaintAll(HDC dc)
{
    m_picture.PaintWindow(GetWindow(), dc);
    DrawStatus(dc);
}

void CZR_XAppSplashScreen::DrawStatus(HDC dc)
{
    // The strip is copied back from the picture, so the previous text goes and nothing else changes.
    m_picture.CopyTo(dc, m_statusRect);
    if (m_statusText.empty())
        return;
    const int saved = SaveDC(dc);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, m_info.statusX, m_info.statusY - kStatusTextRise, m_statusText.c_str(),
             static_cast<int>(m_statusText.size()));
    RestoreDC(dc, saved);
}

XAppSplashAside::XAppSplashAside()
{
    CZR_XAppSplashScreen* splash = CZR_XAppSplashScreen::GetCurrent();
    HWND window = splash ? splash->GetWindow() : nullptr;
    if (window && IsWindowVisible(window)) {
        ShowWindow(window, SW_HIDE);
        m_hidden = window;
    }
}

XAppSplashAside::~XAppSplashAside()
{
    if (m_hidden && IsWindow(m_hidden))
        ShowWindow(m_hidden, SW_SHOWNOACTIVATE);
}
