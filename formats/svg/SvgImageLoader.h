#pragma once
// The pictures of SVG image elements: "data:" URLs holding base64 JPEG, PNG or GIF data, and
// "file://" references to a picture file. Nothing else is fetched.

#include <cstdint>
#include <string>

class CZR_Image;

namespace zrsvgparser {

// Picture files larger than this are not read.
constexpr uint64_t kMaxImageFileBytes = uint64_t(64) << 20;

// Loads the picture into out as 32-bit pixels (red, green, blue, alpha; rows from the top):
// kSvgOk, 3 when a referenced file cannot be opened, 6 for data or a file that does not decode and
// for any other kind of reference (a path without "file://", a web address).
int32_t LoadSvgImage(const std::string& reference, CZR_Image& out);

} // namespace zrsvgparser
