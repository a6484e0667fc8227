#include "formats/dxf/DxfGroupStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";
constexpr size_t kBinarySentinelSize = 22; // the text above and its terminating zero byte
// dxflib reads a line into a buffer of 1024 bytes; longer values are cut here instead.
constexpr size_t kMaxValueLength = 1000;

using Group = DxfGroup;

enum class ValueKind { Text, Real, Int16, Int32, Int64, Bool, Binary };

ValueKind KindOf(int code)
{
    if (code >= 10 && code <= 59)
        return ValueKind::Real;
    if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
        (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070))
        return ValueKind::Int16;
    if ((code >= 90 && code <= 99) || (code >= 420 && code <= 429) || (code >= 440 && code <= 459) || code == 1071)
        return ValueKind::Int32;
    if (code >= 160 && code <= 169)
        return ValueKind::Int64;
    if ((code >= 110 && code <= 149) || (code >= 210 && code <= 239) || (code >= 460 && code <= 469) ||
        (code >= 1010 && code <= 1059))
        return ValueKind::Real;
    if (code >= 290 && code <= 299)
        return ValueKind::Bool;
    if ((code >= 310 && code <= 319) || code == 1004)
        return ValueKind::Binary;
    return ValueKind::Text;
}

// Takes the decoded groups in file order and leaves out the bodies of the entities not read.
class GroupSink {
public:
    GroupSink(std::vector<Group>& groups, bool (*keepBody)(const std::string&)) : m_groups(groups), m_keepBody(keepBody)
    {
    }
    // Whether a group with this code would be left out (its value then need not be made).
    bool Skips(int code) const { return m_dropping && code != 0; }
    void Add(Group&& group)
    {
        if (Skips(group.code))
            return;
        if (group.code == 0) {
            const bool section = group.value == "SECTION";
            if (section || group.value == "ENDSEC")
                m_entities = false;
            m_dropping = m_entities && m_keepBody && !m_keepBody(group.value);
            m_sectionName = section;
        } else {
            if (m_sectionName && group.code == 2)
                m_entities = group.value == "ENTITIES" || group.value == "BLOCKS";
            m_sectionName = false;
        }
        m_groups.push_back(std::move(group));
    }

private:
    std::vector<Group>& m_groups;
    bool (*m_keepBody)(const std::string&);
    bool m_sectionName = false; // the last group opened a section: this one names it
    bool m_entities = false; // in a section of entities
    bool m_dropping = false; // in an entity whose body is not kept
};

template <typename T> bool Take(const uint8_t* bytes, size_t size, size_t& at, T& out)
{
    if (size - at < sizeof(T))
        return false;
    std::memcpy(&out, bytes + at, sizeof(T)); // the file is little-endian, as is every Linux target
    at += sizeof(T);
    return true;
}

// Whether a binary file writes its group codes in one byte, as release 12 and earlier do: the
// $ACADVER value names the release (AC1009 and below), and a file without it is taken to be that
// old, as other readers take it.
bool OneByteCodes(const uint8_t* bytes, size_t size)
{
    static const char kKey[] = "$ACADVER";
    const size_t window = std::min<size_t>(size, 1024);
    for (size_t at = kBinarySentinelSize; at + sizeof kKey + 8 <= window; ++at) {
        if (std::memcmp(bytes + at, kKey, sizeof kKey) != 0) // the key and its terminating zero
            continue;
        size_t value = at + sizeof kKey + 1; // past a one-byte code
        if (bytes[value] != 'A')
            ++value; // a two-byte code
        if (value + 6 > size)
            return true;
        return std::string(reinterpret_cast<const char*>(bytes + value), 6) <= "AC1009";
    }
    return true;
}

