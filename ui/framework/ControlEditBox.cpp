#include "ui/framework/ControlEditBox.h"

#include "platform/window/CommonControls.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/WindowResourceBridge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cwctype>

namespace {

constexpr int kArrowsWidth = 16;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsLetter(char16_t c)
{
    return c < 0x80 ? ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) : std::iswalpha(static_cast<wint_t>(c));
}

bool ControlDown()
{
    return GetKeyState(VK_LCONTROL) < 0 || GetKeyState(VK_RCONTROL) < 0 || GetKeyState(VK_CONTROL) < 0;
}

bool ShiftDown()
{
    return GetKeyState(VK_LSHIFT) < 0 || GetKeyState(VK_RSHIFT) < 0 || GetKeyState(VK_SHIFT) < 0;
}

// Whether the text holds the character anywhere outside the selection [start, end).
bool HoldsOutside(const std::u16string& text, char16_t c, int start, int end)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == c && (static_cast<int>(i) < start || static_cast<int>(i) >= end))
            return true;
    return false;
}

// Inches per unit of the length units; 0 for units that are no length.
double InchesPer(int unit)
{
    switch (unit) {
    case 1:
        return 1.0;
    case 2:
        return 1.0 / 25.4;
    case 3:
        return 1.0 / 2.54;
    case 4:
        return 1.0 / 72.0;
    case 6:
        return 39.3701;
    case 7:
        return 12.0;
    default:
        return 0.0;
    }
}

// The printf format of a value with an optional width and number of decimals.
std::u16string NumberFormat(int width, int decimals)
{
    WideStringBuffer format;
    if (width != 0 && decimals != 0)
        (void)format.Format(u"%%%d.%df", width, decimals);
    else if (width != 0)
        (void)format.Format(u"%%%d.f", width);
    else if (decimals != 0)
        (void)format.Format(u"%%.%df", decimals);
    else
        (void)format.Assign(u"%f");
    return format.GetText() ? std::u16string(format.GetText()) : std::u16string(u"%f");
}

} // namespace

size_t ReadDecimalNumber(std::u16string_view text, double& value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    std::string digits;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            digits += '-';
        ++i;
    }
    bool any = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsDigit(c)) {
            digits += static_cast<char>(c);
            any = true;
        } else if ((c == u'.' || c == u',') && !point) {
            // Either mark is the decimal one: a German keyboard's keypad types a comma.
            digits += '.';
            point = true;
        } else
            break;
    }
    if (!any)
        return 0;
    // A hexadecimal prefix is not a decimal number with a unit after it.
    if (i < text.size() && (text[i] == u'x' || text[i] == u'X') && digits.find_first_not_of("-0") == std::string::npos)
        return 0;
    // Read in the C form whatever the process locale: strtod would stop at the point under a
    // decimal-comma locale and read "120.5" as 120.
    if (digits.back() == '.')
        digits.pop_back();
    double read = 0;
    const char* first = digits.c_str();
    const char* last = first + digits.size();
    const std::from_chars_result result = std::from_chars(first, last, read, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(read))
        return 0;
    value = read;
    return i;
}

// ---- CZR_ControlEditBox ----------------------------------------------------------------------------------

CZR_ControlEditBox::CZR_ControlEditBox() = default;

CZR_ControlEditBox::~CZR_ControlEditBox()
{
    changeEvent.ClearHandlers();
    m_spinArrows.reset();
}

bool CZR_ControlEditBox::OnAttached()
{
    BindObject();
    return true;
}

int CZR_ControlEditBox::GetDefaultHeight()
{
    return 20;
}

bool CZR_ControlEditBox::Reformat(bool)
{
    return true;
}

void CZR_ControlEditBox::SetUnit(int, bool) {}

void CZR_ControlEditBox::SetMode(int mode)
{
    m_mode = mode;
    if (!m_procReplaced && m_window) {
        BindObject();
        m_procReplaced = ReplaceWindowProc(BoxProcedure);
    }
}

