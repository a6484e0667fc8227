#pragma once
// What the transports that sit on a serial device file share: opening the port a record names,
// the line settings the flow bits ask for, and reads and writes that report their counts the way
// the drivers expect.

#include "cutters/DeviceCommSettings.h"
#include "devices/base/DevicePortList.h"
#include "platform/serial/SerialPort.h"

#include <atomic>
#include <string>

class CZR_NuboLog;

// Puts the record on an open serial port: line speed and byte size from the record, no parity,
// one stop bit, raw bytes; with flow exactly XON/XOFF also the XON/XOFF characters, RTS/CTS
// handshake and the DTR and RTS lines raised; then the record's time-outs. False when the port
// refuses the line settings (the refusal text says which).
[[nodiscard]] bool ApplyToHandle(const CZR_DeviceCommSettings& settings, nubo::serial::SerialPort& port,
                                 std::string* refusal = nullptr);
// The record's five time-outs on a serial port (negative values count as 0, except a read interval
// of -1, which takes what is there).
void ApplyCommTimeouts(nubo::serial::SerialPort& port, const CZR_DeviceCommSettings& settings);

// Line settings from the flow bits of a COM-style port: bit 1 RTS/CTS with RTS raised, bit 8 RTS
// handshake, bit 2 DTR raised, bit 0x10 DTR handshake, bit 4 XON/XOFF both ways (0x11/0x13);
// without them the lines are lowered and flow control is off.
nubo::serial::LineSettings ComLineSettings(int32_t flow, uint32_t baudRate);

// A write that moved every byte is true; a short one (time-out) or a failure is false, with
// written telling how far it got.
[[nodiscard]] bool SerialWriteAll(nubo::serial::SerialPort& port, const uint8_t* data, int length, int* written,
                                  const std::atomic<bool>* cancel, int* systemError = nullptr);
// True with the bytes that came before the time-out (possibly none); false when the port failed,
// was closed or the job was cancelled.
[[nodiscard]] bool SerialReadSome(nubo::serial::SerialPort& port, uint8_t* buffer, int length, int* read,
                                  const std::atomic<bool>* cancel);

// Opens the device file of the record. On failure logs "Opening: %s" and "Opening failed; %d".
[[nodiscard]] bool OpenSerialForRecord(nubo::serial::SerialPort& port, const CZR_DevicePortInfo& record,
                                       CZR_NuboLog* log);

enum class SerialPortCheck { Usable, CannotOpen, NotSerial };
// Whether the device file a serial record names can carry a cut: it opens without waiting (the
// open never blocks on modem lines) and it is a terminal whose line settings can be read.
// Otherwise a sentence for the user: CannotOpen for a missing, busy or forbidden device (a cutter
// that is not plugged in), NotSerial for a path that is no serial device (a regular file, a
// folder, /dev/null).
[[nodiscard]] SerialPortCheck CheckSerialPortUsable(const CZR_DevicePortInfo& record, std::u16string& problem);
