#pragma once
// The desktop back end of the window system, over GTK 3.
//
// Each top-level window of the window system becomes a GTK window whose drawing area shows the
// window's surface (scaled on HiDPI screens) and feeds pointer, wheel, key and input-method text
// back as window-system input. The window system's clipboard mirrors the desktop's clipboard,
// cursors follow SetCursor, and the file choosers are GTK's, with the program's preview pane
// beside the file list. Waiting for work waits on GLib's main context together with the window
// system's wake-up descriptor, its socket descriptors and its timers.
//
// GTK belongs to the thread that starts the back end, which is then the user-interface thread.
// Windows of other threads stay off screen.

#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY).
bool DesktopDisplayNamed();

// Opens GTK on the display and installs the back end (once per process; later calls answer the
// first outcome). False, with a message for the user, when there is no display or it cannot be
// opened.
[[nodiscard]] bool StartGtkBackend(std::string& message);
bool GtkBackendRunning();

// Leaves the desktop: hands the clipboard's contents to the desktop's clipboard manager so they
// outlive the program, closes the GTK windows and puts a headless back end in place. The display
// connection stays open until the process ends; StartGtkBackend brings the back end back.
void StopGtkBackend();

// The scale between the window system's pixels and the screen's (2 on a HiDPI screen); 1 for a
// window the back end does not show.
int GtkWindowScale(HWND topLevel);

// The whole screen as the display server shows it.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, rows top to bottom

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};
[[nodiscard]] bool CaptureScreen(ScreenImage& image);
[[nodiscard]] bool WriteScreenPng(const std::string& utf8Path);

// Tests: answers the file chooser that is up as its user would (choosing the paths and
// confirming, or cancelling); false when no chooser is up. Several files are chosen the way a
// user selects everything in a folder, so they must be all the files the chosen type shows there.
bool AnswerFileChooserForTesting(const std::vector<std::u16string>& paths, bool accept);
