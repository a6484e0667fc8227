#include "core/BitReader.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "core/WideStringBuffer.h"
#include "platform/system/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr uint64_t kMaxLength = std::numeric_limits<uint32_t>::max();
// Streams are read in pieces of at most this size, so a length that promises more than the
// file holds never turns into one huge allocation.
constexpr uint32_t kMaxReadStep = 1u << 20;

} // namespace

CZR_BitReader::~CZR_BitReader()
{
    CloseFile();
    ReleaseBuffer();
}

void CZR_BitReader::ReleaseBuffer()
{
    if (m_ownsBuffer)
        std::free(m_buffer);
    m_buffer = nullptr;
    m_ownsBuffer = false;
}

void CZR_BitReader::Reset()
{
    CloseFile();
    ReleaseBuffer();
    m_flags = 0;
    m_position = 0;
    m_bitIndex = 0;
    m_validLength = 0;
    m_capacity = 0;
    m_totalLength = 0;
}

// Makes room for growth more bytes after the valid ones; the buffer is always the reader's own
// afterwards, so a borrowed buffer is never written or freed.
bool CZR_BitReader::Grow(uint32_t growth)
{
    const uint64_t capacity = uint64_t(m_capacity) + growth;
    if (capacity > kMaxLength)
        return false;
    if (m_ownsBuffer) {
        void* grown = std::realloc(m_buffer, std::max<uint64_t>(capacity, 1));
        if (grown == nullptr)
            return false;
        m_buffer = static_cast<uint8_t*>(grown);
    } else {
        auto* fresh = static_cast<uint8_t*>(std::malloc(std::max<uint64_t>(capacity, 1)));
        if (fresh == nullptr)
            return false;
        if (m_validLength > 0)
            std::memcpy(fresh, m_buffer, m_validLength);
        m_buffer = fresh;
        m_ownsBuffer = true;
    }
    m_capacity = static_cast<uint32_t>(capacity);
    return true;
}

uint32_t CZR_BitReader::ReadFromFile(uint32_t count)
{
    if (m_file == nullptr)
        return 0;
    const uint32_t remaining = m_totalLength > m_validLength ? m_totalLength - m_validLength : 0;
    count = std::min(count, remaining);
    uint32_t total = 0;
    while (total < count) {
        const uint32_t step = std::min(count - total, kMaxReadStep);
        const uint32_t spare = m_ownsBuffer ? m_capacity - m_validLength : 0;
        if (spare < step && !Grow(step - spare))
            break;
        const size_t got = std::fread(m_buffer + m_validLength, 1, step, m_file);
        m_validLength += static_cast<uint32_t>(got);
        total += static_cast<uint32_t>(got);
        if (got < step)
            break;
    }
    return total;
}

bool CZR_BitReader::Available(uint64_t position, uint64_t count)
{
    const uint64_t end = position + count;
    if (end <= m_validLength)
        return true;
    if (m_file == nullptr || m_totalLength == 0 || end > kMaxLength)
        return false;
    LoadMore(static_cast<uint32_t>(std::max<uint64_t>(end - m_validLength, m_chunkSize)));
    return end <= m_validLength;
}

bool CZR_BitReader::ReadLittle(int count, uint64_t& value)
{
    const uint64_t position = AlignedPosition();
    if (!Available(position, count))
        return false;
    value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | m_buffer[position + i];
    m_position = static_cast<uint32_t>(position + count);
    m_bitIndex = 0;
    return true;
}

void CZR_BitReader::Nop() {}

bool CZR_BitReader::Seek(uint32_t position)
{
    if (position > m_validLength && m_file != nullptr && m_totalLength != 0)
        LoadMore(position - m_validLength);
    if (position > m_validLength)
        return false;
    m_position = position;
    return true;
}

bool CZR_BitReader::Skip(uint32_t count)
{
    const uint64_t target = uint64_t(m_position) + count;
    return target <= kMaxLength && Seek(static_cast<uint32_t>(target));
}

