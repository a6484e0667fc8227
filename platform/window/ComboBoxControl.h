#pragma once
// Internal to the window system: how a combo box talks to the two windows it is made of, its
// drop-down list (a list box of the class below, in a popup window) and its edit box.

#include "platform/window/WindowTypes.h"

namespace winsys {

// The drop-down list of a combo box: a list box created with the combo box's handle as its
// creation parameter. It reports to the combo box instead of its parent (WM_COMMAND with the
// LBN_ codes, always, and the two codes below) and draws its owner-drawn items through the combo
// box's parent as ODT_COMBOBOX items.
inline constexpr const char16_t* kComboListClassName = u"ComboLBox";
// The user chose the item under the pointer (a click in the list) or dismissed the list (a press
// outside it).
inline constexpr WORD kComboListChosen = 0x0100;
inline constexpr WORD kComboListDismissed = 0x0101;
// Sent by the list with LBN_SELCHANGE when the keyboard moved the selection, so the combo box
// reports the change at once and keeps the list open.
inline constexpr WORD kComboListKeySelChange = 0x0102;

// Sent by the edit box of a combo box to the combo box when it loses the focus, before
// EN_KILLFOCUS; wParam is the window that gets the focus.
inline constexpr UINT kComboEditFocusLeaving = 0x7F01;

} // namespace winsys
