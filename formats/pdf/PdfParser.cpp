// The PDF page interpreter: PoDoFo tokenizes, this file carries out the operators through the
// callback table. Every PoDoFo error and every other exception ends the page as a failure here.

#include "formats/pdf/PdfParser.h"

#include "core/FilePath.h"
#include "formats/pdf/PdfColorSpace.h"
#include "formats/pdf/PdfFileRepair.h"
#include "formats/pdf/PdfObjects.h"
#include "formats/pdf/PdfPaint.h"
#include "platform/system/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <cmath>
#include <iterator>
#include <set>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

using namespace PoDoFo;

namespace {

// A page's entries are inherited through at most this many levels of the page tree (a loop of
// parents ends there).
constexpr int kMaxTreeDepth = 64;
// Saved levels beyond this many are counted but not kept, so a stream of q cannot exhaust memory.
constexpr size_t kMaxSavedStates = 1024;

void QuietPodofo()
{
    // PoDoFo's own printing would only clutter the terminal; failures come back as results.
    static const bool done = [] {
        PdfError::EnableLogging(false);
        PdfError::EnableDebug(false);
        return true;
    }();
    (void)done;
}

// What the pre-check needs of a stream's dictionary, read from its bytes.
struct StreamDictionary {
    bool objectStream = false; // read as an object stream if the cross-reference says so
    bool typedObjectStream = false;
    bool unknownFilter = false; // a filter not decoded here, or one given indirectly
    bool predictor = false;
    std::vector<std::string> filters; // in the order they are undone
    long long length = -1; // a direct /Length, or -1
};

bool IsPdfDelimiter(char c)
{
    return std::strchr("()<>[]{}/%", c) != nullptr;
}

bool IsPdfSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Just past the literal string opening at open (its balanced parentheses and escapes), or length
// when it does not end.
size_t EndOfLiteralString(const char* bytes, size_t length, size_t open)
{
    int parens = 1;
    size_t i = open + 1;
    for (; i < length && parens > 0; ++i) {
        if (bytes[i] == '\\')
            ++i;
        else if (bytes[i] == '(')
            ++parens;
        else if (bytes[i] == ')')
            --parens;
    }
    return i;
}

// The dictionary's tokens as PoDoFo would see them: names with their #xx escapes decoded, the
// brackets, and other words; strings and comments are dropped.
std::vector<std::string> DictionaryTokens(const char* bytes, size_t length)
{
    std::vector<std::string> tokens;
    for (size_t i = 0; i < length;) {
        const char c = bytes[i];
        if (IsPdfSpace(c)) {
            ++i;
        } else if (c == '%') {
            while (i < length && bytes[i] != '\n' && bytes[i] != '\r')
                ++i;
        } else if (c == '(') {
            i = EndOfLiteralString(bytes, length, i);
            tokens.emplace_back("()");
        } else if ((c == '<' || c == '>') && i + 1 < length && bytes[i + 1] == c) {
            tokens.emplace_back(2, c);
            i += 2;
        } else if (c == '<') {
            while (i < length && bytes[i] != '>')
                ++i;
            ++i;
            tokens.emplace_back("<>");
        } else if (c == '/') {
            std::string name = "/";
            for (++i; i < length && !IsPdfSpace(bytes[i]) && !IsPdfDelimiter(bytes[i]); ++i) {
                if (bytes[i] == '#' && i + 2 < length && HexValue(bytes[i + 1]) >= 0 && HexValue(bytes[i + 2]) >= 0) {
                    name += char(HexValue(bytes[i + 1]) * 16 + HexValue(bytes[i + 2]));
                    i += 2;
                } else {
                    name += bytes[i];
                }
            }
            tokens.push_back(std::move(name));
        } else if (IsPdfDelimiter(c)) {
            tokens.emplace_back(1, c);
            ++i;
        } else {
            const size_t start = i;
            while (i < length && !IsPdfSpace(bytes[i]) && !IsPdfDelimiter(bytes[i]))
                ++i;
            tokens.emplace_back(bytes + start, i - start);
        }
    }
    return tokens;
}

bool IsInteger(const std::string& token)
{
    if (token.empty() || token.size() > 18)
        return false;
    for (size_t i = 0; i < token.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(token[i])) && !(i == 0 && token[i] == '+'))
            return false;
    return std::isdigit(static_cast<unsigned char>(token.back()));
}

// PoDoFo does not ask for /Type /ObjStm before it reads a stream as one; /N and /First are what
// it reads, so any stream carrying either is measured.
StreamDictionary ReadStreamDictionary(const char* bytes, size_t length)
{
    StreamDictionary out;
    const std::vector<std::string> tokens = DictionaryTokens(bytes, length);
    int depth = 0;
    auto countFilter = [&out](const std::string& name) {
        static const char* const kDecoded[] = {"/FlateDecode",    "/Fl",           "/ASCIIHexDecode",
                                               "/AHx",            "/ASCII85Decode", "/A85"};
        if (std::find(std::begin(kDecoded), std::end(kDecoded), name) != std::end(kDecoded))
            out.filters.push_back(name);
        else
            out.unknownFilter = true;
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (token == "<<" || token == "[") {
            ++depth;
        } else if (token == ">>" || token == "]") {
            --depth;
        } else if (token == "/Predictor") {
            out.predictor = out.predictor || (i + 1 < tokens.size() && tokens[i + 1] != "1");
        } else if (depth == 1 && (token == "/N" || token == "/First")) {
            out.objectStream = true;
        } else if (depth == 1 && token == "/Type" && i + 1 < tokens.size() && tokens[i + 1] == "/ObjStm") {
            out.objectStream = out.typedObjectStream = true;
        } else if (depth == 1 && token == "/Length" && i + 1 < tokens.size() && IsInteger(tokens[i + 1]) &&
                   !(i + 3 < tokens.size() && IsInteger(tokens[i + 2]) && tokens[i + 3] == "R")) {
            out.length = std::stoll(tokens[i + 1]);
        } else if (depth == 1 && token == "/Filter" && i + 1 < tokens.size()) {
            const std::string& value = tokens[i + 1];
            if (value == "[") {
                size_t j = i + 2;
                for (; j < tokens.size() && tokens[j] != "]"; ++j) {
                    if (tokens[j].front() == '/')
                        countFilter(tokens[j]);
                    else
                        out.unknownFilter = true;
                }
            } else if (value.front() == '/') {
                countFilter(value);
            } else {
                out.unknownFilter = true;
            }
        }
    }
    return out;
}

// The ASCII filters (their output is never longer than their input); false for damaged data.
bool DecodeAsciiHex(const std::string& data, std::string& out)
{
    out.clear();
    int high = -1;
    for (char c : data) {
        if (c == '>')
            break;
        if (IsPdfSpace(c))
            continue;
        const int value = HexValue(c);
        if (value < 0)
            return false;
        if (high < 0) {
            high = value;
        } else {
            out += char(high * 16 + value);
            high = -1;
        }
    }
    if (high >= 0)
        out += char(high * 16);
    return true;
}

