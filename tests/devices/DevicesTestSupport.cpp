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
#include "tests/support/TestPaths.h"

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

FakeCraftCutter::FakeCraftCutter(const PtyPair& pty, std::vector<std::string> replies)
    : m_master(pty.Master()), m_replies(std::move(replies)), m_thread([this] { Run(); })
{
}

FakeCraftCutter::~FakeCraftCutter()
{
    Stop();
}

std::string FakeCraftCutter::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

void FakeCraftCutter::Run()
{
    size_t scanned = 0;
    while (!m_stop) {
        pollfd fd{m_master, POLLIN, 0};
        if (poll(&fd, 1, 10) <= 0)
            continue;
        char buffer[512];
        const ssize_t got = read(m_master, buffer, sizeof buffer);
        if (got <= 0)
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.append(buffer, static_cast<size_t>(got));
        while (scanned < m_received.size()) {
            const size_t escape = m_received.find('\x1b', scanned);
            if (escape == std::string::npos) {
                scanned = m_received.size();
                break;
            }
            const std::string rest = m_received.substr(escape + 1, 5);
            size_t query = 0;
            if (!rest.empty() && rest[0] == '\x05')
                query = 1;
            else if (rest.compare(0, 4, ".C1:") == 0)
                query = 4;
            else if (rest.compare(0, 5, ".C11:") == 0)
                query = 5;
            else if (rest.size() < 5 && rest.compare(0, rest.size(), std::string(".C11:").substr(0, rest.size())) == 0)
                break; // a query still arriving
            scanned = escape + 1 + query;
            if (query && m_next < m_replies.size()) {
                const std::string& reply = m_replies[m_next++];
                (void)!write(m_master, reply.data(), reply.size());
                ++m_answered;
            }
        }
    }
}
