#include "platform/system/VolumeSpace.h"

#include <sys/statvfs.h>

namespace nubo::system {

bool GetVolumeSpace(const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes)
{
    struct statvfs status {};
    if (path.empty() || ::statvfs(path.c_str(), &status) != 0)
        return false;
    freeBytes = uint64_t(status.f_bavail) * status.f_frsize;
    totalBytes = uint64_t(status.f_blocks) * status.f_frsize;
    return true;
}

} // namespace nubo::system
