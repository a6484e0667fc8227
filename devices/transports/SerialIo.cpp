#include "devices/transports/SerialIo.h"

#include "devices/base/NuboLog.h"

#include "core/TextConversion.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

uint32_t Milliseconds(int32_t value)
{
    return static_cast<uint32_t>(std::max<int32_t>(value, 0));
}

} // namespace

void ApplyCommTimeouts(nubo::serial::SerialPort& port, const CZR_DeviceCommSettings& settings)
{
    nubo::serial::Timeouts timeouts;
    timeouts.readInterval = settings.readInterval == -1 ? UINT32_MAX : Milliseconds(settings.readInterval);
    timeouts.readTotalMultiplier = Milliseconds(settings.readTotalMultiplier);
    timeouts.readTotalConstant = Milliseconds(settings.readTotalConstant);
    timeouts.writeTotalMultiplier = Milliseconds(settings.writeTotalMultiplier);
    timeouts.writeTotalConstant = Milliseconds(settings.writeTotalConstant);
    port.SetTimeouts(timeouts);
}

bool ApplyToHandle(const CZR_DeviceCommSettings& settings, nubo::serial::SerialPort& port, std::string* refusal)
{
    nubo::serial::LineSettings line;
    if (!port.Query(line)) {
        if (refusal)
            *refusal = "not a serial port";
        return false;
    }
    line.baudRate = static_cast<uint32_t>(settings.baudRate > 0 ? settings.baudRate : 38400);
    line.dataBits = settings.dataBits;
    line.parity = 'N';
    line.stopBits = 1;
    if (settings.flow == kFlowXonXoff) {
        // XON/XOFF characters, CTS output flow with RTS raised, DTR raised; the XON/XOFF switches
        // themselves stay as the port has them.
        line.xonChar = settings.xonChar;
        line.xoffChar = settings.xoffChar;
        line.hardwareFlow = true;
        line.dtr = nubo::serial::LineState::On;
        line.rts = nubo::serial::LineState::On;
    }
    std::string reason;
    bool applied = port.Apply(line, reason);
    if (refusal)
        *refusal = reason;
    ApplyCommTimeouts(port, settings);
    return applied;
}

nubo::serial::LineSettings ComLineSettings(int32_t flow, uint32_t baudRate)
{
    using nubo::serial::LineState;
    nubo::serial::LineSettings line;
    line.baudRate = baudRate;
    line.dataBits = 8;
    line.parity = 'N';
    line.stopBits = 1;
    line.xonChar = 0x11;
    line.xoffChar = 0x13;
    // The kernel has one switch for RTS/CTS; it also drives RTS during the RTS handshake.
    line.hardwareFlow = (flow & (kFlowRtsCts | kFlowRtsHandshake)) != 0;
    line.rts = (flow & kFlowRtsCts) ? LineState::On : (flow & kFlowRtsHandshake) ? LineState::Keep : LineState::Off;
    // Linux has no DSR/DTR handshake on serial ports; DTR is raised for both DTR settings.
    line.dtr = (flow & (kFlowDsrDtr | kFlowDtrHandshake)) ? LineState::On : LineState::Off;
    line.xonXoffOutput = (flow & kFlowXonXoff) != 0;
    line.xonXoffInput = (flow & kFlowXonXoff) != 0;
    return line;
}

bool SerialWriteAll(nubo::serial::SerialPort& port, const uint8_t* data, int length, int* written,
                    const std::atomic<bool>* cancel, int* systemError)
{
    if (written)
        *written = 0;
    if (!port.IsOpen() || (!data && length > 0) || length < 0)
        return false;
    size_t moved = 0;
    int error = 0;
    nubo::io::IoStatus status = port.Write(data, static_cast<size_t>(length), moved, cancel, error);
    if (written)
        *written = static_cast<int>(moved);
    if (systemError)
        *systemError = status == nubo::io::IoStatus::TimedOut ? ETIMEDOUT : error;
    return status == nubo::io::IoStatus::Ok;
}

bool SerialReadSome(nubo::serial::SerialPort& port, uint8_t* buffer, int length, int* read,
                    const std::atomic<bool>* cancel)
{
    if (read)
        *read = 0;
    if (!port.IsOpen() || (!buffer && length > 0) || length < 0)
        return false;
    size_t got = 0;
    int error = 0;
    nubo::io::IoStatus status = port.Read(buffer, static_cast<size_t>(length), got, cancel, error);
    if (read)
        *read = static_cast<int>(got);
    return status == nubo::io::IoStatus::Ok || status == nubo::io::IoStatus::TimedOut;
}

bool OpenSerialForRecord(nubo::serial::SerialPort& port, const CZR_DevicePortInfo& record, CZR_NuboLog* log)
{
    const std::string path = SerialDevicePathOf(record);
    int error = path.empty() ? ENOENT : port.Open(path);
    if (error == 0)
        return true;
    if (log) {
        log->Printf("Opening: %s", path.c_str());
        log->Printf("Opening failed; %d", error);
    }
    return false;
}

SerialPortCheck CheckSerialPortUsable(const CZR_DevicePortInfo& record, std::u16string& problem)
{
    problem.clear();
    const std::string path = SerialDevicePathOf(record);
    if (path.empty()) {
        problem = u"No serial port is chosen. Choose a port from the list or type the path of the "
                  u"cutter's serial device (for example /dev/ttyUSB0).";
        return SerialPortCheck::CannotOpen;
    }
    const std::u16string shown = Utf8ToUtf16(path);
    const std::u16string notSerial = u"The port " + shown +
                                     u" is not a serial device. Choose a port from the list or type the "
                                     u"path of the cutter's serial device (for example /dev/ttyUSB0).";
    nubo::serial::SerialPort port;
    if (const int error = port.Open(path); error != 0) {
        if (error == EISDIR) {
            problem = notSerial;
            return SerialPortCheck::NotSerial;
        }
        problem = u"The port " + shown + u" could not be opened: " + Utf8ToUtf16(std::strerror(error)) +
                  u". Check that the cutter is connected and that the path is right.";
        return SerialPortCheck::CannotOpen;
    }
    nubo::serial::LineSettings line;
    if (!port.IsTerminal() || !port.Query(line)) {
        problem = notSerial;
        return SerialPortCheck::NotSerial;
    }
    return SerialPortCheck::Usable;
}
