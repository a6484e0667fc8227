/*
 * Supplies what the sections of the options bar share: setting up and painting the page, reaching
 * the document through the bar's owner, and reading typed numbers strictly. OnInitDialog makes the
 * brush, attaches the controls and then initialises them, and derived sections fill in the last
 * two steps. Box notifications arrive through OnControlNotify and spin steps through OnBoxChanged;
 * both end in OnControlCommit, so a section applies its values in one place. The number readers
 * declared in the header write their result only on success.
 */
#include "canvas/options/NuboFooterSectionUI.h"

#include "canvas/NuboCanvasHost.h"
#include "canvas/NuboControlMatUI.h"
#include "canvas/options/NuboFooterUI.h"
#include "document/NuboDocument.h"
#include "platform/window/Gdi.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/ControlEditBox.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

CZR_NuboFooterSectionUI::~CZR_NuboFooterSectionUI()
{
    // The section owns the brush. GetBackgroundBrush and the two colour handlers only lend it, so
    // it must outlive the painting of the controls.
    if (m_brush)
        DeleteObject(m_brush);
}

bool CZR_NuboFooterSectionUI::OnInitDialog()
{
    // An existing brush is kept, so a second initialisation does not leak the first one.
    if (!m_brush)
        m_brush = CreateSolidBrush(kBackground);
    // Attaching comes first because InitControls works on the bound controls. A failed binding
    // does not stop the page from opening, which is why section code tests for a null window.
    AttachControls();
    InitControls();
    return true;
}

bool CZR_NuboFooterSectionUI::OnPaint(const DialogMessage&)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_window, &paint);
    if (!dc)
        return true;
    RECT client{};
    ::GetClientRect(m_window, &client);
    // OnEraseBackground paints nothing, so this fill is what clears the page.
    FillRect(dc, &client, m_brush);
    // The stock DC pen takes its colour from SetDCPenColor, so both edge colours are drawn without
    // creating or deleting a pen.
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, kLightEdge);
    // LineTo leaves out its end point, so the light line starts and ends one past the client area
    // to cover the top and left edges. The dark line comes second and wins where they meet: on a
    // 100 by 20 page it covers (0, 19) but stops short of (99, 0), which stays light.
    MoveToEx(dc, client.right, 0, nullptr);
    LineTo(dc, 0, 0);
    LineTo(dc, 0, client.bottom);
    SetDCPenColor(dc, kDarkEdge);
    MoveToEx(dc, 0, client.bottom - 1, nullptr);
    LineTo(dc, client.right - 1, client.bottom - 1);
    LineTo(dc, client.right - 1, 0);
    SelectObject(dc, previous);
    EndPaint(m_window, &paint);
    return true;
}

HBRUSH CZR_NuboFooterSectionUI::OnCtlColorStatic(HDC dc, HWND)
{
    // Label text is drawn without a background of its own, so the returned brush shows between the
    // letters.
    SetBkMode(dc, TRANSPARENT);
    return m_brush;
}

HBRUSH CZR_NuboFooterSectionUI::OnCtlColorButton(HDC, HWND)
{
    return m_brush;
}

bool CZR_NuboFooterSectionUI::OnControlNotify(WPARAM codeOrWindow, HWND control)
{
    // The result is dropped: the notification counts as handled even when no box matched.
    OnControlCommit(reinterpret_cast<HWND>(codeOrWindow), control);
    return true;
}

bool CZR_NuboFooterSectionUI::OnControlCommit(HWND, HWND)
{
    return false;
}

void CZR_NuboFooterSectionUI::OnBoxChanged(CZR_ControlEditBox* box)
{
    // There is no focus window to name after a spin step, so null is passed; an override must not
    // depend on that argument.
    if (box)
        OnControlCommit(nullptr, box->GetWindow());
}

NuboCanvasHost* CZR_NuboFooterSectionUI::Host() const
{
    // A null bar gives a null host, and Document and Canvas pass that on, so callers need to test
    // only the pointer they asked for.
    return m_bar ? m_bar->GetOwner() : nullptr;
}

CZR_NuboDocument* CZR_NuboFooterSectionUI::Document() const
{
    NuboCanvasHost* host = Host();
    return host ? host->GetDocument() : nullptr;
}

CZR_NuboControlMatUI* CZR_NuboFooterSectionUI::Canvas() const
{
    NuboCanvasHost* host = Host();
    return host ? host->GetCanvas() : nullptr;
}

void CZR_NuboFooterSectionUI::TakeDocumentUnit(double& factor, int& unitKind) const
{
    const CZR_NuboDocument* document = Document();
    // The two numberings differ by one: millimetres are 1 in the document but 2 in the measurement
    // box. Both outputs are set in every case, and a missing document counts as inches.
    switch (document ? document->GetUnits() : 0) {
    case 1:
        factor = 25.4;
        unitKind = 2;
        break;
    case 2:
        factor = 2.54;
        unitKind = 3;
        break;
    default:
        factor = 1.0;
        unitKind = 1;
        break;
    }
}

