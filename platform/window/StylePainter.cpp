// The look: a light, flat desktop theme drawn with GDI calls and cairo.

#include "platform/window/StylePainter.h"

#include "platform/window/Gdi.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

constexpr std::array<COLORREF, 31> kSystemColors = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // (unused slot)
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),    // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

constexpr COLORREF kButtonBorder = RGB(173, 173, 173);
constexpr COLORREF kButtonFace = RGB(225, 225, 225);
constexpr COLORREF kButtonPressedFace = RGB(204, 228, 247);
constexpr COLORREF kDefaultButtonBorder = RGB(0, 120, 215);
constexpr COLORREF kMenuSelectedFace = RGB(145, 201, 247);
constexpr COLORREF kMenuBorder = RGB(204, 204, 204);
constexpr COLORREF kMenuSeparator = RGB(215, 215, 215);

void Fill(HDC hdc, const RECT& r, COLORREF color)
{
    HBRUSH b = CreateSolidBrush(color);
    FillRect(hdc, &r, b);
    DeleteObject(b);
}

void Frame(HDC hdc, const RECT& r, COLORREF color)
{
    HBRUSH b = CreateSolidBrush(color);
    FrameRect(hdc, &r, b);
    DeleteObject(b);
}

void Line(HDC hdc, int x0, int y0, int x1, int y1, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(hdc, pen);
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void Bevel(HDC hdc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    Line(hdc, r.left, r.bottom - 1, r.left, r.top, topLeft);
    Line(hdc, r.left, r.top, r.right - 1, r.top, topLeft);
    Line(hdc, r.right - 1, r.top, r.right - 1, r.bottom - 1, bottomRight);
    Line(hdc, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1, bottomRight);
}

}  // namespace

COLORREF StylePainter::SystemColor(int index)
{
    if (index < 0 || index >= static_cast<int>(kSystemColors.size()))
        return 0;
    return kSystemColors[static_cast<size_t>(index)];
}

void StylePainter::PaintFrame(HDC hdc, const RECT& r, Frame kind)
{
    switch (kind) {
    case Frame::Flat: ::Frame(hdc, r, SystemColor(COLOR_WINDOWFRAME)); break;
    case Frame::Sunken: Bevel(hdc, r, SystemColor(COLOR_BTNSHADOW), SystemColor(COLOR_BTNHIGHLIGHT)); break;
    case Frame::Raised: Bevel(hdc, r, SystemColor(COLOR_BTNHIGHLIGHT), SystemColor(COLOR_BTNSHADOW)); break;
    case Frame::Etched: {
        RECT inner{r.left + 1, r.top + 1, r.right, r.bottom};
        ::Frame(hdc, inner, SystemColor(COLOR_BTNHIGHLIGHT));
        RECT outer{r.left, r.top, r.right - 1, r.bottom - 1};
        ::Frame(hdc, outer, SystemColor(COLOR_BTNSHADOW));
        break;
    }
    case Frame::ClientEdge: {
        Bevel(hdc, r, SystemColor(COLOR_BTNSHADOW), SystemColor(COLOR_BTNHIGHLIGHT));
        RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        Bevel(hdc, inner, SystemColor(COLOR_3DDKSHADOW), SystemColor(COLOR_3DLIGHT));
        break;
    }
    }
}

void StylePainter::PaintFocusRect(HDC hdc, const RECT& rect)
{
    DrawFocusRect(hdc, &rect);
}

void StylePainter::PaintLabel(HDC hdc, const RECT& rect, std::u16string_view text, UINT format, bool disabled)
{
    std::u16string s(text);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    RECT r = rect;
    if (disabled) {
        COLORREF old = SetTextColor(hdc, SystemColor(COLOR_BTNHIGHLIGHT));
        RECT shadow = r;
        OffsetRect(&shadow, 1, 1);
        DrawTextW(hdc, s.c_str(), static_cast<int>(s.size()), &shadow, format);
        SetTextColor(hdc, SystemColor(COLOR_GRAYTEXT));
        DrawTextW(hdc, s.c_str(), static_cast<int>(s.size()), &r, format);
        SetTextColor(hdc, old);
    } else {
        DrawTextW(hdc, s.c_str(), static_cast<int>(s.size()), &r, format);
    }
    SetBkMode(hdc, oldMode);
}

