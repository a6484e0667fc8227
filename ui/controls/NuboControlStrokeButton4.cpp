/*
 * Shows a stroke setting as a bitmap on a button whose window procedure it replaces. The setters
 * store mode, colour and mixed state, then build a picture of the client area's size and hand it
 * to SetSwatch, which owns it from then on. A mouse press is handled here according to the mode,
 * while other messages go on to the button's previous procedure.
 */
#include "ui/controls/NuboControlStrokeButton4.h"

#include "document/PenLibrary.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/SwatchPicture.h"
#include "ui/framework/SharedColorChooser.h"

namespace {

constexpr int kModeNone = 0;
constexpr int kModeColour = 1;
constexpr int kModePen = 2;

} // namespace

CZR_NuboControlStrokeButton4::CZR_NuboControlStrokeButton4(StrokeButtonOwner* owner) : m_owner(owner) {}

CZR_NuboControlStrokeButton4::~CZR_NuboControlStrokeButton4()
{
    FreeSwatch();
    UnbindObject();
}

bool CZR_NuboControlStrokeButton4::OnAttached()
{
    if (!m_window)
        return false;
    // Read before a swatch is set, so that FreeSwatch can give the button its own image back.
    m_initialImage = reinterpret_cast<HANDLE>(SendMessageW(m_window, BM_GETIMAGE, IMAGE_BITMAP, 0));
    BindObject();
    ReplaceWindowProc(Procedure);
    m_mixed = false;
    FreeSwatch();
    BuildColorImage();
    return true;
}

void CZR_NuboControlStrokeButton4::FreeSwatch()
{
    if (!m_swatch)
        return;
    // The button must let go of the bitmap before it is deleted. The window may already be gone
    // when the object is destroyed, hence the check.
    if (m_window && IsWindow(m_window))
        SendMessageW(m_window, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_initialImage));
    DeleteObject(m_swatch);
    m_swatch = nullptr;
}

// Takes ownership of the bitmap. The new one is on the button before the old one is deleted, so
// the button does not show a deleted bitmap. Null leaves the current swatch.
void CZR_NuboControlStrokeButton4::SetSwatch(HBITMAP swatch)
{
    if (!swatch)
        return;
    SendMessageW(m_window, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(swatch));
    if (m_swatch)
        DeleteObject(m_swatch);
    m_swatch = swatch;
}

void CZR_NuboControlStrokeButton4::SetColor(COLORREF colour, bool mixed)
{
    m_mode = kModeColour;
    // Keeps the 24 colour bits and drops the top byte.
    m_colour = colour & 0xFFFFFF;
    m_mixed = mixed;
    BuildColorImage();
}

void CZR_NuboControlStrokeButton4::SetStroke(const CZR_NuboPen* pen, bool mixed)
{
    if (!pen)
        return;
    m_mode = kModePen;
    // Only the colour is copied; the pen itself is not kept.
    m_colour = pen->color & 0xFFFFFF;
    m_mixed = mixed;
    BuildColorImage();
}

void CZR_NuboControlStrokeButton4::SetColorAndRedraw(COLORREF colour, bool updateNow)
{
    // Cleared first, or BuildColorImage would draw the mixed picture instead of the colour.
    m_mixed = false;
    m_colour = colour & 0xFFFFFF;
    FreeSwatch();
    BuildColorImage();
    if (updateNow && m_window)
        UpdateWindow(m_window);
}

void CZR_NuboControlStrokeButton4::SetNoStroke()
{
    m_mode = kModeNone;
    m_mixed = false;
    BuildWidthImage();
}

void CZR_NuboControlStrokeButton4::BuildColorImage()
{
    if (m_mixed) {
        BuildMixedImage();
        return;
    }
    if (!m_window)
        return;
    RECT client{};
    ::GetClientRect(m_window, &client);
    SwatchPicture picture;
    // On failure the previous swatch stays.
    if (!picture.Create(client.right, client.bottom, false))
        return;
    picture.Fill(m_colour);
    SetSwatch(picture.Release());
}

void CZR_NuboControlStrokeButton4::BuildWidthImage()
{
    if (m_mixed) {
        BuildMixedImage();
        return;
    }
    if (!m_window)
        return;
    RECT client{};
    ::GetClientRect(m_window, &client);
    SwatchPicture picture;
    if (!picture.Create(client.right, client.bottom, false))
        return;
    picture.DrawNoPaintDiagonal();
    SetSwatch(picture.Release());
}

void CZR_NuboControlStrokeButton4::BuildMixedImage()
{
    if (!m_window)
        return;
    RECT client{};
    ::GetClientRect(m_window, &client);
    SwatchPicture picture;
    if (!picture.Create(client.right, client.bottom, false))
        return;
    picture.Fill(RGB(255, 255, 255));
    // A single grey row at half height: row 10 of 21.
    picture.FillRow(picture.height / 2, kSwatchMixedGrey);
    SetSwatch(picture.Release());
}

void CZR_NuboControlStrokeButton4::OnClick()
{
    if (m_mode == kModePen) {
        if (m_owner)
            m_owner->ChooseStrokePen();
        return;
    }
    // Without a stroke, a press does nothing.
    if (m_mode != kModeColour || !m_window)
        return;
    HWND window = m_window;
    COLORREF chosen = m_colour;
    if (ChooseSharedColor(m_colour, chosen, window))
        SetColorAndRedraw(chosen, true);
    // Sent even when no colour was chosen. Being posted, it is handled after this method returns.
    PostMessageW(GetParent(window), WM_COMMAND, static_cast<WPARAM>(m_controlId), reinterpret_cast<LPARAM>(window));
}

LRESULT CZR_NuboControlStrokeButton4::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* button = dynamic_cast<CZR_NuboControlStrokeButton4*>(CZR_Control::FromWindow(hwnd));
    if (!button)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_LBUTTONDOWN) {
        button->OnClick();
        // The button never sees the press, so it sends no click notice of its own; OnClick posts
        // one in colour mode.
        return 0;
    }
    return button->CallPreviousProc(hwnd, message, wParam, lParam);
}
