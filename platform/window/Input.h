#pragma once
// Input entering the window system: a back end turns its native pointer and keyboard events into
// these calls (the headless back end's scripted input uses them too). Input is queued for the
// calling thread and routed when the loop takes it: to the capture window or the window under the
// pointer for the mouse, to the focus window for keys.

#include "platform/window/WindowTypes.h"

#include <string>
#include <vector>

// button: VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1 or VK_XBUTTON2.
void InjectMouseMove(POINT screen);
void InjectMouseButton(int button, bool down, POINT screen);
void InjectMouseWheel(int delta, POINT screen, bool horizontal = false);
// character: what the key types on the keyboard it came from (0: derive it from the key, US layout).
// A key-down while the key is already down is an auto-repeat (lParam bit 30 set).
void InjectKey(int virtualKey, bool down, char16_t character = 0);
// Posts WM_DROPFILES to the window under the point that accepts files (or its nearest ancestor
// that does); false when none does.
bool InjectFileDrop(POINT screen, const std::vector<std::u16string>& paths);
// Whether a file dropped at the point has a window to go to (the test InjectFileDrop makes).
bool AcceptsFileDrop(POINT screen);
// Sets a key's state without producing messages (a key held before the scene starts).
void SetInjectedKeyState(int virtualKey, bool down);
// The virtual key and Shift state that type a character on a US keyboard; false when none does.
bool VirtualKeyForCharacter(char16_t ch, int& virtualKey, bool& shift);
