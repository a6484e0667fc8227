// "EDIT": single-line and multi-line text boxes. Typing, the caret keys (with Shift to select,
// Ctrl to move by words), the mouse (click, drag, double-click for a word), the clipboard
// (Ctrl+X/C/V, Shift+Del, Ctrl+Ins, Shift+Ins, WM_CUT/WM_COPY/WM_PASTE), select all (Ctrl+A),
// one level of undo (Ctrl+Z, EM_UNDO: undoing twice redoes), a text limit, read-only and
// number-only boxes, upper- and lower-case boxes and password boxes.
//
// Every change of the text, by the user or through a message, is announced with EN_UPDATE and
// then EN_CHANGE; WM_SETTEXT announces itself only in single-line boxes. A single-line box scrolls
// sideways to keep the caret in view; a multi-line box wraps its lines at the box's width unless
// it scrolls sideways (ES_AUTOHSCROLL or WS_HSCROLL), and breaks lines at "\r\n", "\n" or "\r".
// Text measuring goes through Pango with the box's font, the same layout the GDI text calls draw.

#include "platform/window/Caret.h"
#include "platform/window/Clipboard.h"
#include "platform/window/ComboBoxControl.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/GdiInternal.h"
#include "platform/window/Painting.h"
#include "platform/window/ScrollBarControl.h"
#include "platform/window/StylePainter.h"
#include "platform/window/WindowInternal.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace winsys;

namespace {

// Counted in UTF-16 units, like every index in this code. ReplaceSelection applies it to new text;
// SetText stores what it is given without looking at it.
constexpr int kDefaultLimit = 32767;
constexpr int kTextMargin = 2; // left and right of the text, unless EM_SETMARGINS says otherwise
constexpr int kMultiLineTopMargin = 1;
// The scroll ranges and ScrollCaretIntoView add this width to the text, so that a caret standing
// behind the last character still falls inside the box.
constexpr int kCaretWidth = 1;
constexpr int kWheelLines = 3;
constexpr char16_t kDefaultPasswordChar = u'*';

constexpr ControlTraits kTraits{.redrawOn =
                                    kRedrawOnEnable | kRedrawOnSize | kRedrawOnStyle | kRedrawOnFont | kRedrawOnFocus,
                                .keepsFont = true,
                                .tracksFocus = true};

// The kind decides whether an edit may join the undo record before it. Typing, Backspace and
// Delete can grow a record of their own kind; Other does not merge in ApplyEdit, so a paste, a cut
// or an Enter is an undo step of its own.
enum class EditKind { None, Typing, Backspace, Delete, Other };

// Describes one edit as "at position, removed gave way to inserted". Undoing swaps the two
// strings, which is why a single record serves for both undo and redo.
struct UndoRecord {
    bool valid = false;
    int position = 0;
    std::u16string removed;
    std::u16string inserted;
    EditKind kind = EditKind::None;
};

// One row on screen: a paragraph, or a piece of one after wrapping. start counts from the
// beginning of the whole text, and start + length + breakLength is the start of the next row.
// "ab\r\ncd" gives the rows {0, 2, 2} and {4, 2, 0}.
struct Line {
    int start = 0;
    int length = 0; // without the line break
    int breakLength = 0; // 0, 1 or 2 characters of line break after the line
    int width = 0;
    std::vector<int> xs; // caret x of every index 0 ... length, from the line's left edge
};

// Everything a box remembers between messages. Positions are UTF-16 indexes into text; pixel
// values in scrollX and goalX are measured from the left edge of the text, not of the window.
struct EditState : ControlBase {
    std::u16string text;
    // The end of the selection that stays put while Shift or the mouse extends it; caret is the
    // end that moves. Either may be the larger one, and equal values mean that nothing is
    // selected.
    int anchor = 0;
    int caret = 0;
    int limit = kDefaultLimit;
    bool modified = false;
    bool selecting = false; // the mouse is selecting
    // 0 means that the text is shown as it is.
    char16_t passwordChar = 0;
    int leftMargin = kTextMargin;
    int rightMargin = kTextMargin;
    int scrollX = 0;
    // Index into lines of the topmost row shown. It counts wrapped rows, so a change of width can
    // make it too large until ClampScroll runs.
    int firstLine = 0;
    // In pixels from the line's left edge; -1 means that there is no aim and the next vertical
    // move takes one from the caret.
    int goalX = -1; // where Up and Down aim, kept across lines of different length
    UndoRecord undo;
    // Layout, rebuilt when the text, the font or the width changes.
    bool layoutDirty = true;
    // The line height is measured again only when the font changes.
    bool metricsDirty = true;
    // Good only after Relayout, which the readers call first. It then holds at least one entry,
    // even for empty text, so lines[0] exists.
    std::vector<Line> lines;
    // Used as a divisor when rows are counted, so Relayout keeps it at 1 or more.
    int lineHeight = 13;
    int widest = 0;
};

// For fetching the state afresh after a call that may have destroyed the window, as WM_LBUTTONDOWN
// does after SetFocus.
EditState* StateOf(HWND hwnd)
{
    return ControlState<EditState>(hwnd);
}

bool IsMultiLine(HWND hwnd)
{
    return (ControlStyle(hwnd) & ES_MULTILINE) != 0;
}

bool IsReadOnly(HWND hwnd)
{
    return (ControlStyle(hwnd) & ES_READONLY) != 0;
}

// The edit box of a combo box hands the list keys to its combo box.
bool InComboBox(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    return parent && GetClassNameString(parent) == u"COMBOBOX";
}

bool IsLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Just blanks, tabs and line breaks separate words; punctuation belongs to the word it touches, so
// "foo,bar" is one word for Ctrl+arrow and for a double-click.
bool IsWordChar(char16_t c)
{
    return !(c == u' ' || c == u'\t' || IsLineBreak(c));
}

int SelMin(const EditState* s)
{
    return std::min(s->anchor, s->caret);
}

int SelMax(const EditState* s)
{
    return std::max(s->anchor, s->caret);
}

int Length(const EditState* s)
{
    return static_cast<int>(s->text.size());
}

// Moves an index off the second half of a surrogate pair.
int CharBoundary(const EditState* s, int index, bool forward)
{
    // Clamping first lets callers pass caret - 1 or caret + 1 without checking for the ends of the
    // text.
    index = std::clamp(index, 0, Length(s));
    // With "a", a surrogate pair and "b", the units are a, high, low, b. Index 2 points at the low
    // half and becomes 3 going forward or 1 going back.
    if (index > 0 && index < Length(s) && IsLowSurrogate(s->text[static_cast<size_t>(index)]))
        index += forward ? 1 : -1;
    return index;
}

// ---- Measuring ----------------------------------------------------------------------------------

// The caret x of every index of a run of text in the DC's font (size + 1 entries).
std::vector<int> CaretOffsets(HDC dc, std::u16string_view text)
{
    // Without a drawing context, or for empty text, the result is all zeros but still has size + 1
    // entries, so callers may read xs.back() in either case.
    std::vector<int> xs(text.size() + 1, 0);
    cairo_t* cr = dc ? GetDCCairoContext(dc) : nullptr;
    if (text.empty() || !cr)
        return xs;
    LOGFONTW lf;
    HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
    if (!font || !GetObjectW(font, sizeof(lf), &lf))
        lf = DefaultGuiFont();
    // Pango counts in UTF-8 bytes while the box counts in UTF-16 units; this table translates. For
    // "é€x" it holds 0, 2, 5, 6, since the characters take 2, 3 and 1 bytes.
    std::vector<int> byteOf(text.size() + 1, 0);
    std::string utf8;
    for (size_t i = 0; i < text.size(); ++i) {
        byteOf[i] = static_cast<int>(utf8.size());
        // Both halves of a surrogate pair must be converted together, because one half alone has
        // no UTF-8 form. The second half gets the byte offset of the first.
        size_t units =
            (i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && IsLowSurrogate(text[i + 1])) ? 2 : 1;
        utf8 += ToUtf8(text.substr(i, units));
        if (units == 2) {
            byteOf[i + 1] = byteOf[i];
            ++i;
        }
    }
    byteOf[text.size()] = static_cast<int>(utf8.size());
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = FontDescription(lf);
    pango_layout_set_font_description(layout, desc);
    // The layout has made its own copy of the description, so this one can go at once.
    pango_font_description_free(desc);
    // Keeps a stray line break in the text from starting a second line, which would make the x
    // positions begin again at 0.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    for (size_t i = 0; i <= text.size(); ++i) {
        // No caret can stand inside a pair, so the second half repeats the x of the first.
        // IndexInLine relies on this to prefer the first half.
        if (i > 0 && i < text.size() && IsLowSurrogate(text[i])) {
            xs[i] = xs[i - 1];
            continue;
        }
        PangoRectangle strong;
        pango_layout_get_cursor_pos(layout, byteOf[i], &strong, nullptr);
        // Pango works in units of 1/1024 pixel, and the macro rounds to the nearest pixel: 7700
        // units are about 7.52 pixels and become 8.
        xs[i] = PANGO_PIXELS(strong.x);
    }
    g_object_unref(layout);
    return xs;
}

