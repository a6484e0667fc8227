#include "ui/framework/Application.h"

#include "core/ProgramRandom.h"
#include "core/TextConversion.h"
#include "platform/gtk/GtkDesktop.h"
#include "platform/window/Accelerator.h"
#include "platform/window/CommonControls.h"
#include "platform/window/Dialog.h"
#include "platform/window/Gdi.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "ui/framework/PlatformUtilities.h"
#include "ui/framework/WindowResourceBridge.h"

#include <cstdio>

namespace {

constexpr unsigned kAcceleratorTable = 128;
constexpr int kClassNameCapacity = 128;
constexpr char16_t kDefaultWindowClass[] = u"VM_DEFAULT_WINDOW_CLASSNAME";

CZR_Application* g_application = nullptr;
AppInitHook g_initHook = nullptr;
AppRunHook g_runHook = nullptr;
AppExitHook g_exitHook = nullptr;
HWND g_acceleratorTarget = nullptr;

CZR_Application::DesktopBackEnd DefaultDesktop()
{
    CZR_Application::DesktopBackEnd desktop;
    desktop.start = StartGtkBackend;
    desktop.stop = StopGtkBackend;
    return desktop;
}

CZR_Application::DesktopBackEnd g_desktop = DefaultDesktop();
// The desktop that Initialize started, to leave at the end of wWinMain.
void (*g_desktopToStop)() = nullptr;

bool IsEditClass(const char16_t* name)
{
    static constexpr char16_t kEdit[] = u"EDIT";
    int i = 0;
    for (; name[i] && kEdit[i]; ++i) {
        char16_t c = name[i];
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
        if (c != kEdit[i])
            return false;
    }
    return name[i] == 0 && kEdit[i] == 0;
}

bool IsKeyboardMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_CHAR || message == WM_SYSCHAR;
}

// The accelerator step of the loop; true when the message became a command.
bool TranslateProgramAccelerator(MSG& msg, HACCEL table)
{
    // Only keyboard messages can be accelerators: the rest skip the class lookup.
    if (!IsKeyboardMessage(msg.message))
        return false;
    char16_t className[kClassNameCapacity + 1] = {};
    if (!msg.hwnd || GetClassNameW(msg.hwnd, className, kClassNameCapacity + 1) <= 0)
        return false;
    if (IsEditClass(className)) {
        // The edit box keeps its own keys, and select-all, copy, paste and cut; only the other
        // Control combinations are the program's.
        if (msg.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0)
            return false;
        const WPARAM key = msg.wParam;
        if (key == 'A' || key == 'C' || key == 'V' || key == 'X')
            return false;
    }
    return TranslateAcceleratorW(g_acceleratorTarget, table, &msg) != 0;
}

bool NeedsQuotes(const std::u16string& argument)
{
    if (argument.empty())
        return true;
    for (char16_t c : argument)
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'"')
            return true;
    return false;
}

void AppendQuoted(std::u16string& line, const std::u16string& argument)
{
    if (!NeedsQuotes(argument)) {
        line += argument;
        return;
    }
    line += u'"';
    for (size_t i = 0;; ++i) {
        size_t backslashes = 0;
        while (i < argument.size() && argument[i] == u'\\') {
            ++backslashes;
            ++i;
        }
        if (i == argument.size()) {
            line.append(backslashes * 2, u'\\');
            break;
        }
        if (argument[i] == u'"') {
            line.append(backslashes * 2 + 1, u'\\');
            line += u'"';
        } else {
            line.append(backslashes, u'\\');
            line += argument[i];
        }
    }
    line += u'"';
}

} // namespace

CZR_Application::~CZR_Application() = default;

CZR_Application* CZR_Application::GetInstance()
{
    if (!g_application)
        g_application = new CZR_Application();
    return g_application;
}

void CZR_Application::ReleaseInstance()
{
    delete g_application;
    g_application = nullptr;
}

