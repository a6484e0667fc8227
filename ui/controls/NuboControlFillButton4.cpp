/*
 * Shows a fill as a generated bitmap on a push button and starts editing it when pressed. The
 * setters record the kind, its data and the mixed flag, then Paint builds a new picture at the
 * client size and hands it to the button. The control owns that bitmap in m_picture, and
 * ReleasePicture puts the button's initial image back before deleting it. Procedure takes over the
 * left press and calls OnClick, which goes to the owner for patterns and gradients and handles
 * colours itself.
 */
#include "ui/controls/NuboControlFillButton4.h"

#include "core/Gradient.h"
#include "core/GraphicsContext.h"
#include "imaging/Image.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/SwatchPicture.h"
#include "ui/framework/SharedColorChooser.h"

#include <algorithm>
#include <cstring>

// The gradient, pattern and surface objects exist from construction on, so the getters can return
// references before any fill has been set.
CZR_NuboControlFillButton4::CZR_NuboControlFillButton4(FillButtonOwner* owner)
    : m_owner(owner), m_gradient(std::make_unique<CZR_NuboGradient>()), m_pattern(std::make_unique<CZR_Image>()),
      m_gradientSurface(std::make_unique<CZR_NuboGraphicsContext>())
{
    m_gradient->type = kGradientLinear;
}

CZR_NuboControlFillButton4::~CZR_NuboControlFillButton4()
{
    // Must come first, while m_window can still be used to give the button its initial image back.
    ReleasePicture();
    UnbindObject();
}

bool CZR_NuboControlFillButton4::ClientSize(int& width, int& height) const
{
    if (!m_window)
        return false;
    RECT client{};
    ::GetClientRect(m_window, &client);
    // At least 1 by 1, so that a collapsed button still gives a size a bitmap can be made with.
    width = std::max<int>(1, client.right);
    height = std::max<int>(1, client.bottom);
    return true;
}

bool CZR_NuboControlFillButton4::OnAttached()
{
    if (!m_window)
        return false;
    int width = 0;
    int height = 0;
    ClientSize(width, height);
    (void)m_gradientSurface->CreateSurface(width, height, kSurfaceArgb32);
    // Read before the first Paint replaces it; ReleasePicture needs it later.
    m_initialBitmap = reinterpret_cast<HANDLE>(SendMessageW(m_window, BM_GETIMAGE, IMAGE_BITMAP, 0));
    BindObject();
    ReplaceWindowProc(Procedure);
    m_mixed = false;
    ReleasePicture();
    m_kind = kColour;
    Paint();
    return true;
}

void CZR_NuboControlFillButton4::ReleasePicture()
{
    if (!m_picture)
        return;
    // The button must let go of the bitmap before it is deleted, or it would go on drawing with a
    // dead handle. A window already destroyed is skipped, but the bitmap is still freed.
    if (m_window && IsWindow(m_window))
        SendMessageW(m_window, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_initialBitmap));
    DeleteObject(m_picture);
    m_picture = nullptr;
}

