#pragma once
// Small operating-system wrappers of the user interface: a loaded shared library, the drives of
// the computer (its mounted file systems) with their space and labels, a path kept with an open
// file descriptor, and the process-wide cache of window device contexts released at exit.
//
// Drives: a drive is a mounted file system that stores files (a block device, a network share, or
// the root file system), numbered from 0 in the order /proc/self/mountinfo lists them; a mount
// point mounted again counts once, at its latest place. At most 32 drives are numbered.
// User-interface thread only.

#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FilePath;

// A shared library loaded with dlopen. The handle is null when nothing is loaded.
class LibraryHandle {
public:
    LibraryHandle() = default;
    ~LibraryHandle() { Free(); }
    LibraryHandle(const LibraryHandle&) = delete;
    LibraryHandle& operator=(const LibraryHandle&) = delete;

    // Frees what was loaded, then loads the library (a file path or a name the loader searches);
    // false when it cannot be loaded.
    bool Load(const char* fileName);
    // The handle is cleared only when the library could be closed.
    void Free();
    // The symbol's address; null when the name has characters the ANSI code page cannot hold,
    // when nothing is loaded or when the library lacks it.
    void* GetProc(const char16_t* name) const;
    void* GetHandle() const { return m_handle; }

private:
    void* m_handle = nullptr;
};

struct MountedDrive {
    std::string device; // the mount source ("/dev/sda1", "server:/share")
    std::string mountPoint; // unescaped
    std::string fileSystem;
};

// The drives in a mountinfo text; malformed lines are skipped.
std::vector<MountedDrive> ParseMountInfo(std::string_view text);
// The drives of /proc/self/mountinfo.
std::vector<MountedDrive> ListMountedDrives();
// The numbers of the drives, from 0.
std::vector<int> ListLogicalDrives();
// The mount point of a drive number; empty when there is no such drive.
std::u16string GetDriveRoot(int number);

// The size and free bytes of the file system holding the folder (null outputs are skipped);
// false when it cannot be asked.
bool GetDiskSpace(const char16_t* folder, uint64_t* totalBytes, uint64_t* freeBytes);
// The label of the drive mounted at root, found among the links of /dev/disk/by-label; empty
// when it has none or cannot be read.
std::u16string GetVolumeName(const char16_t* root);
// The same over a given mountinfo text and by-label folder.
std::u16string GetVolumeNameFrom(std::string_view root, std::string_view mountInfo, const std::string& labelFolder);

// A path text with a file descriptor the record owns (-1: none); the descriptor is closed with
// the record.
struct PathHandleRecord {
    PathHandleRecord() = default;
    ~PathHandleRecord();
    PathHandleRecord(const PathHandleRecord&) = delete;
    PathHandleRecord& operator=(const PathHandleRecord&) = delete;

    bool SetPath(const FilePath& path);

    std::u16string path;
    int handle = -1;
};

// A device context of the window kept for the rest of the run (the same one on every call for
// the same window); null when the window has none.
HDC GetCachedWindowDC(HWND window);
// Run once at exit: releases the cached contexts of the windows that still exist, newest first,
// and empties the cache.
void ReleaseCachedWindowDCs();
// How many contexts the cache holds.
size_t CachedWindowDCCount();
