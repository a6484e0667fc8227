// The device finder against the stand-in device tree: its searches by USB ids and descriptions,
// the transports they make and the forwarding to them. Device files named by the tree are links
// in a test folder to pseudo-terminals (serial ports) or plain files (printer ports).

#include "core/TextConversion.h"
#include "devices/base/NuboLog.h"
#include "devices/finder/NuboUsbBase.h"
#include "devices/transports/GenericBridgeChips.h"
#include "devices/transports/GenericFtdi.h"
#include "devices/transports/GenericPrinter.h"
#include "platform/usb/UsbChannel.h"
#include "tests/devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

namespace unity_FinderTest {

namespace fs = std::filesystem;

namespace {

// The device-file folder of one test, with the tree pointed at the fixture.
class DeviceFolder {
public:
    // The members are initialised in declaration order, so m_folder is ready when the tree takes
    // its path. On the way out the tree is restored before the folder member goes.
    DeviceFolder() : m_folder(TestFolder()), m_tree(FixtureSysfsRoot(), (m_folder / "dev").string())
    {
        // Both levels are made at once, because tests put serial links in dev and printer files in
        // dev/usb.
        fs::create_directories(m_folder / "dev" / "usb");
    }
    void Link(const std::string& name, const std::string& target)
    {
        // The target is not checked, but a name that already exists throws, so each link can be
        // made once per test.
        fs::create_symlink(target, m_folder / "dev" / name);
    }
    fs::path Dev(const std::string& name) const { return m_folder / "dev" / name; }
    const fs::path& Folder() const { return m_folder; }

private:
    fs::path m_folder;
    ScopedDeviceTree m_tree;
};

// The finder is given a bare pointer to the log, so tests declare this object before the finder
// and it outlives it.
class TestLog {
public:
    explicit TestLog(const fs::path& folder) : m_file(folder / "NUBO_Test.txt")
    {
        EXPECT_TRUE(log.Reset(FilePath(Utf8ToUtf16(m_file.string()))));
    }
    // The file is read afresh on each call and holds all messages so far, so a later check can
    // also match text from an earlier step.
    std::string Text() const { return ReadFileText(m_file); }

    CZR_NuboLog log;

private:
    fs::path m_file;
};

bool Send(CZR_NuboUsb_Base& finder, const std::string& bytes)
{
    int written = 0;
    // A short write counts as a failure even when Write itself answers true. The count is compared
    // only after the call, as && runs left to right.
    return finder.Write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), &written) &&
           written == static_cast<int>(bytes.size());
}

} // namespace

