#pragma once
// How much room a control gives its label, and the windows on screen whose text does not fit:
// shared by the check of the dialog templates and the check of windows as the program fills them.

#include "platform/window/ControlSupport.h"
#include "platform/window/Dialog.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

namespace labelfit {

// What the button painter keeps for itself: the box and its gap before a check box's or radio
// button's text, the indent of a group box's caption, and the border and focus frame around a
// push button's text.
inline constexpr int kCheckRoom = 13 + 4;
inline constexpr int kGroupRoom = 2 * 8;
inline constexpr int kPushRoom = 2 * 3;
// An edit box's frame and margins, and a drop list's arrow button with its frame.
inline constexpr int kEditRoom = 2 * 3;
inline constexpr int kDropListRoom = 20;

inline bool SameClass(const std::u16string& className, const char16_t* name)
{
    if (className.size() != std::char_traits<char16_t>::length(name))
        return false;
    for (size_t i = 0; i < className.size(); ++i)
        if (std::towupper(className[i]) != std::towupper(name[i]))
            return false;
    return true;
}

// The room a label has inside its control (0: the control shows no text label) and the format
// its painter draws it with.
struct LabelRoom {
    int width = 0;
    UINT format = 0;
};

inline LabelRoom RoomOf(const std::u16string& className, DWORD style, int controlWidth)
{
    if (SameClass(className, u"STATIC")) {
        const DWORD type = style & SS_TYPEMASK;
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)
            return {};
        // Labels that shorten themselves on purpose (paths, long names) are drawn whole or with "...".
        if (style & (SS_ENDELLIPSIS | SS_PATHELLIPSIS | SS_WORDELLIPSIS))
            return {};
        UINT format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0u;
        const bool single = type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP || (style & SS_CENTERIMAGE);
        return {controlWidth, format | (single ? DT_SINGLELINE : DT_WORDBREAK)};
    }
    if (!SameClass(className, u"BUTTON") || (style & (BS_BITMAP | BS_ICON)))
        return {};
    const UINT lines = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    switch (style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        return {controlWidth - kPushRoom, DT_SINGLELINE};
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        if (style & BS_PUSHLIKE)
            return {controlWidth - kPushRoom, DT_SINGLELINE};
        return {controlWidth - kCheckRoom, lines};
    case BS_GROUPBOX:
        return {controlWidth - kGroupRoom, DT_SINGLELINE};
    default:
        return {};
    }
}

// Width of the widest word of a text (what a wrapping label cannot break without cutting it).
inline int WidestWord(HDC dc, const std::u16string& text, UINT format)
{
    int widest = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(u" \n", start);
        if (end == std::u16string::npos)
            end = text.size();
        if (end > start) {
            const std::u16string word = text.substr(start, end - start);
            RECT r{0, 0, 10000, 1000};
            DrawTextW(dc, word.c_str(), static_cast<int>(word.size()), &r,
                      DT_CALCRECT | DT_SINGLELINE | (format & DT_NOPREFIX));
            widest = std::max<int>(widest, r.right - r.left);
        }
        start = end + 1;
    }
    return widest;
}

// Why a text does not fit the room, measured in the window's own font; empty when it fits.
// clientHeight bounds the lines a wrapping label may take.
inline std::string MeasureProblem(HWND window, const std::u16string& text, const LabelRoom& room, int clientHeight)
{
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    RECT one{0, 0, 10000, 1000};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &one,
              DT_CALCRECT | DT_SINGLELINE | (room.format & DT_NOPREFIX));
    const int needed = one.right - one.left;
    std::string why;
    if (room.format & DT_WORDBREAK) {
        // A wrapping label may take more lines, as long as its control is tall enough for them
        // and no word is wider than the control.
        RECT wrapped{0, 0, std::max(room.width, 1), 1000};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &wrapped,
                  DT_CALCRECT | DT_WORDBREAK | (room.format & DT_NOPREFIX));
        const int word = WidestWord(dc, text, room.format);
        if (word > room.width) {
            why = "a word needs " + std::to_string(word) + " px, the control gives " + std::to_string(room.width);
        } else {
            // Lines are counted rather than pixels: a control of a line's height less a pixel of
            // the line's spacing below the descenders still shows that line whole.
            const int lineHeight = std::max<int>(1, one.bottom - one.top);
            const int lines = (wrapped.bottom - wrapped.top + lineHeight - 1) / lineHeight;
            const int shown = std::max(1, (clientHeight + lineHeight / 2) / lineHeight);
            if (lines > shown)
                why = "wraps into " + std::to_string(lines) + " lines, the control shows " + std::to_string(shown) +
                      " (one line needs " + std::to_string(needed) + " px, " + std::to_string(room.width) + " given)";
        }
    } else if (needed > room.width) {
        why = "needs " + std::to_string(needed) + " px, the control gives " + std::to_string(room.width);
    }
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return why;
}

