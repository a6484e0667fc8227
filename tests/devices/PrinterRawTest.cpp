// Raw jobs through the print system. When the CUPS scheduler can run here, the test starts a private
// one on a socket in the sandbox with a queue whose backend captures the job's bytes; otherwise
// those tests are skipped with a message.

#include "core/TextConversion.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBase.h"
#include "devices/transports/GenericPrinter.h"
#include "devices/transports/SerialPortSearch.h"
#include "tests/devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kQueue = "nubotest";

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

// A private scheduler with one raw queue whose backend appends each job to a capture file.
class PrivateScheduler {
public:
    PrivateScheduler()
    {
        if (access(kCupsd, X_OK) != 0 || access(kLpadmin, X_OK) != 0) {
            m_skipReason = "the CUPS scheduler (cups-daemon, cups-client) is not installed";
            return;
        }
        m_root = fs::path(SandboxRoot()) / "cups";
        m_socket = m_root / "cups.sock";
        m_capture = m_root / "capture.bin";
        std::error_code ignored;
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
        for (int waited = 0; waited < 5000 && !fs::exists(m_socket); waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!fs::exists(m_socket)) {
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

    ~PrivateScheduler()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            if (!WaitFor(m_pid, 5000))
                waitpid(m_pid, nullptr, WNOHANG);
        }
        std::error_code ignored;
        fs::remove(m_socket, ignored);
    }

    bool Ready() const { return m_ready; }
    const std::string& SkipReason() const { return m_skipReason; }
    const fs::path& Capture() const { return m_capture; }

private:
    fs::path m_root;
    fs::path m_socket;
    fs::path m_capture;
    pid_t m_pid = -1;
    bool m_ready = false;
    std::string m_skipReason;
};

PrivateScheduler* g_scheduler = nullptr;

class PrinterRaw : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (geteuid() != 0)
            return; // a non-root scheduler here cannot run backends as another user; see SetUp
        g_scheduler = new PrivateScheduler();
    }
    static void TearDownTestSuite()
    {
        delete g_scheduler;
        g_scheduler = nullptr;
    }
    void SetUp() override
    {
        if (!g_scheduler)
            GTEST_SKIP() << "raw print jobs need a private CUPS scheduler, which needs root here";
        if (!g_scheduler->Ready())
            GTEST_SKIP() << "raw print jobs not tested: " << g_scheduler->SkipReason();
    }

    CZR_DevicePortInfo Queue() const
    {
        CZR_DevicePortInfo record(kConnectionPrinter);
        record.number = 1;
        record.name.Assign(Utf8ToUtf16(kQueue).c_str());
        return record;
    }
};

bool Send(CZR_NuboUsb_Base& finder, const std::string& bytes)
{
    int written = 0;
    return finder.Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), &written) &&
           written == static_cast<int>(bytes.size());
}

} // namespace

TEST_F(PrinterRaw, OneDocumentCarriesTheWholeJobUnchanged)
{
    fs::remove(g_scheduler->Capture());
    CZR_DevicePortList queues;
    ASSERT_TRUE(ListPrinters(queues));
    ASSERT_GE(queues.Count(), 1u);
    EXPECT_EQ(queues.Get(0)->name.ToUtf8String(), kQueue);
    EXPECT_EQ(queues.Get(0)->kind, kConnectionPrinter);

    CZR_NuboUsb_Base finder;
    ASSERT_TRUE(finder.MakeTransportForPort(kConnectionPrinter, Queue()));
    ASSERT_TRUE(finder.Open(CZR_DeviceCommSettings()));
    std::string first = "IN;PA;PU0,0;";
    std::string second = "PD1016,0,1016,1016;PU;\x1b.@\r\n";
    second.push_back('\0');
    second += "\xfe\xff";
    ASSERT_TRUE(Send(finder, first));
    ASSERT_TRUE(Send(finder, second));
    uint8_t nothing[4];
    int got = -1;
    EXPECT_FALSE(finder.Read(nothing, 4, &got));
    EXPECT_TRUE(finder.Close());
    ASSERT_TRUE(WaitForFileSize(g_scheduler->Capture(), first.size() + second.size(), 15000));
    EXPECT_EQ(ReadFileText(g_scheduler->Capture()), first + second);
}

TEST_F(PrinterRaw, DocumentPerWriteAndReopen)
{
    fs::remove(g_scheduler->Capture());
    CZR_NuboUsb_Base finder;
    ASSERT_TRUE(finder.MakePrinterRaw(Queue()));
    CZR_DeviceCommSettings perWrite;
    perWrite.documentPerWrite = 1;
    ASSERT_TRUE(finder.Open(perWrite));
    auto* transport = static_cast<CZR_NuboDevice_GenericPrinterRaw*>(finder.GetSlot(CZR_NuboUsb_Base::SlotPrinterRaw));
    EXPECT_FALSE(transport->HasDocument());
    ASSERT_TRUE(Send(finder, "A;")); // a job of its own
    ASSERT_TRUE(WaitForFileSize(g_scheduler->Capture(), 2, 15000));

    // Back to one document for the connection: it starts now and ends at Close.
    ASSERT_TRUE(finder.Reopen(CZR_DeviceCommSettings()));
    EXPECT_TRUE(transport->HasDocument());
    ASSERT_TRUE(Send(finder, "B;"));
    ASSERT_TRUE(Send(finder, "C;"));
    EXPECT_TRUE(finder.Close());
    ASSERT_TRUE(WaitForFileSize(g_scheduler->Capture(), 6, 15000));
    EXPECT_EQ(ReadFileText(g_scheduler->Capture()), "A;B;C;");
}

TEST_F(PrinterRaw, UnknownQueueDoesNotOpen)
{
    CZR_DevicePortInfo record = Queue();
    record.name.Assign(u"no-such-queue");
    CZR_NuboUsb_Base finder;
    ASSERT_TRUE(finder.MakePrinterRaw(record));
    EXPECT_FALSE(finder.Open(CZR_DeviceCommSettings()));
    EXPECT_FALSE(Send(finder, "IN;"));
}

// Runs with or without a scheduler: nothing is found by USB ids, and a queue that cannot be
// reached fails cleanly.
TEST(PrinterRawWithoutScheduler, SearchAndOpenFailCleanly)
{
    fs::path folder = TestFolder();
    CZR_NuboLog log;
    ASSERT_TRUE(log.Reset(FilePath(Utf8ToUtf16((folder / "NUBO_AmCoZa.txt").string()))));
    CZR_NuboDevice_GenericPrinterRaw raw(nullptr);
    raw.SetLog(&log);
    EXPECT_FALSE(raw.FindDevice(0x7447, 0x5419, u""));
    EXPECT_NE(ReadFileText(folder / "NUBO_AmCoZa.txt").find("FindDevice 7447; 5419\n"), std::string::npos);
    EXPECT_TRUE(raw.Close()); // nothing open
}
