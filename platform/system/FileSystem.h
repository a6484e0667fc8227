#pragma once
// File-system calls on UTF-8 paths. Results are 0 or the errno of the failing call, so callers
// can keep the code of a failure.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace nubo::system {

bool PathExists(const std::string& path); // follows symbolic links
bool PathExistsNoFollow(const std::string& path); // a dangling link exists
bool IsDirectory(const std::string& path); // follows symbolic links
bool IsRealDirectory(const std::string& path); // a directory that is not a symbolic link
bool IsSymlink(const std::string& path);
[[nodiscard]] bool ReadSymlink(const std::string& path, std::string& target);

[[nodiscard]] int MakeDirectory(const std::string& path, unsigned int mode);
// Creates the missing folders along path (like mkdir -p).
[[nodiscard]] int MakeDirectories(const std::string& path, unsigned int mode);
int RemoveFile(const std::string& path);

// Renames within one file system; without replace an existing target is never touched (EEXIST).
[[nodiscard]] int RenamePath(const std::string& from, const std::string& to, bool replace);
// As RenamePath, but a file moves across file systems by copying it and removing the source.
[[nodiscard]] int MovePath(const std::string& from, const std::string& to, bool replace);
// Copies a regular file through a temporary file beside the target, so a failed copy never leaves
// a half-written target and never harms an existing one.
[[nodiscard]] int CopyFile(const std::string& from, const std::string& to, bool replace);
// Writes the bytes through ReplacingFileWriter: path is replaced only by the complete file.
[[nodiscard]] int WriteFileAtomically(const std::string& path, const void* bytes, size_t count);
// The whole regular file; an empty file gives a non-null array of size 0.
[[nodiscard]] int ReadFileBytes(const std::string& path, std::unique_ptr<uint8_t[]>& data, size_t& size);

// A read-only descriptor of the regular file at path, or -1 with errno set. Folders, pipes and
// devices are refused, since reading one could block the reader for ever.
[[nodiscard]] int OpenRegularFileForReading(const std::string& path);
// The same as a stdio stream ("r"), or null.
FILE* OpenRegularFileStream(const std::string& path);
// fopen on a UTF-8 path; null for an empty path or mode.
FILE* OpenFileStream(const std::string& path, const char* mode);
int CloseFile(int fd);

struct FileStatus {
    bool regular = false;
    uint64_t size = 0;
};
// What the file behind an open stream is.
int GetStreamStatus(FILE* file, FileStatus& status);
// What the file at path is (symbolic links followed).
[[nodiscard]] int GetFileStatus(const std::string& path, FileStatus& status);

// Entry names of a folder without "." and "..", in the order the file system gives them.
[[nodiscard]] int ListDirectory(const std::string& path, std::vector<std::string>& names);
[[nodiscard]] int CreateSymlink(const std::string& target, const std::string& linkPath);

// Moves the file or folder to the user's trash (freedesktop Trash through GIO).
bool MoveToTrash(const std::string& path);

} // namespace nubo::system
