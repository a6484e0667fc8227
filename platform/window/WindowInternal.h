#pragma once
// Internal records of the window system, shared by its .cpp files. Not for users of the layer.

#include "platform/window/HandleTable.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/WindowTypes.h"

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;

namespace winsys {

struct ThreadState;

struct WindowClass {
    std::u16string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtraBytes = 0;
    int windowExtraBytes = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::vector<uint8_t> classExtra;
};

struct SubclassEntry {
    SUBCLASSPROC proc = nullptr;
    UINT_PTR id = 0;
    DWORD_PTR refData = 0;
    bool removed = false;
};

struct DialogState {
    unsigned templateId = 0;
    int baseUnitX = 6;
    int baseUnitY = 13;
    HFONT font = nullptr;
    bool ownsFont = false;
    HWND savedFocus = nullptr;
    int defaultId = IDOK;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    bool commandHandled = false;
    std::function<bool(MSG&)> filter;
    // When the dialog came up, and whether Return and Escape went down while it had them: a
    // press from before it came up, or the repeats of a key held down since, belong to the
    // window that had the keyboard then and answer nothing here.
    DWORD createdAt = 0;
    bool returnDownHere = false;
    bool escapeDownHere = false;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    std::shared_ptr<ThreadState> thread;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string text;
    RECT rect; // window rectangle: in the parent's client coordinates, screen for top-levels
    RECT normalRect; // restored rectangle of a minimised or maximised top-level window
    int showState = SW_SHOWNORMAL;
    Window* parent = nullptr; // null for top-level and parked windows
    HWND owner = nullptr;
    bool parked = false;
    std::vector<Window*> children; // z-order, topmost first (creation order for dialog controls)
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr;
    std::vector<uint8_t> extra;
    std::map<std::u16string, HANDLE> props;
    std::vector<SubclassEntry> subclasses; // newest first
    WNDPROC procBeforeSubclass = nullptr;
    std::unique_ptr<DialogState> dialog;

    // Painting. The update region is in client coordinates.
    cairo_region_t* update = nullptr;
    bool erasePending = false;
    bool frameDirty = false;
    bool paintingNow = false;
    bool beganPaint = false;
    cairo_surface_t* surface = nullptr; // top-level windows only

    bool destroying = false;
    bool creationDone = false;

    ~Window();
};

struct QueueEntry {
    enum class Kind { Posted, Mouse, Key, Wake } kind = Kind::Posted;
    MSG msg;
    // Mouse: the button message before routing (WM_LBUTTONDOWN ... with screen point in msg.pt).
    // Key: key message with wParam the virtual key and lParam its flags; target chosen on removal.
    uint64_t socketKey = 0; // socket notifications re-arm when taken
};

struct SentEntry {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::promise<LRESULT> result;
};

struct TimerRecord {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    uint64_t due = 0;
    uint64_t sequence = 0;
    TIMERPROC proc = nullptr;
};

struct HookRecord {
    HHOOK handle = nullptr;
    int type = 0;
    HOOKPROC proc = nullptr;
};

struct SocketWatch {
    int fd = -1;
    HWND hwnd = nullptr;
    UINT message = 0;
    long events = 0;
    long pending = 0; // events posted and not yet taken from the queue
    bool closeSent = false;
    bool connectSent = false;
    bool writeSent = false;
    bool readArmed = true;
    int lastAvailable = 0;
    uint64_t key = 0;
};

struct ThreadState {
    DWORD id = 0;
    std::thread::id threadId;
    int wakeFd = -1;

    // Shared with other threads (posting, sending): guarded by mutex.
    std::mutex mutex;
    std::deque<QueueEntry> queue;
    std::deque<std::shared_ptr<SentEntry>> incomingSent;
    bool quitPosted = false;
    int quitCode = 0;

    // The thread's own state.
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    std::vector<TimerRecord> timers;
    uint64_t timerSequence = 0;
    UINT_PTR nextTimerId = 0x7FFF0000;
    std::vector<HookRecord> hooks; // newest first
    MSG lastMessage;
    std::vector<SocketWatch> sockets;
    uint64_t nextSocketKey = 1;

    // Mouse tracking.
    HWND mouseWindow = nullptr;
    HWND leaveTracked = nullptr;
    HWND hoverTracked = nullptr;
    DWORD hoverTime = 400;
    uint64_t hoverSince = 0;
    bool hoverSent = false;
    HWND lastClickWindow = nullptr;
    UINT lastClickMessage = 0;
    uint64_t lastClickTime = 0;
    POINT lastClickPoint;
    bool lastClickWasDouble = false;

    int modalDepth = 0;

