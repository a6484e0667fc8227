#pragma once
// Fresh folders for unpacking: a new folder of a random name below a parent (mode 0700, made
// exclusively, so no other process can have prepared it), and removing a folder with everything
// below it without ever following a symbolic link out of it.

#include <string>

namespace nubo::system {

// A new folder "<prefix>XXXXXX" below parent; false (out untouched) when none can be made.
[[nodiscard]] bool MakeScratchFolder(const std::string& parent, const std::string& prefix, std::string& out);
// Removes the folder and what it holds; links are removed, never followed. False when anything stays.
bool RemoveFolderTree(const std::string& path);

} // namespace nubo::system
