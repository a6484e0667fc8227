#pragma once
// FTDI bridge chips driven directly through libftdi1, for chips that no kernel serial driver holds
// (the kernel's ftdi_sio tty is used when it does). Devices are counted in the order libftdi lists
// them, so a device is found by its position as well as by its ids.

#include "platform/serial/FdIo.h"

#include <cstdint>
#include <memory>
#include <string>

namespace nubo::usb {

class FtdiChannel {
public:
    enum Flow { FlowNone = 0, FlowRtsCts = 1, FlowDtrDsr = 2, FlowXonXoff = 4 };

    FtdiChannel();
    ~FtdiChannel();
    FtdiChannel(const FtdiChannel&) = delete;
    FtdiChannel& operator=(const FtdiChannel&) = delete;

    // Makes the library context; false when libftdi cannot start.
    [[nodiscard]] bool Load();
    bool IsLoaded() const;
    void Unload();

    // Walks the attached FTDI devices with these ids; the first one (whose product text equals
    // description without regard to case, when one is given) gives its position. -1 when none.
    int Find(uint16_t vendorId, uint16_t productId, const std::string& description);
    [[nodiscard]] bool Open(uint16_t vendorId, uint16_t productId, int index, std::string& detail);
    bool IsOpen() const;
    void Close();

    [[nodiscard]] bool SetBaudRate(uint32_t baudRate);
    // 8 data bits, one stop bit, no parity is the line the cutters use.
    [[nodiscard]] bool SetDataCharacteristics(int dataBits, int stopBits, char parity);
    [[nodiscard]] bool SetFlowControl(Flow flow, uint8_t xonChar, uint8_t xoffChar);
    void SetTimeouts(uint32_t readMs, uint32_t writeMs);
    // The bytes the chip has sent that wait to be read; false (and 0) when the channel is not open.
    [[nodiscard]] bool GetQueueStatus(uint32_t& waiting) const;
    // USB transfer sizes for reading and writing; 0 keeps a direction as it is.
    [[nodiscard]] bool SetUSBParameters(uint32_t inSize, uint32_t outSize);
    // The event character and the error-replacement character, each with its switch.
    [[nodiscard]] bool SetChars(uint8_t eventChar, bool eventEnabled, uint8_t errorChar, bool errorEnabled);
    // Milliseconds the chip waits before it sends a part-filled packet (1 to 255).
    [[nodiscard]] bool SetLatencyTimer(uint8_t milliseconds);
    [[nodiscard]] bool SetBitMode(uint8_t mask, uint8_t mode);

    [[nodiscard]] io::IoStatus Write(const void* data, size_t length, size_t& written, const io::CancelFlag* cancel,
                                     int& error);
    // Returns when some bytes came or the read time-out passed.
    [[nodiscard]] io::IoStatus Read(void* buffer, size_t length, size_t& got, const io::CancelFlag* cancel, int& error);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace nubo::usb
