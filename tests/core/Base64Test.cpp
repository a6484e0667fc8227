/*
 * Runs base64 text through the encoder and three decoders. Decode and DecodeWide replace the
 * content of a CZR_Base64 object, while Base64DecodeToNew returns a new buffer and its length.
 * They differ in what they let pass: DecodeWide refuses blanks, Decode skips them and stops at
 * padding, and Base64DecodeToNew skips whatever is outside the alphabet, padding included.
 */
#include "core/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace unity_Base64Test {

namespace {

// The length comes from Size, not from a closing zero, so decoded data with zero bytes in it is
// compared in full.
std::string Text(const CZR_Base64& b)
{
    return std::string(reinterpret_cast<const char*>(b.Data()), b.Size());
}

// Widens unit by unit, which is right for ASCII only. Base64 text is always ASCII.
std::u16string Widen(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

struct Rfc4648Case {
    const char* plain;
    const char* encoded;
};

// RFC 4648, section 10.
const Rfc4648Case kRfc4648[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

} // namespace

TEST(Base64, Rfc4648VectorsThroughEveryDecoder)
{
    for (const auto& c : kRfc4648) {
        SCOPED_TRACE(c.plain);
        CZR_Base64 b;
        ASSERT_TRUE(b.Encode(c.plain, std::strlen(c.plain)));
        EXPECT_EQ(Text(b), c.encoded);

        ASSERT_TRUE(b.Decode(c.encoded, std::strlen(c.encoded)));
        EXPECT_EQ(Text(b), c.plain);

        ASSERT_TRUE(b.DecodeWide(Widen(c.encoded).c_str()));
        EXPECT_EQ(Text(b), c.plain);

        // A start value other than zero proves that the call itself writes the 0 expected for
        // empty input.
        size_t n = 99;
        auto lenient = Base64DecodeToNew(c.encoded, std::strlen(c.encoded), &n);
        if (*c.plain == 0) {
            EXPECT_EQ(lenient, nullptr);
            EXPECT_EQ(n, 0u);
        } else {
            ASSERT_NE(lenient, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(lenient.get()), n), c.plain);
            // One zero byte follows the n data bytes and is not counted in n.
            EXPECT_EQ(lenient[n], 0);
        }
    }
}

TEST(Base64, AllByteValuesRoundTrip)
{
    std::string all;
    // 256 bytes are 85 groups of three and one byte over, so the padded tail is covered as well.
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    CZR_Base64 enc;
    ASSERT_TRUE(enc.Encode(all.data(), all.size()));
    CZR_Base64 dec;
    ASSERT_TRUE(dec.Decode(reinterpret_cast<const char*>(enc.Data()), enc.Size()));
    EXPECT_EQ(Text(dec), all);
}

TEST(Base64, DecodeSkipsLineBreaksAndStopsAtPadding)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"YW\r\nI=", "ab"}, {" Y W J j ", "abc"}, {"YWI=ZGVm", "ab"}, // padding ends the data
        {"YWJjZA", "abcd"}, // unpadded tail still yields its bytes
        {"Y", ""}, // a lone sextet completes no byte
    };
    for (const auto& c : cases) {
        CZR_Base64 b;
        ASSERT_TRUE(b.Decode(c.in, std::strlen(c.in)));
        EXPECT_EQ(Text(b), c.out) << c.in;
    }
}

TEST(Base64, NullAndInvalidInputsFail)
{
    CZR_Base64 b;
    EXPECT_FALSE(b.Encode(nullptr, 3));
    EXPECT_FALSE(b.Decode(nullptr, 3));
    EXPECT_FALSE(b.DecodeWide(nullptr));
    // The wide form takes plain base64 only: blanks and non-ASCII units are refused.
    EXPECT_FALSE(b.DecodeWide(u"YW Jj"));
    EXPECT_FALSE(b.DecodeWide(u"YW\u0141j"));
    EXPECT_EQ(Base64DecodeToNew(nullptr, 4, nullptr), nullptr);
    size_t n = 7;
    // Padding alone yields no bytes, which is reported like empty input: null and a length of 0.
    EXPECT_EQ(Base64DecodeToNew("====", 4, &n), nullptr);
    EXPECT_EQ(n, 0u);
}

TEST(Base64, LenientDecoderSkipsEverythingOutsideTheAlphabet)
{
    // Dropping the colon, the blank, the equals sign and the line break leaves "dataYWJj", eight
    // characters or six bytes.
    const char in[] = "data: YW=J\nj";
    size_t n = 0;
    auto out = Base64DecodeToNew(in, sizeof in - 1, &n);
    ASSERT_NE(out, nullptr);
    // "data" is itself base64 ("u\xab\x5a"); the rest continues the same bit stream.
    CZR_Base64 strict;
    ASSERT_TRUE(strict.Decode("dataYWJj", 8));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.get()), n), Text(strict));
}

TEST(Base64, CopyToWideAndToNewString)
{
    CZR_Base64 b;
    ASSERT_TRUE(b.Decode("YWJj", 4));
    // The filler shows that the closing zero is written by CopyToWide and was not there before.
    char16_t wide[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_TRUE(b.CopyToWide(wide, 4));
    EXPECT_EQ(std::u16string(wide), u"abc");

    // Three units would hold "abc" but not its closing zero. The copy fails and leaves an empty
    // string, not a cut one.
    char16_t small[3] = {u'x', u'x', u'x'};
    EXPECT_FALSE(b.CopyToWide(small, 3));
    EXPECT_EQ(small[0], 0);
    EXPECT_FALSE(b.CopyToWide(nullptr, 4));

    auto s = b.ToNewString();
    EXPECT_STREQ(s.get(), "abc");
}

} // namespace unity_Base64Test
