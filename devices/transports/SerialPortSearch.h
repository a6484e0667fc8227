#pragma once
// The searches over the serial ports that are present, shared by the COM, bridge-chip and
// Bluetooth transports, and the port lists of the connection choices. A port's number is its
// position (from 1) in the list of present ports; its path is the device file; its name the
// description the searches compare (see nubo::devtree::DescribeSerialPort).

#include "devices/base/DevicePortList.h"

#include <cstdint>
#include <string>
#include <vector>

struct SerialPortCandidate {
    int number = 0;
    std::string path;
    std::u16string description;
    std::string driver;
    bool isUsb = false;
    bool isBluetooth = false;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

std::vector<SerialPortCandidate> ListSerialPortCandidates();

// The first present port on a USB device with these ids; fills number, path and name of port.
bool FindSerialPortByIds(int vendorId, int productId, CZR_DevicePortInfo& port);
// The first present port whose description contains text (ASCII letters compared without case).
bool FindSerialPortByDescription(const char16_t* text, CZR_DevicePortInfo& port);

// Text contains part, folding ASCII capitals on both sides; an empty part is in every text.
bool ContainsNoCase(const std::u16string& text, const std::u16string& part);

// Connection choices. The printer kind lists the print queues; serial and other kinds the present
// serial ports, the parallel kind the parallel and USB printer ports (records of that kind).
bool ListPortsOfKind(CZR_DevicePortList& list, int32_t kind);
// Bluetooth serial links (bound RFCOMM ttys and paired serial-port devices), as Bluetooth records.
bool ListComPortsForBluetooth(CZR_DevicePortList& list);
// Gives each record of the list that names a present serial port (by path, else by number) that
// port's description.
void FillComPortNames(CZR_DevicePortList& list);
// One printer record per print queue, numbered from 1, named by the queue. False without queues.
bool ListPrinters(CZR_DevicePortList& list);
bool IsAllDigitsW(const char16_t* text);
