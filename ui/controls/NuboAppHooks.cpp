// The program's start-up hooks as they stand until the main window is built: the splash screen,
// then a plain main window titled "Nubovant", and the message loop. The main window's part of the
// program replaces this file with its own hooks.

#include "ui/controls/NuboAppHooks.h"

#include "ui/controls/ControlDropListAccess.h"

#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Painting.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/controls/XAppSplashScreen.h"
#include "ui/framework/Application.h"
#include "ui/framework/WindowResourceBridge.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char16_t kMainWindowClass[] = u"NubovantMainWindow";
constexpr int kMainWindowWidth = 640;
constexpr int kMainWindowHeight = 480;
constexpr unsigned kInitInterfaceText = 441; // "Init Interface..."
// The splash stays up at least this long, so it is seen even when the main window is quick to build.
constexpr UINT kSplashShownMs = 1500;
constexpr UINT_PTR kSplashTimer = 1;

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreatePlainMainWindow()
{
    WNDCLASSEXW wc;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = ProgramResourceModule();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kMainWindowClass;
    WNDCLASSEXW existing;
    if (!GetClassInfoExW(wc.hInstance, kMainWindowClass, &existing) && !RegisterClassExW(&wc))
        return nullptr;
    return CreateWindowExW(WS_EX_APPWINDOW, kMainWindowClass, u"Nubovant", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, kMainWindowWidth, kMainWindowHeight, nullptr, nullptr, wc.hInstance, nullptr);
}

// The splash has been seen long enough: it goes, the main window comes.
void EndSplash(HWND mainWindow, UINT, UINT_PTR id, DWORD)
{
    KillTimer(mainWindow, id);
    if (CZR_XAppSplashScreen* splash = CZR_XAppSplashScreen::GetCurrent())
        if (HWND window = splash->GetWindow())
            DestroyWindow(window);
    ShowWindow(mainWindow, SW_SHOWNORMAL);
    UpdateWindow(mainWindow);
}

} // namespace

bool CZR_NuboAppInit(const char16_t*)
{
    InstallControlDropListAccess();
    return true;
}

void CZR_NuboAppRun(const char16_t* commandLine)
{
    std::vector<std::u16string> arguments = SplitCommandLine(commandLine);
    if (!arguments.empty())
        std::fprintf(stderr, "The user interface is not built yet; cannot open %s.\n",
                     Utf16ToUtf8(arguments.front()).c_str());

    CZR_XAppSplashScreen splash{XAppSplashInfo{}};
    if (splash.CreateModeless(kSplashTemplate, nullptr)) {
        ShowWindow(splash.GetWindow(), SW_SHOW);
        splash.ShowPicture();
        WideStringBuffer status(kInitInterfaceText);
        splash.SetStatusText(status.GetText());
    }

    HWND mainWindow = CreatePlainMainWindow();
    if (!mainWindow) {
        std::fprintf(stderr, "Nubovant could not create its main window.\n");
        return;
    }
    SetAcceleratorTarget(mainWindow);
    if (splash.GetWindow())
        SetTimer(mainWindow, kSplashTimer, kSplashShownMs, EndSplash);
    else
        EndSplash(mainWindow, 0, kSplashTimer, 0);
    RunMessageLoop();
    SetAcceleratorTarget(nullptr);
    if (IsWindow(mainWindow))
        DestroyWindow(mainWindow);
}

void CZR_NuboAppExit() {}
