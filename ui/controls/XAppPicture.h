#pragma once
// The picture of the splash screen and the about box: picture resource 498 drawn into a 32-bit
// memory bitmap, with the version line and the notice lines written on it, copied to the window.
// Not for users outside these two windows.

#include "platform/window/WindowTypes.h"

#include <functional>
#include <string>

class CZR_Image;
class CZR_ImagePng;

class XAppPicture {
public:
    XAppPicture() = default;
    XAppPicture(const XAppPicture&) = delete;
    XAppPicture& operator=(const XAppPicture&) = delete;
    ~XAppPicture() { Release(); }

    // An empty (black) bitmap; each size at least 1. False when it cannot be made.
    bool Create(int width, int height);
    void Release();
    // Draws the image at 0, 0.
    void Draw(const CZR_Image& image);
    // "Version %d.%03d" and the two notice lines, 14 pixels apart, the first with its bottom at y.
    void WriteVersionLines(int x, int y, int major, int minor);
    // The part of the picture in area (picture coordinates) to the same place of the device context.
    void CopyTo(HDC target, const RECT& area) const;
    // The whole picture at 0, 0, and what of the client area it does not cover in the dialog face
    // colour.
    void PaintWindow(HWND window, HDC target) const;
    // Copies the picture to the window now (outside its paint cycle).
    void ShowIn(HWND window) const;

    bool IsCreated() const { return m_dc != nullptr; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    RECT GetBounds() const { return RECT{0, 0, m_width, m_height}; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    void* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// The program's picture resource (type "GFXX", the language bundle's first) decoded as PNG; false
// when it is missing or cannot be decoded.
bool LoadXAppPicture(unsigned number, CZR_ImagePng& image);

// "Version 4.057" for 4, 57.
std::u16string XAppVersionText(int major, int minor);
// Runs draw with a device context of the window's client area; nothing without a window.
void DrawOnWindow(HWND window, const std::function<void(HDC)>& draw);

// The notice lines under the version line.
extern const char16_t* const kXAppNoticeLines[2];
