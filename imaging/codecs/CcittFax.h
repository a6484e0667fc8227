#pragma once
// CCITT fax (group 3 and group 4) decoding of bilevel samples, as PDF's CCITTFaxDecode filter
// gives them, through libtiff's fax codec.

#include <cstddef>
#include <cstdint>
#include <string>

struct CcittFaxParameters {
    // Below 0 group 4, 0 one-dimensional group 3, above 0 mixed group 3.
    int32_t k = 0;
    int32_t columns = 1728;
    int32_t rows = 0;
    bool blackIs1 = false;
    bool encodedByteAlign = false;
    // Whether each row of group 3 data begins with an end-of-line code (libtiff decodes group 3
    // data only with them).
    bool endOfLine = false;
};

// The decoded rows, each padded to a whole byte, with 0 bits for black unless blackIs1 (as the PDF
// filter gives them); false when the data cannot be decoded or the size is beyond limits.
[[nodiscard]] bool DecodeCcittFax(const uint8_t* data, size_t length, const CcittFaxParameters& parameters,
                                  std::string& out);
