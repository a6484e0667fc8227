#include "platform/system/Descriptor.h"

#include <fcntl.h>
#include <unistd.h>

namespace nubo::system {

int DuplicateDescriptor(int fd)
{
    return fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

int64_t GetDescriptorPosition(int fd)
{
    return fd < 0 ? -1 : static_cast<int64_t>(::lseek(fd, 0, SEEK_CUR));
}

bool SetDescriptorPosition(int fd, int64_t offset)
{
    return fd >= 0 && offset >= 0 && ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

} // namespace nubo::system