bool DecodeAscii85(const std::string& data, std::string& out)
{
    out.clear();
    uint32_t tuple = 0;
    int count = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '~')
            break;
        if (IsPdfSpace(c))
            continue;
        if (c == 'z' && count == 0) {
            out.append(4, '\0');
            continue;
        }
        if (c < '!' || c > 'u')
            return false;
        tuple = tuple * 85 + static_cast<uint32_t>(c - '!');
        if (++count == 5) {
            for (int shift = 24; shift >= 0; shift -= 8)
                out += char((tuple >> shift) & 0xFF);
            tuple = 0;
            count = 0;
        }
    }
    if (count == 1)
        return false;
    if (count > 0) {
        for (int pad = count; pad < 5; ++pad)
            tuple = tuple * 85 + 84;
        for (int k = 0; k < count - 1; ++k)
            out += char((tuple >> (24 - 8 * k)) & 0xFF);
    }
    return true;
}

// Whether an object stream (data as it stands in the file) is safe for PoDoFo to read: decodable
// here, within the size limits, and nesting no deeper than the limit. Budget is what the file's
// object streams may still expand to.
bool ObjectStreamWithinLimit(const StreamDictionary& dictionary, std::string data, size_t& budget)
{
    if (dictionary.unknownFilter || (dictionary.predictor && !dictionary.filters.empty()))
        return false;
    std::string decoded;
    for (const std::string& filter : dictionary.filters) {
        bool ok = false;
        if (filter == "/AHx" || filter == "/ASCIIHexDecode") {
            ok = DecodeAsciiHex(data, decoded);
        } else if (filter == "/A85" || filter == "/ASCII85Decode") {
            ok = DecodeAscii85(data, decoded);
        } else {
            ok = pdfread::InflateLimited(data, decoded, std::min(budget, CZR_PDFParser::kMaxObjectStreamBytes));
            budget -= ok ? decoded.size() : 0;
        }
        if (!ok)
            return false;
        data.swap(decoded);
    }
    // Objects follow a header of numbers; a stream that only carries /N for another reason (the
    // components of an ICC profile) does not start with one and PoDoFo would read nothing of it.
    size_t first = 0;
    while (first < data.size() && IsPdfSpace(data[first]))
        ++first;
    if (!dictionary.typedObjectStream &&
        (first == data.size() || !std::isdigit(static_cast<unsigned char>(data[first]))))
        return true;
    return CZR_PDFParser::NestingWithinLimit(data.data(), data.size(), false);
}

// The number and generation of the object whose value starts at offset ("n g obj" before it).
bool ObjectNumberBefore(const char* bytes, size_t offset, long& number, int& generation)
{
    size_t i = offset;
    auto skipSpace = [&] {
        while (i > 0 && IsPdfSpace(bytes[i - 1]))
            --i;
    };
    auto digits = [&](long long& value) {
        const size_t end = i;
        while (i > 0 && std::isdigit(static_cast<unsigned char>(bytes[i - 1])) && end - i < 12)
            --i;
        if (i == end)
            return false;
        value = std::stoll(std::string(bytes + i, end - i));
        return true;
    };
    skipSpace();
    if (i < 3 || std::memcmp(bytes + i - 3, "obj", 3) != 0)
        return false;
    i -= 3;
    skipSpace();
    long long gen = 0;
    long long num = 0;
    if (!digits(gen))
        return false;
    skipSpace();
    if (!digits(num) || gen > 65535)
        return false;
    number = static_cast<long>(num);
    generation = static_cast<int>(gen);
    return true;
}

// The trace of the tokens read; nothing reads it.
void Trace(const char*, const char*) {}

bool ReadFile(const FilePath& path, std::unique_ptr<uint8_t[]>& data, size_t& size)
{
    if (path.IsEmpty())
        return false;
    return nubo::system::ReadFileBytes(path.GetNativePath(), data, size) == 0 && data;
}

bool IsPdfWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

} // namespace

// PoDoFo's content tokenizer with its read position exposed, so that an inline image's data can be
// measured and read here (PoDoFo would end it at the first "EI" in its bytes) and passed over.
class CZR_PDFContentTokenizer : public PdfContentsTokenizer {
public:
    using PdfContentsTokenizer::PdfContentsTokenizer;
    long Position() const { return m_device.Device() ? static_cast<long>(m_device.Device()->Tell()) : -1; }
    void SeekTo(size_t offset)
    {
        if (m_device.Device())
            m_device.Device()->Seek(static_cast<std::streamoff>(offset));
    }
};

namespace {

// Leaves a nesting level, a pushed resource dictionary and a saved state however the form ends.
struct FormScope {
    CZR_PDFParser* parser;
    bool nested = false;
    bool pushedResources = false;
    ~FormScope()
    {
        if (pushedResources)
            parser->PopResources();
        if (nested)
            parser->LeaveNested();
    }
};

} // namespace

CZR_PDFParserGraphicsState::CZR_PDFParserGraphicsState() = default;

CZR_PDFParserGraphicsState::CZR_PDFParserGraphicsState(const CZR_PDFParserGraphicsState& other)
{
    if (other.fillSpace)
        fillSpace = std::make_unique<CZR_PDFParser_ColorSpace>(*other.fillSpace);
    if (other.strokeSpace)
        strokeSpace = std::make_unique<CZR_PDFParser_ColorSpace>(*other.strokeSpace);
}

CZR_PDFParserGraphicsState::~CZR_PDFParserGraphicsState() = default;

CZR_PDFParser::CZR_PDFParser()
{
    QuietPodofo();
}

CZR_PDFParser::~CZR_PDFParser()
{
    Unload();
}

bool CZR_PDFParser::PrecheckBytes(const char* bytes, size_t length)
{
    bool needsPassword = false;
    return Precheck(bytes, length, needsPassword);
}

bool CZR_PDFParser::Precheck(const char* bytes, size_t length, bool& needsPassword)
{
    needsPassword = false;
    if (!bytes || length < 8)
        return false;
    // The header may follow some bytes of junk, as readers allow.
    const size_t headerWindow = std::min<size_t>(length, 1024);
    bool header = false;
    for (size_t i = 0; i + 5 <= headerWindow && !header; ++i)
        header = std::memcmp(bytes + i, "%PDF-", 5) == 0;
    if (!header)
        return false;
    // The object streams of an encrypted file are measured decrypted, with the key the empty
    // password gives; a file that needs another password is not read.
    std::unique_ptr<pdfrepair::Decryptor> decryptor;
    const pdfrepair::Decryptor::Status status = pdfrepair::Decryptor::Open(bytes, length, decryptor);
    if (status == pdfrepair::Decryptor::Status::NeedsPassword) {
        needsPassword = true;
        return false;
    }
    if (status == pdfrepair::Decryptor::Status::Damaged)
        return false;
    // Nesting outside stream data: PoDoFo reads the objects recursively, so a deep nest would
    // exhaust the stack. Content streams are measured when they are run.
    return NestingWithinLimit(bytes, length, true, decryptor.get());
}

bool CZR_PDFParser::NestingWithinLimit(const char* bytes, size_t length, bool skipStreamData)
{
    return NestingWithinLimit(bytes, length, skipStreamData, nullptr);
}

