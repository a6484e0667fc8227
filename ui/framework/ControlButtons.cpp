#include "ui/framework/ControlButtons.h"
#include "ui/framework/SharedColorChooser.h"

#include "platform/window/ColorChooser.h"
#include "platform/window/CommonControls.h"
#include "platform/window/Dialog.h"
#include "platform/window/Gdi.h"
#include "platform/window/GdiExtras.h"
#include "platform/window/Menu.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/WebAddress.h"
#include "ui/framework/WindowResourceBridge.h"

#include <cstdarg>
#include <cstring>
#include <string>

namespace {

constexpr int kButtonHeight = 23;
constexpr int kStaticHeight = 20;
constexpr int kSmallIcon = 16;
constexpr unsigned kHandCursor = 367;
constexpr unsigned kProductAddressString = 1093;
constexpr int kLinkTextLimit = 260;
constexpr COLORREF kLinkColour = RGB(0, 0, 255);
constexpr int kCustomColours = 16;

COLORREF* g_sharedCustomColours = nullptr;

HICON LoadProgramIcon(unsigned id, int size)
{
    return static_cast<HICON>(
        LoadImageW(ProgramResourceModule(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

void DestroyIconHandle(HICON& icon)
{
    if (icon)
        DestroyIcon(icon);
    icon = nullptr;
}

std::u16string StringText(unsigned id)
{
    WideStringBuffer text;
    if (!text.LoadResourceString(id) || !text.GetText())
        return {};
    return text.GetText();
}

} // namespace

// ---- Push button -----------------------------------------------------------------------------------

CZR_ControlButton::~CZR_ControlButton()
{
    if (m_iconRecord)
        DestroyIconHandle(m_iconRecord->icon);
    m_iconRecord.reset();
    DestroyIconHandle(m_icon);
}

bool CZR_ControlButton::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int textId)
{
    return Create(parent, id, rect, StringText(static_cast<unsigned>(textId)).c_str());
}

bool CZR_ControlButton::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text)
{
    return CreateControlWindow(parent, id, rect, u"BUTTON", text, 0);
}

int CZR_ControlButton::GetDefaultHeight()
{
    return kButtonHeight;
}

bool CZR_ControlButton::ShowIcon(HICON icon)
{
    if (m_window)
        SendMessageW(m_window, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    return true;
}

bool CZR_ControlButton::SetIconId(unsigned resourceId)
{
    if (m_icon && resourceId == m_iconId)
        return true;
    DestroyIconHandle(m_icon);
    m_icon = LoadProgramIcon(resourceId, 0);
    if (!m_icon)
        return false;
    m_iconId = resourceId;
    return ShowIcon(m_icon);
}

bool CZR_ControlButton::SetIconName(const char16_t* resourceName)
{
    if (!resourceName)
        return false;
    DestroyIconHandle(m_icon);
    m_icon = static_cast<HICON>(LoadImageW(ProgramResourceModule(), resourceName, IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    return m_icon && ShowIcon(m_icon);
}

bool CZR_ControlButton::SetTextId(unsigned stringId)
{
    if (!m_window)
        return false;
    const bool set = SetWindowTextW(m_window, StringText(stringId).c_str()) != FALSE;
    UpdateWindow(m_window);
    return set;
}

// ---- Menu button ----------------------------------------------------------------------------------------

CZR_ControlButtonMenu::~CZR_ControlButtonMenu()
{
    aboutToShowEvent.ClearHandlers();
    commandEvent.ClearHandlers();
    DestroyIconHandle(m_icon);
    if (m_ownsWindow && m_window && IsWindow(m_window)) {
        UnbindObject();
        DestroyWindow(m_window);
    }
    m_window = nullptr;
}

bool CZR_ControlButtonMenu::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text)
{
    if (!CreateControlWindow(parent, id, rect, u"BUTTON", text, 0))
        return false;
    return OnAttached();
}

bool CZR_ControlButtonMenu::OnAttached()
{
    BindObject();
    return ReplaceWindowProc(Procedure);
}

bool CZR_ControlButtonMenu::Destroy()
{
    return true;
}

bool CZR_ControlButtonMenu::SetIcon(unsigned resourceId)
{
    DestroyIconHandle(m_icon);
    m_icon = LoadProgramIcon(resourceId, kSmallIcon);
    if (!m_icon)
        return false;
    m_iconId = resourceId;
    if (m_window)
        SendMessageW(m_window, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(m_icon));
    return true;
}

LRESULT CZR_ControlButtonMenu::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* button = dynamic_cast<CZR_ControlButtonMenu*>(CZR_Control::FromWindow(hwnd));
    if (!button)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message != WM_LBUTTONDOWN)
        return button->CallPreviousProc(hwnd, message, wParam, lParam);
    button->aboutToShowEvent.Fire(button);
    if (!IsWindow(hwnd) || CZR_Control::FromWindow(hwnd) != button)
        return 0;
    RECT rect{};
    ::GetWindowRect(hwnd, &rect);
    HMENU shown = button->useFirstSubmenu ? GetSubMenu(button->menu, 0) : button->menu;
    unsigned long command = 0;
    if (shown)
        command =
            static_cast<unsigned long>(TrackPopupMenu(shown, TPM_RETURNCMD, rect.left, rect.bottom, 0, hwnd, nullptr));
    if (CZR_Control::FromWindow(hwnd) == button)
        button->commandEvent.Fire(command);
    return 0;
}

// ---- Icon button, check box, radio button, group box -----------------------------------------------------

CZR_ControlButtonSticky::~CZR_ControlButtonSticky()
{
    DestroyIconHandle(m_stickyIcon);
}

bool CZR_ControlButtonSticky::SetIcon(unsigned resourceId)
{
    DestroyIconHandle(m_stickyIcon);
    m_stickyIcon = LoadProgramIcon(resourceId, kSmallIcon);
    if (!m_stickyIcon)
        return false;
    m_stickyId = resourceId;
    return ShowIcon(m_stickyIcon);
}

bool CZR_ControlCheckBox::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int textId)
{
    return Create(parent, id, rect, StringText(static_cast<unsigned>(textId)).c_str());
}

bool CZR_ControlCheckBox::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text)
{
    return CreateControlWindow(parent, id, rect, u"BUTTON", text, BS_AUTOCHECKBOX);
}

