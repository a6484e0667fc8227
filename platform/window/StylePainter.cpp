// The look: a light, flat desktop theme drawn with GDI calls and cairo.

#include "platform/window/StylePainter.h"
#include "platform/window/GdiExtras.h"

#include "platform/window/Gdi.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

// Indexed directly by the COLOR_* values, so the order is fixed. The unused slot 25 has to stay:
// without it COLOR_HOTLIGHT (26) and the entries after it would shift by one.
constexpr std::array<COLORREF, 31> kSystemColors = {
    RGB(200, 200, 200), // COLOR_SCROLLBAR
    RGB(0, 0, 0), // COLOR_BACKGROUND
    RGB(153, 180, 209), // COLOR_ACTIVECAPTION
    RGB(191, 205, 219), // COLOR_INACTIVECAPTION
    RGB(240, 240, 240), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(100, 100, 100), // COLOR_WINDOWFRAME
    RGB(0, 0, 0), // COLOR_MENUTEXT
    RGB(0, 0, 0), // COLOR_WINDOWTEXT
    RGB(0, 0, 0), // COLOR_CAPTIONTEXT
    RGB(180, 180, 180), // COLOR_ACTIVEBORDER
    RGB(244, 247, 252), // COLOR_INACTIVEBORDER
    RGB(171, 171, 171), // COLOR_APPWORKSPACE
    RGB(0, 120, 215), // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240), // COLOR_BTNFACE
    RGB(160, 160, 160), // COLOR_BTNSHADOW
    RGB(109, 109, 109), // COLOR_GRAYTEXT
    RGB(0, 0, 0), // COLOR_BTNTEXT
    RGB(0, 0, 0), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105), // COLOR_3DDKSHADOW
    RGB(227, 227, 227), // COLOR_3DLIGHT
    RGB(0, 0, 0), // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // (unused slot)
    RGB(0, 102, 204), // COLOR_HOTLIGHT
    RGB(185, 209, 234), // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215), // COLOR_MENUHILIGHT
    RGB(240, 240, 240), // COLOR_MENUBAR
};

constexpr COLORREF kButtonBorder = RGB(173, 173, 173);
constexpr COLORREF kButtonFace = RGB(225, 225, 225);
constexpr COLORREF kButtonPressedFace = RGB(204, 228, 247);
constexpr COLORREF kDefaultButtonBorder = RGB(0, 120, 215);
constexpr COLORREF kMenuSelectedFace = RGB(145, 201, 247);
constexpr COLORREF kMenuBorder = RGB(204, 204, 204);
constexpr COLORREF kMenuSeparator = RGB(215, 215, 215);

// FillRect leaves out the right and bottom edges, so rectangles that share an edge do not overlap.
// The brush lives for this one call and is deleted here.
void Fill(HDC hdc, const RECT& r, COLORREF color)
{
    HBRUSH b = CreateSolidBrush(color);
    FillRect(hdc, &r, b);
    DeleteObject(b);
}

// Draws a one-pixel border just inside r and leaves the interior alone. Members of StylePainter
// must call it as ::Frame, because inside the class Frame names the enum of frame kinds.
void Frame(HDC hdc, const RECT& r, COLORREF color)
{
    HBRUSH b = CreateSolidBrush(color);
    FrameRect(hdc, &r, b);
    DeleteObject(b);
}

// LineTo stops short of its end point, so (x1, y1) itself stays unpainted; callers pass an end one
// pixel past the last one they want.
void Line(HDC hdc, int x0, int y0, int x1, int y1, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(hdc, pen);
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
    // The pen has to leave the DC before it is deleted.
    SelectObject(hdc, old);
    DeleteObject(pen);
}

constexpr COLORREF kClientEdgeBorder = RGB(122, 122, 122);

// Four lines that meet without a hole despite their open ends. For a 10 by 10 rectangle at the
// origin the last line runs from x = 9 towards -1 and so paints 9 down to 0. The right and bottom
// lines come last, which gives the top-right and bottom-left corners the bottomRight colour.
void Bevel(HDC hdc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    Line(hdc, r.left, r.bottom - 1, r.left, r.top, topLeft);
    Line(hdc, r.left, r.top, r.right - 1, r.top, topLeft);
    Line(hdc, r.right - 1, r.top, r.right - 1, r.bottom - 1, bottomRight);
    Line(hdc, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1, bottomRight);
}

} // namespace

COLORREF StylePainter::SystemColor(int index)
{
    // An index outside the table gives black instead of reading past the array.
    if (index < 0 || index >= static_cast<int>(kSystemColors.size()))
        return 0;
    return kSystemColors[static_cast<size_t>(index)];
}

void StylePainter::PaintFrame(HDC hdc, const RECT& r, Frame kind)
{
    switch (kind) {
    case Frame::Flat:
        ::Frame(hdc, r, SystemColor(COLOR_WINDOWFRAME));
        break;
    case Frame::Sunken:
        // Dark above and light below reads as sunken, since the light is taken to come from the
        // top left; Raised swaps the two colours.
        Bevel(hdc, r, SystemColor(COLOR_BTNSHADOW), SystemColor(COLOR_BTNHIGHLIGHT));
        break;
    case Frame::Raised:
        Bevel(hdc, r, SystemColor(COLOR_BTNHIGHLIGHT), SystemColor(COLOR_BTNSHADOW));
        break;
    case Frame::Etched: {
        // Two frames offset by one pixel form a groove. In a 10 by 10 rectangle the light one
        // covers 1 to 9 and the dark one 0 to 8; the dark one is drawn second so that it wins
        // where they cross.
        RECT inner{r.left + 1, r.top + 1, r.right, r.bottom};
        ::Frame(hdc, inner, SystemColor(COLOR_BTNHIGHLIGHT));
        RECT outer{r.left, r.top, r.right - 1, r.bottom - 1};
        ::Frame(hdc, outer, SystemColor(COLOR_BTNSHADOW));
        break;
    }
    case Frame::ClientEdge: {
        // The field frame the combo boxes draw, closed on all four sides: the classic sunken
        // bevel's white lower and right edges vanished on the light dialog face, so a name box
        // seemed to have no right border.
        ::Frame(hdc, r, kClientEdgeBorder);
        // A second ring in the window colour makes this edge two pixels thick.
        RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        ::Frame(hdc, inner, SystemColor(COLOR_WINDOW));
        break;
    }
    }
}

