#pragma once
// A serial port (a tty device: /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, /dev/rfcomm*) opened for raw
// byte I/O. Line settings are checked after they are applied, so a port that silently keeps an old
// baud rate or refuses flow control is reported instead of producing garbage at the cutter.
// Reads and writes follow the time-out rules the cutter drivers were written for (a total time
// per call made of a constant and a per-byte multiplier, and an interval rule between bytes),
// always bounded and always watching the cancel flag.

#include "platform/serial/FdIo.h"

#include <cstdint>
#include <string>

namespace nubo::serial {

enum class LineState : uint8_t { Keep, On, Off };

struct LineSettings {
    uint32_t baudRate = 9600;
    uint8_t dataBits = 8; // 5 to 8
    char parity = 'N'; // 'N', 'E' or 'O'
    uint8_t stopBits = 1; // 1 or 2
    bool hardwareFlow = false; // RTS/CTS handshake
    bool xonXoffOutput = false; // stop sending on XOFF from the device
    bool xonXoffInput = false; // send XOFF when our input buffer fills
    uint8_t xonChar = 0x11;
    uint8_t xoffChar = 0x13;
    // Modem control lines; Keep leaves them as the port has them. A port without modem lines
    // (a pseudo-terminal, some USB adapters) ignores these.
    LineState dtr = LineState::Keep;
    LineState rts = LineState::Keep;
};

// Milliseconds. A read waits at most readTotalMultiplier * length + readTotalConstant and ends
// early when readInterval passes between two bytes; a write waits at most
// writeTotalMultiplier * length + writeTotalConstant. A zero total is bounded by
// io::kLongestWaitMs. readInterval = 0xFFFFFFFF with zero totals takes what is there and returns.
struct Timeouts {
    uint32_t readInterval = 0;
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    uint32_t writeTotalMultiplier = 0;
    uint32_t writeTotalConstant = 0;
};

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device for exclusive raw use (other openers are refused while we hold it).
    // Answers 0 or the errno of the failure.
    [[nodiscard]] int Open(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    // False for a device file that is not a terminal (a printer device); line settings then
    // do not apply.
    bool IsTerminal() const;
    void Close();

    // Applies the settings and reads them back. False when the port refuses one of them; refusal
    // then names what was refused.
    [[nodiscard]] bool Apply(const LineSettings& settings, std::string& refusal);
    // The port's current settings (modem lines as Keep).
    [[nodiscard]] bool Query(LineSettings& settings) const;

    void SetTimeouts(const Timeouts& timeouts) { m_timeouts = timeouts; }
    const Timeouts& GetTimeouts() const { return m_timeouts; }

    [[nodiscard]] io::IoStatus Write(const void* data, size_t length, size_t& written, const io::CancelFlag* cancel,
                                     int& error);
    [[nodiscard]] io::IoStatus Read(void* buffer, size_t length, size_t& got, const io::CancelFlag* cancel, int& error);

    int Descriptor() const { return m_fd; }
    const std::string& GetPath() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
    Timeouts m_timeouts;
};

} // namespace nubo::serial
