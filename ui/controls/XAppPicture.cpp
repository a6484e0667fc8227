#include "ui/controls/XAppPicture.h"

#include "imaging/Image.h"
#include "imaging/codecs/ImagePng.h"
#include "platform/window/Gdi.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kVersionFontPixels = 10;
constexpr int kLineSpacing = 14;

} // namespace

const char16_t* const kXAppNoticeLines[2] = {
    u"Copyright (C) 2025 The Nubovant developers",
    u"Design and cut for cutting plotters",
};

bool XAppPicture::Create(int width, int height)
{
    Release();
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    BITMAPINFO info;
    info.bmiHeader.biWidth = m_width;
    info.bmiHeader.biHeight = -m_height; // top-down
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = m_dc ? CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0) : nullptr;
    if (!m_bitmap) {
        Release();
        return false;
    }
    m_previous = SelectObject(m_dc, m_bitmap);
    SetBkMode(m_dc, TRANSPARENT);
    return true;
}

void XAppPicture::Release()
{
    if (m_dc && m_previous)
        SelectObject(m_dc, m_previous);
    if (m_bitmap)
        DeleteObject(m_bitmap);
    if (m_dc)
        DeleteDC(m_dc);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_previous = nullptr;
    m_bits = nullptr;
    m_width = 0;
    m_height = 0;
}

void XAppPicture::Draw(const CZR_Image& image)
{
    if (!m_bits)
        return;
    DibSectionBits target;
    target.width = m_width;
    target.height = m_height;
    target.rowBytes = m_width * 4;
    target.bits = static_cast<uint8_t*>(m_bits);
    image.DrawToDC(target, 0, 0);
}

void XAppPicture::WriteVersionLines(int x, int y, int major, int minor)
{
    if (!m_dc)
        return;
    HFONT font = CreateFontW(-kVersionFontPixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, u"Arial");
    HGDIOBJ previousFont = font ? SelectObject(m_dc, font) : nullptr;
    SetBkMode(m_dc, TRANSPARENT);
    const std::u16string lines[3] = {XAppVersionText(major, minor), kXAppNoticeLines[0], kXAppNoticeLines[1]};
    for (int i = 0; i < 3; ++i) {
        // y is the bottom of the line: the text stands one font height above it.
        TextOutW(m_dc, x, y + i * kLineSpacing - kVersionFontPixels, lines[i].c_str(),
                 static_cast<int>(lines[i].size()));
    }
    if (font) {
        SelectObject(m_dc, previousFont);
        DeleteObject(font);
    }
}

void XAppPicture::CopyTo(HDC target, const RECT& area) const
{
    if (!m_dc || !target)
        return;
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, m_dc, area.left, area.top,
           SRCCOPY);
}

void XAppPicture::PaintWindow(HWND window, HDC target) const
{
    RECT client{};
    GetClientRect(window, &client);
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    if (client.right > m_width) {
        RECT right{m_width, 0, client.right, client.bottom};
        FillRect(target, &right, face);
    }
    if (client.bottom > m_height) {
        RECT below{0, m_height, std::min<LONG>(client.right, m_width), client.bottom};
        FillRect(target, &below, face);
    }
    CopyTo(target, GetBounds());
}

std::u16string XAppVersionText(int major, int minor)
{
    char version[64];
    std::snprintf(version, sizeof version, "Version %d.%03d", major, minor);
    return std::u16string(version, version + std::char_traits<char>::length(version));
}

void XAppPicture::ShowIn(HWND window) const
{
    DrawOnWindow(window, [this](HDC dc) { CopyTo(dc, GetBounds()); });
}

void DrawOnWindow(HWND window, const std::function<void(HDC)>& draw)
{
    HDC dc = window ? GetDC(window) : nullptr;
    if (!dc)
        return;
    draw(dc);
    ReleaseDC(window, dc);
}

bool LoadXAppPicture(unsigned number, CZR_ImagePng& image)
{
    return image.LoadResource(number) && image.GetWidth() > 0 && image.GetHeight() > 0;
}
