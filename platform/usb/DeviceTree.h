#pragma once
// What the kernel's device tree (sysfs) says about the USB devices, serial ports and printer ports
// that are present: vendor and product ids, product texts, the driver bound to each interface and
// the device files that belong to them. This stands in for the system device enumeration the
// device searches were designed against. The tree is read from /sys and the device files are
// named under /dev; both roots can be moved, so the searches run against a fixture tree.

#include <cstdint>
#include <string>
#include <vector>

namespace nubo::devtree {

// Empty texts restore "/sys" and "/dev". Set before the searches run (not thread-safe).
void SetRoots(const std::string& sysfsRoot, const std::string& devRoot);
std::string SysfsRoot();
std::string DevRoot();

struct UsbInterface {
    int number = -1;
    int interfaceClass = -1; // 7 printer, 2/10 communications, 255 vendor specific
    std::string driver; // "ftdi_sio", "cdc_acm", "usblp", ... (empty when unbound)
    std::vector<std::string> ttyNames; // "ttyUSB0"
    std::vector<std::string> printerNodes; // full device path of a usblp node, "/dev/usb/lp0"
};

struct UsbDevice {
    std::string sysName; // "1-1.2", the port the device sits on
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string manufacturer;
    std::string product;
    std::string serial;
    std::string node; // "/dev/bus/usb/001/004", opened by the USB channels
    std::vector<UsbInterface> interfaces;
};

// USB devices (hubs included) in the order of their port names.
std::vector<UsbDevice> ListUsbDevices();

struct SerialPortEntry {
    std::string name; // "ttyUSB0"
    std::string path; // "/dev/ttyUSB0"
    std::string driver; // "ftdi_sio", "serial8250", "rfcomm"
    std::string description; // DescribeSerialPort's text
    bool isUsb = false;
    bool isBluetooth = false;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string usbSysName;
    std::string manufacturer;
    std::string product;
    std::string serial;
};

// Serial ports that exist: USB serial adapters, built-in UARTs that have hardware behind them
// (ttyS, ttyAMA) and Bluetooth RFCOMM ttys, in natural order of their names (ttyS2 before ttyS10);
// then the links of /dev/serial/by-id, each named by its link and described as the port it
// leads to.
std::vector<SerialPortEntry> ListSerialPorts();

struct ParallelPortEntry {
    std::string name; // "lp0"
    std::string path; // "/dev/lp0" or "/dev/usb/lp0"
    std::string description;
    bool isUsb = false;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

// Parallel ports and USB printer-class device files.
std::vector<ParallelPortEntry> ListParallelPorts();

// The description a serial port is searched by: the kind of port its driver makes, followed by the
// product text in brackets when there is one ("USB Serial Port (FT232R USB UART)").
std::string DescribeSerialPort(const std::string& driver, const std::string& product);

// "ttyUSB10" after "ttyUSB9".
bool NaturalLess(const std::string& a, const std::string& b);

} // namespace nubo::devtree
