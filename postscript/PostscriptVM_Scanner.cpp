#include "postscript/PostscriptVM_Scanner.h"

#include "postscript/PostscriptVM.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <locale.h>

namespace {

// The runtime library's white space: bytes 128 to 255 never are.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDelimiter(char c)
{
    switch (c) {
    case '(':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
        return true;
    default:
        return false;
    }
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

locale_t CLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

int32_t Saturate(long value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

PsObjectRef MakeMark(std::string_view text)
{
    return PsNew<CZR_PostscriptVM_Object_Mark>(text);
}

} // namespace

CZR_PostscriptVM_Scanner::CZR_PostscriptVM_Scanner(CZR_PostscriptVM* context) : m_context(context)
{
    m_line.reserve(1024);
}

void CZR_PostscriptVM_Scanner::SetFile(FILE* file)
{
    m_file = file;
    m_line.clear();
    m_position = 0;
    m_pushedBack = nullptr;
    m_nesting = 0;
    m_failed = false;
}

const char* CZR_PostscriptVM_Scanner::ReadLine()
{
    if (!m_file || feof(m_file) || ferror(m_file))
        return nullptr;
    // A long line grew the buffer; give the memory back for the lines that follow.
    if (m_line.capacity() > 65536)
        std::string().swap(m_line);
    m_line.clear();
    m_position = 0;
    int c;
    do {
        c = getc_unlocked(m_file);
    } while (c == '\n' || c == '\r');
    while (c != EOF && c != '\n' && c != '\r') {
        m_line.push_back(static_cast<char>(c));
        c = getc_unlocked(m_file);
    }
    m_line.push_back('\n');
    return m_line.c_str();
}

int CZR_PostscriptVM_Scanner::ReadByte()
{
    if (m_position < m_line.size())
        return static_cast<unsigned char>(m_line[m_position++]);
    if (!m_file)
        return -1;
    const int c = getc_unlocked(m_file);
    return c == EOF ? -1 : c;
}

int CZR_PostscriptVM_Scanner::PeekByte()
{
    // A line used up is replaced by the next, which ReadByte would start on too.
    if (m_position >= m_line.size() && !ReadLine())
        return -1;
    return m_position < m_line.size() ? static_cast<unsigned char>(m_line[m_position]) : -1;
}

void CZR_PostscriptVM_Scanner::SkipWhitespace()
{
    while (m_position < m_line.size() && IsSpace(m_line[m_position]))
        ++m_position;
}

bool CZR_PostscriptVM_Scanner::SkipWhitespaceAcrossLines()
{
    for (;;) {
        if (AtLineEnd() && !ReadLine())
            return false;
        SkipWhitespace();
        if (!AtLineEnd())
            return true;
    }
}

bool CZR_PostscriptVM_Scanner::FindHeader()
{
    if (!m_file)
        return false;
    // From the first byte when the stream can seek (a pipe is searched from where it stands).
    fseek(m_file, 0, SEEK_SET);
    // "%!PS-Adobe", or the plain "%!PS" that ends its line, as many programs head a page
    // description with and every PostScript reader runs.
    static constexpr char kMarker[] = "%!PS-Adobe";
    constexpr size_t kMarkerLength = sizeof(kMarker) - 1;
    constexpr size_t kPlainLength = 4; // "%!PS"
    size_t matched = 0;
    int c;
    auto found = [this](int next) {
        int c = next;
        while (c != EOF && c != '\n' && c != '\r')
            c = getc_unlocked(m_file);
        m_line.clear();
        m_position = 0;
        return true;
    };
    while ((c = getc_unlocked(m_file)) != EOF) {
        if (c == kMarker[matched]) {
            if (++matched < kMarkerLength)
                continue;
            return found(getc_unlocked(m_file));
        }
        if (matched == kPlainLength && (c == '\n' || c == '\r' || c == ' ' || c == '\t'))
            return found(c);
        // The marker has a single '%', at its start.
        matched = c == '%' ? 1 : 0;
    }
    return matched == kPlainLength;
}

bool CZR_PostscriptVM_Scanner::RewindToText()
{
    if (!m_file || fseek(m_file, 0, SEEK_SET) != 0)
        return false;
    // The start of the file decides; binary data may follow later in strings and pictures.
    constexpr size_t kLooked = 4096;
    char start[kLooked];
    const size_t length = fread(start, 1, kLooked, m_file);
    bool printing = false;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(start[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x04)
            return false;
        printing = printing || c > ' ';
    }
    if (!printing || fseek(m_file, 0, SEEK_SET) != 0)
        return false;
    SetFile(m_file);
    return true;
}

PsObjectRef CZR_PostscriptVM_Scanner::Next(bool nameMode)
{
    if (m_pushedBack)
        return std::move(m_pushedBack);
    if (m_failed)
        return nullptr;
    // Procedures and literal names nest through here; a deeper input is unreadable.
    if (m_nesting >= kMaxNesting) {
        m_failed = true;
        return nullptr;
    }
    ++m_nesting;
    PsObjectRef token = ReadToken(nameMode);
    --m_nesting;
    return token;
}

PsObjectRef CZR_PostscriptVM_Scanner::ReadToken(bool nameMode)
{
    if (!SkipWhitespaceAcrossLines())
        return nullptr;
    char c = m_line[m_position];
    switch (c) {
    case '(':
        ++m_position;
        return ReadString();
    case '<':
        ++m_position;
        if (m_line[m_position] == '<') {
            ++m_position;
            return MakeMark("<<");
        }
        if (m_line[m_position] == '~') {
            ++m_position;
            return ReadAscii85();
        }
        return ReadHexString();
    case '>':
        ++m_position;
        if (m_line[m_position] == '>') {
            ++m_position;
            return MakeMark(">>");
        }
        return nullptr;
    case '[':
    case ']':
        ++m_position;
        return MakeMark(std::string_view(&c, 1));
    case '{':
        ++m_position;
        return ReadProcedure();
    case '}':
        // A brace outside any procedure: consumed and handed on as a comment, which nothing
        // executes. (A literal name "/}" keeps the empty name and leaves the brace.)
        if (!nameMode) {
            ++m_position;
            return PsNew<CZR_PostscriptVM_Object_Comment>("}");
        }
        break;
    case '/':
        ++m_position;
        return ReadLiteralName();
    case '%':
        ++m_position;
        return ReadComment();
    default:
        break;
    }
    size_t start = m_position;
    size_t end = m_position;
    while (m_position < m_line.size()) {
        char d = m_line[m_position];
        if (IsSpace(d)) {
            end = m_position++;
            break;
        }
        if (IsDelimiter(d)) {
            end = m_position;
            break;
        }
        end = ++m_position;
    }
    std::string_view text(m_line.data() + start, end - start);
    PsObjectRef token = nameMode ? PsObjectRef(PsNew<CZR_PostscriptVM_Object_Name>(text, 1)) : ReadNumberOrName(text);
    // Only the one white-space character that ended the token is taken: binary data a program
    // reads from its own text (a font's charstrings after "RD ") starts right after it.
    return token;
}

PsObjectRef CZR_PostscriptVM_Scanner::ReadNumberOrName(std::string_view text)
{
    // A short decimal integer, as most numbers of a program are: what strtol reads, without it.
    if (!text.empty() && text.size() <= 10) {
        size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
        if (i < text.size() && text.size() - i <= 9) {
            int32_t value = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                value = value * 10 + (text[i++] - '0');
            if (i == text.size())
                return PsNew<CZR_PostscriptVM_Object_Int>(text[0] == '-' ? -value : value);
        }
    }
    // A word that starts with a letter is a name, unless strtod reads it (inf, infinity, nan).
    const char first = text.empty() ? '\0' : text[0];
    const bool plainWord = ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) && first != 'i' &&
                           first != 'I' && first != 'n' && first != 'N';
    if (!text.empty() && !plainWord) {
        std::string copy(text);
        const char* begin = copy.c_str();
        const char* whole = begin + copy.size();
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(begin, &end, 10);
        if (*end == '#') {
            // radix#digits: the digits must make up the whole rest, in a radix strtol accepts.
            const char* rest = end + 1;
            if (value == 0 || (value >= 2 && value <= 36)) {
                char* restEnd = nullptr;
                long digits = std::strtol(rest, &restEnd, static_cast<int>(value));
                if (restEnd == whole)
                    return PsNew<CZR_PostscriptVM_Object_Int>(Saturate(digits));
            }
        } else if (end == whole) {
            return PsNew<CZR_PostscriptVM_Object_Int>(Saturate(value));
        }
        double real = strtod_l(begin, &end, CLocale());
        if (end == whole)
            return PsNew<CZR_PostscriptVM_Object_Real>(real);
    }
    return ExecutableName(text);
}

// A kept name can be handed out again while nothing but the scanner holds it, unchanged.
bool CZR_PostscriptVM_Scanner::Reusable(const CZR_PostscriptVM_Object_Name& name, std::string_view text)
{
    return name.RefCount() == 1 && name.Executable() == 1 && name.Access() == PsAccessUnlimited &&
           !name.BoundValue() && name.TextView() == text;
}

PsObjectRef CZR_PostscriptVM_Scanner::ExecutableName(std::string_view text)
{
    constexpr size_t kLongestKept = 32;
    constexpr size_t kMostKept = 1024;
    if (text.size() > kLongestKept)
        return PsNew<CZR_PostscriptVM_Object_Name>(text, 1);
    if (text.size() == 1) {
        // The one-letter names of the procedure sets that generated files use, without a search.
        PsRef<CZR_PostscriptVM_Object_Name>& kept = m_oneByteNames[static_cast<unsigned char>(text[0])];
        if (!kept || !Reusable(*kept, text))
            kept = PsNew<CZR_PostscriptVM_Object_Name>(text, 1);
        return PsObjectRef(kept);
    }
    auto it = m_names.find(text);
    if (it != m_names.end()) {
        if (Reusable(*it->second, text))
            return PsObjectRef(it->second);
        auto fresh = PsNew<CZR_PostscriptVM_Object_Name>(text, 1);
        it->second = fresh;
        return fresh;
    }
    auto fresh = PsNew<CZR_PostscriptVM_Object_Name>(text, 1);
    if (m_names.size() < kMostKept)
        m_names.emplace(std::string(text), fresh);
    return fresh;
}

PsObjectRef CZR_PostscriptVM_Scanner::ReadString()
{
    // Escapes are decoded as every PostScript reader decodes them, since encodings, show strings
    // and procedure sets read the bytes: octal codes of one to three digits (the high bit beyond a
    // byte dropped), the named control characters, a backslash before a line end joining the lines,
    // and any other escaped character standing for itself.
    std::string text;
    int depth = 1;
    for (;;) {
        if (AtLineEnd() && !ReadLine())
            return nullptr;
        while (m_position < m_line.size()) {
            char c = m_line[m_position++];
            if (c == '\\') {
                if (m_position >= m_line.size())
                    break; // cannot happen: every line ends with its line feed
                c = m_line[m_position++];
                if (c >= '0' && c <= '7') {
                    int value = c - '0';
                    for (int digits = 1; digits < 3 && m_position < m_line.size(); ++digits) {
                        const char next = m_line[m_position];
                        if (next < '0' || next > '7')
                            break;
                        value = value * 8 + (next - '0');
                        ++m_position;
                    }
                    text.push_back(static_cast<char>(value & 0xff));
                    continue;
                }
                switch (c) {
                case 'n': text.push_back('\n'); break;
                case 'r': text.push_back('\r'); break;
                case 't': text.push_back('\t'); break;
                case 'b': text.push_back('\b'); break;
                case 'f': text.push_back('\f'); break;
                case '\n': break; // the line continues on the next
                default: text.push_back(c); break;
                }
                continue;
            }
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0)
                    return PsNew<CZR_PostscriptVM_Object_String>(text);
            }
            text.push_back(c);
        }
    }
}

