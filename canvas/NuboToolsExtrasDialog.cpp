// The flyout of a grouped tool button.

#include "canvas/NuboToolsUI.h"

#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

// The drawing objects and the brush are this object's own. The window may already be gone, because
// destroying an owner window takes the windows it owns with it, hence the IsWindow test.
CZR_NuboToolsExtrasDialog::~CZR_NuboToolsExtrasDialog()
{
    DropBitmaps();
    if (m_brush)
        DeleteObject(m_brush);
    if (m_window && IsWindow(m_window))
        DestroyWindow(m_window);
}

// Each bitmap is swapped out of its DC first, since GDI does not delete a bitmap that is still
// selected. The handles go back to null so that MakePictures can call this before its first
// pictures exist and again for every new set.
void CZR_NuboToolsExtrasDialog::DropBitmaps()
{
    if (m_pictureDC) {
        SelectObject(m_pictureDC, m_pictureOld);
        DeleteDC(m_pictureDC);
        m_pictureDC = nullptr;
    }
    if (m_picture) {
        DeleteObject(m_picture);
        m_picture = nullptr;
    }
    if (m_spriteDC) {
        SelectObject(m_spriteDC, m_spriteOld);
        DeleteDC(m_spriteDC);
        m_spriteDC = nullptr;
    }
    if (m_sprite) {
        DeleteObject(m_sprite);
        m_sprite = nullptr;
    }
}

