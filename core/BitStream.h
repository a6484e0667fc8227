#pragma once
// The program's binary writer: bits and bytes collected in a growable memory buffer.
//
// Bit writes fill a pending byte from its most significant bit down; every byte-sized write
// first flushes that byte (its unfilled low bits stay 0). The content of a stream is its buffer
// followed by the pending byte when bits are pending (see ContentLength and CopyContent).
//
// Byte orders of 16- and 32-bit integers / float and double:
//   CZR_BitStream               least significant first / most significant first
//   CZR_BitStreamLittleEndian   least significant first / least significant first
//   CZR_BitStreamBigEndian      most significant first (WriteUInt32 stays least significant
//                               first, as files written by the program have it) / most
//                               significant first

#include <cstddef>
#include <cstdint>
#include <vector>

class WideStringBuffer;

class CZR_BitStream {
public:
    CZR_BitStream() = default;
    virtual ~CZR_BitStream();
    CZR_BitStream(const CZR_BitStream&) = delete;
    CZR_BitStream& operator=(const CZR_BitStream&) = delete;

    // Flushes, then appends (buffer length modulo n) random filler bytes. Nothing for n = 0.
    virtual void AppendRandomBytes(uint32_t n);
    virtual void WriteUInt32(uint32_t value);
    // Appends the first bitCount bits of other's content (at most all of it).
    virtual void AppendBits(const CZR_BitStream& other, uint32_t bitCount);
    // Appends other's whole content, bit-exact.
    virtual void AppendStream(const CZR_BitStream& other);
    virtual void WriteDouble(double value);
    virtual void WriteFloat(float value);
    // The low bitCount (1 to 32) bits of value, most significant first; other counts write nothing.
    virtual void WriteBits(uint32_t value, int bitCount);
    virtual void WriteInt32(int32_t value);
    virtual void WriteULong(uint32_t value);
    virtual void WriteInt16(int16_t value);
    virtual void WriteUInt16(uint16_t value);
    virtual void WriteInt8(int8_t value);
    virtual void WriteChar(char value);
    virtual void WriteUInt8(uint8_t value);
    // As WriteBits with a count of 1 to 8.
    virtual void WriteBits8(uint8_t value, int bitCount);
    virtual void WriteByte(uint8_t value);
    virtual void WriteWord(uint16_t value);
    virtual void WriteDWord(uint32_t value);
    virtual void WriteReal64(double value);
    virtual void WriteReal32(float value);

    // Raw bytes; pending bits are flushed first so the bytes always follow them.
    void WriteBytes(const void* data, uint32_t count);
    // UTF-8 with an 8- or 16-bit byte count, no terminator. A text whose UTF-8 form does not fit
    // the count (255 or 65,535 bytes) is cut at the last whole character that fits, and the
    // result is false; true when the whole text was written.
    bool WriteStringUtf8Len8(const WideStringBuffer& text);
    bool WriteStringUtf8Len16(const WideStringBuffer& text);

    uint32_t GetByteCount() const { return static_cast<uint32_t>(m_buffer.size()); }
    const uint8_t* GetBuffer() const { return m_buffer.data(); }
    int GetPendingBitCount() const { return m_pendingBits; }
    uint8_t GetPendingByte() const { return m_pendingByte; }
    // Buffer length plus one when bits are pending.
    uint32_t ContentLength() const { return GetByteCount() + (m_pendingBits > 0 ? 1 : 0); }
    std::vector<uint8_t> CopyContent() const;

protected:
    void Flush();
    void PutByte(uint8_t value) { m_buffer.push_back(value); }
    void PutLittle(uint64_t value, int bytes);
    void PutBig(uint64_t value, int bytes);
    void PutInteger(uint64_t value, int bytes);
    void AppendBitsOf(const CZR_BitStream& other, uint64_t bitCount);
    bool WriteCountedUtf8(const WideStringBuffer& text, uint32_t limit, int countBytes);

    // Consulted only by the base class's own integer writes; no stream sets it.
    bool m_bigEndian = false;
    int32_t m_pendingBits = 0;
    std::vector<uint8_t> m_buffer;
    uint8_t m_pendingByte = 0;
};

class CZR_BitStreamLittleEndian : public CZR_BitStream {
public:
    void WriteUInt32(uint32_t value) override;
    void WriteULong(uint32_t value) override;
    void WriteDWord(uint32_t value) override;
    void WriteInt32(int32_t value) override;
    void WriteInt16(int16_t value) override;
    void WriteUInt16(uint16_t value) override;
    void WriteWord(uint16_t value) override;
    void WriteFloat(float value) override;
    void WriteDouble(double value) override;

    using CZR_BitStream::AppendStream;
    // Copies whole bytes when both streams are byte-aligned.
    void AppendStream(const CZR_BitStreamLittleEndian& other);
};

class CZR_BitStreamBigEndian : public CZR_BitStream {
public:
    void WriteInt32(int32_t value) override;
    void WriteULong(uint32_t value) override;
    void WriteDWord(uint32_t value) override;
    void WriteInt16(int16_t value) override;
    void WriteUInt16(uint16_t value) override;
    void WriteWord(uint16_t value) override;
};