bool CZR_Application::Initialize()
{
    // COM has no counterpart here. The desktop takes its place as what must come up first.
    std::string message;
    if (g_desktop.start) {
        if (!g_desktop.start(message)) {
            std::fprintf(stderr, "%s\n",
                         message.empty() ? "Nubovant could not start its window system." : message.c_str());
            return false;
        }
        g_desktopToStop = g_desktop.stop;
    }
    InstallWindowResourceProviders();
    DefWindowProcW(nullptr, 0, 0, 0);
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_COOL_CLASSES | ICC_BAR_CLASSES;
    InitCommonControlsEx(&controls);
    // The template library's module and the ActiveX control host have no counterpart here.
    SeedProgramRandomFromSystem();
    RegisterDefaultWindowClass();
    if (!m_started) {
        OnStarted();
        m_started = this;
    }
    return true;
}

bool CZR_Application::OnStarted()
{
    return true;
}

bool CZR_Application::OnExtensionA()
{
    return true;
}

bool CZR_Application::OnExtensionB()
{
    return false;
}

void CZR_Application::SetHooks(AppInitHook init, AppRunHook run, AppExitHook exit)
{
    g_initHook = init;
    g_runHook = run;
    g_exitHook = exit;
}

void CZR_Application::ResetHooks()
{
    SetHooks(nullptr, nullptr, nullptr);
}

void CZR_Application::SetDesktopBackEnd(DesktopBackEnd backEnd)
{
    g_desktop = backEnd;
}

void CZR_Application::ResetDesktopBackEnd()
{
    g_desktop = DefaultDesktop();
}

int wWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int)
{
    const char16_t* line = commandLine ? commandLine : u"";
    CZR_Application* application = CZR_Application::GetInstance();
    int exitCode = 0;
    if (application->Initialize()) {
        if (g_initHook && g_initHook(line) && g_runHook)
            g_runHook(line);
    } else {
        exitCode = 1;
    }
    // The template library's module and COM have nothing to end here.
    if (g_exitHook)
        g_exitHook();
    ReleaseCachedWindowDCs();
    if (g_desktopToStop) {
        void (*stop)() = g_desktopToStop;
        g_desktopToStop = nullptr;
        stop();
    }
    CZR_Application::ReleaseInstance();
    return exitCode;
}

bool RegisterDefaultWindowClass()
{
    WNDCLASSEXW wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = ProgramResourceModule();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kDefaultWindowClass;
    return RegisterClassExW(&wc) != 0;
}

int RunMessageLoop()
{
    HACCEL table = LoadAcceleratorsW(ProgramResourceModule(), MAKEINTRESOURCEW(kAcceleratorTable));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        if (table && TranslateProgramAccelerator(msg, table))
            continue;
        // A dialog that is a child of another window navigates through its own window; a
        // top-level modeless dialog through the active window.
        HWND focus = GetFocus();
        HWND focusParent = focus ? GetParent(focus) : nullptr;
        if (focusParent && IsDialogMessageW(focusParent, &msg))
            continue;
        HWND active = GetActiveWindow();
        if (active && IsDialogMessageW(active, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (table)
        DestroyAcceleratorTable(table);
    return static_cast<int>(msg.wParam);
}

void SetAcceleratorTarget(HWND target)
{
    g_acceleratorTarget = target;
}

HWND GetAcceleratorTarget()
{
    return g_acceleratorTarget;
}

std::u16string BuildCommandLine(int argc, const char* const* argv)
{
    std::u16string line;
    for (int i = 1; i < argc && argv; ++i) {
        if (!argv[i])
            continue;
        if (!line.empty())
            line += u' ';
        AppendQuoted(line, Utf8ToUtf16(argv[i]));
    }
    return line;
}

std::vector<std::u16string> SplitCommandLine(const char16_t* commandLine)
{
    std::vector<std::u16string> arguments;
    if (!commandLine)
        return arguments;
    const std::u16string line(commandLine);
    size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i >= line.size())
            break;
        std::u16string argument;
        bool quoted = false;
        while (i < line.size()) {
            const char16_t c = line[i];
            if (!quoted && (c == u' ' || c == u'\t'))
                break;
            if (c == u'\\') {
                size_t backslashes = 0;
                while (i < line.size() && line[i] == u'\\') {
                    ++backslashes;
                    ++i;
                }
                if (i < line.size() && line[i] == u'"') {
                    argument.append(backslashes / 2, u'\\');
                    if (backslashes % 2) {
                        argument += u'"';
                        ++i;
                    }
                } else {
                    argument.append(backslashes, u'\\');
                }
                continue;
            }
            if (c == u'"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    argument += u'"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            argument += c;
            ++i;
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}