// The binary form: a group code (one byte before release 13, where 255 announces a two-byte code
// of extended data; two bytes since), then a value whose type the code decides. A file cut short
// keeps the groups read before the break.
void DecodeBinary(const uint8_t* bytes, size_t size, GroupSink& groups)
{
    const bool oneByte = OneByteCodes(bytes, size);
    size_t at = kBinarySentinelSize;
    char number[64];
    while (at < size) {
        int code = 0;
        if (oneByte) {
            uint8_t shortCode = 0;
            if (!Take(bytes, size, at, shortCode))
                return;
            code = shortCode;
            if (shortCode == 255) {
                int16_t longCode = 0;
                if (!Take(bytes, size, at, longCode))
                    return;
                code = longCode;
            }
        } else {
            uint16_t rawCode = 0;
            if (!Take(bytes, size, at, rawCode))
                return;
            code = static_cast<int16_t>(rawCode);
        }
        Group group{code, {}};
        switch (KindOf(code)) {
        case ValueKind::Text: {
            const void* end = std::memchr(bytes + at, 0, size - at);
            if (!end)
                return;
            const size_t length = static_cast<const uint8_t*>(end) - (bytes + at);
            group.value.assign(reinterpret_cast<const char*>(bytes + at), length);
            at += length + 1;
            break;
        }
        case ValueKind::Real: {
            double value = 0.0;
            if (!Take(bytes, size, at, value))
                return;
            std::snprintf(number, sizeof number, "%.17g", value);
            group.value = number;
            break;
        }
        case ValueKind::Int16: {
            int16_t value = 0;
            if (!Take(bytes, size, at, value))
                return;
            group.value = std::to_string(value);
            break;
        }
        case ValueKind::Int32: {
            int32_t value = 0;
            if (!Take(bytes, size, at, value))
                return;
            group.value = std::to_string(value);
            break;
        }
        case ValueKind::Int64: {
            int64_t value = 0;
            if (!Take(bytes, size, at, value))
                return;
            group.value = std::to_string(value);
            break;
        }
        case ValueKind::Bool: {
            uint8_t value = 0;
            if (!Take(bytes, size, at, value))
                return;
            group.value = std::to_string(value);
            break;
        }
        case ValueKind::Binary: {
            uint8_t length = 0;
            if (!Take(bytes, size, at, length) || size - at < length)
                return;
            static const char kHex[] = "0123456789ABCDEF";
            for (size_t i = 0; i < length; ++i) {
                group.value.push_back(kHex[bytes[at + i] >> 4]);
                group.value.push_back(kHex[bytes[at + i] & 15]);
            }
            at += length;
            break;
        }
        }
        const bool endOfFile = code == 0 && group.value == "EOF";
        groups.Add(std::move(group));
        if (endOfFile)
            return;
    }
}

// The line's text without the spaces, tabs and carriage return around it.
void Trim(const char*& begin, const char*& end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r'))
        --end;
}

bool ParseCode(const char* begin, const char* end, int& code)
{
    if (begin == end || end - begin > 6)
        return false;
    const char* at = begin;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+')
        ++at;
    if (at == end)
        return false;
    int value = 0;
    for (; at < end; ++at) {
        if (*at < '0' || *at > '9')
            return false;
        value = value * 10 + (*at - '0');
    }
    code = negative ? -value : value;
    return true;
}

// The ASCII form; false when a code line is not a number (the file is not DXF; badLine then
// names that line, from 1). A file cut short keeps the whole groups read before the break.
bool DecodeAscii(const uint8_t* bytes, size_t size, GroupSink& groups, size_t& badLine)
{
    size_t lineNumber = 0;
    const char* at = reinterpret_cast<const char*>(bytes);
    const char* const end = at + size;
    if (size >= 3 && std::memcmp(at, "\xEF\xBB\xBF", 3) == 0)
        at += 3;
    auto nextLine = [&](const char*& lineBegin, const char*& lineEnd) {
        if (at >= end)
            return false;
        const char* stop = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!stop)
            stop = end;
        lineBegin = at;
        lineEnd = stop;
        Trim(lineBegin, lineEnd);
        at = stop < end ? stop + 1 : end;
        ++lineNumber;
        return true;
    };
    const char *codeBegin, *codeEnd, *valueBegin, *valueEnd;
    while (nextLine(codeBegin, codeEnd)) {
        if (codeBegin == codeEnd && at >= end)
            break;
        int code = 0;
        if (!ParseCode(codeBegin, codeEnd, code)) {
            badLine = lineNumber;
            return false;
        }
        if (!nextLine(valueBegin, valueEnd))
            break;
        // Writers and transfers leave all kinds of bytes behind the end of the drawing.
        if (code == 0 && valueEnd - valueBegin == 3 && std::memcmp(valueBegin, "EOF", 3) == 0) {
            groups.Add(Group{code, "EOF"});
            break;
        }
        if (!groups.Skips(code))
            groups.Add(Group{code, std::string(valueBegin, valueEnd)});
    }
    return true;
}

