#pragma once
// Base64 text for byte data embedded in XML, requests and "data:" URLs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CZR_Base64 {
public:
    // Standard alphabet, '=' padding, no line breaks. False for null data.
    bool Encode(const void* data, size_t length);
    // Skips characters below '+' or above 'z' (white space, line breaks) and the other
    // non-alphabet characters in between; a '=' ends the decoding. False for null data.
    [[nodiscard]] bool Decode(const char* text, size_t length);
    // Plain base64 in UTF-16 up to the terminator, without white space. False for null, and
    // false (keeping the bytes decoded before it) at a unit that is not base64.
    [[nodiscard]] bool DecodeWide(const char16_t* text);

    // Writes the bytes one unit each plus a terminator; when they do not fit, an empty text and
    // false.
    [[nodiscard]] bool CopyToWide(char16_t* out, uint32_t capacity) const;
    // The bytes as a new zero-terminated narrow text.
    std::unique_ptr<char[]> ToNewString() const;

    const uint8_t* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_bytes.size(); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Lenient decoding for "data:" URLs and streamed attributes: every character outside the
// alphabet ('=' included) is skipped and bytes are emitted as soon as their bits are complete.
// Returns a new zero-terminated array and its length; null and 0 when nothing decodes.
std::unique_ptr<uint8_t[]> Base64DecodeToNew(const char* text, size_t length, size_t* outLength);