CZR_ReaderBytes CZR_BitReader::ReadBytes(uint32_t count, uint32_t* outLength, bool zeroTerminate)
{
    if (outLength)
        *outLength = 0;
    if (count == 0)
        return nullptr;
    const uint64_t position = AlignedPosition();
    const uint64_t end = std::min<uint64_t>(position + count, kMaxLength);
    if (end > m_validLength && m_file != nullptr)
        LoadMore(static_cast<uint32_t>(end - m_validLength));
    const uint64_t available = m_validLength > position ? m_validLength - position : 0;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, available));
    if (n == 0)
        return nullptr;
    CZR_ReaderBytes bytes(static_cast<uint8_t*>(std::malloc(size_t(n) + (zeroTerminate ? 1 : 0))));
    if (!bytes)
        return nullptr;
    std::memcpy(bytes.get(), m_buffer + position, n);
    if (zeroTerminate)
        bytes[n] = 0;
    m_position = static_cast<uint32_t>(position + n);
    m_bitIndex = 0;
    if (outLength)
        *outLength = n;
    return bytes;
}

CZR_ReaderBytes CZR_BitReader::DetachBuffer(uint32_t* outLength)
{
    if (outLength)
        *outLength = 0;
    CZR_ReaderBytes bytes;
    if (m_buffer != nullptr) {
        if (m_ownsBuffer) {
            bytes.reset(m_buffer);
            m_buffer = nullptr;
            m_ownsBuffer = false;
        } else {
            // The caller keeps its own buffer; hand out a copy it can free.
            bytes.reset(static_cast<uint8_t*>(std::malloc(std::max<uint32_t>(m_validLength, 1))));
            if (bytes && m_validLength > 0)
                std::memcpy(bytes.get(), m_buffer, m_validLength);
        }
        if (bytes && outLength)
            *outLength = m_validLength;
    }
    Reset();
    return bytes;
}

void CZR_BitReader::AlignToByte()
{
    if (m_bitIndex > 0 && m_position < kMaxLength) {
        ++m_position;
        m_bitIndex = 0;
    }
}

uint32_t CZR_BitReader::ReadBits(int count, bool isSigned)
{
    if (count < 1 || count > 32)
        return 0;
    // Every bit must be there before any is taken, so a short read leaves nothing half done.
    const uint64_t bytesSpanned = (uint64_t(m_bitIndex) + count + 7) / 8;
    if (!Available(m_position, bytesSpanned))
        return 0;
    uint32_t result = 0;
    for (int i = 0; i < count; ++i) {
        if (m_bitIndex > 7)
            AlignToByte();
        const uint32_t bit = (m_buffer[m_position] >> (7 - m_bitIndex)) & 1u;
        ++m_bitIndex;
        result |= bit << (count - 1 - i);
    }
    if (isSigned && count < 32 && ((result >> (count - 1)) & 1u))
        result |= ~0u << count;
    return result;
}

uint8_t CZR_BitReader::PeekByte()
{
    const uint64_t position = AlignedPosition();
    return Available(position, 1) ? m_buffer[position] : 0;
}

uint8_t CZR_BitReader::ReadByte()
{
    uint64_t value = 0;
    return ReadLittle(1, value) ? static_cast<uint8_t>(value) : 0;
}

bool CZR_BitReader::ReadCounted(uint32_t length, WideStringBuffer& text)
{
    uint32_t got = 0;
    CZR_ReaderBytes bytes = ReadBytes(length, &got, false);
    const char* chars = reinterpret_cast<const char*>(bytes.get());
    const size_t used = chars ? strnlen(chars, got) : 0;
    return text.Assign(Utf8ToUtf16(std::string_view(chars ? chars : "", used)).c_str());
}

uint16_t CZR_BitReader::ReadStringLen16(WideStringBuffer& text)
{
    const uint16_t length = ReadUInt16();
    ReadCounted(length, text);
    return length;
}

