// A pseudo-terminal plays the serial cutter: the transport opens its slave side as the port, the
// test reads the exact bytes on the master side, checks the terminal settings applied and answers.

#include "core/TextConversion.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBase.h"
#include "devices/transports/GenericComIO.h"
#include "tests/devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace unity_SerialTransportTest {

namespace fs = std::filesystem;

namespace {

CZR_DevicePortInfo SerialRecord(const std::string& path)
{
    CZR_DevicePortInfo record(kConnectionSerial);
    record.number = 1;
    record.path.Assign(Utf8ToUtf16(path).c_str());
    return record;
}

bool Send(CZR_Device& device, const std::string& bytes, int* written = nullptr)
{
    int count = 0;
    bool ok = device.Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), &count);
    if (written)
        *written = count;
    return ok;
}

std::string Receive(CZR_Device& device, int length, bool* ok = nullptr)
{
    std::string buffer(static_cast<size_t>(length), '\0');
    int count = 0;
    bool result = device.Read(reinterpret_cast<uint8_t*>(buffer.data()), length, &count);
    if (ok)
        *ok = result;
    buffer.resize(static_cast<size_t>(count));
    return buffer;
}

// A COM transport on the cutter's port (not yet opened).
std::unique_ptr<CZR_NuboDevice_GenericComIO> ComPortOn(const PtyPair& cutter)
{
    auto port = std::make_unique<CZR_NuboDevice_GenericComIO>(nullptr);
    CZR_DevicePortInfo record = SerialRecord(cutter.SlavePath());
    port->SetPort(&record);
    return port;
}

long long MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

struct FlowCase {
    int32_t flow;
    int32_t baud;
    speed_t speed;
    bool rtsCts;
    bool xonXoff;
};

TEST(SerialTransport, AppliesSpeedAndFlowControlTheModelAsks)
{
    const FlowCase cases[] = {
        {kFlowXonXoff, 38400, B38400, false, true},    {kFlowRtsCts, 57600, B57600, true, false},
        {kFlowRtsHandshake, 9600, B9600, true, false}, {kFlowRtsCts | kFlowXonXoff, 115200, B115200, true, true},
        {kFlowDsrDtr, 19200, B19200, false, false},    {0, 4800, B4800, false, false},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.flow);
        PtyPair cutter;
        ASSERT_TRUE(cutter.IsValid());
        auto portOwner = ComPortOn(cutter);
        CZR_NuboDevice_GenericComIO& port = *portOwner;
        CZR_DeviceCommSettings settings;
        settings.flow = c.flow;
        settings.baudRate = c.baud;
        ASSERT_TRUE(port.Open(settings));
        termios applied = cutter.Settings();
        EXPECT_EQ(cfgetospeed(&applied), c.speed);
        EXPECT_EQ(cfgetispeed(&applied), c.speed);
        EXPECT_EQ((applied.c_cflag & CRTSCTS) != 0, c.rtsCts);
        EXPECT_EQ((applied.c_iflag & IXON) != 0, c.xonXoff);
        EXPECT_EQ((applied.c_iflag & IXOFF) != 0, c.xonXoff);
        EXPECT_EQ(applied.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(applied.c_cflag & (PARENB | CSTOPB), 0u);
        EXPECT_EQ(applied.c_lflag & (ICANON | ECHO), 0u); // raw bytes
        EXPECT_EQ(applied.c_cc[VSTART], 0x11);
        EXPECT_EQ(applied.c_cc[VSTOP], 0x13);
        EXPECT_TRUE(port.Close());
    }
}

TEST(SerialTransport, WritesExactBytesAndReadsScriptedReplies)
{
    PtyPair cutter;
    ASSERT_TRUE(cutter.IsValid());
    CZR_NuboUsb_Base finder;
    ASSERT_TRUE(finder.MakeTransportForPort(kConnectionSerial, SerialRecord(cutter.SlavePath())));
    ASSERT_NE(finder.GetSlot(CZR_NuboUsb_Base::SlotSerial), nullptr);
    CZR_DeviceCommSettings settings;
    settings.readTotalConstant = 300;
    ASSERT_TRUE(finder.Open(settings));

    std::string job = "IN;PA;PU0,0;PD100,0,100,100;";
    job.push_back('\0');
    job += "\x1b.@;\r\n\xff";
    int written = 0;
    ASSERT_TRUE(finder.Write(reinterpret_cast<const uint8_t*>(job.data()), static_cast<int>(job.size()), &written));
    EXPECT_EQ(written, static_cast<int>(job.size()));
    EXPECT_EQ(cutter.Read(job.size(), 2000), job);

    // The cutter answers a query; the reply is read in small pieces up to the ";".
    cutter.Write("1200,800;");
    std::string reply;
    for (int round = 0; round < 10 && reply.find(';') == std::string::npos; ++round) {
        uint8_t piece[4];
        int got = 0;
        ASSERT_TRUE(finder.Read(piece, sizeof(piece), &got));
        reply.append(reinterpret_cast<char*>(piece), static_cast<size_t>(got));
    }
    EXPECT_EQ(reply, "1200,800;");
    EXPECT_TRUE(finder.Close());
    EXPECT_FALSE(finder.HasTransport());
}

