// The start-up on the desktop with a placeholder main window.

#include "platform/gtk/DesktopSession.h"

#include "platform/gtk/GtkDesktop.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"

#include <cstdio>
#include <string>

namespace {

constexpr char16_t kMainWindowClass[] = u"NubovantMainWindow";
constexpr int kMainWindowWidth = 640;
constexpr int kMainWindowHeight = 480;

// Closing the window reaches WM_DESTROY through the default handling. The quit message posted
// there ends the loop in RunDesktopSession; without it the process would go on with no window.
LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

int RunDesktopSession(int argc, char** argv)
{
    std::string message;
    // The backend has to be up before the first window call; on failure there is nothing to stop.
    if (!StartGtkBackend(message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    if (argc > 1)
        std::fprintf(stderr, "The user interface is not built yet; cannot open %s.\n", argv[1]);

    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Win32 takes a system colour index plus one as a class brush, so that index 0 is not mistaken
    // for no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kMainWindowClass;
    HWND main = nullptr;
    if (RegisterClassExW(&wc))
        main = CreateWindowExW(WS_EX_APPWINDOW, kMainWindowClass, u"Nubovant", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, kMainWindowWidth, kMainWindowHeight, nullptr, nullptr, instance, nullptr);
    // Null after a failed registration as well as a failed creation.
    if (!main) {
        std::fprintf(stderr, "Nubovant could not create its main window.\n");
        StopGtkBackend();
        return 1;
    }
    ShowWindow(main, SW_SHOWNORMAL);
    UpdateWindow(main);

    MSG msg;
    int exitCode = 0;
    for (;;) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // Zero means the quit message, whose wParam carries the value given to PostQuitMessage.
        if (!got) {
            exitCode = static_cast<int>(msg.wParam);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // After a normal close the window is already gone; one that outlived the loop is destroyed
    // while the backend still runs.
    if (IsWindow(main))
        DestroyWindow(main);
    StopGtkBackend();
    return exitCode;
}
