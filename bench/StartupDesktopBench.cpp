// The real program on a desktop: the time from starting build/app/nubovant, with fresh settings
// (a new empty home each run), until its main window is shown on a private Xvfb server. The
// splash lives only while the main window is built, so this is the start-up the user waits for.
// The benchmark watches the server itself: the time is the main window's mapping, and the counter
// painted_ms the first frame drawn into it after that. Goal: within 0.5 s, and within 3 times
// BM_StartupWholeHeadless of StartupBench.cpp (run both: --benchmark_filter=Startup). A run whose
// server, program or window goes wrong reports what went wrong instead of a time.

#include "DesktopProgram.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef NUBO_BENCH_XLIB
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#endif

namespace {

using namespace desktopbench;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kShowLimit = std::chrono::seconds(30);

#ifdef NUBO_BENCH_XLIB

constexpr char kTitlePrefix[] = "Nubovant: ";

// A connection to the private server that sees every top-level window made, mapped, renamed and
// drawn into. A lost server ends the connection without ending the benchmark.
class ServerWatch {
public:
    bool Open(const std::string& display)
    {
        m_display = XOpenDisplay(display.c_str());
        if (!m_display)
            return false;
        XSetIOErrorExitHandler(m_display, &ServerWatch::Lost, this);
        XSetErrorHandler(&ServerWatch::Ignore);
        int error = 0;
        if (!XDamageQueryExtension(m_display, &m_damageEvent, &error))
            return false;
        m_netName = XInternAtom(m_display, "_NET_WM_NAME", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
        return !m_lost;
    }
    ~ServerWatch()
    {
        if (m_display && !m_lost)
            XCloseDisplay(m_display);
    }

    enum class Outcome { Shown, ProgramEnded, ServerLost, TimedOut };

    // Waits for the main window to be mapped and then drawn into; the child is watched so a program
    // that ends early is told apart from one that is slow.
    Outcome Wait(pid_t child, Clock::time_point start, double& shownSeconds, double& paintedSeconds, int& status)
    {
        m_main = 0;
        m_firstMiddle = 0;
        m_watched.clear();
        shownSeconds = paintedSeconds = 0;
        while (Clock::now() - start < kShowLimit) {
            while (!m_lost && XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                Handle(event, start, shownSeconds, paintedSeconds);
                if (paintedSeconds > 0)
                    return Outcome::Shown;
            }
            if (m_lost)
                return Outcome::ServerLost;
            int childStatus = 0;
            if (waitpid(child, &childStatus, WNOHANG) == child) {
                status = WIFEXITED(childStatus) ? WEXITSTATUS(childStatus) : -WTERMSIG(childStatus);
                return Outcome::ProgramEnded;
            }
            pollfd wake{ConnectionNumber(m_display), POLLIN, 0};
            poll(&wake, 1, 20);
        }
        return Outcome::TimedOut;
    }

private:
    static void Lost(Display*, void* self) { static_cast<ServerWatch*>(self)->m_lost = true; }
    static int Ignore(Display*, XErrorEvent*) { return 0; }

    std::string Title(Window window)
    {
        std::string title;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, window, m_netName, 0, 256, False, m_utf8, &type, &format, &count, &after,
                               &data) == Success &&
            data && type == m_utf8 && format == 8)
            title.assign(reinterpret_cast<char*>(data), count);
        if (data)
            XFree(data);
        if (title.empty()) {
            char* name = nullptr;
            if (XFetchName(m_display, window, &name) && name)
                title = name;
            if (name)
                XFree(name);
        }
        return title;
    }

    // The pixel in the middle of the window, as 0xRRGGBB; the canvas covers it.
    uint32_t MiddlePixel(Window window)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes))
            return 0;
        XImage* image = XGetImage(m_display, window, attributes.width / 2, attributes.height / 2, 1, 1, AllPlanes,
                                  ZPixmap);
        if (!image)
            return 0;
        const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        return pixel;
    }

    bool Viewable(Window window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
    }

    void Handle(const XEvent& event, Clock::time_point start, double& shownSeconds, double& paintedSeconds)
    {
        const auto now = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
        Window candidate = 0;
        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
            // Watched from its making, so neither its title nor its first frame can be missed.
            const Window window = event.xcreatewindow.window;
            XSelectInput(m_display, window, PropertyChangeMask);
            XDamageCreate(m_display, window, XDamageReportNonEmpty);
            m_watched.push_back(window);
        } else if (event.type == MapNotify) {
            candidate = event.xmap.window;
        } else if (event.type == PropertyNotify &&
                   (event.xproperty.atom == m_netName || event.xproperty.atom == XA_WM_NAME)) {
            candidate = event.xproperty.window;
        } else if (event.type == m_damageEvent + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            XDamageSubtract(m_display, damage.damage, None, None);
            if (m_main && damage.drawable == m_main && paintedSeconds == 0) {
                paintedSeconds = now();
                m_firstMiddle = MiddlePixel(m_main);
            }
        }
        if (!m_main && candidate && std::find(m_watched.begin(), m_watched.end(), candidate) != m_watched.end() &&
            Viewable(candidate) && Title(candidate).rfind(kTitlePrefix, 0) == 0) {
            m_main = candidate;
            shownSeconds = now();
        }
    }

    Display* m_display = nullptr;
    bool m_lost = false;
    int m_damageEvent = 0;
    Atom m_netName = None;
    Atom m_utf8 = None;
    Window m_main = 0;
    std::vector<Window> m_watched;

