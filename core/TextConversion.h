#pragma once
// Conversions between UTF-16 and the narrow encodings the program meets: UTF-8 at file, network
// and library boundaries, and Windows-1252 (the "ANSI code page") for a few old interfaces.

#include <cstddef>
#include <string>
#include <string_view>

// Invalid input is replaced by U+FFFD, as the system converters do; they never fail.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// One character of UTF-8 starting at pos, which moves past it. False for a byte that starts no
// valid sequence (overlong forms and surrogates included); pos then moves past the bad bytes.
bool DecodeUtf8Char(std::string_view utf8, size_t& pos, char32_t& cp);
bool IsValidUtf8(std::string_view utf8);
std::u16string AnsiToUtf16(std::string_view ansi);
// Characters Windows-1252 cannot hold become '?'.
std::string Utf16ToAnsi(std::u16string_view utf16);

// Plain helpers over zero-terminated UTF-16.
size_t WideLength(const char16_t* text);
// Case-insensitive comparison folding ASCII letters only (the C locale's rule); <0, 0, >0.
int WideCompareNoCase(const char16_t* a, const char16_t* b);
std::u16string WideFromAscii(std::string_view ascii);