TEST(Finder, EmptyFinderForwardsNothing)
{
    CZR_NuboUsb_Base finder;
    uint8_t buffer[4];
    // Starting at -1 shows that the finder itself sets the count to 0 when it refuses the write.
    int count = -1;
    EXPECT_FALSE(finder.Write(buffer, 4, &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(finder.Read(buffer, 4, &count));
    EXPECT_FALSE(finder.Open(CZR_DeviceCommSettings()));
    // With no transport, Reopen and Close have nothing to do and answer true, unlike Open, Write
    // and Read, which need one.
    EXPECT_TRUE(finder.Reopen(CZR_DeviceCommSettings()));
    EXPECT_TRUE(finder.Close());
    EXPECT_FALSE(finder.HasTransport());
    EXPECT_FALSE(finder.Cp210Control(CZR_DeviceCommSettings()));
    EXPECT_EQ(finder.GetNetworkTransport(), nullptr);
    EXPECT_FALSE(finder.FindDevice(nullptr));
    EXPECT_FALSE(finder.MakeTransportForPort(nullptr)); // no cutter catalogue to read a saved port from
}

TEST(Finder, SavedPortsMakeTheirTransports)
{
    CZR_NuboUsb_Base finder;
    CZR_DevicePortInfo record;
    // The record has a number but no path yet, so the kinds that need a path can be refused before
    // the same record is reused below.
    record.number = 5;
    // A TCP record without a host is no port, whatever its number.
    EXPECT_FALSE(finder.MakeTransportForPort(kConnectionTcp, record));
    EXPECT_FALSE(finder.HasTransport());
    // 42 stands for a connection kind the finder does not know.
    EXPECT_FALSE(finder.MakeTransportForPort(42, record));
    EXPECT_FALSE(finder.MakeTransportForPort(kConnectionSerial, CZR_DevicePortInfo()));
    // A network service is named by the record's path; without one there is none to reach, and
    // no browser has found any.
    EXPECT_FALSE(finder.MakeTransportForPort(kConnectionLocalNetwork, record));
    EXPECT_FALSE(finder.FindLocalNetwork(nullptr));
    EXPECT_FALSE(finder.FindAirPrint());
    EXPECT_FALSE(finder.FindSummaUsb(nullptr, 1, 2, u""));

    const struct {
        int32_t kind;
        CZR_NuboUsb_Base::Slot slot;
    } cases[] = {
        {kConnectionSerial, CZR_NuboUsb_Base::SlotSerial},
        {kConnectionParallel, CZR_NuboUsb_Base::SlotParallel},
        {kConnectionPrinter, CZR_NuboUsb_Base::SlotPrinterRaw},
        {kConnectionBluetooth, CZR_NuboUsb_Base::SlotBluetooth},
        {kConnectionBluetoothLE, CZR_NuboUsb_Base::SlotBluetoothLE},
        {kConnectionTcp, CZR_NuboUsb_Base::SlotTcp},
        {kConnectionLocalNetwork, CZR_NuboUsb_Base::SlotLocalNetwork},
        {kConnectionAirPrint, CZR_NuboUsb_Base::SlotAirPrint},
    };
    // The path turns the same record into a usable port for every kind in the table, including the
    // TCP and network kinds refused above. Nothing is opened, so the place need not exist.
    record.path.Assign(u"somewhere");
    // One finder serves all rounds, so each round also shows that the new transport takes the
    // place of the one before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(finder.MakeTransportForPort(c.kind, record));
        // This has to stop the test on failure, since the lines below dereference the slot.
        ASSERT_NE(finder.GetSlot(c.slot), nullptr);
        EXPECT_EQ(finder.GetTransport(), finder.GetSlot(c.slot)); // one transport at a time
        EXPECT_EQ(finder.GetSlot(c.slot)->GetPort().kind, c.kind);
        EXPECT_EQ(finder.GetSlot(c.slot)->GetPort().path.ToWString(), u"somewhere");
        EXPECT_EQ(finder.HasBluetooth(), c.kind == kConnectionBluetooth);
        EXPECT_EQ(finder.HasBluetoothLE(), c.kind == kConnectionBluetoothLE);
    }
    // Reopen changes nothing on a transport other than raw printing.
    ASSERT_TRUE(finder.MakeTransportForPort(kConnectionSerial, record));
    EXPECT_TRUE(finder.Reopen(CZR_DeviceCommSettings()));
}

TEST(Finder, SerialBridgeFoundByIdsCarriesTheJob)
{
    DeviceFolder devices;
    PtyPair cutter;
    ASSERT_TRUE(cutter.IsValid());
    devices.Link("ttyUSB2", cutter.SlavePath());
    CZR_NuboUsb_Base finder;
    EXPECT_FALSE(finder.FindCh341Serial(nullptr)); // 1A86:5523 is not attached
    EXPECT_FALSE(finder.HasTransport());
    ASSERT_TRUE(finder.FindSerialBridge(nullptr, 0x1A86, 0x7523, u""));
    CZR_Device* transport = finder.GetSlot(CZR_NuboUsb_Base::SlotSerial);
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->GetPort().path.ToUtf8String(), devices.Dev("ttyUSB2").string());
    EXPECT_EQ(transport->GetPort().name.ToUtf8String(), "USB-SERIAL CH340 (USB Serial)");
    EXPECT_EQ(transport->GetPort().number, 6);

    CZR_DeviceCommSettings settings;
    settings.baudRate = 57600;
    settings.flow = kFlowRtsCts;
    ASSERT_TRUE(finder.Open(settings));
    // The settings are read back from the terminal, so the checks cover what really reached the
    // port and not just what was asked for.
    termios applied = cutter.Settings();
    EXPECT_EQ(cfgetospeed(&applied), static_cast<speed_t>(B57600));
    EXPECT_NE(applied.c_cflag & CRTSCTS, 0u);
    ASSERT_TRUE(Send(finder, "IN;SP1;"));
    EXPECT_EQ(cutter.Read(7, 2000), "IN;SP1;");
    // A failed search also drops the transport that an earlier search found, even one that is
    // open. A caller that still needs the old port must not search again.
    EXPECT_FALSE(finder.FindSerialBridge(nullptr, 0x1A86, 0x9999, u""));
    EXPECT_FALSE(finder.HasTransport());
}

