/*
 * Keeps a zero-terminated UTF-16 text in an array the object owns, and a list of such texts.
 * Converted, formatted, joined or loaded content is built in a temporary first and then copied in
 * through Assign, which sizes the array through Reserve; AppendRaw and the moves handle the array
 * directly. Null text pointers are accepted and mean either no change or an empty text, depending
 * on the method. Formatting is done by a printf of its own, which lays out texts itself and hands
 * numbers to the C library under the C locale.
 */
#include "core/WideStringBuffer.h"

#include "core/Resources.h"
#include "core/TextConversion.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <ostream>

namespace {

// Numbers are formatted in the C locale whatever the process locale is.
locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

// Width counts UTF-16 units and is a minimum: "ab" in width 5 gets three spaces before it, or
// after it when left is set, and a longer piece goes in whole.
void PadInto(std::u16string& out, std::u16string_view piece, int width, bool left)
{
    int pad = width > static_cast<int>(piece.size()) ? width - static_cast<int>(piece.size()) : 0;
    if (!left)
        out.append(pad, u' ');
    out.append(piece);
    if (left)
        out.append(pad, u' ');
}

// The wide printf the program assumes: "%s" and "%ls" take char16_t texts, "%hs" and "%S" narrow
// UTF-8 texts, "%c" a wide character; numbers follow C printf in the C locale.
void FormatInto(std::u16string& out, const char16_t* f, va_list args)
{
    while (*f) {
        if (*f != u'%') {
            out.push_back(*f++);
            continue;
        }
        ++f;
        if (*f == u'%') {
            out.push_back(u'%');
            ++f;
            continue;
        }
        // spec rebuilds the conversion for snprintf, while left, width and precision hold the same
        // settings for the text conversions. The length modifier stays out of spec until the
        // argument's type is chosen.
        std::string spec = "%";
        bool left = false;
        while (*f == u'-' || *f == u'+' || *f == u' ' || *f == u'#' || *f == u'0') {
            if (*f == u'-')
                left = true;
            spec.push_back(static_cast<char>(*f++));
        }
        int width = 0;
        if (*f == u'*') {
            // A star's value is written into spec as digits, so snprintf later needs the value
            // alone. A negative width means left alignment: "%*d" with -5 becomes "%-5d".
            width = va_arg(args, int);
            if (width < 0) {
                left = true;
                width = -width;
                spec.push_back('-');
            }
            spec += std::to_string(width);
            ++f;
        } else {
            while (*f >= u'0' && *f <= u'9') {
                width = width * 10 + (*f - u'0');
                spec.push_back(static_cast<char>(*f++));
            }
        }
        int precision = -1;
        if (*f == u'.') {
            spec.push_back('.');
            ++f;
            precision = 0;
            if (*f == u'*') {
                precision = va_arg(args, int);
                spec += std::to_string(precision < 0 ? 0 : precision);
                ++f;
            } else {
                while (*f >= u'0' && *f <= u'9') {
                    precision = precision * 10 + (*f - u'0');
                    spec.push_back(static_cast<char>(*f++));
                }
            }
        }
        enum { kNone, kShort, kLong, kLongLong, kSize } length = kNone;
        if (*f == u'h') {
            length = kShort;
            ++f;
            if (*f == u'h')
                ++f;
        } else if (*f == u'l') {
            length = kLong;
            ++f;
            if (*f == u'l') {
                length = kLongLong;
                ++f;
            }
        } else if (*f == u'z') {
            length = kSize;
            ++f;
        } else if (f[0] == u'I' && f[1] == u'6' && f[2] == u'4') {
            // The Windows spelling of a 64-bit integer; "%I64d" reaches snprintf as "%lld".
            length = kLongLong;
            f += 3;
        }
        const char16_t conv = *f;
        // The format ended inside a conversion: nothing is written for it and no value is read.
        if (!conv)
            break;
        ++f;
        switch (conv) {
        case u's':
        case u'S': {
            std::u16string text;
            // Plain "%S" and "%hs" are narrow; an l makes either letter wide.
            const bool narrow = (conv == u'S' && length != kLong) || (conv == u's' && length == kShort);
            if (narrow) {
                const char* s = va_arg(args, const char*);
                text = Utf8ToUtf16(s ? s : "(null)");
            } else {
                const char16_t* s = va_arg(args, const char16_t*);
                text = s ? std::u16string(s) : u"(null)";
            }
            // The cut comes after the text was read to its terminator, so a terminator is needed
            // even with "%.3s". The precision counts UTF-16 units.
            if (precision >= 0 && static_cast<size_t>(precision) < text.size())
                text.resize(precision);
            PadInto(out, text, width, left);
            break;
        }
        case u'c':
        case u'C': {
            char16_t c = static_cast<char16_t>(va_arg(args, int));
            // With h the value is a Windows-1252 byte, so it goes through the code page table.
            if (length == kShort)
                c = AnsiToUtf16(std::string(1, static_cast<char>(c)))[0];
            PadInto(out, std::u16string_view(&c, 1), width, left);
            break;
        }
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            char buf[128];
            // uselocale changes the calling thread only; the old locale has to be put back before
            // leaving the case.
            locale_t old = uselocale(CLocale());
            const bool isSigned = conv == u'd' || conv == u'i';
            // The type named in va_arg must match what the caller passed: a wrong one could
            // misread this argument and those after it.
            if (length == kLongLong) {
                spec += "ll";
                spec.push_back(static_cast<char>(conv));
                if (isSigned)
                    snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, long long));
                else
                    snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, unsigned long long));
            } else if (length == kLong || length == kSize) {
                spec += "l";
                spec.push_back(static_cast<char>(conv));
                if (isSigned)
                    snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, long));
                else
                    snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, unsigned long));
            } else {
                if (length == kShort)
                    spec += "h";
                spec.push_back(static_cast<char>(conv));
                if (isSigned)
                    snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, int));
                else
                    snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, unsigned int));
            }
            uselocale(old);
            out.append(WideFromAscii(buf));
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A': {
            spec.push_back(static_cast<char>(conv));
            // Read once into a variable, because va_arg moves on and the value is formatted twice.
            const double v = va_arg(args, double);
            locale_t old = uselocale(CLocale());
            // The first call only measures, as the length has no small bound: 1e300 with "%f"
            // needs 308 characters. The size plus one in the second call lets snprintf write its
            // terminator over the string's own.
            int n = snprintf(nullptr, 0, spec.c_str(), v);
            std::string buf(n > 0 ? n : 0, '\0');
            if (n > 0)
                snprintf(buf.data(), buf.size() + 1, spec.c_str(), v);
            uselocale(old);
            out.append(WideFromAscii(buf));
            break;
        }
        case u'p': {
            char buf[64];
            snprintf(buf, sizeof buf, "%p", va_arg(args, void*));
            out.append(WideFromAscii(buf));
            break;
        }
        default:
            // Unknown conversion: keep it visible rather than guessing at the arguments.
            out.push_back(u'%');
            out.push_back(conv);
            break;
        }
    }
}

} // namespace