// What the box shows: the password character for every character, and line breaks of a
// single-line box as blanks.
std::u16string DisplayText(HWND hwnd, const EditState* s, int start, int length)
{
    // Each branch replaces unit by unit and keeps the length, so an index into the shown string,
    // into the text and into Line::xs means the same place. A surrogate pair in a password box
    // therefore shows as two password characters.
    std::u16string shown = s->text.substr(static_cast<size_t>(start), static_cast<size_t>(length));
    if (s->passwordChar)
        std::fill(shown.begin(), shown.end(), s->passwordChar);
    else if (!IsMultiLine(hwnd))
        std::replace_if(shown.begin(), shown.end(), IsLineBreak, u' ');
    return shown;
}

// The client area without the margins, where text is laid out and clipped. In a box narrower than
// its margins the width becomes 0, not negative: 3 pixels with margins of 2 and 2 give left 2 and
// right max(2, 1) = 2.
RECT FormatRect(HWND hwnd, const EditState* s)
{
    RECT r;
    GetClientRect(hwnd, &r);
    r.left += s->leftMargin;
    r.right = std::max(r.left, r.right - s->rightMargin);
    if (IsMultiLine(hwnd))
        r.top = std::min(r.bottom, r.top + kMultiLineTopMargin);
    return r;
}

bool WrapsLines(HWND hwnd)
{
    DWORD style = ControlStyle(hwnd);
    return (style & ES_MULTILINE) && !(style & (ES_AUTOHSCROLL | WS_HSCROLL));
}

// Splits one measured paragraph into rows that fit wrapWidth, without measuring again: the x
// positions of a row are those of the paragraph less the x of the row's first character. With
// 10-pixel characters and a width of 45, "ab cde" has room for four characters, goes back to the
// blank and gives "ab " and "cde".
void AddWrappedLines(EditState* s, const Line& whole, int wrapWidth, bool wrap)
{
    const std::vector<int>& xs = whole.xs;
    int n = whole.length;
    // xs[n] is the width of the whole paragraph. A box of no width is not wrapped at all.
    if (!wrap || wrapWidth <= 0 || xs[static_cast<size_t>(n)] <= wrapWidth) {
        s->lines.push_back(whole);
        return;
    }
    int start = 0;
    while (true) {
        int end = start;
        // Afterwards end is the first character that no longer fits in the row, or n when the rest
        // fits.
        while (end < n && xs[static_cast<size_t>(end + 1)] - xs[static_cast<size_t>(start)] <= wrapWidth)
            ++end;
        int next;
        if (end == n) {
            next = n;
        } else {
            const char16_t* t = s->text.data() + whole.start;
            // When the character that does not fit is a blank, the whole run of blanks stays on
            // this row and hangs over its edge, so the next row begins with a word.
            if (t[end] == u' ') {
                next = end;
                while (next < n && t[next] == u' ')
                    ++next;
            } else {
                next = end;
                // Inside a word the row ends after the last blank before it. If the row has none,
                // next stays at end and the word itself is split.
                for (int k = end - 1; k > start; --k)
                    if (t[k] == u' ') {
                        next = k + 1;
                        break;
                    }
                // Not even one character fits. Taking one anyway moves start forward; without that
                // the loop would not end.
                if (next == start)
                    next = start + 1;
                // A row must not begin with the second half of a surrogate pair, so the pair stays
                // together even if it sticks out a little.
                if (next < n && IsLowSurrogate(t[next]))
                    ++next;
            }
        }
        Line part;
        part.start = whole.start + start;
        part.length = next - start;
        // The real line break belongs to the last piece. The others get 0, which keeps start +
        // length + breakLength equal to the next row's start.
        part.breakLength = next == n ? whole.breakLength : 0;
        for (int i = start; i <= next; ++i)
            part.xs.push_back(xs[static_cast<size_t>(i)] - xs[static_cast<size_t>(start)]);
        part.width = part.xs.back();
        s->lines.push_back(std::move(part));
        if (next >= n)
            break;
        start = next;
    }
}

// Rebuilds the rows from the text if something has marked them stale, and costs next to nothing
// otherwise. That is why the functions that read lines call it freely instead of trusting their
// caller to have done so.
void Relayout(HWND hwnd, EditState* s)
{
    if (!s->layoutDirty)
        return;
    s->layoutDirty = false;
    s->lines.clear();
    s->widest = 0;
    MeasuringDC measure(s->font);
    TEXTMETRICW tm;
    // If the font cannot be measured, the old height stays in use and the flag stays set, so the
    // next rebuild tries again.
    if (s->metricsDirty && GetTextMetricsW(measure, &tm)) {
        s->lineHeight = std::max<int>(1, tm.tmHeight);
        s->metricsDirty = false;
    }
    bool multi = IsMultiLine(hwnd);
    RECT format = FormatRect(hwnd, s);
    int wrapWidth = format.right - format.left;
    bool wrap = WrapsLines(hwnd);
    int n = Length(s);
    int start = 0;
    // Runs once even for empty text, which gives one empty row for the caret. Text ending in a
    // break gets an empty last row too: "ab\r\n" becomes {0, 2, 2} and {4, 0, 0}.
    while (true) {
        int end = start;
        // A single-line box takes its whole text as one row, including line breaks that WM_SETTEXT
        // may have brought in; DisplayText shows those as blanks.
        if (multi)
            while (end < n && !IsLineBreak(s->text[static_cast<size_t>(end)]))
                ++end;
        else
            end = n;
        Line whole;
        whole.start = start;
        whole.length = end - start;
        // Reached with end < n in multi-line boxes only. "\r\n" counts as one break of two
        // characters, while "\r\r" is two breaks with an empty row between them.
        if (end < n)
            whole.breakLength = (s->text[static_cast<size_t>(end)] == u'\r' && end + 1 < n &&
                                 s->text[static_cast<size_t>(end + 1)] == u'\n')
                                    ? 2
                                    : 1;
        // Measures what is shown rather than what is stored, so the caret in a password box stands
        // between the password characters.
        whole.xs = CaretOffsets(measure, DisplayText(hwnd, s, whole.start, whole.length));
        whole.width = whole.xs.back();
        AddWrappedLines(s, whole, wrapWidth, wrap);
        if (end >= n)
            break;
        start = end + whole.breakLength;
    }
    for (const Line& l : s->lines)
        s->widest = std::max(s->widest, l.width);
}

