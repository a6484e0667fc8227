#include "platform/usb/UsbChannel.h"

#include <libusb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace nubo::usb {

namespace {

using Clock = std::chrono::steady_clock;

// One slice of a transfer; the cancel flag is looked at between slices.
constexpr unsigned int kSliceMs = 100;

libusb_context* SharedContext()
{
    static std::once_flag once;
    static libusb_context* context = nullptr;
    std::call_once(once, [] {
        if (libusb_init(&context) != 0)
            context = nullptr;
    });
    return context;
}

Clock::time_point DeadlineAfter(uint32_t ms)
{
    return Clock::now() + std::chrono::milliseconds(ms == 0 ? io::kLongestWaitMs : ms);
}

unsigned int SliceUntil(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<unsigned int>(std::clamp<long long>(left, 1, kSliceMs));
}

} // namespace

struct UsbChannel::Impl {
    int fd = -1;
    libusb_device_handle* handle = nullptr;
    int claimed = -1;
    uint8_t out = 0;
    uint8_t in = 0;
    uint16_t inPacketSize = 64;
    // Bytes of the last IN transfer that did not fit the caller's buffer.
    std::vector<uint8_t> pending;
};

BulkEndpoints ChooseBulkEndpoints(const uint8_t* addresses, size_t count, uint8_t preferredOut, uint8_t preferredIn)
{
    BulkEndpoints chosen;
    bool preferredOutSeen = false;
    bool preferredInSeen = false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t address = addresses[i];
        if (address & LIBUSB_ENDPOINT_IN) {
            if (!preferredInSeen)
                chosen.in = address;
            preferredInSeen = preferredInSeen || (preferredIn && address == preferredIn);
        } else {
            if (!preferredOutSeen)
                chosen.out = address;
            preferredOutSeen = preferredOutSeen || (preferredOut && address == preferredOut);
        }
    }
    return chosen;
}

bool LibraryAvailable()
{
    return SharedContext() != nullptr;
}

UsbChannel::UsbChannel() : m_impl(std::make_unique<Impl>()) {}

UsbChannel::~UsbChannel()
{
    Close();
}

bool UsbChannel::IsOpen() const
{
    return m_impl->handle != nullptr;
}

uint8_t UsbChannel::GetOutEndpoint() const
{
    return m_impl->out;
}

uint8_t UsbChannel::GetInEndpoint() const
{
    return m_impl->in;
}

int UsbChannel::Open(const std::string& node, const ChannelOptions& options, std::string& detail)
{
    Close();
    libusb_context* context = SharedContext();
    if (!context) {
        detail = "libusb could not be started";
        return LIBUSB_ERROR_NOT_SUPPORTED;
    }
    int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        detail = node + ": " + std::strerror(error);
        return error;
    }
    libusb_device_handle* handle = nullptr;
    int result = libusb_wrap_sys_device(context, static_cast<intptr_t>(fd), &handle);
    if (result != 0 || !handle) {
        ::close(fd);
        detail = node + ": " + libusb_strerror(static_cast<libusb_error>(result));
        return result != 0 ? result : LIBUSB_ERROR_OTHER;
    }
    m_impl->fd = fd;
    m_impl->handle = handle;

    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(libusb_get_device(handle), &config) != 0 || !config) {
        detail = "no active configuration";
        return 0; // open, but without endpoints: transfers fail
    }
    int chosen = -1;
    for (int i = 0; i < config->bNumInterfaces && chosen < 0; ++i) {
        const libusb_interface& interface = config->interface[i];
        if (interface.num_altsetting < 1)
            continue;
        const libusb_interface_descriptor& setting = interface.altsetting[0];
        if (options.interfaceClass >= 0 && setting.bInterfaceClass != options.interfaceClass)
            continue;
        std::vector<uint8_t> bulk;
        for (int e = 0; e < setting.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
            if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_BULK)
                bulk.push_back(endpoint.bEndpointAddress);
        }
        const BulkEndpoints chosenPipes =
            ChooseBulkEndpoints(bulk.data(), bulk.size(), options.preferredOut, options.preferredIn);
        const uint8_t out = chosenPipes.out;
        const uint8_t in = chosenPipes.in;
        uint16_t inSize = 64;
        for (int e = 0; e < setting.bNumEndpoints; ++e) {
            if (setting.endpoint[e].bEndpointAddress == in && setting.endpoint[e].wMaxPacketSize)
                inSize = setting.endpoint[e].wMaxPacketSize;
        }
        if (options.interfaceClass < 0 && !out && !in)
            continue;
        chosen = setting.bInterfaceNumber;
        m_impl->out = out;
        m_impl->in = in;
        m_impl->inPacketSize = inSize;
    }
    libusb_free_config_descriptor(config);
    if (chosen < 0) {
        detail = "no matching interface";
        return 0;
    }
    libusb_set_auto_detach_kernel_driver(handle, 1);
    result = libusb_claim_interface(handle, chosen);
    if (result != 0) {
        detail = std::string("claim interface: ") + libusb_strerror(static_cast<libusb_error>(result));
        Close();
        return result;
    }
    m_impl->claimed = chosen;
    return 0;
}

