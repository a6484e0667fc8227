/*
 * Converts between typed values and the raw bytes of a settings key. Readers go through Query and
 * writers through Write, which both record the store's result code; the readers then check the
 * size or decode the text, and may replace that code with a more exact one. Numbers are put
 * together byte by byte with shifts, so the stored form does not depend on the machine's byte
 * order.
 */
#include "core/RegistryKey.h"

#include "core/WideStringBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

using namespace nubo::reg;

namespace {

// Values are little-endian in the store whatever the machine is, as they were on Windows.
template <typename T> void PutLittleEndian(uint8_t* out, T value)
{
    // The lowest byte goes first: the 32-bit value 0x01020304 is stored as 04 03 02 01.
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

template <typename T> T GetLittleEndian(const uint8_t* in)
{
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(in[i]) << (8 * i);
    return value;
}

// The text of a string value: its UTF-16 units up to the first zero. A REG_MULTI_SZ value gives
// each of its parts followed by CR LF, ending at the first empty part. Any odd last byte is ignored.
std::u16string DecodeText(uint32_t type, const std::vector<uint8_t>& data)
{
    size_t units = data.size() / 2;
    std::u16string text;
    if (type != REG_MULTI_SZ) {
        for (size_t i = 0; i < units; ++i) {
            char16_t c = GetLittleEndian<char16_t>(&data[i * 2]);
            if (c == 0)
                break;
            text.push_back(c);
        }
        return text;
    }
    size_t i = 0;
    // Parts "ab" and "cd", stored as ab, zero, cd, zero, zero, give "ab", CR LF, "cd", CR LF. The
    // second zero in a row leaves the text at its start length, which ends the loop. A last part
    // without a terminator still gets its CR LF.
    while (i < units) {
        size_t start = text.size();
        for (; i < units; ++i) {
            char16_t c = GetLittleEndian<char16_t>(&data[i * 2]);
            if (c == 0)
                break;
            text.push_back(c);
        }
        if (text.size() == start)
            break;
        text.append(u"\r\n");
        ++i; // past the part's terminator
    }
    return text;
}

} // namespace

bool CZR_RegistryKey::Create(Root root, const char16_t* subKey, uint32_t access)
{
    m_lastResult = Key::Create(root, subKey, access, m_key);
    return m_lastResult == ERROR_SUCCESS;
}

bool CZR_RegistryKey::Create(const std::shared_ptr<Store>& store, Root root, const char16_t* subKey, uint32_t access)
{
    m_lastResult = Key::Create(store, root, subKey, access, m_key);
    return m_lastResult == ERROR_SUCCESS;
}

bool CZR_RegistryKey::CreateSettingsKey(uint32_t access)
{
    return Create(Root::CurrentUser, kNuboSettingsKeyPath, access);
}

int32_t CZR_RegistryKey::Close()
{
    // Returning early leaves the last result alone, so the code of an earlier failure can still be
    // read after a needless Close.
    if (!m_key.IsOpen())
        return ERROR_SUCCESS;
    m_lastResult = m_key.Close();
    return m_lastResult;
}

bool CZR_RegistryKey::Query(const char16_t* name, uint32_t& type, std::vector<uint8_t>& data)
{
    m_lastResult = m_key.QueryValue(name, type, data);
    return m_lastResult == ERROR_SUCCESS;
}

bool CZR_RegistryKey::Write(const char16_t* name, uint32_t type, const void* data, uint32_t size)
{
    m_lastResult = m_key.SetValue(name, type, data, size);
    return m_lastResult == ERROR_SUCCESS;
}

// The stored kind is not compared, only the size, so an 8-byte value can be read as a number or a
// double whether it was written as REG_QWORD or REG_BINARY.
template <typename T> bool CZR_RegistryKey::ReadFixed(const char16_t* name, T& out)
{
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!Query(name, type, data))
        return false;
    // For a 4-byte read, a value of 8 bytes gives ERROR_MORE_DATA and one of 2 bytes gives
    // ERROR_INVALID_DATA; out is untouched in both cases.
    if (data.size() != sizeof(T)) {
        // Larger than the area, as the system reports it; a smaller value would leave bytes unset.
        m_lastResult = data.size() > sizeof(T) ? ERROR_MORE_DATA : ERROR_INVALID_DATA;
        return false;
    }
    out = GetLittleEndian<T>(data.data());
    return true;
}

bool CZR_RegistryKey::ReadDword(const char16_t* name, uint32_t& out)
{
    return ReadFixed(name, out);
}

bool CZR_RegistryKey::ReadDword(const char16_t* name, int32_t& out)
{
    uint32_t value = 0;
    if (!ReadFixed(name, value))
        return false;
    // The bits are read unsigned and then reinterpreted, so a stored 0xFFFFFFFF comes back as -1.
    out = static_cast<int32_t>(value);
    return true;
}