// Finds the last row that starts at or before index. An index where a paragraph was wrapped
// therefore belongs to the lower row, and an index inside a "\r\n" to the row that the break ends.
int LineOf(HWND hwnd, EditState* s, int index)
{
    Relayout(hwnd, s);
    int found = 0;
    for (size_t i = 0; i < s->lines.size(); ++i) {
        if (s->lines[i].start > index)
            break;
        found = static_cast<int>(i);
    }
    return found;
}

// Counts the rows that fit completely: 40 pixels with rows of 13 give 3. The minimum of 1 keeps
// page moves and scroll ranges from becoming zero in a very low box.
int VisibleLines(HWND hwnd, EditState* s)
{
    Relayout(hwnd, s);
    RECT f = FormatRect(hwnd, s);
    return std::max(1, static_cast<int>((f.bottom - f.top) / s->lineHeight));
}

// Window x where a row's index 0 is drawn, after alignment and scrolling. A row wider than the box
// starts at the left whatever its alignment, since otherwise scrolling could not reach its
// beginning.
int LineLeft(HWND hwnd, EditState* s, const Line& line)
{
    RECT f = FormatRect(hwnd, s);
    int room = f.right - f.left;
    DWORD align = ControlStyle(hwnd) & (ES_CENTER | ES_RIGHT);
    int offset = 0;
    if (align == ES_CENTER)
        offset = std::max(0, (room - line.width) / 2);
    else if (align == ES_RIGHT)
        offset = std::max(0, room - line.width);
    return f.left + offset - s->scrollX;
}

int LineTop(HWND hwnd, EditState* s, int line)
{
    RECT f = FormatRect(hwnd, s);
    // The one row is centred vertically, so top is above the box when the font is taller than the
    // box; Paint clips what sticks out.
    if (!IsMultiLine(hwnd))
        return f.top + (f.bottom - f.top - s->lineHeight) / 2;
    return f.top + (line - s->firstLine) * s->lineHeight;
}

// The upper left corner of the caret for an index, in client coordinates. An index inside the line
// break is drawn at the end of the row: in "ab\r\n" index 3 is 3 into the row and is clamped to 2.
POINT PositionOf(HWND hwnd, EditState* s, int index)
{
    int li = LineOf(hwnd, s, index);
    const Line& line = s->lines[static_cast<size_t>(li)];
    int offset = std::clamp(index - line.start, 0, line.length);
    return POINT{LineLeft(hwnd, s, line) + line.xs[static_cast<size_t>(offset)], LineTop(hwnd, s, li)};
}

// Picks the caret position nearest to x, measured from the row's left edge. With xs 0, 8, 16, an x
// of 13 gives index 2, and 12, equally far from both, gives 1: the strict comparison keeps the
// first of equals, which is also what avoids the middle of a surrogate pair.
int IndexInLine(const Line& line, int x)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i <= line.length; ++i) {
        int d = std::abs(line.xs[static_cast<size_t>(i)] - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return line.start + best;
}

int IndexAt(HWND hwnd, EditState* s, POINT p)
{
    Relayout(hwnd, s);
    int li = 0;
    if (IsMultiLine(hwnd)) {
        RECT f = FormatRect(hwnd, s);
        // Integer division rounds toward zero and would count points just above the text as row 0.
        // With the text at y 1 and rows of 13, y -12 gives row -1 and y -13 gives row -2.
        int row = p.y < f.top ? -1 - (f.top - p.y - 1) / s->lineHeight : (p.y - f.top) / s->lineHeight;
        // The row may be far outside when the mouse is dragged beyond the box; it then means the
        // first or last line of the text.
        li = std::clamp(s->firstLine + row, 0, static_cast<int>(s->lines.size()) - 1);
    }
    const Line& line = s->lines[static_cast<size_t>(li)];
    return IndexInLine(line, p.x - LineLeft(hwnd, s, line));
}

// ---- Scrolling, caret and scroll bars -------------------------------------------------------------

void UpdateScrollBars(HWND hwnd, EditState* s)
{
    DWORD style = ControlStyle(hwnd);
    if (!(style & ES_MULTILINE))
        return;
    if (style & WS_VSCROLL) {
        SCROLLINFO si;
        // SIF_DISABLENOSCROLL greys out a bar that has nothing to scroll instead of hiding it, so
        // the client width stays the same as the text grows.
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        si.nMin = 0;
        // The range includes its end and the thumb stops a page short of it. With 20 lines of
        // which 5 are visible, nMax is 19 and the last position 19 - 5 + 1 = 15, the same limit
        // that ClampScroll sets.
        si.nMax = static_cast<int>(s->lines.size()) - 1;
        si.nPage = static_cast<UINT>(VisibleLines(hwnd, s));
        si.nPos = s->firstLine;
        SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    }
    if (style & WS_HSCROLL) {
        RECT f = FormatRect(hwnd, s);
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        si.nMin = 0;
        si.nMax = s->widest + kCaretWidth;
        si.nPage = static_cast<UINT>(std::max<LONG>(1, f.right - f.left));
        si.nPos = s->scrollX;
        SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
    }
}

void UpdateCaret(HWND hwnd, EditState* s)
{
    // The system caret is shared with other windows, so a box without the focus must leave it
    // alone.
    if (!s->focused)
        return;
    POINT p = PositionOf(hwnd, s, s->caret);
    SetCaretPos(p.x, p.y);
}

// Brings both scroll positions back into range after the text, the size or a requested position
// has changed. Callers rely on it and set scrollX or firstLine to any value first.
void ClampScroll(HWND hwnd, EditState* s)
{
    Relayout(hwnd, s);
    RECT f = FormatRect(hwnd, s);
    int room = f.right - f.left;
    // Leaves room for the caret behind the widest line: with a widest line of 200 and 120 pixels
    // of room, scrollX goes up to 81.
    s->scrollX = std::clamp(s->scrollX, 0, std::max(0, s->widest + kCaretWidth - room));
    int lastFirst = std::max(0, static_cast<int>(s->lines.size()) - VisibleLines(hwnd, s));
    s->firstLine = std::clamp(s->firstLine, 0, lastFirst);
}

// Scrolls just far enough to show the caret, then brings the scroll bars and the system caret up
// to date. The functions that change the text or the selection end their visible work here.
void ScrollCaretIntoView(HWND hwnd, EditState* s)
{
    Relayout(hwnd, s);
    int oldX = s->scrollX, oldLine = s->firstLine;
    int li = LineOf(hwnd, s, s->caret);
    if (IsMultiLine(hwnd)) {
        int visible = VisibleLines(hwnd, s);
        if (li < s->firstLine)
            s->firstLine = li;
        else if (li >= s->firstLine + visible)
            s->firstLine = li - visible + 1;
    }
    if (!WrapsLines(hwnd)) {
        RECT f = FormatRect(hwnd, s);
        int room = f.right - f.left;
        const Line& line = s->lines[static_cast<size_t>(li)];
        // LineLeft already has the scrolling taken off, so scrollX is added back to get the
        // caret's x in the unscrolled text. With 100 pixels of room, an x of 130 sets scrollX to
        // 130 + 1 - 100 = 31.
        int x = LineLeft(hwnd, s, line) + s->scrollX - f.left + line.xs[static_cast<size_t>(s->caret - line.start)];
        if (x < s->scrollX)
            s->scrollX = x;
        else if (x + kCaretWidth > s->scrollX + room)
            s->scrollX = x + kCaretWidth - room;
    }
    ClampScroll(hwnd, s);
    if (oldX != s->scrollX || oldLine != s->firstLine)
        Redraw(hwnd);
    // Not tied to a change of position: the number of lines or the widest line may have changed
    // while the box did not scroll.
    UpdateScrollBars(hwnd, s);
    UpdateCaret(hwnd, s);
}

// Takes any line number, as ClampScroll cuts it to the range. The text caret keeps its index and
// may leave the visible part.
void ScrollToLine(HWND hwnd, EditState* s, int line)
{
    int old = s->firstLine;
    s->firstLine = line;
    ClampScroll(hwnd, s);
    if (old != s->firstLine) {
        Redraw(hwnd);
        UpdateScrollBars(hwnd, s);
        UpdateCaret(hwnd, s);
    }
}

// ---- Selection and editing ---------------------------------------------------------------------------

void SetSelection(HWND hwnd, EditState* s, int anchor, int caret, bool scroll = true)
{
    anchor = CharBoundary(s, anchor, false);
    // The caret is rounded away from the anchor, so a surrogate pair that is half selected ends up
    // selected as a whole.
    caret = CharBoundary(s, caret, caret >= anchor);
    if (s->anchor != anchor || s->caret != caret) {
        bool hadSelection = s->anchor != s->caret;
        s->anchor = anchor;
        s->caret = caret;
        // Moving a bare caret changes nothing in the painted text, so a repaint is needed only
        // where a selection disappears or appears.
        if (hadSelection || anchor != caret)
            Redraw(hwnd);
    }
    if (scroll)
        ScrollCaretIntoView(hwnd, s);
    else
        UpdateCaret(hwnd, s);
}

// The parent may destroy the box while it handles the first notification, hence the check before
// the second.
void Announce(HWND hwnd, WORD first, WORD second)
{
    NotifyParent(hwnd, first);
    if (IsWindow(hwnd))
        NotifyParent(hwnd, second);
}

// Marks the rows as stale and drops the column that Up and Down aimed at. It does not measure; the
// next Relayout does that, so several changes in a row cost one layout.
void TextChanged(HWND hwnd, EditState* s)
{
    s->layoutDirty = true;
    s->goalX = -1;
    Redraw(hwnd);
}

// Replaces the text between start and end; the caret lands after the new text.
void ApplyEdit(HWND hwnd, EditState* s, int start, int end, const std::u16string& inserted, bool canUndo, EditKind kind)
{
    std::u16string removed = s->text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    if (removed.empty() && inserted.empty())
        return;
    if (canUndo) {
        UndoRecord& u = s->undo;
        bool merged = false;
        if (u.valid && u.kind == kind) {
            // Typing joins the record when it continues right behind it: "a", "b", "c" typed at 5
            // become {5, "", "abc"} and go in one undo. Typing somewhere else starts a new record.
            if (kind == EditKind::Typing && removed.empty() &&
                start == u.position + static_cast<int>(u.inserted.size())) {
                u.inserted += inserted;
                merged = true;
            } else if (kind == EditKind::Backspace && inserted.empty() && end == u.position && u.inserted.empty()) {
                u.removed = removed + u.removed;
                u.position = start;
                merged = true;
            } else if (kind == EditKind::Delete && inserted.empty() && start == u.position && u.inserted.empty()) {
                u.removed += removed;
                merged = true;
            }
        }
        if (!merged)
            u = UndoRecord{true, start, removed, inserted, kind};
    }
    s->text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), inserted);
    s->modified = true;
    int caret = start + static_cast<int>(inserted.size());
    s->anchor = s->caret = caret;
    TextChanged(hwnd, s);
    ScrollCaretIntoView(hwnd, s);
    // Comes last because the parent's handler may change the text again or destroy the box; the
    // state is not used here afterwards.
    Announce(hwnd, EN_UPDATE, EN_CHANGE);
}

