#pragma once
// CZR_Control: the base of every control object, the wrapped standard controls and the drawn ones
// alike. An object stands for one window: one it created under a dialog (and destroys), or an item
// of a dialog template it attached to by control id (which the dialog destroys). The base gives all
// controls the same geometry, enable and show, capture, cursor and parent-notification operations.
//
// A control that handles its window's messages binds itself into the window's user data (and may
// replace the window's procedure) in OnAttached. FromWindow finds the object again, but only while
// it lives: a destroyed object takes itself out of its window (user data and procedure), so no
// message can reach it afterwards.
//
// User-interface thread only.

#include "platform/window/WindowTypes.h"

#include <cstdint>

class CZR_Dialog;

// The framework's integer rectangle of control and dialog geometry.
struct CZR_Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// The notification a control posts to its dialog (CZR_Control::NotifyParent); the dialog hands it
// to CZR_Dialog::OnControlNotify.
inline constexpr unsigned kControlNotifyMessage = 0x0400 + 1; // WM_USER + 1

class CZR_Control {
public:
    CZR_Control();
    CZR_Control(const CZR_Control&) = delete;
    CZR_Control& operator=(const CZR_Control&) = delete;
    virtual ~CZR_Control();

    // Creating a window under a dialog (value: a string-table id for the text, or style flags).
    // The base creates nothing and answers whether the object has no window yet; the controls
    // that create windows override these with CreateControlWindow.
    virtual bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, int value);
    virtual bool Create(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* text);
    // Under a plain window instead of a dialog.
    virtual bool Create(HWND owner, int id, const CZR_Rect& rect, DWORD style);
    virtual void OnCreated(LPARAM argument);
    virtual void* GetAssociatedObject();
    // Takes the dialog's item with the id as the control's window; false when there is none.
    // dialogWindow points at the dialog's window field (CZR_Dialog::GetWindowPtr).
    virtual bool AttachToDialogItem(int id, HWND* dialogWindow, LONG_PTR userValue);
    // Destroys the window when the object created it; true.
    virtual bool Destroy();
    // Subclasses bind the window here (BindObject, ReplaceWindowProc ...); true.
    virtual bool OnAttached();
    virtual void SetCapture();
    virtual void ReleaseCapture();
    // Screen coordinates.
    virtual bool GetWindowRect(CZR_Rect& out);
    virtual bool GetWindowRectWin32(RECT& out);
    // The restored (normal) position in the parent's client coordinates.
    virtual void GetPosition(int& x, int& y);
    virtual bool MoveTo(int x, int y);
    virtual int GetX();
    virtual bool SetX(int x);
    virtual int GetY();
    virtual bool SetY(int y);
    // Client size.
    virtual bool GetSize(int& width, int& height);
    // Window size.
    virtual bool SetSize(int width, int height);
    virtual int GetWidth();
    // The window becomes width wide and as high as the client area is now.
    virtual bool SetWidth(int width);
    virtual int GetHeight();
    // The window becomes as wide as the client area is now and height high.
    virtual bool SetHeight(int height);
    virtual bool Update();
    // Answers false.
    virtual bool Enable(bool enable);
    virtual bool IsEnabled();
    // Answers whether the window was visible before.
    virtual bool Show(bool show);
    virtual bool IsVisible();
    virtual void GetClientRectWin32(RECT& out);
    virtual void GetClientRect(CZR_Rect& out);
    virtual void GetScreenRect(CZR_Rect& out);
    virtual bool GetScreenRectWin32(RECT& out);
    // The window rectangle in the client coordinates of the window's parent.
    virtual void GetRectInParent(CZR_Rect& out);
    // Moves and sizes the window (parent's client coordinates) and invalidates it with erase.
    virtual void SetRect(const CZR_Rect& rect);
    // The cursor in client coordinates.
    virtual void GetCursorPosF(double& x, double& y);
    virtual void GetCursorPos(int& x, int& y);
    virtual bool GetCursorPosPoint(POINT& out);
    // Scrolling contents answer the size of what they show and move their view; the base has none.
    virtual void GetContentSize(int& width, int& height);
    virtual void ScrollTo(int x, int y);
    virtual bool OnFocus();
    // Posts kControlNotifyMessage to the parent (wParam the code, lParam the window); false.
    virtual bool NotifyParent(WPARAM code);
    virtual int GetDefaultHeight();
    virtual int GetMetricA();
    virtual int GetMetricB();
    // Whether the window under the cursor is this control's.
    virtual bool IsCursorOver();
    virtual void OnValue(LPARAM argument);
    virtual void Invalidate();
    // A scroll request (SB_LINEUP ...) the control's window sent its dialog. Scroll bars act on it;
    // every other control absorbs it.
    virtual void OnScroll(int requestCode);

    // For a window the object has just created: records the dialog and the id, gives the window the
    // default GUI font and marks it owned. False without a window.
    bool BindCreatedWindow(CZR_Dialog* parent, int id);

    // The living control bound to the window; null when there is none.
    static CZR_Control* FromWindow(HWND window);

    HWND GetWindow() const { return m_window; }
    HWND GetParentWindow() const { return m_parentWindow; }
    HWND GetOwnerWindow() const { return m_ownerWindow; }
    int GetControlId() const { return m_controlId; }
    LONG_PTR GetUserValue() const { return m_userValue; }
    DWORD GetLastError() const { return m_lastError; }
    bool OwnsWindow() const { return m_ownsWindow; }