bool CZR_ControlEditBox::SetText(const char16_t* text, bool redraw)
{
    if (!m_window || !SetWindowTextW(m_window, text ? text : u""))
        return false;
    if (redraw)
        UpdateWindow(m_window);
    return true;
}

bool CZR_ControlEditBox::SetInteger(int value, bool redraw)
{
    WideStringBuffer text;
    (void)text.Format(u"%d", value);
    return SetText(text.GetText(), redraw);
}

bool CZR_ControlEditBox::SetDouble(double value, int width, int decimals, bool redraw)
{
    WideStringBuffer text;
    (void)text.Format(NumberFormat(width, decimals).c_str(), value);
    return SetText(text.GetText(), redraw);
}

std::u16string CZR_ControlEditBox::WindowText(int limit)
{
    if (!m_window)
        return {};
    std::u16string buffer(static_cast<size_t>(limit) + 1, u'\0');
    const int length = GetWindowTextW(m_window, buffer.data(), limit + 1);
    buffer.resize(static_cast<size_t>(std::max(0, length)));
    return buffer;
}

bool CZR_ControlEditBox::GetInteger(int& out)
{
    const std::u16string text = WindowText(255);
    if (text.empty())
        return false;
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0;
    const size_t firstDigit = i;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = std::min<long long>(value * 10 + (text[i] - u'0'), 1LL << 32);
    // A text with no number at its start ("abc", "--5") is not read as 0: the caller hears so.
    if (i == firstDigit)
        return false;
    value = negative ? -value : value;
    out = static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    return true;
}

int CZR_ControlEditBox::GetIntegerValue()
{
    int value = 0;
    return GetInteger(value) ? value : 0;
}

bool CZR_ControlEditBox::GetDouble(double& out)
{
    const std::u16string text = WindowText(255);
    if (text.empty())
        return false;
    double value = 0.0;
    if (ReadDecimalNumber(text, value) == 0)
        return false;
    out = value;
    return true;
}

double CZR_ControlEditBox::GetDoubleValue()
{
    double value = 0.0;
    return GetDouble(value) ? value : 0.0;
}

int CZR_ControlEditBox::FilterChar(char16_t c)
{
    DWORD start = 0;
    DWORD end = 0;
    auto selection = [&]() {
        if (m_window)
            SendMessageW(m_window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    };
    switch (m_mode) {
    case kLetters:
        return IsLetter(c) ? 1 : 0;
    case kSigned:
        if (IsDigit(c))
            return 1;
        if (c == u'-') {
            selection();
            return HoldsOutside(WindowText(0x7FFF), u'-', static_cast<int>(start), static_cast<int>(end)) ? 0 : 1;
        }
        return 0;
    case kUnsigned:
        return IsDigit(c) ? 1 : 0;
    case kSignedDecimal:
    case kDecimal:
        if (IsDigit(c) || (c == u'-' && m_mode == kSignedDecimal))
            return 1;
        if (c == u'.') {
            selection();
            return HoldsOutside(WindowText(0x7FFF), u'.', static_cast<int>(start), static_cast<int>(end)) ? 0 : 1;
        }
        return 0;
    case kIdentifier:
        if (IsLetter(c) || c == u'_')
            return 1;
        if (IsDigit(c)) {
            selection();
            return start > 0 ? 1 : 0;
        }
        return 0;
    default:
        return 1;
    }
}

bool CZR_ControlEditBox::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, DWORD style)
{
    if (!CreateControlWindow(parent, id, rect, u"EDIT", u"", style | WS_BORDER | WS_TABSTOP, WS_EX_CLIENTEDGE))
        return false;
    return OnAttached();
}

void CZR_ControlEditBox::SetRange(double minimum, double maximum, double step)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_intMinimum = static_cast<int>(minimum);
    m_intMaximum = static_cast<int>(maximum);
    if (step != 0.0) {
        m_step = step;
        m_intStep = static_cast<int>(step);
    }
}