// True for empty text, which is what lets a number-only box delete its selection. Digits of other
// scripts do not count.
bool IsDigits(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Puts text in place of the selection. User input is checked against the box's rules first:
// number-only boxes take digits only, single-line boxes take the first line only, and the limit
// cuts what does not fit (EN_MAXTEXT). False when nothing could be inserted.
bool ReplaceSelection(HWND hwnd, EditState* s, std::u16string text, bool canUndo, bool byUser, EditKind kind)
{
    DWORD style = ControlStyle(hwnd);
    // Runs before the digit check, so pasting "12\r\nab" into a single-line number box puts in 12
    // instead of being refused.
    if (!(style & ES_MULTILINE)) {
        auto cut = std::find_if(text.begin(), text.end(), IsLineBreak);
        text.erase(cut, text.end());
    }
    // One wrong character refuses the whole text and leaves the selection as it was.
    if (byUser && (style & ES_NUMBER) && !IsDigits(text)) {
        MessageBeep(0);
        return false;
    }
    // Changes the letters A to Z only; accented and other letters keep their case.
    if (style & ES_UPPERCASE)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; });
    else if (style & ES_LOWERCASE)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; });
    int start = SelMin(s), end = SelMax(s);
    // The selection is about to go, so its length counts as free: a limit of 10 with 8 characters,
    // 3 of them selected, leaves 10 - 5 = 5. The result is negative when SetText has stored more
    // than the limit allows, so it is raised to 0 before use.
    long long room = static_cast<long long>(s->limit) - (Length(s) - (end - start));
    bool truncated = false;
    if (static_cast<long long>(text.size()) > room) {
        text.resize(static_cast<size_t>(std::max(0LL, room)));
        if (!text.empty() && IsLowSurrogate(text.back()))
            text.pop_back();
        if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF)
            text.pop_back();
        truncated = true;
    }
    // Removing a selection counts as a change even if no text takes its place.
    bool changed = !(text.empty() && start == end);
    if (changed)
        ApplyEdit(hwnd, s, start, end, text, canUndo, kind);
    // ApplyEdit has sent notifications by now and the box may be gone, so nothing but the window
    // handle and local values is used from here on.
    if (truncated && IsWindow(hwnd))
        NotifyParent(hwnd, EN_MAXTEXT);
    return changed;
}

// Beeps on a refused key. Cut, Paste and Clear test IsReadOnly themselves and give up silently.
bool UserMayEdit(HWND hwnd)
{
    if (IsReadOnly(hwnd)) {
        MessageBeep(0);
        return false;
    }
    return true;
}

// The result matters to Cut, which deletes the selection only if the clipboard has taken it.
bool Copy(HWND hwnd, EditState* s)
{
    // A password never leaves its box.
    if (s->anchor == s->caret || s->passwordChar || !IsWindow(hwnd))
        return false;
    return SetClipboardText(std::u16string_view(s->text).substr(static_cast<size_t>(SelMin(s)),
                                                                static_cast<size_t>(SelMax(s) - SelMin(s))));
}

void Cut(HWND hwnd, EditState* s)
{
    if (IsReadOnly(hwnd) || !Copy(hwnd, s))
        return;
    ReplaceSelection(hwnd, s, std::u16string(), true, true, EditKind::Other);
}

// An empty clipboard, or one without text, leaves the selection alone instead of replacing it with
// nothing.
void Paste(HWND hwnd, EditState* s)
{
    std::u16string text;
    if (IsReadOnly(hwnd) || !GetClipboardText(text) || text.empty())
        return;
    ReplaceSelection(hwnd, s, text, true, true, EditKind::Other);
}

