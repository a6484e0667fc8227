#include "platform/usb/DeviceTree.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace nubo::devtree {

namespace fs = std::filesystem;

namespace {

std::string g_sysfsRoot = "/sys";
std::string g_devRoot = "/dev";

// sysfs attribute files are small; anything longer than this is not one.
constexpr std::streamsize kLongestAttribute = 4096;

std::string ReadAttribute(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::string text(kLongestAttribute, '\0');
    in.read(text.data(), kLongestAttribute);
    text.resize(static_cast<size_t>(in.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

std::map<std::string, std::string> ReadUevent(const fs::path& folder)
{
    std::map<std::string, std::string> values;
    std::string text = ReadAttribute(folder / "uevent");
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        size_t equals = line.find('=');
        if (equals != std::string::npos && equals > 0)
            values[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return values;
}

bool ParseHex16(const std::string& text, uint16_t& value)
{
    unsigned int parsed = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto result = std::from_chars(first, last, parsed, 16);
    if (result.ec != std::errc() || result.ptr != last || text.empty() || parsed > 0xFFFF)
        return false;
    value = static_cast<uint16_t>(parsed);
    return true;
}

int ParseInt(const std::string& text, int base, int fallback)
{
    int parsed = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    auto result = std::from_chars(first, last, parsed, base);
    return (result.ec == std::errc() && result.ptr == last && !text.empty()) ? parsed : fallback;
}

// A device file named by a uevent DEVNAME (relative to the device root).
std::string DevicePath(const std::string& devName)
{
    if (devName.empty() || devName.find("..") != std::string::npos)
        return {};
    std::string root = g_devRoot;
    if (!root.empty() && root.back() == '/')
        root.pop_back();
    return root + "/" + devName;
}

std::vector<fs::path> SortedChildren(const fs::path& folder)
{
    std::vector<fs::path> children;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error))
        children.push_back(it->path());
    std::sort(children.begin(), children.end(), [](const fs::path& a, const fs::path& b) {
        return NaturalLess(a.filename().string(), b.filename().string());
    });
    return children;
}

bool IsRealFolder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

// The class devices below an interface: folders named "tty" or "usbmisc" hold one folder per
// device file. Symbolic links are not followed (sysfs links back up the tree).
void CollectClassNodes(const fs::path& folder, int depth, UsbInterface& interface)
{
    if (depth > 3)
        return;
    for (const fs::path& child : SortedChildren(folder)) {
        if (!IsRealFolder(child))
            continue;
        const std::string name = child.filename().string();
        if (name == "tty" || name == "usbmisc") {
            for (const fs::path& node : SortedChildren(child)) {
                if (!IsRealFolder(node))
                    continue;
                auto uevent = ReadUevent(node);
                std::string devName = uevent.count("DEVNAME") ? uevent["DEVNAME"] : node.filename().string();
                if (name == "tty")
                    interface.ttyNames.push_back(node.filename().string());
                else if (std::string path = DevicePath(devName); !path.empty())
                    interface.printerNodes.push_back(path);
            }
        } else {
            CollectClassNodes(child, depth + 1, interface);
        }
    }
}

std::string DriverOf(const fs::path& folder)
{
    auto uevent = ReadUevent(folder);
    if (auto found = uevent.find("DRIVER"); found != uevent.end())
        return found->second;
    std::error_code error;
    fs::path link = fs::read_symlink(folder / "driver", error);
    return error ? std::string() : link.filename().string();
}

bool ReadUsbDevice(const fs::path& folder, UsbDevice& device)
{
    if (!ParseHex16(ReadAttribute(folder / "idVendor"), device.vendorId) ||
        !ParseHex16(ReadAttribute(folder / "idProduct"), device.productId))
        return false;
    device.sysName = folder.filename().string();
    device.manufacturer = ReadAttribute(folder / "manufacturer");
    device.product = ReadAttribute(folder / "product");
    device.serial = ReadAttribute(folder / "serial");
    auto uevent = ReadUevent(folder);
    std::string devName = uevent.count("DEVNAME") ? uevent["DEVNAME"] : std::string();
    if (devName.empty()) {
        int bus = ParseInt(ReadAttribute(folder / "busnum"), 10, -1);
        int address = ParseInt(ReadAttribute(folder / "devnum"), 10, -1);
        if (bus > 0 && address > 0) {
            char text[32];
            std::snprintf(text, sizeof(text), "bus/usb/%03d/%03d", bus, address);
            devName = text;
        }
    }
    device.node = DevicePath(devName);
    for (const fs::path& child : SortedChildren(folder)) {
        const std::string name = child.filename().string();
        // Interfaces are named "<device>:<configuration>.<interface>".
        if (name.rfind(device.sysName + ":", 0) != 0 || !IsRealFolder(child))
            continue;
        UsbInterface interface;
        interface.number = ParseInt(ReadAttribute(child / "bInterfaceNumber"), 16, -1);
        interface.interfaceClass = ParseInt(ReadAttribute(child / "bInterfaceClass"), 16, -1);
        interface.driver = DriverOf(child);
        CollectClassNodes(child, 0, interface);
        device.interfaces.push_back(std::move(interface));
    }
    return true;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

void SetRoots(const std::string& sysfsRoot, const std::string& devRoot)
{
    g_sysfsRoot = sysfsRoot.empty() ? "/sys" : sysfsRoot;
    g_devRoot = devRoot.empty() ? "/dev" : devRoot;
}

std::string SysfsRoot()
{
    return g_sysfsRoot;
}

std::string DevRoot()
{
    return g_devRoot;
}

bool NaturalLess(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool digitB = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (digitA && digitB) {
            size_t endA = i;
            size_t endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA])))
                ++endA;
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB])))
                ++endB;
            // Compare the numbers by length without their leading zeros, then digit by digit.
            size_t startA = i;
            size_t startB = j;
            while (startA + 1 < endA && a[startA] == '0')
                ++startA;
            while (startB + 1 < endB && b[startB] == '0')
                ++startB;
            if (endA - startA != endB - startB)
                return endA - startA < endB - startB;
            int order = a.compare(startA, endA - startA, b, startB, endB - startB);
            if (order != 0)
                return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