uint8_t CZR_BitReader::ReadStringLen8(WideStringBuffer& text)
{
    const uint8_t length = ReadByte();
    ReadCounted(length, text);
    return length;
}

void CZR_BitReader::CloseFile()
{
    if (m_file != nullptr && !m_fileBorrowed)
        std::fclose(m_file);
    m_file = nullptr;
    m_fileBorrowed = false;
}

bool CZR_BitReader::OpenBuffer(uint8_t* data, uint32_t length, uint32_t flags)
{
    Reset();
    m_flags = flags;
    if (data == nullptr)
        return length == 0;
    if (flags & FlagCopyBuffer) {
        m_buffer = static_cast<uint8_t*>(std::malloc(std::max<uint32_t>(length, 1)));
        if (m_buffer == nullptr)
            return false;
        std::memcpy(m_buffer, data, length);
        m_ownsBuffer = true;
    } else {
        m_buffer = data;
        m_ownsBuffer = (flags & FlagBorrowed) == 0;
    }
    m_capacity = length;
    m_validLength = length;
    return true;
}

bool CZR_BitReader::OpenFileHandle(FILE* stream, uint32_t length, uint32_t flags)
{
    Reset();
    m_flags = flags;
    if (stream == nullptr)
        return false;
    m_file = stream;
    m_fileBorrowed = true;
    m_totalLength = length;
    ReadFromFile((flags & FlagLoadWhole) ? length : std::min(m_chunkSize, length));
    return true;
}

bool CZR_BitReader::OpenFile(const FilePath& path, uint32_t flags)
{
    Reset();
    m_flags = flags;
    if (path.IsEmpty())
        return false;
    FILE* file = path.OpenFile(u"rb");
    if (file == nullptr)
        return false;
    nubo::system::FileStatus info;
    if (nubo::system::GetStreamStatus(file, info) != 0 || !info.regular || info.size > kMaxLength) {
        std::fclose(file);
        return false;
    }
    m_file = file;
    m_fileBorrowed = false;
    m_totalLength = static_cast<uint32_t>(info.size);
    if (flags & FlagLoadWhole) {
        ReadFromFile(m_totalLength);
        CloseFile();
        m_totalLength = 0;
    } else {
        ReadFromFile(std::min(m_chunkSize, m_totalLength));
    }
    return true;
}

bool CZR_BitReader::AppendBytes(const uint8_t* data, uint32_t count)
{
    if (count == 0)
        return true;
    if (data == nullptr || uint64_t(m_validLength) + count > kMaxLength)
        return false;
    const uint32_t spare = m_ownsBuffer ? m_capacity - m_validLength : 0;
    if (spare < count && !Grow(count - spare))
        return false;
    std::memcpy(m_buffer + m_validLength, data, count);
    m_validLength += count;
    return true;
}

uint32_t CZR_BitReader::LoadMore(uint32_t count)
{
    return ReadFromFile(count);
}

uint32_t CZR_BitReader::LoadNextChunk()
{
    return LoadMore(m_chunkSize);
}

uint32_t CZR_BitReaderLittleEndian::ReadUInt32()
{
    uint64_t value = 0;
    return ReadLittle(4, value) ? static_cast<uint32_t>(value) : 0;
}

uint16_t CZR_BitReaderLittleEndian::ReadUInt16()
{
    uint64_t value = 0;
    return ReadLittle(2, value) ? static_cast<uint16_t>(value) : 0;
}

float CZR_BitReaderLittleEndian::ReadFloat()
{
    uint64_t value = 0;
    if (!ReadLittle(4, value))
        return 0.0f;
    const uint32_t bits = static_cast<uint32_t>(value);
    float result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

double CZR_BitReaderLittleEndian::ReadDouble()
{
    uint64_t value = 0;
    if (!ReadLittle(8, value))
        return 0.0;
    double result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}