void Clear(HWND hwnd, EditState* s)
{
    if (IsReadOnly(hwnd) || s->anchor == s->caret)
        return;
    ReplaceSelection(hwnd, s, std::u16string(), true, true, EditKind::Other);
}

bool Undo(HWND hwnd, EditState* s)
{
    // A copy, because the record is overwritten below while its removed text is still needed for
    // the new selection.
    UndoRecord u = s->undo;
    if (!u.valid || IsReadOnly(hwnd))
        return false;
    // An edit made without undo does not touch the record, so its position may lie behind the end
    // of the text by now. The clamps keep the replacement within the text.
    int start = std::min(u.position, Length(s));
    int end = std::min(start + static_cast<int>(u.inserted.size()), Length(s));
    s->text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), u.removed);
    // Undoing again puts the edit back.
    s->undo = UndoRecord{true, start, u.inserted, u.removed, EditKind::Other};
    s->modified = true;
    // The restored text ends up selected, with the caret behind it.
    s->anchor = start;
    s->caret = start + static_cast<int>(u.removed.size());
    TextChanged(hwnd, s);
    ScrollCaretIntoView(hwnd, s);
    Announce(hwnd, EN_UPDATE, EN_CHANGE);
    return true;
}

void SetText(HWND hwnd, EditState* s, std::u16string_view text)
{
    // The lines measured for the same text stay good: panels set their boxes again on every
    // refresh, mostly to what they already show.
    const bool keepLayout = !s->layoutDirty && s->text == text;
    s->text.assign(text);
    s->anchor = s->caret = 0;
    s->scrollX = 0;
    s->firstLine = 0;
    s->undo = UndoRecord{};
    s->modified = false;
    TextChanged(hwnd, s);
    // TextChanged has just set the flag. Clearing it is correct only because text, font and width
    // are the same as when the rows were measured.
    if (keepLayout)
        s->layoutDirty = false;
    ScrollCaretIntoView(hwnd, s);
    if (!IsMultiLine(hwnd))
        Announce(hwnd, EN_UPDATE, EN_CHANGE);
}

// ---- Keyboard and mouse ---------------------------------------------------------------------------------

int WordLeft(const EditState* s, int i)
{
    while (i > 0 && !IsWordChar(s->text[static_cast<size_t>(i - 1)]))
        --i;
    while (i > 0 && IsWordChar(s->text[static_cast<size_t>(i - 1)]))
        --i;
    return i;
}

// The other way round from WordLeft: first the rest of the word, then the separators. In "one two"
// it goes from 0 to 4, the start of the next word, and then to 7. Line breaks are separators, so
// both cross lines.
int WordRight(const EditState* s, int i)
{
    int n = Length(s);
    while (i < n && IsWordChar(s->text[static_cast<size_t>(i)]))
        ++i;
    while (i < n && !IsWordChar(s->text[static_cast<size_t>(i)]))
        ++i;
    return i;
}

// Where the caret goes one line up or down (lines counts the direction), aiming at goalX.
int LineMove(HWND hwnd, EditState* s, int lines)
{
    int li = LineOf(hwnd, s, s->caret);
    const Line& here = s->lines[static_cast<size_t>(li)];
    // The aim is taken at the first vertical move and kept for the following ones, so passing
    // through a short line does not lose the column.
    if (s->goalX < 0)
        s->goalX = here.xs[static_cast<size_t>(s->caret - here.start)];
    int target = std::clamp(li + lines, 0, static_cast<int>(s->lines.size()) - 1);
    // There is no line further on in this direction, so the caret goes to the start of the first
    // line or the end of the last.
    if (target == li)
        return lines < 0 ? here.start : here.start + here.length;
    return IndexInLine(s->lines[static_cast<size_t>(target)], s->goalX);
}

// LineMove has run as an argument of the call and set goalX already; keepGoal preserves that
// value, and other moves drop it.
void MoveCaret(HWND hwnd, EditState* s, int index, bool extend, bool keepGoal = false)
{
    int goal = s->goalX;
    SetSelection(hwnd, s, extend ? s->anchor : index, index);
    s->goalX = keepGoal ? goal : -1;
}

void KeyDown(HWND hwnd, EditState* s, int key)
{
    bool shift = KeyIsDown(VK_SHIFT);
    bool control = KeyIsDown(VK_CONTROL);
    bool multi = IsMultiLine(hwnd);
    // Enter and Escape go to the combo box only while its list is open; the arrows, the page keys
    // and F4 go there at any time.
    if (InComboBox(hwnd) &&
        (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT || key == VK_F4 ||
         ((key == VK_RETURN || key == VK_ESCAPE) && SendMessageW(GetParent(hwnd), CB_GETDROPPEDSTATE, 0, 0)))) {
        SendMessageW(GetParent(hwnd), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
        return;
    }
    Relayout(hwnd, s);
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        // Up and Down move by lines in multi-line boxes only. In a single-line box they fall
        // through to the behaviour of Left and Right.
        if (key == VK_UP && multi) {
            MoveCaret(hwnd, s, LineMove(hwnd, s, -1), shift, true);
        } else if (!shift && s->anchor != s->caret && !control) {
            MoveCaret(hwnd, s, SelMin(s), false);
        } else {
            MoveCaret(hwnd, s, control ? WordLeft(s, s->caret) : CharBoundary(s, s->caret - 1, false), shift);
        }
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (key == VK_DOWN && multi) {
            MoveCaret(hwnd, s, LineMove(hwnd, s, 1), shift, true);
        } else if (!shift && s->anchor != s->caret && !control) {
            MoveCaret(hwnd, s, SelMax(s), false);
        } else {
            MoveCaret(hwnd, s, control ? WordRight(s, s->caret) : CharBoundary(s, s->caret + 1, true), shift);
        }
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (multi) {
            int page = VisibleLines(hwnd, s);
            MoveCaret(hwnd, s, LineMove(hwnd, s, key == VK_PRIOR ? -page : page), shift, true);
        }
        break;
    case VK_HOME:
        if (control || !multi) {
            MoveCaret(hwnd, s, 0, shift);
        } else {
            MoveCaret(hwnd, s, s->lines[static_cast<size_t>(LineOf(hwnd, s, s->caret))].start, shift);
        }
        break;
    case VK_END:
        if (control || !multi) {
            MoveCaret(hwnd, s, Length(s), shift);
        } else {
            const Line& line = s->lines[static_cast<size_t>(LineOf(hwnd, s, s->caret))];
            MoveCaret(hwnd, s, line.start + line.length, shift);
        }
        break;
    case VK_DELETE:
        if (shift) {
            Cut(hwnd, s);
        } else if (UserMayEdit(hwnd)) {
            if (s->anchor == s->caret) {
                int end = control ? WordRight(s, s->caret) : s->caret + 1;
                // A "\r\n" is deleted as a whole, so that no half of it stays behind as a break of
                // its own. The maximum keeps a longer Ctrl+Del range.
                if (s->caret < Length(s) && s->text[static_cast<size_t>(s->caret)] == u'\r' &&
                    s->caret + 1 < Length(s) && s->text[static_cast<size_t>(s->caret + 1)] == u'\n')
                    end = std::max(end, s->caret + 2);
                end = CharBoundary(s, end, true);
                // At the end of the text CharBoundary has clamped end to the caret, and there is
                // nothing to delete.
                if (end > s->caret)
                    ApplyEdit(hwnd, s, s->caret, end, std::u16string(), true, EditKind::Delete);
            } else {
                ReplaceSelection(hwnd, s, std::u16string(), true, true, EditKind::Other);
            }
        }
        break;
    case VK_INSERT:
        if (control)
            Copy(hwnd, s);
        else if (shift)
            Paste(hwnd, s);
        break;
    default:
        break;
    }
}

