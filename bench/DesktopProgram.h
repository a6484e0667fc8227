#pragma once
// The real program on a private Xvfb server, for the benchmarks that time what a user waits for on
// the desktop: where the program is, starting it and other commands with an argument vector (never
// a shell), and the server itself.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace desktopbench {

namespace fs = std::filesystem;

// <build>/app/nubovant beside <build>/bench/nubo_bench; NUBO_BENCH_PROGRAM names another build of
// it, to time two builds one after the other in one run of the machine.
inline std::string ProgramPath()
{
    if (const char* other = std::getenv("NUBO_BENCH_PROGRAM"); other && *other)
        return access(other, X_OK) == 0 ? std::string(other) : std::string();
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const fs::path program = self.parent_path().parent_path() / "app" / "nubovant";
    return access(program.c_str(), X_OK) == 0 ? program.string() : std::string();
}

// Starts argv with the environment given (name=value strings); 0 when it cannot be started.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            posix_spawn_file_actions_t* actions = nullptr)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& e : environment)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), env.data()) != 0)
        return 0;
    return pid;
}

inline int Wait(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process's environment without the display, home and XDG variables, which each run sets.
inline std::vector<std::string> BaseEnvironment()
{
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "HOME" || name == "TMPDIR" ||
            name.rfind("XDG_", 0) == 0 || name == "GDK_BACKEND")
            continue;
        out.push_back(entry);
    }
    return out;
}

// A private Xvfb server for the whole benchmark; stopped at exit. It takes a display number of its
// own far above the ones other programs pick first (Xvfb's -displayfd alone starts at :0, which the
// test runs and desktop sessions of this machine share and clear), and never touches a server it did
// not start: a number whose lock or socket is there is passed over, and a number another server wins
// between the check and the start only makes this one end, so the next number is tried.
class PrivateServer {
public:
    bool Start()
    {
        const int first = 400 + static_cast<int>(getpid() % 500);
        for (int attempt = 0; attempt < 200 && display.empty(); ++attempt) {
            const int number = first + attempt;
            const std::string text = std::to_string(number);
            std::error_code error;
            if (fs::exists("/tmp/.X" + text + "-lock", error) || fs::exists("/tmp/.X11-unix/X" + text, error))
                continue;
            if (!StartOn(text))
                continue;
            display = ":" + text;
        }
        return !display.empty();
    }
    // Whether the server still runs and still has its socket.
    bool Alive()
    {
        if (!m_pid)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) != 0) {
            m_pid = 0;
            return false;
        }
        std::error_code error;
        return fs::exists("/tmp/.X11-unix/X" + display.substr(1), error);
    }
    ~PrivateServer()
    {
        if (m_pid) {
            kill(m_pid, SIGTERM);
            Wait(m_pid);
        }
    }
    std::string display;

private:
    // Xvfb writes the number to the pipe once it accepts connections, and ends without writing it
    // when the number is taken.
    bool StartOn(const std::string& number)
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const pid_t pid = Spawn({"Xvfb", ":" + number, "-displayfd", "3", "-screen", "0", "1600x1000x24",
                                 "-nolisten", "tcp"},
                                BaseEnvironment(), &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        std::string written;
        char c = 0;
        while (pid && read(pipeFds[0], &c, 1) == 1 && c != '\n')
            written += c;
        close(pipeFds[0]);
        if (!pid)
            return false;
        if (written != number) {
            kill(pid, SIGTERM);
            Wait(pid);
            return false;
        }
        m_pid = pid;
        return true;
    }
    pid_t m_pid = 0;
};

} // namespace desktopbench