public:
    uint32_t m_firstMiddle = 0;
};

void BM_StartupDesktopMainWindowShown(benchmark::State& state)
{
    const std::string program = ProgramPath();
    if (program.empty()) {
        state.SkipWithError("nubovant is not built beside the benchmarks");
        return;
    }
    PrivateServer server;
    if (!server.Start()) {
        state.SkipWithError("Xvfb could not be started on a free display");
        return;
    }
    ServerWatch watch;
    if (!watch.Open(server.display)) {
        state.SkipWithError("the private X server cannot be watched (no DAMAGE extension?)");
        return;
    }
    std::vector<std::string> quiet = BaseEnvironment();
    quiet.push_back("DISPLAY=" + server.display);
    double slowest = 0, painted = 0;
    int runs = 0;
    for (auto _ : state) {
        char pattern[] = "/tmp/nubo-desktop-start-XXXXXX";
        if (!mkdtemp(pattern)) {
            state.SkipWithError("no private home");
            return;
        }
        const std::string home = pattern;
        std::vector<std::string> environment = quiet;
        environment.push_back("HOME=" + home);
        environment.push_back("XDG_CONFIG_HOME=" + home + "/config");
        environment.push_back("XDG_DATA_HOME=" + home + "/data");
        environment.push_back("XDG_STATE_HOME=" + home + "/state");
        environment.push_back("XDG_CACHE_HOME=" + home + "/cache");
        environment.push_back("XDG_RUNTIME_DIR=" + home + "/run");
        environment.push_back("TMPDIR=" + home);
        environment.push_back("GDK_BACKEND=x11");
        fs::create_directory(home + "/run");
        fs::permissions(home + "/run", fs::perms::owner_all);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const Clock::time_point start = Clock::now();
        const pid_t child = Spawn({program}, environment, &actions);
        posix_spawn_file_actions_destroy(&actions);
        double shownSeconds = 0, paintedSeconds = 0;
        int status = 0;
        auto outcome = ServerWatch::Outcome::ProgramEnded;
        if (child)
            outcome = watch.Wait(child, start, shownSeconds, paintedSeconds, status);
        if (child && outcome != ServerWatch::Outcome::ProgramEnded) {
            kill(child, SIGKILL);
            desktopbench::Wait(child);
        }
        std::error_code ignored;
        fs::remove_all(home, ignored);
        if (outcome != ServerWatch::Outcome::Shown) {
            std::string why;
            if (!child)
                why = "nubovant could not be started";
            else if (outcome == ServerWatch::Outcome::ProgramEnded)
                why = "nubovant ended before its main window was shown (status " + std::to_string(status) + ")";
            else if (outcome == ServerWatch::Outcome::ServerLost || !server.Alive())
                why = "the private X server " + server.display + " went away during the run";
            else
                why = "the main window was not shown and drawn within 30 s";
            state.SkipWithError(why.c_str());
            return;
        }
        // The first frame is the whole window: the canvas shows the mat layer in its middle (its
        // background, the mat's face or the white material), never an empty area.
        const uint32_t middle = watch.m_firstMiddle;
        if (middle != 0xFFF8DBu && middle != 0xC3DAEAu && middle != 0xFFFFFFu) {
            char why[96];
            std::snprintf(why, sizeof why, "the first frame had no canvas picture in its middle (#%06X)", middle);
            state.SkipWithError(why);
            return;
        }
        state.SetIterationTime(shownSeconds);
        slowest = std::max(slowest, shownSeconds);
        painted += paintedSeconds;
        ++runs;
    }
    state.counters["slowest_ms"] = slowest * 1000.0;
    state.counters["painted_ms"] = runs ? painted * 1000.0 / runs : 0;
}

#else

void BM_StartupDesktopMainWindowShown(benchmark::State& state)
{
    for (auto _ : state)
        state.SkipWithError("built without Xlib and its DAMAGE extension, which watch the X server");
}

#endif

BENCHMARK(BM_StartupDesktopMainWindowShown)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
