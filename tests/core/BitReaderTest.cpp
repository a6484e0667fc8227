/*
 * Reads known bytes back through the little-endian bit reader, from memory and from files. Whole
 * numbers are taken low byte first, while ReadBits takes bits from the top of each byte downwards.
 * All reads share one position and bit index, and in a streamed file they also load further chunks
 * as needed. A read that cannot be met returns zero and reports no error, so the tests look at the
 * position afterwards as well.
 */
#include "core/BitReader.h"
#include "core/BitStream.h"
#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace unity_BitReaderTest {

namespace {

using Bytes = std::vector<uint8_t>;

// A reader over a copy of bytes.
struct MemoryReader : CZR_BitReaderLittleEndian {
    // The reader works on its own copy, so it may be built from a temporary, such as the result of
    // CopyContent. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // constructor.
    explicit MemoryReader(const Bytes& bytes)
    {
        EXPECT_TRUE(
            OpenBuffer(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), FlagCopyBuffer));
    }
};

// The product alone repeats every 256 bytes. Adding i / 256 shifts each block by one, so data
// loaded from the wrong block is noticed: Pattern(0) is 0 but Pattern(256) is 1.
uint8_t Pattern(size_t i)
{
    return static_cast<uint8_t>((i * 7 + i / 256) & 0xFF);
}

// Gives each test a new folder of its own for the files it reads, and removes it with its content
// afterwards.
class BitReaderFile : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the name must be in a writable string
        // and is kept only after the call.
        std::string tmpl = testing::TempDir() + "nubo-bitreader-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_folder = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // The file is closed before its path is returned, so the pattern bytes are on disk when a
    // reader opens it.
    FilePath MakeFile(const char* name, size_t size)
    {
        const std::string path = m_folder + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        for (size_t i = 0; i < size; ++i)
            std::fputc(Pattern(i), f);
        std::fclose(f);
        return FilePath(Utf8ToUtf16(path));
    }

    std::string m_folder;
};

} // namespace

TEST(BitReader, ReadsWhatTheLittleEndianStreamWrites)
{
    CZR_BitStreamLittleEndian s;
    s.WriteUInt16(0xBEEF);
    s.WriteUInt32(0xDEADBEEF);
    s.WriteFloat(1.5f);
    s.WriteDouble(-2.25);
    // The two bit fields take 3 + 18 = 21 bits and leave three bits of a byte unused. Writer and
    // reader must pass over these in the same way, or the string count after them is misread.
    s.WriteBits(0x5, 3);
    s.WriteBits(0x3FFFF, 18);
    s.WriteStringUtf8Len8(WideStringBuffer(u"Ebene \u00FC \u2702"));
    s.WriteStringUtf8Len16(WideStringBuffer(u"\U0001D11E Stra\u00DFe"));
    s.WriteByte(0x42);

    MemoryReader r(s.CopyContent());
    EXPECT_EQ(r.ReadUInt16(), 0xBEEF);
    EXPECT_EQ(r.ReadUInt32(), 0xDEADBEEFu);
    EXPECT_EQ(r.ReadFloat(), 1.5f);
    EXPECT_EQ(r.ReadDouble(), -2.25);
    EXPECT_EQ(r.ReadBits(3, false), 5u);
    EXPECT_EQ(r.ReadBits(18, false), 0x3FFFFu);
    WideStringBuffer a, b;
    // The count is in UTF-8 bytes, not characters: seven ASCII bytes, two for the u umlaut and
    // three for the scissors make 12.
    EXPECT_EQ(r.ReadStringLen8(a), 12);
    EXPECT_EQ(a.ToWString(), u"Ebene \u00FC \u2702");
    r.ReadStringLen16(b);
    EXPECT_EQ(b.ToWString(), u"\U0001D11E Stra\u00DFe");
    EXPECT_EQ(r.ReadByte(), 0x42);
}

TEST(BitReader, BitsAndSignedFields)
{
    // Twelve bits of AB CD are the whole first byte and the upper half of the second, 0xABC. In a
    // signed field the top bit read is spread over the higher bits, so 1110 is -2, but 14 when
    // unsigned.
    const struct {
        Bytes data;
        int count;
        bool isSigned;
        uint32_t value;
    } cases[] = {
        {{0xE0}, 4, true, static_cast<uint32_t>(-2)}, // 1110
        {{0xE0}, 4, false, 14},
        {{0x60}, 4, true, 6}, // 0110: top bit clear
        {{0x80, 0, 0, 0}, 32, true, 0x80000000u},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 32, false, 0xFFFFFFFFu},
        {{0xAB, 0xCD}, 12, false, 0xABC},
    };
    for (const auto& c : cases) {
        MemoryReader r(c.data);
        EXPECT_EQ(r.ReadBits(c.count, c.isSigned), c.value) << c.count;
    }

    // Bits continue across bytes; a byte read aligns first.
    MemoryReader r(Bytes{0xA5, 0x0F, 0x77});
    // 0xA5 is 1010 0101, so the first three bits are 101, or 5.
    EXPECT_EQ(r.ReadBits(3, false), 5u);
    EXPECT_EQ(r.GetBitIndex(), 3);
    EXPECT_EQ(r.PeekByte(), 0x0F); // the byte after the partly read one, without moving
    EXPECT_EQ(r.GetPosition(), 0u);
    EXPECT_EQ(r.ReadBits(9, false), 0x50u); // 00101 0000
    // Four bits of 0x0F are still unread here. The byte read drops them and starts at the next
    // whole byte.
    EXPECT_EQ(r.ReadByte(), 0x77);
}

