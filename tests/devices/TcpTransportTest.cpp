// A cutter on the network, played by a small server on 127.0.0.1 that stops by itself.

#include "core/TextConversion.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBase.h"
#include "devices/transports/GenericTcp.h"
#include "tests/devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace unity_TcpTransportTest {

namespace fs = std::filesystem;

namespace {

bool Send(CZR_NuboUsb_Base& finder, const std::string& bytes, int* written = nullptr)
{
    int count = 0;
    bool ok = finder.Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), &count);
    if (written)
        *written = count;
    return ok;
}

// A port on 127.0.0.1 that nobody listens on.
uint16_t ClosedPort()
{
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t size = sizeof(address);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

} // namespace

TEST(TcpTransport, SendsTheJobAndReadsTheReply)
{
    const std::string job = "IN;PA;PU0,0;PD2032,0,2032,2032;PU;";
    LocalTcpCutter cutter(job.size(), "0,0,2032,2032;");
    ASSERT_NE(cutter.Port(), 0);
    CZR_NuboUsb_Base finder;
    ASSERT_TRUE(finder.FindTcp(nullptr, u"127.0.0.1", cutter.Port()));
    ASSERT_TRUE(finder.Open(CZR_DeviceCommSettings())); // the record has no host: the search's stays
    int written = 0;
    ASSERT_TRUE(Send(finder, job, &written));
    EXPECT_EQ(written, static_cast<int>(job.size()));

    std::string reply;
    for (int round = 0; round < 20 && reply.find(';') == std::string::npos; ++round) {
        uint8_t piece[5];
        int got = 0;
        ASSERT_TRUE(finder.Read(piece, sizeof(piece), &got));
        reply.append(reinterpret_cast<char*>(piece), static_cast<size_t>(got));
    }
    EXPECT_EQ(reply, "0,0,2032,2032;");
    EXPECT_TRUE(finder.Close());
    EXPECT_EQ(cutter.Received(), job);
}

TEST(TcpTransport, SavedAddressAndModelPort)
{
    LocalTcpCutter cutter(3, "");
    CZR_DevicePortInfo record(kConnectionTcp);
    record.path.Assign(u"127.0.0.1");
    CZR_NuboUsb_Base finder;
    ASSERT_TRUE(finder.MakeTransportForPort(kConnectionTcp, record));
    CZR_DeviceCommSettings settings;
    settings.networkPort = cutter.Port();
    ASSERT_TRUE(finder.Open(settings));
    ASSERT_TRUE(Send(finder, "PG;"));
    finder.Close();
    EXPECT_EQ(cutter.Received(), "PG;");
}

TEST(TcpTransport, FailuresAreReportedAndLogged)
{
    fs::path folder = TestFolder();
    CZR_NuboLog log;
    ASSERT_TRUE(log.Reset(FilePath(Utf8ToUtf16((folder / "NUBO_Test.txt").string()))));
    CZR_NuboUsb_Base finder;
    finder.SetLog(&log);

    ASSERT_TRUE(finder.FindTcp(nullptr, u"127.0.0.1", ClosedPort()));
    EXPECT_FALSE(finder.Open(CZR_DeviceCommSettings()));
    EXPECT_NE(ReadFileText(folder / "NUBO_Test.txt").find("Failed open TCP\n"), std::string::npos);
    EXPECT_FALSE(Send(finder, "IN;"));

    ASSERT_TRUE(finder.FindTcp(nullptr, u"", 9100));
    EXPECT_FALSE(finder.Open(CZR_DeviceCommSettings()));

    // A peer that hangs up: reads fail instead of reporting an empty reply for ever, and writes
    // that cannot go fail with a log line.
    LocalTcpCutter gone(0, "", true);
    ASSERT_TRUE(finder.FindTcp(nullptr, u"127.0.0.1", gone.Port()));
    ASSERT_TRUE(finder.Open(CZR_DeviceCommSettings()));
    gone.Received();
    uint8_t buffer[8];
    int got = 0;
    EXPECT_FALSE(finder.Read(buffer, sizeof(buffer), &got));
    bool failed = false;
    for (int i = 0; i < 50 && !failed; ++i)
        failed = !Send(finder, std::string(65536, 'z'));
    EXPECT_TRUE(failed);
    EXPECT_NE(ReadFileText(folder / "NUBO_Test.txt").find("Write TCP Failed: 65536, "), std::string::npos);
    finder.Close();
}

TEST(TcpTransport, ReadsWaitNoLongerThanTheirTimeoutOrTheCancel)
{
    LocalTcpCutter quiet(1000000, "");
    CZR_DeviceCancelFlag cancelled{false};
    CZR_NuboUsb_Base finder;
    finder.SetCancelFlag(&cancelled);
    ASSERT_TRUE(finder.FindTcp(nullptr, u"127.0.0.1", quiet.Port()));
    CZR_DeviceCommSettings settings;
    settings.readTotalConstant = 100;
    ASSERT_TRUE(finder.Open(settings));
    uint8_t buffer[8];
    int got = -1;
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(finder.Read(buffer, sizeof(buffer), &got)); // nothing came: no failure
    EXPECT_EQ(got, 0);
    cancelled = true;
    EXPECT_FALSE(finder.Read(buffer, sizeof(buffer), &got));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    finder.Close();
}

} // namespace unity_TcpTransportTest
