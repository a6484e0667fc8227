#pragma once
// CZR_Dialog: the base of every window built from a dialog template: modal dialogs, modeless tool
// windows, the main window, and pages embedded into other dialogs. It creates the window from a
// numbered template (the language bundle's first, then the program's, where the operation says so)
// or from a template built in memory, runs it modally or modelessly, moves pages between dialogs,
// and owns the one dialog procedure of the program, which turns each window message into a call
// of one of the virtual operations below. Every base operation answers that it did not handle the
// message, so what a subclass leaves alone gets the default dialog behaviour.
//
// A modal run disables the top-level windows of its parent's thread and afterwards enables exactly
// those it disabled, so windows disabled before stay so however deeply runs nest. A dialog's
// accelerator table works only while it runs modally, and each run keeps its own: an inner modal
// dialog neither borrows nor switches off the table of the dialog that runs it.
//
// The window carries its object in its user data from WM_INITDIALOG until End, OnClose or the
// object's destruction; messages reach the object only while it lives and owns that window.
// User-interface thread only.

#include "core/Event.h"
#include "platform/window/WindowTypes.h"
#include "ui/framework/Control.h"

class FilePath;

// The message being handled, as the dialog procedure received it.
struct DialogMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class CZR_Dialog {
public:
    using ResultHandler = TZR_Event<long>::Callback;

    CZR_Dialog();
    CZR_Dialog(const CZR_Dialog&) = delete;
    CZR_Dialog& operator=(const CZR_Dialog&) = delete;
    virtual ~CZR_Dialog();

    virtual bool IsAvailable();
    virtual void SetContext(void* context);
    virtual bool GetOptionFlag();
    // A modal run of a template built in memory, without controls: the rectangle's left and top
    // as they stand, its size in dialog units. Answers the code given to End, or -1.
    virtual int RunModalIndirect(const CZR_Rect& rect, HWND parent, DWORD style, DWORD exStyle,
                                 ResultHandler handler = nullptr);
    // A modal run of template templateId (the language bundle's, else the program's). Answers the
    // code given to End, or -1 when the template is in neither or the dialog could not be made.
    // The handler, when given, is the result event's only handler and hears the answer.
    virtual int RunModal(unsigned templateId, HWND parent, LONG_PTR userValue = 0, ResultHandler handler = nullptr);
    // Modeless, without owner, parked out of sight until a dialog embeds it (EmbedPage).
    virtual bool CreateParked(unsigned templateId, LONG_PTR userValue = 0);
    // Modeless under parent's window, moved to rect when given; parked when not stayInParent.
    virtual bool CreateChild(unsigned templateId, const CZR_Rect* rect, CZR_Dialog* parent, LONG_PTR userValue = 0,
                             bool stayInParent = true);
    // Modeless, owned by owner's window, at rect when given. Only the module that is looked in
    // first is tried: with a language bundle loaded, a template the bundle lacks is not made.
    virtual bool CreateModelessAt(unsigned templateId, const CZR_Rect* rect, CZR_Dialog* owner, LONG_PTR userValue = 0);
    // Makes page a child of this dialog at rect (null: all of the client area) and shows it.
    virtual bool EmbedPage(CZR_Dialog* page, const CZR_Rect* rect);
    // On the page itself: hides and parks it.
    virtual bool DetachPage();
    // Sees every message first; true: handled.
    virtual bool PreTranslateMessage(const DialogMessage& message);
    virtual bool AttachControls();
    virtual bool InitControls();
    virtual void LoadSettings();
    virtual bool SaveSettings();
    virtual bool OnInitDialog();
    virtual bool OnDestroy();
    // Hides a modeless dialog, takes the object out of the window and destroys the window; true.
    virtual bool OnClose();
    // Also hears WM_ERASEBKGND (wParam the device context) when OnEraseBackground answers false.
    virtual bool OnPaint(const DialogMessage& message);
    virtual bool Redraw();
    virtual bool OnEraseBackground(HDC dc);
    virtual HBRUSH OnCtlColorStatic(HDC dc, HWND control);
    virtual HBRUSH OnCtlColorButton(HDC dc, HWND control);
    virtual bool OnCommand(int id, const DialogMessage& message);
    virtual bool OnActivate(bool activated);
    virtual bool OnFocus(bool gained);
    virtual bool OnSize(int clientWidth, int clientHeight);
    virtual bool OnMoving(RECT* rect, int edge);
    virtual bool OnMove(int x, int y);
    // Scroll messages of controls without a bound object (sliders); those of bound controls go to
    // the control (CZR_Control::OnScroll).
    virtual bool OnHScroll(WPARAM wParam, HWND control);
    virtual bool OnVScroll(WPARAM wParam, HWND control);
    virtual bool OnShowWindow(bool shown);
    virtual bool OnNotify(int id, NMHDR* header);
    virtual bool OnDrawItem(int id, DRAWITEMSTRUCT* item);
    virtual bool OnLButtonDblClk(int x, int y, WPARAM keys);
    virtual bool OnLButtonDown(int x, int y, WPARAM keys);
    virtual bool OnLButtonUp(int x, int y, WPARAM keys);
    virtual bool OnRButtonDown(int x, int y, WPARAM keys);
    virtual bool OnRButtonUp(int x, int y, WPARAM keys);
    virtual bool OnMouseMove(int x, int y, WPARAM keys);
    virtual bool OnMouseWheel(int delta, const DialogMessage& message);
    // One dropped file with the drop point (client coordinates).
    virtual void OnDropFile(const FilePath& path, int x, int y);
    // Hands each dropped file to OnDropFile, sorted by name without regard to case; false.
    virtual bool OnDropFiles(HDROP drop);
    virtual bool OnExtraA(LPARAM argument);
    virtual bool OnExtraB(LPARAM argument);
    virtual void OnExtraC(LPARAM argument);
    // A stepper's click (step +1 or -1).
    virtual bool OnStep(int id, int step);
    virtual bool OnKeyDown(const DialogMessage& message);
    virtual bool OnExtraD(LPARAM argument);
    virtual bool OnExtraE(LPARAM argument);
    virtual bool OnExtraF(LPARAM argument);
    virtual bool OnHotKey(const DialogMessage& message);
    virtual bool OnExtraG(LPARAM argument);
    virtual bool OnExtraH(LPARAM first, LPARAM second, LPARAM third);
    // A control's notification: codeOrWindow is the code a control posted (CZR_Control::NotifyParent),
    // or, when an edit or combo box loses the focus, the focus window as the loss is reported
    // (GetFocus); control is the control. Runs before OnCommand sees the lost focus, so typed values
    // can be checked here.
    virtual bool OnControlNotify(WPARAM codeOrWindow, HWND control);
    virtual bool GetCursorPosClient(POINT& out);
    virtual HWND GetWindow();
    // Takes over an existing window; an adopted window is never destroyed by the object and gets
    // no user data.
    virtual void AdoptWindow(HWND window, bool adopted);
    virtual HWND* GetWindowPtr();
    virtual bool OnExtraI(LPARAM argument);
    virtual void OnExtraJ(LPARAM argument);
    virtual void OnExtraK(LPARAM argument);
    virtual void OnExtraL(LPARAM argument);

