#pragma once
// Message boxes drawn by the window system: an icon, the text (shown as given, never used as a
// format), and the buttons of the style, labelled from the button-text provider. A modal run like
// a dialog's: MB_TASKMODAL and MB_SYSTEMMODAL disable every top-level window of the thread and
// afterwards enable exactly those they disabled; otherwise the owner is disabled. MB_TOPMOST
// keeps the box above other windows; MB_DEFBUTTONn picks the default button (the first when the
// style has fewer buttons). Escape and the close box answer IDCANCEL when there is a Cancel button,
// IDOK for a lone OK button, and do nothing otherwise. Thread hooks see the box: a WH_CBT hook gets
// HCBT_ACTIVATE for it and may rename its buttons (button ids IDOK, IDCANCEL, IDYES ...).

#include "platform/window/WindowConstants.h"
#include "platform/window/WindowTypes.h"

// Answers IDOK, IDCANCEL, IDYES ...; 0 when the box could not be shown.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style);
// The same box, where Escape and the close box of a box without Cancel answer escapeAnswer when
// it is one of its buttons (IDNO for a Yes/No question a user may wave away); 0 keeps the rule above.
int MessageBoxEscapeW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style, int escapeAnswer);
// The control id of a message box's text.
inline constexpr int kMessageBoxTextId = 0xFFFF;