TEST(Finder, FtdiSerialPortByIdsThenByDescription)
{
    DeviceFolder devices;
    PtyPair cutter;
    ASSERT_TRUE(cutter.IsValid());
    devices.Link("ttyUSB0", cutter.SlavePath());
    CZR_NuboUsb_Base finder;
    ASSERT_TRUE(finder.FindFtdi(nullptr, 0x0403, 0x6001, u""));
    // The slot hands out the base type. The cast is unchecked and relies on this slot holding
    // nothing but the FTDI transport.
    auto* ftdi = static_cast<CZR_NuboDevice_GenericFtdi*>(finder.GetSlot(CZR_NuboUsb_Base::SlotFtdi));
    ASSERT_NE(ftdi, nullptr);
    EXPECT_TRUE(ftdi->UsesSerialPort());

    // The model's record goes on the port as ApplyToHandle sets it: with XON/XOFF flow the record's
    // characters and the RTS/CTS handshake.
    CZR_DeviceCommSettings settings;
    settings.baudRate = 9600;
    settings.flow = kFlowXonXoff;
    // These are the characters ! and #, chosen apart from the usual 0x11 and 0x13 of a terminal,
    // so a match cannot come from the defaults.
    settings.xonChar = 0x21;
    settings.xoffChar = 0x23;
    ASSERT_TRUE(finder.Open(settings));
    termios applied = cutter.Settings();
    EXPECT_EQ(cfgetospeed(&applied), static_cast<speed_t>(B9600));
    EXPECT_NE(applied.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(applied.c_cc[VSTART], 0x21);
    EXPECT_EQ(applied.c_cc[VSTOP], 0x23);
    // The hex escape ends at the dot, which is no hex digit, so this sends three bytes: ESC, a dot
    // and B.
    ASSERT_TRUE(Send(finder, "\x1b.B"));
    EXPECT_EQ(cutter.Read(3, 2000), "\x1b.B");
    // A terminal in its default mode turns an incoming carriage return into a line feed. Getting
    // \r back unchanged therefore also shows that the port passes input through raw.
    cutter.Write("512\r");
    uint8_t reply[16];
    int got = 0;
    ASSERT_TRUE(finder.Read(reply, sizeof(reply), &got));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), static_cast<size_t>(got)), "512\r");
    finder.Close();

    // Other ids: the first port of the FTDI driver is taken by its description.
    ASSERT_TRUE(finder.FindFtdi(nullptr, 0x0403, 0xBEEF, u""));
    // The slot is read again because the earlier pointer belongs to the transport of the first
    // search.
    ftdi = static_cast<CZR_NuboDevice_GenericFtdi*>(finder.GetSlot(CZR_NuboUsb_Base::SlotFtdi));
    ASSERT_NE(ftdi, nullptr);
    EXPECT_TRUE(ftdi->UsesSerialPort());
    EXPECT_EQ(ftdi->GetPort().path.ToUtf8String(), devices.Dev("ttyUSB0").string());
}

TEST(Finder, FtdiWithoutAnyChipIsNotFound)
{
    TestFolder();
    // Nothing here creates empty-sys, so the device tree has no entries to match.
    ScopedDeviceTree tree((TestFolder() / "empty-sys").string(), "/dev");
    CZR_NuboUsb_Base finder;
    EXPECT_FALSE(finder.FindFtdi(nullptr, 0x0403, 0x7C27, u""));
    EXPECT_FALSE(finder.HasTransport());
    // The CP210x search goes by description, so ids of 0 do not narrow it.
    EXPECT_FALSE(finder.FindCp210x(nullptr, 0, 0, u""));
    EXPECT_FALSE(finder.FindCdc(nullptr));
    EXPECT_FALSE(finder.HasTransport());
}

