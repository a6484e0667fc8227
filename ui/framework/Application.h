#pragma once
// The process entry of the program and the one message loop of its user-interface thread.
//
// The framework owns the order of start-up and shutdown; what the program does at each stage it
// leaves to three hooks that the main window's part of the program supplies and the process entry
// installs (SetHooks): the init hook (data folders, install configuration, cutter catalogue,
// preferences), the run hook (splash screen, main window, the command line, and RunMessageLoop)
// and the exit hook (updater, global lists). The init hook runs before any window of the program
// exists and answers whether the program can run; the run hook builds the main window, makes it
// the accelerator target and runs RunMessageLoop; the exit hook runs after the loop has ended.
//
// wWinMain: the application object; Initialize (the desktop back end starts here: without a
// display the program says so and ends with exit code 1); the init hook; the run hook only when
// init answered true; the exit hook on every path, also when Initialize or init failed; then the
// application object goes. Exit code 0 except when the desktop could not start.
//
// Everything here runs on the thread that entered wWinMain.

#include "platform/window/WindowTypes.h"

#include <string>
#include <vector>

using AppInitHook = bool (*)(const char16_t* commandLine);
using AppRunHook = void (*)(const char16_t* commandLine);
using AppExitHook = void (*)();

class CZR_Application {
public:
    // What starts the desktop (false with a message for the user) and what leaves it again.
    struct DesktopBackEnd {
        bool (*start)(std::string& message) = nullptr;
        void (*stop)() = nullptr;
    };

    CZR_Application(const CZR_Application&) = delete;
    CZR_Application& operator=(const CZR_Application&) = delete;
    virtual ~CZR_Application();

    // The one application object, made on first use.
    static CZR_Application* GetInstance();
    // Destroys the object; the next GetInstance makes a new one.
    static void ReleaseInstance();

    // Platform start-up: the desktop back end, the program's resources for the window system, the
    // common controls, the program-wide random generator, the default window class, and once per
    // object OnStarted. False when the desktop cannot start (the message is on standard error).
    bool Initialize();

    // Extension points: OnStarted runs once, from the first Initialize, its answer unused.
    virtual bool OnStarted();
    virtual bool OnExtensionA();
    virtual bool OnExtensionB();

    // The hooks wWinMain calls; a missing init hook refuses, missing run and exit hooks do nothing.
    static void SetHooks(AppInitHook init, AppRunHook run, AppExitHook exit);
    static void ResetHooks();
    // The desktop: GTK unless replaced (tests run headless).
    static void SetDesktopBackEnd(DesktopBackEnd backEnd);
    static void ResetDesktopBackEnd();

protected:
    CZR_Application() = default;

private:
    // Set by the first Initialize.
    CZR_Application* m_started = nullptr;
};

// The process entry; commandLine holds the arguments after the program's name (BuildCommandLine).
int wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);

// The class "VM_DEFAULT_WINDOW_CLASSNAME" (default procedure, arrow cursor, black background).
bool RegisterDefaultWindowClass();

// Runs the messages of the user-interface thread until WM_QUIT, translating the keyboard
// accelerators of table 128 to the accelerator target (except, inside edit boxes, everything but
// Control combinations other than Ctrl+A, C, V and X, which the edit box keeps) and giving the
// dialog under the focus, then the active window, its keyboard navigation. Answers WM_QUIT's code.
int RunMessageLoop();
// The window accelerators are translated to: the main window, set by the run hook.
void SetAcceleratorTarget(HWND target);
HWND GetAcceleratorTarget();

// The arguments after the program's name as one command line, each quoted so SplitCommandLine
// gives it back exactly (spaces, quotes and backslashes included). UTF-8 arguments.
std::u16string BuildCommandLine(int argc, const char* const* argv);
// The arguments of a command line, by the quoting rules of BuildCommandLine.
std::vector<std::u16string> SplitCommandLine(const char16_t* commandLine);