PsObjectRef CZR_PostscriptVM_Scanner::ReadHexString()
{
    // The string holds the bytes its digit pairs stand for, as every PostScript reader gives them
    // to get, length and the procedures that compute with them (a ramp's samples, an encoding);
    // a last digit without its pair stands for that digit followed by 0.
    std::string bytes;
    bool high = true;
    for (;;) {
        if (AtLineEnd() && !ReadLine())
            return nullptr;
        char c = m_line[m_position++];
        if (IsSpace(c))
            continue;
        if (IsHexDigit(c)) {
            const int value = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
            if (high)
                bytes.push_back(static_cast<char>(value << 4));
            else
                bytes.back() = static_cast<char>(static_cast<unsigned char>(bytes.back()) | value);
            high = !high;
            continue;
        }
        if (c == '>')
            return PsNew<CZR_PostscriptVM_Object_StringHexData>(bytes);
        return nullptr;
    }
}

PsObjectRef CZR_PostscriptVM_Scanner::ReadAscii85()
{
    // Decoded to bytes; "~>" ends it, white space is ignored, 'z' stands for four zero bytes.
    // Input that ends first, or any character outside the alphabet, makes no token.
    std::string bytes;
    uint32_t group[5] = {};
    int count = 0;
    auto flush = [&](int n) {
        uint64_t value = 0;
        for (int i = 0; i < 5; ++i)
            value = value * 85 + (i < n ? group[i] : 84);
        if (value > 0xFFFFFFFFu)
            return false;
        for (int i = 0; i < n - 1; ++i)
            bytes.push_back(static_cast<char>((value >> (24 - 8 * i)) & 0xFF));
        return true;
    };
    for (;;) {
        if (AtLineEnd() && !ReadLine())
            return nullptr;
        char c = m_line[m_position++];
        if (IsSpace(c))
            continue;
        if (c == '~') {
            if (m_line[m_position] != '>')
                return nullptr;
            ++m_position;
            if (count == 1 || (count > 1 && !flush(count)))
                return nullptr;
            return PsNew<CZR_PostscriptVM_Object_String>(bytes);
        }
        if (c == 'z' && count == 0) {
            bytes.append(4, '\0');
            continue;
        }
        if (c < '!' || c > 'u')
            return nullptr;
        group[count++] = static_cast<uint32_t>(c - '!');
        if (count == 5) {
            if (!flush(5))
                return nullptr;
            count = 0;
        }
    }
}