// The chip over USB with no chip attached: the library loads, no device is found, and every
// operation on the unopened channel answers false without touching the hardware.
TEST(Finder, FtdiLibraryChannelWithoutADeviceRefusesEveryOperation)
{
    CZR_FtdiDll chip;
    // The test needs the library but no hardware, so only a library that cannot load skips it.
    if (!chip.LoadDriver())
        GTEST_SKIP() << "libftdi cannot start here";
    EXPECT_FALSE(chip.FindDevice(0x0403, 0x7C27, u""));
    EXPECT_EQ(chip.GetIndex(), -1);
    EXPECT_FALSE(chip.OpenDevice());
    // As with the empty finder, -1 shows that the failing call clears the count; the next call
    // shows that a null pointer is accepted too.
    int waiting = -1;
    EXPECT_FALSE(chip.GetQueueStatus(&waiting));
    EXPECT_EQ(waiting, 0);
    EXPECT_FALSE(chip.GetQueueStatus(nullptr));
    struct Case {
        const char* what;
        bool result;
    };
    // The calls all run here, in the order listed, while the array is being filled. The loop below
    // only reports them, and it names every one that wrongly succeeded.
    const Case cases[] = {
        {"SetUSBParameters", chip.SetUSBParameters(4096, 4096)},
        {"SetUSBParameters, a size the chip cannot take", chip.SetUSBParameters(100, 0)},
        {"SetUSBParameters, negative", chip.SetUSBParameters(-64, 0)},
        {"SetChars", chip.SetChars(0x0d, 1, 0x00, 0)},
        {"SetLatencyTimer", chip.SetLatencyTimer(16)},
        {"SetLatencyTimer 0", chip.SetLatencyTimer(0)},
        {"SetBitMode", chip.SetBitMode(0xFF, 0x00)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.result) << c.what;
    // Closing a channel that was never opened succeeds, so cleanup code can call it without
    // checking first.
    EXPECT_TRUE(chip.Close());
    EXPECT_TRUE(chip.UnloadDriver());
    EXPECT_FALSE(chip.SetBitMode(0xFF, 0x01)) << "after unloading";
}

TEST(Finder, Cp210xByDescriptionAndCdcByIds)
{
    DeviceFolder devices;
    // Each port gets its own terminal, so bytes sent to the wrong one would be missing from the
    // read that expects them.
    PtyPair bridge;
    PtyPair cdc;
    ASSERT_TRUE(bridge.IsValid() && cdc.IsValid());
    devices.Link("ttyUSB1", bridge.SlavePath());
    devices.Link("ttyACM0", cdc.SlavePath());

    CZR_NuboUsb_Base finder;
    ASSERT_TRUE(finder.FindCp210x(nullptr, 0x1111, 0x2222, u"")); // ids play no part
    CZR_DeviceCommSettings settings;
    settings.baudRate = 115200;
    settings.flow = 0;
    ASSERT_TRUE(finder.Open(settings));
    termios applied = bridge.Settings();
    EXPECT_EQ(cfgetospeed(&applied), static_cast<speed_t>(B115200));
    settings.readTotalConstant = 100;
    // The control call works only on an open port: it answers true here and false once the finder
    // is closed below.
    EXPECT_TRUE(finder.Cp210Control(settings));
    ASSERT_TRUE(Send(finder, "TB71;"));
    EXPECT_EQ(bridge.Read(5, 2000), "TB71;");
    finder.Close();
    EXPECT_FALSE(finder.Cp210Control(settings));

    ASSERT_TRUE(finder.FindCdc(nullptr));
    auto* transport = static_cast<CZR_NuboDevice_GenericCDC*>(finder.GetSlot(CZR_NuboUsb_Base::SlotCdc));
    ASSERT_NE(transport, nullptr);
    ASSERT_TRUE(finder.Open(CZR_DeviceCommSettings()));
    ASSERT_TRUE(Send(finder, "FN0;"));
    EXPECT_EQ(cdc.Read(4, 2000), "FN0;");
    // A single byte answers a four-byte read, so Read must return what has come instead of waiting
    // for a full buffer.
    cdc.Write("0");
    uint8_t reply[4];
    int got = 0;
    ASSERT_TRUE(finder.Read(reply, sizeof(reply), &got));
    EXPECT_EQ(got, 1);
}

TEST(Finder, BridgePortThatRefusesItsSettingsDoesNotOpen)
{
    DeviceFolder devices;
    WriteFileText(devices.Dev("ttyACM0"), ""); // a plain file where the CDC port should be
    TestLog testLog(devices.Folder());
    CZR_NuboUsb_Base finder;
    finder.SetLog(&testLog.log);
    // The search succeeds because it does not try the port. The plain file is noticed only when
    // Open applies terminal settings to it.
    ASSERT_TRUE(finder.FindCdc(nullptr));
    EXPECT_FALSE(finder.Open(CZR_DeviceCommSettings()));
    EXPECT_NE(testLog.Text().find("Port settings refused: not a serial port"), std::string::npos) << testLog.Text();
    // A refused Open must leave nothing writable behind, although the finder still holds the
    // transport.
    EXPECT_FALSE(Send(finder, "IN;"));
}

TEST(Finder, Ch375KeepsItsIndexAmongUnclaimedVendorDevices)
{
    if (!nubo::usb::LibraryAvailable())
        GTEST_SKIP() << "libusb cannot start here";
    DeviceFolder devices;
    CZR_NuboUsb_Base finder;
    ASSERT_TRUE(finder.FindCh375(nullptr, 0x4348, 0x5537, u""));
    auto* transport = static_cast<CZR_NuboDevice_GenericCh375*>(finder.GetSlot(CZR_NuboUsb_Base::SlotCh375));
    ASSERT_NE(transport, nullptr);
    EXPECT_TRUE(transport->HasChannel());
    // The device node is no USB device here: opening fails cleanly and nothing can be written.
    EXPECT_FALSE(finder.Open(CZR_DeviceCommSettings()));
    EXPECT_FALSE(Send(finder, "x"));
    EXPECT_FALSE(finder.FindCh375(nullptr, 0x4348, 0x5538, u""));
    EXPECT_FALSE(finder.HasTransport());

    // The channel is searched directly here, without the finder, to reach the index it was given.
    CZR_UsbDeviceCh375 channel;
    ASSERT_TRUE(channel.FindDevice(0x4348, 0x5537, u""));
    EXPECT_EQ(channel.GetIndex(), 1); // the vendor widget on 1-5 is index 0
    EXPECT_EQ(channel.GetPort().name.ToUtf8String(), devices.Dev("bus/usb/001/009").string());
}

TEST(Finder, UsbPrinterClassDeviceFile)
{
    DeviceFolder devices;
    // A plain file takes the place of the printer port and keeps what is written, so the job can
    // be compared byte for byte afterwards.
    WriteFileText(devices.Dev("usb/lp0"), "");
    TestLog testLog(devices.Folder());
    CZR_NuboUsb_Base finder;
    finder.SetLog(&testLog.log);
    ASSERT_TRUE(finder.FindUsbPrinter(nullptr, 0x7447, 0x5419, u""));
    auto* printer = static_cast<CZR_NuboDevice_GenericPrinter*>(finder.GetSlot(CZR_NuboUsb_Base::SlotUsbPrinter));
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->GetPort().name.ToUtf8String(), devices.Dev("usb/lp0").string());
    EXPECT_EQ(printer->GetDeviceProperty(), "Craft Cutter");
    CZR_DeviceCommSettings settings;
    settings.flow = kFlowLeavePortState;
    ASSERT_TRUE(finder.Open(settings));
    ASSERT_TRUE(Send(finder, "IN;PU0,0;PD0,1016;"));
    // The port is closed before the file is read, so the whole job has been handed over by then.
    finder.Close();
    EXPECT_EQ(ReadFileText(devices.Dev("usb/lp0")), "IN;PU0,0;PD0,1016;");
    const std::string text = testLog.Text();
    EXPECT_NE(text.find("FindPrinterDevice 7447; 5419\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Found " + devices.Dev("usb/lp0").string() + "\n"), std::string::npos) << text;

    // A product id of 0 takes any product of the vendor.
    ASSERT_TRUE(finder.FindUsbPrinter(nullptr, 0x7447, 0, u""));
    // Only 0 is a wildcard. Any other product id has to match, so 0001 fails although the vendor
    // is attached, and the failed search leaves its own line in the log.
    EXPECT_FALSE(finder.FindUsbPrinter(nullptr, 0x7447, 0x0001, u""));
    EXPECT_NE(testLog.Text().find("SetupDiFailed: 259"), std::string::npos);
}

