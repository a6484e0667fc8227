#pragma once
// Dialogs: windows built from templates, the dialog procedure protocol (DWLP_MSGRESULT ...), the
// dialog manager's keyboard handling (Tab and arrow navigation, default push button, Enter and
// Escape, mnemonics), modal runs and modeless dialogs.
//
// A modal run disables its owner while it runs and afterwards enables it again only if it was
// enabled before, so nested runs (four deep and more) leave every window as they found it.
// The close box of a dialog sends WM_COMMAND IDCANCEL; a modal dialog whose procedure does not
// handle that command ends with IDCANCEL. A modal dialog destroyed without EndDialog, or
// interrupted by WM_QUIT (which is posted again for the outer loop), answers IDCANCEL.
// EndDialog may be called from any thread.

#include "platform/window/DialogTemplate.h"
#include "platform/window/WindowTypes.h"

#include <functional>
#include <vector>

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
HWND CreateDialogIndirectParamW(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param);
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsDialogMessageW(HWND dialog, MSG* msg);
bool IsDialogWindow(HWND hwnd);
// The template number a dialog was built from (0 for templates built in memory).
unsigned GetDialogTemplateId(HWND dialog);

HWND GetDlgItem(HWND dialog, int id);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
BOOL MapDialogRect(HWND dialog, RECT* rect);
LONG GetDialogBaseUnits();

// A filter that sees every message of the dialog's modal loop (and, for modeless dialogs, every
// message IsDialogMessageW is offered for it) before anything else; true: the message is done.
void SetDialogMessageFilter(HWND dialog, std::function<bool(MSG&)> filter);

// Disables every enabled top-level window of a thread and later enables exactly those again, so
// windows that were disabled before stay disabled. A modal window that ends while they are off
// finds none to hand the activation to; when nothing has it after the restore, the disabled window
// that was active gets it back, so the keyboard does not stay nowhere.
class TopLevelDisabler {
public:
    TopLevelDisabler() = default;
    TopLevelDisabler(const TopLevelDisabler&) = delete;
    TopLevelDisabler& operator=(const TopLevelDisabler&) = delete;
    ~TopLevelDisabler() { Restore(); }

    void DisableThreadWindows(DWORD threadId, HWND except = nullptr);
    // Only the thread's top-level windows that owner owns (GetParent answers owner).
    void DisableOwnedWindows(DWORD threadId, HWND owner);
    void Restore();

private:
    void Disable(HWND hwnd);

    std::vector<HWND> m_disabled;
    HWND m_active = nullptr;
};