void StylePainter::PaintFocusRect(HDC hdc, const RECT& rect)
{
    DrawFocusRect(hdc, &rect);
}

// Enabled text takes the colour already set in the DC, so callers such as PaintPushButton and
// PaintTab set it first and restore it afterwards. Disabled text picks its own colours and then
// puts the caller's back. The format goes to DrawTextW unchanged.
void StylePainter::PaintLabel(HDC hdc, const RECT& rect, std::u16string_view text, UINT format, bool disabled)
{
    std::u16string s(text);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    RECT r = rect;
    if (disabled) {
        // The light copy, one pixel down and right, has to come first so that the grey text lies
        // on top of it. Transparent mode keeps the second pass from wiping out the first.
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
    // A default or focused button gets a border of two nested one-pixel frames; disabling it takes
    // away this emphasis and the focus rectangle too.
    bool emphasised = look.isDefault || look.focused;
    ::Frame(hdc, rect, emphasised && !look.disabled ? kDefaultButtonBorder : kButtonBorder);
    if (emphasised && !look.disabled) {
        RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        ::Frame(hdc, inner, kDefaultButtonBorder);
    }
    RECT textRect = rect;
    // Only the text moves when pressed; the face, the border and the focus rectangle stay in
    // place.
    if (look.pressed)
        OffsetRect(&textRect, 1, 1);
    COLORREF oldColor = SetTextColor(hdc, SystemColor(COLOR_BTNTEXT));
    PaintLabel(hdc, textRect, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | (hidePrefix ? DT_HIDEPREFIX : 0u),
               look.disabled);
    SetTextColor(hdc, oldColor);
    if (look.focused && !look.disabled) {
        RECT focus{rect.left + kFocusInset, rect.top + kFocusInset, rect.right - kFocusInset,
                   rect.bottom - kFocusInset};
        PaintFocusRect(hdc, focus);
    }
}

// Draws the symbol as a filled shape with a centred glyph, scaled to the shorter side of rect. A
// 32 by 32 rectangle gives a radius of 15 and a font size of 19.2. Without a cairo context or
// without icon bits in iconStyle nothing is drawn.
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
    // One pixel is left free all round so the antialiased edge stays inside rect.
    double r = size / 2.0 - 1;
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // The information sign is the fallback: icon bits other than exclamation, hand and question
    // end up as a blue disc with this letter.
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
            glyph = "\xC3\x97"; // multiplication sign
        } else if (icon == MB_ICONQUESTION) {
            cairo_set_source_rgb(cr, 0.0, 0.45, 0.8);
            glyph = "?";
        } else {
            cairo_set_source_rgb(cr, 0.0, 0.45, 0.8);
        }
    }
    cairo_fill(cr);
    // Black on the yellow triangle, white on the coloured discs.
    cairo_set_source_rgb(cr, icon == MB_ICONEXCLAMATION ? 0 : 1, icon == MB_ICONEXCLAMATION ? 0 : 1,
                         icon == MB_ICONEXCLAMATION ? 0 : 1);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size * 0.6);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, glyph, &ext);
    // cairo places text by its origin on the baseline, so the bearings are subtracted to centre
    // the inked box itself. The exclamation mark is also lowered by a quarter of the radius, 3.75
    // pixels at radius 15, because the triangle is too narrow near its top.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing,
                  cy + (icon == MB_ICONEXCLAMATION ? r * 0.25 : 0) - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, glyph);
    cairo_restore(cr);
    // The shape was drawn directly through cairo and not by a GDI call, so the touched rectangle
    // is reported separately.
    MarkDCChanged(hdc, &rect);
}

void StylePainter::PaintMenuBackground(HDC hdc, const RECT& rect, bool menuBar)
{
    Fill(hdc, rect, SystemColor(menuBar ? COLOR_MENUBAR : COLOR_MENU));
    // A popup menu gets a border of its own; a menu bar is left unframed.
    if (!menuBar)
        ::Frame(hdc, rect, kMenuBorder);
}