TEST(Finder, KnownUsbPrintersAreAskedInTheirOrder)
{
    DeviceFolder devices;
    TestLog testLog(devices.Folder());
    CZR_NuboUsb_Base finder;
    finder.SetLog(&testLog.log);
    // Position 14 asks 0F0B:002F before 0F0B:0030; the fixture has only the second, without a
    // printer driver, so the device itself is the file to open.
    ASSERT_TRUE(finder.FindKnownUsbPrinterAt(nullptr, 14, false));
    std::string text = testLog.Text();
    size_t first = text.find("FindPrinterDevice 0F0B; 002F");
    size_t second = text.find("FindPrinterDevice 0F0B; 0030");
    // Both must be found before they are compared: npos is the largest value, so a missing second
    // entry would pass the order check.
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second);
    EXPECT_EQ(finder.GetSlot(CZR_NuboUsb_Base::SlotUsbPrinter)->GetPort().name.ToUtf8String(),
              devices.Dev("bus/usb/001/008").string());
    EXPECT_FALSE(finder.Open(CZR_DeviceCommSettings())); // no USB device behind the stand-in node
    EXPECT_NE(testLog.Text().find("Opening failed; "), std::string::npos);

    // Every model ends the list with 7447:5419, found here through its printer driver.
    ASSERT_TRUE(finder.FindKnownUsbPrinterAt(nullptr, -1, false));
    EXPECT_EQ(finder.GetSlot(CZR_NuboUsb_Base::SlotUsbPrinter)->GetPort().name.ToUtf8String(),
              devices.Dev("usb/lp0").string());
}

