#pragma once
// The GDI drawing utilities of the splash screen, the about box and the drawn panels that paint
// with GDI: an off-screen bitmap (GdiBitmap) that is filled, framed, written on and copied to a
// window, colours (GdiColor) and fonts (SelectGdiFont) chosen into the current drawing surface,
// and the pen width (GdiSetPenWidth).
//
// The current drawing surface is one process-wide slot: each bitmap operation makes its bitmap's
// device record current for its own duration and restores the previous one, so nested use is
// safe. Colours are COLORREF values; only their low 24 bits count. User-interface thread only.

#include "platform/window/WindowTypes.h"

#include <memory>

class GdiFont;

// A bitmap with its memory device context and the drawing state of the current surface.
struct GdiDeviceRecord {
    GdiDeviceRecord() = default;
    GdiDeviceRecord(const GdiDeviceRecord&) = delete;
    GdiDeviceRecord& operator=(const GdiDeviceRecord&) = delete;
    ~GdiDeviceRecord();

    HDC dc = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    HBITMAP bitmap = nullptr;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    HGDIOBJ previousPen = nullptr;
    COLORREF colour = 0;
    HFONT font = nullptr;
    HGDIOBJ previousFont = nullptr;
    // The character height of the selected font in pixels at 96 dpi.
    int fontHeight = 10;
};

GdiDeviceRecord* GetCurrentGdiSurface();
// Makes the record current; answers the one it replaced.
GdiDeviceRecord* SetCurrentGdiSurface(GdiDeviceRecord* record);

class GdiBitmap {
public:
    GdiBitmap() = default;
    GdiBitmap(const GdiBitmap&) = delete;
    GdiBitmap& operator=(const GdiBitmap&) = delete;
    ~GdiBitmap() { Release(); }

    // Each side at least 1; a depth below 2 makes a monochrome bitmap, others a top-down DIB
    // section, or at a device scale above 1 (a HiDPI window's) a bitmap of that many pixels a unit
    // each way, drawn on in units. False when the device record cannot be made (the bitmap then
    // draws nothing).
    bool Create(int width, int height, int bitDepth, int deviceScale = 1);
    void Release();
    // From the source's top-left corner (null: the bounds) to the target (null: the window's
    // client area).
    bool CopyToWindow(const RECT* source, HWND window, const RECT* target);
    bool StretchTo(const RECT& source, HDC dc, const RECT& target);
    void FillBounds(COLORREF colour);
    void FillRect(const RECT& rect, COLORREF colour);
    void FrameRect(const RECT& rect, COLORREF colour);
    // y is the bottom of the text line: the text is drawn the font height above it.
    void TextOut(const char16_t* text, int x, int y);
    void SetColor(COLORREF colour);

    HDC GetDC() const { return m_record ? m_record->dc : nullptr; }
    GdiDeviceRecord* GetRecord() const { return m_record.get(); }
    const RECT& GetBounds() const { return m_bounds; }
    // The device scale it was made at (1 before it was made).
    int GetDeviceScale() const { return m_record ? m_deviceScale : 1; }

private:
    std::unique_ptr<GdiDeviceRecord> m_record;
    RECT m_bounds{};
    int m_bitDepth = 0;
    int m_deviceScale = 1;
};

// One colour. Select makes it the current surface's colour: a solid brush kept for fills, a
// one-pixel pen selected, and the text colour. Selecting the colour the surface has already does
// nothing at all.
class GdiColor {
public:
    GdiColor() = default;
    explicit GdiColor(COLORREF value) : colour(value & 0x00FFFFFF) {}
    void Select() const;
    COLORREF colour = 0;
};

// Selects a font made from the description of the surface's current font (else this font's) with
// this font's size at 96 dpi, weight, italic flag and face; the surface's font height becomes that
// size.
void SelectGdiFont(const GdiFont& font);
// A solid pen of the width in the surface's colour.
void GdiSetPenWidth(int width);