// The mark has a fixed size and is merely centred in rect, which can therefore be a whole menu
// column or a small check box. In a 13 by 13 box at the origin the centre is 6.5 and the tick runs
// through (2.5, 6.5), (5.5, 9.5) and (10.5, 3.5).
void StylePainter::PaintCheckMark(HDC hdc, const RECT& rect, COLORREF color, bool radio)
{
    cairo_t* cr = GetDCCairoContext(hdc);
    if (!cr)
        return;
    double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // COLORREF channels run from 0 to 255, cairo's from 0 to 1.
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

// Paints over a background that is already there: an unselected item fills nothing. A separator
// ends the method before any text state of the DC is changed, while the other items restore the
// mode and colour at the end.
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
    // The check mark and the submenu arrow use this colour too, so they turn grey together with
    // the text.
    COLORREF textColor = SystemColor(look.disabled ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
    COLORREF old = SetTextColor(hdc, textColor);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    std::u16string label(text);
    std::u16string shortcut;
    // Splits at the first tab: a label of Open, a tab and Ctrl+O gives Open and Ctrl+O. The
    // shortcut has to be copied before resize cuts it off. On a menu bar it is split off but not
    // drawn.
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
        // Label and shortcut share this rectangle, one aligned left and the other right. An
        // ampersand marks the mnemonic in the label, whereas DT_NOPREFIX makes it an ordinary
        // character in the shortcut.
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
            // Polygon outlines with the current pen, so the pen gets the fill colour; otherwise
            // the arrow would have an edge in whatever colour the DC holds.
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

// Paints the non-client area in window coordinates; clientInWindow is the client area in that same
// system. Just one edge is drawn: WS_EX_CLIENTEDGE wins over WS_EX_STATICEDGE, and a plain border
// is flat. A border of 0 skips the edge but not the scroll-bar strips.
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
        // The strip lies between the client area and the right border: with a window 200 wide, a
        // border of 1 and a client area ending at 182 it covers 182 to 199.
        RECT r{clientInWindow.right, clientInWindow.top, windowRect.right - border, clientInWindow.bottom};
        Fill(windowDC, r, SystemColor(COLOR_SCROLLBAR));
    }
    if (style & WS_HSCROLL) {
        RECT r{clientInWindow.left, clientInWindow.bottom, clientInWindow.right, windowRect.bottom - border};
        Fill(windowDC, r, SystemColor(COLOR_SCROLLBAR));
    }
    // The square where both bars meet belongs to neither strip above, so it is filled separately.
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
        RECT r{clientInWindow.right, clientInWindow.bottom, windowRect.right - border, windowRect.bottom - border};
        Fill(windowDC, r, SystemColor(COLOR_BTNFACE));
    }
}

// ==== Standard controls: buttons, statics, edit boxes, lists, combo boxes, scroll bars ====