bool CZR_ControlCheckBox::IsChecked()
{
    return m_parentWindow && IsDlgButtonChecked(m_parentWindow, m_controlId) == BST_CHECKED;
}

CZR_ControlRadioButton::~CZR_ControlRadioButton()
{
    DestroyIconHandle(icon);
}

bool CZR_ControlRadioButton::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text)
{
    return CreateControlWindow(parent, id, rect, u"BUTTON", text, BS_RADIOBUTTON);
}

bool CZR_ControlGroupBox::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text)
{
    return CreateControlWindow(parent, id, rect, u"BUTTON", text, BS_GROUPBOX);
}

// ---- Colour button ----------------------------------------------------------------------------------------

void CZR_ControlColorButton::SetSharedCustomColors(COLORREF* colours)
{
    g_sharedCustomColours = colours;
}

CZR_ControlColorButton::~CZR_ControlColorButton()
{
    if (m_window && IsWindow(m_window) && m_swatch)
        SendMessageW(m_window, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_previousImage));
    if (m_swatch)
        DeleteObject(m_swatch);
    m_swatch = nullptr;
}

bool CZR_ControlColorButton::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text)
{
    if (m_window)
        return false;
    HWND parentWindow = parent ? parent->GetWindow() : nullptr;
    HWND window = CreateWindowExW(0, u"BUTTON", text ? text : u"", WS_CHILD | WS_VISIBLE | BS_BITMAP, rect.left,
                                  rect.top, rect.Width(), rect.Height(), parentWindow,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), ProgramResourceModule(), nullptr);
    if (!window)
        return false;
    m_window = window;
    m_parentWindow = parentWindow;
    m_controlId = id;
    OnAttached();
    return BindCreatedWindow(parent, id);
}

bool CZR_ControlColorButton::OnAttached()
{
    if (!m_window)
        return false;
    m_previousImage = reinterpret_cast<HANDLE>(SendMessageW(m_window, BM_GETIMAGE, IMAGE_BITMAP, 0));
    BindObject();
    ReplaceWindowProc(Procedure);
    SetColor(m_colour, false);
    return true;
}

void CZR_ControlColorButton::DropSwatch()
{
    if (!m_swatch)
        return;
    if (m_window)
        SendMessageW(m_window, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_previousImage));
    DeleteObject(m_swatch);
    m_swatch = nullptr;
}

void CZR_ControlColorButton::SetColor(COLORREF colour, bool redraw)
{
    m_colour = colour & 0x00FFFFFF;
    DropSwatch();
    if (!m_window)
        return;
    RECT client{};
    ::GetClientRect(m_window, &client);
    const int width = std::max<int>(1, client.right);
    const int height = std::max<int>(1, client.bottom);
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_swatch = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_swatch || !bits)
        return;
    const int stride = (width * 3 + 3) & ~3;
    auto* rows = static_cast<uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = rows + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            row[x * 3] = GetBValue(m_colour);
            row[x * 3 + 1] = GetGValue(m_colour);
            row[x * 3 + 2] = GetRValue(m_colour);
        }
    }
    SendMessageW(m_window, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_swatch));
    if (redraw)
        UpdateWindow(m_window);
}