bool CZR_PDFParser::NestingWithinLimit(const char* bytes, size_t length, bool skipStreamData,
                                       const pdfrepair::Decryptor* decryptor)
{
    int depth = 0;
    // Where the outermost dictionary open last began, which a stream keyword after it belongs to.
    size_t dictionaryStart = length;
    size_t dictionaryEnd = length;
    size_t objectStreamBudget = kMaxAllObjectStreamBytes;
    for (size_t i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (c == '%') {
            while (i < length && bytes[i] != '\n' && bytes[i] != '\r')
                ++i;
        } else if (c == '(') {
            i = EndOfLiteralString(bytes, length, i) - 1;
        } else if (c == '[' || (c == '<' && i + 1 < length && bytes[i + 1] == '<')) {
            if (depth == 0)
                dictionaryStart = c == '<' ? i : length;
            if (c == '<')
                ++i;
            if (++depth > kMaxSyntaxNesting)
                return false;
        } else if (c == ']' || (c == '>' && i + 1 < length && bytes[i + 1] == '>')) {
            if (c == '>')
                ++i;
            depth = depth > 0 ? depth - 1 : 0;
            if (depth == 0)
                dictionaryEnd = i + 1;
        } else if (skipStreamData && c == 's' && length - i >= 6 && std::memcmp(bytes + i, "stream", 6) == 0 &&
                   (i == 0 || bytes[i - 1] != 'd')) {
            // Stream data is skipped up to its end keyword, but an object stream's objects are
            // parsed by PoDoFo when the file loads, so they are measured here first.
            const char* end = static_cast<const char*>(memmem(bytes + i + 6, length - i - 6, "endstream", 9));
            size_t gap = dictionaryEnd;
            while (gap < i && IsPdfSpace(bytes[gap]))
                ++gap;
            if (dictionaryStart < dictionaryEnd && gap == i) {
                const StreamDictionary dictionary =
                    ReadStreamDictionary(bytes + dictionaryStart, dictionaryEnd - dictionaryStart);
                if (dictionary.objectStream) {
                    size_t start = i + 6;
                    if (start < length && bytes[start] == '\r')
                        ++start;
                    if (start < length && bytes[start] == '\n')
                        ++start;
                    // The data ends at its /Length when the end keyword follows it, as readers
                    // take it; else before the line end ahead of the keyword (a cipher's blocks
                    // do not count that line end), or at a length that runs past a keyword the
                    // data itself holds.
                    size_t stop = end ? static_cast<size_t>(end - bytes) : length;
                    // An AES cipher's data ends at its last whole block, which may itself end in
                    // a line-end byte: its decryption takes off what lies past that block.
                    const bool wholeBlocks = decryptor && decryptor->InWholeBlocks();
                    if (end && stop > start && bytes[stop - 1] == '\n' && !wholeBlocks)
                        --stop;
                    if (end && stop > start && bytes[stop - 1] == '\r' && !wholeBlocks)
                        --stop;
                    if (dictionary.length >= 0 && static_cast<unsigned long long>(dictionary.length) <= length - start) {
                        const size_t declared = start + static_cast<size_t>(dictionary.length);
                        size_t after = declared;
                        while (after < length && IsPdfSpace(bytes[after]))
                            ++after;
                        if (declared > stop || (length - after >= 9 && std::memcmp(bytes + after, "endstream", 9) == 0))
                            stop = declared;
                    }
                    if (stop < start)
                        return false;
                    std::string data(bytes + start, stop - start);
                    long number = 0;
                    int generation = 0;
                    if (decryptor && ObjectNumberBefore(bytes, dictionaryStart, number, generation)) {
                        std::string plain;
                        if (!decryptor->DecryptStream(number, generation, data, plain))
                            return false;
                        data.swap(plain);
                    }
                    if (!ObjectStreamWithinLimit(dictionary, std::move(data), objectStreamBudget))
                        return false;
                }
            }
            dictionaryStart = length;
            if (!end)
                break;
            i = static_cast<size_t>(end - bytes) + 8;
            depth = 0;
        }
    }
    return true;
}

uint64_t CZR_PDFParser::CountOperatorsAtLeast(const char* bytes, size_t length, uint64_t limit)
{
    uint64_t count = 0;
    // Words inside arrays and dictionaries are operands, not operators.
    size_t depth = 0;
    for (size_t i = 0; i < length && count <= limit;) {
        const char c = bytes[i];
        if (IsPdfSpace(c)) {
            ++i;
        } else if (c == '%') {
            while (i < length && bytes[i] != '\n' && bytes[i] != '\r')
                ++i;
        } else if (c == '(') {
            i = EndOfLiteralString(bytes, length, i);
        } else if (c == '<' && i + 1 < length && bytes[i + 1] == '<') {
            ++depth;
            i += 2;
        } else if (c == '>' && i + 1 < length && bytes[i + 1] == '>') {
            depth = depth > 0 ? depth - 1 : 0;
            i += 2;
        } else if (c == '<') {
            while (i < length && bytes[i] != '>')
                ++i;
            ++i;
        } else if (c == '[' || c == ']') {
            depth = c == '[' ? depth + 1 : (depth > 0 ? depth - 1 : 0);
            ++i;
        } else if (IsPdfDelimiter(c)) {
            // A name is passed over whole; other delimiters alone.
            ++i;
            if (c == '/')
                while (i < length && !IsPdfSpace(bytes[i]) && !IsPdfDelimiter(bytes[i]))
                    ++i;
        } else {
            const size_t start = i;
            while (i < length && !IsPdfSpace(bytes[i]) && !IsPdfDelimiter(bytes[i]))
                ++i;
            const std::string_view word(bytes + start, i - start);
            // Only words that cannot be numbers, booleans, null or a reference's R count.
            const unsigned char first = static_cast<unsigned char>(word[0]);
            if (!std::isalpha(first) && first != '\'' && first != '"')
                continue;
            if (word == "true" || word == "false" || word == "null" || word == "R")
                continue;
            // An inline image's data follows: what lies past it is not counted.
            if (word == "ID")
                break;
            if (depth == 0)
                ++count;
        }
    }
    return count;
}

bool CZR_PDFParser::Load(const char* bytes, size_t length)
{
    Unload();
    m_rebuilt.clear();
    m_needsPassword = false;
    pdfrepair::EnableLegacyCiphers();
    if (LoadChecked(bytes, length) || m_needsPassword)
        return m_document != nullptr;
    // A damaged cross-reference table or a trailer that names no catalog: the objects are found by
    // scanning the file, as viewers do.
    std::string rebuilt;
    if (!pdfrepair::RebuildCrossReference(bytes, length, rebuilt))
        return false;
    m_rebuilt = std::move(rebuilt);
    return LoadChecked(m_rebuilt.data(), m_rebuilt.size());
}

