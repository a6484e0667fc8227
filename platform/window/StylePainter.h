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
    static constexpr int kMenuTextGap = 24; // between an item's text and its shortcut text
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

    // ==== Standard controls: buttons, statics, edit boxes, lists, combo boxes, scroll bars ====
    struct CheckLook {
        UINT state = 0; // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE
        bool radio = false;
        bool pressed = false;
        bool disabled = false;
    };
    // The square of a check box or the circle of a radio button, filling box.
    static void PaintCheckBox(HDC hdc, const RECT& box, const CheckLook& look);
    // An etched frame interrupted where the label sits on its top edge, and the label.
    static void PaintGroupBox(HDC hdc, const RECT& frame, const RECT& label, std::u16string_view text, bool disabled);
    // A separator line: a shadow line with a highlight line beside it, along the rectangle's top
    // (or left) edge.
    static void PaintEtchedLine(HDC hdc, const RECT& rect, bool vertical);
    // A bitmap or an icon centred in rect and clipped to it, faded when disabled. Stock icons
    // (IDI_...) are drawn as the message-box symbols; icons without pixels of their own draw nothing.
    static void PaintImage(HDC hdc, const RECT& rect, HBITMAP bitmap, HICON icon, bool disabled);
    // A stretch of edit-box text at rect's top left; selected text gets the highlight behind it
    // (a paler one when the box does not have the focus).
    struct TextLook {
        bool selected = false;
        bool active = true;
        bool disabled = false;
    };
    static void PaintTextRun(HDC hdc, const RECT& rect, std::u16string_view text, const TextLook& look);
    // One row of a list: background, text, and the focus rectangle of the caret row.
    struct ItemLook {
        bool selected = false;
        bool caret = false; // draws the focus rectangle
        bool active = true; // the list has the focus
        bool disabled = false;
    };
    static void PaintListItem(HDC hdc, const RECT& rect, std::u16string_view text, const ItemLook& look);
    // The closed field of a combo box (its border and background) and the arrow button beside it.
    static void PaintComboField(HDC hdc, const RECT& rect, bool focused, bool disabled, bool editable);
    static void PaintDropButton(HDC hdc, const RECT& rect, bool pressed, bool disabled);

    enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };
    struct ScrollBarLook {
        bool vertical = true;
        RECT lineUp; // the arrow at the top (left)
        RECT lineDown; // the arrow at the bottom (right)
        RECT track; // between the arrows
        RECT thumb; // empty when the bar shows no thumb
        ScrollPart pressed = ScrollPart::None;
        bool upDisabled = false;
        bool downDisabled = false;
    };
    static void PaintScrollBar(HDC hdc, const ScrollBarLook& look);
    static void PaintSizeGrip(HDC hdc, const RECT& rect);
    // ==== end of the standard controls ====

    // ==== Common controls (trackbar, up-down, progress, tabs, trees, lists, tooltips, status and
    // tool bars) ====
    enum class Arrow { Up, Down, Left, Right };
    // A small solid triangle centred in the rectangle.
    static void PaintArrowGlyph(HDC hdc, const RECT& rect, Arrow direction, COLORREF color);
    // The groove of a slider, with the selected range (when not null) shown inside it.
    static void PaintSliderChannel(HDC hdc, const RECT& channel, const RECT* selection, bool vertical);
    struct SliderThumbLook {
        bool pressed = false;
        bool hot = false;
        bool disabled = false;
    };
    static void PaintSliderThumb(HDC hdc, const RECT& rect, const SliderThumbLook& look);
    static void PaintSliderTick(HDC hdc, const RECT& tick);
    static void PaintSpinButton(HDC hdc, const RECT& rect, Arrow direction, bool pressed, bool disabled);
    // filled: the part of the bar shown as done (may be empty); colours CLR_DEFAULT: the theme's.
    static void PaintProgressBar(HDC hdc, const RECT& rect, const RECT& filled, COLORREF barColor,
                                 COLORREF backgroundColor);
    struct TabLook {
        bool selected = false;
        bool hot = false;
        bool focused = false;
        bool disabled = false;
        bool bottom = false; // tabs below the pane
        bool buttons = false; // TCS_BUTTONS
    };
    static void PaintTab(HDC hdc, const RECT& rect, const TabLook& look, std::u16string_view text);
    static void PaintTabPane(HDC hdc, const RECT& rect);
    // Selection of a row or label; focusedControl: the control has the keyboard focus.
    static void PaintItemHighlight(HDC hdc, const RECT& rect, bool focusedControl);
    static COLORREF ItemTextColor(bool selected, bool focusedControl);
    static void PaintTreeExpander(HDC hdc, const RECT& rect, bool expanded);
    // Dotted connector lines between tree items (x0 == x1 or y0 == y1).
    static void PaintTreeLine(HDC hdc, int x0, int y0, int x1, int y1);
    static void PaintHeaderItem(HDC hdc, const RECT& rect, std::u16string_view text, UINT format, bool pressed);
    static void PaintGridLine(HDC hdc, int x0, int y0, int x1, int y1);
    // A tip's frame and background over rect, its text in textRect (colours CLR_DEFAULT: the theme's).
    static void PaintToolTip(HDC hdc, const RECT& rect, const RECT& textRect, std::u16string_view text, UINT format,
                             COLORREF background, COLORREF textColor);
    // A part of a status bar: sunken unless SBT_NOBORDERS, raised with SBT_POPOUT.
    static void PaintStatusPart(HDC hdc, const RECT& rect, std::u16string_view text, UINT sbtFlags);
    struct ToolButtonLook {
        bool hot = false;
        bool pressed = false;
        bool checked = false;
        bool disabled = false;
    };
    static void PaintToolButton(HDC hdc, const RECT& rect, const ToolButtonLook& look);
    static void PaintToolSeparator(HDC hdc, const RECT& rect, bool vertical);
};