    // Modeless under owner (the language bundle's template, else the program's).
    bool CreateModeless(unsigned templateId, HWND owner, LONG_PTR userValue = 0);
    // Ends a modal run with result: the windows the run disabled are enabled again, the object
    // leaves the window, the run ends. EndDialog's answer.
    bool End(int result);
    // Centres the dialog in window's client size (null: the screen's size), in the coordinates of
    // the dialog's parent. True.
    bool CenterIn(HWND window);
    // The restored position (the window rectangle when the placement cannot be read).
    void GetNormalRect(RECT& out);
    void GetNormalRect(CZR_Rect& out);
    void GetClientRect(CZR_Rect& out);

    // The one dialog procedure.
    static INT_PTR DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The living dialog bound to the window; null when there is none.
    static CZR_Dialog* FromWindow(HWND window);

    TZR_Event<long>& GetResultEvent() { return m_resultEvent; }
    // Set before the run; used only while the dialog runs modally.
    void SetAccelerators(HACCEL table) { m_accelerators = table; }
    void SetBackgroundBrush(HBRUSH brush) { m_backgroundBrush = brush; }
    bool IsModal() const { return m_modal; }
    bool IsModeless() const { return m_modeless; }
    bool HasEnded() const { return m_ended; }
    int GetEndResult() const { return m_endResult; }
    HWND GetOwnerWindow() const { return m_ownerWindow; }
    LONG_PTR GetUserValue() const { return m_userValue; }
    bool IsAdopted() const { return m_adopted; }

protected:
    TZR_Event<long> m_resultEvent;
    HACCEL m_accelerators = nullptr;
    HWND m_window = nullptr;
    bool m_adopted = false;
    bool m_optionFlag = false;
    bool m_modal = false;
    bool m_modeless = false;
    bool m_ended = false;
    HWND m_ownerWindow = nullptr;
    HBRUSH m_backgroundBrush = nullptr;
    LONG_PTR m_userValue = 0;
    int m_endResult = 0;

private:
    class ModalRun;
    void Bind(HWND window);
    // Takes the object out of its window's user data; the window field stays.
    void Unbind();
    INT_PTR Route(const DialogMessage& message);

    // What the running modal run disabled; End enables it again.
    ModalRun* m_run = nullptr;
};

// Parameters of a worker started on behalf of a dialog; the owner gives the fields their meaning.
class CZR_DialogWorkerThreadParams {
public:
    virtual ~CZR_DialogWorkerThreadParams() = default;
    virtual void Reset();

    LONG_PTR fields[11] = {};
};
