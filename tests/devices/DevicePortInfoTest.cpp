#include "cutters/DevicePortInfo.h"
#include "devices/base/DevicePortList.h"

#include "core/RegistryKey.h"
#include "core/TextConversion.h"
#include "core/XmlReader.h"
#include "core/XmlWriter.h"
#include "devices/base/Device.h"
#include "tests/devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

namespace unity_DevicePortInfoTest {

namespace {

CZR_DevicePortInfo Record(int32_t kind, int32_t number, const char16_t* path, const char16_t* name)
{
    CZR_DevicePortInfo record(kind);
    record.number = number;
    record.path.Assign(path);
    record.name.Assign(name);
    return record;
}

std::string XmlOf(const CZR_DevicePortInfo& record)
{
    CZR_XmlWriterMemory writer;
    XmlWriterOptions options;
    EXPECT_TRUE(writer.Open(options));
    record.WriteXml(writer);
    return std::string(reinterpret_cast<const char*>(writer.GetBuffer()), writer.GetLength());
}

// Reads the first devport element of text into record.
bool ReadDevport(const std::string& text, CZR_DevicePortInfo& record)
{
    CZR_XmlReader reader;
    if (!reader.OpenMemory(text.data(), text.size()))
        return false;
    XmlValue root;
    if (!reader.GetRoot(root))
        return false;
    record.ReadXml(XmlElement(root));
    return true;
}

std::shared_ptr<nubo::reg::Store> OpenStore()
{
    std::shared_ptr<nubo::reg::Store> store;
    std::string path = (TestFolder() / "registry.sqlite").string();
    EXPECT_EQ(nubo::reg::Store::Open(path, store), nubo::reg::ERROR_SUCCESS);
    return store;
}

} // namespace

struct DevportCase {
    int32_t kind;
    const char* xml;
};

// The element text of every kind: word, number, escaped path and name, in this order.
TEST(DevicePortInfo, DevportElementOfEachKindRoundTrips)
{
    const DevportCase cases[] = {
        {kConnectionUsb, R"(<devport t="usb" p="3" path="/dev/bus/usb/001/004" n="Cutter &amp; &lt;Co&gt;" />)"},
        {kConnectionSerial, R"(<devport t="serial" p="3" path="/dev/bus/usb/001/004" n="Cutter &amp; &lt;Co&gt;" />)"},
        {kConnectionBluetooth,
         R"(<devport t="bluetooth" p="3" path="/dev/bus/usb/001/004" n="Cutter &amp; &lt;Co&gt;" />)"},
        {kConnectionParallel,
         R"(<devport t="parallel" p="3" path="/dev/bus/usb/001/004" n="Cutter &amp; &lt;Co&gt;" />)"},
        {kConnectionPrinter,
         R"(<devport t="printer" p="3" path="/dev/bus/usb/001/004" n="Cutter &amp; &lt;Co&gt;" />)"},
        {kConnectionLocalNetwork,
         R"(<devport t="localnet" p="3" path="/dev/bus/usb/001/004" n="Cutter &amp; &lt;Co&gt;" />)"},
        {kConnectionAirPrint,
         R"(<devport t="airprint" p="3" path="/dev/bus/usb/001/004" n="Cutter &amp; &lt;Co&gt;" />)"},
        {kConnectionTcp, R"(<devport t="tcp" p="3" path="/dev/bus/usb/001/004" n="Cutter &amp; &lt;Co&gt;" />)"},
        {kConnectionBluetoothLE,
         R"(<devport t="bluetoothle" p="3" path="/dev/bus/usb/001/004" n="Cutter &amp; &lt;Co&gt;" />)"},
    };
    for (const DevportCase& c : cases) {
        SCOPED_TRACE(c.xml);
        CZR_DevicePortInfo written = Record(c.kind, 3, u"/dev/bus/usb/001/004", u"Cutter & <Co>");
        const std::string text = XmlOf(written);
        EXPECT_EQ(text, std::string(c.xml) + "\n");

        CZR_DevicePortInfo read(c.kind == kConnectionUsb ? kConnectionSerial : kConnectionUsb);
        ASSERT_TRUE(ReadDevport(text, read));
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.number, 3);
        EXPECT_EQ(read.path.ToWString(), u"/dev/bus/usb/001/004");
        EXPECT_EQ(read.name.ToWString(), u"Cutter & <Co>");
    }
}

TEST(DevicePortInfo, DevportKeepsNonAsciiAndQuotes)
{
    CZR_DevicePortInfo written = Record(kConnectionTcp, 0, u"cutter.local", u"Schneide\u00e9 \"A\"\t2");
    const std::string text = XmlOf(written);
    CZR_DevicePortInfo read;
    ASSERT_TRUE(ReadDevport(text, read));
    EXPECT_EQ(read.kind, kConnectionTcp);
    EXPECT_EQ(read.path.ToWString(), u"cutter.local");
    EXPECT_EQ(read.name.ToWString(), u"Schneide\u00e9 \"A\"\t2");
}