PsObjectRef CZR_PostscriptVM_Scanner::ReadLiteralName()
{
    bool immediate = false;
    if (m_line[m_position] == '/') {
        ++m_position;
        immediate = true;
    }
    PsObjectRef token = Next(true);
    if (!token)
        return nullptr;
    std::string text = token->GetText();
    if (immediate) {
        if (text != "DeviceRGB" && text != "DeviceCMYK") {
            if (CZR_PostscriptVM_Object* value = m_context->m_dictStack.Lookup(text, nullptr))
                return PsObjectRef::Share(value);
        }
        return token;
    }
    return PsNew<CZR_PostscriptVM_Object_Name>(text, 0);
}

PsObjectRef CZR_PostscriptVM_Scanner::ReadProcedure()
{
    auto procedure = PsNew<CZR_PostscriptVM_Object_Proc>();
    for (;;) {
        if (!SkipWhitespaceAcrossLines())
            return nullptr;
        if (m_line[m_position] == '}') {
            ++m_position;
            procedure->Reset(0);
            return procedure;
        }
        if (PsObjectRef token = Next(false))
            procedure->Append(std::move(token));
        if (m_failed)
            return nullptr;
    }
}

PsObjectRef CZR_PostscriptVM_Scanner::ReadComment()
{
    if (m_line[m_position] == '%') {
        ++m_position;
        return ReadStructuredComment();
    }
    if (PsObjectRef comment = ReadIllustratorComment())
        return comment;
    size_t end = m_line.find_first_of("\n\r", m_position);
    std::string text = m_line.substr(m_position, end - m_position);
    m_position = end + 1;
    if (std::string_view(text).starts_with("ADOBeginClientInjection:")) {
        m_context->Trace("START ADOBeginClientInjection: %s", text.c_str());
        for (;;) {
            if (!ReadLine())
                return nullptr;
            if (std::string_view(m_line).starts_with("%ADOEndClientInjection:")) {
                m_context->Trace("End ADOEndClientInjection: %s", m_line.c_str());
                m_position = m_line.size();
                break;
            }
        }
    }
    return PsNew<CZR_PostscriptVM_Object_Comment>(text);
}

