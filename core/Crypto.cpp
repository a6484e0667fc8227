#include "core/Crypto.h"

#include "core/Base64.h"
#include "core/Digests.h"
#include "core/WideStringBuffer.h"

#include <cryptopp/aes.h>
#include <cryptopp/integer.h>
#include <cryptopp/misc.h>
#include <cryptopp/modes.h>
#include <cryptopp/osrng.h>
#include <cryptopp/queue.h>
#include <cryptopp/rsa.h>

#include <cstring>
#include <exception>
#include <string>

namespace {

bool AesCtr(const uint8_t* key, const uint8_t* iv, const uint8_t* in, uint8_t* out, size_t length)
{
    if (length == 0)
        return true;
    try {
        CryptoPP::CTR_Mode<CryptoPP::AES>::Encryption cipher;
        cipher.SetKeyWithIV(key, kAesKeySize, iv, kContainerIvSize);
        cipher.ProcessData(out, in, length);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace

bool EncryptBufferAesCtr(const uint8_t* key, const void* plaintext, size_t length,
                         std::unique_ptr<uint8_t[]>& outContainer, size_t* outLength)
{
    if (key == nullptr || (plaintext == nullptr && length > 0))
        return false;
    const size_t total = length + kContainerOverhead;
    auto container = std::make_unique<uint8_t[]>(total);
    try {
        CryptoPP::AutoSeededRandomPool rng;
        rng.GenerateBlock(container.get(), kContainerIvSize);
    } catch (const std::exception&) {
        return false;
    }
    if (!AesCtr(key, container.get(), static_cast<const uint8_t*>(plaintext), container.get() + kContainerIvSize,
                length))
        return false;
    auto tag = Pbkdf2Sha256Digest(container.get(), kContainerIvSize + length, key, kAesKeySize);
    if (!tag)
        return false;
    std::memcpy(container.get() + kContainerIvSize + length, tag.get(), kContainerTagSize);
    outContainer = std::move(container);
    if (outLength)
        *outLength = total;
    return true;
}

std::unique_ptr<uint8_t[]> DecryptBufferAesCtr(const void* container, size_t length, const uint8_t* key, bool base64)
{
    if (container == nullptr || key == nullptr)
        return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(container);
    CZR_Base64 decoded;
    if (base64) {
        // Decode refuses only null text, ruled out above; text that is not base64 decodes short
        // and is turned away by the length and tag checks below.
        (void)decoded.Decode(static_cast<const char*>(container), length);
        bytes = decoded.Data();
        length = decoded.Size();
    }
    // Too short to hold a vector and a tag: nothing to check, nothing to read.
    if (length < kContainerOverhead)
        return nullptr;
    const size_t signedLength = length - kContainerTagSize;
    auto expected = Pbkdf2Sha256Digest(bytes, signedLength, key, kAesKeySize);
    if (!expected)
        return nullptr;
    // Constant time, so the comparison tells an attacker nothing about how much of a forged tag
    // was right.
    if (!CryptoPP::VerifyBufsEqual(expected.get(), bytes + signedLength, kContainerTagSize))
        return nullptr;
    auto plain = std::make_unique<uint8_t[]>(length); // zero-filled
    if (!AesCtr(key, bytes, bytes + kContainerIvSize, plain.get(), length - kContainerOverhead))
        return nullptr;
    return plain;
}

std::unique_ptr<uint8_t[]> EncryptWideString(const WideStringBuffer& text, size_t* outLength,
                                             std::unique_ptr<uint8_t[]> key)
{
    if (outLength)
        *outLength = 0;
    if (!key)
        return nullptr;
    const std::u16string units = text.ToWString();
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    std::unique_ptr<uint8_t[]> container;
    if (!EncryptBufferAesCtr(key.get(), bytes.data(), bytes.size(), container, outLength))
        return nullptr;
    return container;
}

bool DecryptToWideString(const void* container, size_t length, WideStringBuffer& text, std::unique_ptr<uint8_t[]> key)
{
    if (!key)
        return false;
    auto plain = DecryptBufferAesCtr(container, length, key.get(), false);
    if (!plain)
        return false;
    // The plaintext is followed by at least 48 zero bytes, so a zero unit always ends it
    // within the array.
    std::u16string units;
    for (size_t i = 0; i + 1 < length; i += 2) {
        char16_t u = static_cast<char16_t>(plain[i] | (plain[i + 1] << 8));
        if (u == 0)
            break;
        units.push_back(u);
    }
    CryptoPP::SecureWipeArray(plain.get(), length);
    return text.Assign(units.c_str());
}

struct RsaPublicKey::Impl {
    CryptoPP::RSA::PublicKey key;
    bool loaded = false;
};

RsaPublicKey::RsaPublicKey() : m_impl(std::make_unique<Impl>()) {}
RsaPublicKey::~RsaPublicKey() = default;

bool RsaPublicKey::IsLoaded() const
{
    return m_impl->loaded;
}

unsigned int RsaPublicKey::ModulusBitCount() const
{
    return m_impl->loaded ? m_impl->key.GetModulus().BitCount() : 0;
}

bool LoadRsaPublicKey(RsaPublicKey& key, const void* der, size_t length, bool bareKey)
{
    RsaPublicKey::Impl& impl = key.GetImpl();
    impl.loaded = false;
    if (der == nullptr)
        return false;
    try {
        CryptoPP::ByteQueue queue;
        queue.Put(static_cast<const CryptoPP::byte*>(der), length);
        queue.MessageEnd();
        CryptoPP::RSA::PublicKey decoded;
        if (bareKey)
            decoded.BERDecodePublicKey(queue, false, static_cast<size_t>(queue.MaxRetrievable()));
        else
            decoded.BERDecode(queue);
        CryptoPP::AutoSeededRandomPool rng;
        if (!decoded.Validate(rng, 3))
            return false;
        impl.key = decoded;
        impl.loaded = true;
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