void CZR_ControlEditBox::AddSpinArrows(double minimum, double maximum, double step)
{
    m_spinArrows = std::make_unique<CZR_ControlLittleArrows>(this);
    (void)m_spinArrows->CreateWindow();
    SetRange(minimum, maximum, step);
    m_step = step;
    m_intStep = static_cast<int>(step);
}

bool CZR_ControlEditBox::SetTextFormat(bool redraw, const char16_t* format, ...)
{
    if (!format)
        return false;
    va_list args;
    va_start(args, format);
    WideStringBuffer text;
    const bool ok = text.FormatV(format, args);
    va_end(args);
    return ok && SetText(text.GetText(), redraw);
}

int CZR_ControlEditBox::GetText(WideStringBuffer& out)
{
    const std::u16string text = WindowText(511);
    (void)out.Assign(text.c_str());
    return static_cast<int>(text.size());
}

void CZR_ControlEditBox::GetString(WideStringBuffer& out)
{
    const int length = m_window ? GetWindowTextLengthW(m_window) : 0;
    (void)out.Assign(WindowText(std::max(0, length)).c_str());
}

void CZR_ControlEditBox::Step(int direction)
{
    if (m_mode == kSignedDecimal || m_mode == kDecimal) {
        double value = 0.0;
        if (GetDouble(value)) {
            value = direction > 0 ? std::min(value + m_step, m_maximum) : std::max(value - m_step, m_minimum);
            (void)SetDouble(value, 0, m_decimals, true);
        }
    } else if (m_mode == kSigned || m_mode == kUnsigned) {
        int value = 0;
        if (GetInteger(value)) {
            const long long moved = direction > 0
                                        ? std::min<long long>(static_cast<long long>(value) + m_intStep, m_intMaximum)
                                        : std::max<long long>(static_cast<long long>(value) - m_intStep, m_intMinimum);
            (void)SetInteger(static_cast<int>(moved), true);
        }
    }
    changeEvent.Fire(this);
}

void CZR_ControlEditBox::ReportToOwner(CZR_Control* control, CZR_ControlEditBox* box)
{
    if (box && box->ownerDialog && control)
        box->ownerDialog->OnControlNotify(0, control->GetWindow());
}

void CZR_ControlEditBox::OnKey(WPARAM key)
{
    HWND parent = GetParent(m_window);
    const bool isReturn = key == 13 || key == 10;
    if (m_mode != kText) {
        if (key == VK_TAB)
            PostMessageW(parent, WM_NEXTDLGCTL, ShiftDown() ? 1 : 0, 0);
        else if (isReturn && m_returnAction)
            PostMessageW(parent, WM_NEXTDLGCTL, 0, 0);
    } else if (isReturn && m_returnAction && (keyFlags & 2) != 0) {
        PostMessageW(parent, WM_NEXTDLGCTL, 0, 0);
    }
}

bool CZR_ControlEditBox::OnChar(char16_t c)
{
    if (c == 13 && !m_acceptReturn)
        return false;
    if (m_mode == kText || ControlDown())
        return true;
    if (c == 8)
        return true;
    if (c == 13 || c == 10) {
        if (m_returnAction)
            PostMessageW(GetParent(m_window), WM_NEXTDLGCTL, 0, 0);
        return true;
    }
    if (FilterChar(c) == 1)
        return true;
    MessageBeep(static_cast<UINT>(-1));
    return false;
}

