#pragma once
// Scanners as scan-and-cut sees them, over SANE: start and stop the library, list the scanners,
// read one frame of one of them. SANE keeps library-wide state, so one owner at a time starts it.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace nubo::scan {

// sane_init; false when the library cannot start.
[[nodiscard]] bool Init();
// sane_exit after a successful Init.
void Exit();

// The names of the scanners SANE sees; false when none can be listed.
[[nodiscard]] bool ListDevices(std::vector<std::string>& names);

// One frame: rows top to bottom, 24-bit red, green, blue, without padding.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Opens the scanner, reads one frame and closes it. Grey and colour frames of 8 bits are taken;
// the read ends at the end of the frame, on an error or when cancel is set. False, detail saying
// why, for a scanner that cannot be opened, a frame of another kind, one larger than maxBytes, a
// short frame or a cancel.
[[nodiscard]] bool ReadFrame(const std::string& device, const std::atomic<bool>* cancel, Frame& out,
                             std::string& detail, size_t maxBytes = size_t(512) << 20);

} // namespace nubo::scan
