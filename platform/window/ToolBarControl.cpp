// "ToolbarWindow32": a row of image buttons (with optional texts), separators, check buttons and
// check groups. A click sends NM_CLICK and then WM_COMMAND with the button's command id to the
// parent (or the window given with TB_SETPARENT); a drop-down button sends TBN_DROPDOWN instead.
// With TBSTYLE_TOOLTIPS the bar makes its own tooltip control, one tool per button whose id is
// the command id and whose text is asked for with TTN_GETDISPINFOW, which the bar passes on to
// its parent. The bar sits against the top of its parent (CCS_TOP, the default) unless
// CCS_NOPARENTALIGN or CCS_NORESIZE keeps it where it was put; TB_AUTOSIZE and WM_SIZE re-place it.

#include "platform/window/ControlSupport.h"

#include "platform/window/Painting.h"
#include "platform/window/StylePainter.h"
#include "platform/window/WindowInternal.h"
#include "platform/window/WindowResources.h"

#include <algorithm>
#include <vector>

using namespace winsys;

namespace {

constexpr SIZE kDefaultBitmapSize{16, 15};
constexpr SIZE kDefaultButtonSize{24, 22};
// A minimum, not an addition to the button size: with the defaults a button is max(24, 16 + 7) =
// 24 wide.
constexpr int kButtonPaddingX = 7; // a button is this much wider than its image
constexpr int kButtonPaddingY = 7;
constexpr int kTextGap = 2; // between image and text
constexpr int kTextPaddingX = 4;
constexpr int kSeparatorWidth = 8;
constexpr int kDropDownWidth = 12; // the arrow part of a drop-down button (TBSTYLE_EX_DRAWDDARROWS)
constexpr int kBarPadding = 2; // above and below the rows
constexpr size_t kMaxButtons = 4096;
constexpr size_t kMaxStrings = 4096;
constexpr size_t kMaxStringLength = 1024;
constexpr COLORREF kBitmapMaskColor = RGB(192, 192, 192); // the grey behind classic tool bar bitmaps

struct Button {
    // An index into the image list. For a separator it holds the width instead, and zero or less
    // means kSeparatorWidth.
    int image = 0;
    int command = 0;
    BYTE state = TBSTATE_ENABLED;
    BYTE style = BTNS_BUTTON;
    DWORD_PTR data = 0;
    INT_PTR stringArgument = -1; // as given, for TB_GETBUTTON
    // A copy made when the button is inserted. Strings added to the bar later do not change it.
    std::u16string text;
    RECT rect{}; // laid out; empty when hidden
};

constexpr ControlTraits kTraits{.redrawOn = kRedrawOnEnable | kRedrawOnSize, .keepsFont = true};

// The button rectangles and contentSize are results of Layout and are valid only until the
// buttons, style, font or sizes change. Code that changes one of these has to run Layout, Changed
// or Align before the next paint or hit test.
struct ToolBarState : ControlBase {
    std::vector<Button> buttons;
    std::vector<std::u16string> strings;
    // This list and disabledImages stay the caller's; only ownImages is destroyed by the bar.
    HIMAGELIST images = nullptr;
    HIMAGELIST disabledImages = nullptr;
    HIMAGELIST ownImages = nullptr; // made for TB_ADDBITMAP, destroyed with the bar
    // The room reserved for each picture. TB_SETIMAGELIST sets it from the new list.
    SIZE bitmapSize = kDefaultBitmapSize;
    SIZE buttonSize = kDefaultButtonSize;
    DWORD exStyle = 0;
    int indent = 0;
    int hot = -1;
    int pressed = -1; // the button held down by the mouse
    // Whether the mouse is still over the held button. OnMouseMove compares against it so as to
    // repaint only on crossing the edge.
    bool pressedInside = false;
    bool trackingLeave = false;
    // True while Align moves the window. The WM_SIZE this causes comes back to Align, which then
    // stops after its layout instead of moving again.
    bool aligning = false;
    HWND notifyTarget = nullptr;
    HWND tooltips = nullptr;
    // Decides whether the bar destroys the tooltip window; one handed in with TB_SETTOOLTIPS is
    // left to its owner.
    bool ownTooltips = false;
    SIZE contentSize{};
};

// Looked up for each notification rather than kept, so a target window that has been destroyed
// falls back to the parent.
HWND Target(HWND hwnd, const ToolBarState& s)
{
    return s.notifyTarget && IsWindow(s.notifyTarget) ? s.notifyTarget : GetParent(hwnd);
}

bool IsSeparator(const Button& b)
{
    return (b.style & BTNS_SEP) != 0;
}

bool ShowsText(const ToolBarState& s, const Button& b)
{
    if (b.text.empty())
        return false;
    // With mixed buttons a text is shown only where the button asks for it; the others keep
    // theirs, and TB_GETBUTTONTEXTW still returns it.
    if (s.exStyle & TBSTYLE_EX_MIXEDBUTTONS)
        return (b.style & BTNS_SHOWTEXT) != 0;
    return true;
}

bool HasArrow(const ToolBarState& s, const Button& b)
{
    // A whole drop-down button shows its arrow in any case, a plain one only when the extended
    // style asks for it. ButtonSize and PaintButton both use this test, so the room and the glyph
    // go together.
    return (b.style & BTNS_WHOLEDROPDOWN) || ((b.style & BTNS_DROPDOWN) && (s.exStyle & TBSTYLE_EX_DRAWDDARROWS));
}

SIZE ButtonSize(HWND hwnd, const ToolBarState& s, HDC measure, const Button& b)
{
    bool list = (ControlStyle(hwnd) & TBSTYLE_LIST) != 0;
    int width = std::max(static_cast<int>(s.buttonSize.cx), static_cast<int>(s.bitmapSize.cx) + kButtonPaddingX);
    int height = std::max(static_cast<int>(s.buttonSize.cy), static_cast<int>(s.bitmapSize.cy) + kButtonPaddingY);
    if (ShowsText(s, b)) {
        // For a 40 pixel text with default sizes and a 16 pixel line: beside the image the button
        // is 16 + 7 + 2 + 48 = 73 wide and 22 high; below the image it is 48 wide and 15 + 7 + 2 +
        // 16 = 40 high.
        int textWidth = TextWidth(measure, b.text) + 2 * kTextPaddingX;
        int textHeight = FontLineHeight(s.font);
        if (list) {
            width = std::max(width, static_cast<int>(s.bitmapSize.cx) + kButtonPaddingX + kTextGap + textWidth);
        } else {
            width = std::max(width, textWidth);
            height = std::max(height, static_cast<int>(s.bitmapSize.cy) + kButtonPaddingY + kTextGap + textHeight);
        }
    }
    // An autosized button without text ignores the common button width and shrinks to its image,
    // 23 instead of 24 with the defaults.
    if ((b.style & BTNS_AUTOSIZE) && !ShowsText(s, b))
        width = s.bitmapSize.cx + kButtonPaddingX;
    // Added last, so the arrow gets its own 12 pixels whichever rule set the width.
    if (HasArrow(s, b))
        width += kDropDownWidth;
    return SIZE{width, height};
}

// Declared early because Layout ends by calling it.
void SyncTools(HWND hwnd, ToolBarState& s);

// Gives each button its rectangle in one pass over the list, then records the size of the whole
// content and moves the tooltip tools along. It does not repaint; callers that need it call
// Redraw.
void Layout(HWND hwnd, ToolBarState& s)
{
    RECT client;
    GetClientRect(hwnd, &client);
    DWORD style = ControlStyle(hwnd);
    bool vertical = (style & CCS_VERT) != 0;
    bool wrap = (style & TBSTYLE_WRAPABLE) != 0;
    MeasuringDC dc(ControlFont(s.font));
    // Every button of a row is as tall as the tallest.
    int rowHeight = 0;
    for (const Button& b : s.buttons)
        if (!IsSeparator(b) && !(b.state & TBSTATE_HIDDEN))
            rowHeight = std::max(rowHeight, static_cast<int>(ButtonSize(hwnd, s, dc, b).cy));
    // Without a shown button there is nothing to measure, so the default size stands in and an
    // empty bar keeps its normal height.
    if (rowHeight == 0)
        rowHeight = std::max(static_cast<int>(s.buttonSize.cy), static_cast<int>(s.bitmapSize.cy) + kButtonPaddingY);
    int x = s.indent, y = kBarPadding, maxX = 0, maxY = 0;
    for (Button& b : s.buttons) {
        if (b.state & TBSTATE_HIDDEN) {
            // An empty rectangle is the mark of a hidden button: hit testing cannot hit it, and
            // painting and the tooltips skip it.
            b.rect = RECT{};
            continue;
        }
        // For a separator this is its extent along the bar; in a vertical bar it becomes the
        // height below.
        int width = IsSeparator(b) ? (b.image > 0 ? b.image : kSeparatorWidth) : ButtonSize(hwnd, s, dc, b).cx;
        if (vertical) {
            int height = IsSeparator(b) ? width : rowHeight;
            b.rect = RECT{s.indent, y, s.indent + (IsSeparator(b) ? rowHeight : width), y + height};
            y += height;
        } else {
            // A row breaks only after it holds something, so a button wider than the bar still
            // gets placed. The width checked is that of the bar itself, which is why Align lays
            // out again after resizing it.
            if (wrap && x > s.indent && x + width > client.right) {
                x = s.indent;
                y += rowHeight;
            }
            b.rect = RECT{x, y, x + width, y + rowHeight};
            x += width;
            // This break comes after the button and applies whether or not TBSTYLE_WRAPABLE is
            // set. Hidden buttons have left the loop by then, so their wrap bit has no effect.
            if (b.state & TBSTATE_WRAP) {
                x = s.indent;
                y += rowHeight;
            }
        }
        maxX = std::max(maxX, static_cast<int>(b.rect.right));
        maxY = std::max(maxY, static_cast<int>(b.rect.bottom));
    }
    // At least one row is counted: an empty bar with default sizes is max(0, 2 + 22) + 2 = 26
    // high.
    s.contentSize = SIZE{maxX, std::max(maxY, kBarPadding + rowHeight) + kBarPadding};
    SyncTools(hwnd, s);
}

// Places the bar along its parent's top (bottom with CCS_BOTTOM) at the parent's width.
void Align(HWND hwnd, ToolBarState& s)
{
    // Runs before the style test, because bars that place themselves need current rectangles too,
    // and because the height used below comes from contentSize.
    Layout(hwnd, s);
    DWORD style = ControlStyle(hwnd);
    HWND parent = GetParent(hwnd);
    if (!parent || (style & (CCS_NOPARENTALIGN | CCS_NORESIZE)) || s.aligning)
        return;
    RECT client;
    GetClientRect(parent, &client);
    // Set around MoveWindow alone, as that call sends WM_SIZE before it returns.
    s.aligning = true;
    if (style & CCS_VERT) {
        MoveWindow(hwnd, 0, 0, s.contentSize.cx, client.bottom, TRUE);
    } else {
        int height = s.contentSize.cy;
        // CCS_BOTTOM consists of both low bits, one of which is CCS_TOP. Testing with a plain AND
        // would take a top bar for a bottom one, so the two bits are compared as a whole.
        int y = (style & 0x3) == CCS_BOTTOM ? static_cast<int>(client.bottom) - height : 0;
        MoveWindow(hwnd, 0, y, client.right, height, TRUE);
    }
    s.aligning = false;
    // The window now has its final width, and wrapped rows depend on it. The check comes first
    // because handlers run by the move may have destroyed the bar.
    if (IsWindow(hwnd))
        Layout(hwnd, s);
}

// For changes that affect the button sizes or places but leave the bar's window where it is. Align
// is the one that also moves the window.
void Changed(HWND hwnd, ToolBarState& s)
{
    Layout(hwnd, s);
    Redraw(hwnd);
}

// The first match wins, so where several buttons share a command id, messages that go by command
// reach only the first.
int IndexOfCommand(const ToolBarState& s, WPARAM command)
{
    for (size_t i = 0; i < s.buttons.size(); ++i)
        if (s.buttons[i].command == static_cast<int>(command))
            return static_cast<int>(i);
    return -1;
}

// Separators are found as well; callers that must not react to them test for that themselves.
int ButtonAt(const ToolBarState& s, POINT p)
{
    for (size_t i = 0; i < s.buttons.size(); ++i)
        if (PtInRect(&s.buttons[i].rect, p))
            return static_cast<int>(i);
    return -1;
}

// ---- Tooltips ----

void SyncTools(HWND hwnd, ToolBarState& s)
{
    if (!s.tooltips || !IsWindow(s.tooltips))
        return;
    // Remove the bar's tools, then add one per shown button at its current place.
    TTTOOLINFOW info;
    // Index 0 is asked for each time because a deletion moves the next tool into its place. The
    // loop ends when the tooltip has no tool left.
    while (SendMessageW(s.tooltips, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&info))) {
        TTTOOLINFOW gone = info;
        SendMessageW(s.tooltips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&gone));
        // A fresh record for each query, so nothing from the deleted tool is carried into the next
        // one.
        info = TTTOOLINFOW{};
    }
    for (const Button& b : s.buttons) {
        if (IsSeparator(b) || IsRectEmpty(&b.rect))
            continue;
        TTTOOLINFOW tool;
        tool.hwnd = hwnd;
        tool.uId = static_cast<UINT_PTR>(b.command);
        // In the bar's client coordinates, as laid out just now. Tools do not follow the buttons
        // by themselves, hence the rebuild after each layout.
        tool.rect = b.rect;
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(s.tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// The mouse messages go to the bar, so the tooltip learns of them only through this call. The
// handlers relay first and act afterwards, because acting may run owner code that destroys the
// bar.
void Relay(const ToolBarState& s, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!s.tooltips || !IsWindow(s.tooltips))
        return;
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendMessageW(s.tooltips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

// ---- Buttons ----

std::u16string TextOf(const ToolBarState& s, INT_PTR argument)
{
    if (argument < 0)
        return {};
    // Values below 0x10000 cannot be text pointers and count as positions in strings. An index
    // beyond the list gives an empty text, not a failure, so strings must be added before the
    // buttons that use them.
    if (argument < 0x10000)
        return static_cast<size_t>(argument) < s.strings.size() ? s.strings[static_cast<size_t>(argument)]
                                                                : std::u16string();
    auto* text = reinterpret_cast<LPCWSTR>(argument);
    std::u16string copy(text);
    return copy.substr(0, kMaxStringLength);
}

Button FromRecord(const ToolBarState& s, const TBBUTTON& record)
{
    Button b;
    b.image = record.iBitmap;
    b.command = record.idCommand;
    b.state = record.fsState;
    b.style = record.fsStyle;
    b.data = record.dwData;
    b.stringArgument = record.iString;
    b.text = TextOf(s, record.iString);
    return b;
}

bool InsertButtons(HWND hwnd, ToolBarState& s, size_t at, const TBBUTTON* records, size_t count)
{
    // Comparing with the room left avoids a sum that could overflow for a huge count. The
    // subtraction cannot go below zero, as buttons are added only here: with 4090 held, at most 6
    // more are accepted, and a larger request adds none.
    if (!records || count > kMaxButtons - s.buttons.size())
        return false;
    // Any position past the end appends. The loop inserts at at + i, which keeps the records in
    // their given order.
    at = std::min(at, s.buttons.size());
    for (size_t i = 0; i < count; ++i)
        s.buttons.insert(s.buttons.begin() + static_cast<long>(at + i), FromRecord(s, records[i]));
    // The held button has moved if it stood at or after the insertion, so its index would name
    // another button; the press is dropped.
    if (s.pressed >= static_cast<int>(at))
        s.pressed = -1;
    s.hot = -1;
    // A full Align and not just Changed: new buttons can make the bar taller, for instance when
    // one of them has a text.
    Align(hwnd, s);
    Redraw(hwnd);
    return true;
}

// Sets or clears state bits of a button by command id.
bool ChangeState(HWND hwnd, ToolBarState& s, WPARAM command, BYTE bits, bool on)
{
    int index = IndexOfCommand(s, command);
    if (index < 0)
        return false;
    Button& b = s.buttons[static_cast<size_t>(index)];
    BYTE next = on ? static_cast<BYTE>(b.state | bits) : static_cast<BYTE>(b.state & ~bits);
    // Nothing to repaint, but still a success: the answer tells whether the button exists, not
    // whether it changed.
    if (next == b.state)
        return true;
    // Only hiding and wrapping move buttons. The XOR leaves the bits that differ, so enabling a
    // hidden button, for example, needs a repaint and no new layout.
    bool relayout = ((next ^ b.state) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0;
    b.state = next;
    if (relayout)
        Changed(hwnd, s);
    else
        Redraw(hwnd);
    return true;
}

// A check group is a run of neighbouring BTNS_CHECKGROUP buttons.
void CheckInGroup(ToolBarState& s, int index)
{
    auto inGroup = [&](int i) {
        return i >= 0 && i < static_cast<int>(s.buttons.size()) &&
               (s.buttons[static_cast<size_t>(i)].style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP;
    };
    // Grows the run from the clicked button in both directions until a neighbour is of another
    // kind. If buttons 3 to 5 are one group and a separator is at 6, clicking 4 checks it and
    // clears 3 and 5. The index must be valid, as it is used without a test.
    int first = index, last = index;
    while (inGroup(first - 1))
        --first;
    while (inGroup(last + 1))
        ++last;
    for (int i = first; i <= last; ++i) {
        Button& b = s.buttons[static_cast<size_t>(i)];
        b.state =
            i == index ? static_cast<BYTE>(b.state | TBSTATE_CHECKED) : static_cast<BYTE>(b.state & ~TBSTATE_CHECKED);
    }
}

// The index has to name an existing button; OnButtonUp checks that. The check state changes before
// anything is sent, so the owner reads the new state from its handlers.
void Click(HWND hwnd, ToolBarState& s, int index, POINT p)
{
    Button& b = s.buttons[static_cast<size_t>(index)];
    // BTNS_CHECKGROUP combines the check and group bits, so the whole mask is compared. A plain
    // check button has one of those bits and must reach the toggle instead.
    if ((b.style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP)
        CheckInGroup(s, index);
    else if (b.style & BTNS_CHECK)
        b.state ^= TBSTATE_CHECKED;
    // Copied out because the owner may add or delete buttons while handling NM_CLICK, which would
    // leave the reference dangling.
    int command = b.command;
    DWORD_PTR data = b.data;
    Redraw(hwnd);
    NMMOUSE nm;
    nm.dwItemSpec = static_cast<DWORD_PTR>(command);
    nm.dwItemData = data;
    nm.pt = p;
    SendNotify(hwnd, NM_CLICK, &nm.hdr, Target(hwnd, s));
    if (!IsWindow(hwnd))
        return;
    // Asked for again, as the owner may have changed the target while it handled NM_CLICK. No
    // target means no command.
    if (HWND target = Target(hwnd, s))
        SendMessageW(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd));
}

// Answers true when the press was taken by the drop-down notification.
bool DropDown(HWND hwnd, ToolBarState& s, int index, POINT p)
{
    const Button& b = s.buttons[static_cast<size_t>(index)];
    if (!(b.style & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN)))
        return false;
    // Without drawn arrows the whole button opens the drop-down. With them only the last 12 pixels
    // do: on a plain drop-down button ending at x = 100 a press from 88 on counts, and one further
    // left is an ordinary click.
    bool onArrow = (b.style & BTNS_WHOLEDROPDOWN) || !(s.exStyle & TBSTYLE_EX_DRAWDDARROWS) ||
                   p.x >= b.rect.right - kDropDownWidth;
    if (!onArrow)
        return false;
    // The record is filled completely before sending, so the button is not read again after owner
    // code has run.
    NMTOOLBARW nm;
    nm.iItem = b.command;
    nm.tbButton.iBitmap = b.image;
    nm.tbButton.idCommand = b.command;
    nm.tbButton.fsState = b.state;
    nm.tbButton.fsStyle = b.style;
    nm.tbButton.dwData = b.data;
    nm.rcButton = b.rect;
    SendNotify(hwnd, TBN_DROPDOWN, &nm.hdr, Target(hwnd, s));
    // The press counts as taken whatever the owner answers, so no pressed look, capture or
    // WM_COMMAND follows.
    return true;
}

void SetHot(HWND hwnd, ToolBarState& s, int index)
{
    if (index == s.hot)
        return;
    NMTBHOTITEM nm;
    // An id of 0 stands for no button on either side of the change.
    nm.idOld =
        s.hot >= 0 && s.hot < static_cast<int>(s.buttons.size()) ? s.buttons[static_cast<size_t>(s.hot)].command : 0;
    nm.idNew = index >= 0 ? s.buttons[static_cast<size_t>(index)].command : 0;
    // The owner is asked before the change: a nonzero answer keeps the old hot button.
    if (SendNotify(hwnd, TBN_HOTITEMCHANGE, &nm.hdr, Target(hwnd, s)) || !IsWindow(hwnd))
        return;
    s.hot = index;
    Redraw(hwnd);
}

// ---- Painting ----

void PaintButton(HWND hwnd, const ToolBarState& s, HDC dc, size_t index)
{
    const Button& b = s.buttons[index];
    bool vertical = (ControlStyle(hwnd) & CCS_VERT) != 0;
    if (IsSeparator(b)) {
        StylePainter::PaintToolSeparator(dc, b.rect, vertical);
        return;
    }
    // A disabled bar shows all its buttons as disabled without touching their own state bits, so
    // they look as before once it is enabled again.
    bool enabled = (b.state & TBSTATE_ENABLED) && IsWindowEnabled(hwnd);
    StylePainter::ToolButtonLook look;
    look.hot = static_cast<int>(index) == s.hot && enabled;
    look.pressed = (b.state & TBSTATE_PRESSED) != 0;
    look.checked = (b.state & TBSTATE_CHECKED) != 0;
    look.disabled = !enabled;
    StylePainter::PaintToolButton(dc, b.rect, look);
    RECT content = b.rect;
    if (HasArrow(s, b)) {
        RECT arrow{content.right - kDropDownWidth, content.top, content.right, content.bottom};
        // The arrow's strip is cut off first, so image and text are centred in the rest and not
        // under the arrow.
        content.right = arrow.left;
        StylePainter::PaintArrowGlyph(dc, arrow, StylePainter::Arrow::Down,
                                      GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
    bool list = (ControlStyle(hwnd) & TBSTYLE_LIST) != 0;
    bool text = ShowsText(s, b);
    // A pressed button moves its image and text by one pixel down and right, which makes it look
    // pushed in.
    int shift = look.pressed ? 1 : 0;
    int imageX, imageY;
    if (text && list) {
        imageX = content.left + kButtonPaddingX / 2;
        imageY = content.top + (content.bottom - content.top - s.bitmapSize.cy) / 2;
    } else {
        imageX = content.left + (content.right - content.left - s.bitmapSize.cx) / 2;
        imageY = text ? content.top + kButtonPaddingY / 2
                      : content.top + (content.bottom - content.top - s.bitmapSize.cy) / 2;
    }
    // A list given by the owner hides the pictures added with TB_ADDBITMAP; the two are not
    // merged, so image indexes refer to whichever is in use.
    HIMAGELIST images = s.images ? s.images : s.ownImages;
    if (b.image >= 0 && images) {
        // A disabled button uses the picture at the same index in the disabled list, or a faded
        // form of the normal one when no such list is set.
        if (enabled)
            ImageList_Draw(images, b.image, dc, imageX + shift, imageY + shift, ILD_TRANSPARENT);
        else if (s.disabledImages)
            ImageList_Draw(s.disabledImages, b.image, dc, imageX, imageY, ILD_TRANSPARENT);
        else
            ImageList_DrawFaded(images, b.image, dc, imageX, imageY);
    }
    if (text) {
        RECT r = content;
        // The text begins where the image's room ends, even for a button without an image, so the
        // texts of neighbouring buttons line up.
        if (list)
            r.left = imageX + s.bitmapSize.cx + kTextGap;
        else
            r.top = imageY + s.bitmapSize.cy + kTextGap;
        OffsetRect(&r, shift, shift);
        UINT format = (list ? DT_LEFT : DT_CENTER) | DT_SINGLELINE | (list ? DT_VCENTER : DT_TOP) |
                      ((b.style & BTNS_NOPREFIX) ? DT_NOPREFIX : 0u);
        COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        StylePainter::PaintLabel(dc, r, b.text, format, !enabled);
        SetTextColor(dc, old);
    }
}

void Paint(HWND hwnd, ToolBarState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    FillControlBackground(hwnd, dc, WM_CTLCOLORBTN);
    SelectObject(dc, ControlFont(s.font));
    for (size_t i = 0; i < s.buttons.size(); ++i)
        if (!IsRectEmpty(&s.buttons[i].rect))
            PaintButton(hwnd, s, dc, i);
    EndPaint(hwnd, &ps);
}

// ---- Mouse ----

void OnButtonDown(HWND hwnd, ToolBarState& s, POINT p)
{
    int index = ButtonAt(s, p);
    if (index < 0)
        return;
    Button& b = s.buttons[static_cast<size_t>(index)];
    if (IsSeparator(b) || !(b.state & TBSTATE_ENABLED))
        return;
    // A press on the drop-down part ends here. No member is touched afterwards, since the owner
    // may have changed the buttons during the notification.
    if (DropDown(hwnd, s, index, p))
        return;
    s.pressed = index;
    s.pressedInside = true;
    // Capture follows, so the release reaches the bar even when the mouse has left it, and
    // OnButtonUp can tell a click from a cancelled press.
    b.state |= TBSTATE_PRESSED;
    Redraw(hwnd);
    SetCapture(hwnd);
}

void EndPress(HWND hwnd, ToolBarState& s)
{
    // The index is tested again because this also runs from WM_CAPTURECHANGED, at a time the bar
    // does not choose.
    if (s.pressed >= 0 && s.pressed < static_cast<int>(s.buttons.size()))
        s.buttons[static_cast<size_t>(s.pressed)].state &= ~TBSTATE_PRESSED;
    s.pressed = -1;
    Redraw(hwnd);
}

void OnButtonUp(HWND hwnd, ToolBarState& s, POINT p)
{
    if (s.pressed < 0)
        return;
    int index = s.pressed;
    // Compared before EndPress resets the index. Releasing over another button or outside the bar
    // cancels the click.
    bool inside = ButtonAt(s, p) == index;
    // Comes before ReleaseCapture, which sends WM_CAPTURECHANGED: with pressed already at -1 that
    // message finds nothing to end.
    EndPress(hwnd, s);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (inside && IsWindow(hwnd) && index < static_cast<int>(s.buttons.size()))
        Click(hwnd, s, index, p);
}

void OnMouseMove(HWND hwnd, ToolBarState& s, POINT p)
{
    int under = ButtonAt(s, p);
    // While a button is held, the others do not react: the held one just looks up or down as the
    // mouse leaves it or returns, and the hot button stays as it is.
    if (s.pressed >= 0) {
        bool inside = under == s.pressed;
        if (inside != s.pressedInside) {
            s.pressedInside = inside;
            Button& b = s.buttons[static_cast<size_t>(s.pressed)];
            b.state =
                inside ? static_cast<BYTE>(b.state | TBSTATE_PRESSED) : static_cast<BYTE>(b.state & ~TBSTATE_PRESSED);
            Redraw(hwnd);
        }
        return;
    }
    if (under >= 0 && IsSeparator(s.buttons[static_cast<size_t>(under)]))
        under = -1;
    SetHot(hwnd, s, under);
    // Asked for once per stay, as one WM_MOUSELEAVE uses up the request. SetHot may have run owner
    // code, so the window is tested first.
    if (under >= 0 && !s.trackingLeave && IsWindow(hwnd)) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = hwnd;
        s.trackingLeave = TrackMouseEvent(&track) != 0;
    }
}

int AddStrings(ToolBarState& s, WPARAM module, LPARAM argument)
{
    // The answer is the position of the first new text, which is what a button's iString refers
    // to; the texts after it follow in order.
    int first = static_cast<int>(s.strings.size());
    if (module || IS_INTRESOURCE(reinterpret_cast<LPCWSTR>(argument))) {
        // A string-table entry holding the texts separated by its first character.
        std::u16string entry;
        if (!LoadStringResource(ResourceNumber(reinterpret_cast<LPCWSTR>(argument)), entry) || entry.size() < 2)
            return -1;
        char16_t separator = entry[0];
        size_t start = 1;
        // For "|Open|Save|" this adds "Open" from position 1 and "Save" from 6; start is then 11,
        // the length of the entry, so the closing separator adds no empty text.
        while (start < entry.size() && s.strings.size() < kMaxStrings) {
            size_t end = entry.find(separator, start);
            if (end == std::u16string::npos)
                end = entry.size();
            s.strings.push_back(entry.substr(start, std::min(end - start, kMaxStringLength)));
            start = end + 1;
        }
        return first;
    }
    // Texts one after the other, each ended by a zero, the list by a second zero.
    auto* p = reinterpret_cast<LPCWSTR>(argument);
    while (*p && s.strings.size() < kMaxStrings) {
        std::u16string text(p);
        // Steps over the full text and its zero, even when the stored copy is cut to
        // kMaxStringLength. An empty text cannot be given this way, since it ends the list.
        p += text.size() + 1;
        s.strings.push_back(text.substr(0, kMaxStringLength));
    }
    return first;
}

LRESULT ToolBarProc(HWND hwnd, ToolBarState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        if (ControlStyle(hwnd) & TBSTYLE_TOOLTIPS) {
            s.tooltips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, u"", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                         0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
            s.ownTooltips = s.tooltips != nullptr;
        }
        Align(hwnd, s);
        return 0;
    case WM_DESTROY:
        // The flag is needed because a tooltip given by the owner may serve other windows too. The
        // member is cleared afterwards, so later messages do not relay to a window that is gone.
        if (s.ownTooltips && s.tooltips && IsWindow(s.tooltips))
            DestroyWindow(s.tooltips);
        s.tooltips = nullptr;
        if (s.ownImages)
            ImageList_Destroy(s.ownImages);
        s.ownImages = nullptr;
        return 0;
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_SIZE:
        Align(hwnd, s);
        return 0;
    case WM_SETFONT:
        Changed(hwnd, s);
        return 0;
    case WM_NOTIFY: {
        // The tooltip's questions go on to whoever hears the bar's notifications.
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Only questions from the bar's own tooltip window are passed on, and the target's answer
        // goes back to it unchanged.
        if (hdr && hdr->hwndFrom == s.tooltips)
            if (HWND target = Target(hwnd, s))
                return SendMessageW(target, WM_NOTIFY, wParam, lParam);
        return 0;
    }
    case WM_LBUTTONDOWN:
    // A second quick press arrives as a double click. Treating it as a press keeps fast repeated
    // clicks from losing every other one.
    case WM_LBUTTONDBLCLK:
        Relay(s, hwnd, message, wParam, lParam);
        OnButtonDown(hwnd, s, PointFromLParam(lParam));
        return 0;
    case WM_LBUTTONUP:
        Relay(s, hwnd, message, wParam, lParam);
        OnButtonUp(hwnd, s, PointFromLParam(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        Relay(s, hwnd, message, wParam, lParam);
        return 0;
    case WM_RBUTTONUP: {
        NMMOUSE nm;
        nm.pt = PointFromLParam(lParam);
        int index = ButtonAt(s, nm.pt);
        // A click beside the buttons is reported too, with -1 in place of a command id.
        nm.dwItemSpec = static_cast<DWORD_PTR>(index >= 0 ? s.buttons[static_cast<size_t>(index)].command : -1);
        SendNotify(hwnd, NM_RCLICK, &nm.hdr, Target(hwnd, s));
        return 0;
    }
    case WM_MOUSEMOVE:
        Relay(s, hwnd, message, wParam, lParam);
        OnMouseMove(hwnd, s, PointFromLParam(lParam));
        return 0;
    case WM_MOUSELEAVE:
        s.trackingLeave = false;
        Relay(s, hwnd, message, wParam, lParam);
        if (s.pressed < 0)
            SetHot(hwnd, s, -1);
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the press without a click.
        if (s.pressed >= 0)
            EndPress(hwnd, s);
        return 0;

    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_ADDBUTTONSW:
        return InsertButtons(hwnd, s, s.buttons.size(), reinterpret_cast<const TBBUTTON*>(lParam), wParam) ? TRUE
                                                                                                           : FALSE;
    case TB_INSERTBUTTONW:
        // A negative index appends, as does one past the end.
        return InsertButtons(hwnd, s, static_cast<int>(wParam) < 0 ? s.buttons.size() : wParam,
                             reinterpret_cast<const TBBUTTON*>(lParam), 1)
                   ? TRUE
                   : FALSE;
    case TB_DELETEBUTTON:
        if (wParam >= s.buttons.size())
            return FALSE;
        s.buttons.erase(s.buttons.begin() + static_cast<long>(wParam));
        // Both are positions in the list and would name other buttons after the removal.
        s.hot = s.pressed = -1;
        Changed(hwnd, s);
        return TRUE;
    case TB_GETBUTTON: {
        auto* out = reinterpret_cast<TBBUTTON*>(lParam);
        if (!out || wParam >= s.buttons.size())
            return FALSE;
        const Button& b = s.buttons[wParam];
        *out = TBBUTTON{};
        out->iBitmap = b.image;
        out->idCommand = b.command;
        out->fsState = b.state;
        out->fsStyle = b.style;
        out->dwData = b.data;
        out->iString = b.stringArgument;
        return TRUE;
    }
    case TB_BUTTONCOUNT:
        return static_cast<LRESULT>(s.buttons.size());
    case TB_COMMANDTOINDEX:
        return IndexOfCommand(s, wParam);
    case TB_ENABLEBUTTON:
        // The flag is in the low word of lParam; the high word is ignored, here and in the
        // messages below.
        return ChangeState(hwnd, s, wParam, TBSTATE_ENABLED, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_CHECKBUTTON:
        return ChangeState(hwnd, s, wParam, TBSTATE_CHECKED, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_PRESSBUTTON:
        return ChangeState(hwnd, s, wParam, TBSTATE_PRESSED, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_HIDEBUTTON:
        return ChangeState(hwnd, s, wParam, TBSTATE_HIDDEN, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_INDETERMINATE:
        return ChangeState(hwnd, s, wParam, TBSTATE_INDETERMINATE, LOWORD(static_cast<uintptr_t>(lParam)) != 0);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: {
        int index = IndexOfCommand(s, wParam);
        if (index < 0)
            return 0;
        BYTE bit = message == TB_ISBUTTONENABLED   ? TBSTATE_ENABLED
                   : message == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                   : message == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                                                   : TBSTATE_HIDDEN;
        return (s.buttons[static_cast<size_t>(index)].state & bit) ? TRUE : FALSE;
    }
    case TB_SETSTATE: {
        int index = IndexOfCommand(s, wParam);
        if (index < 0)
            return FALSE;
        Button& b = s.buttons[static_cast<size_t>(index)];
        // Unlike the messages above, this replaces the whole state byte, so a caller that leaves
        // out TBSTATE_ENABLED disables the button.
        bool relayout = ((b.state ^ static_cast<BYTE>(lParam)) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0;
        b.state = static_cast<BYTE>(lParam);
        if (relayout)
            Changed(hwnd, s);
        else
            Redraw(hwnd);
        return TRUE;
    }
    case TB_GETSTATE: {
        int index = IndexOfCommand(s, wParam);
        return index < 0 ? -1 : s.buttons[static_cast<size_t>(index)].state;
    }
    case TB_ADDBITMAP: {
        auto* add = reinterpret_cast<const TBADDBITMAP*>(lParam);
        if (!add || add->hInst)
            return -1; // only bitmaps of the program; the system's stock tool bar pictures are not offered
        // Made with the first bitmap, in the picture size valid at that moment. TB_SETBITMAPSIZE
        // therefore has to come before it; a later call changes the layout but not this list.
        if (!s.ownImages)
            s.ownImages = ImageList_Create(s.bitmapSize.cx, s.bitmapSize.cy, ILC_COLOR32 | ILC_MASK, 16, 16);
        int first = ImageList_AddMasked(s.ownImages, reinterpret_cast<HBITMAP>(add->nID), kBitmapMaskColor);
        Redraw(hwnd);
        return first;
    }
    case TB_SETIMAGELIST:
    case TB_SETDISABLEDIMAGELIST: {
        HIMAGELIST& slot = message == TB_SETIMAGELIST ? s.images : s.disabledImages;
        HIMAGELIST previous = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        int cx = 0, cy = 0;
        // Only the normal list sets the picture size. The disabled list is drawn into the same
        // places and should match it.
        if (message == TB_SETIMAGELIST && slot && ImageList_GetIconSize(slot, &cx, &cy))
            s.bitmapSize = SIZE{cx, cy};
        Changed(hwnd, s);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TB_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s.images ? s.images : s.ownImages);
    case TB_GETDISABLEDIMAGELIST:
        return reinterpret_cast<LRESULT>(s.disabledImages);
    case TB_SETBITMAPSIZE:
        s.bitmapSize = SIZE{LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam))};
        Changed(hwnd, s);
        return TRUE;
    case TB_SETBUTTONSIZE:
        s.buttonSize = SIZE{LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam))};
        Changed(hwnd, s);
        return TRUE;
    case TB_GETBUTTONSIZE: {
        // The first shown button speaks for all: heights are common to them, but widths can
        // differ. Without one, the size set for the bar is reported.
        for (const Button& b : s.buttons)
            if (!IsSeparator(b) && !IsRectEmpty(&b.rect))
                return MAKELONG(static_cast<WORD>(b.rect.right - b.rect.left),
                                static_cast<WORD>(b.rect.bottom - b.rect.top));
        return MAKELONG(static_cast<WORD>(s.buttonSize.cx), static_cast<WORD>(s.buttonSize.cy));
    }
    case TB_AUTOSIZE:
        Align(hwnd, s);
        Redraw(hwnd);
        return 0;
    case TB_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || wParam >= s.buttons.size() || IsRectEmpty(&s.buttons[wParam].rect))
            return FALSE;
        *r = s.buttons[wParam].rect;
        return TRUE;
    }
    case TB_GETRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        int index = IndexOfCommand(s, wParam);
        if (!r || index < 0 || IsRectEmpty(&s.buttons[static_cast<size_t>(index)].rect))
            return FALSE;
        *r = s.buttons[static_cast<size_t>(index)].rect;
        return TRUE;
    }
    case TB_HITTEST: {
        auto* p = reinterpret_cast<const POINT*>(lParam);
        int index = p ? ButtonAt(s, *p) : -1;
        // A separator is reported as a negative value made from its position: one at index 2
        // answers -3.
        if (index >= 0 && IsSeparator(s.buttons[static_cast<size_t>(index)]))
            return -1 - index;
        return index;
    }
    case TB_SETTOOLTIPS:
        // A tooltip made by the bar is destroyed when another replaces it, but not when the same
        // window is handed back. From here on the caller owns whatever is set.
        if (s.ownTooltips && s.tooltips && IsWindow(s.tooltips) && s.tooltips != reinterpret_cast<HWND>(wParam))
            DestroyWindow(s.tooltips);
        s.tooltips = reinterpret_cast<HWND>(wParam);
        s.ownTooltips = false;
        SyncTools(hwnd, s);
        return 0;
    case TB_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(s.tooltips);
    case TB_SETPARENT: {
        HWND previous = Target(hwnd, s);
        s.notifyTarget = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TB_SETINDENT:
        s.indent = std::max(0, static_cast<int>(wParam));
        Changed(hwnd, s);
        return TRUE;
    case TB_ADDSTRINGW:
        return lParam ? AddStrings(s, wParam, lParam) : -1;
    case TB_GETBUTTONTEXTW: {
        int index = IndexOfCommand(s, wParam);
        if (index < 0)
            return -1;
        const std::u16string& text = s.buttons[static_cast<size_t>(index)].text;
        // The buffer's size is not given, so it must hold the text and its closing zero. A call
        // with a null buffer returns the length needed, without the zero.
        if (auto* buffer = reinterpret_cast<LPWSTR>(lParam))
            CopyTextOut(text, buffer, static_cast<int>(text.size()) + 1);
        return static_cast<LRESULT>(text.size());
    }
    case TB_SETEXTENDEDSTYLE: {
        DWORD previous = s.exStyle;
        s.exStyle = static_cast<DWORD>(lParam);
        Changed(hwnd, s);
        return static_cast<LRESULT>(previous);
    }
    case TB_GETEXTENDEDSTYLE:
        return static_cast<LRESULT>(s.exStyle);
    case TB_SETSTYLE:
        SetWindowLongPtrW(
            hwnd, GWL_STYLE,
            static_cast<LONG_PTR>((ControlStyle(hwnd) & 0xFFFF0000u) | (static_cast<DWORD>(lParam) & 0xFFFFu)));
        Changed(hwnd, s);
        return 0;
    case TB_GETSTYLE:
        return static_cast<LRESULT>(ControlStyle(hwnd) & 0xFFFFu);
    case TB_SETHOTITEM: {
        int previous = s.hot;
        int index = static_cast<int>(wParam);
        // An index outside the list clears the hot button. The owner is asked as with the mouse,
        // so it can refuse this change too.
        SetHot(hwnd, s, index >= 0 && index < static_cast<int>(s.buttons.size()) ? index : -1);
        return previous;
    }
    case TB_GETHOTITEM:
        return s.hot;
    case TB_GETMAXSIZE:
        if (auto* size = reinterpret_cast<SIZE*>(lParam)) {
            *size = s.contentSize;
            return TRUE;
        }
        return FALSE;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace winsys {

void RegisterToolBarClass()
{
    // CS_DBLCLKS makes the system send the double-click message that ToolBarProc handles as a
    // second press.
    RegisterControlClass(TOOLBARCLASSNAMEW, StatefulControlProc<ToolBarState, ToolBarProc, kTraits>,
                         CS_DBLCLKS | CS_GLOBALCLASS);
}

} // namespace winsys