LRESULT CZR_ControlEditBox::BoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* box = dynamic_cast<CZR_ControlEditBox*>(CZR_Control::FromWindow(hwnd));
    if (!box)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_SETFOCUS:
        box->OnFocus();
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->code == UDN_DELTAPOS && box->m_spinArrows &&
            header->hwndFrom == box->m_spinArrows->GetArrowsWindow()) {
            const auto* updown = reinterpret_cast<NMUPDOWN*>(lParam);
            box->Step(updown->iDelta > 0 ? 1 : -1);
            if (!IsWindow(hwnd))
                return 0;
        }
        break;
    }
    case WM_GETDLGCODE: {
        // The box takes Tab and Return itself; Escape stays the dialog's, which cancels or closes.
        const LRESULT code = box->CallPreviousProc(hwnd, message, wParam, lParam);
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key && key->message == WM_KEYDOWN && key->wParam == VK_ESCAPE)
            return code;
        return code | DLGC_WANTALLKEYS;
    }
    case WM_KEYDOWN:
        box->OnKey(wParam);
        break;
    case WM_CHAR:
        if (wParam == VK_TAB)
            return 0;
        if (!box->OnChar(static_cast<char16_t>(wParam)))
            return 0;
        break;
    default:
        break;
    }
    return box->CallPreviousProc(hwnd, message, wParam, lParam);
}

// ---- CZR_ControlEditBoxMeasure -----------------------------------------------------------------------------

CZR_ControlEditBoxMeasure::CZR_ControlEditBoxMeasure()
{
    (void)m_unitText.Assign(UnitText(m_unit));
}

bool CZR_ControlEditBoxMeasure::UnitOfDocument(int documentUnit, int& unit, double& factor)
{
    static constexpr double kFactors[] = {1.0, 25.4, 2.54};
    if (documentUnit < 0 || documentUnit > 2)
        return false;
    factor = kFactors[documentUnit];
    unit = documentUnit + 1;
    return true;
}

const char16_t* CZR_ControlEditBoxMeasure::UnitText(int unit)
{
    switch (unit) {
    case 1:
        return u"in";
    case 2:
        return u"mm";
    case 3:
        return u"cm";
    case 4:
        return u"pt";
    case 5:
        return u"%";
    case 6:
        return u"m";
    case 7:
        return u"ft";
    default:
        return u"";
    }
}

int CZR_ControlEditBoxMeasure::ParseUnit(std::u16string_view rest)
{
    size_t i = 0;
    while (i < rest.size() && rest[i] == u' ')
        ++i;
    rest.remove_prefix(i);
    // Trailing blanks belong to no unit, so "5 m " still reads as metres.
    while (!rest.empty() && rest.back() == u' ')
        rest.remove_suffix(1);
    if (rest.size() >= 2) {
        const std::u16string_view two = rest.substr(0, 2);
        if (two == u"cm")
            return 3;
        if (two == u"ft")
            return 7;
        if (two == u"in")
            return 1;
        if (two == u"mm")
            return 2;
        if (two == u"pt")
            return 4;
        return 0;
    }
    if (rest == u"m")
        return 6;
    if (rest == u"%")
        return 5;
    return 0;
}

bool CZR_ControlEditBoxMeasure::ConvertUnit(double value, int from, int to, double lastValue, double& out)
{
    out = value;
    if (from == 0 || from == to)
        return true;
    if (from == 5) {
        out = value / 100.0 * lastValue;
        return true;
    }
    if (to == 5)
        return false;
    const double fromInches = InchesPer(from);
    const double toInches = InchesPer(to);
    if (fromInches == 0.0 || toInches == 0.0)
        return true;
    out = value * fromInches / toInches;
    return true;
}

bool CZR_ControlEditBoxMeasure::ReadValue(const std::u16string& text, double& value, int& unit)
{
    const size_t used = ReadDecimalNumber(text, value);
    if (used == 0)
        return false;
    unit = ParseUnit(std::u16string_view(text).substr(used));
    return true;
}

