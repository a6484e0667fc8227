#pragma once
// The program's binary reader: bits, bytes, numbers and counted strings from memory or from a
// file loaded in chunks. Loaded bytes stay in memory until the reader ends.
//
// Reads past the available data return 0 (0.0) and leave the position and bit index as they
// were; a read that needs more than is loaded first loads the next chunk of a streamed file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

class FilePath;
class WideStringBuffer;

// Arrays handed out by the reader are released with the C runtime's free.
struct CZR_FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};
using CZR_ReaderBytes = std::unique_ptr<uint8_t[], CZR_FreeDeleter>;

class CZR_BitReader {
public:
    // Flags of the open operations.
    static constexpr uint32_t FlagCopyBuffer = 1; // copy the given buffer
    static constexpr uint32_t FlagLoadWhole = 2; // read a whole file at once
    static constexpr uint32_t FlagBorrowed = 4; // the given buffer stays the caller's
    static constexpr uint32_t kDefaultChunkSize = 10240;

    CZR_BitReader() = default;
    virtual ~CZR_BitReader();
    CZR_BitReader(const CZR_BitReader&) = delete;
    CZR_BitReader& operator=(const CZR_BitReader&) = delete;

    virtual void Nop();
    // Moves to an absolute byte position, loading a streamed file up to it; the bit index stays.
    [[nodiscard]] virtual bool Seek(uint32_t position);
    [[nodiscard]] virtual bool Skip(uint32_t count);
    // Aligns and copies up to count bytes (plus a zero when asked) into a new array; fewer when
    // the data ends, reported in outLength. Null when no byte can be read or count is 0.
    virtual CZR_ReaderBytes ReadBytes(uint32_t count, uint32_t* outLength, bool zeroTerminate);
    // Hands the loaded bytes to the caller (a copy when the buffer was borrowed) and forgets
    // buffer, position and bit index; closes the file.
    virtual CZR_ReaderBytes DetachBuffer(uint32_t* outLength);
    virtual void AlignToByte();
    // count (1 to 32) bits, most significant first; with isSigned the field is sign-extended.
    virtual uint32_t ReadBits(int count, bool isSigned);
    // The byte at the position (the next one inside a partly read byte), without moving.
    virtual uint8_t PeekByte();
    virtual uint8_t ReadByte();
    virtual uint32_t ReadUInt32() = 0;
    virtual uint16_t ReadUInt16() = 0;
    virtual float ReadFloat() = 0;
    virtual double ReadDouble() = 0;
    // Counted UTF-8 texts as the bit stream writes them; a zero byte ends the text early.
    // Returns the count read from the stream.
    virtual uint16_t ReadStringLen16(WideStringBuffer& text);
    virtual uint8_t ReadStringLen8(WideStringBuffer& text);
    virtual void CloseFile();
    // Reads from memory. Without flags the reader adopts data, which must come from malloc.
    // False only for null data with a length.
    [[nodiscard]] virtual bool OpenBuffer(uint8_t* data, uint32_t length, uint32_t flags);
    // Reads length bytes from an open stream that stays the caller's.
    [[nodiscard]] virtual bool OpenFileHandle(FILE* stream, uint32_t length, uint32_t flags);
    [[nodiscard]] virtual bool OpenFile(const FilePath& path, uint32_t flags);
    [[nodiscard]] virtual bool AppendBytes(const uint8_t* data, uint32_t count);
    // Streaming: reads up to count more bytes of the file; returns how many.
    virtual uint32_t LoadMore(uint32_t count);
    virtual uint32_t LoadNextChunk();

    uint32_t GetPosition() const { return m_position; }
    uint32_t GetValidLength() const { return m_validLength; }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetTotalLength() const { return m_totalLength; }
    uint8_t GetBitIndex() const { return m_bitIndex; }
    uint32_t GetChunkSize() const { return m_chunkSize; }
    const uint8_t* GetData() const { return m_buffer; }

protected:
    // Position after aligning, without moving.
    uint64_t AlignedPosition() const { return uint64_t(m_position) + (m_bitIndex > 0 ? 1 : 0); }
    // True when count bytes are loaded from position on, loading one more chunk when needed.
    bool Available(uint64_t position, uint64_t count);
    // Reads count bytes little-endian after aligning; false (nothing moves) when they are missing.
    [[nodiscard]] bool ReadLittle(int count, uint64_t& value);

private:
    void Reset();
    void ReleaseBuffer();
    [[nodiscard]] bool Grow(uint32_t growth);
    uint32_t ReadFromFile(uint32_t count);
    bool ReadCounted(uint32_t length, WideStringBuffer& text);

    uint8_t* m_buffer = nullptr;
    bool m_ownsBuffer = false;
    bool m_fileBorrowed = false;
    FILE* m_file = nullptr;
    uint32_t m_chunkSize = kDefaultChunkSize;
    uint32_t m_capacity = 0;
    uint32_t m_validLength = 0;
    uint32_t m_position = 0;
    uint8_t m_bitIndex = 0;
    uint32_t m_flags = 0;
    uint32_t m_totalLength = 0;
};

class CZR_BitReaderLittleEndian : public CZR_BitReader {
public:
    uint32_t ReadUInt32() override;
    uint16_t ReadUInt16() override;
    float ReadFloat() override;
    double ReadDouble() override;
};
