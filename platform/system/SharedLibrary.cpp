#include "platform/system/SharedLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace nubo::system {

void* OpenSharedLibrary(const char* path)
{
    if (!path || !*path)
        return nullptr;
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* FindSharedLibrarySymbol(void* handle, const char* name)
{
    if (!handle || !name || !*name)
        return nullptr;
    return dlsym(handle, name);
}

bool CloseSharedLibrary(void* handle)
{
    return !handle || dlclose(handle) == 0;
}

bool IsTrustedLibraryFile(const std::string& path)
{
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (info.st_uid != getuid() && info.st_uid != 0)
        return false;
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string ResolvePath(const std::string& path)
{
    if (path.empty())
        return {};
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

} // namespace nubo::system