void Backspace(HWND hwnd, EditState* s, bool word)
{
    if (!UserMayEdit(hwnd))
        return;
    if (s->anchor != s->caret) {
        ReplaceSelection(hwnd, s, std::u16string(), true, true, EditKind::Other);
        return;
    }
    if (s->caret == 0)
        return;
    int start = word ? WordLeft(s, s->caret) : CharBoundary(s, s->caret - 1, false);
    // The counterpart of Delete: behind "ab\r\n" the caret is at 4 and start becomes 2, so both
    // characters of the break go.
    if (!word && s->caret >= 2 && s->text[static_cast<size_t>(s->caret - 1)] == u'\n' &&
        s->text[static_cast<size_t>(s->caret - 2)] == u'\r')
        start = s->caret - 2;
    ApplyEdit(hwnd, s, start, s->caret, std::u16string(), true, EditKind::Backspace);
}

// Handles what arrives as characters: Ctrl with a letter comes as a control code, with A as 1.
// Keys without a character are handled in KeyDown.
void Char(HWND hwnd, EditState* s, char16_t ch)
{
    switch (ch) {
    case 0x01:
        SetSelection(hwnd, s, 0, Length(s));
        return; // Ctrl+A
    case 0x03:
        Copy(hwnd, s);
        return; // Ctrl+C
    case 0x16:
        Paste(hwnd, s);
        return; // Ctrl+V
    case 0x18:
        Cut(hwnd, s);
        return; // Ctrl+X
    case 0x1A:
        Undo(hwnd, s);
        return; // Ctrl+Z
    case u'\b':
        Backspace(hwnd, s, false);
        return;
    case 0x7F:
        Backspace(hwnd, s, true);
        return; // Ctrl+Backspace
    case u'\r':
    case u'\n':
        // Enter stores "\r\n" for either code and counts as its own undo step, while a tab merges
        // with the typing around it.
        if (IsMultiLine(hwnd) && UserMayEdit(hwnd))
            ReplaceSelection(hwnd, s, u"\r\n", true, true, EditKind::Other);
        return;
    case u'\t':
        if (IsMultiLine(hwnd) && UserMayEdit(hwnd))
            ReplaceSelection(hwnd, s, u"\t", true, true, EditKind::Typing);
        return;
    default:
        break;
    }
    // Drops the remaining control codes before the read-only check, so they neither insert
    // anything nor beep.
    if (ch < u' ')
        return;
    if (!UserMayEdit(hwnd))
        return;
    ReplaceSelection(hwnd, s, std::u16string(1, ch), true, true, EditKind::Typing);
}

// On a word, the selection grows both ways. On blanks it grows to the right only, up to the next
// word or line break: in "one  two" index 3 selects 3 to 5. At the end of the text it is empty.
void SelectWordAt(HWND hwnd, EditState* s, int index)
{
    int start = index, end = index;
    int n = Length(s);
    if (index < n && IsWordChar(s->text[static_cast<size_t>(index)])) {
        while (start > 0 && IsWordChar(s->text[static_cast<size_t>(start - 1)]))
            --start;
        while (end < n && IsWordChar(s->text[static_cast<size_t>(end)]))
            ++end;
    } else {
        while (end < n && !IsWordChar(s->text[static_cast<size_t>(end)]) &&
               !IsLineBreak(s->text[static_cast<size_t>(end)]))
            ++end;
    }
    SetSelection(hwnd, s, start, end);
}

// ---- Painting ---------------------------------------------------------------------------------------------

