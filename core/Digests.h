#pragma once
// Checksums and digests: CRC-32 of texts, SHA-256 and PBKDF2-HMAC-SHA256.
// Digest and key arrays are one byte longer than their content and end in a zero byte.

#include <cstddef>
#include <cstdint>
#include <memory>

class WideStringBuffer;

constexpr size_t kSha256Size = 32;

// The zlib CRC-32 over the low byte of every UTF-16 unit up to the terminator ('Aé' is
// computed over 0x41 0xE9); the empty text gives 0. False for null.
bool Crc32OfWideText(const char16_t* text, uint32_t* outValue);

// 33 bytes: the 32 digest bytes and a zero. Null only for null data with a length.
std::unique_ptr<uint8_t[]> Sha256Digest(const void* data, size_t length);
// The digest of a zero-terminated narrow text as 64 upper-case hexadecimal digits.
std::unique_ptr<char[]> Sha256HexOfText(const char* text);
// The same over the UTF-8 form of a wide text.
std::unique_ptr<char[]> Sha256HexOfString(const char16_t* text);
std::unique_ptr<char[]> Sha256HexOfString(const WideStringBuffer& text);

// 33 bytes: one 32-byte block of PBKDF2-HMAC-SHA256 with 1,000 iterations, and a zero.
std::unique_ptr<uint8_t[]> Pbkdf2Sha256Digest(const void* password, size_t passwordLength, const void* salt,
                                              size_t saltLength);
// The same over two zero-terminated texts without their terminators.
std::unique_ptr<uint8_t[]> Pbkdf2Sha256DigestStr(const char* password, const char* salt);
// 33 bytes: a 32-byte key derived with the given iteration count, and a zero. Null for null
// texts, zero iterations or a library error.
std::unique_ptr<uint8_t[]> DeriveKeyPbkdf2Sha256(const char* password, const char* salt, unsigned int iterations);
