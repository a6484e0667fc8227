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

#include <unistd.h>

namespace unity_PrinterRawTest {

namespace fs = std::filesystem;

namespace {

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
        record.name.Assign(Utf8ToUtf16(PrivateScheduler::kQueue).c_str());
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
    EXPECT_EQ(queues.Get(0)->name.ToUtf8String(), PrivateScheduler::kQueue);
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

} // namespace unity_PrinterRawTest
