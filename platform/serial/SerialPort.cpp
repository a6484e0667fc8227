#include "platform/serial/SerialPort.h"

#include "platform/serial/SerialBaudCustom.h"

#include <cerrno>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace nubo::serial {

namespace {

struct BaudEntry {
    uint32_t rate;
    speed_t code;
};

constexpr BaudEntry kBaudTable[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

bool CodeForRate(uint32_t rate, speed_t& code)
{
    for (const BaudEntry& entry : kBaudTable) {
        if (entry.rate == rate) {
            code = entry.code;
            return true;
        }
    }
    return false;
}

bool RateForCode(speed_t code, uint32_t& rate)
{
    for (const BaudEntry& entry : kBaudTable) {
        if (entry.code == code) {
            rate = entry.rate;
            return true;
        }
    }
    return false;
}

tcflag_t SizeBits(uint8_t dataBits)
{
    switch (dataBits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

uint8_t DataBitsOf(tcflag_t cflag)
{
    switch (cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

// A port without modem control lines answers these requests with ENOTTY or EINVAL.
void SetLine(int fd, int bit, LineState state)
{
    if (state == LineState::Keep)
        return;
    int bits = bit;
    (void)::ioctl(fd, state == LineState::On ? TIOCMBIS : TIOCMBIC, &bits);
}

uint32_t Total(uint32_t multiplier, uint32_t constant, size_t length)
{
    uint64_t total = static_cast<uint64_t>(multiplier) * length + constant;
    return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}

} // namespace

SerialPort::~SerialPort()
{
    Close();
}

int SerialPort::Open(const std::string& path)
{
    Close();
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    if (::isatty(fd))
        (void)::ioctl(fd, TIOCEXCL);
    m_fd = fd;
    m_path = path;
    return 0;
}

bool SerialPort::IsTerminal() const
{
    return m_fd >= 0 && ::isatty(m_fd);
}

void SerialPort::Close()
{
    if (m_fd >= 0) {
        if (::isatty(m_fd))
            (void)::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
    }
    m_fd = -1;
    m_path.clear();
}

bool SerialPort::Apply(const LineSettings& settings, std::string& refusal)
{
    refusal.clear();
    if (m_fd < 0) {
        refusal = "port not open";
        return false;
    }
    termios attributes{};
    if (::tcgetattr(m_fd, &attributes) != 0) {
        refusal = std::string("not a serial port: ") + std::strerror(errno);
        return false;
    }
    ::cfmakeraw(&attributes);
    attributes.c_cflag |= CREAD | CLOCAL;
    attributes.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    attributes.c_cflag |= SizeBits(settings.dataBits);
    if (settings.parity == 'E' || settings.parity == 'O')
        attributes.c_cflag |= PARENB | (settings.parity == 'O' ? PARODD : 0);
    if (settings.stopBits == 2)
        attributes.c_cflag |= CSTOPB;
    if (settings.hardwareFlow)
        attributes.c_cflag |= CRTSCTS;
    attributes.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (settings.xonXoffOutput)
        attributes.c_iflag |= IXON;
    if (settings.xonXoffInput)
        attributes.c_iflag |= IXOFF;
    attributes.c_cc[VSTART] = static_cast<cc_t>(settings.xonChar);
    attributes.c_cc[VSTOP] = static_cast<cc_t>(settings.xoffChar);
    attributes.c_cc[VMIN] = 0;
    attributes.c_cc[VTIME] = 0;

    speed_t code = B0;
    const bool standardRate = CodeForRate(settings.baudRate, code);
    if (standardRate) {
        ::cfsetispeed(&attributes, code);
        ::cfsetospeed(&attributes, code);
    }
    if (::tcsetattr(m_fd, TCSANOW, &attributes) != 0) {
        refusal = std::string("settings refused: ") + std::strerror(errno);
        return false;
    }
    if (!standardRate && !SetCustomBaud(m_fd, settings.baudRate)) {
        refusal = "baud rate " + std::to_string(settings.baudRate) + " refused";
        return false;
    }
    SetLine(m_fd, TIOCM_DTR, settings.dtr);
    SetLine(m_fd, TIOCM_RTS, settings.rts);

    // tcsetattr succeeds when any one change took; read back what the port really uses.
    LineSettings actual;
    if (!Query(actual)) {
        refusal = "settings cannot be read back";
        return false;
    }
    if (actual.baudRate != settings.baudRate)
        refusal = "baud rate " + std::to_string(settings.baudRate) + " not taken";
    else if (actual.dataBits != (settings.dataBits >= 5 && settings.dataBits <= 8 ? settings.dataBits : 8))
        refusal = "data bits not taken";
    else if (actual.hardwareFlow != settings.hardwareFlow)
        refusal = "RTS/CTS flow control not taken";
    else if (actual.xonXoffOutput != settings.xonXoffOutput || actual.xonXoffInput != settings.xonXoffInput)
        refusal = "XON/XOFF flow control not taken";
    else if (actual.parity != ((settings.parity == 'E' || settings.parity == 'O') ? settings.parity : 'N'))
        refusal = "parity not taken";
    return refusal.empty();
}

bool SerialPort::Query(LineSettings& settings) const
{
    termios attributes{};
    if (m_fd < 0 || ::tcgetattr(m_fd, &attributes) != 0)
        return false;
    uint32_t rate = 0;
    speed_t code = ::cfgetospeed(&attributes);
    if (!RateForCode(code, rate) && !GetCustomBaud(m_fd, rate))
        rate = 0;
    settings.baudRate = rate;
    settings.dataBits = DataBitsOf(attributes.c_cflag);
    settings.parity = (attributes.c_cflag & PARENB) ? ((attributes.c_cflag & PARODD) ? 'O' : 'E') : 'N';
    settings.stopBits = (attributes.c_cflag & CSTOPB) ? 2 : 1;
    settings.hardwareFlow = (attributes.c_cflag & CRTSCTS) != 0;
    settings.xonXoffOutput = (attributes.c_iflag & IXON) != 0;
    settings.xonXoffInput = (attributes.c_iflag & IXOFF) != 0;
    settings.xonChar = attributes.c_cc[VSTART];
    settings.xoffChar = attributes.c_cc[VSTOP];
    settings.dtr = LineState::Keep;
    settings.rts = LineState::Keep;
    return true;
}

io::IoStatus SerialPort::Write(const void* data, size_t length, size_t& written, const io::CancelFlag* cancel,
                               int& error)
{
    uint32_t total = Total(m_timeouts.writeTotalMultiplier, m_timeouts.writeTotalConstant, length);
    return io::WriteAll(m_fd, data, length, written, total, cancel, error);
}

io::IoStatus SerialPort::Read(void* buffer, size_t length, size_t& got, const io::CancelFlag* cancel, int& error)
{
    io::ReadBounds bounds;
    bounds.totalMs = Total(m_timeouts.readTotalMultiplier, m_timeouts.readTotalConstant, length);
    if (m_timeouts.readInterval == UINT32_MAX) {
        // "Return what is there": with zero totals at once, otherwise as soon as anything came.
        bounds.intervalMs = 0;
        bounds.immediate = bounds.totalMs == 0;
        bounds.returnOnData = true;
    } else {
        bounds.intervalMs = m_timeouts.readInterval;
    }
    return io::ReadUpTo(m_fd, buffer, length, got, bounds, cancel, error);
}

} // namespace nubo::serial
