/*
 * Checks the digests, the key derivation, the encrypted container and the loading of RSA public
 * keys. A container is a 16-byte vector, the AES counter-mode ciphertext and a 32-byte tag derived
 * from both with the key as salt; decryption gives null unless that tag matches. Raw bytes, Base64
 * text and wide strings are covered. Expected values come from known vectors or are rebuilt from
 * the layout with the digest functions.
 */
#include "core/Base64.h"
#include "core/Crypto.h"
#include "core/Digests.h"
#include "core/WideStringBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace unity_CryptoTest {

namespace {

// Takes hex digits of either case, two per byte; an odd last digit would be dropped without
// notice.
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Gives lowercase digits, so the texts it is compared with must be lowercase too.
std::string ToHex(const uint8_t* bytes, size_t n)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(kHex[bytes[i] >> 4]);
        out.push_back(kHex[bytes[i] & 15]);
    }
    return out;
}

// make_unique zeroes the array and the fill stops at kAesKeySize, so the extra last byte stays
// zero. The same fill gives an equal key in a new array, which lets a test encrypt with one array
// and decrypt with another.
std::unique_ptr<uint8_t[]> KeyArray(uint8_t fill)
{
    auto key = std::make_unique<uint8_t[]>(kAesKeySize + 1);
    std::memset(key.get(), fill, kAesKeySize);
    return key;
}

// A 1024-bit RSA public key made with openssl for these tests, as an X.509 SubjectPublicKeyInfo;
// its last 140 bytes are the bare PKCS #1 RSAPublicKey.
const char kSpkiHex[] = "30819f300d06092a864886f70d010101050003818d0030818902818100c8d3e0001ee6f91a850a8f114f6bc1c1"
                        "9f686df6d43d7b3ef0e3ea8ceec445b960b90b74950ec9ea73689b018fbe870f19eee4664d64e7b7bac3502538"
                        "880cc3a7880f9d3e00a348d759f29a15901004a69595758cc6c587a52e2e9e9a790b344fa6c53ba4d6736d8b28"
                        "376985a4f96a1d3095b46dd7a3fbdb2372e77f00df550203010001";
constexpr size_t kPkcs1Size = 140;

} // namespace

TEST(Digests, Crc32OverLowBytesOfUnits)
{
    const struct {
        const char16_t* text;
        uint32_t crc;
    } cases[] = {
        {u"123456789", 0xCBF43926u}, // the CRC-32 check value
        {u"abc", 0x352441C2u},
        {u"A\u00E9", 0x716D3667u}, // bytes 0x41 0xE9
        {u"A\u01E9", 0x716D3667u}, // only the low byte of a unit counts
        {u"", 0u},
    };
    for (const auto& c : cases) {
        // Starting at 1 shows that the function really stores a result for the empty text, whose
        // checksum is 0.
        uint32_t crc = 1;
        ASSERT_TRUE(Crc32OfWideText(c.text, &crc));
        EXPECT_EQ(crc, c.crc);
    }
    uint32_t crc = 0;
    EXPECT_FALSE(Crc32OfWideText(nullptr, &crc));
}

TEST(Digests, Sha256PublishedVectors)
{
    const struct {
        const char* text;
        const char* hex;
    } cases[] = {
        {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
    };
    for (const auto& c : cases) {
        auto hex = Sha256HexOfText(c.text);
        ASSERT_NE(hex, nullptr);
        // The comparison is case-sensitive, so this function must give uppercase digits.
        EXPECT_STREQ(hex.get(), c.hex);

        auto raw = Sha256Digest(c.text, std::strlen(c.text));
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(raw.get(), raw.get() + 32), FromHex(c.hex));
        // The raw digest has a zero byte after its 32 bytes, so the array is 33 bytes long.
        EXPECT_EQ(raw[32], 0);
    }
    // Null gives no digest at all, unlike the empty text, which has a valid one.
    EXPECT_EQ(Sha256HexOfText(nullptr), nullptr);
}

TEST(Digests, Sha256OfWideTextIsOverItsUtf8)
{
    auto wide = Sha256HexOfString(u"T\u00FCr \u2702");
    // The UTF-8 bytes are spelled out: U+00FC is C3 BC and U+2702 is E2 9C 82. The escape before
    // the r ends there because r is not a hex digit.
    auto narrow = Sha256HexOfText("T\xC3\xBCr \xE2\x9C\x82");
    EXPECT_STREQ(wide.get(), narrow.get());
    EXPECT_STREQ(Sha256HexOfString(WideStringBuffer(u"abc")).get(), Sha256HexOfText("abc").get());
}

