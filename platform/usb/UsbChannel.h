#pragma once
// Bulk transfers to one interface of a USB device through libusb, opened from its device file
// (/dev/bus/usb/BBB/DDD) as found in the device tree. Transfers run in short slices so that a
// time-out or the cancel flag ends them promptly.

#include "platform/serial/FdIo.h"

#include <cstdint>
#include <memory>
#include <string>

namespace nubo::usb {

// libusb could be started in this process (once; later calls reuse it).
bool LibraryAvailable();

struct BulkEndpoints {
    uint8_t out = 0;
    uint8_t in = 0;
};

// The bulk pipes of an interface from its endpoint addresses in the order the device lists them
// (bit 0x80 marks IN): the last IN and the last OUT win, unless a preferred address is there.
BulkEndpoints ChooseBulkEndpoints(const uint8_t* addresses, size_t count, uint8_t preferredOut, uint8_t preferredIn);

struct ChannelOptions {
    int interfaceClass = -1; // claim the first interface of this class; -1 the first with bulk endpoints
    uint8_t preferredOut = 0; // bulk endpoint addresses to take when the interface has them
    uint8_t preferredIn = 0;
};

class UsbChannel {
public:
    UsbChannel();
    ~UsbChannel();
    UsbChannel(const UsbChannel&) = delete;
    UsbChannel& operator=(const UsbChannel&) = delete;

    // 0, or an errno / libusb error number (negative) of the failure; error text in detail.
    [[nodiscard]] int Open(const std::string& node, const ChannelOptions& options, std::string& detail);
    bool IsOpen() const;
    // The bulk endpoints chosen at Open (0 when the interface has none).
    uint8_t GetOutEndpoint() const;
    uint8_t GetInEndpoint() const;

    [[nodiscard]] io::IoStatus Write(const void* data, size_t length, size_t& written, uint32_t timeoutMs,
                                     const io::CancelFlag* cancel, int& error);
    // Returns when some bytes came or the time is up.
    [[nodiscard]] io::IoStatus Read(void* buffer, size_t length, size_t& got, uint32_t timeoutMs,
                                    const io::CancelFlag* cancel, int& error);
    void Close();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace nubo::usb