TEST(DevicePortInfo, ReadXmlKeepsWhatIsMissingOrUnknown)
{
    CZR_DevicePortInfo record = Record(kConnectionSerial, 4, u"/dev/ttyS3", u"old");
    ASSERT_TRUE(ReadDevport(R"(<devport t="bluetoothle" />)", record));
    EXPECT_EQ(record.kind, kConnectionBluetoothLE); // not the classic Bluetooth kind
    EXPECT_EQ(record.number, 4);
    EXPECT_EQ(record.path.ToWString(), u"/dev/ttyS3");
    EXPECT_EQ(record.name.ToWString(), u"old");

    ASSERT_TRUE(ReadDevport(R"(<devport t="Serial" p="7" n="new" />)", record));
    EXPECT_EQ(record.kind, kConnectionBluetoothLE); // words compare exactly
    EXPECT_EQ(record.number, 7);
    EXPECT_EQ(record.name.ToWString(), u"new");

    ASSERT_TRUE(ReadDevport(R"(<devport t="warp" p="x" path="" />)", record));
    EXPECT_EQ(record.kind, kConnectionBluetoothLE);
    EXPECT_EQ(record.number, 0); // not a number reads as 0, as the reader's integers do
    EXPECT_EQ(record.path.ToWString(), u"");
}

TEST(DevicePortInfo, SettingsStoreValuesOfEachKindRoundTrip)
{
    auto store = OpenStore();
    ASSERT_TRUE(store);
    CZR_RegistryKey key;
    ASSERT_TRUE(key.Create(store, nubo::reg::Root::CurrentUser, kNuboSettingsKeyPath, nubo::reg::KEY_ALL_ACCESS));

    const struct {
        int32_t kind;
        const char16_t* word;
    } kinds[] = {
        {kConnectionUsb, u"usb"},           {kConnectionSerial, u"serial"},   {kConnectionBluetooth, u"bluetooth"},
        {kConnectionParallel, u"parallel"}, {kConnectionPrinter, u"printer"}, {kConnectionLocalNetwork, u"localnet"},
        {kConnectionAirPrint, u"airprint"}, {kConnectionTcp, u"tcp"},         {kConnectionBluetoothLE, u"bluetoothle"}};
    // Every kind saved under the same model key: no kind may overwrite another.
    for (const auto& k : kinds) {
        std::u16string path = u"path-" + std::u16string(k.word);
        CZR_DevicePortInfo record = Record(k.kind, 10 + k.kind, path.c_str(), k.word);
        EXPECT_TRUE(record.SaveToRegistry(key, u"CAMEO 4"));
    }
    for (const auto& k : kinds) {
        SCOPED_TRACE(Utf16ToUtf8(k.word));
        uint32_t number = 0;
        EXPECT_TRUE(key.ReadDword((u"CAMEO 4_last_com_port_" + std::u16string(k.word)).c_str(), number));
        EXPECT_EQ(number, static_cast<uint32_t>(10 + k.kind));
        WideStringBuffer text;
        EXPECT_TRUE(key.ReadString((u"CAMEO 4_last_bsd_path_" + std::u16string(k.word)).c_str(), text));
        EXPECT_EQ(text.ToWString(), u"path-" + std::u16string(k.word));
        EXPECT_TRUE(key.ReadString((u"CAMEO 4_last_name_" + std::u16string(k.word)).c_str(), text));
        EXPECT_EQ(text.ToWString(), k.word);

        CZR_DevicePortInfo loaded(k.kind);
        loaded.LoadFromRegistry(key, u"CAMEO 4");
        EXPECT_EQ(loaded.number, 10 + k.kind);
        EXPECT_EQ(loaded.path.ToWString(), u"path-" + std::u16string(k.word));
        EXPECT_EQ(loaded.name.ToWString(), k.word);
    }
}

TEST(DevicePortInfo, LoadingKeepsFieldsWithoutValuesAndReadsLongPaths)
{
    auto store = OpenStore();
    ASSERT_TRUE(store);
    CZR_RegistryKey key;
    ASSERT_TRUE(key.Create(store, nubo::reg::Root::CurrentUser, kNuboSettingsKeyPath, nubo::reg::KEY_ALL_ACCESS));
    CZR_DevicePortInfo record = Record(kConnectionSerial, 2, u"/dev/ttyUSB1", u"kept");
    record.LoadFromRegistry(key, u"Model");
    EXPECT_EQ(record.number, 2);
    EXPECT_EQ(record.path.ToWString(), u"/dev/ttyUSB1");
    EXPECT_EQ(record.name.ToWString(), u"kept");

    // Device paths by id can be longer than the 127 characters the old buffer held.
    std::u16string longPath = u"/dev/serial/by-id/usb-" + std::u16string(200, u'x') + u"-if00-port0";
    ASSERT_TRUE(key.WriteString(u"Model_last_bsd_path_serial", longPath.c_str()));
    record.LoadFromRegistry(key, u"Model");
    EXPECT_EQ(record.path.ToWString(), longPath);
    EXPECT_EQ(record.number, 2);
}

