#include "tests/devices/DevicesTestSupport.h"

#include "core/AppFolders.h"
#include "core/TextConversion.h"
#include "platform/usb/DeviceTree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Print-system calls go to the scheduler a test starts in the sandbox (or find none), and driver
// logs to a folder of their own.
class DevicesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::string& root = SandboxRoot();
        ASSERT_FALSE(root.empty());
        fs::create_directories(root + "/cups");
        setenv("CUPS_SERVER", (root + "/cups/cups.sock").c_str(), 1);
        fs::create_directories(root + "/logs");
        CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::Logs].Set(Utf8ToUtf16(root + "/logs"));
    }
};

[[maybe_unused]] ::testing::Environment* const g_devicesEnvironment =
    ::testing::AddGlobalTestEnvironment(new DevicesEnvironment);

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point end)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

std::string FixtureSysfsRoot()
{
    return std::string(NUBO_TEST_DATA_DIR) + "/devices/sysfs";
}

ScopedDeviceTree::ScopedDeviceTree(const std::string& sysfsRoot, const std::string& devRoot)
{
    nubo::devtree::SetRoots(sysfsRoot, devRoot);
}

ScopedDeviceTree::~ScopedDeviceTree()
{
    nubo::devtree::SetRoots("", "");
}

PtyPair::PtyPair()
{
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    fcntl(m_master, F_SETFD, FD_CLOEXEC);
    fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = name;
}

PtyPair::~PtyPair()
{
    CloseMaster();
    if (m_slave >= 0)
        close(m_slave);
}

void PtyPair::CloseMaster()
{
    if (m_master >= 0)
        close(m_master);
    m_master = -1;
}

std::string PtyPair::Read(size_t count, int timeoutMs) const
{
    std::string bytes;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (bytes.size() < count) {
        pollfd entry{m_master, POLLIN, 0};
        int left = MillisecondsLeft(end);
        if (left == 0 || poll(&entry, 1, left) <= 0)
            break;
        char buffer[4096];
        ssize_t got = read(m_master, buffer, std::min(sizeof(buffer), count - bytes.size()));
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
}

std::string PtyPair::ReadUntilQuiet(int quietMs) const
{
    std::string bytes;
    for (int rounds = 0; rounds < 1000; ++rounds) {
        pollfd entry{m_master, POLLIN, 0};
        if (poll(&entry, 1, quietMs) <= 0)
            break;
        char buffer[4096];
        ssize_t got = read(m_master, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
}

void PtyPair::Write(const std::string& bytes) const
{
    size_t done = 0;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(5);
    while (done < bytes.size() && MillisecondsLeft(end) > 0) {
        ssize_t wrote = write(m_master, bytes.data() + done, bytes.size() - done);
        if (wrote > 0) {
            done += static_cast<size_t>(wrote);
        } else {
            pollfd entry{m_master, POLLOUT, 0};
            poll(&entry, 1, 50);
        }
    }
}

termios PtyPair::Settings() const
{
    termios settings{};
    tcgetattr(m_master, &settings);
    return settings;
}

LocalTcpCutter::LocalTcpCutter(size_t expect, std::string reply, bool closeEarly)
{
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listen, 1) != 0) {
        if (m_listen >= 0)
            close(m_listen);
        m_listen = -1;
        return;
    }
    socklen_t size = sizeof(address);
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread(&LocalTcpCutter::Run, this, expect, std::move(reply), closeEarly);
}

LocalTcpCutter::~LocalTcpCutter()
{
    Received();
    if (m_listen >= 0)
        close(m_listen);
}

std::string LocalTcpCutter::Received()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_received;
}

void LocalTcpCutter::Run(size_t expect, std::string reply, bool closeEarly)
{
    pollfd waiting{m_listen, POLLIN, 0};
    if (poll(&waiting, 1, 5000) <= 0)
        return;
    int client = accept(m_listen, nullptr, nullptr);
    if (client < 0)
        return;
    if (closeEarly) {
        close(client);
        return;
    }
    const Clock::time_point end = Clock::now() + std::chrono::seconds(5);
    while (m_received.size() < expect) {
        pollfd entry{client, POLLIN, 0};
        int left = MillisecondsLeft(end);
        if (left == 0 || poll(&entry, 1, left) <= 0)
            break;
        char buffer[4096];
        ssize_t got = recv(client, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        m_received.append(buffer, static_cast<size_t>(got));
    }
    if (!reply.empty())
        send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    // Give the program a moment to read the reply before the connection ends.
    pollfd entry{client, POLLIN, 0};
    poll(&entry, 1, 1000);
    close(client);
}

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";

} // namespace

pid_t Spawn(const std::vector<std::string>& arguments, const std::string& output)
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
bool WaitFor(pid_t pid, int timeoutMs)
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

bool WaitForFileSize(const fs::path& file, size_t size, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 50) {
        std::error_code error;
        if (fs::exists(file, error) && fs::file_size(file, error) >= size)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

PrivateScheduler::PrivateScheduler()
{
    if (access(kCupsd, X_OK) != 0 || access(kLpadmin, X_OK) != 0) {
        m_skipReason = "the CUPS scheduler (cups-daemon, cups-client) is not installed";
        return;
    }
    m_root = std::filesystem::path(SandboxRoot()) / "cups";
    m_socket = m_root / "cups.sock";
    m_capture = m_root / "capture.bin";
    std::error_code ignored;
    for (const char* sub : {"conf", "spool", "cache", "state", "log", "bin/backend"})
        std::filesystem::create_directories(m_root / sub, ignored);
    std::filesystem::permissions(m_root,
                                 std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                     std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                     std::filesystem::perms::others_exec,
                                 ignored);
    for (const char* sub : {"cgi-bin", "daemon", "filter", "monitor", "notifier"})
        std::filesystem::create_symlink(std::string("/usr/lib/cups/") + sub, m_root / "bin" / sub, ignored);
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
    WriteFileText(m_root / "bin/backend/nubocapture",
                  "#!/bin/sh\nif [ $# -eq 0 ]; then echo 'direct nubocapture \"Unknown\" \"Capture\"'; exit 0; fi\n"
                  "if [ -n \"$6\" ]; then cat \"$6\" >> '" +
                      m_capture.string() + "'; else cat >> '" + m_capture.string() + "'; fi\nexit 0\n");
    chmod((m_root / "bin/backend/nubocapture").c_str(), 0700);

    m_pid = Spawn({kCupsd, "-f", "-c", root + "/conf/cupsd.conf", "-s", root + "/conf/cups-files.conf"},
                  root + "/log/cupsd.out");
    if (m_pid <= 0) {
        m_skipReason = "cupsd could not be started";
        return;
    }
    for (int waited = 0; waited < 5000 && !std::filesystem::exists(m_socket); waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!std::filesystem::exists(m_socket)) {
        m_skipReason = "cupsd did not come up (see " + root + "/log)";
        return;
    }
    pid_t admin = Spawn({kLpadmin, "-h", m_socket.string(), "-p", kQueue, "-E", "-v", "nubocapture:/capture"},
                        root + "/log/lpadmin.out");
    if (admin <= 0 || !WaitFor(admin, 10000)) {
        m_skipReason = "lpadmin could not add the test queue: " + ReadFileText(root + "/log/lpadmin.out");
        return;
    }
    m_ready = true;
}

PrivateScheduler::~PrivateScheduler()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        if (!WaitFor(m_pid, 5000))
            waitpid(m_pid, nullptr, WNOHANG);
    }
    std::error_code ignored;
    std::filesystem::remove(m_socket, ignored);
}
