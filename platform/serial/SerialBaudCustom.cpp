#include "platform/serial/SerialBaudCustom.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace nubo::serial {

bool SetCustomBaud(int fd, uint32_t baudRate)
{
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return false;
    settings.c_cflag &= ~CBAUD;
    settings.c_cflag |= BOTHER;
    settings.c_ispeed = baudRate;
    settings.c_ospeed = baudRate;
    settings.c_cflag &= ~(CBAUD << IBSHIFT);
    settings.c_cflag |= BOTHER << IBSHIFT;
    return ioctl(fd, TCSETS2, &settings) == 0;
}

bool GetCustomBaud(int fd, uint32_t& baudRate)
{
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return false;
    baudRate = settings.c_ospeed;
    return true;
}

} // namespace nubo::serial