protected:
    // The create algorithm of the controls that make their own windows: false when a window exists
    // already or creation fails (the error is kept); otherwise the window is bound as created.
    bool CreateControlWindow(CZR_Dialog* parent, int id, const CZR_Rect& rect, const char16_t* className,
                             const char16_t* text, DWORD style, DWORD exStyle = 0);
    // Puts the object into the window's user data, so FromWindow finds it.
    void BindObject();
    // Replaces the window's procedure; the one it replaced answers what proc passes on
    // (CallPreviousProc). Put back when the object goes.
    bool ReplaceWindowProc(WNDPROC proc);
    LRESULT CallPreviousProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Takes the object out of its window (user data, replaced procedure) where the window still
    // carries it.
    void UnbindObject();

    DWORD m_lastError = 0;
    int m_controlId = 0;
    LONG_PTR m_userValue = 0;
    HWND m_window = nullptr;
    HWND m_parentWindow = nullptr;
    HWND m_ownerWindow = nullptr;
    bool m_ownsWindow = false;
    WNDPROC m_previousProc = nullptr;

private:
    WNDPROC m_replacedBy = nullptr;
};

// A cursor handle the owner keeps.
struct CursorHandle {
    HCURSOR handle = nullptr;
    // Makes the cursor current when there is one.
    void Apply() const;
};

// A cursor given by resource number or by handle.
struct CursorRecord {
    HCURSOR handle = nullptr;
    unsigned resource = 0;
    // The cursor of the resource number (the program's module) when one is set, else the handle
    // when set; nothing otherwise.
    void Apply() const;
    void ClearResource() { resource = 0; }
};

// The window class of a drawn control, registered by the first construction of the control: an
// upper-case name beginning with "WNDCLASS_", the class's procedure, the arrow cursor, no icon or
// menu, and a solid background of RGB(179, 213, 151) that shows only before the first paint. The
// instance is the language module when a bundle is loaded, else the program's; a class that the
// program's own templates name too is registered a second time under the program's module with
// "_EN" appended.
struct ControlWindowClass {
    const char16_t* name = nullptr;
    WNDPROC procedure = nullptr;
    UINT style = 0;
    bool alsoEnglish = false;

    // Kept by RegisterControlWindowClass.
    bool registered = false;
    bool registeredEnglish = false;
    HBRUSH background = nullptr; // made once, never freed
};
// True when the class (and its "_EN" twin when asked) exists; a failed registration is tried again
// by the next call.
bool RegisterControlWindowClass(ControlWindowClass& windowClass);
