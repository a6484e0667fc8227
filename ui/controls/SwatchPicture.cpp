/*
 * Paints swatch images straight into the memory of a 24-bit DIB section. Create must succeed
 * first: it sets the size, stride and pixel pointer that the fills use, and with no pixels they do
 * nothing. The diagonal is the one picture drawn through GDI, on a larger bitmap that is then
 * shrunk into this one. Release ends the work by passing the bitmap to the caller.
 */
#include "ui/controls/SwatchPicture.h"

#include "platform/window/Gdi.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/GdiBitmap.h"

#include <algorithm>

namespace {

constexpr int kOversample = 4;
constexpr int kDiagonalPen = 4;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kWhite = 0xFFFFFF;

} // namespace

bool SwatchPicture::Create(int pixelsWide, int pixelsHigh, bool topDown)
{
    width = std::max(1, pixelsWide);
    height = std::max(1, pixelsHigh);
    // DIB rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and gets a stride
    // of 16.
    stride = (width * 3 + 3) & ~3;
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    // A negative height is how a DIB asks for its top row first; with a positive one, stored row 0
    // is the bottom row.
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(stride * height);
    void* pixels = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    bits = static_cast<uint8_t*>(pixels);
    if (bitmap && !bits) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    return bitmap != nullptr;
}

void SwatchPicture::FillRow(int storedRow, COLORREF colour)
{
    if (!bits || storedRow < 0 || storedRow >= height)
        return;
    uint8_t* row = bits + static_cast<size_t>(storedRow) * stride;
    for (int x = 0; x < width; ++x) {
        // 24-bit DIB pixels are stored blue, green, red, the reverse of the byte order in a
        // COLORREF.
        row[x * 3] = GetBValue(colour);
        row[x * 3 + 1] = GetGValue(colour);
        row[x * 3 + 2] = GetRValue(colour);
    }
}

void SwatchPicture::Fill(COLORREF colour)
{
    for (int y = 0; y < height; ++y)
        FillRow(y, colour);
}

void SwatchPicture::DrawNoPaintDiagonal()
{
    if (!bitmap)
        return;
    // The white goes in first, so a failure further down still leaves a plain white picture.
    Fill(kWhite);
    GdiBitmap big;
    if (!big.Create(width * kOversample, height * kOversample, 24))
        return;
    big.FillBounds(kWhite);
    GdiDeviceRecord* previous = SetCurrentGdiSurface(big.GetRecord());
    GdiColor(kRed).Select();
    GdiSetPenWidth(kDiagonalPen);
    MoveToEx(big.GetDC(), 0, 0, nullptr);
    LineTo(big.GetDC(), width * kOversample, height * kOversample);
    GdiSetPenWidth(1);
    SetCurrentGdiSurface(previous);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return;
    HGDIOBJ old = SelectObject(dc, bitmap);
    big.StretchTo(big.GetBounds(), dc, RECT{0, 0, width, height});
    // The bitmap has to leave the DC before the DC is deleted, as it lives on and is handed out
    // later.
    SelectObject(dc, old);
    DeleteDC(dc);
}

HBITMAP SwatchPicture::Release()
{
    HBITMAP out = bitmap;
    // The pixels belong to the bitmap, so both pointers go together; later fills then return at
    // once.
    bitmap = nullptr;
    bits = nullptr;
    return out;
}