namespace {

constexpr COLORREF kCheckBorder = RGB(51, 51, 51);
constexpr COLORREF kCheckFill = RGB(255, 255, 255);
constexpr COLORREF kCheckPressedFill = RGB(204, 228, 247);
constexpr COLORREF kCheckDisabledBorder = RGB(188, 188, 188);
constexpr COLORREF kCheckDisabledFill = RGB(240, 240, 240);
constexpr COLORREF kCheckMark = RGB(32, 32, 32);
constexpr COLORREF kCheckDisabledMark = RGB(160, 160, 160);
constexpr int kRadioDotRadius = 3;
constexpr int kIndeterminateInset = 3;
constexpr int kGroupLabelGap = 2; // frame left out on each side of a group box label

constexpr COLORREF kInactiveSelection = RGB(217, 217, 217);
constexpr int kListTextPadding = 2;

constexpr COLORREF kFieldBorder = RGB(122, 122, 122);
constexpr COLORREF kFieldDisabledBorder = RGB(204, 204, 204);
constexpr COLORREF kArrowGlyph = RGB(64, 64, 64);
constexpr COLORREF kArrowDisabledGlyph = RGB(191, 191, 191);
// An upper limit; Triangle shrinks the arrow in rectangles narrower or lower than 12 pixels.
constexpr int kArrowGlyphHalfWidth = 4;

constexpr COLORREF kScrollTrack = RGB(240, 240, 240);
constexpr COLORREF kScrollTrackPressed = RGB(200, 200, 200);
constexpr COLORREF kScrollArrowPressed = RGB(218, 218, 218);
constexpr COLORREF kScrollThumb = RGB(205, 205, 205);
constexpr COLORREF kScrollThumbPressed = RGB(166, 166, 166);
constexpr COLORREF kScrollGlyph = RGB(96, 96, 96);
// Applied across the bar, never along it, so the thumb's ends keep showing its exact position.
constexpr int kScrollThumbInset = 1;
constexpr double kDisabledImageAlpha = 0.4;

enum class Direction { Up, Down, Left, Right };

// A small filled triangle centred in r, pointing in the given direction.
void Triangle(HDC hdc, const RECT& r, Direction d, COLORREF color)
{
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // At most a third of either side, at most 4 and at least 1: a 17-pixel square gives 4, a
    // 9-pixel one 3, and a 2-pixel one still 1, so a tiny button does not lose its arrow.
    int h = std::max(1, std::min({kArrowGlyphHalfWidth, (r.right - r.left) / 3, (r.bottom - r.top) / 3}));
    POINT p[3];
    switch (d) {
    case Direction::Up:
        p[0] = {cx - h, cy + h / 2};
        p[1] = {cx + h, cy + h / 2};
        p[2] = {cx, cy - h / 2 - 1};
        break;
    case Direction::Down:
        // With a 17 by 17 rectangle at the origin cx and cy are 8 and h is 4, which puts the
        // corners at (4, 6), (12, 6) and (8, 11). The other directions are the same shape mirrored
        // or turned.
        p[0] = {cx - h, cy - h / 2};
        p[1] = {cx + h, cy - h / 2};
        p[2] = {cx, cy + h / 2 + 1};
        break;
    case Direction::Left:
        p[0] = {cx + h / 2, cy - h};
        p[1] = {cx + h / 2, cy + h};
        p[2] = {cx - h / 2 - 1, cy};
        break;
    case Direction::Right:
        p[0] = {cx - h / 2, cy - h};
        p[1] = {cx - h / 2, cy + h};
        p[2] = {cx + h / 2 + 1, cy};
        break;
    }
    HBRUSH b = CreateSolidBrush(color);
    // The pen matches the brush so that the outline belongs to the triangle.
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ ob = SelectObject(hdc, b);
    HGDIOBJ op = SelectObject(hdc, pen);
    Polygon(hdc, p, 3);
    SelectObject(hdc, ob);
    SelectObject(hdc, op);
    DeleteObject(b);
    DeleteObject(pen);
}

// The message-box symbol a stock icon stands for; 0 for every other icon.
UINT StockIconStyle(HICON icon)
{
    struct Stock {
        LPCWSTR name;
        UINT style;
    };
    const Stock stock[] = {{IDI_HAND, MB_ICONHAND},
                           {IDI_QUESTION, MB_ICONQUESTION},
                           {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
                           {IDI_ASTERISK, MB_ICONASTERISK}};
    for (const Stock& s : stock)
        if (icon == LoadIconW(nullptr, s.name))
            return s.style;
    return 0;
}

} // namespace

// A check box is drawn with GDI fills and a radio button with cairo, as its circle needs
// antialiasing. Without a cairo context the radio button is not drawn at all. Disabled takes
// precedence over pressed in the choice of colours.
void StylePainter::PaintCheckBox(HDC hdc, const RECT& box, const CheckLook& look)
{
    COLORREF border = look.disabled ? kCheckDisabledBorder : kCheckBorder;
    COLORREF fill = look.disabled ? kCheckDisabledFill : look.pressed ? kCheckPressedFill : kCheckFill;
    COLORREF mark = look.disabled ? kCheckDisabledMark : kCheckMark;
    if (!look.radio) {
        Fill(hdc, box, fill);
        ::Frame(hdc, box, border);
        if (look.state == BST_CHECKED) {
            PaintCheckMark(hdc, box, mark, false);
        } else if (look.state == BST_INDETERMINATE) {
            // The third state is a solid square: in a 13-pixel box the inset of 3 leaves 7 pixels.
            RECT inner{box.left + kIndeterminateInset, box.top + kIndeterminateInset, box.right - kIndeterminateInset,
                       box.bottom - kIndeterminateInset};
            Fill(hdc, inner, mark);
        }
        return;
    }
    cairo_t* cr = GetDCCairoContext(hdc);
    if (!cr)
        return;
    double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    // The half pixel makes room for the outline, which is centred on the path. A 13-pixel box
    // gives a radius of 6, and the one-pixel stroke then reaches exactly 6.5, the edge of the box.
    double radius = std::min(box.right - box.left, box.bottom - box.top) / 2.0 - 0.5;
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, GetRValue(fill) / 255.0, GetGValue(fill) / 255.0, GetBValue(fill) / 255.0);
    // Keeps the circle as the current path so that the stroke below can reuse it; a plain fill
    // would leave nothing to stroke.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, GetRValue(border) / 255.0, GetGValue(border) / 255.0, GetBValue(border) / 255.0);
    cairo_stroke(cr);
    cairo_restore(cr);
    MarkDCChanged(hdc, &box);
    if (look.state != BST_UNCHECKED) {
        // The extra 1 makes up for the truncated centre: in a 13-pixel box at the origin 6.5
        // becomes 6, the rectangle spans 3 to 10, and its middle is 6.5 again.
        RECT dot{static_cast<LONG>(cx) - kRadioDotRadius, static_cast<LONG>(cy) - kRadioDotRadius,
                 static_cast<LONG>(cx) + kRadioDotRadius + 1, static_cast<LONG>(cy) + kRadioDotRadius + 1};
        PaintCheckMark(hdc, dot, mark, true);
    }
}

// The frame is interrupted behind the label by clipping, not by painting over it, so whatever
// background the parent has stays visible there. A label from 10 to 50 leaves 8 to 52 open; an
// empty text leaves the frame closed.
void StylePainter::PaintGroupBox(HDC hdc, const RECT& frame, const RECT& label, std::u16string_view text, bool disabled)
{
    int saved = SaveDC(hdc);
    if (!text.empty())
        ExcludeClipRect(hdc, label.left - kGroupLabelGap, label.top, label.right + kGroupLabelGap, label.bottom);
    PaintFrame(hdc, frame, Frame::Etched);
    // The clip has to be undone before the label is drawn, since the excluded area is the very
    // place where it goes.
    RestoreDC(hdc, saved);
    if (!text.empty())
        PaintLabel(hdc, label, text, DT_LEFT | DT_SINGLELINE | DT_VCENTER, disabled);
}

// Two pixels thick, starting at the top or left edge of rect: a dark line and a light one beside
// it. The thickness of rect is not consulted.
void StylePainter::PaintEtchedLine(HDC hdc, const RECT& rect, bool vertical)
{
    RECT shadow = vertical ? RECT{rect.left, rect.top, rect.left + 1, rect.bottom}
                           : RECT{rect.left, rect.top, rect.right, rect.top + 1};
    RECT light = shadow;
    OffsetRect(&light, vertical ? 1 : 0, vertical ? 0 : 1);
    Fill(hdc, shadow, SystemColor(COLOR_BTNSHADOW));
    Fill(hdc, light, SystemColor(COLOR_BTNHIGHLIGHT));
}

