#pragma once
// Shared libraries loaded at run time: loading by path or name, looking up exports, unloading, and
// the checks a library must pass before code from outside the program is run.

#include <string>

namespace nubo::system {

// dlopen with every symbol bound at once and none shared with later loads; null on failure.
void* OpenSharedLibrary(const char* path);
// The export's address, or null (also for a null handle or name).
void* FindSharedLibrarySymbol(void* handle, const char* name);
// True when the library was unloaded (or the handle was null).
bool CloseSharedLibrary(void* handle);

// Whether the regular file at path (symbolic links followed) may be loaded as code: it exists, is
// owned by the user or by root, and neither its group nor others may write it.
bool IsTrustedLibraryFile(const std::string& path);
// The path with every symbolic link and "." or ".." resolved; empty when some part is missing.
std::string ResolvePath(const std::string& path);

} // namespace nubo::system