void CZR_NuboFooterSectionUI::SetUpBox(CZR_ControlEditBox& box, int mode, double minimum, double maximum,
                                       double step)
{
    box.SetMode(mode);
    box.ownerDialog = this;
    // This and the subscription below are the two ways a box reports to its section; without the
    // subscription a spin step would change the text but not the document.
    box.SetReturnAction(&CZR_ControlEditBox::ReportToOwner);
    box.AddSpinArrows(minimum, maximum, step);
    box.changeEvent.Subscribe(this, &CZR_NuboFooterSectionUI::OnBoxChanged);
}

void CZR_NuboFooterSectionUI::TellToolOptionChanged()
{
    if (CZR_NuboControlMatUI* canvas = Canvas())
        if (CZR_NuboToolUI* tool = canvas->GetCurrentTool())
            tool->OnOptionChanged();
}

bool CZR_NuboFooterSectionUI::Bind(CZR_Control& control, int item)
{
    return control.AttachToDialogItem(item, GetWindowPtr(), GetUserValue());
}

// ---- Typed numbers ------------------------------------------------------------------------------------------------

namespace {

// The text as plain ASCII without the blanks around it; false when a character is not ASCII.
bool TrimmedAscii(const std::u16string& text, std::string& out)
{
    size_t first = 0, last = text.size();
    while (first < last && (text[first] == u' ' || text[first] == u'\t'))
        ++first;
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
        --last;
    out.clear();
    for (size_t i = first; i < last; ++i) {
        // The test precedes the narrowing to char, which could otherwise turn a foreign character
        // into a digit: U+0131 would become 0x31, the digit 1.
        if (text[i] > 0x7F)
            return false;
        out.push_back(static_cast<char>(text[i]));
    }
    return !out.empty();
}

} // namespace

bool ParseWholeNumber(const std::u16string& text, int& out)
{
    std::string ascii;
    if (!TrimmedAscii(text, ascii))
        return false;
    size_t i = 0;
    bool negative = false;
    // Reading the first character is valid because TrimmedAscii refuses an empty result.
    if (ascii[0] == '+' || ascii[0] == '-') {
        negative = ascii[0] == '-';
        i = 1;
    }
    if (i == ascii.size())
        return false;
    long long value = 0;
    for (; i < ascii.size(); ++i) {
        if (ascii[i] < '0' || ascii[i] > '9')
            return false;
        // Holding the running value at 2 to the 40th keeps the next multiplication far inside long
        // long, however many digits follow, while each character is still checked. "3000000000"
        // passes through here and ends as 2147483647.
        value = std::min<long long>(value * 10 + (ascii[i] - '0'), 1LL << 40);
    }
    value = negative ? -value : value;
    out = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    return true;
}

bool ParseDecimalNumber(const std::u16string& text, double& out)
{
    std::string ascii;
    if (!TrimmedAscii(text, ascii))
        return false;
    // Only digits, one point and a leading sign: no exponents, "nan" or "inf".
    size_t digits = 0, points = 0;
    for (size_t i = 0; i < ascii.size(); ++i) {
        const char c = ascii[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else if (!((c == '-' || c == '+') && i == 0))
            return false;
    }
    // Refuses a lone sign or point, and "1.2.3".
    if (digits == 0 || points > 1)
        return false;
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over.
    const char* begin = ascii.data() + (ascii[0] == '+' ? 1 : 0);
    double value = 0.0;
    const auto result = std::from_chars(begin, ascii.data() + ascii.size(), value);
    // A number of 400 digits passes the character check above and is caught here as out of range.
    if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool ReadMeasureBox(CZR_ControlEditBoxMeasure& box, double& out)
{
    const std::u16string text = BoxText(box);
    if (text.size() > 63)
        return false;
    double value = 0.0;
    const size_t used = ReadDecimalNumber(text, value);
    if (used == 0 || !std::isfinite(value))
        return false;
    std::u16string_view rest = std::u16string_view(text).substr(used);
    while (!rest.empty() && (rest.front() == u' ' || rest.front() == u'\t'))
        rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == u' ' || rest.back() == u'\t'))
        rest.remove_suffix(1);
    if (!rest.empty()) {
        // The tail must equal the unit's own text exactly, so one that ParseUnit recognises only
        // loosely is still refused.
        const int unit = CZR_ControlEditBoxMeasure::ParseUnit(rest);
        const char16_t* name = unit ? CZR_ControlEditBoxMeasure::UnitText(unit) : nullptr;
        if (!name || rest != std::u16string_view(name))
            return false;
    }
    double converted = 0.0;
    // The parse above only checks the text; the result comes from the box, which accounts for the
    // typed unit: "1 in" in a millimetre box gives 25.4.
    if (!box.GetDouble(converted) || !std::isfinite(converted))
        return false;
    out = converted;
    return true;
}

std::u16string BoxText(CZR_ControlEditBox& box)
{
    WideStringBuffer text;
    box.GetText(text);
    // A string may not be built from a null pointer, so a buffer without text becomes an empty
    // string.
    return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
}

std::u16string FormatNumber(const char* format, double value)
{
    // The first call only counts the characters and the second writes them. The extra byte holds
    // the terminating zero, which is not copied into the result.
    const int needed = std::snprintf(nullptr, 0, format, value);
    if (needed <= 0)
        return {};
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return std::u16string(buffer.begin(), buffer.begin() + needed);
}
