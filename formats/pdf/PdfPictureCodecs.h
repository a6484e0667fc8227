#pragma once
// The picture filters PoDoFo does not decode, through the Debian libraries viewers use: JBIG2
// (jbig2dec) for scanned pages and JPEG 2000 (OpenJPEG). Both decode within a memory budget, so a
// small stream that declares a huge picture is refused rather than allocated.

#include <cstddef>
#include <cstdint>
#include <string>

namespace pdfpicture {

// Bytes the decoders may allocate for one picture.
constexpr size_t kMaxDecoderBytes = 512u * 1024 * 1024;

// The first page of a JBIG2 stream (embedded, with its global segments when given) as the rows of a
// PDF one-bit picture of width x height (0 black, each row whole bytes); false when it cannot be
// decoded or its page is smaller than the picture.
bool DecodeJbig2(const std::string& data, const std::string& globals, int32_t width, int32_t height,
                 std::string& samples);

// A JPEG 2000 stream or file as 8-bit samples, its components interleaved row by row (1 grey,
// 3 RGB, 4 CMYK as the file has them); false when it cannot be decoded, its components differ
// in size or it has more than maxPixels pixels.
bool DecodeJpx(const std::string& data, uint64_t maxPixels, int32_t& width, int32_t& height, int32_t& components,
               std::string& samples);

} // namespace pdfpicture