void StylePainter::PaintPushButton(HDC hdc, const RECT& rect, const ButtonLook& look, std::u16string_view text,
                                   bool hidePrefix)
{
    Fill(hdc, rect, look.pressed ? kButtonPressedFace : kButtonFace);
    bool emphasised = look.isDefault || look.focused;
    ::Frame(hdc, rect, emphasised && !look.disabled ? kDefaultButtonBorder : kButtonBorder);
    if (emphasised && !look.disabled) {
        RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        ::Frame(hdc, inner, kDefaultButtonBorder);
    }
    RECT textRect = rect;
    if (look.pressed)
        OffsetRect(&textRect, 1, 1);
    COLORREF oldColor = SetTextColor(hdc, SystemColor(COLOR_BTNTEXT));
    PaintLabel(hdc, textRect, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | (hidePrefix ? DT_HIDEPREFIX : 0u),
               look.disabled);
    SetTextColor(hdc, oldColor);
    if (look.focused && !look.disabled) {
        RECT focus{rect.left + kFocusInset, rect.top + kFocusInset, rect.right - kFocusInset, rect.bottom - kFocusInset};
        PaintFocusRect(hdc, focus);
    }
}

void StylePainter::PaintMessageBoxIcon(HDC hdc, const RECT& rect, UINT iconStyle)
{
    cairo_t* cr = GetDCCairoContext(hdc);
    if (!cr)
        return;
    UINT icon = iconStyle & MB_ICONMASK;
    if (icon == 0)
        return;
    double size = std::min(rect.right - rect.left, rect.bottom - rect.top);
    double cx = rect.left + (rect.right - rect.left) / 2.0;
    double cy = rect.top + (rect.bottom - rect.top) / 2.0;
    double r = size / 2.0 - 1;
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    const char* glyph = "i";
    if (icon == MB_ICONEXCLAMATION) {
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx + r, cy + r * 0.85);
        cairo_line_to(cr, cx - r, cy + r * 0.85);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.98, 0.78, 0.05);
        glyph = "!";
    } else {
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        if (icon == MB_ICONHAND) {
            cairo_set_source_rgb(cr, 0.85, 0.15, 0.15);
            glyph = "\xC3\x97";  // multiplication sign
        } else if (icon == MB_ICONQUESTION) {
            cairo_set_source_rgb(cr, 0.0, 0.45, 0.8);
            glyph = "?";
        } else {
            cairo_set_source_rgb(cr, 0.0, 0.45, 0.8);
        }
    }
    cairo_fill(cr);
    cairo_set_source_rgb(cr, icon == MB_ICONEXCLAMATION ? 0 : 1, icon == MB_ICONEXCLAMATION ? 0 : 1,
                         icon == MB_ICONEXCLAMATION ? 0 : 1);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size * 0.6);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, glyph, &ext);
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy + (icon == MB_ICONEXCLAMATION ? r * 0.25 : 0) - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, glyph);
    cairo_restore(cr);
    MarkDCChanged(hdc, &rect);
}

void StylePainter::PaintMenuBackground(HDC hdc, const RECT& rect, bool menuBar)
{
    Fill(hdc, rect, SystemColor(menuBar ? COLOR_MENUBAR : COLOR_MENU));
    if (!menuBar)
        ::Frame(hdc, rect, kMenuBorder);
}

void StylePainter::PaintCheckMark(HDC hdc, const RECT& rect, COLORREF color, bool radio)
{
    cairo_t* cr = GetDCCairoContext(hdc);
    if (!cr)
        return;
    double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
    if (radio) {
        cairo_arc(cr, cx, cy, 3, 0, 2 * M_PI);
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, 1.6);
        cairo_move_to(cr, cx - 4, cy);
        cairo_line_to(cr, cx - 1, cy + 3);
        cairo_line_to(cr, cx + 4, cy - 3);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    MarkDCChanged(hdc, &rect);
}

