#include "ui/framework/Control.h"

#include "platform/window/Dialog.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/Dialog.h"
#include "ui/framework/LiveObjects.h"
#include "ui/framework/WindowResourceBridge.h"

#include <string>

namespace {

constexpr int kBaseDefaultHeight = 16;
constexpr int kBaseMetric = 8;
constexpr COLORREF kControlClassBackground = RGB(179, 213, 151);
// The error codes a failed creation is recorded with (the window system keeps no thread error).
constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorCannotFindWindowClass = 1407;

void ToControlRect(const RECT& r, CZR_Rect& out)
{
    out.left = r.left;
    out.top = r.top;
    out.right = r.right;
    out.bottom = r.bottom;
}

} // namespace

CZR_Control::CZR_Control()
{
    uiframework::AddLiveControl(this);
}

CZR_Control::~CZR_Control()
{
    uiframework::RemoveLiveControl(this);
    CZR_Control::Destroy();
    UnbindObject();
}

bool CZR_Control::Create(CZR_Dialog*, int, const CZR_Rect&, int)
{
    return m_window == nullptr;
}

bool CZR_Control::Create(CZR_Dialog*, int, const CZR_Rect&, const char16_t*)
{
    return m_window == nullptr;
}

bool CZR_Control::Create(HWND, int, const CZR_Rect&, DWORD)
{
    return m_window == nullptr;
}

void CZR_Control::OnCreated(LPARAM) {}

void* CZR_Control::GetAssociatedObject()
{
    return nullptr;
}

bool CZR_Control::AttachToDialogItem(int id, HWND* dialogWindow, LONG_PTR userValue)
{
    HWND dialog = dialogWindow ? *dialogWindow : nullptr;
    HWND item = dialog ? GetDlgItem(dialog, id) : nullptr;
    if (!item)
        return false;
    m_window = item;
    m_parentWindow = dialog;
    m_userValue = userValue;
    m_controlId = id;
    return OnAttached();
}

bool CZR_Control::Destroy()
{
    if (!m_ownsWindow || !m_window)
        return true;
    UnbindObject();
    DestroyWindow(m_window);
    m_window = nullptr;
    m_ownsWindow = false;
    return true;
}

bool CZR_Control::OnAttached()
{
    return true;
}

void CZR_Control::SetCapture()
{
    ::SetCapture(m_window);
}

void CZR_Control::ReleaseCapture()
{
    ::ReleaseCapture();
}

bool CZR_Control::GetWindowRect(CZR_Rect& out)
{
    RECT r;
    ::GetWindowRect(m_window, &r);
    ToControlRect(r, out);
    return true;
}

bool CZR_Control::GetWindowRectWin32(RECT& out)
{
    ::GetWindowRect(m_window, &out);
    return true;
}

void CZR_Control::GetPosition(int& x, int& y)
{
    WINDOWPLACEMENT placement;
    if (!GetWindowPlacement(m_window, &placement)) {
        x = 0;
        y = 0;
        return;
    }
    x = placement.rcNormalPosition.left;
    y = placement.rcNormalPosition.top;
}