WideStringBuffer::WideStringBuffer()
{
    Reserve(1);
}

WideStringBuffer::WideStringBuffer(const char16_t* text)
{
    // Gives the object an empty text first, since Assign returns on null without allocating.
    Reserve(1);
    Assign(text);
}

WideStringBuffer::WideStringBuffer(const char* ansiText)
{
    Reserve(1);
    AssignAnsi(ansiText);
}

WideStringBuffer::WideStringBuffer(unsigned int stringTableId)
{
    Reserve(1);
    // A string the table does not hold leaves the text empty, which is what callers then show.
    (void)LoadResourceString(stringTableId);
}

WideStringBuffer::WideStringBuffer(const WideStringBuffer& other)
{
    if (other.m_text)
        Assign(other.m_text);
}

WideStringBuffer::WideStringBuffer(WideStringBuffer&& other) noexcept
    : m_text(other.m_text), m_capacity(other.m_capacity)
{
    other.m_text = nullptr;
    other.m_capacity = 0;
    // The source gets a new one-unit array, so it stays a usable empty text.
    other.Reserve(1);
}

WideStringBuffer& WideStringBuffer::operator=(const WideStringBuffer& other)
{
    if (this != &other)
        AssignString(other);
    return *this;
}

WideStringBuffer& WideStringBuffer::operator=(WideStringBuffer&& other) noexcept
{
    if (this != &other) {
        delete[] m_text;
        m_text = other.m_text;
        m_capacity = other.m_capacity;
        other.m_text = nullptr;
        other.m_capacity = 0;
        other.Reserve(1);
    }
    return *this;
}

