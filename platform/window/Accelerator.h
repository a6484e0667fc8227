#pragma once
// Accelerator tables: key combinations that become WM_COMMAND (wParam MAKEWPARAM(command, 1),
// lParam 0), sent to the target window by TranslateAcceleratorW.
//
// XML format (one <accelerators>, or several inside a <resources> root, found by id):
//
//   <accelerators id="128">
//     <accel key="Z" modifiers="Control" command="57643"/>
//     <accel key="VK_DELETE" command="57632"/>
//     <accel key="F1" modifiers="Shift|Control" command="123"/>
//     <accel char="?" command="124"/>
//   </accelerators>
//
// key: a letter or digit, a VK_ name (the "VK_" may be left out) or a number; the modifiers
// (Shift, Control, Alt) must then be held exactly. char: a typed character (WM_CHAR), matched as
// typed. command: 0 to 65535.

#include "platform/window/WindowTypes.h"

#include <string_view>
#include <vector>

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
int CopyAcceleratorTableW(HACCEL table, ACCEL* entries, int capacity);
int TranslateAcceleratorW(HWND hwnd, HACCEL table, MSG* msg);

[[nodiscard]] bool ParseAcceleratorTableXml(std::string_view xml, unsigned id, std::vector<ACCEL>& out);
