#include "ui/controls/XAppAboutBox.h"

#include "imaging/codecs/ImagePng.h"
#include "platform/window/Gdi.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

CZR_XAppAboutBox::CZR_XAppAboutBox(const XAppAboutInfo& info) : m_info(info) {}

CZR_XAppAboutBox::~CZR_XAppAboutBox() = default;

bool CZR_XAppAboutBox::OnInitDialog()
{
    CenterIn(nullptr);
    // The box has no control to take the keyboard: it takes it itself, so Escape reaches it.
    SetFocus(GetWindow());
    if (!m_info.caption.IsEmpty())
        SetWindowTextW(GetWindow(), m_info.caption.GetText());
    CZR_ImagePng image;
    if (!LoadXAppPicture(m_info.pictureResource, image))
        return false;
    CZR_Rect client;
    GetClientRect(client);
    if (client.Width() > 0 && client.Width() != image.GetWidth()) {
        const int height =
            static_cast<int>(static_cast<long long>(image.GetHeight()) * client.Width() / image.GetWidth());
        if (height <= 0 || !image.Resize(client.Width(), height, false))
            return false;
    }
    if (!m_picture.Create(image.GetWidth(), image.GetHeight()))
        return false;
    m_picture.Draw(image);
    m_picture.WriteVersionLines(m_info.textX, m_info.textY, m_info.versionMajor, m_info.versionMinor);
    ShowPicture();
    return true;
}

bool CZR_XAppAboutBox::OnPaint(const DialogMessage& message)
{
    if (message.message == WM_ERASEBKGND) {
        // Erasing is painting the picture and the face beside it; nothing flickers in between.
        m_picture.PaintWindow(message.window, reinterpret_cast<HDC>(message.wParam));
        return true;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(message.window, &paint);
    m_picture.CopyTo(dc, m_picture.GetBounds());
    EndPaint(message.window, &paint);
    return true;
}

void CZR_XAppAboutBox::ShowPicture()
{
    m_picture.ShowIn(GetWindow());
}

bool CZR_XAppAboutBox::OnLButtonDown(int, int, WPARAM)
{
    End(IDOK);
    return true;
}

bool CZR_XAppAboutBox::OnClose()
{
    End(IDOK);
    return true;
}