bool CZR_ControlEditBoxMeasure::OnFocus()
{
    if (m_window)
        PostMessageW(m_window, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    return true;
}

bool CZR_ControlEditBoxMeasure::Reformat(bool redraw)
{
    return SetDouble(m_lastValue, m_width, m_shownDecimals, redraw);
}

void CZR_ControlEditBoxMeasure::SetUnit(int unit, bool convert)
{
    (void)m_unitText.Assign(UnitText(unit));
    if (unit != m_unit && convert) {
        double value = 0.0;
        if (GetDouble(value)) {
            double converted = value;
            const int old = m_unit;
            m_unit = unit;
            if (ConvertUnit(value, old, unit, m_lastValue, converted))
                (void)SetDouble(converted, m_width, m_shownDecimals, true);
        }
    }
    m_unit = unit;
}

bool CZR_ControlEditBoxMeasure::SetText(const char16_t* text, bool)
{
    const std::u16string typed = text ? text : u"";
    double value = 0.0;
    int unit = 0;
    if (!ReadValue(typed, value, unit))
        value = 0.0;
    double converted = value;
    if (!ConvertUnit(value, unit, m_unit, m_lastValue, converted))
        converted = value;
    return SetDouble(converted, m_width, m_shownDecimals, true);
}

bool CZR_ControlEditBoxMeasure::SetInteger(int value, bool redraw)
{
    WideStringBuffer text;
    (void)text.Format(u"%d %s", value, m_unitText.GetText() ? m_unitText.GetText() : u"");
    m_lastValue = value;
    return CZR_ControlEditBox::SetText(text.GetText(), redraw);
}

bool CZR_ControlEditBoxMeasure::SetDouble(double value, int width, int decimals, bool redraw)
{
    m_width = width;
    m_shownDecimals = decimals;
    std::u16string format = NumberFormat(width, decimals) + u" %s";
    WideStringBuffer text;
    (void)text.Format(format.c_str(), value, m_unitText.GetText() ? m_unitText.GetText() : u"");
    m_lastValue = value;
    return CZR_ControlEditBox::SetText(text.GetText(), redraw);
}

bool CZR_ControlEditBoxMeasure::GetDouble(double& out)
{
    const std::u16string text = WindowText(64);
    if (text.empty())
        return false;
    double value = 0.0;
    int unit = 0;
    if (!ReadValue(text, value, unit))
        return false;
    return ConvertUnit(value, unit, m_unit, m_lastValue, out);
}

int CZR_ControlEditBoxMeasure::FilterChar(char16_t)
{
    return 1;
}

// ---- CZR_ControlLittleArrows ---------------------------------------------------------------------------------

bool CZR_ControlLittleArrows::CreateWindow()
{
    HWND buddy = m_buddy ? m_buddy->GetWindow() : nullptr;
    if (!buddy || m_arrows)
        return false;
    RECT client{};
    ::GetClientRect(buddy, &client);
    m_arrows = CreateWindowExW(0, u"msctls_updown32", u"", WS_CHILD | UDS_ALIGNRIGHT, client.right - kArrowsWidth, 0,
                               kArrowsWidth, client.bottom, buddy, nullptr, ProgramResourceModule(), nullptr);
    if (!m_arrows)
        return false;
    SendMessageW(m_arrows, UDM_SETRANGE, 0, MAKELPARAM(32000, 0));
    ShowWindow(m_arrows, SW_SHOW);
    return true;
}

// ---- CZR_ControlStepper ------------------------------------------------------------------------------------------

CZR_ControlStepper::~CZR_ControlStepper()
{
    clickEvent.ClearHandlers();
}

bool CZR_ControlStepper::OnAttached()
{
    BindObject();
    if (m_window) {
        // Lower bound 1 above upper bound 0: the up arrow reports a negative delta.
        SendMessageW(m_window, UDM_SETRANGE, 0, MAKELPARAM(0, 1));
        SendMessageW(m_window, UDM_SETPOS, 0, 0);
    }
    return true;
}

bool CZR_ControlStepper::HandleNotify(WPARAM, NMHDR* header)
{
    if (!header || header->code != UDN_DELTAPOS)
        return true;
    const auto* updown = reinterpret_cast<const NMUPDOWN*>(header);
    const int step = updown->iDelta < 1 ? 1 : -1;
    if (CZR_Dialog* dialog = CZR_Dialog::FromWindow(GetParent(m_window))) {
        dialog->OnStep(m_controlId, step);
        return true;
    }
    m_lastStep = step;
    clickEvent.Fire(this);
    return true;
}
