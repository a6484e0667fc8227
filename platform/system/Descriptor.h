#pragma once
// Plain descriptor work for readers that hand a descriptor to a library (zlib reads a stream's
// descriptor of its own).

#include <cstdint>

namespace nubo::system {

// A second descriptor of the same open file (sharing its position), or -1 with errno set.
int DuplicateDescriptor(int fd);
// The descriptor's position, or -1.
int64_t GetDescriptorPosition(int fd);
// Moves the descriptor to offset from the start; false when it cannot.
bool SetDescriptorPosition(int fd, int64_t offset);

} // namespace nubo::system
