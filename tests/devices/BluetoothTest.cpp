// Bluetooth serial links stood in for by pseudo-terminals: the link list is replaced, so only the
// links it names are ever probed.

#include "core/TextConversion.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBase.h"
#include "devices/transports/GenericBluetooth.h"
#include "devices/transports/SerialPortSearch.h"
#include "tests/devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace unity_BluetoothTest {

namespace fs = std::filesystem;

namespace {

std::vector<nubo::bluetooth::SerialLink> g_links;

// Returns a copy of the list as it stands at the call, so links added after the lister was
// installed are still seen.
std::vector<nubo::bluetooth::SerialLink> StandInLinks()
{
    return g_links;
}

// A scope guard for process-wide state. Each test declares it first, so it is destroyed last,
// after the finder that searched through the replaced lister.
class StandInBluetooth {
public:
    StandInBluetooth() { SetBluetoothLinkLister(&StandInLinks); }
    ~StandInBluetooth()
    {
        SetBluetoothLinkLister(nullptr);
        g_links.clear();
        // The LE list outlives a test too; an entry left in it could satisfy a later LE search.
        BluetoothDeviceList::GetLE().Clear();
    }
    // Fills only the path and name; a link known by address and channel has to be pushed to
    // g_links by hand.
    void Add(const std::string& path, const std::string& name)
    {
        nubo::bluetooth::SerialLink link;
        link.path = path;
        link.name = name;
        g_links.push_back(link);
    }
};

// A short write counts as a failure: true needs both a successful Write and every byte reported
// written.
bool Send(CZR_NuboUsb_Base& finder, const std::string& bytes)
{
    int written = 0;
    return finder.Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), &written) &&
           written == static_cast<int>(bytes.size());
}

} // namespace

TEST(Bluetooth, SearchProbesTheMatchingLinkWithOneByte)
{
    StandInBluetooth bluetooth;
    PtyPair printer;
    PtyPair cameo;
    ASSERT_TRUE(printer.IsValid() && cameo.IsValid());
    bluetooth.Add(printer.SlavePath(), "Office Printer");
    bluetooth.Add(cameo.SlavePath(), "Silhouette Cameo3 BT");

    CZR_NuboUsb_Base finder;
    // The printer is listed first, so the search has to pass over it. "CAMEO3" finds "Silhouette
    // Cameo3 BT", so part of the name is enough and case does not matter.
    ASSERT_TRUE(finder.FindBluetooth(nullptr, u"CAMEO3"));
    EXPECT_TRUE(finder.HasBluetooth());
    // Reading the probe byte here also takes it out of the way, so the job read below starts at
    // "FN0".
    EXPECT_EQ(cameo.Read(1, 2000), ";");
    EXPECT_EQ(printer.ReadUntilQuiet(50), ""); // a link that does not match is never touched

    // The job: Bluetooth links run at 9600 baud whatever the model's record says.
    CZR_DeviceCommSettings settings;
    // Deliberately different from the expected 9600, or the speed check would prove nothing.
    settings.baudRate = 115200;
    settings.flow = 0;
    ASSERT_TRUE(finder.Open(settings));
    termios applied = cameo.Settings();
    EXPECT_EQ(cfgetospeed(&applied), static_cast<speed_t>(B9600));
    ASSERT_TRUE(Send(finder, "FN0\x03TB50,0\x03"));
    // 11 bytes: "FN0" and "TB50,0" make 9, plus two \x03 terminators.
    EXPECT_EQ(cameo.Read(11, 2000), "FN0\x03TB50,0\x03");
    cameo.Write("0\x03");
    uint8_t reply[8];
    int got = 0;
    ASSERT_TRUE(finder.Read(reply, sizeof(reply), &got));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), static_cast<size_t>(got)), "0\x03");
    finder.Close();

    // An empty text takes the first link that takes the test byte.
    ASSERT_TRUE(finder.FindBluetooth(nullptr, u""));
    EXPECT_EQ(printer.Read(1, 2000), ";");
    EXPECT_FALSE(finder.FindBluetooth(nullptr, u"Portrait"));
    // The failed search must also leave no transport behind from the successful one just before
    // it.
    EXPECT_FALSE(finder.HasTransport());
}

TEST(Bluetooth, LinksThatCannotOpenAreSkipped)
{
    StandInBluetooth bluetooth;
    PtyPair cutter;
    ASSERT_TRUE(cutter.IsValid());
    fs::path folder = TestFolder();
    WriteFileText(folder / "not-a-tty", "");
    // Both names match "cutter", so the search reaches this unusable link first and must go on to
    // the second.
    bluetooth.Add((folder / "not-a-tty").string(), "Cutter A"); // opens, but refuses serial settings
    bluetooth.Add(cutter.SlavePath(), "Cutter B");
    CZR_NuboUsb_Base finder;
    ASSERT_TRUE(finder.FindBluetooth(nullptr, u"cutter"));
    EXPECT_EQ(cutter.Read(1, 2000), ";");
}

