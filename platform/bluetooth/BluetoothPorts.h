#pragma once
// Bluetooth serial links through BlueZ: the RFCOMM ttys the system has bound (/dev/rfcomm*) and
// the paired devices that offer the serial port profile, which are reached with an RFCOMM socket.
// Device names come from BlueZ over the system bus; without BlueZ the lists are empty.

#include "platform/serial/FdIo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nubo::bluetooth {

struct SerialLink {
    std::string path; // "/dev/rfcomm0"; empty for a paired device reached through a socket
    std::string address; // "00:11:22:33:44:55"
    int channel = 0; // RFCOMM channel
    std::string name; // the device's name (alias) as BlueZ knows it
};

// Bound RFCOMM ttys first (by number), then paired serial-port devices without a tty.
std::vector<SerialLink> ListSerialLinks();

// "XX:XX:XX:XX:XX:XX" with hexadecimal digits.
bool IsAddress(const std::string& text);

// Connects an RFCOMM stream socket; the descriptor (non-blocking) or -1 with error set.
[[nodiscard]] int ConnectRfcomm(const std::string& address, int channel, uint32_t timeoutMs,
                                const io::CancelFlag* cancel, int& error);

} // namespace nubo::bluetooth