TEST(BitReader, ReadsPastTheEndReturnZeroAndStay)
{
    const Bytes three{1, 2, 3};
    MemoryReader r(three);
    // Four bytes are asked for and three are there. Nothing is consumed, so the 16-bit read
    // further down still finds the first two bytes.
    EXPECT_EQ(r.ReadUInt32(), 0u);
    EXPECT_EQ(r.ReadDouble(), 0.0);
    EXPECT_EQ(r.ReadFloat(), 0.0f);
    EXPECT_EQ(r.GetPosition(), 0u);
    EXPECT_EQ(r.ReadUInt16(), 0x0201);
    EXPECT_EQ(r.ReadUInt16(), 0u);
    EXPECT_EQ(r.GetPosition(), 2u);

    EXPECT_EQ(r.ReadBits(3, false), 0u); // the top bits of 0x03
    // A bit read that would run off the end takes nothing, not even the bits that exist.
    EXPECT_EQ(r.ReadBits(6, false), 0u);
    EXPECT_EQ(r.GetPosition(), 2u);
    EXPECT_EQ(r.GetBitIndex(), 3);
    // The refused read left the five low bits of 0x03 in place: 00011, or 3.
    EXPECT_EQ(r.ReadBits(5, false), 3u);
    // A fully read last byte is shown as bit index 8 with the position still on that byte, not as
    // the next position with index 0.
    EXPECT_EQ(r.GetBitIndex(), 8);
    EXPECT_EQ(r.ReadBits(1, false), 0u);
    EXPECT_EQ(r.ReadByte(), 0);
    EXPECT_EQ(r.PeekByte(), 0);
    EXPECT_EQ(r.ReadBits(0, false), 0u);
    EXPECT_EQ(r.ReadBits(33, false), 0u);

    uint32_t n = 9;
    EXPECT_EQ(r.ReadBytes(4, &n, true), nullptr);
    EXPECT_EQ(n, 0u);

    // An empty reader is just as safe.
    CZR_BitReaderLittleEndian none;
    EXPECT_EQ(none.ReadUInt32(), 0u);
    EXPECT_EQ(none.ReadBits(7, true), 0u);
    EXPECT_EQ(none.PeekByte(), 0);
    WideStringBuffer text(u"x");
    EXPECT_EQ(none.ReadStringLen16(text), 0);
    EXPECT_EQ(text.ToWString(), u"");
}

TEST(BitReader, ReadBytesSeekAndSkip)
{
    MemoryReader r(Bytes{10, 11, 12, 13, 14});
    // One bit is enough to make byte 10 partly read, so the aligned read after it starts at 11.
    r.ReadBits(1, false);
    uint32_t n = 0;
    auto first = r.ReadBytes(2, &n, true); // aligns first
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(first[0], 11);
    // The third argument asks for a zero after the data. It lies at index 2, outside the length
    // reported in n.
    EXPECT_EQ(first[2], 0);
    auto rest = r.ReadBytes(10, &n, false); // cut to what remains
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(rest[1], 14);
    EXPECT_EQ(r.ReadBytes(0, &n, false), nullptr);

    // The end itself is a valid position, one past the last byte. Anything beyond is refused and
    // the position stays.
    EXPECT_TRUE(r.Seek(5));
    EXPECT_FALSE(r.Seek(6));
    EXPECT_EQ(r.GetPosition(), 5u);
    EXPECT_TRUE(r.Seek(1));
    EXPECT_TRUE(r.Skip(3));
    EXPECT_EQ(r.ReadByte(), 14);
    // Added in 32 bits, 5 + 0xFFFFFFFF wraps round to 4, which would look like a valid position.
    // The skip must be refused all the same.
    EXPECT_FALSE(r.Skip(0xFFFFFFFFu));
    EXPECT_EQ(r.GetPosition(), 5u);
}