TEST(Bluetooth, ChoicesListTheLinksAsBluetoothPorts)
{
    StandInBluetooth bluetooth;
    bluetooth.Add("/dev/rfcomm0", "Cameo");
    nubo::bluetooth::SerialLink paired;
    paired.address = "00:11:22:AA:BB:CC";
    paired.channel = 3;
    paired.name = "Curio";
    g_links.push_back(paired);
    CZR_DevicePortList list;
    ASSERT_TRUE(ListComPortsForBluetooth(list));
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Get(0)->kind, kConnectionBluetooth);
    EXPECT_EQ(list.Get(0)->number, 1);
    EXPECT_EQ(list.Get(0)->path.ToUtf8String(), "/dev/rfcomm0");
    EXPECT_EQ(list.Get(0)->name.ToUtf8String(), "Standard Serial over Bluetooth link (Cameo)");
    EXPECT_EQ(list.Get(1)->number, 3); // a socket link keeps its channel
    // This link has no path, so its address takes the path's place in the port record.
    EXPECT_EQ(list.Get(1)->path.ToUtf8String(), "00:11:22:AA:BB:CC");
}

TEST(Bluetooth, FailedWritesAreRetriedBoundedAndMoveTheLog)
{
    StandInBluetooth bluetooth;
    fs::path folder = TestFolder();
    auto cutter = std::make_unique<PtyPair>();
    ASSERT_TRUE(cutter->IsValid());
    // The finder keeps working with this log through a pointer, so the log is declared first and
    // destroyed after it.
    CZR_NuboLog log;
    log.SetPath(FilePath(Utf8ToUtf16((folder / "NUBO_Silhouette.txt").string())));
    log.startFresh = 1;
    // Gives the log a first line, by which the moved file is recognised below.
    ASSERT_TRUE(log.Printf("job starts"));

    CZR_DevicePortInfo record(kConnectionBluetooth);
    record.number = 1;
    record.path.Assign(Utf8ToUtf16(cutter->SlavePath()).c_str());
    CZR_NuboUsb_Base finder;
    finder.SetLog(&log);
    // The transport is built straight from the port record, without a search, so no probe byte
    // comes before the "H".
    ASSERT_TRUE(finder.MakeTransportForPort(kConnectionBluetooth, record));
    ASSERT_TRUE(finder.Open(CZR_DeviceCommSettings()));
    ASSERT_TRUE(Send(finder, "H"));
    EXPECT_EQ(cutter->Read(1, 2000), "H");

    cutter->CloseMaster(); // the cutter went out of range
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Send(finder, "FN0"));
    // Bounds all the attempts together, including any waits between them.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    EXPECT_FALSE(fs::exists(folder / "NUBO_Silhouette.txt"));
    std::string dated;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (std::regex_match(entry.path().filename().string(), std::regex(R"(NUBO_Silhouette_[-0-9]+\.txt)")))
            dated = ReadFileText(entry.path());
    }
    ASSERT_FALSE(dated.empty());
    // rfind with position 0 tests for a prefix. "3 -> 0" stands for the three bytes of "FN0" asked
    // for and none written.
    EXPECT_EQ(dated.rfind("job starts\nBT Write failed: 3 -> 0\n", 0), 0u) << dated;
    size_t failures = 0;
    for (size_t at = dated.find("BT Write failed"); at != std::string::npos; at = dated.find("BT Write failed", at + 1))
        ++failures;
    // Each attempt logs one failure line, so the count shows that the retries stop at the limit.
    EXPECT_EQ(failures, static_cast<size_t>(CZR_BluetoothDevice::kWriteAttempts));
}

TEST(BluetoothLE, DiscoveredDeviceAndTwentyBytePieces)
{
    // No links are added, so the device can be found only through the LE list.
    StandInBluetooth bluetooth;
    PtyPair cutter;
    ASSERT_TRUE(cutter.IsValid());
    // A discovery put the device in the LE list; its address names the link here.
    BluetoothDeviceList::Entry entry;
    entry.address = Utf8ToUtf16(cutter.SlavePath());
    entry.number = 4;
    entry.name = u"JANOME-SC";
    int told = 0;
    BluetoothDeviceList::GetLE().deviceFound = [&told](const BluetoothDeviceList::Entry&) { ++told; };
    BluetoothDeviceList::GetLE().Add(entry);
    // The callback refers to a local variable while the list lives on, so it is removed before the
    // test ends.
    BluetoothDeviceList::GetLE().deviceFound = nullptr;
    EXPECT_EQ(told, 1);

    CZR_NuboUsb_Base finder;
    ASSERT_TRUE(finder.FindBluetoothLE(nullptr, u"JANOME-SC"));
    auto* transport =
        static_cast<CZR_NuboDevice_GenericBluetoothLE*>(finder.GetSlot(CZR_NuboUsb_Base::SlotBluetoothLE));
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->GetPort().kind, kConnectionBluetoothLE);
    EXPECT_EQ(transport->GetPort().number, 4);
    EXPECT_EQ(cutter.ReadUntilQuiet(50), ""); // found in the list: no probe byte
    ASSERT_TRUE(finder.Open(CZR_DeviceCommSettings()));

    // 45 bytes go out as 20, 20 and 5. The running alphabet would show a lost or swapped piece.
    std::string job;
    for (int i = 0; i < 45; ++i)
        job.push_back(static_cast<char>('A' + i % 26));
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Send(finder, job));
    // Only a lower limit is checked, an average of 20 ms for each of the two pauses, so a slow
    // machine cannot fail it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40)); // pauses after 20 and 40
    EXPECT_EQ(cutter.Read(job.size(), 2000), job);
    finder.Close();
    EXPECT_FALSE(finder.FindBluetoothLE(nullptr, u"Other")); // not listed, and no link matches
}

} // namespace unity_BluetoothTest
