#include "core/Base64.h"

#include <array>
#include <cstring>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of each base64 letter, -1 for everything else ('=' included).
constexpr std::array<int8_t, 256> MakeReverseTable()
{
    std::array<int8_t, 256> table{};
    for (auto& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr std::array<int8_t, 256> kReverse = MakeReverseTable();

// Collects groups of four sextets; the caller decides what to skip and where to stop.
class GroupDecoder {
public:
    explicit GroupDecoder(std::vector<uint8_t>& out) : m_out(out) {}

    void Add(int value)
    {
        m_group[m_count++] = value;
        if (m_count == 4) {
            Emit(4);
            m_count = 0;
        }
    }
    // Bytes that the sextets collected so far complete (a '=' or the end of the input).
    void Finish()
    {
        Emit(m_count);
        m_count = 0;
    }

private:
    void Emit(int sextets)
    {
        if (sextets >= 2)
            m_out.push_back(static_cast<uint8_t>((m_group[0] << 2) | (m_group[1] >> 4)));
        if (sextets >= 3)
            m_out.push_back(static_cast<uint8_t>(((m_group[1] & 0x0F) << 4) | (m_group[2] >> 2)));
        if (sextets >= 4)
            m_out.push_back(static_cast<uint8_t>(((m_group[2] & 0x03) << 6) | m_group[3]));
    }

    std::vector<uint8_t>& m_out;
    int m_group[4] = {};
    int m_count = 0;
};

} // namespace

bool CZR_Base64::Encode(const void* data, size_t length)
{
    if (data == nullptr)
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    m_bytes.clear();
    m_bytes.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
        m_bytes.push_back(kAlphabet[(v >> 18) & 63]);
        m_bytes.push_back(kAlphabet[(v >> 12) & 63]);
        m_bytes.push_back(kAlphabet[(v >> 6) & 63]);
        m_bytes.push_back(kAlphabet[v & 63]);
    }
    size_t rest = length - i;
    if (rest > 0) {
        uint32_t v = uint32_t(in[i]) << 16;
        if (rest == 2)
            v |= uint32_t(in[i + 1]) << 8;
        m_bytes.push_back(kAlphabet[(v >> 18) & 63]);
        m_bytes.push_back(kAlphabet[(v >> 12) & 63]);
        m_bytes.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        m_bytes.push_back('=');
    }
    return true;
}

bool CZR_Base64::Decode(const char* text, size_t length)
{
    if (text == nullptr)
        return false;
    m_bytes.clear();
    m_bytes.reserve(length / 4 * 3 + 3);
    GroupDecoder decoder(m_bytes);
    for (size_t i = 0; i < length; ++i) {
        auto c = static_cast<uint8_t>(text[i]);
        if (c == '=')
            break;
        int value = kReverse[c];
        // Line breaks and blanks are expected; other stray characters cannot be decoded
        // meaningfully and are passed over the same way.
        if (value >= 0)
            decoder.Add(value);
    }
    decoder.Finish();
    return true;
}

bool CZR_Base64::DecodeWide(const char16_t* text)
{
    if (text == nullptr)
        return false;
    m_bytes.clear();
    GroupDecoder decoder(m_bytes);
    bool ok = true;
    for (const char16_t* p = text; *p != 0; ++p) {
        if (*p == u'=')
            break;
        int value = *p < 0x80 ? kReverse[*p] : -1;
        if (value < 0) {
            ok = false;
            break;
        }
        decoder.Add(value);
    }
    decoder.Finish();
    return ok;
}

bool CZR_Base64::CopyToWide(char16_t* out, uint32_t capacity) const
{
    if (out == nullptr || capacity == 0)
        return false;
    if (m_bytes.size() + 1 > capacity) {
        out[0] = 0;
        return false;
    }
    for (size_t i = 0; i < m_bytes.size(); ++i)
        out[i] = m_bytes[i];
    out[m_bytes.size()] = 0;
    return true;
}

std::unique_ptr<char[]> CZR_Base64::ToNewString() const
{
    auto text = std::make_unique<char[]>(m_bytes.size() + 1);
    if (!m_bytes.empty())
        std::memcpy(text.get(), m_bytes.data(), m_bytes.size());
    text[m_bytes.size()] = 0;
    return text;
}

std::unique_ptr<uint8_t[]> Base64DecodeToNew(const char* text, size_t length, size_t* outLength)
{
    if (outLength)
        *outLength = 0;
    if (text == nullptr || length == 0)
        return nullptr;
    auto out = std::make_unique<uint8_t[]>(length + 1);
    size_t n = 0;
    int step = 0;
    uint8_t partial = 0;
    for (size_t i = 0; i < length; ++i) {
        int v = kReverse[static_cast<uint8_t>(text[i])];
        if (v < 0)
            continue;
        switch (step) {
        case 0:
            partial = static_cast<uint8_t>(v << 2);
            break;
        case 1:
            out[n++] = static_cast<uint8_t>(partial | (v >> 4));
            partial = static_cast<uint8_t>((v & 0x0F) << 4);
            break;
        case 2:
            out[n++] = static_cast<uint8_t>(partial | (v >> 2));
            partial = static_cast<uint8_t>((v & 0x03) << 6);
            break;
        default:
            out[n++] = static_cast<uint8_t>(partial | v);
            break;
        }
        step = (step + 1) & 3;
    }
    if (n == 0)
        return nullptr;
    out[n] = 0;
    if (outLength)
        *outLength = n;
    return out;
}