// Tries three sources in order: the bitmap, an icon whose size is known, and the drawn symbol for
// a stock icon. Images are centred, and bitmaps and sized icons are not scaled. A bitmap without a
// surface ends the method; the icon is not tried in its place.
void StylePainter::PaintImage(HDC hdc, const RECT& rect, HBITMAP bitmap, HICON icon, bool disabled)
{
    cairo_t* cr = GetDCCairoContext(hdc);
    if (!cr || IsRectEmpty(&rect))
        return;
    int rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    if (bitmap) {
        cairo_surface_t* s = GetBitmapSurface(bitmap);
        if (!s)
            return;
        int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        cairo_save(cr);
        // A bitmap larger than rect is centred and cut off evenly: 40 pixels in a width of 32
        // start 4 to the left of it, and the clip removes the overhang.
        cairo_rectangle(cr, rect.left, rect.top, rw, rh);
        cairo_clip(cr);
        cairo_set_source_surface(cr, s, rect.left + (rw - w) / 2, rect.top + (rh - h) / 2);
        if (disabled)
            cairo_paint_with_alpha(cr, kDisabledImageAlpha);
        else
            cairo_paint(cr);
        cairo_restore(cr);
        MarkDCChanged(hdc, &rect);
        return;
    }
    SIZE pictured{};
    if (icon && GetIconSize(icon, &pictured)) {
        const int x = rect.left + (rw - pictured.cx) / 2;
        const int y = rect.top + (rh - pictured.cy) / 2;
        if (!disabled) {
            DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
            return;
        }
        // The icon is drawn into a temporary group first and the finished group is then painted at
        // reduced opacity, so the fading applies to the picture as a whole.
        cairo_push_group(cr);
        DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, kDisabledImageAlpha);
        return;
    }
    UINT symbol = icon ? StockIconStyle(icon) : 0;
    if (!symbol)
        return;
    // The drawn symbol can shrink to fit but never grows beyond kMessageBoxIconSize.
    int size = std::min({kMessageBoxIconSize, rw, rh});
    RECT r{rect.left + (rw - size) / 2, rect.top + (rh - size) / 2, 0, 0};
    r.right = r.left + size;
    r.bottom = r.top + size;
    // PaintMessageBoxIcon knows no disabled look, so the symbol goes through a group whose opacity
    // is chosen afterwards. Each push needs its pop, or later drawing would end up in the group.
    cairo_push_group(cr);
    PaintMessageBoxIcon(hdc, r, symbol);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, disabled ? kDisabledImageAlpha : 1.0);
    MarkDCChanged(hdc, &r);
}

// The text starts at the top left of rect and is clipped to it. Unselected text leaves the
// background alone and, unless disabled, uses the colour the DC already has. A selected run
// ignores the disabled flag.
void StylePainter::PaintTextRun(HDC hdc, const RECT& rect, std::u16string_view text, const TextLook& look)
{
    COLORREF color;
    if (look.selected) {
        // Comes before the test for empty text, so a selected run without characters still shows
        // its highlight.
        Fill(hdc, rect, look.active ? SystemColor(COLOR_HIGHLIGHT) : kInactiveSelection);
        color = SystemColor(look.active ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    } else {
        color = look.disabled ? SystemColor(COLOR_GRAYTEXT) : GetTextColor(hdc);
    }
    if (text.empty())
        return;
    COLORREF old = SetTextColor(hdc, color);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    std::u16string s(text);
    ExtTextOutW(hdc, rect.left, rect.top, ETO_CLIPPED, &rect, s.c_str(), static_cast<UINT>(s.size()), nullptr);
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, old);
}