TEST(SerialTransport, ReadWithoutReplyEndsAtItsTimeout)
{
    PtyPair cutter;
    ASSERT_TRUE(cutter.IsValid());
    auto portOwner = ComPortOn(cutter);
    CZR_NuboDevice_GenericComIO& port = *portOwner;
    CZR_DeviceCommSettings settings;
    settings.readTotalConstant = 150;
    ASSERT_TRUE(port.Open(settings));
    auto start = std::chrono::steady_clock::now();
    bool ok = false;
    EXPECT_EQ(Receive(port, 16, &ok), "");
    EXPECT_TRUE(ok);
    long long elapsed = MillisecondsSince(start);
    EXPECT_GE(elapsed, 120);
    EXPECT_LT(elapsed, 2000);

    // With an interval rule, a reply that stops coming ends the read early.
    settings.readTotalConstant = 3000;
    settings.readInterval = 50;
    ASSERT_TRUE(port.Open(settings));
    cutter.Write("OK");
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(Receive(port, 64, &ok), "OK");
    EXPECT_TRUE(ok);
    EXPECT_LT(MillisecondsSince(start), 2000);
}

TEST(SerialTransport, CancelEndsAWaitingReadAndWrite)
{
    PtyPair cutter;
    ASSERT_TRUE(cutter.IsValid());
    CZR_DeviceCancelFlag cancelled{false};
    CZR_NuboUsb_Base finder;
    finder.SetCancelFlag(&cancelled);
    ASSERT_TRUE(finder.MakeSerial(SerialRecord(cutter.SlavePath())));
    CZR_DeviceCommSettings settings;
    settings.flow = 0;
    settings.readTotalConstant = 20000;
    settings.writeTotalConstant = 20000;
    ASSERT_TRUE(finder.Open(settings));

    std::thread canceller([&cancelled] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        cancelled = true;
    });
    auto start = std::chrono::steady_clock::now();
    uint8_t buffer[8];
    int got = -1;
    EXPECT_FALSE(finder.Read(buffer, sizeof(buffer), &got));
    EXPECT_EQ(got, 0);
    EXPECT_LT(MillisecondsSince(start), 3000);
    canceller.join();

    // The cutter reads nothing, so the terminal buffer fills and the write has to wait: the
    // cancel flag (already set) ends it without waiting 20 s.
    start = std::chrono::steady_clock::now();
    std::string big(1 << 20, 'x');
    int written = 0;
    EXPECT_FALSE(Send(*finder.GetTransport(), big, &written));
    EXPECT_LT(written, static_cast<int>(big.size()));
    EXPECT_LT(MillisecondsSince(start), 3000);
}

TEST(SerialTransport, BlockedWriteFailsAtItsTimeout)
{
    PtyPair cutter;
    ASSERT_TRUE(cutter.IsValid());
    auto portOwner = ComPortOn(cutter);
    CZR_NuboDevice_GenericComIO& port = *portOwner;
    CZR_DeviceCommSettings settings;
    settings.flow = 0;
    settings.writeTotalConstant = 200;
    ASSERT_TRUE(port.Open(settings));
    auto start = std::chrono::steady_clock::now();
    int written = 0;
    EXPECT_FALSE(Send(port, std::string(1 << 20, 'y'), &written));
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 1 << 20);
    EXPECT_LT(MillisecondsSince(start), 3000);
}

TEST(SerialTransport, OpenFailuresAreLoggedAndRefusedSettingsFail)
{
    fs::path folder = TestFolder();
    CZR_NuboLog log;
    ASSERT_TRUE(log.Reset(FilePath(Utf8ToUtf16((folder / "NUBO_CutLog.txt").string()))));

    CZR_NuboUsb_Base finder;
    finder.SetLog(&log);
    ASSERT_TRUE(finder.MakeSerial(SerialRecord((folder / "ttyNothing").string())));
    EXPECT_FALSE(finder.Open(CZR_DeviceCommSettings()));
    const std::string missing = ReadFileText(folder / "NUBO_CutLog.txt");
    EXPECT_NE(missing.find("Opening: " + (folder / "ttyNothing").string() + "\n"), std::string::npos) << missing;
    EXPECT_NE(missing.find("Opening failed; 2\n"), std::string::npos) << missing;

    // A plain file is no serial port: the line settings are refused and the open fails.
    WriteFileText(folder / "plain", "");
    ASSERT_TRUE(finder.MakeSerial(SerialRecord((folder / "plain").string())));
    EXPECT_FALSE(finder.Open(CZR_DeviceCommSettings()));
    EXPECT_NE(ReadFileText(folder / "NUBO_CutLog.txt").find("Port settings refused"), std::string::npos);
    int written = 0;
    EXPECT_FALSE(finder.Write(reinterpret_cast<const uint8_t*>("IN;"), 3, &written));
}