WideStringBuffer::~WideStringBuffer()
{
    delete[] m_text;
    m_text = nullptr;
}

// Growing never keeps the old content: callers build the new text elsewhere first. The array
// never shrinks, so reassigning texts of similar length allocates once.
void WideStringBuffer::Reserve(uint32_t n)
{
    // n counts the terminator, so a text of 4 units asks for 5. With enough room the old text
    // stays in place for the caller to overwrite.
    if (m_text && m_capacity >= n)
        return;
    delete[] m_text;
    m_capacity = n > 0 ? n : 1;
    m_text = new char16_t[m_capacity];
    m_text[0] = 0;
}

uint32_t WideStringBuffer::Length() const
{
    return static_cast<uint32_t>(WideLength(m_text));
}

std::u16string WideStringBuffer::ToWString() const
{
    return m_text ? std::u16string(m_text) : std::u16string();
}

bool WideStringBuffer::Assign(const char16_t* text)
{
    if (!text)
        return false;
    const uint32_t len = static_cast<uint32_t>(WideLength(text));
    if (text == m_text)
        return true;
    // The source may live inside our own array (a suffix of it): copy it out before growing.
    if (m_text && text > m_text && text < m_text + m_capacity) {
        // Needed even when the array does not grow: source and target may then overlap, which
        // memcpy does not allow.
        std::u16string copy(text, len);
        Reserve(len + 1);
        std::memcpy(m_text, copy.data(), len * sizeof(char16_t));
    } else {
        Reserve(len + 1);
        std::memcpy(m_text, text, len * sizeof(char16_t));
    }
    m_text[len] = 0;
    return true;
}

bool WideStringBuffer::AssignString(const WideStringBuffer& other)
{
    return other.m_text ? Assign(other.m_text) : false;
}

bool WideStringBuffer::AssignAnsi(const char* text)
{
    // Null leaves the text as it was, unlike AssignUtf8, which empties it for a null or empty text
    // and returns false.
    if (!text)
        return false;
    return Assign(AnsiToUtf16(text).c_str());
}

bool WideStringBuffer::AssignUtf8(const char* text)
{
    if (!text || !*text) {
        Assign(u"");
        return false;
    }
    return Assign(Utf8ToUtf16(text).c_str());
}

bool WideStringBuffer::Format(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool ok = FormatV(format, args);
    va_end(args);
    return ok;
}

bool WideStringBuffer::FormatV(const char16_t* format, va_list args)
{
    if (!format)
        return false;
    std::u16string out;
    // The copy is walked so that the caller's args stay unread and can be used again.
    va_list copy;
    va_copy(copy, args);
    FormatInto(out, format, copy);
    va_end(copy);
    // Stored only now, so the arguments may point into this buffer's own text.
    return Assign(out.c_str());
}

bool WideStringBuffer::Append(const char16_t* text)
{
    // Joined in a separate string, so appending the buffer to itself works. A null text adds
    // nothing and still returns true.
    std::u16string joined = ToWString();
    if (text)
        joined.append(text);
    return Assign(joined.c_str());
}

bool WideStringBuffer::AppendString(const WideStringBuffer& other)
{
    return Append(other.m_text);
}

bool WideStringBuffer::AppendRaw(const char16_t* units, uint32_t count)
{
    if (!units)
        return false;
    // The units go in over the array's last unit, placed by capacity and not by the text's length:
    // capacity 4 plus 2 units gives an array of 6, with the units at 3 and 4 and a new terminator
    // at 5.
    const uint32_t used = (m_text && m_capacity > 0) ? m_capacity : 1;
    char16_t* grown = new char16_t[used + count];
    if (m_text)
        std::memcpy(grown, m_text, used * sizeof(char16_t));
    else
        grown[0] = 0;
    std::memcpy(grown + used - 1, units, count * sizeof(char16_t));
    grown[used + count - 1] = 0;
    // Freed after the copy, so units may point into the old array.
    delete[] m_text;
    m_text = grown;
    m_capacity = used + count;
    return true;
}