TEST(Digests, Pbkdf2Sha256Vectors)
{
    // One 32-byte block with 1,000 iterations (values from Python's hashlib.pbkdf2_hmac).
    const struct {
        const char* password;
        const char* salt;
        const char* hex;
    } thousand[] = {
        {"password", "salt", "632dbd38026f8f4cb4752d0f1e6944d408a92aaab0808a35b11acb729252d2e3"},
        {"", "salt", "94fb56af3ea22e5d3ed1b054085b136ca301b75d8b406c802c489479f27387c6"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt",
         "4610df202292270a7613e4723f6e8d1e513fb62caba8fb8a0168293411f2896c"},
    };
    for (const auto& c : thousand) {
        // The fixed digest and the derivation with 1,000 iterations must agree, so changing the
        // fixed count would break this.
        auto d = Pbkdf2Sha256DigestStr(c.password, c.salt);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ToHex(d.get(), 32), c.hex) << c.password;
        EXPECT_EQ(d[32], 0);
        auto k = DeriveKeyPbkdf2Sha256(c.password, c.salt, 1000);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(ToHex(k.get(), 32), c.hex);
    }

    // RFC 7914, section 11 (the first 32 bytes of each 64-byte result).
    auto k1 = DeriveKeyPbkdf2Sha256("passwd", "salt", 1);
    ASSERT_NE(k1, nullptr);
    EXPECT_EQ(ToHex(k1.get(), 32), "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
    auto k2 = DeriveKeyPbkdf2Sha256("Password", "NaCl", 80000);
    ASSERT_NE(k2, nullptr);
    EXPECT_EQ(ToHex(k2.get(), 32), "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");

    // Zero iterations, a null password and a null salt all give null; an empty password is valid,
    // as the table above shows.
    EXPECT_EQ(DeriveKeyPbkdf2Sha256("a", "b", 0), nullptr);
    EXPECT_EQ(DeriveKeyPbkdf2Sha256(nullptr, "b", 10), nullptr);
    EXPECT_EQ(Pbkdf2Sha256DigestStr("a", nullptr), nullptr);
}

TEST(BufferEncryption, RoundTripAndLayout)
{
    auto key = KeyArray(0x5A);
    const std::string plain = "The quick brown fox jumps over the lazy dog";
    std::unique_ptr<uint8_t[]> c1, c2;
    size_t n1 = 0, n2 = 0;
    ASSERT_TRUE(EncryptBufferAesCtr(key.get(), plain.data(), plain.size(), c1, &n1));
    ASSERT_TRUE(EncryptBufferAesCtr(key.get(), plain.data(), plain.size(), c2, &n2));
    // 16 bytes of vector and 32 of tag are added, and counter mode needs no padding: 43 bytes
    // become 91.
    ASSERT_EQ(n1, plain.size() + 48);
    ASSERT_EQ(n2, n1);

    // Fresh vectors: vector, ciphertext and tag all differ between two encryptions.
    EXPECT_NE(std::memcmp(c1.get(), c2.get(), 16), 0);
    EXPECT_NE(std::memcmp(c1.get() + 16, c2.get() + 16, plain.size()), 0);
    EXPECT_NE(std::memcmp(c1.get() + 16 + plain.size(), c2.get() + 16 + plain.size(), 32), 0);

    // The tag is the digest of vector and ciphertext salted with the key.
    auto tag = Pbkdf2Sha256Digest(c1.get(), 16 + plain.size(), key.get(), 32);
    EXPECT_EQ(std::memcmp(tag.get(), c1.get() + 16 + plain.size(), 32), 0);

    auto out = DecryptBufferAesCtr(c1.get(), n1, key.get(), false);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.get()), plain.size()), plain);
    // The returned array is as long as the container, and everything behind the plain text is
    // zero. No length is returned, so the string comparison below relies on that zero.
    for (size_t i = plain.size(); i < n1; ++i)
        ASSERT_EQ(out[i], 0) << i;

    CZR_Base64 text;
    text.Encode(c1.get(), n1);
    // The last argument says that the input is Base64 text, which is decoded before the container
    // is checked.
    auto viaText = DecryptBufferAesCtr(text.Data(), text.Size(), key.get(), true);
    ASSERT_NE(viaText, nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(viaText.get()), plain.c_str());
}

