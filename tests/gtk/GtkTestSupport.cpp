// The private folders, the private X server, child processes and the bounded message pump.

#include "GtkTestSupport.h"

#include "platform/gtk/GtkDesktop.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "ui/framework/Application.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace gtktest {

namespace {

// Generous bounds: a loaded CI machine is slow, a broken X server must still not hang the run.
constexpr int kXStartTimeoutMs = 15000;
constexpr int kXStopTimeoutMs = 5000;
constexpr char kScreenGeometry[] = "1280x1024x24";
// The screen the X server of this process has, or gets when it starts.
std::string g_screen = kScreenGeometry;

std::string g_folder;
std::string g_display;
pid_t g_xPid = -1;
bool g_xTried = false;
std::string g_xReason;

std::string FindInPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

bool WaitForExit(pid_t pid, int timeoutMs, int* status)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pid_t r = waitpid(pid, status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void StopXServer()
{
    if (g_xPid <= 0)
        return;
    kill(g_xPid, SIGTERM);
    int status = 0;
    if (!WaitForExit(g_xPid, kXStopTimeoutMs, &status)) {
        kill(g_xPid, SIGKILL);
        WaitForExit(g_xPid, kXStopTimeoutMs, &status);
    }
    g_xPid = -1;
    g_display.clear();
}

std::vector<bool (*)(int&)>& PeerRunners()
{
    static std::vector<bool (*)(int&)> runners;
    return runners;
}

class GtkTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (int code = 0; RunClipboardPeerIfAsked(code))
            std::exit(code);
        for (bool (*runner)(int&) : PeerRunners())
            if (int code = 0; runner(code))
                std::exit(code);
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/nubo-gtk-tests-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return;
        g_folder = pattern;
        for (const char* name :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            std::string dir = g_folder + "/" + name;
            std::filesystem::create_directories(dir);
            std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
            setenv(name, dir.c_str(), 1);
        }
        setenv("HOME", g_folder.c_str(), 1);
        setenv("TMPDIR", g_folder.c_str(), 1);
        // GTK on a bare X server: no session bus, no settings daemon, no accessibility bus, no
        // virtual file systems; nothing is started on the side and nothing waits for a timeout.
        std::string noBus = "unix:path=" + g_folder + "/no-session-bus";
        setenv("DBUS_SESSION_BUS_ADDRESS", noBus.c_str(), 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GIO_USE_VFS", "local", 1);
        setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
        setenv("GDK_BACKEND", "x11", 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("DISPLAY");
    }

    void TearDown() override
    {
        // The display connection closes before its server goes away.
        StopGtkBackend();
        StopXServer();
        std::error_code ignored;
        if (!g_folder.empty())
            std::filesystem::remove_all(g_folder, ignored);
    }
};

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new GtkTestEnvironment);

std::vector<char*> MakeEnvironment(const std::vector<std::string>& changes, std::vector<std::string>& storage)
{
    storage.clear();
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& c : changes)
            if (c.substr(0, c.find('=')) == name)
                replaced = true;
        if (!replaced)
            storage.push_back(entry);
    }
    for (const std::string& c : changes)
        if (c.find('=') != std::string::npos)
            storage.push_back(c);
    std::vector<char*> out;
    for (std::string& s : storage)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

void Drain(Child& child)
{
    if (child.outFd < 0)
        return;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(child.outFd, buffer, sizeof(buffer));
        if (n > 0) {
            child.output.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) {
            close(child.outFd);
            child.outFd = -1;
        }
        return;
    }
}

} // namespace

bool AddPeerRunner(bool (*runIfAsked)(int& exitCode))
{
    PeerRunners().push_back(runIfAsked);
    return true;
}

const std::string& PrivateFolder()
{
    return g_folder;
}

bool UseScreenGeometry(const std::string& geometry, std::string& reason)
{
    if (g_xTried && geometry != g_screen) {
        reason = "the X server of this test process already runs with a " + g_screen +
                 " screen (run the test on its own, as ctest does)";
        return false;
    }
    g_screen = geometry;
    return true;
}

const std::string& XDisplayName()
{
    return g_display;
}

bool EnsureXServer(std::string& reason)
{
    if (g_xTried) {
        reason = g_xReason;
        return !g_display.empty();
    }
    g_xTried = true;
    std::string xvfb = FindInPath("Xvfb");
    if (xvfb.empty()) {
        g_xReason = reason = "Xvfb is not installed";
        return false;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        g_xReason = reason = "no pipe for Xvfb";
        return false;
    }
    // Everything the child needs is made before fork: between fork and exec nothing allocates.
    std::string fdText = std::to_string(fds[1]);
    std::string logPath = g_folder.empty() ? std::string("/dev/null") : g_folder + "/Xvfb.log";
    std::vector<std::string> args = {"Xvfb", "-displayfd", fdText, "-screen", "0", g_screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The server goes with this process, also when a test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        fcntl(fds[1], F_SETFD, 0);
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        int null = open("/dev/null", O_RDONLY);
        if (null >= 0)
            dup2(null, 0);
        execv(xvfb.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        g_xReason = reason = "cannot start Xvfb";
        return false;
    }
    g_xPid = pid;
    // Xvfb writes the display number it took once it accepts connections.
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kXStartTimeoutMs);
    while (number.find('\n') == std::string::npos) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0)
            break;
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, left) <= 0)
            break;
        char buffer[32];
        ssize_t n = read(fds[0], buffer, sizeof(buffer));
        if (n <= 0)
            break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
        number.pop_back();
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        StopXServer();
        g_xReason = reason = "Xvfb did not start (see " + logPath + ")";
        return false;
    }
    g_display = ":" + number;
    setenv("DISPLAY", g_display.c_str(), 1);
    return true;
}

