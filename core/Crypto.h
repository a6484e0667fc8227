#pragma once
// The encrypted-buffer container and RSA public keys.
//
// Container for n plaintext bytes, n + 48 bytes in all:
//   0       16  initialisation vector (random), the first AES-256-CTR counter block
//   16      n   ciphertext, AES-256 in counter mode (big-endian block counter)
//   16 + n  32  tag: Pbkdf2Sha256Digest(vector and ciphertext, salt = the key)

#include <cstddef>
#include <cstdint>
#include <memory>

class WideStringBuffer;

constexpr size_t kAesKeySize = 32;
constexpr size_t kContainerIvSize = 16;
constexpr size_t kContainerTagSize = 32;
constexpr size_t kContainerOverhead = kContainerIvSize + kContainerTagSize;

// Builds the container for length plaintext bytes under a 32-byte key. False for a null key,
// null plaintext with a length, or a library failure.
[[nodiscard]] bool EncryptBufferAesCtr(const uint8_t* key, const void* plaintext, size_t length,
                                       std::unique_ptr<uint8_t[]>& outContainer, size_t* outLength);
// A new zero-filled array of the container's length holding the plaintext at its start (so at
// least 48 zero bytes follow it), or null when the container is shorter than 48 bytes, the tag
// does not match (wrong key, any changed byte) or the input is null. With base64 set, the input
// is the container's base64 text.
std::unique_ptr<uint8_t[]> DecryptBufferAesCtr(const void* container, size_t length, const uint8_t* key, bool base64);

// The text's UTF-16 units (little-endian, no terminator) in a container. The key array is
// handed over; null for a null key.
std::unique_ptr<uint8_t[]> EncryptWideString(const WideStringBuffer& text, size_t* outLength,
                                             std::unique_ptr<uint8_t[]> key);
// Decrypts a container made by EncryptWideString into text; false (text unchanged) when the
// container is refused.
[[nodiscard]] bool DecryptToWideString(const void* container, size_t length, WideStringBuffer& text,
                                       std::unique_ptr<uint8_t[]> key);

// An RSA public key, loaded and checked by LoadRsaPublicKey.
class RsaPublicKey {
public:
    RsaPublicKey();
    ~RsaPublicKey();
    RsaPublicKey(const RsaPublicKey&) = delete;
    RsaPublicKey& operator=(const RsaPublicKey&) = delete;

    bool IsLoaded() const;
    unsigned int ModulusBitCount() const;

    struct Impl;
    Impl& GetImpl() { return *m_impl; }
    const Impl& GetImpl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

// Decodes DER bytes into key, as a bare PKCS #1 RSAPublicKey when bareKey is set, otherwise as
// an X.509 SubjectPublicKeyInfo, and validates the key thoroughly. False (key left empty) for
// null bytes, a decoding error or an invalid key.
[[nodiscard]] bool LoadRsaPublicKey(RsaPublicKey& key, const void* der, size_t length, bool bareKey);