bool CZR_PDFParser::LoadChecked(const char* bytes, size_t length)
{
    Unload();
    if (!Precheck(bytes, length, m_needsPassword) || length > static_cast<size_t>(std::numeric_limits<long>::max()))
        return false;
    try {
        auto document = std::make_unique<PdfMemDocument>();
        document->LoadFromBuffer(bytes, static_cast<long>(length));
        // A table that points beside the objects loads but finds no pages.
        if (document->GetPageCount() <= 0)
            return false;
        m_document = document.release();
        return true;
    } catch (const PdfError& error) {
        m_needsPassword = error.GetError() == ePdfError_InvalidPassword;
    } catch (const std::exception&) {
    }
    return false;
}

void CZR_PDFParser::Unload()
{
    m_images.clear();
    m_cachedPixels = 0;
    m_resources.clear();
    m_nested.clear();
    delete m_document;
    m_document = nullptr;
}

int32_t CZR_PDFParser::GetPageCount(const FilePath& path)
{
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    if (!ReadFile(path, data, size))
        return 0;
    return GetPageCountOfMemory(reinterpret_cast<const char*>(data.get()), size);
}

int32_t CZR_PDFParser::GetPageCountOfMemory(const char* bytes, size_t length)
{
    int32_t count = 0;
    if (Load(bytes, length)) {
        try {
            count = m_document->GetPageCount();
        } catch (const PdfError&) {
        } catch (const std::exception&) {
        }
    }
    Unload();
    return count > 0 ? count : 0;
}

bool CZR_PDFParser::ParsePage(const FilePath& path, int32_t pageIndex)
{
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    if (!ReadFile(path, data, size))
        return false;
    return ParsePageOfMemory(reinterpret_cast<const char*>(data.get()), size, pageIndex);
}

bool CZR_PDFParser::ParsePageOfMemory(const char* bytes, size_t length, int32_t pageIndex)
{
    if (pageIndex < 0 || !Load(bytes, length))
        return false;
    bool ok = false;
    m_operators = 0;
    m_functions = 0;
    m_cells = 0;
    m_runs = 0;
    m_imagePixels = 0;
    m_contentBytes = 0;
    try {
        if (pageIndex < m_document->GetPageCount()) {
            if (PdfPage* page = m_document->GetPage(pageIndex)) {
                SetUpPage(page);
                PushResources(page->GetResources());
                // The page's streams are decoded here, not by PoDoFo's tokenizer, so that their
                // nesting is measured before PoDoFo reads a dictionary of them recursively.
                std::string content;
                if (PageContent(page, content)) {
                    if (content.empty()) {
                        ok = true;
                    } else {
                        CZR_PDFContentTokenizer tokenizer(content.data(), static_cast<long>(content.size()));
                        ok = InterpretTokens(tokenizer, content.data(), content.size(), 0.0, 0.0) && !OverBudget();
                    }
                }
            }
        }
    } catch (const PdfError&) {
        ok = false;
    } catch (const std::exception&) {
        ok = false;
    }
    Unload();
    return ok;
}

void CZR_PDFParser::ReadOptionalContent()
{
    m_hiddenGroups.clear();
    m_marked.clear();
    m_hiddenLevels = 0;
    m_skippedMarks = 0;
    PdfObject* catalog = m_document->GetCatalog();
    PdfObject* properties = pdfread::ResolvedKey(m_document, catalog, "OCProperties");
    PdfObject* configuration = pdfread::ResolvedKey(m_document, properties, "D");
    if (!configuration)
        return;
    auto references = [](PdfObject* list, std::set<std::pair<unsigned long, unsigned>>& out) {
        if (!list || !list->IsArray())
            return;
        for (const PdfObject& item : list->GetArray())
            if (item.IsReference())
                out.insert({item.GetReference().ObjectNumber(), item.GetReference().GenerationNumber()});
    };
    std::set<std::pair<unsigned long, unsigned>> on;
    PdfObject* base = pdfread::ResolvedKey(m_document, configuration, "BaseState");
    if (base && base->IsName() && base->GetName().GetName() == "OFF") {
        // Every group is hidden but those the configuration turns on.
        references(pdfread::ResolvedKey(m_document, properties, "OCGs"), m_hiddenGroups);
        references(pdfread::ResolvedKey(m_document, configuration, "ON"), on);
        for (const auto& reference : on)
            m_hiddenGroups.erase(reference);
    }
    references(pdfread::ResolvedKey(m_document, configuration, "OFF"), m_hiddenGroups);
}

bool CZR_PDFParser::IsHiddenGroup(PdfObject* entry, int depth)
{
    if (!entry || m_hiddenGroups.empty() || depth > 8)
        return false;
    auto listed = [this](const PdfReference& reference) {
        return m_hiddenGroups.count({reference.ObjectNumber(), reference.GenerationNumber()}) > 0;
    };
    if (entry->IsReference() && listed(entry->GetReference()))
        return true;
    PdfObject* group = pdfread::Resolve(m_document, entry);
    if (!group || !group->IsDictionary())
        return false;
    PdfObject* type = pdfread::ResolvedKey(m_document, group, "Type");
    if (!type || !type->IsName() || type->GetName().GetName() != "OCMD")
        return group->Reference().IsIndirect() && listed(group->Reference());
    // A membership dictionary: its groups combined by its policy (any of them on, by default).
    PdfObject* members = pdfread::ResolvedKey(m_document, group, "OCGs");
    std::vector<bool> hidden;
    if (members && members->IsArray()) {
        for (PdfObject& item : members->GetArray())
            hidden.push_back(IsHiddenGroup(&item, depth + 1));
    } else if (members && members->IsDictionary()) {
        hidden.push_back(IsHiddenGroup(pdfread::Key(group, "OCGs"), depth + 1));
    }
    if (hidden.empty())
        return false;
    PdfObject* policy = pdfread::ResolvedKey(m_document, group, "P");
    const std::string rule = policy && policy->IsName() ? policy->GetName().GetName() : "AnyOn";
    const bool allHidden = std::all_of(hidden.begin(), hidden.end(), [](bool h) { return h; });
    const bool anyHidden = std::any_of(hidden.begin(), hidden.end(), [](bool h) { return h; });
    if (rule == "AllOn")
        return anyHidden;
    if (rule == "AnyOff")
        return !anyHidden;
    if (rule == "AllOff")
        return !allHidden;
    return allHidden;
}

bool CZR_PDFParser::MarkedContent(const char* keyword, CZR_PDFOperandStack& stack)
{
    const std::string_view name(keyword);
    if (name == "BMC" || name == "BDC") {
        bool hidden = false;
        if (name == "BDC" && stack.Size() >= 2 && stack.Peek(1)->IsName() &&
            stack.Peek(1)->GetName().GetName() == "OC") {
            const PdfVariant* properties = stack.Peek(0);
            if (properties->IsName()) {
                hidden = IsHiddenGroup(FindResource("Properties", properties->GetName().GetName()));
            } else if (properties->IsDictionary()) {
                PdfObject inlineGroup(properties->GetDictionary());
                hidden = IsHiddenGroup(&inlineGroup);
            }
        }
        stack.Pop(stack.Size());
        // Deep nesting counts on without growing the list.
        if (m_marked.size() >= kMaxSavedStates) {
            ++m_skippedMarks;
            return true;
        }
        m_marked.push_back(hidden);
        if (hidden)
            ++m_hiddenLevels;
        return true;
    }
    if (name == "EMC") {
        if (m_skippedMarks > 0) {
            --m_skippedMarks;
        } else if (!m_marked.empty()) {
            if (m_marked.back())
                --m_hiddenLevels;
            m_marked.pop_back();
        }
        stack.Pop(stack.Size());
        return true;
    }
    return false;
}

