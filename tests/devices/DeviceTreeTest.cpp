#include "platform/usb/DeviceTree.h"

#include "core/TextConversion.h"
#include "cutters/DevicePortInfo.h"
#include "devices/transports/SerialPortSearch.h"
#include "tests/devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace unity_DeviceTreeTest {

using nubo::devtree::ListParallelPorts;
using nubo::devtree::ListSerialPorts;
using nubo::devtree::ListUsbDevices;

TEST(DeviceTree, UsbDevicesWithIdsTextsAndInterfaces)
{
    ScopedDeviceTree tree(FixtureSysfsRoot(), "/devroot");
    std::vector<nubo::devtree::UsbDevice> devices = ListUsbDevices();
    std::vector<std::string> names;
    for (const auto& device : devices)
        names.push_back(device.sysName);
    // The entry with damaged ids is left out; port 1-10 comes after 1-8.
    EXPECT_EQ(names,
              (std::vector<std::string>{"1-1", "1-2", "1-3", "1-4", "1-5", "1-6", "1-7", "1-8", "1-10", "usb1"}));

    const nubo::devtree::UsbDevice& ftdi = devices[0];
    EXPECT_EQ(ftdi.vendorId, 0x0403);
    EXPECT_EQ(ftdi.productId, 0x6001);
    EXPECT_EQ(ftdi.product, "FT232R USB UART");
    EXPECT_EQ(ftdi.manufacturer, "FTDI");
    EXPECT_EQ(ftdi.serial, "A10K1234");
    EXPECT_EQ(ftdi.node, "/devroot/bus/usb/001/002");
    ASSERT_EQ(ftdi.interfaces.size(), 1u);
    EXPECT_EQ(ftdi.interfaces[0].driver, "ftdi_sio");
    EXPECT_EQ(ftdi.interfaces[0].interfaceClass, 0xFF);
    EXPECT_EQ(ftdi.interfaces[0].ttyNames, std::vector<std::string>{"ttyUSB0"});

    const nubo::devtree::UsbDevice& cdc = devices[2];
    ASSERT_EQ(cdc.interfaces.size(), 2u);
    EXPECT_EQ(cdc.interfaces[0].interfaceClass, 2);
    EXPECT_EQ(cdc.interfaces[0].ttyNames, std::vector<std::string>{"ttyACM0"});
    EXPECT_EQ(cdc.interfaces[1].number, 1);
    EXPECT_TRUE(cdc.interfaces[1].ttyNames.empty());

    const nubo::devtree::UsbDevice& printer = devices[3];
    EXPECT_EQ(printer.interfaces[0].interfaceClass, 7);
    EXPECT_EQ(printer.interfaces[0].driver, "usblp");
    EXPECT_EQ(printer.interfaces[0].printerNodes, std::vector<std::string>{"/devroot/usb/lp0"});

    const nubo::devtree::UsbDevice& unbound = devices[6];
    EXPECT_EQ(unbound.productId, 0x0030);
    EXPECT_EQ(unbound.interfaces[0].driver, "");
    EXPECT_TRUE(unbound.interfaces[0].printerNodes.empty());
}

TEST(DeviceTree, SerialPortsInNaturalOrderWithDescriptions)
{
    ScopedDeviceTree tree(FixtureSysfsRoot(), "/devroot");
    std::vector<nubo::devtree::SerialPortEntry> ports = ListSerialPorts();
    std::vector<std::string> names;
    for (const auto& port : ports)
        names.push_back(port.name);
    // ttyS1 has no UART behind it and tty0 is a console: neither is a serial port.
    EXPECT_EQ(names,
              (std::vector<std::string>{"rfcomm0", "ttyACM0", "ttyS0", "ttyUSB0", "ttyUSB1", "ttyUSB2", "ttyUSB10"}));

    auto find = [&](const std::string& name) {
        return *std::find_if(ports.begin(), ports.end(), [&](const auto& port) { return port.name == name; });
    };
    EXPECT_EQ(find("ttyUSB0").description, "USB Serial Port (FT232R USB UART)");
    EXPECT_EQ(find("ttyUSB0").path, "/devroot/ttyUSB0");
    EXPECT_EQ(find("ttyUSB1").description, "CP210x USB to UART Bridge (CP2102 USB to UART Bridge Controller)");
    EXPECT_EQ(find("ttyUSB1").vendorId, 0x10c4);
    EXPECT_EQ(find("ttyACM0").driver, "cdc_acm");
    EXPECT_EQ(find("ttyACM0").productId, 0x000a);
    EXPECT_EQ(find("ttyUSB2").description, "USB-SERIAL CH340 (USB Serial)");
    EXPECT_EQ(find("ttyS0").description, "Communications Port");
    EXPECT_FALSE(find("ttyS0").isUsb);
    EXPECT_TRUE(find("rfcomm0").isBluetooth);
    EXPECT_EQ(find("rfcomm0").path, "/devroot/rfcomm0");
}