LRESULT CZR_ControlColorButton::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* button = dynamic_cast<CZR_ControlColorButton*>(CZR_Control::FromWindow(hwnd));
    if (!button)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The chooser opens on a press of the mouse, of Space or of Return, as the swatch is a button
    // to the keyboard too; Return would otherwise go to the dialog as its default command.
    const bool returnKey = message == WM_KEYDOWN && wParam == static_cast<WPARAM>(VK_RETURN);
    const bool spaceKey = (message == WM_KEYDOWN || message == WM_KEYUP) && wParam == static_cast<WPARAM>(VK_SPACE);
    if (message == WM_GETDLGCODE) {
        LRESULT code = button->CallPreviousProc(hwnd, message, wParam, lParam);
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && msg->message == WM_KEYDOWN && msg->wParam == static_cast<WPARAM>(VK_RETURN) &&
            !button->chooserDisabled)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    if (button->chooserDisabled && (returnKey || spaceKey))
        return button->CallPreviousProc(hwnd, message, wParam, lParam);
    if (message == WM_KEYUP && spaceKey)
        return 0;
    if (message != WM_LBUTTONDOWN && !returnKey && !spaceKey)
        return button->CallPreviousProc(hwnd, message, wParam, lParam);
    if (button->chooserDisabled)
        return 0;
    // A held key repeats its press: one chooser for one press.
    if (message == WM_KEYDOWN && (lParam & (1L << 30)))
        return 0;
    COLORREF whites[kCustomColours];
    for (COLORREF& c : whites)
        c = RGB(255, 255, 255);
    CHOOSECOLORW request;
    request.hwndOwner = hwnd;
    request.rgbResult = button->m_colour;
    request.lpCustColors = g_sharedCustomColours ? g_sharedCustomColours : whites;
    request.Flags = CC_FULLOPEN | CC_RGBINIT;
    const bool confirmed = ChooseColorW(&request) != FALSE;
    if (CZR_Control::FromWindow(hwnd) != button)
        return 0;
    if (confirmed)
        button->SetColor(request.rgbResult, true);
    PostMessageW(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(button->m_controlId), reinterpret_cast<LPARAM>(hwnd));
    return 0;
}

bool ChooseColorDialog(COLORREF colour, COLORREF& chosen, HWND owner)
{
    COLORREF whites[kCustomColours];
    for (COLORREF& c : whites)
        c = RGB(255, 255, 255);
    CHOOSECOLORW request;
    request.hwndOwner = owner;
    request.rgbResult = colour;
    request.lpCustColors = whites;
    request.Flags = CC_FULLOPEN | CC_RGBINIT;
    if (!ChooseColorW(&request))
        return false;
    chosen = request.rgbResult;
    return true;
}

bool ChooseSharedColor(COLORREF colour, COLORREF& chosen, HWND owner)
{
    COLORREF whites[kCustomColours];
    for (COLORREF& c : whites)
        c = RGB(255, 255, 255);
    CHOOSECOLORW request;
    request.hwndOwner = owner;
    request.rgbResult = colour;
    request.lpCustColors = g_sharedCustomColours ? g_sharedCustomColours : whites;
    request.Flags = CC_FULLOPEN | CC_RGBINIT;
    if (!ChooseColorW(&request))
        return false;
    chosen = request.rgbResult;
    return true;
}

// ---- Static text and link -------------------------------------------------------------------------------------

bool CZR_ControlStaticText::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int textId)
{
    return Create(parent, id, rect, StringText(static_cast<unsigned>(textId)).c_str());
}

bool CZR_ControlStaticText::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text)
{
    return CreateControlWindow(parent, id, rect, u"STATIC", text, 0);
}

bool CZR_ControlStaticText::Create(HWND, int, const CZR_Rect&, DWORD)
{
    return true;
}

int CZR_ControlStaticText::GetDefaultHeight()
{
    return kStaticHeight;
}

bool CZR_ControlStaticText::SetTextId(unsigned stringId)
{
    if (!m_window)
        return false;
    SetWindowTextW(m_window, StringText(stringId).c_str());
    UpdateWindow(m_window);
    return true;
}