// The highlight spans the full row, the text is inset on both sides and shortened with an
// ellipsis. Unlike in PaintTextRun, a disabled item stays grey even when selected.
void StylePainter::PaintListItem(HDC hdc, const RECT& rect, std::u16string_view text, const ItemLook& look)
{
    COLORREF color = look.disabled ? SystemColor(COLOR_GRAYTEXT) : GetTextColor(hdc);
    if (look.selected) {
        Fill(hdc, rect, look.active ? SystemColor(COLOR_HIGHLIGHT) : kInactiveSelection);
        if (!look.disabled)
            color = SystemColor(look.active ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    }
    COLORREF old = SetTextColor(hdc, color);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    RECT textRect{rect.left + kListTextPadding, rect.top, rect.right - kListTextPadding, rect.bottom};
    std::u16string s(text);
    DrawTextW(hdc, s.c_str(), static_cast<int>(s.size()), &textRect,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, old);
    // Drawn last, on top of the highlight, and left out while the control is inactive.
    if (look.caret && look.active)
        PaintFocusRect(hdc, rect);
}

void StylePainter::PaintComboField(HDC hdc, const RECT& rect, bool focused, bool disabled, bool editable)
{
    // Disabled comes first, then editable; a field that cannot be typed into gets the face of a
    // push button.
    COLORREF face = disabled ? SystemColor(COLOR_BTNFACE) : editable ? SystemColor(COLOR_WINDOW) : kButtonFace;
    Fill(hdc, rect, face);
    COLORREF border = disabled ? kFieldDisabledBorder : focused ? SystemColor(COLOR_HIGHLIGHT) : kFieldBorder;
    ::Frame(hdc, rect, border);
}

void StylePainter::PaintDropButton(HDC hdc, const RECT& rect, bool pressed, bool disabled)
{
    // Unpressed, the button fills nothing and shows what lies beneath, so the field has to be
    // painted before it.
    if (pressed)
        Fill(hdc, rect, kButtonPressedFace);
    Triangle(hdc, rect, Direction::Down, disabled ? kArrowDisabledGlyph : kArrowGlyph);
}

// Later steps cover earlier ones: track, pressed page area, thumb, then the two arrow buttons. An
// empty thumb rectangle means there is no thumb, and then no page area is highlighted either, as
// it is measured from the thumb.
void StylePainter::PaintScrollBar(HDC hdc, const ScrollBarLook& look)
{
    Fill(hdc, look.track, kScrollTrack);
    bool thumbShown = !IsRectEmpty(&look.thumb);
    if (thumbShown && (look.pressed == ScrollPart::PageUp || look.pressed == ScrollPart::PageDown)) {
        // The area between the thumb and the end of the track being paged towards. For a vertical
        // track of 17 to 183 and a thumb of 60 to 100, PageUp fills 17 to 60 and PageDown 100 to
        // 183.
        RECT part = look.track;
        if (look.pressed == ScrollPart::PageUp) {
            if (look.vertical)
                part.bottom = look.thumb.top;
            else
                part.right = look.thumb.left;
        } else {
            if (look.vertical)
                part.top = look.thumb.bottom;
            else
                part.left = look.thumb.right;
        }
        Fill(hdc, part, kScrollTrackPressed);
    }
    if (thumbShown) {
        RECT thumb = look.thumb;
        if (look.vertical)
            InflateRect(&thumb, -kScrollThumbInset, 0);
        else
            InflateRect(&thumb, 0, -kScrollThumbInset);
        Fill(hdc, thumb, look.pressed == ScrollPart::Thumb ? kScrollThumbPressed : kScrollThumb);
    }
    Fill(hdc, look.lineUp, look.pressed == ScrollPart::LineUp ? kScrollArrowPressed : kScrollTrack);
    Fill(hdc, look.lineDown, look.pressed == ScrollPart::LineDown ? kScrollArrowPressed : kScrollTrack);
    Triangle(hdc, look.lineUp, look.vertical ? Direction::Up : Direction::Left,
             look.upDisabled ? kArrowDisabledGlyph : kScrollGlyph);
    Triangle(hdc, look.lineDown, look.vertical ? Direction::Down : Direction::Right,
             look.downDisabled ? kArrowDisabledGlyph : kScrollGlyph);
}

void StylePainter::PaintSizeGrip(HDC hdc, const RECT& rect)
{
    Fill(hdc, rect, SystemColor(COLOR_BTNFACE));
    // Three diagonal rows of dots in the bottom-right corner.
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i <= row; ++i) {
            // The two offsets of a row add up to 4 * row, which makes it a diagonal. In a 16 by 16
            // rectangle at the origin the dots start at (12, 12), then (12, 8) and (8, 12), then
            // (12, 4), (8, 8) and (4, 12).
            int x = rect.right - 4 - 4 * i, y = rect.bottom - 4 - 4 * (row - i);
            RECT dot{x, y, x + 2, y + 2};
            // In a rectangle too small for all rows the outer dots are dropped instead of spilling
            // over its left or top edge.
            if (dot.left >= rect.left && dot.top >= rect.top)
                Fill(hdc, dot, SystemColor(COLOR_BTNSHADOW));
        }
}
// ==== end of the standard controls ====

// ==== Common controls =================================================================================
// Trackbars, up-downs, progress bars, tabs, tree and list views, tooltips, status and tool bars.

namespace {

constexpr COLORREF kAccent = RGB(0, 120, 215);
constexpr COLORREF kAccentPressed = RGB(0, 84, 153);
constexpr COLORREF kAccentHot = RGB(23, 23, 23);
constexpr COLORREF kDisabledFill = RGB(204, 204, 204);
constexpr COLORREF kChannelFace = RGB(231, 234, 234);
constexpr COLORREF kChannelBorder = RGB(214, 214, 214);
constexpr COLORREF kTickColor = RGB(196, 196, 196);
constexpr COLORREF kProgressFace = RGB(230, 230, 230);
constexpr COLORREF kProgressBorder = RGB(188, 188, 188);
constexpr COLORREF kProgressBar = RGB(6, 176, 37);
constexpr COLORREF kTabBorder = RGB(217, 217, 217);
constexpr COLORREF kTabFace = RGB(240, 240, 240);
constexpr COLORREF kTabHotFace = RGB(216, 234, 249);
constexpr COLORREF kExpanderBorder = RGB(150, 150, 150);
constexpr COLORREF kTreeLine = RGB(160, 160, 160);
constexpr COLORREF kHeaderFace = RGB(255, 255, 255);
constexpr COLORREF kHeaderPressedFace = RGB(217, 235, 249);
constexpr COLORREF kHeaderDivider = RGB(229, 229, 229);
constexpr COLORREF kGridLine = RGB(240, 240, 240);
constexpr COLORREF kToolTipBorder = RGB(118, 118, 118);
constexpr COLORREF kToolHotFace = RGB(229, 243, 255);
constexpr COLORREF kToolHotBorder = RGB(204, 232, 255);
constexpr COLORREF kToolPressedFace = RGB(204, 232, 255);
constexpr COLORREF kToolPressedBorder = RGB(153, 209, 255);

// Treats CLR_NONE like CLR_DEFAULT, so neither marker reaches a brush or the text colour as if it
// were a real colour.
COLORREF OrDefault(COLORREF color, COLORREF fallback)
{
    return color == CLR_DEFAULT || color == CLR_NONE ? fallback : color;
}

// Takes the rectangle by value because DrawTextW wants a pointer it can write through; the
// caller's copy stays unchanged. Text colour and background mode come from the DC and must be set
// beforehand.
void DrawText16(HDC hdc, std::u16string_view text, RECT r, UINT format)
{
    std::u16string s(text);
    DrawTextW(hdc, s.c_str(), static_cast<int>(s.size()), &r, format);
}

} // namespace

