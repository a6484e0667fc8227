#include "platform/usb/FtdiChannel.h"

#include <ftdi.h>

#include <algorithm>
#include <chrono>
#include <strings.h>
#include <thread>

namespace nubo::usb {

namespace {

using Clock = std::chrono::steady_clock;

// How long one libusb transfer inside libftdi may take; the cancel flag is looked at between them.
constexpr int kSliceMs = 100;

} // namespace

struct FtdiChannel::Impl {
    ftdi_context* context = nullptr;
    bool open = false;
    uint32_t readMs = 200;
    uint32_t writeMs = 200;
};

FtdiChannel::FtdiChannel() : m_impl(std::make_unique<Impl>()) {}

FtdiChannel::~FtdiChannel()
{
    Unload();
}

bool FtdiChannel::Load()
{
    if (!m_impl->context)
        m_impl->context = ftdi_new();
    return m_impl->context != nullptr;
}

bool FtdiChannel::IsLoaded() const
{
    return m_impl->context != nullptr;
}

void FtdiChannel::Unload()
{
    Close();
    if (m_impl->context)
        ftdi_free(m_impl->context);
    m_impl->context = nullptr;
}

int FtdiChannel::Find(uint16_t vendorId, uint16_t productId, const std::string& description)
{
    if (!m_impl->context)
        return -1;
    ftdi_device_list* list = nullptr;
    int count = ftdi_usb_find_all(m_impl->context, &list, vendorId, productId);
    int index = -1;
    int position = 0;
    for (ftdi_device_list* entry = list; count > 0 && entry; entry = entry->next, ++position) {
        if (description.empty()) {
            index = position;
            break;
        }
        char product[128] = {};
        if (ftdi_usb_get_strings(m_impl->context, entry->dev, nullptr, 0, product, sizeof(product), nullptr, 0) == 0 &&
            strcasecmp(product, description.c_str()) == 0)
            index = position;
        break; // the first device with the ids decides
    }
    if (list)
        ftdi_list_free(&list);
    return index;
}

bool FtdiChannel::Open(uint16_t vendorId, uint16_t productId, int index, std::string& detail)
{
    Close();
    if (!m_impl->context || index < 0) {
        detail = "no FTDI device";
        return false;
    }
    if (ftdi_usb_open_desc_index(m_impl->context, vendorId, productId, nullptr, nullptr,
                                 static_cast<unsigned int>(index)) != 0) {
        detail = ftdi_get_error_string(m_impl->context);
        return false;
    }
    m_impl->open = true;
    m_impl->context->usb_read_timeout = kSliceMs;
    m_impl->context->usb_write_timeout = kSliceMs;
    return true;
}

bool FtdiChannel::IsOpen() const
{
    return m_impl->open;
}

void FtdiChannel::Close()
{
    if (m_impl->open && m_impl->context)
        ftdi_usb_close(m_impl->context);
    m_impl->open = false;
}

bool FtdiChannel::SetBaudRate(uint32_t baudRate)
{
    return m_impl->open && ftdi_set_baudrate(m_impl->context, static_cast<int>(baudRate)) == 0;
}

bool FtdiChannel::SetDataCharacteristics(int dataBits, int stopBits, char parity)
{
    if (!m_impl->open)
        return false;
    ftdi_bits_type bits = dataBits == 7 ? BITS_7 : BITS_8;
    ftdi_stopbits_type stop = stopBits == 2 ? STOP_BIT_2 : STOP_BIT_1;
    ftdi_parity_type parityType = parity == 'E' ? EVEN : parity == 'O' ? ODD : NONE;
    return ftdi_set_line_property(m_impl->context, bits, stop, parityType) == 0;
}

bool FtdiChannel::SetFlowControl(Flow flow, uint8_t xonChar, uint8_t xoffChar)
{
    if (!m_impl->open)
        return false;
    switch (flow) {
    case FlowRtsCts:
        return ftdi_setflowctrl(m_impl->context, SIO_RTS_CTS_HS) == 0;
    case FlowDtrDsr:
        return ftdi_setflowctrl(m_impl->context, SIO_DTR_DSR_HS) == 0;
    case FlowXonXoff:
        return ftdi_setflowctrl_xonxoff(m_impl->context, xonChar, xoffChar) == 0;
    default:
        return ftdi_setflowctrl(m_impl->context, SIO_DISABLE_FLOW_CTRL) == 0;
    }
}

void FtdiChannel::SetTimeouts(uint32_t readMs, uint32_t writeMs)
{
    m_impl->readMs = readMs;
    m_impl->writeMs = writeMs;
}

bool FtdiChannel::GetQueueStatus(uint32_t& waiting) const
{
    waiting = 0;
    if (!m_impl->open)
        return false;
    // libftdi keeps what the chip has delivered but no one has read yet in its own buffer; the
    // chip's side of the queue is not reported over USB.
    waiting = m_impl->context->readbuffer_remaining;
    return true;
}

bool FtdiChannel::SetUSBParameters(uint32_t inSize, uint32_t outSize)
{
    if (!m_impl->open)
        return false;
    if (inSize != 0 && ftdi_read_data_set_chunksize(m_impl->context, inSize) != 0)
        return false;
    return outSize == 0 || ftdi_write_data_set_chunksize(m_impl->context, outSize) == 0;
}

bool FtdiChannel::SetChars(uint8_t eventChar, bool eventEnabled, uint8_t errorChar, bool errorEnabled)
{
    return m_impl->open && ftdi_set_event_char(m_impl->context, eventChar, eventEnabled ? 1 : 0) == 0 &&
           ftdi_set_error_char(m_impl->context, errorChar, errorEnabled ? 1 : 0) == 0;
}

bool FtdiChannel::SetLatencyTimer(uint8_t milliseconds)
{
    return m_impl->open && milliseconds >= 1 && ftdi_set_latency_timer(m_impl->context, milliseconds) == 0;
}

bool FtdiChannel::SetBitMode(uint8_t mask, uint8_t mode)
{
    return m_impl->open && ftdi_set_bitmode(m_impl->context, mask, mode) == 0;
}

io::IoStatus FtdiChannel::Write(const void* data, size_t length, size_t& written, const io::CancelFlag* cancel,
                                int& error)
{
    written = 0;
    error = 0;
    if (!m_impl->open)
        return io::IoStatus::Failed;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(m_impl->writeMs ? m_impl->writeMs : io::kLongestWaitMs);
    while (written < length) {
        if (io::IsCancelled(cancel))
            return io::IoStatus::Cancelled;
        const int piece = static_cast<int>(std::min<size_t>(length - written, 4096));
        int result = ftdi_write_data(m_impl->context, bytes + written, piece);
        if (result < 0) {
            error = result;
            return io::IoStatus::Failed;
        }
        written += static_cast<size_t>(result);
        if (written < length && Clock::now() >= deadline)
            return io::IoStatus::TimedOut;
    }
    return io::IoStatus::Ok;
}

io::IoStatus FtdiChannel::Read(void* buffer, size_t length, size_t& got, const io::CancelFlag* cancel, int& error)
{
    got = 0;
    error = 0;
    if (!m_impl->open)
        return io::IoStatus::Failed;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(m_impl->readMs ? m_impl->readMs : io::kLongestWaitMs);
    for (;;) {
        if (io::IsCancelled(cancel))
            return io::IoStatus::Cancelled;
        int result = ftdi_read_data(m_impl->context, static_cast<uint8_t*>(buffer),
                                    static_cast<int>(std::min<size_t>(length, 1 << 16)));
        if (result < 0) {
            error = result;
            return io::IoStatus::Failed;
        }
        if (result > 0) {
            got = static_cast<size_t>(result);
            return io::IoStatus::Ok;
        }
        if (Clock::now() >= deadline)
            return io::IoStatus::TimedOut;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace nubo::usb