std::vector<UsbDevice> ListUsbDevices()
{
    std::vector<UsbDevice> devices;
    for (const fs::path& entry : SortedChildren(fs::path(g_sysfsRoot) / "bus" / "usb" / "devices")) {
        const std::string name = entry.filename().string();
        std::error_code error;
        if (name.find(':') != std::string::npos || !fs::is_directory(entry, error))
            continue;
        UsbDevice device;
        if (ReadUsbDevice(entry, device))
            devices.push_back(std::move(device));
    }
    return devices;
}

std::string DescribeSerialPort(const std::string& driver, const std::string& product)
{
    static const std::map<std::string, std::string> kKinds = {
        {"ftdi_sio", "USB Serial Port"},
        {"cp210x", "CP210x USB to UART Bridge"},
        {"cdc_acm", "USB Serial Device"},
        {"ch341", "USB-SERIAL CH340"},
        {"pl2303", "USB-to-Serial Comm Port"},
        {"serial8250", "Communications Port"},
        {"uart-pl011", "Communications Port"},
        {"rfcomm", "Standard Serial over Bluetooth link"},
    };
    auto found = kKinds.find(driver);
    std::string text = found != kKinds.end() ? found->second : std::string("Serial Port");
    if (!product.empty())
        text += " (" + product + ")";
    return text;
}

