#include "ui/framework/Dialog.h"

#include "core/FilePath.h"
#include "platform/window/Accelerator.h"
#include "platform/window/CommonControls.h"
#include "platform/window/Dialog.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/LiveObjects.h"
#include "ui/framework/WindowResourceBridge.h"

#include <string>
#include <utility>

// What one modal run disabled, so that End and the run's end enable exactly that again.
class CZR_Dialog::ModalRun {
public:
    TopLevelDisabler disabler;
};

namespace {

// Halves rounding toward minus infinity.
int FloorHalf(int value)
{
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

LPARAM AsParam(CZR_Dialog* dialog)
{
    return reinterpret_cast<LPARAM>(dialog);
}

// A template from the module looked in first, then, when it is not the program's, from the program.
HWND CreateWithFallback(unsigned templateId, HWND parent, CZR_Dialog* dialog)
{
    HINSTANCE first = PreferredResourceModule();
    HWND window =
        CreateDialogParamW(first, MAKEINTRESOURCEW(templateId), parent, CZR_Dialog::DialogProc, AsParam(dialog));
    if (!window && first != ProgramResourceModule())
        window = CreateDialogParamW(ProgramResourceModule(), MAKEINTRESOURCEW(templateId), parent,
                                    CZR_Dialog::DialogProc, AsParam(dialog));
    return window;
}

} // namespace

CZR_Dialog::CZR_Dialog()
{
    uiframework::AddLiveDialog(this);
}

CZR_Dialog::~CZR_Dialog()
{
    uiframework::RemoveLiveDialog(this);
    if (m_window && !m_adopted && IsWindow(m_window)) {
        Unbind();
        DestroyWindow(m_window);
    }
    m_window = nullptr;
    m_resultEvent.ClearHandlers();
}

bool CZR_Dialog::IsAvailable()
{
    return true;
}

void CZR_Dialog::SetContext(void*) {}

bool CZR_Dialog::GetOptionFlag()
{
    return m_optionFlag;
}

int CZR_Dialog::RunModalIndirect(const CZR_Rect& rect, HWND parent, DWORD style, DWORD exStyle, ResultHandler handler)
{
    m_resultEvent.ClearHandlers();
    if (handler)
        m_resultEvent.Subscribe(std::move(handler));
    m_modal = true;
    m_ended = false;
    m_ownerWindow = parent;

    // The rectangle is in pixels: the template says so, so the window gets the size it asks for
    // whatever the dialog font's units are.
    DialogTemplate t;
    t.pixelUnits = true;
    t.style = style;
    t.exStyle = exStyle;
    t.x = rect.left;
    t.y = rect.top;
    t.cx = rect.Width();
    t.cy = rect.Height();

    ModalRun run;
    ModalRun* outer = m_run;
    m_run = &run;
    if (parent && IsWindow(parent)) {
        const DWORD thread = GetWindowThreadProcessId(parent, nullptr);
        if (style & DS_SYSMODAL)
            run.disabler.DisableThreadWindows(thread);
        else
            run.disabler.DisableOwnedWindows(thread, parent);
    }
    INT_PTR result = DialogBoxIndirectParamW(PreferredResourceModule(), &t, parent, DialogProc, AsParam(this));
    run.disabler.Restore();
    m_run = outer;
    m_modal = false;
    if (result != -1)
        m_resultEvent.Fire(static_cast<long>(result));
    return static_cast<int>(result);
}

int CZR_Dialog::RunModal(unsigned templateId, HWND parent, LONG_PTR userValue, ResultHandler handler)
{
    m_userValue = userValue;
    m_resultEvent.ClearHandlers();
    if (handler)
        m_resultEvent.Subscribe(std::move(handler));
    m_ownerWindow = parent;
    m_modal = true;
    m_ended = false;

    ModalRun run;
    ModalRun* outer = m_run;
    m_run = &run;
    if (parent && IsWindow(parent))
        run.disabler.DisableThreadWindows(GetWindowThreadProcessId(parent, nullptr));
    HINSTANCE first = PreferredResourceModule();
    INT_PTR result = DialogBoxParamW(first, MAKEINTRESOURCEW(templateId), parent, DialogProc, AsParam(this));
    if (result == -1 && first != ProgramResourceModule())
        result =
            DialogBoxParamW(ProgramResourceModule(), MAKEINTRESOURCEW(templateId), parent, DialogProc, AsParam(this));
    run.disabler.Restore();
    m_run = outer;
    m_modal = false;
    if (result != -1)
        m_resultEvent.Fire(static_cast<long>(result));
    return static_cast<int>(result);
}

bool CZR_Dialog::CreateParked(unsigned templateId, LONG_PTR userValue)
{
    m_userValue = userValue;
    HWND window = CreateWithFallback(templateId, nullptr, this);
    if (!window)
        return false;
    SetParent(window, HWND_MESSAGE);
    m_modeless = true;
    return true;
}

bool CZR_Dialog::CreateChild(unsigned templateId, const CZR_Rect* rect, CZR_Dialog* parent, LONG_PTR userValue,
                             bool stayInParent)
{
    m_userValue = userValue;
    HWND window = CreateWithFallback(templateId, parent ? parent->m_window : nullptr, this);
    if (!window)
        return false;
    if (rect)
        SetWindowPos(window, nullptr, rect->left, rect->top, rect->Width(), rect->Height(),
                     SWP_NOACTIVATE | SWP_NOZORDER);
    if (!stayInParent)
        SetParent(window, HWND_MESSAGE);
    m_modeless = true;
    return true;
}

bool CZR_Dialog::CreateModelessAt(unsigned templateId, const CZR_Rect* rect, CZR_Dialog* owner, LONG_PTR userValue)
{
    m_userValue = userValue;
    HWND window = CreateDialogParamW(PreferredResourceModule(), MAKEINTRESOURCEW(templateId),
                                     owner ? owner->m_window : nullptr, DialogProc, AsParam(this));
    if (!window)
        return false;
    if (rect) {
        SetWindowPos(window, nullptr, rect->left, rect->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SetWindowPos(window, nullptr, 0, 0, rect->Width(), rect->Height(), SWP_NOMOVE | SWP_NOZORDER);
    }
    m_modeless = true;
    return true;
}

bool CZR_Dialog::EmbedPage(CZR_Dialog* page, const CZR_Rect* rect)
{
    if (!page || !page->m_window || !m_window)
        return false;
    HWND pageWindow = page->m_window;
    SetParent(pageWindow, m_window);
    CZR_Rect area;
    if (rect)
        area = *rect;
    else
        GetClientRect(area);
    SetWindowPos(pageWindow, nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
    ShowWindow(pageWindow, SW_SHOW);
    return true;
}

bool CZR_Dialog::DetachPage()
{
    ShowWindow(m_window, SW_HIDE);
    SetParent(m_window, HWND_MESSAGE);
    return true;
}

bool CZR_Dialog::PreTranslateMessage(const DialogMessage&)
{
    return false;
}

bool CZR_Dialog::AttachControls()
{
    return true;
}

bool CZR_Dialog::InitControls()
{
    return true;
}

void CZR_Dialog::LoadSettings() {}

bool CZR_Dialog::SaveSettings()
{
    return true;
}

bool CZR_Dialog::OnInitDialog()
{
    return true;
}

bool CZR_Dialog::OnDestroy()
{
    return false;
}

bool CZR_Dialog::OnClose()
{
    if (!m_modal)
        ShowWindow(m_window, SW_HIDE);
    Unbind();
    if (DestroyWindow(m_window))
        m_window = nullptr;
    return true;
}

bool CZR_Dialog::OnPaint(const DialogMessage&)
{
    return false;
}

bool CZR_Dialog::Redraw()
{
    return false;
}

bool CZR_Dialog::OnEraseBackground(HDC)
{
    return false;
}

HBRUSH CZR_Dialog::OnCtlColorStatic(HDC, HWND)
{
    return nullptr;
}

HBRUSH CZR_Dialog::OnCtlColorButton(HDC, HWND)
{
    return nullptr;
}

bool CZR_Dialog::OnCommand(int, const DialogMessage&)
{
    return false;
}

bool CZR_Dialog::OnActivate(bool)
{
    return false;
}

bool CZR_Dialog::OnFocus(bool)
{
    return false;
}

bool CZR_Dialog::OnSize(int, int)
{
    return false;
}

bool CZR_Dialog::OnMoving(RECT*, int)
{
    return false;
}

bool CZR_Dialog::OnMove(int, int)
{
    return false;
}

bool CZR_Dialog::OnHScroll(WPARAM, HWND)
{
    return false;
}

bool CZR_Dialog::OnVScroll(WPARAM, HWND)
{
    return false;
}

bool CZR_Dialog::OnShowWindow(bool)
{
    return false;
}

bool CZR_Dialog::OnNotify(int, NMHDR*)
{
    return false;
}

bool CZR_Dialog::OnDrawItem(int, DRAWITEMSTRUCT*)
{
    return false;
}

bool CZR_Dialog::OnLButtonDblClk(int, int, WPARAM)
{
    return false;
}

bool CZR_Dialog::OnLButtonDown(int, int, WPARAM)
{
    return false;
}

bool CZR_Dialog::OnLButtonUp(int, int, WPARAM)
{
    return false;
}

bool CZR_Dialog::OnRButtonDown(int, int, WPARAM)
{
    return false;
}

bool CZR_Dialog::OnRButtonUp(int, int, WPARAM)
{
    return false;
}

bool CZR_Dialog::OnMouseMove(int, int, WPARAM)
{
    return false;
}

bool CZR_Dialog::OnMouseWheel(int, const DialogMessage&)
{
    return false;
}

void CZR_Dialog::OnDropFile(const FilePath&, int, int) {}

bool CZR_Dialog::OnDropFiles(HDROP drop)
{
    POINT point{};
    DragQueryPoint(drop, &point);
    FilePathList files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0)
            continue;
        std::u16string name(static_cast<size_t>(length) + 1, u'\0');
        const UINT read = DragQueryFileW(drop, i, name.data(), length + 1);
        if (read == 0)
            continue;
        name.resize(read);
        files.Add(FilePath(std::move(name)));
    }
    DragFinish(drop);
    files.SortByName();
    for (size_t i = 0; i < files.Count(); ++i) {
        OnDropFile(*files.Get(i), point.x, point.y);
        if (!uiframework::IsLiveDialog(this))
            break;
    }
    return false;
}

bool CZR_Dialog::OnExtraA(LPARAM)
{
    return false;
}

bool CZR_Dialog::OnExtraB(LPARAM)
{
    return false;
}

void CZR_Dialog::OnExtraC(LPARAM) {}

bool CZR_Dialog::OnStep(int, int)
{
    return false;
}

bool CZR_Dialog::OnKeyDown(const DialogMessage&)
{
    return false;
}

bool CZR_Dialog::OnExtraD(LPARAM)
{
    return false;
}

bool CZR_Dialog::OnExtraE(LPARAM)
{
    return false;
}

bool CZR_Dialog::OnExtraF(LPARAM)
{
    return false;
}

bool CZR_Dialog::OnHotKey(const DialogMessage&)
{
    return false;
}

bool CZR_Dialog::OnExtraG(LPARAM)
{
    return false;
}

bool CZR_Dialog::OnExtraH(LPARAM, LPARAM, LPARAM)
{
    return false;
}

bool CZR_Dialog::OnControlNotify(WPARAM, HWND)
{
    return false;
}

bool CZR_Dialog::GetCursorPosClient(POINT& out)
{
    ::GetCursorPos(&out);
    return ScreenToClient(m_window, &out) != FALSE;
}

HWND CZR_Dialog::GetWindow()
{
    return m_window;
}

void CZR_Dialog::AdoptWindow(HWND window, bool adopted)
{
    m_window = window;
    m_adopted = adopted;
}

HWND* CZR_Dialog::GetWindowPtr()
{
    return &m_window;
}

bool CZR_Dialog::OnExtraI(LPARAM)
{
    return true;
}

void CZR_Dialog::OnExtraJ(LPARAM) {}

void CZR_Dialog::OnExtraK(LPARAM) {}

void CZR_Dialog::OnExtraL(LPARAM) {}

bool CZR_Dialog::CreateModeless(unsigned templateId, HWND owner, LONG_PTR userValue)
{
    INITCOMMONCONTROLSEX init;
    init.dwSize = sizeof init;
    init.dwICC = ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&init);
    m_userValue = userValue;
    m_ownerWindow = owner;
    return CreateWithFallback(templateId, owner, this) != nullptr;
}