// The caller owns the array and frees it with delete[].
char* WideStringBuffer::ToUtf8() const
{
    const std::string s = ToUtf8String();
    char* out = new char[s.size() + 1];
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

std::string WideStringBuffer::ToUtf8String() const
{
    return m_text ? Utf16ToUtf8(m_text) : std::string();
}

bool WideStringBuffer::Equals(const char16_t* text, bool caseSensitive) const
{
    // Compared where it stands: element and keyword names are compared by the thousand.
    const char16_t* theirs = text ? text : u"";
    const char16_t* mine = m_text ? m_text : u"";
    if (caseSensitive) {
        // One walk that stops at the first difference, rather than measuring both texts first.
        while (*mine && *mine == *theirs) {
            ++mine;
            ++theirs;
        }
        return *mine == *theirs;
    }
    return WideCompareNoCase(mine, theirs) == 0;
}

bool WideStringBuffer::EqualsAnsi(const char* text) const
{
    // The code page keeps ASCII as it is: an ASCII text is compared without a converted copy.
    const char16_t* mine = m_text ? m_text : u"";
    for (const char* at = text ? text : "";; ++at, ++mine) {
        const auto unit = static_cast<unsigned char>(*at);
        if (unit >= 0x80)
            break;
        if (*mine != unit)
            return false;
        if (unit == 0)
            return true;
    }
    // Reached only by a byte from 0x80 up, so text is not null here. The comparison starts again
    // from the beginning with the converted text.
    const WideStringBuffer other(text);
    return std::u16string_view(m_text ? m_text : u"") == std::u16string_view(other.m_text);
}

void WideStringBuffer::MakeLower()
{
    if (!m_text)
        return;
    // Folds the same letters as WideCompareNoCase and leaves others, such as accented ones, alone.
    for (char16_t* p = m_text; *p; ++p) {
        if (*p >= u'A' && *p <= u'Z')
            *p = static_cast<char16_t>(*p + 32);
    }
}

void WideStringBuffer::ReplaceNonPrintable()
{
    if (!m_text)
        return;
    for (char16_t* p = m_text; *p; ++p) {
        // Keeps units 33 to 125: spaces, control characters, the tilde and all non-ASCII units
        // turn into underscores, so "a b~" becomes "a_b_". The length does not change.
        if (*p <= 32 || *p > 125)
            *p = u'_';
    }
}

bool WideStringBuffer::LoadResourceString(unsigned int id)
{
    std::u16string entry;
    if (!FindStringTableEntry(id, entry))
        return false;
    // Entries are read through a 256-unit area, so longer ones are cut at 255 units.
    if (entry.size() > 255)
        entry.resize(255);
    return Assign(entry.c_str());
}

void WideStringList::Add(const char16_t* text)
{
    // A null text adds an empty item rather than none.
    m_items.push_back(std::make_unique<WideStringBuffer>(text));
}

void WideStringList::AddBuffer(std::unique_ptr<WideStringBuffer> buffer)
{
    // Takes ownership; a null pointer adds no item.
    if (buffer)
        m_items.push_back(std::move(buffer));
}

void WideStringList::AppendCopies(const WideStringList& other)
{
    // Every item is copied into a buffer of its own, so the lists share nothing afterwards.
    for (const auto& item : other.m_items)
        m_items.push_back(std::make_unique<WideStringBuffer>(*item));
}

int WideStringList::IndexOf(const char16_t* text) const
{
    if (!text)
        return -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const char16_t* t = m_items[i]->GetText();
        // Exact, case-sensitive match; the first of several equal items wins.
        if (t && std::u16string_view(t) == std::u16string_view(text))
            return static_cast<int>(i);
    }
    return -1;
}

std::ostream& WideToUtf8(std::ostream& out, const char16_t* text)
{
    // Null and empty texts write nothing; the stream comes back for chaining.
    if (text && *text) {
        const std::string s = Utf16ToUtf8(text);
        out.write(s.data(), static_cast<std::streamsize>(s.size()));
    }
    return out;
}

std::string WideToNarrow(const std::u16string& text)
{
    return Utf16ToUtf8(text);
}

std::u16string NarrowToWide(const std::string& text)
{
    return Utf8ToUtf16(text);
}