void CZR_NuboControlFillButton4::SetPicture(HBITMAP picture)
{
    if (!picture)
        return;
    m_picture = picture;
    SendMessageW(m_window, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
}

void CZR_NuboControlFillButton4::Paint()
{
    int width = 0;
    int height = 0;
    if (!ClientSize(width, height))
        return;
    // The old picture goes first, so if the new one can't be created the button falls back to its
    // initial image.
    ReleasePicture();
    SwatchPicture picture;
    if (!picture.Create(width, height, true))
        return;
    // Mixed takes precedence over the kind: a white swatch with a grey row at mid-height. The kind
    // stays recorded, and OnClick still acts on it.
    if (m_mixed) {
        picture.Fill(RGB(255, 255, 255));
        picture.FillRow(height / 2, kSwatchMixedGrey);
    } else if (m_kind == kColour) {
        picture.Fill(m_colour);
    } else if (m_kind == kNoFill) {
        picture.DrawNoPaintDiagonal();
    } else if (m_kind == kPattern) {
        const std::vector<uint8_t> dib = m_pattern->CreateCenteredDib(width, height);
        const size_t rows = static_cast<size_t>(picture.stride) * static_cast<size_t>(height);
        // The pixel rows follow the 40-byte header. A shorter result, as for a pattern that yields
        // no pixels, gives plain white instead of a read past the end.
        if (dib.size() >= 40 + rows)
            std::memcpy(picture.bits, dib.data() + 40, rows);
        else
            picture.Fill(RGB(255, 255, 255));
    } else if (m_kind == kGradient) {
        // This white stays visible if the surface, its conversion or the size check below fails.
        picture.Fill(RGB(255, 255, 255));
        if (m_gradientSurface->CreateSurface(width, height, kSurfaceArgb32)) {
            m_gradientSurface->FillBackground(RGB(255, 255, 255));
            m_gradient->FillRect(*m_gradientSurface, RECT{0, 0, width, height});
            ImagePixels pixels;
            if (m_gradientSurface->ToImage(pixels) && pixels.width == width && pixels.height == height &&
                pixels.bitsPerPixel == 32) {
                for (int y = 0; y < height; ++y) {
                    const uint8_t* from = pixels.pixels.get() + static_cast<size_t>(y) * width * 4;
                    uint8_t* to = picture.bits + static_cast<size_t>(y) * picture.stride;
                    for (int x = 0; x < width; ++x) {
                        // Goes from 4 bytes per pixel to 3, reversing the order of the colour
                        // bytes and dropping the fourth. Target rows advance by the picture's
                        // stride, which can exceed width * 3.
                        to[x * 3] = from[x * 4 + 2];
                        to[x * 3 + 1] = from[x * 4 + 1];
                        to[x * 3 + 2] = from[x * 4];
                    }
                }
            }
        }
    }
    // Release passes the bitmap on to m_picture, which ReleasePicture later deletes.
    SetPicture(picture.Release());
}

void CZR_NuboControlFillButton4::SetNoFill(bool mixed)
{
    m_kind = kNoFill;
    m_mixed = mixed;
    Paint();
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

void CZR_NuboControlFillButton4::SetColor(COLORREF colour, bool mixed)
{
    // Keeps the three colour bytes and clears the top one.
    m_colour = colour & 0xFFFFFF;
    m_kind = kColour;
    m_mixed = mixed;
    Paint();
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

void CZR_NuboControlFillButton4::SetPattern(const CZR_Image& image, bool mixed)
{
    m_kind = kPattern;
    m_mixed = mixed;
    FitPattern(image);
}

// Leaves the kind and the mixed flag alone; SetPattern sets them before calling it.
void CZR_NuboControlFillButton4::FitPattern(const CZR_Image& image)
{
    int width = 0;
    int height = 0;
    if (!m_pattern->CopyFrom(image) || !ClientSize(width, height)) {
        m_pattern->Free();
    } else if (image.GetWidth() > 0 && image.GetHeight() > 0) {
        const double iw = image.GetWidth();
        const double ih = image.GetHeight();
        int targetWidth = width;
        // Fits the width first, then the height if that came out too tall. On a 40 by 20 button a
        // 200 by 50 image becomes 40 by 10, while a 100 by 100 image would need 40 rows and
        // becomes 20 by 20 instead. Smaller images are enlarged the same way.
        int targetHeight = static_cast<int>(width * ih / iw);
        if (height < targetHeight) {
            targetHeight = height;
            targetWidth = static_cast<int>(height * iw / ih);
        }
        // A very flat image can round to nothing: 1000 by 1 at width 40 gives height 0, raised to
        // 1.
        targetWidth = std::max(1, targetWidth);
        targetHeight = std::max(1, targetHeight);
        if ((targetWidth != image.GetWidth() || targetHeight != image.GetHeight()) &&
            !m_pattern->Resize(targetWidth, targetHeight, false))
            m_pattern->Free();
    }
    ReleasePicture();
    Paint();
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

void CZR_NuboControlFillButton4::SetGradient(const CZR_NuboGradient* gradient, bool mixed)
{
    m_mixed = mixed;
    m_kind = kGradient;
    // Copied, so the caller keeps its own gradient.
    if (gradient)
        m_gradient->CopyFrom(*gradient);
    Paint();
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

// Patterns and gradients end here once the owner is called, and its later SetPattern or
// SetGradient updates the swatch. With no fill, a press does nothing.
void CZR_NuboControlFillButton4::OnClick()
{
    if (m_kind == kPattern) {
        if (m_owner)
            m_owner->ChooseFillPattern();
        return;
    }
    if (m_kind == kGradient) {
        if (m_owner)
            m_owner->EditFillGradient();
        return;
    }
    if (m_kind != kColour || !m_window)
        return;
    HWND window = m_window;
    COLORREF chosen = m_colour;
    if (ChooseSharedColor(m_colour, chosen, window)) {
        // A chosen colour applies to the whole selection, so the swatch is no longer mixed.
        m_mixed = false;
        m_colour = chosen & 0xFFFFFF;
        Paint();
        UpdateWindow(window);
    }
    // Sent even when the chooser was cancelled, so the parent can't take it as proof of a change.
    // The high word is 0, as in a normal BN_CLICKED.
    PostMessageW(GetParent(window), WM_COMMAND, static_cast<WPARAM>(m_controlId), reinterpret_cast<LPARAM>(window));
}

LRESULT CZR_NuboControlFillButton4::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* button = dynamic_cast<CZR_NuboControlFillButton4*>(CZR_Control::FromWindow(hwnd));
    if (!button)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The press does not reach the button's own procedure, so the mouse causes no pushed look and
    // no click notification from it; OnClick posts WM_COMMAND for colours itself.
    if (message == WM_LBUTTONDOWN) {
        button->OnClick();
        return 0;
    }
    return button->CallPreviousProc(hwnd, message, wParam, lParam);
}