// Translates the public enum into the one Triangle uses; a value other than Up, Down and Left
// points right.
void StylePainter::PaintArrowGlyph(HDC hdc, const RECT& rect, Arrow direction, COLORREF color)
{
    Direction d = direction == Arrow::Up     ? Direction::Up
                  : direction == Arrow::Down ? Direction::Down
                  : direction == Arrow::Left ? Direction::Left
                                             : Direction::Right;
    Triangle(hdc, rect, d, color);
}

// The selection is optional: null and an empty rectangle both mean none. It is filled after the
// frame and so covers the border wherever it reaches it. The unnamed last parameter has no effect.
void StylePainter::PaintSliderChannel(HDC hdc, const RECT& channel, const RECT* selection, bool)
{
    Fill(hdc, channel, kChannelFace);
    ::Frame(hdc, channel, kChannelBorder);
    if (selection && !IsRectEmpty(selection))
        Fill(hdc, *selection, kAccent);
}

void StylePainter::PaintSliderThumb(HDC hdc, const RECT& rect, const SliderThumbLook& look)
{
    // States are ranked disabled, pressed, hot, normal, so a thumb being dragged keeps its pressed
    // colour even while hot is also set.
    COLORREF face = look.disabled ? kDisabledFill : look.pressed ? kAccentPressed : look.hot ? kAccentHot : kAccent;
    Fill(hdc, rect, face);
}

void StylePainter::PaintSliderTick(HDC hdc, const RECT& tick)
{
    Fill(hdc, tick, kTickColor);
}