bool EnsureDesktop(std::string& reason)
{
    if (!EnsureXServer(reason))
        return false;
    ResetWindowSystemForTesting();
    std::string message;
    if (!StartGtkBackend(message)) {
        // The server runs, so GTK must come up on it: that is a failure, not a reason to skip.
        ADD_FAILURE() << "GTK did not start on " << g_display << ": " << message;
        reason = message;
        return false;
    }
    return true;
}

bool StartChild(const std::vector<std::string>& argv, Child& child, const std::vector<std::string>& environment)
{
    child = Child{};
    if (argv.empty())
        return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& a : args)
        argp.push_back(a.data());
    argp.push_back(nullptr);
    std::vector<std::string> storage;
    std::vector<char*> envp = MakeEnvironment(environment, storage);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return false;
    }
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    child.pid = pid;
    child.outFd = fds[0];
    return true;
}

bool ChildEnded(Child& child)
{
    Drain(child);
    if (child.exited || child.pid <= 0)
        return true;
    int status = 0;
    pid_t r = waitpid(child.pid, &status, WNOHANG);
    if (r != child.pid)
        return false;
    child.exited = true;
    child.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    Drain(child);
    return true;
}

int WaitChild(Child& child, int timeoutMs, bool pump)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ChildEnded(child)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child.pid, SIGKILL);
            int status = 0;
            WaitForExit(child.pid, kXStopTimeoutMs, &status);
            child.exited = true;
            child.exitCode = -1;
            Drain(child);
            break;
        }
        if (pump)
            PumpFor(10);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (child.outFd >= 0) {
        close(child.outFd);
        child.outFd = -1;
    }
    return child.exitCode;
}

int RunChild(const std::vector<std::string>& argv, int timeoutMs, std::string* output,
             const std::vector<std::string>& environment, bool pump)
{
    Child child;
    if (!StartChild(argv, child, environment))
        return -1;
    int code = WaitChild(child, timeoutMs, pump);
    if (output)
        *output = child.output;
    return code;
}

bool RegisterTestClass(const char16_t* name, WNDPROC proc, HBRUSH background)
{
    WNDCLASSEXW wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    WNDCLASSEXW existing;
    return RegisterClassExW(&wc) != 0 || GetClassInfoExW(wc.hInstance, name, &existing);
}

HWND CreateTestWindow(const char16_t* className, DWORD style, int x, int y, int width, int height)
{
    return CreateWindowExW(0, className, u"", style, x, y, width, height, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A thread timer keeps the wait short, so the deadline is checked even when nothing happens.
    UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
    bool ok = false;
    while (!(ok = done()) && std::chrono::steady_clock::now() < deadline) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        WaitMessage();
    }
    KillTimer(nullptr, timer);
    return ok;
}

void PumpFor(int milliseconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    PumpUntil([&] { return std::chrono::steady_clock::now() >= until; }, milliseconds + 1000);
}

COLORREF ScreenPixelOf(HWND hwnd, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    ScreenImage screen;
    if (!CaptureScreen(screen) || p.x < 0 || p.y < 0 || p.x >= screen.width || p.y >= screen.height)
        return CLR_INVALID;
    const uint32_t v = screen.At(p.x, p.y);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

namespace {
std::function<bool()> g_loopDone;
std::chrono::steady_clock::time_point g_loopDeadline;
bool g_loopReached = false;

void CheckLoopDone(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_loopReached)
        return;
    g_loopReached = g_loopDone();
    if (g_loopReached || std::chrono::steady_clock::now() > g_loopDeadline)
        PostQuitMessage(0);
}
} // namespace

bool RunProgramLoopUntil(HWND window, std::function<bool()> done, int timeoutMs)
{
    constexpr UINT_PTR kCheckTimer = 4405;
    g_loopDone = std::move(done);
    g_loopReached = false;
    g_loopDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    SetAcceleratorTarget(window);
    SetTimer(window, kCheckTimer, 50, CheckLoopDone);
    RunMessageLoop();
    KillTimer(window, kCheckTimer);
    const bool reached = g_loopReached || g_loopDone();
    g_loopDone = nullptr;
    return reached;
}

} // namespace gtktest