TEST(Finder, KnownUsbPrinterListsWhenNothingAnswers)
{
    fs::path folder = TestFolder();
    // With no entries in the tree every search fails, so the finder walks its whole list and the
    // log shows each id pair it tried.
    ScopedDeviceTree tree((folder / "empty-sys").string(), "/dev");
    TestLog testLog(folder);
    CZR_NuboUsb_Base finder;
    finder.SetLog(&testLog.log);
    EXPECT_FALSE(finder.FindKnownUsbPrinterAt(nullptr, 7, true));
    EXPECT_FALSE(finder.HasTransport());
    std::string asked;
    const std::string text = testLog.Text();
    // The searched text is 18 characters long and an id pair such as "0483; 5740" is 10, which
    // gives the substring below. Starting again at at + 1 keeps the loop from finding the same
    // entry twice.
    for (size_t at = text.find("FindPrinterDevice "); at != std::string::npos;
         at = text.find("FindPrinterDevice ", at + 1))
        asked += text.substr(at + 18, 10) + "|";
    // One joined string checks the order, the number of searches and the absence of extra ones
    // together.
    EXPECT_EQ(asked, "0483; 5740|7447; 5419|043D; 01A4|");
}

TEST(Finder, VendorUsbAndIOKit)
{
    DeviceFolder devices;
    TestLog testLog(devices.Folder());
    CZR_NuboUsb_Base finder;
    finder.SetLog(&testLog.log);
    // The vendor search takes its device straight from the bus, so the port is named by its node
    // under bus/usb and not by a driver's port file.
    ASSERT_TRUE(finder.FindWinUsb(nullptr, 0x1234, 0x5678, u""));
    EXPECT_EQ(finder.GetSlot(CZR_NuboUsb_Base::SlotWinUsb)->GetPort().name.ToUtf8String(),
              devices.Dev("bus/usb/001/006").string());
    EXPECT_FALSE(finder.Open(CZR_DeviceCommSettings()));
    // The path is logged even though the opening fails, which tells a reader of the log which
    // device was tried.
    EXPECT_NE(testLog.Text().find("Opening: " + devices.Dev("bus/usb/001/006").string()), std::string::npos);
    EXPECT_FALSE(Send(finder, "x"));
    // Here a product id of 0 is compared like any other, unlike in the printer search, where it
    // takes any product of the vendor.
    EXPECT_FALSE(finder.FindWinUsb(nullptr, 0x1234, 0x0000, u""));
    // There is no macOS USB service on this system.
    EXPECT_FALSE(finder.FindIOKit(nullptr, 0x1234, 0x5678, u""));
    EXPECT_FALSE(finder.HasTransport());
}

} // namespace unity_FinderTest