void StylePainter::PaintSpinButton(HDC hdc, const RECT& rect, Arrow direction, bool pressed, bool disabled)
{
    Fill(hdc, rect, pressed ? kButtonPressedFace : kButtonFace);
    ::Frame(hdc, rect, kButtonBorder);
    PaintArrowGlyph(hdc, rect, direction, SystemColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
}

// The frame comes last, so a bar filling the whole rectangle cannot cover the border. CLR_DEFAULT
// or CLR_NONE for either colour selects the theme's own.
void StylePainter::PaintProgressBar(HDC hdc, const RECT& rect, const RECT& filled, COLORREF barColor,
                                    COLORREF backgroundColor)
{
    Fill(hdc, rect, OrDefault(backgroundColor, kProgressFace));
    if (!IsRectEmpty(&filled))
        Fill(hdc, filled, OrDefault(barColor, kProgressBar));
    ::Frame(hdc, rect, kProgressBorder);
}

void StylePainter::PaintTab(HDC hdc, const RECT& rect, const TabLook& look, std::u16string_view text)
{
    // Button-style tabs are push buttons whose selected state appears as pressed. Hot and focused
    // are not passed on, so these tabs show neither.
    if (look.buttons) {
        ButtonLook b;
        b.pressed = look.selected;
        b.disabled = look.disabled;
        PaintPushButton(hdc, rect, b, text, false);
        return;
    }
    COLORREF face = look.selected ? SystemColor(COLOR_WINDOW) : look.hot ? kTabHotFace : kTabFace;
    Fill(hdc, rect, face);
    // Three sides framed; the side towards the pane stays open on the selected tab.
    Line(hdc, rect.left, rect.top, rect.left, rect.bottom, kTabBorder);
    Line(hdc, rect.right - 1, rect.top, rect.right - 1, rect.bottom, kTabBorder);
    // The closed side is the one away from the pane: the lower edge for tabs below it, the upper
    // edge for tabs above.
    if (look.bottom)
        Line(hdc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, kTabBorder);
    else
        Line(hdc, rect.left, rect.top, rect.right, rect.top, kTabBorder);
    COLORREF old = SetTextColor(hdc, SystemColor(COLOR_BTNTEXT));
    PaintLabel(hdc, rect, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, look.disabled);
    SetTextColor(hdc, old);
    if (look.focused) {
        RECT focus{rect.left + kFocusInset, rect.top + kFocusInset, rect.right - kFocusInset,
                   rect.bottom - kFocusInset};
        PaintFocusRect(hdc, focus);
    }
}

// Uses the same COLOR_WINDOW as a selected tab's face, which makes the tab look joined to its
// pane.
void StylePainter::PaintTabPane(HDC hdc, const RECT& rect)
{
    Fill(hdc, rect, SystemColor(COLOR_WINDOW));
    ::Frame(hdc, rect, kTabBorder);
}

// Pairs with ItemTextColor: pass both the same focus state. Light text belongs to the blue
// highlight, dark text to the grey one of a control without focus.
void StylePainter::PaintItemHighlight(HDC hdc, const RECT& rect, bool focusedControl)
{
    Fill(hdc, rect, focusedControl ? SystemColor(COLOR_HIGHLIGHT) : kInactiveSelection);
}

COLORREF StylePainter::ItemTextColor(bool selected, bool focusedControl)
{
    return SystemColor(selected && focusedControl ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
}

void StylePainter::PaintTreeExpander(HDC hdc, const RECT& rect, bool expanded)
{
    Fill(hdc, rect, SystemColor(COLOR_WINDOW));
    ::Frame(hdc, rect, kExpanderBorder);
    int cy = (rect.top + rect.bottom) / 2, cx = (rect.left + rect.right) / 2;
    COLORREF sign = SystemColor(COLOR_WINDOWTEXT);
    // A minus sign, which the vertical stroke below turns into a plus while the node is collapsed.
    // In a 9-pixel box at the origin it covers x 2 to 6 on row 4, centred because LineTo omits the
    // end.
    Line(hdc, rect.left + 2, cy, rect.right - 2, cy, sign);
    if (!expanded)
        Line(hdc, cx, rect.top + 2, cx, rect.bottom - 2, sign);
}

// Handles vertical and horizontal segments, in either direction; a slanted one draws nothing. The
// larger end is left out: x = 10 with y from 3 to 7 sets the pixels at y = 4 and 6, where the sum
// of the coordinates is even.
void StylePainter::PaintTreeLine(HDC hdc, int x0, int y0, int x1, int y1)
{
    // Every other pixel, anchored to even coordinates so neighbouring segments line up.
    if (x0 == x1) {
        for (int y = std::min(y0, y1); y < std::max(y0, y1); ++y)
            if (((x0 + y) & 1) == 0)
                SetPixel(hdc, x0, y, kTreeLine);
    } else if (y0 == y1) {
        for (int x = std::min(x0, x1); x < std::max(x0, x1); ++x)
            if (((x + y0) & 1) == 0)
                SetPixel(hdc, x, y0, kTreeLine);
    }
}

// Divider lines are drawn on the right and at the bottom, so adjoining items do not double them.
// The caller's format supplies the alignment; single line, ellipsis and literal ampersands are
// added here.
void StylePainter::PaintHeaderItem(HDC hdc, const RECT& rect, std::u16string_view text, UINT format, bool pressed)
{
    Fill(hdc, rect, pressed ? kHeaderPressedFace : kHeaderFace);
    Line(hdc, rect.right - 1, rect.top, rect.right - 1, rect.bottom, kHeaderDivider);
    Line(hdc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, kHeaderDivider);
    COLORREF old = SetTextColor(hdc, SystemColor(COLOR_WINDOWTEXT));
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    DrawText16(hdc, text, rect, format | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, old);
}

void StylePainter::PaintGridLine(HDC hdc, int x0, int y0, int x1, int y1)
{
    Line(hdc, x0, y0, x1, y1, kGridLine);
}

// Background and border cover rect, while the text goes into the separate textRect, so the margins
// are the caller's choice. Either colour can be CLR_DEFAULT to get the theme's.
void StylePainter::PaintToolTip(HDC hdc, const RECT& rect, const RECT& textRect, std::u16string_view text, UINT format,
                                COLORREF background, COLORREF textColor)
{
    Fill(hdc, rect, OrDefault(background, SystemColor(COLOR_INFOBK)));
    ::Frame(hdc, rect, kToolTipBorder);
    COLORREF old = SetTextColor(hdc, OrDefault(textColor, SystemColor(COLOR_INFOTEXT)));
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    DrawText16(hdc, text, textRect, format);
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, old);
}

// SBT_POPOUT takes precedence over SBT_NOBORDERS, and with neither the part is sunken. The
// background is not filled, so it has to be painted before.
void StylePainter::PaintStatusPart(HDC hdc, const RECT& rect, std::u16string_view text, UINT sbtFlags)
{
    if (sbtFlags & SBT_POPOUT)
        PaintFrame(hdc, rect, Frame::Raised);
    else if (!(sbtFlags & SBT_NOBORDERS))
        PaintFrame(hdc, rect, Frame::Sunken);
    // A tab before the text centres what follows it, a second one right-aligns it.
    std::u16string_view parts[3];
    size_t which = 0, start = 0;
    if (!(sbtFlags & SBT_NOTABPARSING)) {
        // Runs one step past the last character so that the final piece is stored too. A tab
        // followed by Ready gives an empty first piece and a centred Ready. From the third tab on,
        // tabs stay in the right-aligned piece, because which stops at 2 and must not index beyond
        // the array.
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || (text[i] == u'\t' && which < 2)) {
                parts[which] = text.substr(start, i - start);
                if (i == text.size())
                    break;
                ++which;
                start = i + 1;
            }
        }
    } else {
        parts[0] = text;
    }
    RECT inner{rect.left + 2 * kBorder + 1, rect.top + kBorder, rect.right - 2 * kBorder - 1, rect.bottom - kBorder};
    COLORREF old = SetTextColor(hdc, SystemColor(COLOR_BTNTEXT));
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    const UINT aligns[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    // All three pieces are drawn into the same rectangle, so long ones can run into each other;
    // each is shortened only at the width of the whole part.
    for (int i = 0; i < 3; ++i)
        if (!parts[i].empty())
            DrawText16(hdc, parts[i], inner, aligns[i] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, old);
}

void StylePainter::PaintToolButton(HDC hdc, const RECT& rect, const ToolButtonLook& look)
{
    // A disabled button gets no face at all, even if it is checked. One that is neither pressed,
    // checked nor hot is left flat as well, with the bar's background showing.
    if (look.disabled)
        return;
    if (look.pressed || look.checked) {
        Fill(hdc, rect, kToolPressedFace);
        ::Frame(hdc, rect, kToolPressedBorder);
    } else if (look.hot) {
        Fill(hdc, rect, kToolHotFace);
        ::Frame(hdc, rect, kToolHotBorder);
    }
}

// The flag describes the bar, not the line: a vertical bar stacks its buttons, so its separator is
// horizontal. The line is centred in rect and kept 2 pixels away from both ends.
void StylePainter::PaintToolSeparator(HDC hdc, const RECT& rect, bool vertical)
{
    if (vertical) {
        int y = (rect.top + rect.bottom) / 2;
        Line(hdc, rect.left + 2, y, rect.right - 2, y, SystemColor(COLOR_BTNSHADOW));
    } else {
        int x = (rect.left + rect.right) / 2;
        Line(hdc, x, rect.top + 2, x, rect.bottom - 2, SystemColor(COLOR_BTNSHADOW));
    }
}