// An ARM board's UART and udev's stable links: the UART only with hardware behind it, a link
// described as the port it leads to, and a link to a port nobody lists still offered.
TEST(DeviceTree, BoardUartsAndStableLinks)
{
    namespace fs = std::filesystem;
    const fs::path root = TestFolder() / "tree";
    const fs::path sys = root / "sys", dev = root / "dev";
    for (const char* name : {"ttyAMA0", "ttyAMA1", "ttyS0"})
        fs::create_directories(sys / "class" / "tty" / name);
    fs::create_directories(sys / "devices" / "uart0");
    fs::create_symlink(sys / "devices" / "uart0", sys / "class" / "tty" / "ttyAMA0" / "device");
    { std::ofstream(sys / "class" / "tty" / "ttyS0" / "type") << "4\n"; }
    fs::create_directories(dev / "serial" / "by-id");
    fs::create_symlink("../../ttyAMA0", dev / "serial" / "by-id" / "board-uart");
    fs::create_symlink("../../ttyXYZ3", dev / "serial" / "by-id" / "usb-Cutter_1234-if00");
    { std::ofstream(dev / "serial" / "by-id" / "not-a-link") << ""; }
    ScopedDeviceTree tree(sys.string(), dev.string());
    const std::vector<nubo::devtree::SerialPortEntry> ports = ListSerialPorts();
    std::vector<std::string> names, paths, descriptions;
    for (const auto& port : ports) {
        names.push_back(port.name);
        paths.push_back(port.path);
        descriptions.push_back(port.description);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ttyAMA0", "ttyS0", "board-uart", "usb-Cutter_1234-if00"}));
    EXPECT_EQ(paths, (std::vector<std::string>{(dev / "ttyAMA0").string(), (dev / "ttyS0").string(),
                                               (dev / "serial" / "by-id" / "board-uart").string(),
                                               (dev / "serial" / "by-id" / "usb-Cutter_1234-if00").string()}));
    EXPECT_EQ(descriptions, (std::vector<std::string>{"Communications Port", "Communications Port",
                                                      "Communications Port", "Serial Port"}));
    // The connection choices number the links after the ports and show their paths.
    CZR_DevicePortList list;
    ASSERT_TRUE(ListPortsOfKind(list, kConnectionSerial));
    ASSERT_EQ(list.Count(), 4u);
    EXPECT_EQ(list.Get(2)->number, 3);
    EXPECT_EQ(GetDisplayName(*list.Get(2)),
              Utf8ToUtf16((dev / "serial" / "by-id" / "board-uart").string()) + u" (Communications Port)");
}

TEST(DeviceTree, ParallelAndUsbPrinterPorts)
{
    ScopedDeviceTree tree(FixtureSysfsRoot(), "/devroot");
    std::vector<nubo::devtree::ParallelPortEntry> ports = ListParallelPorts();
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].path, "/devroot/lp0");
    EXPECT_FALSE(ports[0].isUsb);
    EXPECT_EQ(ports[1].path, "/devroot/usb/lp0");
    EXPECT_EQ(ports[1].vendorId, 0x7447);
    EXPECT_EQ(ports[1].description, "Craft Cutter");
}

TEST(DeviceTree, MissingTreeListsNothing)
{
    ScopedDeviceTree tree((TestFolder() / "no-sys").string(), "/devroot");
    EXPECT_TRUE(ListUsbDevices().empty());
    EXPECT_TRUE(ListSerialPorts().empty());
    EXPECT_TRUE(ListParallelPorts().empty());
}

TEST(DeviceTree, NaturalOrder)
{
    using nubo::devtree::NaturalLess;
    EXPECT_TRUE(NaturalLess("ttyUSB2", "ttyUSB10"));
    EXPECT_FALSE(NaturalLess("ttyUSB10", "ttyUSB2"));
    EXPECT_TRUE(NaturalLess("1-1", "1-1.2"));
    EXPECT_TRUE(NaturalLess("1-9", "1-10"));
    EXPECT_TRUE(NaturalLess("ttyS007", "ttyS8"));
    EXPECT_FALSE(NaturalLess("a", "a"));
    EXPECT_TRUE(NaturalLess("", "a"));
}

TEST(PortLists, SerialAndParallelChoicesFromTheTree)
{
    ScopedDeviceTree tree(FixtureSysfsRoot(), "/devroot");
    CZR_DevicePortList serial;
    ASSERT_TRUE(ListPortsOfKind(serial, kConnectionSerial));
    ASSERT_EQ(serial.Count(), 7u);
    EXPECT_EQ(serial.Get(3)->number, 4);
    EXPECT_EQ(serial.Get(3)->kind, kConnectionSerial);
    EXPECT_EQ(serial.Get(3)->path.ToUtf8String(), "/devroot/ttyUSB0");
    EXPECT_EQ(serial.Get(3)->name.ToUtf8String(), "USB Serial Port (FT232R USB UART)");

    CZR_DevicePortList parallel;
    ASSERT_TRUE(ListPortsOfKind(parallel, kConnectionParallel));
    ASSERT_EQ(parallel.Count(), 2u);
    EXPECT_EQ(parallel.Get(1)->path.ToUtf8String(), "/devroot/usb/lp0");

    // Names follow the ports themselves, by path, else by number.
    CZR_DevicePortList mine;
    auto byPath = std::make_unique<CZR_DevicePortInfo>(kConnectionSerial);
    byPath->number = 99;
    byPath->path.Assign(u"/devroot/ttyACM0");
    mine.Add(std::move(byPath));
    auto byNumber = std::make_unique<CZR_DevicePortInfo>(kConnectionSerial);
    byNumber->number = 3;
    mine.Add(std::move(byNumber));
    FillComPortNames(mine);
    EXPECT_EQ(mine.Get(0)->name.ToUtf8String(), "USB Serial Device (Vinyl Cutter CDC)");
    EXPECT_EQ(mine.Get(1)->name.ToUtf8String(), "Communications Port");
    EXPECT_TRUE(IsAllDigitsW(u"12"));
    EXPECT_FALSE(IsAllDigitsW(u"1:2"));
}

} // namespace unity_DeviceTreeTest
