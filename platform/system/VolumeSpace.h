#pragma once
// The free and total space of the file system a path lies on, in bytes.

#include <cstdint>
#include <string>

namespace nubo::system {

// False (out untouched) when the file system cannot be asked.
[[nodiscard]] bool GetVolumeSpace(const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes);

} // namespace nubo::system