TEST(SerialTransport, UnusualBaudRatesAreSetOrRefused)
{
    PtyPair cutter;
    ASSERT_TRUE(cutter.IsValid());
    nubo::serial::SerialPort port;
    ASSERT_EQ(port.Open(cutter.SlavePath()), 0);
    nubo::serial::LineSettings line;
    line.baudRate = 250000;
    std::string refusal;
    if (port.Apply(line, refusal)) {
        nubo::serial::LineSettings actual;
        ASSERT_TRUE(port.Query(actual));
        EXPECT_EQ(actual.baudRate, 250000u);
    } else {
        EXPECT_FALSE(refusal.empty()); // a refused rate is reported, never silently ignored
    }
}

struct LineShapeCase {
    char parity;
    uint8_t dataBits;
    uint8_t stopBits;
    tcflag_t parityFlags; // what the terminal must carry when the port takes the settings
    char readBack;
};

// Odd and even parity and 7-bit bytes are real line shapes of a UART, but a pseudo-terminal on a
// recent kernel keeps 8 bits without parity: the port then has to say so instead of answering
// success with a line that differs from the one asked for. Plain 8-bit lines are always taken.
TEST(SerialTransport, ParityByteSizeAndStopBitsAreAppliedOrRefused)
{
    // 'X' is no parity letter: it means none, never a refusal.
    const LineShapeCase cases[] = {
        {'O', 8, 1, PARENB | PARODD, 'O'},
        {'N', 8, 1, 0, 'N'},
        {'O', 7, 2, PARENB | PARODD, 'O'},
        {'E', 7, 2, PARENB, 'E'},
        {'X', 8, 2, 0, 'N'},
        {'O', 8, 2, PARENB | PARODD, 'O'},
        {'N', 8, 1, 0, 'N'},
    };
    PtyPair cutter;
    ASSERT_TRUE(cutter.IsValid());
    nubo::serial::SerialPort port;
    ASSERT_EQ(port.Open(cutter.SlavePath()), 0);
    // One port for every case, so a setting left over from the case before would show.
    for (const LineShapeCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.parity) + std::to_string(c.dataBits) + std::to_string(c.stopBits));
        nubo::serial::LineSettings line;
        line.parity = c.parity;
        line.dataBits = c.dataBits;
        line.stopBits = c.stopBits;
        std::string refusal;
        const bool plain = c.parityFlags == 0 && c.dataBits == 8;
        if (!port.Apply(line, refusal)) {
            EXPECT_FALSE(plain) << refusal;
            EXPECT_FALSE(refusal.empty());
            continue;
        }
        termios applied = cutter.Settings();
        EXPECT_EQ(applied.c_cflag & (PARENB | PARODD), c.parityFlags);
        EXPECT_EQ(applied.c_cflag & CSIZE, static_cast<tcflag_t>(c.dataBits == 7 ? CS7 : CS8));
        EXPECT_EQ((applied.c_cflag & CSTOPB) != 0, c.stopBits == 2);
        nubo::serial::LineSettings actual;
        ASSERT_TRUE(port.Query(actual));
        EXPECT_EQ(actual.parity, c.readBack);
        EXPECT_EQ(actual.dataBits, c.dataBits);
        EXPECT_EQ(actual.stopBits, c.stopBits);
    }
}

TEST(ParallelTransport, WritesToTheRecordsDeviceFile)
{
    fs::path folder = TestFolder();
    WriteFileText(folder / "lp0", "");
    CZR_DevicePortInfo record(kConnectionParallel);
    record.number = 1;
    record.path.Assign(Utf8ToUtf16((folder / "lp0").string()).c_str());
    CZR_NuboUsb_Base finder;
    ASSERT_TRUE(finder.MakeTransportForPort(kConnectionParallel, record));
    ASSERT_TRUE(finder.Open(CZR_DeviceCommSettings()));
    int written = 0;
    ASSERT_TRUE(finder.Write(reinterpret_cast<const uint8_t*>(";:H A L0 ECN U;"), 15, &written));
    EXPECT_EQ(written, 15);
    finder.Close();
    EXPECT_EQ(ReadFileText(folder / "lp0"), ";:H A L0 ECN U;");
}

} // namespace unity_SerialTransportTest