bool CZR_PDFParser::PassHidden(const char* keyword, CZR_PDFOperandStack& stack)
{
    static const char* const kPaint[] = {"S", "s", "f", "F", "f*", "B", "B*", "b", "b*"};
    const std::string_view name(keyword);
    for (const char* paint : kPaint) {
        if (name == paint) {
            // The path is built and dropped, as "n" drops it; a clip set with it still clips.
            if (callbacks.EndPath)
                callbacks.EndPath(callbacks.userData);
            stack.Pop(stack.Size());
            return true;
        }
    }
    if (name == "Do" || name == "sh" || name == "Tj" || name == "TJ" || name == "'" || name == "\"") {
        stack.Pop(stack.Size());
        return true;
    }
    return false;
}

void CZR_PDFParser::SetUpPage(PdfPage* page)
{
    ReadOptionalContent();
    // What a viewer shows: the crop box (within the media box), turned by the page's rotation.
    double box[4] = {};
    PageBoxOf(page, box);
    const double left = box[0], top = box[1], right = box[2], bottom = box[3];
    const int rotation = ((PageRotationOf(page) % 360) + 360) % 360;
    double turn[6] = {1, 0, 0, 1, 0, 0};
    if (rotation == 90) {
        // Turned clockwise: the left edge comes to the top.
        const double m[6] = {0, -1, 1, 0, -bottom, right};
        std::copy(m, m + 6, turn);
    } else if (rotation == 180) {
        const double m[6] = {-1, 0, 0, -1, right, top};
        std::copy(m, m + 6, turn);
    } else if (rotation == 270) {
        const double m[6] = {0, 1, -1, 0, top, -left};
        std::copy(m, m + 6, turn);
    }
    const bool turned = rotation == 90 || rotation == 180 || rotation == 270;
    if (turned) {
        const bool sideways = rotation != 180;
        const double width = right - left;
        const double height = top - bottom;
        m_pageBox[0] = 0.0;
        m_pageBox[1] = sideways ? width : height;
        m_pageBox[2] = sideways ? height : width;
        m_pageBox[3] = 0.0;
    } else {
        std::copy(box, box + 4, m_pageBox);
    }
    if (callbacks.PageBox)
        callbacks.PageBox(m_pageBox, callbacks.userData);
    if (turned && callbacks.ConcatMatrix)
        callbacks.ConcatMatrix(turn[0], turn[1], turn[2], turn[3], turn[4], turn[5], callbacks.userData);
}

void CZR_PDFParser::PageBoxOf(PdfPage* page, double* box) const
{
    auto read = [this, page](const char* key, PdfRect& out) {
        std::vector<double> numbers;
        // Inherited from the page tree, as the boxes are.
        int depth = 0;
        for (PdfObject* node = page->GetObject(); node && depth < kMaxTreeDepth;
             node = pdfread::ResolvedKey(m_document, node, "Parent"), ++depth) {
            if (pdfread::NumbersOf(m_document, pdfread::ResolvedKey(m_document, node, key), numbers) &&
                numbers.size() == 4) {
                out = PdfRect(std::min(numbers[0], numbers[2]), std::min(numbers[1], numbers[3]),
                              std::fabs(numbers[2] - numbers[0]), std::fabs(numbers[3] - numbers[1]));
                return true;
            }
        }
        return false;
    };
    PdfRect media = page->GetPageSize();
    (void)read("MediaBox", media);
    double left = media.GetLeft(), bottom = media.GetBottom();
    double right = left + media.GetWidth(), top = bottom + media.GetHeight();
    PdfRect crop;
    if (read("CropBox", crop)) {
        const double cropLeft = std::max(left, crop.GetLeft());
        const double cropBottom = std::max(bottom, crop.GetBottom());
        const double cropRight = std::min(right, crop.GetLeft() + crop.GetWidth());
        const double cropTop = std::min(top, crop.GetBottom() + crop.GetHeight());
        // A crop box beside the media box shows nothing in viewers; the media box is kept then.
        if (cropRight > cropLeft && cropTop > cropBottom) {
            left = cropLeft;
            bottom = cropBottom;
            right = cropRight;
            top = cropTop;
        }
    }
    box[0] = left;
    box[1] = top;
    box[2] = right;
    box[3] = bottom;
}

int CZR_PDFParser::PageRotationOf(PdfPage* page) const
{
    int depth = 0;
    for (PdfObject* node = page->GetObject(); node && depth < kMaxTreeDepth;
         node = pdfread::ResolvedKey(m_document, node, "Parent"), ++depth) {
        const PdfObject* rotate = pdfread::ResolvedKey(m_document, node, "Rotate");
        if (rotate && pdfread::IsNumeric(*rotate)) {
            const double value = pdfread::NumberOf(*rotate);
            // Only quarter turns are allowed; others are read as none.
            const long quarter = std::lround(value / 90.0);
            return std::fabs(value - quarter * 90.0) < 1e-6 && std::fabs(value) < 1e6 ? static_cast<int>(quarter * 90)
                                                                                          : 0;
        }
    }
    return 0;
}

bool CZR_PDFParser::PageContent(PdfPage* page, std::string& content)
{
    content.clear();
    PdfObject* contents = pdfread::Resolve(m_document, page->GetContents());
    if (!contents)
        return true; // a page without content draws nothing
    std::string part;
    if (contents->IsArray()) {
        for (PdfObject& item : contents->GetArray()) {
            PdfObject* stream = pdfread::Resolve(m_document, &item);
            if (stream && DecodeContent(stream, part)) {
                content += part;
                // Streams of one page split at token boundaries only.
                content += '\n';
            }
        }
    } else if (DecodeContent(contents, part)) {
        content = std::move(part);
    }
    if (OverBudget())
        return false;
    if (content.size() > static_cast<size_t>(std::numeric_limits<long>::max()))
        return false;
    // A page over the operator budget by its own stream is refused before any of it is drawn,
    // instead of after the interpreter has run up to the budget.
    if (CountOperatorsAtLeast(content.data(), content.size(), kMaxOperators) > kMaxOperators) {
        m_operators = kMaxOperators + 1;
        return false;
    }
    return NestingWithinLimit(content.data(), content.size(), false);
}

bool CZR_PDFParser::DecodeContent(PdfObject* stream, std::string& out)
{
    out.clear();
    if (OverBudget() || !pdfread::DecodedStream(stream, out, kMaxContentStreamBytes))
        return false;
    m_contentBytes += out.size();
    if (!OverBudget())
        return true;
    out.clear();
    return false;
}

bool CZR_PDFParser::Interpret(const char* bytes, size_t length, double dx, double dy)
{
    if (!bytes || length == 0 || length > static_cast<size_t>(std::numeric_limits<long>::max()) ||
        !NestingWithinLimit(bytes, length, false))
        return false;
    try {
        CZR_PDFContentTokenizer tokenizer(bytes, static_cast<long>(length));
        return InterpretTokens(tokenizer, bytes, length, dx, dy);
    } catch (const PdfError&) {
    } catch (const std::exception&) {
    }
    return false;
}