void StylePainter::PaintMenuItem(HDC hdc, const RECT& rect, const MenuItemLook& look, std::u16string_view text)
{
    if (look.separator) {
        int y = (rect.top + rect.bottom) / 2;
        Line(hdc, rect.left + kMenuCheckColumn, y, rect.right - 4, y, kMenuSeparator);
        return;
    }
    if (look.selected && !look.disabled)
        Fill(hdc, rect, kMenuSelectedFace);
    else if (look.selected)
        Fill(hdc, rect, SystemColor(COLOR_3DLIGHT));
    COLORREF textColor = SystemColor(look.disabled ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
    COLORREF old = SetTextColor(hdc, textColor);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    std::u16string label(text);
    std::u16string shortcut;
    if (size_t tab = label.find(u'\t'); tab != std::u16string::npos) {
        shortcut = label.substr(tab + 1);
        label.resize(tab);
    }
    if (look.menuBar) {
        RECT r = rect;
        DrawTextW(hdc, label.c_str(), static_cast<int>(label.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        if (look.checked) {
            RECT check{rect.left, rect.top, rect.left + kMenuCheckColumn, rect.bottom};
            PaintCheckMark(hdc, check, textColor, look.radio);
        }
        RECT r{rect.left + kMenuCheckColumn, rect.top, rect.right - kMenuArrowColumn, rect.bottom};
        DrawTextW(hdc, label.c_str(), static_cast<int>(label.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (!shortcut.empty())
            DrawTextW(hdc, shortcut.c_str(), static_cast<int>(shortcut.size()), &r,
                      DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (look.submenu) {
            POINT tri[3];
            int cx = rect.right - kMenuArrowColumn / 2, cy = (rect.top + rect.bottom) / 2;
            tri[0] = POINT{cx - 2, cy - 4};
            tri[1] = POINT{cx + 2, cy};
            tri[2] = POINT{cx - 2, cy + 4};
            HBRUSH b = CreateSolidBrush(textColor);
            HPEN p = CreatePen(PS_SOLID, 1, textColor);
            HGDIOBJ ob = SelectObject(hdc, b);
            HGDIOBJ op = SelectObject(hdc, p);
            Polygon(hdc, tri, 3);
            SelectObject(hdc, ob);
            SelectObject(hdc, op);
            DeleteObject(b);
            DeleteObject(p);
        }
    }
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, old);
}

void StylePainter::PaintWindowFrame(HDC windowDC, const RECT& windowRect, DWORD style, DWORD exStyle, int border,
                                    const RECT& clientInWindow)
{
    if (border > 0) {
        if (exStyle & WS_EX_CLIENTEDGE)
            PaintFrame(windowDC, windowRect, Frame::ClientEdge);
        else if (exStyle & WS_EX_STATICEDGE)
            PaintFrame(windowDC, windowRect, Frame::Sunken);
        else
            PaintFrame(windowDC, windowRect, Frame::Flat);
    }
    // Scroll-bar areas belong to the scroll bars; until they paint, show the bar background.
    if (style & WS_VSCROLL) {
        RECT r{clientInWindow.right, clientInWindow.top, windowRect.right - border, clientInWindow.bottom};
        Fill(windowDC, r, SystemColor(COLOR_SCROLLBAR));
    }
    if (style & WS_HSCROLL) {
        RECT r{clientInWindow.left, clientInWindow.bottom, clientInWindow.right, windowRect.bottom - border};
        Fill(windowDC, r, SystemColor(COLOR_SCROLLBAR));
    }
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
        RECT r{clientInWindow.right, clientInWindow.bottom, windowRect.right - border, windowRect.bottom - border};
        Fill(windowDC, r, SystemColor(COLOR_BTNFACE));
    }
}
