#pragma once
// Messages and the message loop: send (runs the procedure now), post (queues), one queue per
// user-interface thread, get/peek/translate/dispatch, timers, quit, thread-local hooks, the
// keyboard state as the handlers see it, and the clock (virtual in the headless back end).
//
// Order in which a thread's queue hands out messages: messages sent from other threads first
// (they are handled inside the get call), then posted messages and input in arrival order, then
// WM_QUIT once the posted messages are exhausted, then WM_PAINT for windows with an update region,
// then due timers. Mouse and keyboard input is routed when it is taken from the queue, so a key
// typed after a Tab goes to the control the Tab moved the focus to.
//
// PostMessageW, PostThreadMessageW, SendMessageW and EndDialog may be called from any thread (a
// send to another thread's window waits until that thread's loop has handled it, at most ten
// seconds); everything else belongs to the window's own thread.

#include "platform/window/WindowConstants.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// GetMessageW answers 0 for WM_QUIT, 1 otherwise (never -1: bad filters are simply ignored).
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LONG GetMessageTime();
DWORD GetMessagePos();

// Runs the messages there are now (posted, input, paints, due timers) without waiting, as the
// program's main loop would (dialog navigation included). Answers how many were handled; stops at
// WM_QUIT, which stays queued for the loop that owns it.
int PumpMessagesUntilIdle();

// Registered messages and clipboard formats share one table of names (0xC000 and up).
UINT RegisterWindowMessageW(LPCWSTR name);

// ---- Timers ----------------------------------------------------------------------------------------
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- Hooks (for the calling thread only) ---------------------------------------------------------------
// WH_GETMESSAGE sees every message a get/peek removes (lParam: the MSG, which it may rewrite);
// WH_CBT sees activation (HCBT_ACTIVATE), creation, destruction and focus changes;
// WH_MSGFILTER sees the messages of the modal loops (dialogs, message boxes, menus).
HHOOK SetWindowsHookExW(int hookType, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL CallMsgFilterW(MSG* msg, int code);

// ---- Keyboard and mouse state ------------------------------------------------------------------------------
// GetKeyState follows the messages taken from the queue (the state when the current message was
// typed); GetAsyncKeyState follows the input as it arrives. High bit: down; low bit: toggled.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// ---- Clock ------------------------------------------------------------------------------------------------
DWORD GetTickCount();
uint64_t GetTickCount64();
void Sleep(DWORD milliseconds);
BOOL MessageBeep(UINT type);
