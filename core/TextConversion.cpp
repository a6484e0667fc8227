/*
 * Converts whole texts by walking them one character or unit at a time and appending to a fresh
 * string. UTF-8 input goes through one strict decoder, which the validity test and the conversion
 * to UTF-16 share, so they agree on what counts as bad input. Windows-1252 goes through a table
 * built on first use: forward it is an index, backward a search. The length and comparison helpers
 * take a null pointer as an empty text.
 */
#include "core/TextConversion.h"

#include <iconv.h>

#include <array>
#include <mutex>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Expects a code point up to 0x10FFFF, which DecodeUtf8Char guarantees. Above 0xFFFF it takes two
// units: U+1F600 less 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Windows-1252 to UTF-16, one entry per byte, filled once through iconv. The five bytes the code
// page leaves undefined map to the C1 control of the same value, as the Windows converter does.
const std::array<char16_t, 256>& AnsiTable()
{
    static std::array<char16_t, 256> table;
    static std::once_flag once;
    std::call_once(once, [] {
        // Start as the identity, so a byte iconv refuses, or the whole upper half when no
        // converter opens, keeps its own value.
        for (int b = 0; b < 256; ++b)
            table[b] = static_cast<char16_t>(b);
        iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1252");
        if (cd == reinterpret_cast<iconv_t>(-1))
            cd = iconv_open("UTF-16LE", "CP1252");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return;
        for (int b = 0x80; b < 0x100; ++b) {
            char in = static_cast<char>(b);
            unsigned char out[4] = {};
            char* inp = &in;
            char* outp = reinterpret_cast<char*>(out);
            size_t inLeft = 1, outLeft = sizeof(out);
            // Puts the converter back in its initial state, so a refused byte cannot affect the
            // next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Two bytes left of four means exactly one UTF-16 unit was written; 0x80 gives AC 20,
            // read low byte first as 0x20AC.
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) && outLeft == 2)
                table[b] = static_cast<char16_t>(out[0] | (out[1] << 8));
        }
        iconv_close(cd);
    });
    return table;
}

} // namespace

// pos must be below the size, as the first byte is read unchecked. On false cp may hold a partial
// value and must not be used.
bool DecodeUtf8Char(std::string_view s, size_t& pos, char32_t& cp)
{
    const size_t n = s.size();
    const size_t i = pos;
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        cp = c;
        ++pos;
        return true;
    }
    int extra;
    char32_t minimum;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
        minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
        minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return false;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
        if (j >= n || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
            ok = false;
            break;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80.
    if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        // A sequence cut short stops before the byte that broke it: in E2 82 41 the two bad bytes
        // are skipped and the 41 is read next as a letter. pos advances in either case, so the
        // callers' loops end.
        pos = ok ? j : std::max(j, i + 1);
        return false;
    }
    pos = j;
    return true;
}

bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    char32_t cp;
    while (i < s.size())
        if (!DecodeUtf8Char(s, i, cp))
            return false;
    return true;
}

std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp;
        if (DecodeUtf8Char(s, i, cp))
            AppendUtf16(out, cp);
        else
            out.push_back(kReplacement);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement; // a lone surrogate has no UTF-8 form
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string AnsiToUtf16(std::string_view s)
{
    const auto& table = AnsiTable();
    std::u16string out;
    out.reserve(s.size());
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    for (char c : s)
        out.push_back(table[static_cast<unsigned char>(c)]);
    return out;
}

std::string Utf16ToAnsi(std::u16string_view s)
{
    const auto& table = AnsiTable();
    std::string out;
    out.reserve(s.size());
    for (char16_t u : s) {
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        char found = '?';
        // Only the upper half is searched. A character above 0xFFFF arrives as two surrogates and
        // so becomes two question marks.
        for (int b = 0x80; b < 0x100; ++b) {
            if (table[b] == u) {
                found = static_cast<char>(b);
                break;
            }
        }
        out.push_back(found);
    }
    return out;
}

size_t WideLength(const char16_t* text)
{
    if (!text)
        return 0;
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

int WideCompareNoCase(const char16_t* a, const char16_t* b)
{
    static const char16_t empty[1] = {0};
    if (!a)
        a = empty;
    if (!b)
        b = empty;
    for (;; ++a, ++b) {
        char16_t ca = (*a >= 'A' && *a <= 'Z') ? *a + 32 : *a;
        char16_t cb = (*b >= 'A' && *b <= 'Z') ? *b + 32 : *b;
        if (ca != cb || ca == 0)
            return static_cast<int>(ca) - static_cast<int>(cb);
    }
}

// For ASCII only: bytes are widened one by one with no decoding.
std::u16string WideFromAscii(std::string_view ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}