TEST(BitReader, CountedStringsFromDamagedData)
{
    // The returned length is the count stored in the data, even where less text comes out: a count
    // of 9 followed by two bytes returns 9 and "ab".
    const struct {
        Bytes data;
        bool len16;
        int length;
        std::u16string text;
    } cases[] = {
        {{3, 'a', 0, 'b'}, false, 3, u"a"}, // a zero ends the text
        {{9, 'a', 'b'}, false, 9, u"ab"}, // shorter than its count
        {{2, 0xC3, 0x28}, false, 2, u"\uFFFD("}, // invalid UTF-8 is replaced
        {{0xFF, 0xFF, 'x'}, true, 65535, u"x"},
        {{0x02, 0x00, 'T', 0xC3, 0xBC}, true, 2, u"T\uFFFD"}, // count cuts a character
    };
    for (const auto& c : cases) {
        MemoryReader r(c.data);
        // The old text shows that each read replaces the buffer's content and does not add to it.
        WideStringBuffer text(u"previous");
        const int length = c.len16 ? r.ReadStringLen16(text) : r.ReadStringLen8(text);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(text.ToWString(), c.text);
    }
}

TEST(BitReader, BufferOwnershipFlags)
{
    uint8_t borrowed[4] = {1, 2, 3, 4};
    {
        CZR_BitReaderLittleEndian r;
        ASSERT_TRUE(r.OpenBuffer(borrowed, 4, CZR_BitReader::FlagBorrowed));
        const uint8_t more[2] = {5, 6};
        // A borrowed buffer of four bytes has no room for six, so the reader has to move to memory
        // of its own and leave the caller's array alone.
        ASSERT_TRUE(r.AppendBytes(more, 2)); // grows into a buffer of its own
        EXPECT_EQ(r.GetValidLength(), 6u);
        ASSERT_TRUE(r.Seek(4));
        EXPECT_EQ(r.ReadUInt16(), 0x0605);
        uint32_t n = 0;
        CZR_ReaderBytes detached = r.DetachBuffer(&n);
        ASSERT_EQ(n, 6u);
        EXPECT_EQ(detached[5], 6);
        // Detaching leaves the reader empty but usable: later reads return zero.
        EXPECT_EQ(r.GetValidLength(), 0u);
        EXPECT_EQ(r.ReadByte(), 0);
    }
    {
        // Borrowed and detached: the caller gets a copy it may free, its own buffer stays.
        CZR_BitReaderLittleEndian r;
        ASSERT_TRUE(r.OpenBuffer(borrowed, 4, CZR_BitReader::FlagBorrowed));
        uint32_t n = 0;
        CZR_ReaderBytes copy = r.DetachBuffer(&n);
        ASSERT_EQ(n, 4u);
        EXPECT_NE(copy.get(), borrowed);
    }
    EXPECT_EQ(borrowed[0], 1);

    {
        uint8_t source[2] = {7, 8};
        CZR_BitReaderLittleEndian r;
        ASSERT_TRUE(r.OpenBuffer(source, 2, CZR_BitReader::FlagCopyBuffer));
        // Changing the source after opening proves that the reader does not look at the caller's
        // bytes any more.
        source[0] = 0;
        EXPECT_EQ(r.ReadByte(), 7);
    }
    {
        // Without flags the reader adopts a malloc'd buffer and frees it.
        auto* adopted = static_cast<uint8_t*>(std::malloc(3));
        std::memcpy(adopted, "\x09\x0A\x0B", 3);
        CZR_BitReaderLittleEndian r;
        // With flags 0 the buffer belongs to the reader from here on, so the test must not free
        // it.
        ASSERT_TRUE(r.OpenBuffer(adopted, 3, 0));
        EXPECT_EQ(r.ReadByte(), 9);
    }
    CZR_BitReaderLittleEndian r;
    // Null is refused when a length is claimed for it, but with length 0 it is accepted as an
    // empty buffer.
    EXPECT_FALSE(r.OpenBuffer(nullptr, 5, 0));
    EXPECT_TRUE(r.OpenBuffer(nullptr, 0, 0));
    EXPECT_FALSE(r.AppendBytes(nullptr, 3));
}

