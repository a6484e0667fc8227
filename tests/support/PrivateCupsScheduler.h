#pragma once
// A private CUPS scheduler for the print tests: cupsd on a socket in the sandbox with one queue
// whose backend captures each job's bytes. It needs root here (the scheduler runs backends as
// another user otherwise); tests skip with its reason when it cannot run.

#include "tests/support/TestSandbox.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace cupstest {

namespace fs = std::filesystem;

inline constexpr const char* kCupsd = "/usr/sbin/cupsd";
inline constexpr const char* kLpadmin = "/usr/sbin/lpadmin";

inline pid_t SpawnLogged(const std::vector<std::string>& arguments, const std::string& output)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits at most timeoutMs for the child; true when it ended with status 0.
inline bool WaitForChild(pid_t pid, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 20) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

inline bool WaitForFileSize(const fs::path& file, size_t size, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        std::error_code error;
        if (fs::exists(file, error) && fs::file_size(file, error) >= size)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A private scheduler with one queue whose backend appends each job to a capture file: raw, or
// described by the PPD file given.
class PrivateCupsScheduler {
public:
    explicit PrivateCupsScheduler(const std::string& queue, const std::string& ppd = {})
    {
        if (access(kCupsd, X_OK) != 0 || access(kLpadmin, X_OK) != 0) {
            m_skipReason = "the CUPS scheduler (cups-daemon, cups-client) is not installed";
            return;
        }
        m_root = fs::path(SandboxRoot()) / "cups";
        m_socket = m_root / "cups.sock";
        m_capture = m_root / "capture.bin";
        m_finished = m_root / "capture.finished";
        std::error_code ignored;
        // Every scheduler starts with only its own queue: none of an earlier one's remain.
        fs::remove_all(m_root, ignored);
        for (const char* sub : {"conf", "spool", "cache", "state", "log", "bin/backend"})
            fs::create_directories(m_root / sub, ignored);
        fs::permissions(m_root,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                        ignored);
        for (const char* sub : {"cgi-bin", "daemon", "filter", "monitor", "notifier"})
            fs::create_symlink(std::string("/usr/lib/cups/") + sub, m_root / "bin" / sub, ignored);
        const std::string root = m_root.string();
        WriteFileText(m_root / "conf/cupsd.conf",
                      "Listen " + m_socket.string() + "\nLogLevel warn\nErrorLog " + root +
                          "/log/error_log\n"
                          "AccessLog " +
                          root + "/log/access_log\nPageLog " + root +
                          "/log/page_log\n"
                          "DefaultAuthType None\nWebInterface No\nBrowsing No\n"
                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                          "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        WriteFileText(m_root / "conf/cups-files.conf",
                      "ServerRoot " + root + "/conf\nRequestRoot " + root + "/spool\nCacheDir " + root +
                          "/cache\nStateDir " + root + "/state\nTempDir " + root + "/spool\nServerBin " + root +
                          "/bin\nDataDir /usr/share/cups\nErrorLog " + root + "/log/error_log\n");
        // Mode 0700 makes the scheduler run the backend as the owner, who can write the capture.
        // A line in the finished file once a job's last byte is in the capture: an end mark in
        // the bytes does not show that (PostScript from the filters names "%%EOF" in its prolog).
        WriteFileText(m_root / "bin/backend/nubocapture",
                      "#!/bin/sh\nif [ $# -eq 0 ]; then echo 'direct nubocapture \"Unknown\" \"Capture\"'; exit 0; fi\n"
                      "if [ -n \"$6\" ]; then cat \"$6\" >> '" +
                          m_capture.string() + "'; else cat >> '" + m_capture.string() + "'; fi\necho $1 >> '" +
                          m_finished.string() + "'\nexit 0\n");
        chmod((m_root / "bin/backend/nubocapture").c_str(), 0700);

        m_pid = SpawnLogged({kCupsd, "-f", "-c", root + "/conf/cupsd.conf", "-s", root + "/conf/cups-files.conf"},
                            root + "/log/cupsd.out");
        if (m_pid <= 0) {
            m_skipReason = "cupsd could not be started";
            return;
        }
        for (int waited = 0; waited < 5000 && !fs::exists(m_socket); waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!fs::exists(m_socket)) {
            m_skipReason = "cupsd did not come up (see " + root + "/log)";
            return;
        }
        std::vector<std::string> admin{kLpadmin, "-h", m_socket.string(),     "-p", queue,
                                       "-E",     "-v", "nubocapture:/capture"};
        if (!ppd.empty()) {
            admin.push_back("-P");
            admin.push_back(ppd);
        }
        const pid_t adminPid = SpawnLogged(admin, root + "/log/lpadmin.out");
        if (adminPid <= 0 || !WaitForChild(adminPid, 10000)) {
            m_skipReason = "lpadmin could not add the test queue: " + ReadFileText(root + "/log/lpadmin.out");
            return;
        }
        m_ready = true;
    }

    ~PrivateCupsScheduler()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            if (!WaitForChild(m_pid, 5000))
                waitpid(m_pid, nullptr, WNOHANG);
        }
        std::error_code ignored;
        fs::remove(m_socket, ignored);
    }

    bool Ready() const { return m_ready; }
    const std::string& SkipReason() const { return m_skipReason; }
    const fs::path& Capture() const { return m_capture; }
    const fs::path& Socket() const { return m_socket; }

    // The number of jobs whose bytes the backend has written whole since the last Forget.
    size_t FinishedJobs() const
    {
        const std::string lines = fs::exists(m_finished) ? ReadFileText(m_finished) : std::string();
        size_t count = 0;
        for (char c : lines)
            count += c == '\n';
        return count;
    }

    // Waits at most timeoutMs for count jobs written whole; then the capture holds them all.
    bool WaitForFinishedJobs(size_t count, int timeoutMs) const
    {
        for (int waited = 0; waited <= timeoutMs; waited += 50) {
            if (FinishedJobs() >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Empties the capture and its count of finished jobs for the next job.
    void ForgetJobs() const
    {
        std::error_code ignored;
        fs::remove(m_capture, ignored);
        fs::remove(m_finished, ignored);
    }

private:
    fs::path m_root;
    fs::path m_socket;
    fs::path m_capture;
    fs::path m_finished;
    pid_t m_pid = -1;
    bool m_ready = false;
    std::string m_skipReason;
};

} // namespace cupstest
