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
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace desktopbench {

namespace fs = std::filesystem;

// <build>/app/nubovant beside <build>/bench/nubo_bench.
inline std::string ProgramPath()
{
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

// A private Xvfb server for the whole benchmark; stopped at exit.
class PrivateServer {
public:
    bool Start()
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        m_pid = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"},
                      BaseEnvironment(), &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        std::string number;
        char c = 0;
        while (m_pid && read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        if (!m_pid || number.empty())
            return false;
        display = ":" + number;
        return true;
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
    pid_t m_pid = 0;
};

} // namespace desktopbench
