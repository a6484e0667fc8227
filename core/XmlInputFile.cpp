#include "core/XmlInputFile.h"

#include "core/FilePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenXmlInputFile(const FilePath& path)
{
    if (path.IsEmpty())
        return -1;
    // Non-blocking only for the open itself: opening a FIFO for reading would wait for a writer.
    const int fd = ::open(path.GetNativePath().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        ::close(fd);
        return -1;
    }
    return fd;
}