io::IoStatus UsbChannel::Write(const void* data, size_t length, size_t& written, uint32_t timeoutMs,
                               const io::CancelFlag* cancel, int& error)
{
    written = 0;
    error = 0;
    if (!m_impl->handle || !m_impl->out) {
        error = LIBUSB_ERROR_NO_DEVICE;
        return io::IoStatus::Failed;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    const Clock::time_point deadline = DeadlineAfter(timeoutMs);
    while (written < length) {
        if (io::IsCancelled(cancel))
            return io::IoStatus::Cancelled;
        if (Clock::now() >= deadline)
            return io::IoStatus::TimedOut;
        int moved = 0;
        const size_t piece = std::min<size_t>(length - written, 1 << 20);
        int result = libusb_bulk_transfer(m_impl->handle, m_impl->out, const_cast<uint8_t*>(bytes + written),
                                          static_cast<int>(piece), &moved, SliceUntil(deadline));
        if (moved > 0)
            written += static_cast<size_t>(moved);
        if (result == 0 || result == LIBUSB_ERROR_TIMEOUT)
            continue;
        error = result;
        return result == LIBUSB_ERROR_NO_DEVICE ? io::IoStatus::Closed : io::IoStatus::Failed;
    }
    return io::IoStatus::Ok;
}

io::IoStatus UsbChannel::Read(void* buffer, size_t length, size_t& got, uint32_t timeoutMs,
                              const io::CancelFlag* cancel, int& error)
{
    got = 0;
    error = 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    if (!m_impl->pending.empty()) {
        got = std::min(length, m_impl->pending.size());
        std::memcpy(bytes, m_impl->pending.data(), got);
        m_impl->pending.erase(m_impl->pending.begin(), m_impl->pending.begin() + static_cast<ptrdiff_t>(got));
        return io::IoStatus::Ok;
    }
    if (!m_impl->handle || !m_impl->in) {
        error = LIBUSB_ERROR_NO_DEVICE;
        return io::IoStatus::Failed;
    }
    if (length == 0)
        return io::IoStatus::Ok;
    // Whole packets are read, so a short caller buffer never overflows the transfer.
    const size_t packet = m_impl->inPacketSize;
    std::vector<uint8_t> scratch(((length + packet - 1) / packet) * packet);
    const Clock::time_point deadline = DeadlineAfter(timeoutMs);
    for (;;) {
        if (io::IsCancelled(cancel))
            return io::IoStatus::Cancelled;
        if (Clock::now() >= deadline)
            return io::IoStatus::TimedOut;
        int moved = 0;
        int result = libusb_bulk_transfer(m_impl->handle, m_impl->in, scratch.data(), static_cast<int>(scratch.size()),
                                          &moved, SliceUntil(deadline));
        if (moved > 0) {
            got = std::min(length, static_cast<size_t>(moved));
            std::memcpy(bytes, scratch.data(), got);
            m_impl->pending.assign(scratch.begin() + static_cast<ptrdiff_t>(got), scratch.begin() + moved);
            return io::IoStatus::Ok;
        }
        if (result == 0 || result == LIBUSB_ERROR_TIMEOUT)
            continue;
        error = result;
        return result == LIBUSB_ERROR_NO_DEVICE ? io::IoStatus::Closed : io::IoStatus::Failed;
    }
}

void UsbChannel::Close()
{
    if (m_impl->handle) {
        if (m_impl->claimed >= 0)
            libusb_release_interface(m_impl->handle, m_impl->claimed);
        libusb_close(m_impl->handle);
    }
    if (m_impl->fd >= 0)
        ::close(m_impl->fd);
    m_impl->fd = -1;
    m_impl->handle = nullptr;
    m_impl->claimed = -1;
    m_impl->out = 0;
    m_impl->in = 0;
    m_impl->pending.clear();
}

} // namespace nubo::usb