    ~ThreadState();
};

// ---- Registry of windows and threads ----
HandleTable<Window>& Windows();
Window* FromHandle(HWND hwnd); // null when invalid
std::shared_ptr<Window> Pin(HWND hwnd); // keeps the record alive across a call
ThreadState& CurrentThread();
std::shared_ptr<ThreadState> CurrentThreadShared();
std::shared_ptr<ThreadState> ThreadById(DWORD id);
std::vector<Window*>& TopLevels(); // shown tree roots, front to back
void WakeThread(ThreadState& thread);

// ---- Classes (WindowClasses.cpp) ----
std::shared_ptr<WindowClass> FindClass(LPCWSTR name); // by name or atom; null when none
// Pointer-sized values in a class's or window's extra bytes; false outside them.
bool ReadExtra(const std::vector<uint8_t>& bytes, int index, LONG_PTR& value);
bool WriteExtra(std::vector<uint8_t>& bytes, int index, LONG_PTR value);
void ResetClasses();

// ---- Tree helpers ----
Window* Root(Window* w); // the top-level (or parked) ancestor
bool IsVisibleChain(const Window* w); // visible and every ancestor visible, not parked
bool IsEnabledChain(const Window* w);
bool IsDescendant(const Window* ancestor, const Window* w);
RECT ClientRectInWindow(const Window* w); // client area in window coordinates
POINT ClientOriginScreen(const Window* w);
POINT WindowOriginSurface(const Window* w); // window rect origin in the root surface
POINT ClientOriginSurface(const Window* w);
int MenuBarHeight(const Window* w);
int BorderWidth(const Window* w);
Window* HitTest(POINT screen, LRESULT* hitCode);

// Top-level z-order: topmost windows stay in front of the others.
void InsertTopLevelFront(Window* w);
void InsertTopLevelBack(Window* w);
void InsertTopLevelAfter(Window* w, Window* after); // nothing when after is not a listed top-level
void BringTopLevelToFront(Window* w, int depth = 0);
Window* NextActivationCandidate(Window* leaving);
// Takes the window out of its parent's children, or out of the top-level list.
void DetachFromParent(Window* w);
// WM_SIZE and WM_MOVE with the window's current client size and position.
void SendSizeAndMove(Window* w);
// Sets or clears WS_VISIBLE with what follows: the surface, the backend, repainting, focus.
void ApplyShow(Window* w, bool show);

// ---- Queue ----
void PostInputEntry(const QueueEntry& entry);
bool PostSocketNote(ThreadState& ts, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint64_t key);

// ---- Procedures ----
LRESULT CallProcedure(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam);
bool HasHooks(int type);

// ---- Focus and activation (Focus.cpp) ----
void ActivateWindow(Window* top, WORD how);
void OnWindowDestroying(Window* w);
void OnWindowHidden(Window* w);
void OnWindowDisabled(Window* w);
void UpdateDefaultButton(HWND newFocus);

// ---- Painting (Painting.cpp) ----
void InvalidateWindowArea(Window* w, const RECT* clientRect, bool erase, bool children);
void ExposeSurfaceArea(Window* root, const RECT& surfaceArea);
void ExposeWindowRect(Window* w); // the area the window covers, e.g. before hiding it
bool NeedsPaint(const Window* w);
void ReleaseSurface(Window* w);
void ResizeSurface(Window* root);
void NotifySurfaceChanged(Window* root, const RECT& area);
cairo_region_t* VisibleClientRegion(const Window* w); // surface coordinates; caller destroys
void ValidateAfterUnhandledPaint(Window* w);

// ---- Dialogs (Dialog.cpp) ----
LRESULT DialogDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs a modal loop for a dialog created modeless; disables the owner while it runs.
INT_PTR RunModalDialogLoop(HWND dialog, HWND owner, int filterCode, bool announce);
Window* NearestDialog(Window* w);

// ---- Menus (Menu.cpp) ----
void PaintMenuBar(Window* w);
bool MenuBarHit(Window* top, POINT screen);
void TrackMenuBar(Window* top, POINT screen);
bool MenuBarMnemonic(Window* top, char16_t ch);
bool MenuBarOpenFirst(Window* top);
void DestroyWindowMenu(Window* w);

// ---- Caret (Caret.cpp) ----
void CaretBeforePaint(HWND hwnd);
void CaretAfterPaint(HWND hwnd);
void CaretWindowDestroyed(HWND hwnd);
void CaretTick();
uint64_t CaretNextBlink();

// ---- Sockets (SocketNotify.cpp) ----
void PollSockets(ThreadState& ts);
void SocketMessageTaken(ThreadState& ts, uint64_t key, long events);
void SocketWindowDestroyed(ThreadState& ts, HWND hwnd);

// ---- Input (Input.cpp) ----
// Routes an input entry taken from the queue: fills msg.hwnd and the client coordinates, runs
// mouse activation, cursor setting, double clicks and leave tracking. False: the input is dropped.
bool RouteInput(ThreadState& ts, QueueEntry& entry, bool commit);
void ApplyToSyncKeyState(const MSG& msg);
void CheckHover(ThreadState& ts);
char16_t CharacterForKey(int vk, bool shift, bool capsLock, bool control);

// ---- Text ----
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

// ---- Built-in controls (ControlSupport.h has what the controls share) ----
// Registers the standard and common control classes.
void RegisterControlClasses();
// The scroll bars in a window's frame: drawn with the frame, tracked on a press in them.
void PaintWindowScrollBars(HWND hwnd, HDC windowDC);
void TrackWindowScrollBar(HWND hwnd, LRESULT hitCode, POINT screen);
void ScrollBarsWindowDestroyed(HWND hwnd);

// ---- Misc ----
void RegisterBuiltinClasses();
void RegisterDialogClass();
void RegisterMenuClass();
HBRUSH ClassBackgroundBrush(HBRUSH background); // maps COLOR_x + 1 values to system brushes
void ResetMenus();
void ResetClipboard();
void ResetCaret();
void ResetInput();

// The table of registered message and clipboard-format names (ids from 0xC000).
UINT FindRegisteredName(std::u16string_view name); // 0 when not registered
std::u16string RegisteredName(UINT id); // empty when not registered

} // namespace winsys