// Whether a number's text reads as a finite value; only texts that could name an infinity or
// not-a-number, or overflow, are converted to tell.
bool FiniteText(const std::string& text)
{
    if (text.size() > 300)
        return std::isfinite(std::strtod(text.c_str(), nullptr));
    for (char c : text)
        if (c == 'e' || c == 'E' || c == 'n' || c == 'N' || c == 'i' || c == 'I')
            return std::isfinite(std::strtod(text.c_str(), nullptr));
    return true;
}

enum class Counted { None, LwPolyline, Spline, Leader, Hatch };

Counted CountedOf(const std::string& entity)
{
    if (entity == "LWPOLYLINE")
        return Counted::LwPolyline;
    if (entity == "SPLINE")
        return Counted::Spline;
    if (entity == "LEADER")
        return Counted::Leader;
    if (entity == "HATCH")
        return Counted::Hatch;
    return Counted::None;
}

// Counts dxflib sizes arrays from, by entity: vertices, knots, control and fit points, leader
// vertices, hatch loops, edges, knots and control points.
bool IsCountCode(Counted entity, int code)
{
    switch (entity) {
    case Counted::LwPolyline:
        return code == 90;
    case Counted::Spline:
        return code >= 72 && code <= 74;
    case Counted::Leader:
        return code == 76;
    case Counted::Hatch:
        return code == 91 || code == 93 || (code >= 95 && code <= 98);
    default:
        return false;
    }
}

} // namespace

bool ReadDxfGroups(const uint8_t* bytes, size_t size, std::vector<DxfGroup>& groups,
                   bool (*keepBody)(const std::string& kind), DxfRefusal* refusal)
{
    DxfRefusal unused;
    DxfRefusal& why = refusal ? *refusal : unused;
    why = DxfRefusal();
    groups.clear();
    if (!bytes) {
        why.cause = DxfRefusal::NoSection;
        return false;
    }
    GroupSink sink(groups, keepBody);
    size_t badLine = 0;
    if (size >= kBinarySentinelSize && std::memcmp(bytes, kBinarySentinel, kBinarySentinelSize) == 0)
        DecodeBinary(bytes, size, sink);
    else if (!DecodeAscii(bytes, size, sink, badLine)) {
        groups.clear();
        why.cause = DxfRefusal::NotGroups;
        why.line = badLine;
        return false;
    }

    // One pass: counts are checked, values cut to one line, and an entity that holds a number
    // that is not finite is left out whole (the groups kept so far fall back to its start).
    bool hasSection = false;
    const long long limit = static_cast<long long>(groups.size());
    Counted entity = Counted::None;
    size_t kept = 0;
    size_t entityStart = 0; // where the current entity's groups begin among those kept
    bool inEntity = false, skipping = false;
    for (size_t i = 0; i < groups.size(); ++i) {
        Group& group = groups[i];
        if (group.code == 0) {
            entity = CountedOf(group.value);
            const bool section = group.value == "SECTION";
            hasSection = hasSection || section;
            inEntity = !section;
            skipping = false;
            entityStart = kept;
        } else if (skipping) {
            continue;
        }
        if (IsCountCode(entity, group.code)) {
            const long long count = std::atoll(group.value.c_str());
            if (count < 0 || count > limit) {
                why.cause = DxfRefusal::Count;
                why.code = group.code;
                why.count = count;
                groups.clear();
                return false;
            }
        }
        if (inEntity && KindOf(group.code) == ValueKind::Real && !FiniteText(group.value)) {
            kept = entityStart;
            skipping = true;
            continue;
        }
        size_t length = 0;
        while (length < group.value.size() && length < kMaxValueLength && group.value[length] != '\0' &&
               group.value[length] != '\n' && group.value[length] != '\r')
            ++length;
        group.value.resize(length);
        if (kept != i)
            groups[kept] = std::move(group);
        ++kept;
    }
    if (!hasSection) {
        why.cause = DxfRefusal::NoSection;
        groups.clear();
        return false;
    }
    groups.resize(kept);
    return true;
}