TEST_F(BitReaderFile, StreamsInChunks)
{
    const FilePath path = MakeFile("stream.bin", 25000);
    CZR_BitReaderLittleEndian r;
    ASSERT_TRUE(r.OpenFile(path, 0));
    // Opening loads only the first 10240 bytes. The total length already covers the whole file.
    EXPECT_EQ(r.GetValidLength(), 10240u);
    EXPECT_EQ(r.GetTotalLength(), 25000u);

    uint32_t n = 0;
    auto bytes = r.ReadBytes(15000, &n, false);
    ASSERT_EQ(n, 15000u);
    // The large read extends the loaded part just as far as it needs, to byte 15000, and not to a
    // multiple of the first chunk.
    EXPECT_EQ(r.GetValidLength(), 15000u);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(bytes[i], Pattern(i)) << i;

    // Numbers and bits that straddle the loaded end load the next chunk.
    EXPECT_EQ(r.ReadUInt32(),
              uint32_t(Pattern(15000) | Pattern(15001) << 8 | Pattern(15002) << 16 | uint32_t(Pattern(15003)) << 24));
    ASSERT_TRUE(r.Seek(24998));
    // ReadBits puts the earlier byte on top, the reverse of ReadUInt32 above. The two bytes are
    // 235 and 242, giving 0xEBF2.
    EXPECT_EQ(r.ReadBits(16, false), uint32_t(Pattern(24998) << 8 | Pattern(24999)));
    EXPECT_EQ(r.GetValidLength(), 25000u);
    EXPECT_EQ(r.ReadByte(), 0); // nothing left: the last byte stays current, fully read
    EXPECT_EQ(r.GetPosition(), 24999u);
    EXPECT_EQ(r.GetBitIndex(), 8);
    EXPECT_FALSE(r.Seek(25001));
}

TEST_F(BitReaderFile, SeekLoadsAndHugeCountsStayBounded)
{
    const FilePath path = MakeFile("seek.bin", 25000);
    CZR_BitReaderLittleEndian r;
    ASSERT_TRUE(r.OpenFile(path, 0));
    // The target lies beyond the 10240 bytes loaded at first, so the seek has to load data before
    // it can succeed.
    ASSERT_TRUE(r.Seek(20000));
    EXPECT_EQ(r.ReadByte(), Pattern(20000));

    // A count taken from a damaged file asks for far more than there is.
    uint32_t n = 0;
    auto bytes = r.ReadBytes(0xFFFFFFF0u, &n, true);
    // The byte read above moved the position to 20001, which leaves 25000 - 20001 = 4999 bytes.
    EXPECT_EQ(n, 4999u);
    // Memory follows what the file holds, not the count asked for, which would be almost 4 GiB.
    EXPECT_EQ(r.GetCapacity(), 25000u);

    // So does a length handed in with an open stream.
    FILE* f = path.OpenFile(u"rb");
    ASSERT_NE(f, nullptr);
    {
        CZR_BitReaderLittleEndian h;
        ASSERT_TRUE(h.OpenFileHandle(f, 0xFFFFFFFFu, CZR_BitReader::FlagLoadWhole));
        EXPECT_EQ(h.GetValidLength(), 25000u);
        // The capacity may exceed the 25000 bytes read, but must stay within 1 MiB although the
        // caller claimed about 4 GiB.
        EXPECT_LE(h.GetCapacity(), (1u << 20));
    }
    // The borrowed stream is still the caller's to use and close.
    EXPECT_EQ(std::fseek(f, 0, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(f), Pattern(0));
    std::fclose(f);
}

TEST_F(BitReaderFile, WholeFileAndFailures)
{
    const FilePath path = MakeFile("whole.bin", 25000);
    CZR_BitReaderLittleEndian r;
    ASSERT_TRUE(r.OpenFile(path, CZR_BitReader::FlagLoadWhole));
    EXPECT_EQ(r.GetValidLength(), 25000u);
    // Once the whole file is in memory the total length reads 0. It is set only while a file is
    // being streamed, as in the chunk test.
    EXPECT_EQ(r.GetTotalLength(), 0u);
    ASSERT_TRUE(r.Seek(24999));
    EXPECT_EQ(r.ReadByte(), Pattern(24999));

    const FilePath empty = MakeFile("empty.bin", 0);
    // An empty file opens successfully, unlike a missing one, and its first read already returns
    // zero.
    EXPECT_TRUE(r.OpenFile(empty, 0));
    EXPECT_EQ(r.ReadByte(), 0);

    EXPECT_FALSE(r.OpenFile(FilePath(), 0));
    EXPECT_FALSE(r.OpenFile(FilePath(Utf8ToUtf16(m_folder + "/missing.bin")), 0));
    // On Linux fopen can open a folder for reading, so a successful fopen alone does not rule this
    // case out.
    EXPECT_FALSE(r.OpenFile(FilePath(Utf8ToUtf16(m_folder)), 0)); // a folder
    EXPECT_EQ(r.GetValidLength(), 0u);
    EXPECT_FALSE(r.OpenFileHandle(nullptr, 10, 0));

    // Detaching a streamed reader hands over what is loaded and closes the file.
    ASSERT_TRUE(r.OpenFile(path, 0));
    uint32_t n = 0;
    CZR_ReaderBytes loaded = r.DetachBuffer(&n);
    // The remaining 14760 bytes of the file are not loaded for the caller, who gets the first
    // chunk only.
    EXPECT_EQ(n, 10240u);
    EXPECT_EQ(loaded[10239], Pattern(10239));
    EXPECT_EQ(r.ReadByte(), 0);
}

} // namespace unity_BitReaderTest