TEST(BufferEncryption, CounterModeMatchesNistVector)
{
    // SP 800-38A, F.5.5 (CTR-AES256), two blocks: the second counter carries into the byte
    // before the last, so the counter is incremented as one big-endian number.
    const auto key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    auto container = FromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff"
                             "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c5");
    // The vector and ciphertext are given, but the tag must be built here, since a container
    // without a matching one is refused.
    auto tag = Pbkdf2Sha256Digest(container.data(), container.size(), key.data(), 32);
    // Only 32 bytes are copied; the digest's closing zero is not part of the tag.
    container.insert(container.end(), tag.get(), tag.get() + 32);

    auto plain = DecryptBufferAesCtr(container.data(), container.size(), key.data(), false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(ToHex(plain.get(), 32), "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
}

TEST(BufferEncryption, TamperedShortOrWrongKeyIsRefused)
{
    auto key = KeyArray(0x11);
    const char plain[] = "secret";
    std::unique_ptr<uint8_t[]> c;
    size_t n = 0;
    ASSERT_TRUE(EncryptBufferAesCtr(key.get(), plain, 6, c, &n));

    std::vector<uint8_t> bytes(c.get(), c.get() + n);
    // The container is 6 + 48 = 54 bytes, so a flipped bit is tried in each byte of the vector,
    // the ciphertext and the tag.
    for (size_t i = 0; i < n; ++i) {
        auto changed = bytes;
        changed[i] ^= 0x01;
        EXPECT_EQ(DecryptBufferAesCtr(changed.data(), n, key.get(), false), nullptr) << i;
    }
    // The tag is salted with the key, so a wrong key fails the check instead of giving garbled
    // text.
    auto other = KeyArray(0x12);
    EXPECT_EQ(DecryptBufferAesCtr(bytes.data(), n, other.get(), false), nullptr);

    // Anything shorter than vector plus tag, including a cut-off valid container.
    for (size_t len : {size_t(0), size_t(1), size_t(16), size_t(47)})
        EXPECT_EQ(DecryptBufferAesCtr(bytes.data(), len, key.get(), false), nullptr) << len;
    // One byte less still leaves room for vector and tag, but shifts where the tag is read, so it
    // no longer matches.
    EXPECT_EQ(DecryptBufferAesCtr(bytes.data(), n - 1, key.get(), false), nullptr);
    // Four Base64 characters decode to three bytes, so the length limit must hold for the decoded
    // size as well.
    EXPECT_EQ(DecryptBufferAesCtr("AAAA", 4, key.get(), true), nullptr);
    EXPECT_EQ(DecryptBufferAesCtr(nullptr, 64, key.get(), false), nullptr);
    EXPECT_EQ(DecryptBufferAesCtr(bytes.data(), n, nullptr, false), nullptr);
    EXPECT_FALSE(EncryptBufferAesCtr(nullptr, plain, 6, c, &n));
}

TEST(BufferEncryption, WideStrings)
{
    const char16_t* texts[] = {u"", u"Layer 1", u"T\u00FCr \u2702 \U0001D11E"};
    for (const char16_t* t : texts) {
        size_t n = 0;
        auto c = EncryptWideString(WideStringBuffer(t), &n, KeyArray(7));
        ASSERT_NE(c, nullptr);
        // The text is encrypted as UTF-16, two bytes per unit: the 7 units of the second text give
        // 14 + 48 = 62. An empty text still makes a container of 48 bytes.
        EXPECT_EQ(n, std::u16string(t).size() * 2 + 48);

        // Old content must be replaced, even by an empty text.
        WideStringBuffer back(u"previous");
        ASSERT_TRUE(DecryptToWideString(c.get(), n, back, KeyArray(7)));
        EXPECT_EQ(back.ToWString(), t);

        // A refused container must leave the target as it was, so the result may be written only
        // after the tag has matched.
        WideStringBuffer untouched(u"keep");
        EXPECT_FALSE(DecryptToWideString(c.get(), n, untouched, KeyArray(8)));
        EXPECT_EQ(untouched.ToWString(), u"keep");
    }
    size_t n = 0;
    EXPECT_EQ(EncryptWideString(WideStringBuffer(u"x"), &n, nullptr), nullptr);
}

TEST(RsaKey, LoadsBothFormsAndRejectsBadKeys)
{
    const auto spki = FromHex(kSpkiHex);
    const std::vector<uint8_t> pkcs1(spki.end() - kPkcs1Size, spki.end());

    RsaPublicKey key;
    // The last argument selects the form: false for SubjectPublicKeyInfo, true for the bare PKCS
    // #1 key.
    EXPECT_TRUE(LoadRsaPublicKey(key, spki.data(), spki.size(), false));
    EXPECT_TRUE(key.IsLoaded());
    EXPECT_EQ(key.ModulusBitCount(), 1024u);

    RsaPublicKey bare;
    EXPECT_TRUE(LoadRsaPublicKey(bare, pkcs1.data(), pkcs1.size(), true));
    EXPECT_EQ(bare.ModulusBitCount(), 1024u);

    // Each form decoded as the other fails, as do truncated bytes and null.
    RsaPublicKey wrong;
    EXPECT_FALSE(LoadRsaPublicKey(wrong, spki.data(), spki.size(), true));
    EXPECT_FALSE(LoadRsaPublicKey(wrong, pkcs1.data(), pkcs1.size(), false));
    EXPECT_FALSE(LoadRsaPublicKey(wrong, spki.data(), spki.size() / 2, false));
    EXPECT_FALSE(LoadRsaPublicKey(wrong, nullptr, 10, false));
    EXPECT_FALSE(wrong.IsLoaded());

    // An even modulus decodes but is not a valid key; a failed load empties the key.
    auto even = pkcs1;
    // The exponent takes the last five bytes: tag, length and three bytes of value. The sixth from
    // the end is therefore the lowest modulus byte, and clearing its lowest bit makes the modulus
    // even.
    even[even.size() - 6] &= 0xFE; // last modulus byte, before the exponent 0x010001
    // The key already holds a valid modulus from above, so this also shows that a failed load does
    // not keep the earlier one.
    EXPECT_FALSE(LoadRsaPublicKey(key, even.data(), even.size(), true));
    EXPECT_FALSE(key.IsLoaded());
}

} // namespace unity_CryptoTest