bool CZR_PDFParser::InterpretTokens(CZR_PDFContentTokenizer& tokenizer, const char* bytes, size_t length, double dx,
                                    double dy)
{
    CZR_PDFOperandStack stack;
    EPdfContentsType type;
    const char* keyword = nullptr;
    PdfVariant variant;
    double x = 0.0;
    double y = 0.0;
    while (tokenizer.ReadNext(type, keyword, variant)) {
        if (type == ePdfContentsType_Variant) {
            stack.Push(variant);
            continue;
        }
        if (type != ePdfContentsType_Keyword || !keyword)
            continue; // inline image data
        Trace("Token: %s", keyword);
        if (++m_operators > kMaxOperators)
            return false;
        if (MarkedContent(keyword, stack))
            continue;
        if (HiddenContent() && PassHidden(keyword, stack))
            continue;
        if (std::strcmp(keyword, "ID") == 0) {
            const long at = tokenizer.Position();
            if (at < 0 || static_cast<size_t>(at) > length)
                return false;
            // PoDoFo goes on reading the data up to the EI found here, which it then reads at once.
            tokenizer.SeekTo(InlineImage(stack, bytes, length, static_cast<size_t>(at)));
            continue;
        }
        // An object the operator needs that cannot be read (a damaged form or picture) leaves
        // that operator undone; the rest of the page is still drawn, as viewers draw it.
        try {
            if (!RunOperator(keyword, stack, dx, dy, x, y))
                Trace("UNKNOWN TOKEN: %s", keyword);
        } catch (const PdfError&) {
            stack.Pop(stack.Size());
        }
        if (OverBudget())
            return false;
    }
    return true;
}

CZR_PDFParserGraphicsState* CZR_PDFParser::CurrentState()
{
    if (m_states.empty())
        m_states.push_back(std::make_unique<CZR_PDFParserGraphicsState>());
    return m_states.back().get();
}

void CZR_PDFParser::SetSpace(bool stroke, const std::string& name)
{
    auto space = std::make_unique<CZR_PDFParser_ColorSpace>(this, stroke ? kPdfRoleStroke : kPdfRoleFill);
    // The space is installed even when it cannot be set: it then sets no colour.
    (void)space->SetFromName(name);
    CZR_PDFParserGraphicsState* state = CurrentState();
    (stroke ? state->strokeSpace : state->fillSpace) = std::move(space);
}

bool CZR_PDFParser::RunOperator(const char* op, CZR_PDFOperandStack& stack, double dx, double dy, double& x,
                                double& y)
{
    void* user = callbacks.userData;
    const std::string_view name(op);
    double v[6];
    auto cmykToRgb = [](const double* cmyk, double& r, double& g, double& b) {
        const double k = cmyk[3];
        if (k >= 1.0) {
            r = g = b = 0.0;
            return;
        }
        r = 1.0 - (cmyk[0] * (1.0 - k) + k);
        g = 1.0 - (cmyk[1] * (1.0 - k) + k);
        b = 1.0 - (cmyk[2] * (1.0 - k) + k);
    };

    if (name == "l" || name == "m") {
        if (!stack.TakeNumbers(2, v))
            return true;
        x = v[0] + dx;
        y = v[1] + dy;
        auto call = name == "l" ? callbacks.LineTo : callbacks.MoveTo;
        if (call)
            call(x, y, user);
    } else if (name == "c") {
        if (!stack.TakeNumbers(6, v))
            return true;
        for (int i = 0; i < 6; i += 2) {
            v[i] += dx;
            v[i + 1] += dy;
        }
        x = v[4];
        y = v[5];
        if (callbacks.CurveTo)
            callbacks.CurveTo(v[0], v[1], v[2], v[3], v[4], v[5], user);
    } else if (name == "v") {
        if (!stack.TakeNumbers(4, v))
            return true;
        const double x0 = x;
        const double y0 = y;
        x = v[2] + dx;
        y = v[3] + dy;
        if (callbacks.CurveTo)
            callbacks.CurveTo(x0, y0, v[0] + dx, v[1] + dy, x, y, user);
    } else if (name == "y") {
        if (!stack.TakeNumbers(4, v))
            return true;
        x = v[2] + dx;
        y = v[3] + dy;
        if (callbacks.CurveTo)
            callbacks.CurveTo(v[0] + dx, v[1] + dy, x, y, x, y, user);
    } else if (name == "re") {
        if (!stack.TakeNumbers(4, v))
            return true;
        x = v[0] + dx;
        y = v[1] + dy;
        if (callbacks.Rectangle)
            callbacks.Rectangle(x, y, v[2], v[3], user);
    } else if (name == "S") {
        if (callbacks.Stroke)
            callbacks.Stroke(user);
    } else if (name == "s") {
        if (callbacks.ClosePath)
            callbacks.ClosePath(user);
        if (callbacks.Stroke)
            callbacks.Stroke(user);
    } else if (name == "f" || name == "F" || name == "f*") {
        if (callbacks.Fill)
            callbacks.Fill(name == "f*" ? 1 : 0, user);
    } else if (name == "B" || name == "B*") {
        if (callbacks.FillStroke)
            callbacks.FillStroke(name == "B*" ? 1 : 0, user);
    } else if (name == "b" || name == "b*") {
        if (callbacks.ClosePath)
            callbacks.ClosePath(user);
        if (callbacks.CloseFillStroke)
            callbacks.CloseFillStroke(name == "b*" ? 1 : 0, user);
    } else if (name == "n") {
        if (callbacks.EndPath)
            callbacks.EndPath(user);
    } else if (name == "h") {
        if (callbacks.ClosePath)
            callbacks.ClosePath(user);
    } else if (name == "w") {
        if (stack.TakeNumbers(1, v) && callbacks.LineWidth)
            callbacks.LineWidth(v[0], user);
    } else if (name == "RG" || name == "rg") {
        if (!stack.TakeNumbers(3, v))
            return true;
        auto call = name == "RG" ? callbacks.StrokeColor : callbacks.FillColor;
        if (call)
            call(v[0], v[1], v[2], user);
    } else if (name == "G" || name == "g") {
        if (!stack.TakeNumbers(1, v))
            return true;
        auto call = name == "G" ? callbacks.StrokeColor : callbacks.FillColor;
        if (call)
            call(v[0], v[0], v[0], user);
    } else if (name == "K" || name == "k") {
        if (!stack.TakeNumbers(4, v))
            return true;
        double r, g, b;
        cmykToRgb(v, r, g, b);
        auto call = name == "K" ? callbacks.StrokeColor : callbacks.FillColor;
        if (call)
            call(r, g, b, user);
    } else if (name == "CS" || name == "cs") {
        std::string space;
        if (stack.TakeName(space))
            SetSpace(name == "CS", space);
    } else if (name == "SC" || name == "sc" || name == "SCN" || name == "scn") {
        CZR_PDFParserGraphicsState* state = CurrentState();
        const bool stroke = name[0] == 'S';
        CZR_PDFParser_ColorSpace* space = (stroke ? state->strokeSpace : state->fillSpace).get();
        if (space) {
            if (name.size() == 3)
                (void)space->SetColorN(stack);
            else
                (void)space->SetColor(stack);
        }
    } else if (name == "cm") {
        if (stack.TakeNumbers(6, v) && callbacks.ConcatMatrix)
            callbacks.ConcatMatrix(v[0], v[1], v[2], v[3], v[4], v[5], user);
    } else if (name == "q") {
        if (m_states.size() >= kMaxSavedStates) {
            ++m_skippedSaves;
            return true;
        }
        auto copy = std::make_unique<CZR_PDFParserGraphicsState>(*CurrentState());
        m_states.push_back(std::move(copy));
        if (callbacks.SaveState)
            callbacks.SaveState(user);
    } else if (name == "Q") {
        if (m_skippedSaves > 0) {
            --m_skippedSaves;
            return true;
        }
        // Content run inside a form or cell cannot restore past the level it started at.
        if (m_floor > 0 && m_states.size() <= m_floor)
            return true;
        if (m_states.size() >= 2)
            m_states.pop_back();
        else
            m_states.clear();
        if (callbacks.RestoreState)
            callbacks.RestoreState(user);
    } else if (name == "sh") {
        std::string shading;
        if (stack.TakeName(shading))
            DoShading(shading);
    } else if (name == "Do") {
        std::string object;
        if (stack.TakeName(object))
            DoXObject(object);
    } else if (name == "W" || name == "W*") {
        if (callbacks.Clip)
            callbacks.Clip(name == "W*" ? 1 : 0, user);
    } else if (name == "gs") {
        // Opacity and blend modes are passed over (a cut outline has no transparency); a soft mask
        // decides what of the content shows.
        std::string state;
        if (stack.TakeName(state))
            SetExtendedState(state);
    } else if (name == "J" || name == "j" || name == "M") {
        (void)stack.TakeNumbers(1, v);
    } else if (name == "BI" || name == "EI") {
        // An inline image's entries are no operands of anything.
        stack.Pop(stack.Size());
    } else {
        return false;
    }
    return true;
}

