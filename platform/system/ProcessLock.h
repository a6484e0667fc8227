#pragma once
// What the undo history and crash recovery need of the system: a private folder that only this
// user can reach, a lock that says a process is still running (an advisory flock on a file in the
// process's own folder, released by the kernel when the process ends, however it ends), files
// created only when their name is free, and the clock and process id that name them.
//
// Paths are UTF-8. Results are 0 or an errno value.

#include <cstdint>
#include <string>

namespace nubo::system {

// Makes path a folder of mode 0700 when it is missing. An existing one must be a real folder (not
// a link) owned by this user; it is narrowed to 0700. ELOOP for a link, EPERM for another owner,
// ENOTDIR for something else.
[[nodiscard]] int EnsurePrivateFolder(const std::string& path);

// Creates an empty regular file of mode 0600 at path, only when no entry of that name exists
// (links are never followed): EEXIST otherwise.
[[nodiscard]] int CreateFileExclusively(const std::string& path);

// Removes an empty folder (never follows a link).
int RemoveEmptyFolder(const std::string& path);

// A plain file (not a link, not a folder), for deletes that must stay inside a folder.
bool IsPlainFile(const std::string& path);

// Milliseconds of CLOCK_MONOTONIC, truncated to 32 bits as tick counts are.
uint32_t MonotonicTickMilliseconds();
int32_t CurrentProcessId();

// Holds an exclusive flock on a lock file for as long as the object lives.
class ProcessLock {
public:
    ProcessLock() = default;
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;
    ~ProcessLock() { Release(); }

    // Opens (creating, mode 0600, no link followed) and locks the file without waiting.
    // EWOULDBLOCK when another open file holds the lock.
    [[nodiscard]] int Acquire(const std::string& path);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Whether some process holds the lock on the file at path: 1 held, 0 free or no lock file (the
// process that named the folder is gone, or never took the lock), -1 when it cannot be told
// (a link or another kind of entry at path; callers leave such folders alone).
int ProbeProcessLock(const std::string& path);

} // namespace nubo::system