inline std::string Ascii(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

inline std::u16string TextOf(HWND window)
{
    char16_t text[512] = {};
    GetWindowTextW(window, text, 511);
    return text;
}

inline std::u16string ClassOf(HWND window)
{
    char16_t name[128] = {};
    GetClassNameW(window, name, 127);
    return name;
}

// Whether a visible control other than the group itself stands inside a group box.
inline bool HoldsAnything(HWND parent, HWND group)
{
    RECT area{};
    GetWindowRect(group, &area);
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        if (child == group || !IsWindowVisible(child) || !GetWindowRect(child, &r))
            continue;
        const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        if (centre.x > area.left && centre.x < area.right && centre.y > area.top && centre.y < area.bottom &&
            !(SameClass(ClassOf(child), u"BUTTON") &&
              (static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)) & BS_TYPEMASK) == BS_GROUPBOX))
            return true;
    }
    return false;
}

// Every visible control below top whose text, as it stands now, does not fit it: labels, check
// boxes, buttons and group boxes as above; an edit box's value (less a spin control over it) and
// each entry of a drop list against its box; a group box with nothing in it; a control that reaches past its
// parent's edge. One line each, named by where.
inline void CutTextsBelow(HWND parent, const std::string& where, std::vector<std::string>& out)
{
    RECT parentClient{};
    GetClientRect(parent, &parentClient);
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        const std::u16string className = ClassOf(child);
        const DWORD style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
        RECT client{};
        GetClientRect(child, &client);
        std::u16string text = TextOf(child);
        std::string why;
        if (SameClass(className, u"EDIT")) {
            // A spin control laid over the box's right end (its child or a sibling) covers that much of
            // its text.
            RECT box{};
            GetWindowRect(child, &box);
            int covered = 0;
            for (HWND holder : {parent, child})
                for (HWND other = GetWindow(holder, GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
                    RECT spin{};
                    if (other == child || !IsWindowVisible(other) || !SameClass(ClassOf(other), u"msctls_updown32") ||
                        !GetWindowRect(other, &spin) || spin.top >= box.bottom || spin.bottom <= box.top)
                        continue;
                    covered = std::max<int>(covered, std::min(box.right, spin.right) - std::max(box.left, spin.left));
                }
            if (!(style & ES_MULTILINE) && !text.empty())
                why = MeasureProblem(child, text,
                                     LabelRoom{client.right - kEditRoom - covered, DT_SINGLELINE | DT_NOPREFIX},
                                     client.bottom);
        } else if (SameClass(className, u"COMBOBOX")) {
            // Whichever entry is chosen shows in the box: each is measured.
            if ((style & 3) == CBS_DROPDOWNLIST && !(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) {
                const LRESULT entries = SendMessageW(child, CB_GETCOUNT, 0, 0);
                for (LRESULT i = 0; i < entries && i < 200 && why.empty(); ++i) {
                    char16_t entry[256] = {};
                    if (SendMessageW(child, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= 255)
                        continue;
                    SendMessageW(child, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
                    // Empty entries and separator rows of dashes are never shown in the box.
                    if (std::u16string_view(entry).find_first_not_of(u'-') == std::u16string_view::npos)
                        continue;
                    why = MeasureProblem(child, entry,
                                         LabelRoom{client.right - kDropListRoom, DT_SINGLELINE | DT_NOPREFIX},
                                         client.bottom);
                    if (!why.empty())
                        text = entry;
                }
            }
        } else if (SameClass(className, u"BUTTON") && (style & BS_TYPEMASK) == BS_GROUPBOX && !HoldsAnything(parent, child)) {
            why = "an empty group";
        } else if (!text.empty()) {
            const LabelRoom room = RoomOf(className, style, client.right);
            if (room.width != 0 || room.format != 0)
                why = MeasureProblem(child, text, room, client.bottom);
        }
        RECT bounds{};
        GetWindowRect(child, &bounds);
        POINT corner{bounds.right, bounds.bottom};
        ScreenToClient(parent, &corner);
        // Only the right edge: panels scroll their sections up and down.
        if (why.empty() && corner.x > parentClient.right && parentClient.right > 0)
            why = "the control ends " + std::to_string(corner.x - parentClient.right) + " px past its parent's edge";
        if (!why.empty())
            out.push_back(where + ": control " + std::to_string(GetDlgCtrlID(child)) + " " + Ascii(className) +
                          " \"" + Ascii(text) + "\": " + why);
        CutTextsBelow(child, where, out);
    }
}

} // namespace labelfit
