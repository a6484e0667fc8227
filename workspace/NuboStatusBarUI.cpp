#include "workspace/NuboStatusBarUI.h"

#include "canvas/NuboControlMatUI.h"
#include "document/NuboDocument.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "workspace/NuboWorkspaceUI.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

namespace {

constexpr unsigned kFitToWindowText = 901;
constexpr const char16_t* kZoomEntries[] = {u"500%", u"400%", u"300%", u"200%", u"150%",
                                            u"100%", u"75%",  u"50%",  u"25%"};
constexpr double kZoomFactors[] = {5, 4, 3, 2, 1.5, 1, 0.75, 0.5, 0.25};
constexpr int kFieldItems[2] = {1937, 1938};
constexpr size_t kMaxTypedZoom = 255;

} // namespace

double ZoomFactorOfListIndex(int index, double fitFactor)
{
    if (index == 0)
        return std::clamp(fitFactor, 0.1, 10.0);
    if (index >= 1 && index <= 9)
        return kZoomFactors[index - 1];
    return 1.0;
}

bool ZoomFactorFromTypedText(const std::u16string& text, double& factor)
{
    if (text.empty() || text.size() > kMaxTypedZoom)
        return false;
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long number = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        digits = true;
        if (number < 1000000000)
            number = number * 10 + (text[i] - u'0');
    }
    if (!digits || negative || number <= 0)
        return false;
    factor = std::clamp(number / 100.0, 0.1, 100.0);
    return true;
}

std::u16string ZoomText(double factor)
{
    WideStringBuffer text;
    text.Format(u"%d%%", static_cast<int>(factor * 100));
    return text.GetText();
}

CZR_NuboStatusBarUI::CZR_NuboStatusBarUI(CZR_NuboWorkspaceUI* owner) : m_owner(owner) {}

CZR_NuboStatusBarUI::~CZR_NuboStatusBarUI()
{
    for (CZR_ControlStaticText& field : m_fields)
        field.Destroy();
    m_zoomList.Destroy();
    m_zoomBox.Destroy();
    if (m_brush)
        DeleteObject(m_brush);
}

bool CZR_NuboStatusBarUI::Create()
{
    if (!m_owner || !m_owner->GetWindow())
        return false;
    if (!m_brush)
        m_brush = CreateSolidBrush(RGB(153, 153, 153));
    SetBackgroundBrush(m_brush);
    CZR_Rect place{};
    CZR_Control placeholder;
    HWND ownerWindow = m_owner->GetWindow();
    if (placeholder.AttachToDialogItem(kStatusBarPlaceItem, &ownerWindow, 0)) {
        placeholder.GetRectInParent(place);
        DestroyWindow(placeholder.GetWindow());
    }
    if (!CreateChild(kStatusBarTemplate, &place, m_owner))
        return false;
    ShowWindow(m_window, SW_SHOW);
    return true;
}

bool CZR_NuboStatusBarUI::OnInitDialog()
{
    AttachControls();
    return InitControls();
}

bool CZR_NuboStatusBarUI::AttachControls()
{
    m_zoomBox.AttachToDialogItem(kZoomBoxItem, &m_window, 0);
    m_zoomList.AttachToDialogItem(kZoomListItem, &m_window, 0);
    for (int i = 0; i < 2; ++i)
        m_fields[i].AttachToDialogItem(kFieldItems[i], &m_window, 0);
    return true;
}

bool CZR_NuboStatusBarUI::InitControls()
{
    if (m_zoomList.GetWindow()) {
        SendMessageW(m_zoomList.GetWindow(), CB_RESETCONTENT, 0, 0);
        m_zoomList.AddStringId(kFitToWindowText);
        for (const char16_t* entry : kZoomEntries)
            m_zoomList.AddString(entry);
        SendMessageW(m_zoomList.GetWindow(), CB_SETDROPPEDWIDTH, 100, 0);
    }
    m_zoomBox.SetReturnAction(CZR_ControlEditBox::ReportToOwner);
    CZR_NuboDocument* document = m_owner ? m_owner->GetDocument() : nullptr;
    SetZoomText(document ? document->GetMatZoom() : 1.0);
    SetText(u"", 0);
    SetText(u"", 1);
    return true;
}

bool CZR_NuboStatusBarUI::OnCommand(int id, const DialogMessage& message)
{
    if (m_owner && m_owner->OnCommand(id, message))
        return true;
    if (id == kZoomListItem) {
        if (HIWORD(message.wParam) == CBN_SELCHANGE)
            ApplyZoomChoice();
        return true;
    }
    return false;
}

bool CZR_NuboStatusBarUI::OnControlNotify(WPARAM, HWND control)
{
    if (!control || control != m_zoomBox.GetWindow())
        return false;
    WideStringBuffer text;
    m_zoomBox.GetText(text);
    double factor = 0;
    if (ZoomFactorFromTypedText(text.GetText(), factor))
        ApplyZoom(factor);
    return true;
}

HBRUSH CZR_NuboStatusBarUI::OnCtlColorStatic(HDC dc, HWND)
{
    SetBkMode(dc, TRANSPARENT);
    return m_brush;
}

void CZR_NuboStatusBarUI::ApplyZoomChoice()
{
    CZR_NuboControlMatUI* canvas = m_owner ? m_owner->GetCanvas() : nullptr;
    const double fit = canvas ? canvas->ComputeFitZoom() : 1.0;
    ApplyZoom(ZoomFactorOfListIndex(m_zoomList.GetSelection(nullptr), fit));
}

void CZR_NuboStatusBarUI::ApplyZoom(double factor)
{
    if (!m_owner)
        return;
    double x = 0;
    double y = 0;
    if (CZR_NuboControlMatUI* canvas = m_owner->GetCanvas())
        canvas->GetPlacementCentre(x, y);
    m_owner->ZoomAt(factor, x, y);
}

void CZR_NuboStatusBarUI::SetText(const char16_t* text, int field)
{
    const int index = field == 0 || field == 1 ? field : 2;
    if (index < 2)
        m_texts[index].Assign(text ? text : u"");
    HWND window = m_fields[index].GetWindow();
    if (!window)
        return;
    SetWindowTextW(window, text ? text : u"");
    UpdateWindow(window);
}

void CZR_NuboStatusBarUI::SetTextF(int field, const char16_t* format, ...)
{
    WideStringBuffer text;
    va_list arguments;
    va_start(arguments, format);
    text.FormatV(format, arguments);
    va_end(arguments);
    SetText(text.GetText(), field);
}

void CZR_NuboStatusBarUI::SetZoomText(double factor)
{
    const std::u16string text = ZoomText(factor);
    m_zoomBox.SetText(text.c_str(), true);
}

void CZR_NuboStatusBarUI::SaveMessage()
{
    m_savedMessage = m_texts[1];
}

void CZR_NuboStatusBarUI::RestoreMessage()
{
    SetText(m_savedMessage.GetText(), 1);
}

std::u16string CZR_NuboStatusBarUI::GetFieldText(int field)
{
    if (field < 0 || field > 1)
        return {};
    return m_texts[field].GetText();
}

std::u16string CZR_NuboStatusBarUI::GetZoomBoxText()
{
    WideStringBuffer text;
    m_zoomBox.GetText(text);
    return text.GetText();
}
