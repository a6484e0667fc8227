#pragma once
// Shared by the GTK back-end tests: a private X server (Xvfb) started once per test process on a
// free display, child processes run with argument vectors and bounded waits, and a message pump
// that gives up after a while instead of hanging when the display misbehaves.

#include "platform/window/WindowTypes.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gtktest {

// The private folder of this test process (XDG folders and TMPDIR point into it).
const std::string& PrivateFolder();

// Starts Xvfb on first use and points DISPLAY at it. False, with the reason, when it cannot start.
bool EnsureXServer(std::string& reason);
// The screen ("WIDTHxHEIGHTxDEPTH") the X server gets when it starts; false, with the reason, when
// it already runs with another (each ctest test is a process of its own, so each may choose).
bool UseScreenGeometry(const std::string& geometry, std::string& reason);
// The display name of the private X server (":N"), empty when none runs.
const std::string& XDisplayName();

// Starts the X server and the GTK back end on it, with the window system cleared; false with the
// reason for skipping when there is no X server to be had.
bool EnsureDesktop(std::string& reason);

#define NUBO_REQUIRE_DESKTOP()                                                                                         \
    do {                                                                                                               \
        std::string nuboSkipReason;                                                                                    \
        if (!::gtktest::EnsureDesktop(nuboSkipReason))                                                                 \
            GTEST_SKIP() << "No X server for the GTK tests: " << nuboSkipReason;                                       \
    } while (0)

// A child process with its standard output and error collected.
struct Child {
    pid_t pid = -1;
    int outFd = -1;
    std::string output;
    int exitCode = -1;
    bool exited = false;
};

// Starts a program (looked up in PATH) with an argument vector. Environment entries given as
// "NAME=value" are added or replaced; "NAME" alone is removed.
bool StartChild(const std::vector<std::string>& argv, Child& child, const std::vector<std::string>& environment = {});
// Non-blocking: collects output and answers whether the child has ended.
bool ChildEnded(Child& child);
// Waits at most timeoutMs (pumping the window system's messages when pump is set); a child still
// running then is killed. The exit code, or -1 when it had to be killed or died of a signal.
int WaitChild(Child& child, int timeoutMs, bool pump = false);
// StartChild and WaitChild in one.
int RunChild(const std::vector<std::string>& argv, int timeoutMs, std::string* output = nullptr,
             const std::vector<std::string>& environment = {}, bool pump = false);

// A copy of the test program started as the clipboard test's peer plays the other program and
// runs no tests: true, with the peer's exit code, when this process is that peer.
bool RunClipboardPeerIfAsked(int& exitCode);
// Another such peer, registered by a test file from a static initializer: the runner answers true,
// with the peer's exit code, when its environment asks this process to be that peer.
bool AddPeerRunner(bool (*runIfAsked)(int& exitCode));

// Registers a window class of the test (the arrow cursor, the given background); true when it exists.
bool RegisterTestClass(const char16_t* name, WNDPROC proc, HBRUSH background = nullptr);
// A top-level window of such a class.
HWND CreateTestWindow(const char16_t* className, DWORD style, int x, int y, int width, int height);

// The screen's pixel at a client point of a window, as a COLORREF (CLR_INVALID when unknown).
COLORREF ScreenPixelOf(HWND hwnd, int x, int y);

// Runs the window system's messages until done answers true or the time is up; true when done.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
// Runs the window system's messages for a while.
void PumpFor(int milliseconds);

// The program's own message loop, with its keyboard accelerators aimed at window, until done holds
// or the time is up; keys typed meanwhile by xdotool reach the window as a user's would. True when
// done held.
bool RunProgramLoopUntil(HWND window, std::function<bool()> done, int timeoutMs);

} // namespace gtktest
