/*
 * Writes the same values and bit patterns into the base, little-endian and big-endian streams and
 * compares the stored bytes. Bits collect in a pending byte, which byte-sized writes flush first;
 * appending either copies exact bits from another stream or pads with random bytes. Two helpers
 * turn a stream into a text of 0 and 1 and such a text into writes, so the append tests compare
 * plain strings instead of packed bytes. The last test covers UTF-8 strings cut to fit an 8-bit or
 * 16-bit length prefix.
 */
#include "core/BitStream.h"
#include "core/WideStringBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace unity_BitStreamTest {

namespace {

using Bytes = std::vector<uint8_t>;

// The stream's content as a string of '0' and '1', exactly as many bits as were written.
std::string BitsOf(const CZR_BitStream& s)
{
    std::string bits;
    const Bytes content = s.CopyContent();
    // Pending bits come on top of the flushed bytes: one byte and two pending bits give 10, so the
    // zero padding in the last copied byte stays out of the result.
    const size_t total = size_t(s.GetByteCount()) * 8 + s.GetPendingBitCount();
    for (size_t i = 0; i < total; ++i)
        bits.push_back(((content[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0');
    return bits;
}

// One bit goes in per call, so an eight-bit pattern ends as a full pending byte with no flushed
// byte, a state the append tests need to cover.
void WriteBitString(CZR_BitStream& s, const std::string& bits)
{
    for (char c : bits)
        s.WriteBits(c == '1' ? 1u : 0u, 1);
}

} // namespace

TEST(BitStream, ByteOrdersOfTheThreeClasses)
{
    // The write goes through a base reference, so the results can differ only through the class of
    // the object behind it.
    struct Case {
        const char* name;
        std::function<void(CZR_BitStream&)> write;
        Bytes base, little, big;
    };
    // The base class mixes orders: integers go low byte first, floating-point values high byte
    // first. So 0x1234 starts with 0x34 there, while 1.0, whose bit pattern is 0x3FF0000000000000,
    // starts with 0x3F.
    const Case cases[] = {
        {"UInt16", [](CZR_BitStream& s) { s.WriteUInt16(0x1234); }, {0x34, 0x12}, {0x34, 0x12}, {0x12, 0x34}},
        {"Word", [](CZR_BitStream& s) { s.WriteWord(0x1234); }, {0x34, 0x12}, {0x34, 0x12}, {0x12, 0x34}},
        {"Int16", [](CZR_BitStream& s) { s.WriteInt16(-2); }, {0xFE, 0xFF}, {0xFE, 0xFF}, {0xFF, 0xFE}},
        // The big-endian class keeps the base's WriteUInt32.
        {"UInt32",
         [](CZR_BitStream& s) { s.WriteUInt32(0x12345678); },
         {0x78, 0x56, 0x34, 0x12},
         {0x78, 0x56, 0x34, 0x12},
         {0x78, 0x56, 0x34, 0x12}},
        {"ULong",
         [](CZR_BitStream& s) { s.WriteULong(0x12345678); },
         {0x78, 0x56, 0x34, 0x12},
         {0x78, 0x56, 0x34, 0x12},
         {0x12, 0x34, 0x56, 0x78}},
        {"DWord",
         [](CZR_BitStream& s) { s.WriteDWord(0x12345678); },
         {0x78, 0x56, 0x34, 0x12},
         {0x78, 0x56, 0x34, 0x12},
         {0x12, 0x34, 0x56, 0x78}},
        {"Int32",
         [](CZR_BitStream& s) { s.WriteInt32(-2); },
         {0xFE, 0xFF, 0xFF, 0xFF},
         {0xFE, 0xFF, 0xFF, 0xFF},
         {0xFF, 0xFF, 0xFF, 0xFE}},
        {"Double",
         [](CZR_BitStream& s) { s.WriteDouble(1.0); },
         {0x3F, 0xF0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
         {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"Real64",
         [](CZR_BitStream& s) { s.WriteReal64(-2.0); },
         {0xC0, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0, 0, 0xC0},
         {0xC0, 0, 0, 0, 0, 0, 0, 0}},
        {"Float",
         [](CZR_BitStream& s) { s.WriteFloat(1.0f); },
         {0x3F, 0x80, 0, 0},
         {0, 0, 0x80, 0x3F},
         {0x3F, 0x80, 0, 0}},
        {"Real32",
         [](CZR_BitStream& s) { s.WriteReal32(1.0f); },
         {0x3F, 0x80, 0, 0},
         {0, 0, 0x80, 0x3F},
         {0x3F, 0x80, 0, 0}},
        {"Bytes",
         [](CZR_BitStream& s) {
             // Single bytes have no order, so the three classes must agree; -1 is stored as its
             // two's complement, 0xFF.
             s.WriteInt8(-1);
             s.WriteChar('A');
             s.WriteUInt8(2);
             s.WriteByte(3);
         },
         {0xFF, 0x41, 2, 3},
         {0xFF, 0x41, 2, 3},
         {0xFF, 0x41, 2, 3}},
    };
    for (const auto& c : cases) {
        CZR_BitStream base;
        CZR_BitStreamLittleEndian little;
        CZR_BitStreamBigEndian big;
        c.write(base);
        c.write(little);
        c.write(big);
        EXPECT_EQ(base.CopyContent(), c.base) << c.name;
        EXPECT_EQ(little.CopyContent(), c.little) << c.name;
        EXPECT_EQ(big.CopyContent(), c.big) << c.name;
        EXPECT_EQ(little.GetByteCount(), c.little.size()) << c.name;
    }
}

TEST(BitStream, BitsFillFromTheTopAndFlushBeforeBytes)
{
    CZR_BitStreamLittleEndian s;
    // 5 is 101 in three bits and fills the byte from the top: 1010 0000 is 0xA0. The byte write
    // then closes it with five zero bits.
    s.WriteBits(5, 3);
    s.WriteUInt8(0xFF);
    EXPECT_EQ(s.CopyContent(), (Bytes{0xA0, 0xFF}));

    // A full pending byte stays pending until the next write.
    CZR_BitStreamLittleEndian full;
    full.WriteBits(5, 3);
    // 3 in five bits is 00011, which completes 101 to 1010 0011, or 0xA3.
    full.WriteBits(3, 5);
    // GetByteCount leaves out the pending byte even when it is full, while ContentLength includes
    // it.
    EXPECT_EQ(full.GetByteCount(), 0u);
    EXPECT_EQ(full.GetPendingBitCount(), 8);
    EXPECT_EQ(full.GetPendingByte(), 0xA3);
    EXPECT_EQ(full.ContentLength(), 1u);
    full.WriteBits8(1, 1);
    EXPECT_EQ(full.CopyContent(), (Bytes{0xA3, 0x80}));

    CZR_BitStreamLittleEndian wide;
    // Bit writes put the highest bit first even in the little-endian class, so the bytes come out
    // as DE AD BE EF.
    wide.WriteBits(0xDEADBEEF, 32);
    // A bit count of zero, or one above the width of the value, must leave the stream unchanged
    // rather than be cut down to fit.
    wide.WriteBits(0xFFFF, 0); // nothing
    wide.WriteBits(0xFFFF, 33); // nothing
    wide.WriteBits8(0xFF, 9); // nothing
    EXPECT_EQ(wide.CopyContent(), (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));

    // Raw bytes follow pending bits instead of overtaking them.
    CZR_BitStreamLittleEndian raw;
    raw.WriteBits(1, 1);
    const uint8_t data[] = {0x11, 0x22};
    raw.WriteBytes(data, 2);
    EXPECT_EQ(raw.CopyContent(), (Bytes{0x80, 0x11, 0x22}));
}

TEST(BitStream, AppendStreamAndAppendBitsAreBitExact)
{
    // The lengths 0, 3, 8 and 10 start the append with nothing pending, a partial byte, a full
    // pending byte, and a flushed byte plus two pending bits.
    const std::string prefixes[] = {"", "101", "10110011", "1011001101"};
    // Lengths sit on and just past byte boundaries, so the source too ends in partial and full
    // pending bytes.
    const std::string sources[] = {"", "1", "11001010", "110010101", "1100101011110000", "11001010111100001"};
    for (const auto& prefix : prefixes) {
        for (const auto& source : sources) {
            SCOPED_TRACE(prefix + "+" + source);
            CZR_BitStreamLittleEndian other;
            WriteBitString(other, source);

            CZR_BitStream viaBase;
            WriteBitString(viaBase, prefix);
            viaBase.AppendStream(other);
            EXPECT_EQ(BitsOf(viaBase), prefix + source);

            CZR_BitStreamLittleEndian viaLittle;
            WriteBitString(viaLittle, prefix);
            viaLittle.AppendStream(other);
            EXPECT_EQ(BitsOf(viaLittle), prefix + source);

            // Every prefix length of the source, and a count past its end.
            for (size_t k = 0; k <= source.size() + 3; ++k) {
                CZR_BitStreamBigEndian part;
                WriteBitString(part, prefix);
                part.AppendBits(other, static_cast<uint32_t>(k));
                // substr also stops at the end of the text, so a count beyond the source is
                // expected to append just what is there.
                EXPECT_EQ(BitsOf(part), prefix + source.substr(0, k)) << k;
            }
        }
    }

    // Here the source grows while it is being read. Its length has to be fixed beforehand, so that
    // ten bits become exactly twenty.
    CZR_BitStreamLittleEndian self;
    WriteBitString(self, "1100110011");
    self.AppendStream(self);
    EXPECT_EQ(BitsOf(self), "11001100111100110011");
}

TEST(BitStream, AppendRandomBytesPadsByTheRemainder)
{
    const struct {
        // The number of bytes added is size % n, not the gap up to the next multiple: 300 % 256
        // adds 44 and ends at 344. A divisor of zero adds nothing.
        uint32_t size, n, added;
    } cases[] = {{300, 256, 44}, {256, 256, 0}, {512, 256, 0}, {0, 256, 0}, {7, 5, 2}, {300, 0, 0}};
    for (const auto& c : cases) {
        CZR_BitStreamLittleEndian s;
        for (uint32_t i = 0; i < c.size; ++i)
            s.WriteByte(0xAA);
        s.AppendRandomBytes(c.n);
        EXPECT_EQ(s.GetByteCount(), c.size + c.added) << c.size << " % " << c.n;
    }

    // 44 bytes are ten 32-bit fillers, one 16-bit filler and two single bytes; every filler
    // is at most 32,767, so the top bytes of the 32-bit ones are zero.
    CZR_BitStreamLittleEndian a, b;
    for (uint32_t i = 0; i < 300; ++i) {
        a.WriteByte(0);
        b.WriteByte(0);
    }
    a.AppendRandomBytes(256);
    b.AppendRandomBytes(256);
    const uint8_t* fill = a.GetBuffer() + 300;
    for (int i = 0; i < 10; ++i) {
        // 32,767 is 0x7FFF and the low byte comes first, so byte 1 of each filler is at most 0x7F
        // and bytes 2 and 3 are zero.
        EXPECT_LE(fill[4 * i + 1], 0x7F);
        EXPECT_EQ(fill[4 * i + 2], 0);
        EXPECT_EQ(fill[4 * i + 3], 0);
    }
    // The ten 32-bit fillers take bytes 0 to 39, so byte 41 is the high byte of the 16-bit one.
    EXPECT_LE(fill[41], 0x7F);
    EXPECT_NE(Bytes(a.GetBuffer() + 300, a.GetBuffer() + 344), Bytes(b.GetBuffer() + 300, b.GetBuffer() + 344));

    // Pending bits are flushed before the remainder is taken.
    CZR_BitStreamLittleEndian pending;
    for (int i = 0; i < 255; ++i)
        pending.WriteByte(1);
    // The single bit becomes byte 256, and 256 % 256 adds nothing. Taking the remainder from 255
    // first would add 255 more bytes.
    pending.WriteBits(1, 1);
    pending.AppendRandomBytes(256);
    EXPECT_EQ(pending.GetByteCount(), 256u);
}

TEST(BitStream, CountedStringsFitTheirLengthField)
{
    // The field limits are 255 and 65,535 bytes, counted in UTF-8. 200 two-byte characters need
    // 400 bytes, and 127 of them, 254 bytes, are the most that fit.
    const struct {
        std::u16string text;
        bool len16;
        uint32_t written; // bytes after the prefix
        bool whole;
    } cases[] = {
        {u"", false, 0, true},
        {u"T\u00FCr", false, 4, true},
        {std::u16string(255, u'a'), false, 255, true},
        {std::u16string(300, u'a'), false, 255, false},
        {std::u16string(200, u'\u00E9'), false, 254, false}, // never half a character
        {std::u16string(70000, u'a'), true, 65535, false},
        {std::u16string(21845, u'\u2702'), true, 65535, true}, // exactly 65,535 bytes
        {[] {
             // The character is a surrogate pair, which the repeating constructor cannot produce
             // from one unit. 16,384 of them take 65,536 bytes, one too many, so 16,383 remain.
             std::u16string s;
             for (int i = 0; i < 16384; ++i)
                 s += u"\U0001D11E";
             return s;
         }(),
         true, 65532, false}, // 4-byte characters
    };
    for (const auto& c : cases) {
        CZR_BitStreamLittleEndian s;
        s.WriteBits(1, 1); // flushed before the prefix
        WideStringBuffer text(c.text.c_str());
        // The result tells whether the text went in uncut; a cut text is still written.
        const bool whole = c.len16 ? s.WriteStringUtf8Len16(text) : s.WriteStringUtf8Len8(text);
        EXPECT_EQ(whole, c.whole) << c.text.size();
        const uint32_t prefix = c.len16 ? 2 : 1;
        // The flushed bit takes byte 0, so the prefix starts at byte 1. A wrong size has to end
        // the test here, because the reads below rely on it.
        ASSERT_EQ(s.GetByteCount(), 1 + prefix + c.written) << c.text.size();
        const uint8_t* b = s.GetBuffer();
        const uint32_t stored = c.len16 ? uint32_t(b[1] | (b[2] << 8)) : b[1];
        EXPECT_EQ(stored, c.written);
        // The written bytes are a whole-character prefix of the UTF-8 form.
        const std::string utf8 = text.ToUtf8String();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1 + prefix), c.written), utf8.substr(0, c.written));
    }
}

} // namespace unity_BitStreamTest