PsObjectRef CZR_PostscriptVM_Scanner::ReadStructuredComment()
{
    size_t end = m_position;
    while (end < m_line.size() && !IsSpace(m_line[end]))
        ++end;
    std::string keyword = "%%" + m_line.substr(m_position, end - m_position);
    m_position = end;
    auto comment = PsNew<CZR_PostscriptVM_Object_CommentStructured>(keyword);
    SkipWhitespace();
    if (keyword == "%%EOF")
        m_context->m_running = false;
    if (keyword == "%%Copyright:") {
        comment->AddArgument(PsNew<CZR_PostscriptVM_Object_String>(std::string_view(m_line).substr(m_position)));
        m_position = m_line.size();
        return comment;
    }
    ReadCommentArguments(*comment);
    return comment;
}

PsObjectRef CZR_PostscriptVM_Scanner::ReadIllustratorComment()
{
    // "AI", the version number and "_": "%AI5_BeginLayer" and the like.
    std::string rest = m_line.substr(m_position, Remaining() - 1);
    if (rest.size() <= 3 || rest[0] != 'A' || rest[1] != 'I' || !IsDigit(rest[2]))
        return nullptr;
    char* end = nullptr;
    std::strtol(rest.c_str() + 2, &end, 10);
    if (*end != '_')
        return nullptr;
    size_t length = 0;
    while (length < rest.size() && !IsSpace(rest[length]))
        ++length;
    auto comment = PsNew<CZR_PostscriptVM_Object_CommentStructured>("%" + rest.substr(0, length));
    m_position += length;
    SkipWhitespace();
    ReadCommentArguments(*comment);
    return comment;
}

void CZR_PostscriptVM_Scanner::ReadCommentArguments(CZR_PostscriptVM_Object_CommentStructured& comment)
{
    while (!AtLineEnd()) {
        if (PsObjectRef argument = Next(false))
            comment.AddArgument(std::move(argument));
        if (m_failed)
            return;
        SkipWhitespace();
    }
}
