/*
 * Formats values as XML text and sends them to a file or to a growing memory buffer. Small pieces
 * for a file are copied into a 64 KB room between m_put and m_putEnd; what does not fit there goes
 * through the virtual Emit, which empties the room before taking new bytes so that the order
 * holds. The memory writer leaves both pointers null, so its bytes reach AppendBytes through its
 * own Emit. Open stores the options before it writes the header, since header and trailer depend
 * on them, and Close adds the trailer.
 */
#include "core/XmlWriter.h"

#include "core/Base64.h"
#include "core/ColorValue.h"
#include "core/TextConversion.h"
#include "platform/system/ReplacingFileWriter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace {

// This opens a real element, not a declaration, so the file needs kOwnTrailer to close it; the
// standard declaration has nothing to close.
constexpr char kOwnHeader[] = "<xml version=\"1.0\" encoding=\"UTF-8\">\n";
constexpr char kStandardHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
constexpr char kOwnTrailer[] = "\n</xml>\n";
constexpr char kPlainTrailer[] = "\n";
// The file's room: the many small pieces of a file go to it in pieces of this size.
constexpr size_t kFileRoom = 64 * 1024;

// C "%.4f" independent of the process locale.
std::string FixedNumberText(double value)
{
    // The longest finite value takes 315 characters: a sign, 309 digits, the point and four
    // decimals. The conversion therefore cannot run out of room.
    char text[352];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    return std::string(text, result.ptr);
}

// Red 1, green 0.5 and blue 0 give rgb;1.0000;0.5000;0.0000. A kind other than these two gives an
// empty string, which WriteColor passes on as zero bytes.
std::string ColorText(const ColorValue& color)
{
    if (color.kind == ColorValue::KindRgb)
        return "rgb;" + FixedNumberText(color.red) + ";" + FixedNumberText(color.green) + ";" +
               FixedNumberText(color.blue);
    if (color.kind == ColorValue::KindCmyk)
        return "cmyk;" + FixedNumberText(color.cyan) + ";" + FixedNumberText(color.magenta) + ";" +
               FixedNumberText(color.yellow) + ";" + FixedNumberText(color.black);
    return {};
}

