#include "ui/framework/MessageText.h"

#include "core/TextConversion.h"

#include <cstdlib>
#include <string_view>

namespace {

// Widths and precisions beyond this are not a real format: no message is that wide.
constexpr long kMaxFieldWidth = 1024;

bool IsFlag(char16_t c)
{
    return c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsInteger(const MessageArgument& a)
{
    return a.GetKind() == MessageArgument::Kind::Signed || a.GetKind() == MessageArgument::Kind::Unsigned;
}

// Reads a number of digits or a '*' (which takes an integer argument). False when the field is
// out of bounds or the '*' has no integer to take.
bool ReadField(std::u16string_view format, size_t& i, const std::vector<MessageArgument>& arguments, size_t& next,
               std::u16string& spec, bool allowNegative)
{
    if (i < format.size() && format[i] == u'*') {
        ++i;
        if (next >= arguments.size() || !IsInteger(arguments[next]))
            return false;
        long long value = arguments[next++].GetSigned();
        if (value < 0) {
            if (!allowNegative)
                value = 0;
            else {
                spec += u'-';
                value = -value;
            }
        }
        if (value > kMaxFieldWidth)
            return false;
        for (char c : std::to_string(value))
            spec += static_cast<char16_t>(c);
        return true;
    }
    long value = 0;
    while (i < format.size() && IsDigit(format[i])) {
        value = value * 10 + (format[i] - u'0');
        if (value > kMaxFieldWidth)
            return false;
        spec += format[i++];
    }
    return true;
}

} // namespace

MessageArgument::MessageArgument(const char* text) : m_kind(Kind::Text), m_text(text ? Utf8ToUtf16(text) : u"") {}

bool FormatMessageText(const char16_t* format, const std::vector<MessageArgument>& arguments, std::u16string& out)
{
    out.clear();
    if (!format)
        return arguments.empty();
    const std::u16string_view f(format);
    std::u16string result;
    size_t next = 0;
    auto asItStands = [&]() {
        out.assign(f);
        return false;
    };
    for (size_t i = 0; i < f.size();) {
        if (f[i] != u'%') {
            result += f[i++];
            continue;
        }
        ++i;
        if (i < f.size() && f[i] == u'%') {
            result += u'%';
            ++i;
            continue;
        }
        std::u16string spec = u"%";
        while (i < f.size() && IsFlag(f[i]))
            spec += f[i++];
        if (!ReadField(f, i, arguments, next, spec, true))
            return asItStands();
        if (i < f.size() && f[i] == u'.') {
            spec += f[i++];
            if (!ReadField(f, i, arguments, next, spec, false))
                return asItStands();
        }
        // Length modifiers say nothing here: the argument knows its own type.
        while (i < f.size() && (f[i] == u'h' || f[i] == u'l' || f[i] == u'z' || f[i] == u'L'))
            ++i;
        if (f.substr(i, 3) == u"I64")
            i += 3;
        if (i >= f.size() || next >= arguments.size())
            return asItStands();
        const char16_t conversion = f[i++];
        const MessageArgument& argument = arguments[next++];
        WideStringBuffer piece;
        switch (conversion) {
        case u'd':
        case u'i':
            if (!IsInteger(argument))
                return asItStands();
            piece.Format((spec + u"lld").c_str(), argument.GetSigned());
            break;
        case u'u':
        case u'x':
        case u'X':
        case u'o':
            if (!IsInteger(argument))
                return asItStands();
            piece.Format((spec + u"ll" + conversion).c_str(), argument.GetUnsigned());
            break;
        case u'c':
        case u'C':
            if (!IsInteger(argument))
                return asItStands();
            piece.Format((spec + u"c").c_str(), static_cast<int>(argument.GetUnsigned() & 0xFFFF));
            break;
        case u's':
        case u'S':
            if (argument.GetKind() != MessageArgument::Kind::Text)
                return asItStands();
            piece.Format((spec + u"s").c_str(), argument.GetText().c_str());
            break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            if (argument.GetKind() != MessageArgument::Kind::Real)
                return asItStands();
            piece.Format((spec + conversion).c_str(), argument.GetReal());
            break;
        default:
            return asItStands();
        }
        result += piece.ToWString();
    }
    if (next != arguments.size())
        return asItStands();
    out = std::move(result);
    return true;
}