bool CZR_ControlStaticText::SetTextFormat(bool redraw, const char16_t* format, ...)
{
    if (!m_window || !format)
        return false;
    va_list args;
    va_start(args, format);
    WideStringBuffer text;
    const bool ok = text.FormatV(format, args);
    va_end(args);
    if (!ok)
        return false;
    SetWindowTextW(m_window, text.GetText() ? text.GetText() : u"");
    if (redraw)
        UpdateWindow(m_window);
    return true;
}

bool CZR_ControlStaticText::SetNumber(int value)
{
    return SetTextFormat(true, u"%d", value);
}

bool CZR_ControlStaticText::GetText(WideStringBuffer& out)
{
    if (!m_window)
        return false;
    const int length = GetWindowTextLengthW(m_window);
    if (length <= 0)
        return false;
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const int read = GetWindowTextW(m_window, text.data(), length + 1);
    if (read <= 0)
        return false;
    text.resize(static_cast<size_t>(read));
    return out.Assign(text.c_str());
}

CZR_ControlStaticLink::~CZR_ControlStaticLink()
{
    clickEvent.ClearHandlers();
}

bool CZR_ControlStaticLink::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int textId)
{
    return Create(parent, id, rect, StringText(static_cast<unsigned>(textId)).c_str());
}

bool CZR_ControlStaticLink::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text)
{
    if (!CreateControlWindow(parent, id, rect, u"STATIC", text, 0))
        return false;
    return OnAttached();
}

bool CZR_ControlStaticLink::OnAttached()
{
    BindObject();
    return ReplaceWindowProc(Procedure);
}

bool CZR_ControlStaticLink::SetLink(const char16_t* link)
{
    if (!link)
        return false;
    return m_link.Assign(link);
}

bool CZR_ControlStaticLink::SetDefaultLink()
{
    return SetLink(StringText(kProductAddressString).c_str());
}

void CZR_ControlStaticLink::Draw(HDC dc)
{
    RECT rect{};
    ::GetClientRect(m_window, &rect);
    const int saved = SaveDC(dc);
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    if (GetFocus() == m_window) {
        DrawFocusRect(dc, &rect);
        rect.left += 1;
        rect.top += 1;
        rect.right -= 1;
        rect.bottom -= 1;
    }
    SetTextColor(dc, kLinkColour);
    SetBkMode(dc, TRANSPARENT);
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    font.lfUnderline = 1;
    HFONT underlined = CreateFontIndirectW(&font);
    if (underlined)
        SelectObject(dc, underlined);
    char16_t text[kLinkTextLimit + 1] = {};
    const int length = GetWindowTextW(m_window, text, kLinkTextLimit + 1);
    DrawTextW(dc, text, length, &rect, DT_NOPREFIX | DT_SINGLELINE);
    RestoreDC(dc, saved);
    if (underlined)
        DeleteObject(underlined);
}

LRESULT CZR_ControlStaticLink::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* link = dynamic_cast<CZR_ControlStaticLink*>(CZR_Control::FromWindow(hwnd));
    if (!link)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        if (wParam) {
            link->Draw(reinterpret_cast<HDC>(wParam));
        } else {
            PAINTSTRUCT paint;
            if (HDC dc = BeginPaint(hwnd, &paint)) {
                link->Draw(dc);
                EndPaint(hwnd, &paint);
            }
        }
        // Painted and validated: the static's own painting has nothing left to draw.
        return 0;
    case WM_SETCURSOR: {
        CursorRecord hand;
        hand.resource = kHandCursor;
        hand.Apply();
        return 1;
    }
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_LBUTTONDOWN:
        if (!link->m_link.IsEmpty())
            (void)OpenWebAddress(GetAncestor(hwnd, GA_ROOT), link->m_link.GetText());
        else
            link->clickEvent.Fire(link);
        return 0;
    default:
        return link->CallPreviousProc(hwnd, message, wParam, lParam);
    }
}

// ---- Progress bar, toolbar, holders ------------------------------------------------------------------------------

bool CZR_ControlProgressBar::Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text)
{
    return CreateControlWindow(parent, id, rect, u"msctls_progress32", text, 0);
}

CZR_ControlToolbar::CZR_ControlToolbar()
{
    INITCOMMONCONTROLSEX classes;
    classes.dwICC = ICC_BAR_CLASSES;
    InitCommonControlsEx(&classes);
}

CZR_ControlSegmentedView::~CZR_ControlSegmentedView()
{
    DestroyIconHandle(icon);
}

bool CZR_ControlTextViewBox::OnAttached()
{
    BindObject();
    return true;
}
