#pragma once
// The interface between the window system and what shows its windows. The window system keeps
// every window's state and pixels itself (each top-level window paints into its own cairo
// surface); a back end shows those surfaces, feeds input back through Input.h, supplies the clock
// and waits for events. Two back ends plug in here: headless (HeadlessBackend.h, windows live in
// memory, input and time are scripted) and a desktop back end over GTK (a later addition).

#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct WaitRequest {
    // The calling thread's wake-up descriptor: readable when another thread posted to its queue.
    int wakeFd = -1;
    // Descriptors whose readiness becomes window messages (socket notifications), with poll events.
    std::vector<int> fds;
    std::vector<short> events;
    // When the earliest timer of the thread is due, in the back end's clock; 0 when there is none.
    uint64_t nextTimerDue = 0;
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // ---- Time ----
    virtual uint64_t NowMilliseconds() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;

    // Blocks until there may be something to do: input arrived, the wake descriptor or one of the
    // descriptors became ready, or the next timer is due. May return early; the caller re-checks.
    virtual void WaitForWork(const WaitRequest& request) = 0;

    // Handles, without waiting, the desktop events already there, so their input reaches the queue
    // and the desktop's repaints happen. PeekMessageW calls it before looking at the queue, so a
    // loop that only peeks (a progress dialog pumped while working) stays alive on the desktop.
    // Called often: cheap and bounded, and a no-op when called from inside the back end's own
    // event handling. Back ends without a desktop have nothing to do.
    virtual void DispatchPendingEvents() {}

    // ---- Screen ----
    virtual SIZE ScreenSize() = 0;
    // Where the program may place a top-level window's own rectangle so that the frame the desktop
    // draws around it (title bar, borders) stays in the work area of the window's monitor (panels
    // and docks left out). Without a desktop: the whole screen.
    virtual RECT WorkArea(HWND /*window*/)
    {
        const SIZE screen = ScreenSize();
        return RECT{0, 0, screen.cx, screen.cy};
    }

    // ---- Top-level windows (the back end shows them; pixels come from their surfaces) ----
    // Screen pixels per window pixel of a top-level window (2 on a HiDPI screen): its surface holds
    // that many device pixels per unit, so text and lines are drawn at the screen's resolution.
    virtual int SurfaceScale(HWND /*topLevel*/) { return 1; }
    virtual void TopLevelCreated(HWND) {}
    virtual void TopLevelDestroyed(HWND) {}
    virtual void TopLevelShown(HWND, bool /*visible*/) {}
    virtual void TopLevelGeometryChanged(HWND, const RECT& /*screenRect*/) {}
    virtual void TopLevelTextChanged(HWND) {}
    virtual void ActiveWindowChanged(HWND) {}
    // Pixels of a top-level surface changed (area in the surface's coordinates): show them now.
    virtual void SurfaceChanged(HWND /*topLevel*/, const RECT& /*area*/) {}

    // ---- Pointer ----
    virtual void CursorShapeChanged(HCURSOR) {}
    virtual void CaptureChanged(HWND) {}
    virtual void CursorMoved(POINT) {}
    virtual void Beep() {}

    // ---- Clipboard: the window system keeps the contents; a desktop back end mirrors them ----
    virtual void ClipboardChanged() {}

    // ---- Modal runs, for scripted answers ----
    // A modal dialog is up and about to run its loop (template number 0 for templates built in memory).
    virtual void ModalDialogStarted(HWND /*dialog*/, unsigned /*templateId*/) {}
    // A message box is up (its buttons carry the IDOK... ids) and about to run its loop.
    virtual void MessageBoxStarted(HWND /*box*/, std::u16string_view /*text*/, std::u16string_view /*caption*/,
                                   UINT /*style*/)
    {
    }
    // A chooser (file, folder, colour) asks for a scripted answer before showing itself; the
    // headless back end answers from its script, a desktop back end shows the real chooser.
    virtual bool ScriptedChooserAnswer(std::u16string_view /*key*/, std::vector<std::u16string>& /*answer*/)
    {
        return false;
    }

    // ---- Native children: a widget of the desktop's toolkit (a GtkWidget* on GTK) shown over a
    // child window of ours, at its rectangle, moved, resized and hidden with it ----
    virtual bool CanHostNativeChildren() { return false; }
    // False when the back end cannot show it there (no desktop, host not on a shown top level).
    // The back end holds its own reference to the widget until it is detached or the top-level
    // window goes.
    virtual bool AttachNativeChild(HWND /*host*/, void* /*widget*/) { return false; }
    virtual void DetachNativeChild(HWND /*host*/) {}
};

// The pixels of a top-level window for a back end to show (RGB24, the window's size); null for
// other windows. Valid until the window is resized or destroyed.
typedef struct _cairo_surface cairo_surface_t;
cairo_surface_t* TopLevelSurface(HWND topLevel);
// The back end's SurfaceScale of a top-level window changed (moved to another monitor): its
// surface is made again at the new scale and the whole window repainted.
void TopLevelScaleChanged(HWND topLevel);
// Device pixels per unit of a surface (its cairo device scale, at least 1).
int SurfaceScale(cairo_surface_t* surface);

// The back end in use. Until one is installed a headless back end is created on first use.
WindowBackend& GetWindowBackend();
// Installs a back end (taking ownership); windows that exist keep their state.
void SetWindowBackend(std::unique_ptr<WindowBackend> backend);
