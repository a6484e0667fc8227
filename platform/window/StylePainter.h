#pragma once
// The one place where the look of the window system lives: system colours, the metrics of frames,
// buttons, menus and message boxes, and the routines that paint them. Controls compute their
// rectangles and hand the drawing to these routines, so every control looks alike.

#include "platform/window/WindowTypes.h"

#include <string_view>

class StylePainter {
public:
    // ---- Metrics ----
    static constexpr int kBorder = 1;
    static constexpr int kClientEdge = 2;
    static constexpr int kButtonBevel = 2;
    static constexpr int kFocusInset = 3;
    static constexpr int kMenuBarHeight = 20;
    static constexpr int kMenuBarItemPadding = 8;
    static constexpr int kMenuItemHeight = 22;
    static constexpr int kMenuSeparatorHeight = 9;
    static constexpr int kMenuCheckColumn = 24;
    static constexpr int kMenuArrowColumn = 20;
    static constexpr int kMenuTextGap = 24;  // between an item's text and its shortcut text
    static constexpr int kMenuBorder = 2;
    static constexpr int kMessageBoxIconSize = 32;
    static constexpr int kScrollBarSize = 17;

    static COLORREF SystemColor(int index);

    enum class Frame { Flat, Sunken, Raised, Etched, ClientEdge };
    static void PaintFrame(HDC hdc, const RECT& rect, Frame kind);

    struct ButtonLook {
        bool pressed = false;
        bool focused = false;
        bool isDefault = false;
        bool disabled = false;
    };
    static void PaintPushButton(HDC hdc, const RECT& rect, const ButtonLook& look, std::u16string_view text,
                                bool hidePrefix);
    static void PaintFocusRect(HDC hdc, const RECT& rect);
    // Text with '&' mnemonics (unless DT_NOPREFIX is in format), grey and embossed when disabled.
    static void PaintLabel(HDC hdc, const RECT& rect, std::u16string_view text, UINT format, bool disabled);

    // iconStyle: the MB_ICON* bits of a message box style.
    static void PaintMessageBoxIcon(HDC hdc, const RECT& rect, UINT iconStyle);

    struct MenuItemLook {
        bool selected = false;
        bool disabled = false;
        bool checked = false;
        bool radio = false;
        bool submenu = false;
        bool separator = false;
        bool menuBar = false;
    };
    static void PaintMenuBackground(HDC hdc, const RECT& rect, bool menuBar);
    // text may hold a tab: what follows it (the shortcut) is right-aligned.
    static void PaintMenuItem(HDC hdc, const RECT& rect, const MenuItemLook& look, std::u16string_view text);
    static void PaintCheckMark(HDC hdc, const RECT& rect, COLORREF color, bool radio);

    // Non-client frame of a child window (border, client edge, scroll-bar corners).
    static void PaintWindowFrame(HDC windowDC, const RECT& windowRect, DWORD style, DWORD exStyle, int border,
                                 const RECT& clientInWindow);
};
