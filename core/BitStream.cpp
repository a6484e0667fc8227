#include "core/BitStream.h"

#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace {

// Filler for padding enciphered data: values 0 to 32,767 from a generator seeded per thread
// from the system's entropy source.
uint32_t NextFiller()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<uint32_t>(0, 32767)(generator);
}

template <typename T> uint64_t BitsOf(T value)
{
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    if constexpr (sizeof(T) == 4) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return bits;
    } else {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        return bits;
    }
}

// Length of the longest prefix of utf8 within limit bytes that ends on a character boundary.
size_t Utf8PrefixLength(const std::string& utf8, size_t limit)
{
    if (utf8.size() <= limit)
        return utf8.size();
    size_t n = limit;
    while (n > 0 && (static_cast<uint8_t>(utf8[n]) & 0xC0) == 0x80)
        --n; // utf8[n] continues a sequence that started before it
    return n;
}

} // namespace

CZR_BitStream::~CZR_BitStream()
{
    m_pendingBits = 0;
    m_pendingByte = 0;
}

void CZR_BitStream::Flush()
{
    if (m_pendingBits > 0) {
        PutByte(m_pendingByte);
        m_pendingByte = 0;
        m_pendingBits = 0;
    }
}

void CZR_BitStream::PutLittle(uint64_t value, int bytes)
{
    Flush();
    for (int i = 0; i < bytes; ++i)
        PutByte(static_cast<uint8_t>(value >> (8 * i)));
}

void CZR_BitStream::PutBig(uint64_t value, int bytes)
{
    Flush();
    for (int i = bytes - 1; i >= 0; --i)
        PutByte(static_cast<uint8_t>(value >> (8 * i)));
}

void CZR_BitStream::PutInteger(uint64_t value, int bytes)
{
    if (m_bigEndian)
        PutBig(value, bytes);
    else
        PutLittle(value, bytes);
}

std::vector<uint8_t> CZR_BitStream::CopyContent() const
{
    std::vector<uint8_t> content(m_buffer);
    if (m_pendingBits > 0)
        content.push_back(m_pendingByte);
    return content;
}

void CZR_BitStream::AppendRandomBytes(uint32_t n)
{
    if (n == 0)
        return;
    Flush();
    uint32_t r = GetByteCount() % n;
    while (r > 4) {
        WriteDWord(NextFiller());
        r -= 4;
    }
    while (r > 2) {
        WriteWord(static_cast<uint16_t>(NextFiller()));
        r -= 2;
    }
    while (r > 0) {
        WriteByte(static_cast<uint8_t>(NextFiller()));
        --r;
    }
}

void CZR_BitStream::WriteUInt32(uint32_t value)
{
    PutInteger(value, 4);
}

void CZR_BitStream::AppendBitsOf(const CZR_BitStream& other, uint64_t bitCount)
{
    if (&other == this) {
        // Appending a stream to itself reads what it writes: work from a copy.
        CZR_BitStream copy;
        copy.m_buffer = m_buffer;
        copy.m_pendingByte = m_pendingByte;
        copy.m_pendingBits = m_pendingBits;
        AppendBitsOf(copy, bitCount);
        return;
    }
    const std::vector<uint8_t>& bytes = other.m_buffer;
    const uint64_t available = uint64_t(bytes.size()) * 8 + uint64_t(other.m_pendingBits);
    bitCount = std::min(bitCount, available);
    // Whole bytes of the buffer; the pending byte, when reached, is taken as bits below.
    const size_t whole = static_cast<size_t>(std::min<uint64_t>(bitCount / 8, bytes.size()));
    if (whole > 0 && m_pendingBits == 8)
        Flush();
    if (m_pendingBits == 0) {
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.begin() + whole);
    } else {
        // Each whole byte completes the pending byte and leaves its low bits pending.
        const int shift = m_pendingBits;
        m_buffer.reserve(m_buffer.size() + whole);
        for (size_t i = 0; i < whole; ++i) {
            PutByte(static_cast<uint8_t>(m_pendingByte | (bytes[i] >> shift)));
            m_pendingByte = static_cast<uint8_t>(bytes[i] << (8 - shift));
        }
    }
    const int rest = static_cast<int>(bitCount - uint64_t(whole) * 8);
    if (rest > 0) {
        const uint8_t source = whole < bytes.size() ? bytes[whole] : other.m_pendingByte;
        WriteBits(source >> (8 - rest), rest);
    }
}

void CZR_BitStream::AppendBits(const CZR_BitStream& other, uint32_t bitCount)
{
    AppendBitsOf(other, bitCount);
}

void CZR_BitStream::AppendStream(const CZR_BitStream& other)
{
    AppendBitsOf(other, uint64_t(other.GetByteCount()) * 8 + uint64_t(other.m_pendingBits));
}

void CZR_BitStream::WriteDouble(double value)
{
    PutBig(BitsOf(value), 8);
}
void CZR_BitStream::WriteFloat(float value)
{
    PutBig(BitsOf(value), 4);
}