void Paint(HWND hwnd, EditState* s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (s->font)
        SelectObject(dc, s->font);
    bool disabled = !IsWindowEnabled(hwnd);
    // Comes before the clipping below, which would otherwise keep the margins from being painted.
    FillControlBackground(hwnd, dc, (disabled || IsReadOnly(hwnd)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    Relayout(hwnd, s);
    RECT f = FormatRect(hwnd, s);
    int saved = SaveDC(dc);
    IntersectClipRect(dc, f.left, f.top, f.right, f.bottom);
    // A box without the focus hides its selection unless ES_NOHIDESEL is set; anchor and caret
    // keep it for later.
    bool showSelection = s->anchor != s->caret && (s->focused || (ControlStyle(hwnd) & ES_NOHIDESEL));
    int selMin = SelMin(s), selMax = SelMax(s);
    int first = IsMultiLine(hwnd) ? s->firstLine : 0;
    // One row more than fits completely, for the row that is cut off at the lower edge.
    int last =
        IsMultiLine(hwnd) ? std::min<int>(static_cast<int>(s->lines.size()), first + VisibleLines(hwnd, s) + 1) : 1;
    for (int li = first; li < last; ++li) {
        const Line& line = s->lines[static_cast<size_t>(li)];
        int left = LineLeft(hwnd, s, line), top = LineTop(hwnd, s, li);
        std::u16string shown = DisplayText(hwnd, s, line.start, line.length);
        // Up to three runs per row: before, inside and behind the selection. For a row of 10
        // characters starting at 20 and a selection from 23 to 27 the cuts are 0, 3, 7, 10.
        // Without a selection the first run is the whole row and the others are empty.
        int cuts[4] = {0, line.length, line.length, line.length};
        if (showSelection) {
            // The clamps also cover rows outside the selection: above it both cuts are at the
            // row's length, below it both are at 0, so the middle run is empty.
            cuts[1] = std::clamp(selMin - line.start, 0, line.length);
            cuts[2] = std::clamp(selMax - line.start, 0, line.length);
        }
        for (int part = 0; part < 3; ++part) {
            int a = cuts[part], b = cuts[part + 1];
            if (b <= a)
                continue;
            // The runs take their edges from the positions measured for the whole row, so
            // selecting does not shift the text and the caret fits between the characters.
            RECT run{left + line.xs[static_cast<size_t>(a)], top, left + line.xs[static_cast<size_t>(b)],
                     top + s->lineHeight};
            StylePainter::TextLook look;
            look.selected = part == 1;
            look.active = s->focused;
            look.disabled = disabled;
            StylePainter::PaintTextRun(
                dc, run, std::u16string_view(shown).substr(static_cast<size_t>(a), static_cast<size_t>(b - a)), look);
        }
    }
    RestoreDC(dc, saved);
    EndPaint(hwnd, &ps);
}

// ---- Messages ---------------------------------------------------------------------------------------------------

LRESULT DialogCode(HWND hwnd, LPARAM lParam)
{
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // The message pointer may be null when the dialog asks in general; key is then 0 and matches
    // none of the keys below.
    auto* msg = reinterpret_cast<const MSG*>(lParam);
    int key = msg && msg->message == WM_KEYDOWN ? static_cast<int>(msg->wParam) : 0;
    // While the list is open the box claims Enter and Escape too, so that they reach KeyDown and
    // from there the combo box instead of closing the dialog. Tab still moves on.
    if (InComboBox(hwnd) && key != VK_TAB && SendMessageW(GetParent(hwnd), CB_GETDROPPEDSTATE, 0, 0))
        return code | DLGC_WANTALLKEYS;
    if (!IsMultiLine(hwnd))
        return code;
    if (key == VK_TAB || key == VK_ESCAPE)
        return code;
    // Enter belongs to the dialog's default button unless ES_WANTRETURN is set; Ctrl+Enter gives a
    // new line in either case.
    if (key == VK_RETURN && !(ControlStyle(hwnd) & ES_WANTRETURN) && !KeyIsDown(VK_CONTROL))
        return code;
    return code | DLGC_WANTALLKEYS;
}

// Only works out the wanted line, which may be negative or too large; ScrollToLine brings it into
// range. SB_BOTTOM asks for the line behind the last one and so ends on the last full page.
void Scroll(HWND hwnd, EditState* s, WORD code, int thumb)
{
    Relayout(hwnd, s);
    int page = VisibleLines(hwnd, s);
    int line = s->firstLine;
    switch (code) {
    case SB_LINEUP:
        --line;
        break;
    case SB_LINEDOWN:
        ++line;
        break;
    case SB_PAGEUP:
        line -= page;
        break;
    case SB_PAGEDOWN:
        line += page;
        break;
    case SB_TOP:
        line = 0;
        break;
    case SB_BOTTOM:
        line = static_cast<int>(s->lines.size());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        line = thumb;
        break;
    default:
        return;
    }
    ScrollToLine(hwnd, s, line);
}

void ScrollHorizontally(HWND hwnd, EditState* s, WORD code, int thumb)
{
    RECT f = FormatRect(hwnd, s);
    int page = std::max<LONG>(1, f.right - f.left);
    int x = s->scrollX;
    switch (code) {
    case SB_LINELEFT:
        // A sideways step is as many pixels as a line is high, so it grows with the font.
        x -= s->lineHeight;
        break;
    case SB_LINERIGHT:
        x += s->lineHeight;
        break;
    case SB_PAGELEFT:
        x -= page;
        break;
    case SB_PAGERIGHT:
        x += page;
        break;
    case SB_LEFT:
        x = 0;
        break;
    case SB_RIGHT:
        x = s->widest;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        x = thumb;
        break;
    default:
        return;
    }
    int old = s->scrollX;
    s->scrollX = x;
    ClampScroll(hwnd, s);
    if (old != s->scrollX) {
        Redraw(hwnd);
        UpdateScrollBars(hwnd, s);
        UpdateCaret(hwnd, s);
    }
}

// The scroll messages carry the thumb position in 16 bits. Asking the scroll bar gives the full
// value, which matters for long texts.
int ThumbPosition(HWND hwnd, int bar)
{
    SCROLLINFO si;
    si.fMask = SIF_TRACKPOS;
    return GetScrollInfo(hwnd, bar, &si) ? si.nTrackPos : 0;
}

LRESULT GetLine(HWND hwnd, EditState* s, WPARAM which, LPARAM buffer)
{
    auto* out = reinterpret_cast<char16_t*>(buffer);
    if (!out)
        return 0;
    WORD capacity;
    // The caller passes the size of the buffer, in characters, in its first 16 bits. It has to be
    // read before the text is copied over it.
    std::memcpy(&capacity, out, sizeof(capacity));
    Relayout(hwnd, s);
    int li = IsMultiLine(hwnd) ? static_cast<int>(which) : 0;
    if (li < 0 || li >= static_cast<int>(s->lines.size()))
        return 0;
    const Line& line = s->lines[static_cast<size_t>(li)];
    int n = std::min<int>(line.length, capacity);
    std::copy_n(s->text.data() + line.start, n, out);
    // The end mark is written only if there is room: a capacity of 4 and the line "abcdef" give
    // "abcd", the result 4 and no zero.
    if (n < capacity)
        out[n] = 0;
    return n;
}

LRESULT EditProc(HWND hwnd, EditState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A pointer rather than the reference, because WM_LBUTTONDOWN has to fetch the state again
    // after changing the focus.
    EditState* s = &state;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // The name can be a resource number in place of a pointer, and such a value must not be
        // read as text.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            s->text = cs->lpszName;
        if (cs && (static_cast<DWORD>(cs->style) & ES_PASSWORD) && !(static_cast<DWORD>(cs->style) & ES_MULTILINE))
            s->passwordChar = kDefaultPasswordChar;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_GETDLGCODE:
        return DialogCode(hwnd, lParam);
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_SETTEXT:
        SetText(hwnd, s, lParam ? std::u16string_view(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string_view());
        return TRUE;
    case WM_GETTEXT:
        return CopyTextToBuffer(s->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return Length(s);
    case WM_SETFONT:
        s->layoutDirty = true;
        s->metricsDirty = true;
        // Comes before CreateCaret, which needs the new line height.
        Relayout(hwnd, s);
        if (s->focused) {
            // A caret cannot change its height, so a new one replaces it. It starts hidden and
            // needs ShowCaret.
            CreateCaret(hwnd, nullptr, kCaretWidth, s->lineHeight);
            ShowCaret(hwnd);
        }
        ScrollCaretIntoView(hwnd, s);
        return 0;
    case WM_SIZE:
    case WM_STYLECHANGED:
        // A new size changes the wrapping width, and a new style can switch wrapping or alignment.
        s->layoutDirty = true;
        ClampScroll(hwnd, s);
        ScrollCaretIntoView(hwnd, s);
        return 0;
    case WM_SETFOCUS:
        Relayout(hwnd, s);
        CreateCaret(hwnd, nullptr, kCaretWidth, s->lineHeight);
        // The caret is placed while it is still hidden, so it does not flash up in the wrong spot.
        UpdateCaret(hwnd, s);
        ShowCaret(hwnd);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->selecting = false;
        DestroyCaret();
        if (InComboBox(hwnd))
            SendMessageW(GetParent(hwnd), kComboEditFocusLeaving, wParam, reinterpret_cast<LPARAM>(hwnd));
        // The combo box has just handled a message and may have destroyed this box with it.
        if (IsWindow(hwnd))
            NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, s, static_cast<int>(wParam));
        return 0;
    case WM_SYSKEYDOWN:
        if (InComboBox(hwnd) && (wParam == static_cast<WPARAM>(VK_DOWN) || wParam == static_cast<WPARAM>(VK_UP)))
            return SendMessageW(GetParent(hwnd), message, wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CHAR:
        Char(hwnd, s, static_cast<char16_t>(wParam));
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // SetFocus sends notifications whose handlers may destroy the box, so both the window and
        // its state are looked up again before use.
        if (!IsWindow(hwnd) || !(s = StateOf(hwnd)))
            return 0;
        int index = IndexAt(hwnd, s, PointFromLParam(lParam));
        bool extend = (wParam & MK_SHIFT) != 0;
        SetSelection(hwnd, s, extend ? s->anchor : index, index);
        s->selecting = true;
        // With the capture the box keeps getting mouse moves outside its edges, which IndexAt
        // turns into the nearest line.
        SetCapture(hwnd);
        return 0;
    }
    // Does not set selecting, so small movements before the button is released leave the selected
    // word as it is.
    case WM_LBUTTONDBLCLK:
        SelectWordAt(hwnd, s, IndexAt(hwnd, s, PointFromLParam(lParam)));
        return 0;
    case WM_MOUSEMOVE:
        if (s->selecting && GetCapture() == hwnd)
            SetSelection(hwnd, s, s->anchor, IndexAt(hwnd, s, PointFromLParam(lParam)));
        return 0;
    case WM_LBUTTONUP:
        if (s->selecting) {
            // Cleared before the capture is released, since ReleaseCapture sends WM_CAPTURECHANGED
            // to this same procedure.
            s->selecting = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        s->selecting = false;
        return 0;
    case WM_MOUSEWHEEL:
        if (IsMultiLine(hwnd)) {
            int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            // Turning the wheel away from the user gives positive notches and scrolls up: one
            // notch back is -1 and adds 3 lines.
            ScrollToLine(hwnd, s, s->firstLine - notches * kWheelLines);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_VSCROLL:
        Scroll(hwnd, s, LOWORD(wParam), ThumbPosition(hwnd, SB_VERT));
        return 0;
    case WM_HSCROLL:
        ScrollHorizontally(hwnd, s, LOWORD(wParam), ThumbPosition(hwnd, SB_HORZ));
        return 0;
    case WM_CUT:
        Cut(hwnd, s);
        return 0;
    case WM_COPY:
        Copy(hwnd, s);
        return 0;
    case WM_PASTE:
        Paste(hwnd, s);
        return 0;
    case WM_CLEAR:
        Clear(hwnd, s);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        return Undo(hwnd, s) ? TRUE : FALSE;
    case EM_CANUNDO:
        return s->undo.valid ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        s->undo = UndoRecord{};
        return 0;
    case EM_GETSEL: {
        auto lo = static_cast<DWORD>(SelMin(s)), hi = static_cast<DWORD>(SelMax(s));
        // Either pointer may be null. The full positions go through the pointers, while the result
        // has 16 bits for each and is capped at 65535.
        if (auto* start = reinterpret_cast<DWORD*>(wParam))
            *start = lo;
        if (auto* end = reinterpret_cast<DWORD*>(lParam))
            *end = hi;
        return MAKELRESULT(static_cast<WORD>(std::min<DWORD>(lo, 0xFFFF)),
                           static_cast<WORD>(std::min<DWORD>(hi, 0xFFFF)));
    }
    case EM_SETSEL: {
        auto start = static_cast<int>(static_cast<intptr_t>(static_cast<int32_t>(wParam)));
        auto end = static_cast<int>(lParam);
        // A start of -1 removes the selection and leaves the caret where it is.
        if (start == -1) {
            SetSelection(hwnd, s, s->caret, s->caret);
            return 0;
        }
        // A negative end stands for the end of the text, so 0 and -1 select everything.
        if (end < 0 || end > Length(s))
            end = Length(s);
        start = std::clamp(start, 0, Length(s));
        SetSelection(hwnd, s, start, end);
        return 0;
    }
    case EM_REPLACESEL:
        // Text from the program is not user input: it passes number-only and read-only boxes, but
        // the limit, the case styles and the cut at the first line break still apply.
        ReplaceSelection(hwnd, s, lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string(),
                         wParam != 0, false, EditKind::Other);
        return 0;
    case EM_LIMITTEXT:
        // 0 lifts the limit to the largest int. Text that is already longer stays as it is.
        s->limit = wParam == 0 ? INT_MAX : static_cast<int>(std::min<WPARAM>(wParam, INT_MAX));
        return 0;
    case EM_GETLIMITTEXT:
        return s->limit;
    case EM_GETMODIFY:
        return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        s->modified = wParam != 0;
        return 0;
    case EM_SETREADONLY: {
        DWORD style = ControlStyle(hwnd);
        SetWindowLongPtrW(hwnd, GWL_STYLE,
                          static_cast<LONG_PTR>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        Redraw(hwnd);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR:
        // The shown characters change and with them their widths, so the rows have to be measured
        // again. A value of 0 shows the text.
        if (!IsMultiLine(hwnd) && s->passwordChar != static_cast<char16_t>(wParam)) {
            s->passwordChar = static_cast<char16_t>(wParam);
            TextChanged(hwnd, s);
            ScrollCaretIntoView(hwnd, s);
        }
        return 0;
    case EM_GETPASSWORDCHAR:
        return s->passwordChar;
    case EM_SETMARGINS:
        if (wParam & EC_LEFTMARGIN)
            s->leftMargin = LOWORD(static_cast<uintptr_t>(lParam)) == EC_USEFONTINFO
                                ? kTextMargin
                                : LOWORD(static_cast<uintptr_t>(lParam));
        if (wParam & EC_RIGHTMARGIN)
            s->rightMargin = HIWORD(static_cast<uintptr_t>(lParam)) == EC_USEFONTINFO
                                 ? kTextMargin
                                 : HIWORD(static_cast<uintptr_t>(lParam));
        // The text is the same, but the margins change the wrapping width, so the layout is marked
        // as stale. The parent is not notified.
        TextChanged(hwnd, s);
        ScrollCaretIntoView(hwnd, s);
        return 0;
    case EM_GETMARGINS:
        return MAKELRESULT(static_cast<WORD>(s->leftMargin), static_cast<WORD>(s->rightMargin));
    case EM_GETRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = FormatRect(hwnd, s);
        return 0;
    case EM_GETLINECOUNT:
        Relayout(hwnd, s);
        return static_cast<LRESULT>(s->lines.size());
    case EM_LINEINDEX: {
        Relayout(hwnd, s);
        int li = static_cast<int>(static_cast<int32_t>(wParam));
        if (li == -1)
            li = LineOf(hwnd, s, s->caret);
        if (li < 0 || li >= static_cast<int>(s->lines.size()))
            return -1;
        return s->lines[static_cast<size_t>(li)].start;
    }
    case EM_LINELENGTH: {
        int index = static_cast<int>(static_cast<int32_t>(wParam));
        // The message takes a character index, not a line number; a negative one means the line of
        // the caret.
        if (index < 0)
            index = s->caret;
        if (index > Length(s))
            return 0;
        return s->lines[static_cast<size_t>(LineOf(hwnd, s, index))].length;
    }
    case EM_LINEFROMCHAR: {
        int index = static_cast<int>(static_cast<int32_t>(wParam));
        if (index < 0)
            index = SelMin(s);
        return LineOf(hwnd, s, std::min(index, Length(s)));
    }
    case EM_GETLINE:
        return GetLine(hwnd, s, wParam, lParam);
    case EM_GETFIRSTVISIBLELINE:
        Relayout(hwnd, s);
        if (IsMultiLine(hwnd))
            return s->firstLine;
        // For a single-line box the answer is a character index, the one nearest to the left edge
        // of the scrolled text.
        return IndexInLine(s->lines[0], s->scrollX);
    case EM_LINESCROLL:
        if (IsMultiLine(hwnd)) {
            // Only the line count in lParam is used; the sideways amount in wParam has no effect
            // here.
            ScrollToLine(hwnd, s, s->firstLine + static_cast<int>(lParam));
            return TRUE;
        }
        return FALSE;
    case EM_SCROLL:
        if (!IsMultiLine(hwnd))
            return FALSE;
        {
            int before = s->firstLine;
            // Passing the current line as the thumb position makes the thumb codes do nothing.
            Scroll(hwnd, s, static_cast<WORD>(wParam), s->firstLine);
            // Reports the lines really scrolled, so at either end of the text it is less than was
            // asked for.
            return MAKELRESULT(static_cast<WORD>(s->firstLine - before), TRUE);
        }
    case EM_SCROLLCARET:
        ScrollCaretIntoView(hwnd, s);
        return TRUE;
    case EM_POSFROMCHAR: {
        int index = static_cast<int>(wParam);
        // The position behind the last character is refused as well, so an empty box answers -1
        // for any index.
        if (index < 0 || index >= Length(s))
            return -1;
        POINT p = PositionOf(hwnd, s, index);
        return MAKELRESULT(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS: {
        POINT p = PointFromLParam(lParam);
        int index = IndexAt(hwnd, s, p);
        return MAKELRESULT(static_cast<WORD>(index), static_cast<WORD>(LineOf(hwnd, s, index)));
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace winsys {

void RegisterEditClass()
{
    // Without CS_DBLCLKS the system would send a second plain click instead of WM_LBUTTONDBLCLK,
    // and no word would be selected.
    RegisterControlClass(u"EDIT", StatefulControlProc<EditState, EditProc, kTraits>, CS_DBLCLKS | CS_PARENTDC,
                         IDC_IBEAM);
}

} // namespace winsys