bool CZR_Control::MoveTo(int x, int y)
{
    return SetWindowPos(m_window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

int CZR_Control::GetX()
{
    int x = 0, y = 0;
    GetPosition(x, y);
    return x;
}

bool CZR_Control::SetX(int x)
{
    int oldX = 0, y = 0;
    GetPosition(oldX, y);
    return MoveTo(x, y);
}

int CZR_Control::GetY()
{
    int x = 0, y = 0;
    GetPosition(x, y);
    return y;
}

bool CZR_Control::SetY(int y)
{
    int x = 0, oldY = 0;
    GetPosition(x, oldY);
    return MoveTo(x, y);
}

bool CZR_Control::GetSize(int& width, int& height)
{
    CZR_Rect r;
    GetClientRect(r);
    width = r.Width();
    height = r.Height();
    return true;
}

bool CZR_Control::SetSize(int width, int height)
{
    return SetWindowPos(m_window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

int CZR_Control::GetWidth()
{
    int width = 0, height = 0;
    GetSize(width, height);
    return width;
}

bool CZR_Control::SetWidth(int width)
{
    return SetSize(width, GetHeight());
}

int CZR_Control::GetHeight()
{
    int width = 0, height = 0;
    GetSize(width, height);
    return height;
}

bool CZR_Control::SetHeight(int height)
{
    return SetSize(GetWidth(), height);
}

bool CZR_Control::Update()
{
    UpdateWindow(m_window);
    return true;
}

bool CZR_Control::Enable(bool enable)
{
    EnableWindow(m_window, enable ? TRUE : FALSE);
    return false;
}

bool CZR_Control::IsEnabled()
{
    return IsWindowEnabled(m_window) != FALSE;
}

bool CZR_Control::Show(bool show)
{
    return ShowWindow(m_window, show ? SW_SHOW : SW_HIDE) != FALSE;
}

bool CZR_Control::IsVisible()
{
    return IsWindowVisible(m_window) != FALSE;
}

void CZR_Control::GetClientRectWin32(RECT& out)
{
    out = RECT{};
    ::GetClientRect(m_window, &out);
}

void CZR_Control::GetClientRect(CZR_Rect& out)
{
    RECT r{};
    ::GetClientRect(m_window, &r);
    ToControlRect(r, out);
}

void CZR_Control::GetScreenRect(CZR_Rect& out)
{
    GetWindowRect(out);
}

bool CZR_Control::GetScreenRectWin32(RECT& out)
{
    return ::GetWindowRect(m_window, &out) != FALSE;
}

void CZR_Control::GetRectInParent(CZR_Rect& out)
{
    RECT r{};
    ::GetWindowRect(m_window, &r);
    POINT topLeft{r.left, r.top};
    if (HWND parent = GetParent(m_window))
        ScreenToClient(parent, &topLeft);
    out.left = topLeft.x;
    out.top = topLeft.y;
    out.right = topLeft.x + (r.right - r.left);
    out.bottom = topLeft.y + (r.bottom - r.top);
}

void CZR_Control::SetRect(const CZR_Rect& rect)
{
    SetWindowPos(m_window, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_window, nullptr, TRUE);
}

void CZR_Control::GetCursorPosF(double& x, double& y)
{
    POINT p{};
    GetCursorPosPoint(p);
    x = p.x;
    y = p.y;
}

void CZR_Control::GetCursorPos(int& x, int& y)
{
    POINT p{};
    GetCursorPosPoint(p);
    x = p.x;
    y = p.y;
}

bool CZR_Control::GetCursorPosPoint(POINT& out)
{
    ::GetCursorPos(&out);
    return ScreenToClient(m_window, &out) != FALSE;
}

void CZR_Control::GetContentSize(int& width, int& height)
{
    width = 0;
    height = 0;
}

void CZR_Control::ScrollTo(int, int) {}

bool CZR_Control::OnFocus()
{
    return false;
}

bool CZR_Control::NotifyParent(WPARAM code)
{
    PostMessageW(m_parentWindow, kControlNotifyMessage, code, reinterpret_cast<LPARAM>(m_window));
    return false;
}

int CZR_Control::GetDefaultHeight()
{
    return kBaseDefaultHeight;
}

int CZR_Control::GetMetricA()
{
    return kBaseMetric;
}

int CZR_Control::GetMetricB()
{
    return kBaseMetric;
}

bool CZR_Control::IsCursorOver()
{
    POINT p{};
    ::GetCursorPos(&p);
    return m_window && WindowFromPoint(p) == m_window;
}

void CZR_Control::OnValue(LPARAM) {}

void CZR_Control::Invalidate()
{
    InvalidateRect(m_window, nullptr, TRUE);
}

void CZR_Control::OnScroll(int) {}

bool CZR_Control::BindCreatedWindow(CZR_Dialog* parent, int id)
{
    if (!m_window)
        return false;
    m_parentWindow = parent ? parent->GetWindow() : GetParent(m_window);
    m_controlId = id;
    SendMessageW(m_window, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    m_ownsWindow = true;
    return true;
}

CZR_Control* CZR_Control::FromWindow(HWND window)
{
    if (!window || !IsWindow(window))
        return nullptr;
    LONG_PTR word = GetWindowLongPtrW(window, GWLP_USERDATA);
    const void* object = reinterpret_cast<const void*>(word);
    if (!uiframework::IsLiveControl(object))
        return nullptr;
    auto* control = reinterpret_cast<CZR_Control*>(word);
    return control->m_window == window ? control : nullptr;
}

bool CZR_Control::CreateControlWindow(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* className,
                                      const char16_t* text, DWORD style, DWORD exStyle)
{
    if (m_window)
        return false;
    HWND parentWindow = parent ? parent->GetWindow() : nullptr;
    HWND window = CreateWindowExW(exStyle, className, text ? text : u"", WS_CHILD | WS_VISIBLE | style, rect.left,
                                  rect.top, rect.Width(), rect.Height(), parentWindow,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), ProgramResourceModule(), nullptr);
    if (!window) {
        WNDCLASSEXW existing;
        if (!GetClassInfoExW(nullptr, className, &existing))
            m_lastError = kErrorCannotFindWindowClass;
        else if (parentWindow && !IsWindow(parentWindow))
            m_lastError = kErrorInvalidWindowHandle;
        else
            m_lastError = 0;
        return false;
    }
    m_window = window;
    return BindCreatedWindow(parent, id);
}

void CZR_Control::BindObject()
{
    if (m_window)
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

bool CZR_Control::ReplaceWindowProc(WNDPROC proc)
{
    if (!m_window || !proc)
        return false;
    LONG_PTR previous = SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    if (!previous)
        return false;
    m_previousProc = reinterpret_cast<WNDPROC>(previous);
    m_replacedBy = proc;
    return true;
}

LRESULT CZR_Control::CallPreviousProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_previousProc)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return CallWindowProcW(m_previousProc, hwnd, message, wParam, lParam);
}

void CZR_Control::UnbindObject()
{
    if (!m_window || !IsWindow(m_window))
        return;
    if (GetWindowLongPtrW(m_window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    if (m_replacedBy && GetWindowLongPtrW(m_window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(m_replacedBy))
        SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
    m_replacedBy = nullptr;
}

// ---- Cursors ----------------------------------------------------------------------------------------

void CursorHandle::Apply() const
{
    if (handle)
        SetCursor(handle);
}

void CursorRecord::Apply() const
{
    if (resource) {
        if (HCURSOR loaded = LoadCursorW(ProgramResourceModule(), MAKEINTRESOURCEW(resource)))
            SetCursor(loaded);
        return;
    }
    if (handle)
        SetCursor(handle);
}

// ---- Window classes of the drawn controls ------------------------------------------------------------

namespace {

bool ClassExists(const char16_t* name)
{
    WNDCLASSEXW existing;
    return GetClassInfoExW(nullptr, name, &existing) != FALSE;
}

bool RegisterOne(const ControlWindowClass& windowClass, const char16_t* name, HINSTANCE instance)
{
    WNDCLASSEXW wc;
    wc.style = windowClass.style;
    wc.lpfnWndProc = windowClass.procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = windowClass.background;
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0;
}

} // namespace

bool RegisterControlWindowClass(ControlWindowClass& windowClass)
{
    if (!windowClass.name || !windowClass.procedure)
        return false;
    if (!windowClass.background)
        windowClass.background = CreateSolidBrush(kControlClassBackground);
    // The flags say what this process registered; the class list says what is still there (a
    // window system that was reset has none of them).
    if (!windowClass.registered || !ClassExists(windowClass.name))
        windowClass.registered = RegisterOne(windowClass, windowClass.name, PreferredResourceModule());
    if (!windowClass.alsoEnglish)
        return windowClass.registered;
    std::u16string english = std::u16string(windowClass.name) + u"_EN";
    if (!windowClass.registeredEnglish || !ClassExists(english.c_str()))
        windowClass.registeredEnglish = RegisterOne(windowClass, english.c_str(), ProgramResourceModule());
    return windowClass.registered && windowClass.registeredEnglish;
}
