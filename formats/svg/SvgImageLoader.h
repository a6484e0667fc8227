#pragma once
// The pictures of SVG image elements: "data:" URLs holding base64 JPEG, PNG or GIF data and, for a
// document read from a file, a picture in the document's folder or below it, named relatively or by
// a "file:" URL as librsvg takes them. Nothing else is fetched: a file received from someone cannot
// pull the receiver's own pictures into the design.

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
// The same, with the folder of the document (empty for one read from memory): a relative reference
// or a "file:" URL (no host but "localhost"), either without "..", names a file when the file, its
// links resolved, lies in that folder or below it. refused, when given, is set when the
// reference was not followed because of where it leads (the result is then 6): absolute, with "..",
// out of the folder, through a link out of it, a web address, any "file:" URL of a document read
// from memory.
int32_t LoadSvgImage(const std::string& reference, const std::string& documentFolder, CZR_Image& out,
                     bool* refused = nullptr);

} // namespace zrsvgparser