// ---- Inline images ------------------------------------------------------------------------------------------------------

size_t CZR_PDFParser::InlineImage(CZR_PDFOperandStack& stack, const char* bytes, size_t length, size_t offset)
{
    static const struct {
        const char* abbreviation;
        const char* full;
    } kKeys[] = {{"BPC", "BitsPerComponent"},
                 {"CS", "ColorSpace"},
                 {"D", "Decode"},
                 {"DP", "DecodeParms"},
                 {"F", "Filter"},
                 {"H", "Height"},
                 {"IM", "ImageMask"},
                 {"I", "Interpolate"},
                 {"W", "Width"},
                 {"L", "Length"}};
    // The entries BI left on the stack, key and value in turn.
    PdfObject entries{PdfDictionary()};
    const size_t count = stack.Size();
    for (size_t i = 0; i + 1 < count; i += 2) {
        const PdfVariant* key = stack.Peek(count - 1 - i);
        const PdfVariant* value = stack.Peek(count - 2 - i);
        if (!key || !value || !key->IsName())
            break;
        std::string name = key->GetName().GetName();
        for (const auto& each : kKeys)
            if (name == each.abbreviation)
                name = each.full;
        entries.GetDictionary().AddKey(PdfName(name), PdfObject(*value));
    }
    stack.Pop(stack.Size());

    CZR_PDFParser_Image image(this);
    const bool readable = image.ReadEntries(&entries);
    // One white-space byte ends the ID; a JPEG's data begins with its marker, so the LF of a CR LF
    // written there is no part of it.
    size_t start = offset < length && IsPdfWhite(bytes[offset]) ? offset + 1 : offset;
    if (readable && !image.filters.empty() && image.filters.front() == "DCTDecode" && start > offset &&
        bytes[offset] == '\r' && start < length && bytes[start] == '\n')
        ++start;
    auto endsAt = [&](size_t at) {
        return at + 2 <= length && bytes[at] == 'E' && bytes[at + 1] == 'I' &&
               (at + 2 == length || IsPdfWhite(bytes[at + 2]));
    };
    size_t ei = length;
    size_t end = start;
    // Unfiltered samples have the length their size declares, whatever bytes they hold.
    if (readable && image.filters.empty()) {
        const uint64_t need = image.SampleBytes();
        if (need > 0 && start <= length && need <= length - start) {
            size_t at = start + static_cast<size_t>(need);
            while (at < length && IsPdfWhite(bytes[at]))
                ++at;
            if (endsAt(at)) {
                ei = at;
                end = start + static_cast<size_t>(need);
            }
        }
    }
    // Otherwise the data ends at the first EI standing between white space.
    if (ei == length) {
        for (size_t at = start; at + 2 <= length; ++at) {
            const void* found = std::memchr(bytes + at, 'E', length - at);
            if (!found)
                break;
            at = static_cast<size_t>(static_cast<const char*>(found) - bytes);
            if (endsAt(at) && (at == start || IsPdfWhite(bytes[at - 1]))) {
                ei = at;
                end = at > start ? at - 1 : at;
                break;
            }
        }
    }
    if (ei == length || !readable)
        return ei;
    try {
        (void)image.ReadInline(&entries, std::string(bytes + start, end - start));
    } catch (const PdfError&) {
        // A picture that cannot be read is left out; the page goes on after it.
    }
    return ei;
}

// ---- Resources -------------------------------------------------------------------------------------------------------

bool CZR_PDFParser::PushResources(PdfObject* resources)
{
    resources = pdfread::Resolve(m_document, resources);
    if (!resources || !resources->IsDictionary())
        return false;
    for (PdfObject* known : m_resources)
        if (known == resources)
            return false;
    m_resources.push_back(resources);
    return true;
}

void CZR_PDFParser::PopResources()
{
    if (!m_resources.empty())
        m_resources.pop_back();
}

PdfObject* CZR_PDFParser::FindResource(const char* category, const std::string& name)
{
    for (auto it = m_resources.rbegin(); it != m_resources.rend(); ++it) {
        try {
            PdfObject* entries = pdfread::ResolvedKey(m_document, *it, category);
            if (!entries || !entries->IsDictionary())
                continue;
            if (PdfObject* entry = entries->GetDictionary().GetKey(PdfName(name)))
                return entry;
        } catch (const PdfError&) {
            // A level that cannot be searched is passed over.
        }
    }
    return nullptr;
}

bool CZR_PDFParser::EnterNested(const void* key)
{
    if (m_nested.size() >= static_cast<size_t>(kMaxNesting))
        return false;
    for (const void* running : m_nested)
        if (running == key)
            return false;
    m_nested.push_back(key);
    return true;
}

void CZR_PDFParser::LeaveNested()
{
    if (!m_nested.empty())
        m_nested.pop_back();
}

// ---- Shadings and XObjects ---------------------------------------------------------------------------------------------