TEST(DevicePortInfo, HasPortAndDisplayNames)
{
    EXPECT_FALSE(Record(kConnectionTcp, 5, u"", u"").HasPort());
    EXPECT_TRUE(Record(kConnectionTcp, 0, u"192.168.1.20", u"").HasPort());
    EXPECT_FALSE(Record(kConnectionSerial, 0, u"", u"").HasPort());
    EXPECT_TRUE(Record(kConnectionSerial, 3, u"", u"").HasPort());
    EXPECT_FALSE(
        Record(kConnectionSerial, 0, u"/dev/ttyACM0", u"").HasPort()); // the searches always number their ports
    // A browse numbers the services it lists from 0: the first one is a port too, by its name.
    for (int32_t kind : {kConnectionLocalNetwork, kConnectionAirPrint}) {
        EXPECT_TRUE(Record(kind, 0, u"Adapter", u"").HasPort()) << kind;
        EXPECT_FALSE(Record(kind, 4, u"", u"").HasPort()) << kind;
    }

    const struct {
        CZR_DevicePortInfo record;
        const char16_t* shown;
    } cases[] = {
        {Record(kConnectionParallel, 2, u"", u""), u"LPT2"},
        {Record(kConnectionParallel, 1, u"", u"Printer Port"), u"LPT1 (Printer Port)"},
        {Record(kConnectionSerial, 12, u"", u""), u"COM12"},
        {Record(kConnectionSerial, 3, u"", u"USB Serial Port"), u"COM3 (USB Serial Port)"},
        {Record(kConnectionSerial, 1, u"/dev/ttyUSB0", u"USB Serial Port (FT232R USB UART)"),
         u"/dev/ttyUSB0 (USB Serial Port (FT232R USB UART))"},
        {Record(kConnectionPrinter, 1, u"", u"Office Cutter"), u"Office Cutter"},
        {Record(kConnectionPrinter, 1, u"", u""), u"<>"},
    };
    for (const auto& c : cases) {
        char16_t shown[kPortDisplayNameUnits];
        GetDisplayName(c.record, shown);
        EXPECT_EQ(std::u16string(shown), c.shown);
    }
    char16_t shown[kPortDisplayNameUnits];
    GetDisplayName(Record(kConnectionPrinter, 1, u"", std::u16string(300, u'n').c_str()), shown);
    EXPECT_EQ(std::u16string(shown).size(), kPortDisplayNameUnits - 1);
}

TEST(DevicePortInfo, NumberedRecordsNameTheClassicPorts)
{
    EXPECT_EQ(SerialDevicePathOf(Record(kConnectionSerial, 1, u"", u"")), "/dev/ttyS0");
    EXPECT_EQ(SerialDevicePathOf(Record(kConnectionParallel, 2, u"", u"")), "/dev/lp1");
    EXPECT_EQ(SerialDevicePathOf(Record(kConnectionSerial, 4, u"/dev/ttyUSB0", u"")), "/dev/ttyUSB0");
    EXPECT_EQ(SerialDevicePathOf(Record(kConnectionSerial, 0, u"", u"")), "");
}

TEST(DevicePortList, AddFindAndGet)
{
    CZR_DevicePortList list;
    EXPECT_FALSE(list.Add(nullptr));
    EXPECT_TRUE(list.Add(std::make_unique<CZR_DevicePortInfo>(Record(kConnectionSerial, 1, u"/dev/ttyS0", u"first"))));
    EXPECT_TRUE(list.Add(std::make_unique<CZR_DevicePortInfo>(Record(kConnectionSerial, 4, u"/dev/ttyUSB0", u""))));
    EXPECT_TRUE(list.Add(std::make_unique<CZR_DevicePortInfo>(Record(kConnectionSerial, 1, u"/dev/other", u"second"))));
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Get(0)->name.ToWString(), u"first");
    EXPECT_EQ(list.Get(2), nullptr);
    int position = 0;
    CZR_DevicePortInfo* found = list.FindByNumber(Record(kConnectionUsb, 4, u"", u""), &position);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(list.FindByNumber(Record(kConnectionUsb, 9, u"", u""), &position), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

TEST(Device, TextHelpers)
{
    EXPECT_FALSE(CZR_Device::IsDigitsW(u"", true));
    EXPECT_FALSE(CZR_Device::IsDigitsW(nullptr, true));
    EXPECT_TRUE(CZR_Device::IsDigitsW(u"0123", false));
    EXPECT_FALSE(CZR_Device::IsDigitsW(u"12:34", false));
    EXPECT_TRUE(CZR_Device::IsDigitsW(u"12:34", true));
    EXPECT_FALSE(CZR_Device::IsDigitsW(u"12a", true));
    EXPECT_FALSE(CZR_Device::IsDigits("", false));
    EXPECT_TRUE(CZR_Device::IsDigits("9:1", true));
    EXPECT_FALSE(CZR_Device::IsDigits("9:1", false));
    EXPECT_EQ(CZR_Device::ToLowerW(u"VID_04D8&PID_000A \u00C9"), u"vid_04d8&pid_000a \u00C9");
}

} // namespace unity_DevicePortInfoTest