bool CZR_RegistryKey::ReadQword(const char16_t* name, uint64_t& out)
{
    return ReadFixed(name, out);
}

bool CZR_RegistryKey::ReadBool(const char16_t* name, bool& out)
{
    // A flag takes a full 4-byte value; a one-byte value fails the size check, and any nonzero
    // number counts as true.
    uint32_t value = 0;
    if (!ReadDword(name, value))
        return false;
    out = value != 0;
    return true;
}

bool CZR_RegistryKey::ReadDouble(const char16_t* name, double& out)
{
    uint64_t bits = 0;
    if (!ReadFixed(name, bits))
        return false;
    out = std::bit_cast<double>(bits);
    return true;
}

std::unique_ptr<uint8_t[]> CZR_RegistryKey::ReadBinary(const char16_t* name, uint32_t& size)
{
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!Query(name, type, data))
        return nullptr;
    // An empty value still gives an (empty) array, so the caller can tell it from a missing one.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[data.size()]);
    std::copy(data.begin(), data.end(), bytes.get());
    size = static_cast<uint32_t>(data.size());
    return bytes;
}

bool CZR_RegistryKey::ReadString(const char16_t* name, WideStringBuffer& out)
{
    uint32_t type = 0;
    std::vector<uint8_t> data;
    // A value with no bytes at all counts as unreadable although the last result says success. An
    // empty text saved by WriteString has its two terminator bytes and is read as a valid empty
    // string.
    if (!Query(name, type, data) || data.empty())
        return false;
    std::u16string text = DecodeText(type, data);
    if (type == REG_MULTI_SZ)
        out.Append(text.c_str());
    else
        out.Assign(text.c_str());
    return true;
}

bool CZR_RegistryKey::ReadStringBuffer(const char16_t* name, char16_t* array, size_t arrayUnits)
{
    if (!array || arrayUnits == 0) {
        m_lastResult = ERROR_INVALID_PARAMETER;
        return false;
    }
    // Done before the query, so after a failed read the caller finds an empty string here;
    // ReadString, in contrast, leaves its buffer as it was.
    array[0] = 0;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!Query(name, type, data) || data.empty())
        return false;
    std::u16string text = DecodeText(type, data);
    // One unit is held back for the terminator: a text of 300 units read into an array of 260 is
    // cut to 259.
    size_t count = std::min(text.size(), arrayUnits - 1);
    std::copy_n(text.data(), count, array);
    array[count] = 0;
    // Still a success for the caller; only the last result tells that the text was cut.
    if (count < text.size())
        m_lastResult = ERROR_MORE_DATA;
    return true;
}

bool CZR_RegistryKey::WriteString(const char16_t* name, const char16_t* text)
{
    std::u16string_view view(text ? text : u"");
    // The byte count, two for each unit plus two for the terminator, must fit in 32 bits. The
    // longest text let through has 2147483646 units and takes 4294967294 bytes.
    if (view.size() >= std::numeric_limits<uint32_t>::max() / 2) {
        m_lastResult = ERROR_INVALID_PARAMETER;
        return false;
    }
    // The vector starts zero-filled, so its last two bytes already form the terminator: "ab"
    // becomes 61 00 62 00 00 00.
    std::vector<uint8_t> data((view.size() + 1) * 2);
    for (size_t i = 0; i < view.size(); ++i)
        PutLittleEndian(&data[i * 2], view[i]);
    return Write(name, REG_SZ, data.data(), static_cast<uint32_t>(data.size()));
}

bool CZR_RegistryKey::WriteDword(const char16_t* name, uint32_t value)
{
    uint8_t data[4];
    PutLittleEndian(data, value);
    return Write(name, REG_DWORD, data, sizeof data);
}

bool CZR_RegistryKey::WriteDouble(const char16_t* name, double value)
{
    uint8_t data[8];
    // The double's bit pattern is written as an integer, so ReadDouble returns exactly the same
    // value: 1.0 is 0x3FF0000000000000 and ends in the bytes F0 3F.
    PutLittleEndian(data, std::bit_cast<uint64_t>(value));
    return Write(name, REG_BINARY, data, sizeof data);
}

bool CZR_RegistryKey::WriteBinary(const char16_t* name, const void* data, uint32_t size)
{
    return Write(name, REG_BINARY, data, size);
}

bool CZR_RegistryKey::WriteQword(const char16_t* name, uint64_t value)
{
    uint8_t data[8];
    PutLittleEndian(data, value);
    return Write(name, REG_QWORD, data, sizeof data);
}