bool CZR_Dialog::End(int result)
{
    m_ended = true;
    m_endResult = result;
    if (m_run)
        m_run->disabler.Restore();
    HWND window = m_window;
    Unbind();
    m_window = nullptr;
    return EndDialog(window, result) != FALSE;
}

bool CZR_Dialog::CenterIn(HWND window)
{
    int availableWidth = 0;
    int availableHeight = 0;
    if (window) {
        RECT client{};
        ::GetClientRect(window, &client);
        availableWidth = client.right - client.left;
        availableHeight = client.bottom - client.top;
    } else {
        availableWidth = GetSystemMetrics(SM_CXSCREEN);
        availableHeight = GetSystemMetrics(SM_CYSCREEN);
    }
    RECT own{};
    ::GetWindowRect(m_window, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    MoveWindow(m_window, FloorHalf(availableWidth) - FloorHalf(width), FloorHalf(availableHeight) - FloorHalf(height),
               width, height, TRUE);
    return true;
}

void CZR_Dialog::GetNormalRect(RECT& out)
{
    WINDOWPLACEMENT placement;
    if (GetWindowPlacement(m_window, &placement)) {
        out = placement.rcNormalPosition;
        return;
    }
    out = RECT{};
    ::GetWindowRect(m_window, &out);
}

void CZR_Dialog::GetNormalRect(CZR_Rect& out)
{
    RECT r;
    GetNormalRect(r);
    out = CZR_Rect{r.left, r.top, r.right, r.bottom};
}

void CZR_Dialog::GetClientRect(CZR_Rect& out)
{
    RECT r{};
    ::GetClientRect(m_window, &r);
    out = CZR_Rect{r.left, r.top, r.right, r.bottom};
}

CZR_Dialog* CZR_Dialog::FromWindow(HWND window)
{
    if (!window || !IsWindow(window))
        return nullptr;
    LONG_PTR word = GetWindowLongPtrW(window, GWLP_USERDATA);
    if (!uiframework::IsLiveDialog(reinterpret_cast<const void*>(word)))
        return nullptr;
    auto* dialog = reinterpret_cast<CZR_Dialog*>(word);
    return dialog->m_window == window ? dialog : nullptr;
}

void CZR_Dialog::Bind(HWND window)
{
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_window = window;
    // The table belongs to this run alone: the filter sees the messages of this dialog's own modal
    // loop and dies with the window, so nested runs each keep theirs.
    if (m_modal && m_accelerators) {
        HACCEL table = m_accelerators;
        SetDialogMessageFilter(window,
                               [window, table](MSG& msg) { return TranslateAcceleratorW(window, table, &msg) != 0; });
    }
}

void CZR_Dialog::Unbind()
{
    if (m_window && IsWindow(m_window) &&
        GetWindowLongPtrW(m_window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
}

INT_PTR CZR_Dialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CZR_Dialog*>(lParam);
        if (!dialog || !uiframework::IsLiveDialog(dialog))
            return FALSE;
        dialog->Bind(hwnd);
        dialog->OnInitDialog();
        // TRUE whatever the dialog answered, so the first control takes the focus.
        return TRUE;
    }
    CZR_Dialog* dialog = FromWindow(hwnd);
    if (!dialog)
        return FALSE;
    if (message == WM_NCDESTROY) {
        // The window is going: the object must not keep or touch it any more.
        dialog->Unbind();
        dialog->m_window = nullptr;
        return FALSE;
    }
    const DialogMessage m{hwnd, message, wParam, lParam};
    if (dialog->PreTranslateMessage(m))
        return TRUE;
    if (FromWindow(hwnd) != dialog)
        return FALSE;
    return dialog->Route(m);
}

INT_PTR CZR_Dialog::Route(const DialogMessage& m)
{
    auto answer = [](bool handled) -> INT_PTR { return handled ? TRUE : FALSE; };
    const WPARAM wParam = m.wParam;
    const LPARAM lParam = m.lParam;
    switch (m.message) {
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    case WM_MOVE:
        return answer(OnMove(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam))));
    case WM_SIZE:
        return answer(OnSize(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam))));
    case WM_ACTIVATE:
        return answer(OnActivate(LOWORD(wParam) != 0));
    case WM_SETFOCUS:
        return answer(OnFocus(true));
    case WM_KILLFOCUS:
        return answer(OnFocus(false));
    case WM_PAINT:
        return answer(OnPaint(m));
    case WM_CLOSE:
        return answer(OnClose());
    case WM_ERASEBKGND: {
        if (OnEraseBackground(reinterpret_cast<HDC>(wParam)))
            return TRUE;
        if (FromWindow(m.window) != this)
            return FALSE;
        return answer(OnPaint(m));
    }
    case WM_SHOWWINDOW:
        return answer(OnShowWindow(wParam == 1));
    case WM_DRAWITEM:
        return answer(OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam)));
    case WM_NOTIFY:
        return answer(OnNotify(static_cast<int>(wParam), reinterpret_cast<NMHDR*>(lParam)));
    case WM_KEYDOWN:
        return answer(OnKeyDown(m));
    case WM_COMMAND: {
        const WORD code = HIWORD(wParam);
        if (code == EN_KILLFOCUS || code == CBN_KILLFOCUS) {
            OnControlNotify(reinterpret_cast<WPARAM>(GetFocus()), reinterpret_cast<HWND>(lParam));
            if (FromWindow(m.window) != this)
                return FALSE;
        }
        return answer(OnCommand(LOWORD(wParam), m));
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const auto control = reinterpret_cast<HWND>(lParam);
        if (CZR_Control* bound = CZR_Control::FromWindow(control)) {
            // The control sent it about itself: a scroll bar acts on it, a stepper has already
            // reported its click and the message changes nothing more.
            bound->OnScroll(LOWORD(wParam));
            return TRUE;
        }
        return answer(m.message == WM_HSCROLL ? OnHScroll(wParam, control) : OnVScroll(wParam, control));
    }
    case WM_CTLCOLORBTN:
        return reinterpret_cast<INT_PTR>(
            OnCtlColorButton(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<INT_PTR>(
            OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(m_backgroundBrush);
    case WM_MOUSEMOVE:
        return answer(OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam));
    case WM_LBUTTONDOWN:
        return answer(OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam));
    case WM_LBUTTONUP:
        return answer(OnLButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam));
    case WM_LBUTTONDBLCLK:
        return answer(OnLButtonDblClk(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam));
    case WM_RBUTTONDOWN:
        return answer(OnRButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam));
    case WM_RBUTTONUP:
        return answer(OnRButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam));
    case WM_MOUSEWHEEL:
        return answer(OnMouseWheel(static_cast<SHORT>(HIWORD(wParam)), m));
    case WM_MOVING:
        return answer(OnMoving(reinterpret_cast<RECT*>(lParam), static_cast<int>(wParam)));
    case WM_DROPFILES:
        return answer(OnDropFiles(reinterpret_cast<HDROP>(wParam)));
    case WM_HOTKEY:
        return answer(OnHotKey(m));
    case kControlNotifyMessage:
        OnControlNotify(wParam, reinterpret_cast<HWND>(lParam));
        return FALSE;
    default:
        return FALSE;
    }
}

void CZR_DialogWorkerThreadParams::Reset()
{
    for (LONG_PTR& field : fields)
        field = 0;
}