void CZR_BitStream::WriteBits(uint32_t value, int bitCount)
{
    if (bitCount < 1 || bitCount > 32)
        return;
    // As many of the remaining bits as the pending byte has room for, most significant first.
    while (bitCount > 0) {
        if (m_pendingBits > 7) {
            PutByte(m_pendingByte);
            m_pendingByte = 0;
            m_pendingBits = 0;
        }
        const int take = std::min(8 - m_pendingBits, bitCount);
        const uint32_t chunk = (value >> (bitCount - take)) & ((1u << take) - 1u);
        m_pendingByte |= static_cast<uint8_t>(chunk << (8 - m_pendingBits - take));
        m_pendingBits += take;
        bitCount -= take;
    }
}

void CZR_BitStream::WriteInt32(int32_t value)
{
    PutInteger(static_cast<uint32_t>(value), 4);
}
void CZR_BitStream::WriteULong(uint32_t value)
{
    WriteUInt32(value);
}
void CZR_BitStream::WriteInt16(int16_t value)
{
    PutInteger(static_cast<uint16_t>(value), 2);
}
void CZR_BitStream::WriteUInt16(uint16_t value)
{
    PutInteger(value, 2);
}
void CZR_BitStream::WriteInt8(int8_t value)
{
    PutLittle(static_cast<uint8_t>(value), 1);
}
void CZR_BitStream::WriteChar(char value)
{
    WriteInt8(static_cast<int8_t>(value));
}
void CZR_BitStream::WriteUInt8(uint8_t value)
{
    PutLittle(value, 1);
}

void CZR_BitStream::WriteBits8(uint8_t value, int bitCount)
{
    if (bitCount >= 1 && bitCount <= 8)
        WriteBits(value, bitCount);
}

void CZR_BitStream::WriteByte(uint8_t value)
{
    WriteUInt8(value);
}
void CZR_BitStream::WriteWord(uint16_t value)
{
    WriteUInt16(value);
}
void CZR_BitStream::WriteDWord(uint32_t value)
{
    WriteUInt32(value);
}
void CZR_BitStream::WriteReal64(double value)
{
    WriteDouble(value);
}
void CZR_BitStream::WriteReal32(float value)
{
    WriteFloat(value);
}

void CZR_BitStream::WriteBytes(const void* data, uint32_t count)
{
    if (data == nullptr || count == 0)
        return;
    Flush();
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
}

bool CZR_BitStream::WriteCountedUtf8(const WideStringBuffer& text, uint32_t limit, int countBytes)
{
    const std::string utf8 = text.ToUtf8String();
    const size_t length = Utf8PrefixLength(utf8, limit);
    Flush();
    if (countBytes == 1)
        WriteUInt8(static_cast<uint8_t>(length));
    else
        WriteUInt16(static_cast<uint16_t>(length));
    WriteBytes(utf8.data(), static_cast<uint32_t>(length));
    return length == utf8.size();
}

bool CZR_BitStream::WriteStringUtf8Len8(const WideStringBuffer& text)
{
    return WriteCountedUtf8(text, 0xFF, 1);
}

bool CZR_BitStream::WriteStringUtf8Len16(const WideStringBuffer& text)
{
    return WriteCountedUtf8(text, 0xFFFF, 2);
}

// Little-endian variant: every number least significant byte first.
void CZR_BitStreamLittleEndian::WriteUInt32(uint32_t value)
{
    PutLittle(value, 4);
}
void CZR_BitStreamLittleEndian::WriteULong(uint32_t value)
{
    PutLittle(value, 4);
}
void CZR_BitStreamLittleEndian::WriteDWord(uint32_t value)
{
    PutLittle(value, 4);
}
void CZR_BitStreamLittleEndian::WriteInt32(int32_t value)
{
    PutLittle(static_cast<uint32_t>(value), 4);
}
void CZR_BitStreamLittleEndian::WriteInt16(int16_t value)
{
    PutLittle(static_cast<uint16_t>(value), 2);
}
void CZR_BitStreamLittleEndian::WriteUInt16(uint16_t value)
{
    PutLittle(value, 2);
}
void CZR_BitStreamLittleEndian::WriteWord(uint16_t value)
{
    PutLittle(value, 2);
}
void CZR_BitStreamLittleEndian::WriteFloat(float value)
{
    PutLittle(BitsOf(value), 4);
}
void CZR_BitStreamLittleEndian::WriteDouble(double value)
{
    PutLittle(BitsOf(value), 8);
}

void CZR_BitStreamLittleEndian::AppendStream(const CZR_BitStreamLittleEndian& other)
{
    CZR_BitStream::AppendStream(other);
}

// Big-endian variant: 16- and 32-bit integers most significant byte first.
void CZR_BitStreamBigEndian::WriteInt32(int32_t value)
{
    PutBig(static_cast<uint32_t>(value), 4);
}
void CZR_BitStreamBigEndian::WriteULong(uint32_t value)
{
    PutBig(value, 4);
}
void CZR_BitStreamBigEndian::WriteDWord(uint32_t value)
{
    PutBig(value, 4);
}
void CZR_BitStreamBigEndian::WriteInt16(int16_t value)
{
    PutBig(static_cast<uint16_t>(value), 2);
}
void CZR_BitStreamBigEndian::WriteUInt16(uint16_t value)
{
    PutBig(value, 2);
}
void CZR_BitStreamBigEndian::WriteWord(uint16_t value)
{
    PutBig(value, 2);
}
