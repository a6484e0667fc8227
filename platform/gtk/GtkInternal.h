#pragma once
// Shared by the .cpp files of the GTK back end; not for users of the back end. GTK types appear
// only as forward declarations, so this header stays light.

#include "platform/window/FileChooser.h"
#include "platform/window/WindowBackend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkIMContext GtkIMContext;
typedef struct _GdkCursor GdkCursor;

namespace nubogtk {

// UTF-16 to UTF-8 and back; unpaired surrogates and bad bytes become U+FFFD.
std::string Utf8(std::u16string_view text);
std::u16string Utf16(std::string_view text);

// A desktop widget shown over a child window of ours.
struct NativeChild {
    HWND host = nullptr;
    GtkWidget* widget = nullptr; // referenced by the back end
    RECT placed{}; // in the top-level window's coordinates
    bool shown = false;
};

// What the back end keeps for one top-level window of the window system.
struct TopLevel {
    HWND hwnd = nullptr;
    GtkWidget* window = nullptr; // null while embedded in another widget (a chooser's pane)
    GtkWidget* area = nullptr; // shows the window's surface and takes its input
    GtkWidget* overlay = nullptr; // holds the area and, over it, the native children
    std::vector<NativeChild> natives;
    GtkIMContext* im = nullptr;
    bool popup = false; // no frame, placed exactly (menus, drop-down lists, tool tips)
    bool resizable = false;
    RECT shown{}; // the content rectangle last read back from the desktop
    bool shownKnown = false;
    // How far the window manager's frame reaches beyond the content on each side, as it said
    // before the window was shown; asked once.
    RECT frame{};
    bool frameAsked = false;
};

class GtkBackend : public WindowBackend {
public:
    GtkBackend();
    ~GtkBackend() override;

    uint64_t NowMilliseconds() override;
    void Sleep(uint32_t milliseconds) override;
    void WaitForWork(const WaitRequest& request) override;
    void DispatchPendingEvents() override;
    SIZE ScreenSize() override;
    RECT WorkArea(HWND window) override;
    int SurfaceScale(HWND topLevel) override;

    void TopLevelCreated(HWND hwnd) override;
    void TopLevelDestroyed(HWND hwnd) override;
    void TopLevelShown(HWND hwnd, bool visible) override;
    void TopLevelGeometryChanged(HWND hwnd, const RECT& screenRect) override;
    void TopLevelTextChanged(HWND hwnd) override;
    void ActiveWindowChanged(HWND hwnd) override;
    void SurfaceChanged(HWND topLevel, const RECT& area) override;
    void CursorShapeChanged(HCURSOR cursor) override;
    void CaptureChanged(HWND hwnd) override;
    void CursorMoved(POINT screen) override;
    void Beep() override;
    void ClipboardChanged() override;
    bool CanHostNativeChildren() override { return true; }
    bool AttachNativeChild(HWND host, void* widget) override;
    void DetachNativeChild(HWND host) override;
    // Follows the host windows of the native children: their place, size and visibility.
    void PlaceNativeChildren(TopLevel& t);

    bool OnGtkThread() const { return std::this_thread::get_id() == m_thread; }
    TopLevel* Find(HWND hwnd);
    // The next top-level created becomes a bare drawing area for another widget to hold.
    void EmbedNextTopLevel(bool on = true) { m_embedNext = on; }
    // Reads the position and size the desktop gave a window back into the window system.
    void SyncGeometry(HWND hwnd);
    int ScaleOf(HWND hwnd);
    // Releases every key this back end pressed and has not released (the window lost the keyboard).
    void ReleaseHeldKeys();
    void DestroyAll();

    // Keyboard and input-method state of the key being handled.
    std::set<int> heldKeys;
    bool inKeyFilter = false;
    std::string pendingCommit;

private:
    void PlainWait(const WaitRequest& request);
    void ApplyGeometry(TopLevel& t, const RECT& rect);
    GdkCursor* CursorFor(HCURSOR cursor);

    std::thread::id m_thread;
    std::map<HWND, std::unique_ptr<TopLevel>> m_windows;
    std::map<unsigned, GdkCursor*> m_cursors;
    HCURSOR m_cursor = nullptr;
    bool m_embedNext = false;
    int m_syncing = 0;
    HWND m_grabbed = nullptr;
};

// The running back end, or null (also on other threads than the one GTK runs on).
GtkBackend* Backend();

// The margins of the frame the window manager draws around a top-level GTK window (its
// _NET_FRAME_EXTENTS), asked of the manager when the window is not shown yet; false without a
// window manager that frames windows.
bool WindowManagerFrameExtents(GtkWidget* window, RECT& margins);

// Keys: the virtual key of a GDK key value (0: none), and of a key event's hardware key code when
// its key value has none (a letter key on a non-Latin layout still gives its letter's key).
int VirtualKeyForKeyval(unsigned keyval);
int VirtualKeyForKeycode(unsigned hardwareKeycode);
// Sends typed text (an input method's commit) as characters on VK_PACKET.
void InjectText(std::string_view utf8);

// Clipboard mirror (GtkClipboard.cpp).
void ClipboardStart();
void ClipboardPublish();
void ClipboardStop();

// The file chooser presenter (GtkFileChooser.cpp).
std::unique_ptr<FileChooserPresenter> MakeChooserPresenter();
// Puts the GTK colour chooser behind ChooseColorW, or takes it away.
void InstallColorChooser(bool install);
// Puts GTK's print dialog behind Print Setup, or takes it away (GtkPrintSetup.cpp).
void InstallPrintSetup(bool install);
// Puts GTK's print dialog behind RunSystemPrintDialog, or takes it away (GtkPrintDialog.cpp).
void InstallPrintDialog(bool install);
// Accessibility (GtkAccessible.cpp): a drawing area whose accessible shows the window's controls
// to assistive programs, and the calls that keep what it shows current.
GtkWidget* NewAccessibleArea(HWND topLevel);
void AccessibleWindowChanged(HWND topLevel);
void AccessibleWindowGone(HWND topLevel);

bool AnswerRunningChooser(const std::vector<std::u16string>& paths, bool accept);

} // namespace nubogtk
