#include "core/Digests.h"

#include "core/WideStringBuffer.h"

#include <cryptopp/hmac.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>
#include <zlib.h>

#include <cstring>
#include <exception>
#include <string>

namespace {

constexpr unsigned int kDigestIterations = 1000;
const uint8_t kNoBytes[1] = {0};

const CryptoPP::byte* BytesOrEmpty(const void* p)
{
    return p ? static_cast<const CryptoPP::byte*>(p) : kNoBytes;
}

std::unique_ptr<uint8_t[]> NewDigestArray()
{
    return std::make_unique<uint8_t[]>(kSha256Size + 1); // value-initialised: ends in zero
}

std::unique_ptr<char[]> HexUpper(const uint8_t* digest)
{
    static const char kHex[] = "0123456789ABCDEF";
    auto text = std::make_unique<char[]>(kSha256Size * 2 + 1);
    for (size_t i = 0; i < kSha256Size; ++i) {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    text[kSha256Size * 2] = 0;
    return text;
}

std::unique_ptr<uint8_t[]> Pbkdf2(const void* password, size_t passwordLength, const void* salt, size_t saltLength,
                                  unsigned int iterations)
{
    if ((password == nullptr && passwordLength > 0) || (salt == nullptr && saltLength > 0) || iterations == 0)
        return nullptr;
    auto key = NewDigestArray();
    try {
        CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> pbkdf;
        pbkdf.DeriveKey(key.get(), kSha256Size, 0, BytesOrEmpty(password), passwordLength, BytesOrEmpty(salt),
                        saltLength, iterations, 0.0);
    } catch (const std::exception&) {
        return nullptr;
    }
    return key;
}

} // namespace

bool Crc32OfWideText(const char16_t* text, uint32_t* outValue)
{
    if (text == nullptr || outValue == nullptr)
        return false;
    uLong crc = crc32(0L, Z_NULL, 0);
    uint8_t block[256];
    size_t n = 0;
    for (const char16_t* p = text; *p != 0; ++p) {
        block[n++] = static_cast<uint8_t>(*p & 0xFF);
        if (n == sizeof block) {
            crc = crc32(crc, block, static_cast<uInt>(n));
            n = 0;
        }
    }
    if (n > 0)
        crc = crc32(crc, block, static_cast<uInt>(n));
    *outValue = static_cast<uint32_t>(crc);
    return true;
}

std::unique_ptr<uint8_t[]> Sha256Digest(const void* data, size_t length)
{
    if (data == nullptr && length > 0)
        return nullptr;
    auto digest = NewDigestArray();
    CryptoPP::SHA256 hash;
    hash.CalculateDigest(digest.get(), BytesOrEmpty(data), length);
    return digest;
}

std::unique_ptr<char[]> Sha256HexOfText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    auto digest = Sha256Digest(text, std::strlen(text));
    return HexUpper(digest.get());
}

std::unique_ptr<char[]> Sha256HexOfString(const char16_t* text)
{
    if (text == nullptr)
        return nullptr;
    std::string utf8 = WideStringBuffer(text).ToUtf8String();
    auto digest = Sha256Digest(utf8.data(), utf8.size());
    return HexUpper(digest.get());
}

std::unique_ptr<char[]> Sha256HexOfString(const WideStringBuffer& text)
{
    return Sha256HexOfString(text.GetText());
}

std::unique_ptr<uint8_t[]> Pbkdf2Sha256Digest(const void* password, size_t passwordLength, const void* salt,
                                              size_t saltLength)
{
    return Pbkdf2(password, passwordLength, salt, saltLength, kDigestIterations);
}

std::unique_ptr<uint8_t[]> Pbkdf2Sha256DigestStr(const char* password, const char* salt)
{
    if (password == nullptr || salt == nullptr)
        return nullptr;
    return Pbkdf2Sha256Digest(password, std::strlen(password), salt, std::strlen(salt));
}

std::unique_ptr<uint8_t[]> DeriveKeyPbkdf2Sha256(const char* password, const char* salt, unsigned int iterations)
{
    if (password == nullptr || salt == nullptr)
        return nullptr;
    return Pbkdf2(password, std::strlen(password), salt, std::strlen(salt), iterations);
}