std::vector<SerialPortEntry> ListSerialPorts()
{
    std::vector<SerialPortEntry> ports;
    std::set<std::string> seen;
    for (const UsbDevice& device : ListUsbDevices()) {
        for (const UsbInterface& interface : device.interfaces) {
            for (const std::string& tty : interface.ttyNames) {
                if (!seen.insert(tty).second)
                    continue;
                SerialPortEntry port;
                port.name = tty;
                port.path = DevicePath(tty);
                port.driver = interface.driver;
                port.description = DescribeSerialPort(interface.driver, device.product);
                port.isUsb = true;
                port.vendorId = device.vendorId;
                port.productId = device.productId;
                port.usbSysName = device.sysName;
                port.manufacturer = device.manufacturer;
                port.product = device.product;
                port.serial = device.serial;
                ports.push_back(std::move(port));
            }
        }
    }
    // Built-in UARTs (the kernel lists ttyS0..ttyS31 whether or not a chip is there; type 0
    // means none) and Bluetooth RFCOMM ttys.
    for (const fs::path& entry : SortedChildren(fs::path(g_sysfsRoot) / "class" / "tty")) {
        const std::string name = entry.filename().string();
        if (seen.count(name))
            continue;
        SerialPortEntry port;
        if (StartsWith(name, "ttyS")) {
            if (ParseInt(ReadAttribute(entry / "type"), 10, 0) == 0)
                continue;
            port.driver = "serial8250";
        } else if (StartsWith(name, "ttyAMA")) {
            // The UARTs of ARM boards exist only with a device behind them.
            std::error_code error;
            if (!fs::exists(entry / "device", error))
                continue;
            port.driver = "uart-pl011";
        } else if (StartsWith(name, "rfcomm")) {
            port.driver = "rfcomm";
            port.isBluetooth = true;
        } else {
            continue;
        }
        auto uevent = ReadUevent(entry);
        port.name = name;
        port.path = DevicePath(uevent.count("DEVNAME") ? uevent["DEVNAME"] : name);
        if (port.path.empty())
            continue;
        port.description = DescribeSerialPort(port.driver, std::string());
        seen.insert(name);
        ports.push_back(std::move(port));
    }
    std::stable_sort(ports.begin(), ports.end(),
                     [](const SerialPortEntry& a, const SerialPortEntry& b) { return NaturalLess(a.name, b.name); });
    // udev's stable names follow the ports they lead to: a cutter keeps its name across
    // re-plugging, while ttyUSB numbers go by the order the adapters came up.
    const size_t direct = ports.size();
    for (const fs::path& link : SortedChildren(fs::path(g_devRoot) / "serial" / "by-id")) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(link, error)))
            continue;
        fs::path target = fs::read_symlink(link, error);
        if (error)
            continue;
        if (target.is_relative())
            target = link.parent_path() / target;
        target = target.lexically_normal();
        SerialPortEntry port;
        for (size_t i = 0; i < direct; ++i)
            if (fs::path(ports[i].path).lexically_normal() == target) {
                port = ports[i];
                break;
            }
        if (port.path.empty()) {
            // A link to a port this search does not know of still leads to a serial device.
            port.name = target.filename().string();
            port.description = DescribeSerialPort(std::string(), std::string());
        }
        port.path = link.string();
        port.name = link.filename().string();
        ports.push_back(std::move(port));
    }
    return ports;
}

std::vector<ParallelPortEntry> ListParallelPorts()
{
    std::vector<ParallelPortEntry> ports;
    for (const fs::path& entry : SortedChildren(fs::path(g_sysfsRoot) / "class" / "printer")) {
        const std::string name = entry.filename().string();
        if (!StartsWith(name, "lp"))
            continue;
        auto uevent = ReadUevent(entry);
        ParallelPortEntry port;
        port.name = name;
        port.path = DevicePath(uevent.count("DEVNAME") ? uevent["DEVNAME"] : name);
        port.description = "Printer Port";
        if (!port.path.empty())
            ports.push_back(std::move(port));
    }
    for (const UsbDevice& device : ListUsbDevices()) {
        for (const UsbInterface& interface : device.interfaces) {
            for (const std::string& node : interface.printerNodes) {
                ParallelPortEntry port;
                port.name = fs::path(node).filename().string();
                port.path = node;
                port.description = device.product.empty() ? std::string("USB Printing Support") : device.product;
                port.isUsb = true;
                port.vendorId = device.vendorId;
                port.productId = device.productId;
                ports.push_back(std::move(port));
            }
        }
    }
    return ports;
}

} // namespace nubo::devtree