void CZR_PDFParser::DoShading(const std::string& name)
{
    PdfObject* entry = FindResource("Shading", name);
    // Shadings are taken by reference only, as streams of the other shading types must be.
    if (!entry || !entry->IsReference())
        return;
    PdfObject* shading = pdfread::Resolve(m_document, entry);
    if (!shading || !shading->IsDictionary())
        return;
    CZR_PDFParser_Gradient gradient(this);
    if (gradient.Read(shading) && callbacks.Shading && !HiddenContent())
        callbacks.Shading(&gradient, callbacks.userData);
}

void CZR_PDFParser::DoXObject(const std::string& name)
{
    PdfObject* object = pdfread::Resolve(m_document, FindResource("XObject", name));
    if (object && object->IsDictionary())
        DrawXObject(object);
}

void CZR_PDFParser::DrawXObject(PdfObject* object)
{
    // A form or picture of a hidden layer is left out, as viewers leave it.
    if (IsHiddenGroup(pdfread::Key(object, "OC")))
        return;
    // Type is optional for XObjects; Subtype decides.
    PdfObject* subtype = pdfread::ResolvedKey(m_document, object, "Subtype");
    if (!subtype || !subtype->IsName())
        return;
    const std::string kind = subtype->GetName().GetName();
    if (kind == "Image") {
        // A picture placed many times (a form of it run for every placement) is decoded once.
        const auto cached = m_images.find(object);
        if (cached != m_images.end()) {
            if (cached->second && callbacks.Image && !HiddenContent())
                callbacks.Image(cached->second.get(), callbacks.userData);
            return;
        }
        auto image = std::make_unique<CZR_PDFParser_Image>(this);
        image->source = object;
        const bool read = image->Read(object);
        const uint64_t pixels = static_cast<uint64_t>(std::max(0, image->width)) * std::max(0, image->height);
        if (pixels > kMaxCachedPixels - std::min(kMaxCachedPixels, m_cachedPixels))
            return;
        m_cachedPixels += pixels;
        m_images[object] = read ? std::move(image) : nullptr;
    } else if (kind == "Form") {
        ExecuteForm(object);
    }
}

void CZR_PDFParser::ExecuteForm(PdfObject* form)
{
    FormScope scope{this};
    // A form that invokes itself, directly or through others, is left out where it recurs.
    if (!EnterNested(form))
        return;
    scope.nested = true;
    if (!pdfread::Key(form, "BBox"))
        return;
    std::vector<double> matrix;
    const bool hasMatrix = pdfread::NumbersOf(m_document, pdfread::ResolvedKey(m_document, form, "Matrix"), matrix) &&
                           matrix.size() == 6;
    std::vector<double> box;
    const bool hasBox =
        pdfread::NumbersOf(m_document, pdfread::ResolvedKey(m_document, form, "BBox"), box) && box.size() == 4;
    scope.pushedResources = PushResources(pdfread::Key(form, "Resources"));
    std::string content;
    if (m_runs >= kMaxPageRuns || !DecodeContent(form, content))
        return;
    (void)RunIsolated(content, 0.0, 0.0, hasMatrix ? matrix.data() : nullptr, hasBox ? box.data() : nullptr);
}

void CZR_PDFParser::SetExtendedState(const std::string& name)
{
    PdfObject* state = pdfread::Resolve(m_document, FindResource("ExtGState", name));
    if (!state || !state->IsDictionary() || m_inSoftMask || !callbacks.SoftMask)
        return;
    PdfObject* mask = pdfread::ResolvedKey(m_document, state, "SMask");
    if (!mask)
        return;
    void* user = callbacks.userData;
    if (mask->IsName()) {
        if (mask->GetName().GetName() == "None")
            callbacks.SoftMask(0, user);
        return;
    }
    if (!mask->IsDictionary())
        return;
    PdfObject* subtype = pdfread::ResolvedKey(m_document, mask, "S");
    PdfObject* group = pdfread::ResolvedKey(m_document, mask, "G");
    if (!subtype || !subtype->IsName() || !group || !group->IsDictionary())
        return;
    const std::string kind = subtype->GetName().GetName();
    if (kind != "Luminosity" && kind != "Alpha")
        return;
    // A luminosity mask over a backdrop other than black shows everything its group leaves
    // unpainted; its outline is not the group's, and the content comes in whole.
    std::vector<double> backdrop;
    if (kind == "Luminosity" &&
        pdfread::NumbersOf(m_document, pdfread::ResolvedKey(m_document, mask, "BC"), backdrop))
        for (double v : backdrop)
            if (v > 0.0)
                return;
    callbacks.SoftMask(kind == "Luminosity" ? 1 : 2, user);
    // The group ends however its content ends, so the page goes on outside it.
    struct End {
        CZR_PDFParser* parser;
        ~End()
        {
            parser->m_inSoftMask = false;
            if (parser->callbacks.SoftMaskEnd)
                parser->callbacks.SoftMaskEnd(parser->callbacks.userData);
        }
    } end{this};
    m_inSoftMask = true;
    ExecuteForm(group);
}

bool CZR_PDFParser::RunIsolated(const std::string& content, double dx, double dy, const double* matrix,
                                const double* box)
{
    if (content.empty() || m_states.size() >= kMaxSavedStates || ++m_runs > kMaxPageRuns ||
        content.size() > static_cast<size_t>(std::numeric_limits<long>::max()) ||
        !NestingWithinLimit(content.data(), content.size(), false))
        return false;
    m_states.push_back(std::make_unique<CZR_PDFParserGraphicsState>(*CurrentState()));
    void* user = callbacks.userData;
    if (callbacks.SaveState)
        callbacks.SaveState(user);
    if (matrix && callbacks.ConcatMatrix)
        callbacks.ConcatMatrix(matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5], user);
    if (box && callbacks.FormBox)
        callbacks.FormBox(std::min(box[0], box[2]), std::min(box[1], box[3]), std::fabs(box[2] - box[0]),
                          std::fabs(box[3] - box[1]), user);
    struct Restore {
        CZR_PDFParser* parser;
        size_t level;
        size_t floor;
        uint32_t skipped;
        size_t marked;
        uint32_t skippedMarks;
        ~Restore()
        {
            // Marked content the stream leaves open ends with it.
            while (parser->m_marked.size() > marked) {
                if (parser->m_marked.back())
                    --parser->m_hiddenLevels;
                parser->m_marked.pop_back();
            }
            parser->m_skippedMarks = skippedMarks;
            // Saves the content left open close with it, and its own level last, so what follows
            // goes on in the state it had before.
            parser->m_skippedSaves = skipped;
            parser->m_floor = floor;
            while (parser->m_states.size() >= level) {
                parser->m_states.pop_back();
                if (parser->callbacks.RestoreState)
                    parser->callbacks.RestoreState(parser->callbacks.userData);
            }
        }
    } restore{this, m_states.size(), m_floor, m_skippedSaves, m_marked.size(), m_skippedMarks};
    m_floor = m_states.size();
    m_skippedSaves = 0;
    CZR_PDFContentTokenizer tokenizer(content.data(), static_cast<long>(content.size()));
    return InterpretTokens(tokenizer, content.data(), content.size(), dx, dy);
}