std::string EscapedText(const char* text, bool utf8Mode)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::strlen(text) + 16);
    for (const char* p = text; *p; ++p) {
        // Where char is signed, a byte from 0x80 up would be negative, fall under the test for
        // control characters and be dropped.
        const auto c = static_cast<unsigned char>(*p);
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // Line breaks and tabs are kept as references so multi-line text survives a save and a
        // reader's attribute normalisation.
        case 0x0A:
            out += "&#x0a;";
            break;
        case 0x0D:
            out += "&#x0d;";
            break;
        case 0x09:
            out += "&#x09;";
            break;
        default:
            if (c < 0x20)
                break; // not allowed in XML 1.0 at all
            // The byte's value is used as the character number: 0xE9 splits into 14 and 9 and
            // becomes &#xe9;.
            if (c >= 0x80 && !utf8Mode) {
                out += "&#x";
                out += kHex[c >> 4];
                out += kHex[c & 15];
                out += ';';
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

} // namespace

// --- CZR_XmlWriter

CZR_XmlWriter::CZR_XmlWriter() = default;

// Destroying a writer with an open file still writes the trailer and commits the file.
CZR_XmlWriter::~CZR_XmlWriter()
{
    // Owners that want the result call Close themselves; here an abandoned file is only finished.
    (void)CZR_XmlWriter::Close();
}

const char* CZR_XmlWriter::HeaderText() const
{
    if (!m_header)
        return nullptr;
    return m_standardDeclaration ? kStandardHeader : kOwnHeader;
}

// Without a header the text still ends with a line break; only the program's own header calls for
// the closing tag.
const char* CZR_XmlWriter::TrailerText() const
{
    return m_header && !m_standardDeclaration ? kOwnTrailer : kPlainTrailer;
}

bool CZR_XmlWriter::Open(const FilePath& path, const XmlWriterOptions& options, bool replace)
{
    // A file still open from before is finished first; its result was its own opener's to ask for.
    (void)CZR_XmlWriter::Close();
    m_filePath = path;
    m_relativePaths = options.relativePaths;
    m_standardDeclaration = options.standardDeclaration;
    m_header = options.header;
    m_exactNumbers = options.exactNumbers;

    if (path.IsEmpty())
        return false;
    if (!m_file)
        m_file = std::make_unique<nubo::system::ReplacingFileWriter>();
    nubo::system::ReplacingFileOptions fileOptions;
    fileOptions.replace = replace;
    fileOptions.sync = options.sync;
    // On failure m_put and m_putEnd are still null, so later writes go to Emit, which drops them
    // because no file is open.
    if (!m_file->Open(path.GetNativePath(), fileOptions))
        return false;
    if (!m_fileRoom)
        m_fileRoom.reset(new (std::nothrow) char[kFileRoom]);
    // The room is optional: without it the pointers stay null and Emit passes each piece straight
    // to the file.
    if (m_fileRoom) {
        m_put = m_fileRoom.get();
        m_putEnd = m_put + kFileRoom;
    }
    EmitText(HeaderText());
    return true;
}

// The trailer goes through the room like other text, so the flush must come before Commit.
// Clearing the pointers afterwards keeps late writes from gathering in a room that nobody would
// empty.
bool CZR_XmlWriter::Close()
{
    if (!m_file || !m_file->IsOpen())
        return true;
    EmitText(TrailerText());
    FlushFileRoom();
    m_put = m_putEnd = nullptr;
    return m_file->Commit();
}

// Bytes still waiting in the room have not reached the file, so a failure to write them shows only
// after a flush.
bool CZR_XmlWriter::HasFailed() const
{
    return m_file && m_file->HasFailed();
}

int CZR_XmlWriter::GetSystemError() const
{
    return m_file ? m_file->GetError() : 0;
}

// The result of the write is not looked at here; the file object is asked for it later, through
// HasFailed and Commit.
void CZR_XmlWriter::FlushFileRoom()
{
    if (!m_fileRoom || !m_put || m_put == m_fileRoom.get())
        return;
    if (m_file && m_file->IsOpen())
        m_file->Write(m_fileRoom.get(), static_cast<size_t>(m_put - m_fileRoom.get()));
    m_put = m_fileRoom.get();
}

void CZR_XmlWriter::Emit(const char* bytes, size_t count)
{
    if (!m_file || !m_file->IsOpen())
        return;
    FlushFileRoom();
    if (count == 0)
        return;
    // The room has just been emptied, so a piece of up to 65535 bytes fits whole; a larger one
    // skips the copy and goes directly to the file.
    if (m_fileRoom && m_put && count < kFileRoom) {
        std::memcpy(m_put, bytes, count);
        m_put += count;
        return;
    }
    m_file->Write(bytes, count);
}

void CZR_XmlWriter::EmitText(const char* text)
{
    if (text)
        WriteBytes(text, std::strlen(text));
}

// Without the empty flag the tag is left open after the space, and the caller adds attributes and
// the closing bracket. The name is not escaped.
void CZR_XmlWriter::BeginTag(const char16_t* name, bool empty)
{
    EmitText("<");
    WriteWide(name);
    EmitText(" ");
    if (empty)
        EmitText("/>\n");
}

void CZR_XmlWriter::Reserved() {}

CZR_XmlWriter& CZR_XmlWriter::WritePath(const FilePath& path)
{
    const std::u16string text = m_relativePaths ? m_filePath.MakeRelative(path) : path.GetString();
    WriteEscapedWide(text.c_str());
    return *this;
}

CZR_XmlWriter& CZR_XmlWriter::WriteBool(bool value)
{
    EmitText(value ? "true" : "false");
    return *this;
}

// No terminating zero is written, so callers must use the returned length. The longest value, the
// lowest 64-bit one, takes 20 of the 32 bytes.
size_t CZR_XmlWriter::FormatInteger(int64_t value, char* out)
{
    return static_cast<size_t>(std::to_chars(out, out + kNumberRoom, value).ptr - out);
}

// C "%g" (precision 6) independent of the process locale.
size_t CZR_XmlWriter::FormatDouble(double value, char* out, bool exact)
{
    // Whole numbers below a million, which "%g" writes as their digits, are most of what files
    // hold (matrix cells, flags, sizes): they skip the general conversion.
    if (std::fabs(value) < 1e6 && value == std::trunc(value) && !(value == 0.0 && std::signbit(value)))
        return FormatInteger(static_cast<int64_t>(value), out);
    // Without a precision to_chars gives the shortest digits that read back as the same double, at
    // most 24 characters.
    if (exact)
        return static_cast<size_t>(std::to_chars(out, out + kNumberRoom, value).ptr - out);
    // One third gives 0.333333 and 1234567 gives 1.23457e+06. Negative zero is kept out of the
    // shortcut above because an integer would lose its sign; here it becomes -0.
    return static_cast<size_t>(std::to_chars(out, out + kNumberRoom, value, std::chars_format::general, 6).ptr - out);
}

CZR_XmlWriter& CZR_XmlWriter::WriteInt64(int64_t value)
{
    char text[kNumberRoom];
    WriteBytes(text, FormatInteger(value, text));
    return *this;
}

// Widening to 64 bits keeps the upper half of the range positive: 4294967295 is written as such,
// not as -1.
CZR_XmlWriter& CZR_XmlWriter::WriteULong(uint32_t value)
{
    return WriteInt64(value);
}

CZR_XmlWriter& CZR_XmlWriter::WriteDouble(double value)
{
    char text[kNumberRoom];
    WriteBytes(text, FormatDouble(value, text, m_exactNumbers));
    return *this;
}

// The float 0.1 widens to 0.10000000149011612. Six digits hide the tail and give 0.1; with exact
// numbers the whole tail is written.
CZR_XmlWriter& CZR_XmlWriter::WriteFloat(float value)
{
    return WriteDouble(static_cast<double>(value));
}

CZR_XmlWriter& CZR_XmlWriter::WriteInt(int32_t value)
{
    return WriteInt64(value);
}

CZR_XmlWriter& CZR_XmlWriter::WriteUInt(uint32_t value)
{
    return WriteInt64(value);
}

CZR_XmlWriter& CZR_XmlWriter::WriteShort(int16_t value)
{
    return WriteInt64(value);
}

CZR_XmlWriter& CZR_XmlWriter::WriteUShort(uint16_t value)
{
    return WriteInt64(value);
}

CZR_XmlWriter& CZR_XmlWriter::WriteChar(char value)
{
    Emit(&value, 1);
    return *this;
}

// Here the value goes out as one raw byte, so 65 becomes the letter A; the memory writer overrides
// this and writes the digits 65.
CZR_XmlWriter& CZR_XmlWriter::WriteByte(uint8_t value)
{
    const char byte = static_cast<char>(value);
    Emit(&byte, 1);
    return *this;
}

CZR_XmlWriter& CZR_XmlWriter::WriteWide(const char16_t* text)
{
    if (text && text[0]) {
        const std::string utf8 = Utf16ToUtf8(text);
        Emit(utf8.data(), utf8.size());
    }
    return *this;
}

CZR_XmlWriter& CZR_XmlWriter::WriteNarrow(const char* text)
{
    EmitText(text);
    return *this;
}

// The Put forms call the virtual Write forms, so a derived writer that overrides WriteChar or
// WriteByte changes PutChar and PutByte too.
void CZR_XmlWriter::PutPath(const FilePath& path)
{
    WritePath(path);
}
void CZR_XmlWriter::PutDouble(double value)
{
    WriteDouble(value);
}
void CZR_XmlWriter::PutFloat(float value)
{
    WriteFloat(value);
}
void CZR_XmlWriter::PutInt(int32_t value)
{
    WriteInt(value);
}
void CZR_XmlWriter::PutUInt(uint32_t value)
{
    WriteUInt(value);
}
void CZR_XmlWriter::PutShort(int16_t value)
{
    WriteShort(value);
}
void CZR_XmlWriter::PutUShort(uint16_t value)
{
    WriteUShort(value);
}
void CZR_XmlWriter::PutChar(char value)
{
    WriteChar(value);
}
void CZR_XmlWriter::PutByte(uint8_t value)
{
    WriteByte(value);
}

void CZR_XmlWriter::PutWideChar(char16_t value)
{
    WriteInt64(static_cast<uint16_t>(value));
}

void CZR_XmlWriter::WriteEscapedWide(const char16_t* text, bool)
{
    if (!text)
        return;
    const std::string utf8 = Utf16ToUtf8(text);
    // The text is UTF-8 by now, so the mode must be true. Otherwise the two bytes of U+00E9 would
    // become two references, &#xc3; and &#xa9;, which read back as two characters.
    WriteEscaped(utf8.c_str(), true);
}

void CZR_XmlWriter::WriteEscaped(const char* text, bool utf8Mode)
{
    if (!text)
        return;
    const std::string escaped = EscapedText(text, utf8Mode);
    Emit(escaped.data(), escaped.size());
}

void CZR_XmlWriter::WriteEscapedString(const WideStringBuffer& text, bool flag)
{
    WriteEscapedWide(text.GetText(), flag);
}

int CZR_XmlWriter::WriteBase64Wide(const char16_t* text)
{
    if (!text)
        return 0;
    const size_t units = WideLength(text);
    std::string bytes;
    bytes.reserve(units * 2);
    for (size_t i = 0; i < units; ++i) {
        // Splitting by value gives the same byte order on every machine. The text A becomes 41 00,
        // is written as QQA= and returns 4.
        bytes += static_cast<char>(text[i] & 0xFF);
        bytes += static_cast<char>(text[i] >> 8);
    }
    return WriteBase64(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

int CZR_XmlWriter::WriteBase64(const void* bytes, uint32_t length)
{
    CZR_Base64 encoder;
    if (!bytes || !encoder.Encode(bytes, length))
        return 0;
    Emit(reinterpret_cast<const char*>(encoder.Data()), encoder.Size());
    return static_cast<int>(encoder.Size());
}

CZR_XmlWriter& CZR_XmlWriter::WriteColor(const ColorValue& color)
{
    const std::string text = ColorText(color);
    Emit(text.data(), text.size());
    return *this;
}

// --- CZR_XmlWriterMemory

CZR_XmlWriterMemory::CZR_XmlWriterMemory() = default;

CZR_XmlWriterMemory::~CZR_XmlWriterMemory()
{
    ReleaseBuffer();
}

void CZR_XmlWriterMemory::ReleaseBuffer()
{
    // The buffer may hold page data before it is enciphered: clear it before it goes back.
    if (m_buffer) {
        // Writes through a volatile pointer may not be optimised away, although the memory is
        // freed right after them.
        volatile uint8_t* bytes = m_buffer.get();
        for (uint32_t i = 0; i < m_capacity; ++i)
            bytes[i] = 0;
    }
    m_buffer.reset();
    m_capacity = 0;
    m_remaining = 0;
    m_writePosition = nullptr;
}

bool CZR_XmlWriterMemory::Open(const FilePath&, const XmlWriterOptions&, bool)
{
    return false;
}

bool CZR_XmlWriterMemory::Open(const XmlWriterOptions& options)
{
    ReleaseBuffer();
    // AppendBytes refuses bytes while m_closed is set, so a reused writer has to clear it before
    // the header is written.
    m_closed = false;
    m_failed = false;
    m_buffer.reset(new (std::nothrow) uint8_t[kGrowth]);
    if (!m_buffer) {
        m_failed = true;
        return false;
    }
    m_capacity = kGrowth;
    m_remaining = kGrowth;
    m_writePosition = m_buffer.get();
    m_relativePaths = options.relativePaths;
    m_standardDeclaration = options.standardDeclaration;
    m_header = options.header;
    m_exactNumbers = options.exactNumbers;
    EmitText(HeaderText());
    return true;
}

bool CZR_XmlWriterMemory::Close()
{
    if (!m_buffer || m_closed)
        return true;
    EmitText(TrailerText());
    std::memset(m_writePosition, 0, m_remaining);
    m_closed = true;
    return !m_failed;
}

// Appends one piece, growing the buffer when needed. Bytes sent before Open or after Close count
// as lost output. The source must not lie in this writer's own buffer, because growing frees that
// buffer before the piece is copied.
void CZR_XmlWriterMemory::AppendBytes(const void* bytes, uint32_t count)
{
    if (!m_buffer || m_closed || count == 0) {
        if (count > 0)
            m_failed = true;
        return;
    }
    if (m_remaining < count) {
        // The sum is made in 64 bits so that it cannot wrap; above the 32-bit range the piece is
        // refused. With 1000000 of 1024000 bytes used, a piece of 50000 does not fit the remaining
        // 24000 and the new capacity is 2098000.
        const uint64_t capacity = uint64_t(m_capacity) + count + kGrowth;
        uint8_t* grown = capacity <= UINT32_MAX ? new (std::nothrow) uint8_t[capacity] : nullptr;
        if (!grown) {
            // The old buffer and its text stay as they were and this piece is left out whole.
            // Later pieces that fit are still added, but the flag stays until the next Open.
            m_failed = true;
            return;
        }
        // Must be taken before ReleaseBuffer, which sets the capacity and the remaining count to
        // zero.
        const uint32_t used = GetLength();
        std::memcpy(grown, m_buffer.get(), m_capacity);
        ReleaseBuffer();
        m_buffer.reset(grown);
        m_capacity = static_cast<uint32_t>(capacity);
        m_writePosition = grown + used;
        m_remaining = m_capacity - used;
    }
    std::memcpy(m_writePosition, bytes, count);
    m_writePosition += count;
    m_remaining -= count;
}

void CZR_XmlWriterMemory::Emit(const char* bytes, size_t count)
{
    // The cast below would cut a larger count to its low 32 bits and store only part of the text.
    if (count > UINT32_MAX) {
        m_failed = true;
        return;
    }
    AppendBytes(bytes, static_cast<uint32_t>(count));
}

void CZR_XmlWriterMemory::WriteText(const char16_t* text)
{
    if (!text)
        return;
    const std::string utf8 = Utf16ToUtf8(text);
    Emit(utf8.data(), utf8.size());
}

CZR_XmlWriter& CZR_XmlWriterMemory::WriteChar(char value)
{
    // The byte as a character of the ANSI code page, so a byte from 0x80 up stays valid UTF-8.
    const std::u16string text = AnsiToUtf16(std::string_view(&value, 1));
    WriteText(text.c_str());
    return *this;
}

CZR_XmlWriter& CZR_XmlWriterMemory::WriteByte(uint8_t value)
{
    return WriteInt64(value);
}

// Writes the character itself, so the letter A stays A, where the base class would write 65.
void CZR_XmlWriterMemory::PutWideChar(char16_t value)
{
    const char16_t text[2] = {value, 0};
    m_characterScratch.Assign(text);
    WriteText(m_characterScratch.GetText());
}