bool CZR_NuboToolsExtrasDialog::OnInitDialog()
{
    if (!m_button)
        return true;
    m_brush = CreateSolidBrush(CZR_NuboToolsUI::kBackground);
    MakePictures();
    const int height = kRowHeight * static_cast<int>(m_button->GetEntries().size());
    SetWindowPos(m_window, nullptr, 0, 0, kWidth, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

// Draws a sheet of two columns with one row per entry: plain on the left, highlighted on the
// right. Compose later copies each row from one column or the other, so hovering never redraws
// text or icons. Compose must run afterwards, because the picture that Paint shows is not filled
// here.
void CZR_NuboToolsExtrasDialog::MakePictures()
{
    DropBitmaps();
    const auto& entries = m_button->GetEntries();
    const int rows = static_cast<int>(entries.size());
    const int height = kRowHeight * rows;
    HDC screen = GetDC(m_window);
    // Both pictures hold the screen's pixels (four a unit on a HiDPI screen), so the labels and
    // icons are as sharp as the window system's own drawing.
    m_pictureScale = WindowDeviceScale(m_window);
    m_pictureDC = CreateCompatibleDC(screen);
    m_picture = CreateScaledBitmap(kWidth, height, m_pictureScale);
    m_pictureOld = SelectObject(m_pictureDC, m_picture);
    m_spriteDC = CreateCompatibleDC(screen);
    m_sprite = CreateScaledBitmap(2 * kWidth, height, m_pictureScale);
    m_spriteOld = SelectObject(m_spriteDC, m_sprite);
    ReleaseDC(m_window, screen);
    HBRUSH highlight = CreateSolidBrush(kHighlight);
    HGDIOBJ oldFont = SelectObject(m_spriteDC, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(m_spriteDC, TRANSPARENT);
    for (int row = 0; row < rows; ++row) {
        const CZR_NuboToolsEntry& entry = *entries[static_cast<size_t>(row)];
        for (int column = 0; column < 2; ++column) {
            const int left = column * kWidth, top = row * kRowHeight;
            const RECT cell{left, top, left + kWidth, top + kRowHeight};
            FillRect(m_spriteDC, &cell, column == 0 ? m_brush : highlight);
            if (entry.icon)
                DrawIconEx(m_spriteDC, left + 8, top + 6, entry.icon, 16, 16, 0, nullptr, DI_NORMAL);
            SetTextColor(m_spriteDC, column == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
            if (!entry.label.empty())
                TextOutW(m_spriteDC, left + 28, top + 4, entry.label.c_str(), static_cast<int>(entry.label.size()));
        }
    }
    SelectObject(m_spriteDC, oldFont);
    DeleteObject(highlight);
}

// The test for a negative y is needed because integer division rounds toward zero: without it a y
// just above the first row would give row 0 instead of -1.
int CZR_NuboToolsExtrasDialog::RowAt(int y) const
{
    if (!m_button || y < 0)
        return -1;
    const int row = y / kRowHeight;
    return row < static_cast<int>(m_button->GetEntries().size()) ? row : -1;
}

// Every row is copied afresh, which wipes the previous highlight and marker, so no caller has to
// undo the last state.
void CZR_NuboToolsExtrasDialog::Compose()
{
    if (!m_button || !m_pictureDC || !m_spriteDC)
        return;
    const auto& entries = m_button->GetEntries();
    const int rows = static_cast<int>(entries.size());
    const int current = m_button->GetCurrentToolId();
    for (int row = 0; row < rows; ++row) {
        const int top = row * kRowHeight;
        BitBlt(m_pictureDC, 0, top, kWidth, kRowHeight, m_spriteDC, row == m_hoverRow ? kWidth : 0, top, SRCCOPY);
        if (entries[static_cast<size_t>(row)]->tool == current) {
            const RECT marker{2, top + kRowHeight / 2 - 2, 6, top + kRowHeight / 2 + 2};
            HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
            FillRect(m_pictureDC, &marker, black);
            DeleteObject(black);
        }
    }
    HGDIOBJ previous = SelectObject(m_pictureDC, GetStockObject(DC_PEN));
    SetDCPenColor(m_pictureDC, RGB(50, 50, 50));
    MoveToEx(m_pictureDC, 0, rows * kRowHeight - 1, nullptr);
    LineTo(m_pictureDC, kWidth, rows * kRowHeight - 1);
    SelectObject(m_pictureDC, previous);
}

// Shows the flyout without activating it, so the keyboard focus stays where it was. Capture comes
// last and routes later mouse moves and the release here even when the pointer is outside.
void CZR_NuboToolsExtrasDialog::Open()
{
    if (!m_window || !m_button || !m_button->GetWindow())
        return;
    m_hoverRow = -1;
    // Moved to a screen of another scale since the pictures were made.
    if (WindowDeviceScale(m_window) != m_pictureScale)
        MakePictures();
    // Needed at each opening, as the current entry may have changed while the flyout was hidden.
    Compose();
    RECT button{};
    ::GetWindowRect(m_button->GetWindow(), &button);
    SetWindowPos(m_window, HWND_TOP, button.right, button.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    if (!IsWindowVisible(m_window))
        ShowWindow(m_window, SW_SHOWNOACTIVATE);
    InvalidateRect(m_window, nullptr, FALSE);
    ::SetCapture(m_window);
}

void CZR_NuboToolsExtrasDialog::Paint(HDC dc)
{
    if (!dc || !m_pictureDC || !m_button)
        return;
    const int height = kRowHeight * static_cast<int>(m_button->GetEntries().size());
    BitBlt(dc, 0, 0, kWidth, height, m_pictureDC, 0, 0, SRCCOPY);
}

// BeginPaint runs even when there is no picture to show, since it validates the region; otherwise
// Windows would keep sending paint messages.
bool CZR_NuboToolsExtrasDialog::OnPaint(const DialogMessage&)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_window, &paint);
    Paint(dc);
    EndPaint(m_window, &paint);
    return true;
}

// Above or below the rows the last highlight stays. The picture is rebuilt only when the row
// changes.
bool CZR_NuboToolsExtrasDialog::OnMouseMove(int, int y, WPARAM)
{
    const int row = RowAt(y);
    if (row >= 0 && row != m_hoverRow) {
        m_hoverRow = row;
        Compose();
        InvalidateRect(m_window, nullptr, FALSE);
    }
    return true;
}

void CZR_NuboToolsExtrasDialog::Choose(int y)
{
    // Only the height counts: a release beside the flyout at a row's height chooses that row.
    const int row = RowAt(y);
    // Hiding and releasing the mouse come before ChooseEntry, because that call goes on to the bar
    // and the host, which would otherwise run while this window still holds the capture.
    if (IsWindowVisible(m_window))
        ShowWindow(m_window, SW_HIDE);
    if (GetCapture() == m_window)
        ::ReleaseCapture();
    if (row >= 0 && m_button)
        m_button->ChooseEntry(m_button->GetEntries()[static_cast<size_t>(row)]->tool);
}

bool CZR_NuboToolsExtrasDialog::OnLButtonDown(int, int y, WPARAM)
{
    Choose(y);
    return true;
}

// Ends a press that was held on the button: Open took the capture, so letting go arrives here and
// one gesture can open the flyout and choose.
bool CZR_NuboToolsExtrasDialog::OnLButtonUp(int, int y, WPARAM)
{
    Choose(y);
    return true;
}
