#pragma once
// Message texts formatted printf-style from typed arguments. The format is the program's (a
// string-table text); names, paths and other outside texts only ever travel as arguments. Each
// placeholder must meet an argument of its kind ("%d" an integer, "%s" a text, "%f" a number) and
// every argument must be used: a format that does not match its arguments is not formatted at all
// but shown as it stands, so a bad translation can never read memory it was not given.

#include "core/WideStringBuffer.h"

#include <string>
#include <type_traits>
#include <vector>

class MessageArgument {
public:
    enum class Kind { Signed, Unsigned, Real, Text };

    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    MessageArgument(T value) : m_kind(Kind::Signed), m_signed(value)
    {
    }
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_signed_v<T>, int> = 0>
    MessageArgument(T value) : m_kind(Kind::Unsigned), m_unsigned(value)
    {
    }
    template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    MessageArgument(T value) : m_kind(Kind::Real), m_real(static_cast<double>(value))
    {
    }
    // Texts; null stands for an empty text.
    MessageArgument(const char16_t* text) : m_kind(Kind::Text), m_text(text ? text : u"") {}
    MessageArgument(const std::u16string& text) : m_kind(Kind::Text), m_text(text) {}
    MessageArgument(const WideStringBuffer& text) : m_kind(Kind::Text), m_text(text.ToWString()) {}
    // UTF-8.
    MessageArgument(const char* text);

    Kind GetKind() const { return m_kind; }
    long long GetSigned() const { return m_kind == Kind::Unsigned ? static_cast<long long>(m_unsigned) : m_signed; }
    unsigned long long GetUnsigned() const
    {
        return m_kind == Kind::Signed ? static_cast<unsigned long long>(m_signed) : m_unsigned;
    }
    double GetReal() const { return m_real; }
    const std::u16string& GetText() const { return m_text; }

private:
    Kind m_kind;
    long long m_signed = 0;
    unsigned long long m_unsigned = 0;
    double m_real = 0.0;
    std::u16string m_text;
};

// The format with its placeholders filled. False, and out the format as it stands, when they do
// not match the arguments; a null format gives an empty text.
bool FormatMessageText(const char16_t* format, const std::vector<MessageArgument>& arguments, std::u16string& out);
