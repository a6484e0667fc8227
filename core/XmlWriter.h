#pragma once
// XML output for every file the program writes. The writer keeps no element stack: callers write
// their markup as narrow text piece by piece and use the typed operations for the values between
// the pieces. The program's own files begin with <xml version="1.0" encoding="UTF-8"> instead of an
// XML declaration and end with </xml>; numbers are always written in the C locale.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/FilePath.h"
#include "core/WideStringBuffer.h"

struct ColorValue;
namespace nubo::system {
class ReplacingFileWriter;
}

struct XmlWriterOptions {
    // Filled in by callers for their own bookkeeping; the writer does not read these three.
    void* context = nullptr;
    uint32_t formatTag = 0;
    float scale = 1.0f;
    // What the writer does read.
    bool relativePaths = false; // paths relative to the written file's folder
    bool standardDeclaration = false; // <?xml ... ?> instead of the program's own root element
    bool header = false; // write a header (and its trailer) at all
    // Numbers read back as the very same double (files this process writes for itself); the
    // project files keep their six significant digits.
    bool exactNumbers = false;
    // False: the finished file is not waited for on the disk (see ReplacingFileOptions::sync).
    bool sync = true;
};

class CZR_XmlWriter {
public:
    CZR_XmlWriter();
    CZR_XmlWriter(const CZR_XmlWriter&) = delete;
    CZR_XmlWriter& operator=(const CZR_XmlWriter&) = delete;
    virtual ~CZR_XmlWriter();

    // Creates the file (replacing an existing one only when replace is true) and writes the header.
    [[nodiscard]] virtual bool Open(const FilePath& path, const XmlWriterOptions& options, bool replace);
    // Writes the trailer, closes the file and puts it in place; false only when output was lost
    // (the file on disk is then left as it was before Open).
    [[nodiscard]] virtual bool Close();
    // "<name " and, for an empty element, "/>\n" after it.
    virtual void BeginTag(const char16_t* name, bool empty);
    virtual void Reserved();

    virtual CZR_XmlWriter& WritePath(const FilePath& path);
    virtual CZR_XmlWriter& WriteBool(bool value);
    virtual CZR_XmlWriter& WriteInt64(int64_t value);
    virtual CZR_XmlWriter& WriteULong(uint32_t value);
    virtual CZR_XmlWriter& WriteDouble(double value);
    virtual CZR_XmlWriter& WriteFloat(float value);
    virtual CZR_XmlWriter& WriteInt(int32_t value);
    virtual CZR_XmlWriter& WriteUInt(uint32_t value);
    virtual CZR_XmlWriter& WriteShort(int16_t value);
    virtual CZR_XmlWriter& WriteUShort(uint16_t value);
    virtual CZR_XmlWriter& WriteChar(char value);
    virtual CZR_XmlWriter& WriteByte(uint8_t value);
    // UTF-8, not escaped; null or empty writes nothing.
    virtual CZR_XmlWriter& WriteWide(const char16_t* text);
    // The bytes unchanged; null writes nothing.
    virtual CZR_XmlWriter& WriteNarrow(const char* text);
    // count bytes unchanged, handed on in one piece.
    void WriteBytes(const char* bytes, size_t count)
    {
        if (count == 0)
            return;
        if (count <= static_cast<size_t>(m_putEnd - m_put)) {
            std::memcpy(m_put, bytes, count);
            m_put += count;
            return;
        }
        Emit(bytes, count);
    }
    // Where up to count bytes may be put straight into the writer's own room, null when it offers
    // none that large. Nothing else may be written until PutDone gives the end of what was put.
    char* PutRoom(size_t count) { return count <= static_cast<size_t>(m_putEnd - m_put) ? m_put : nullptr; }
    void PutDone(char* end) { m_put = end; }

    // The texts WriteDouble and WriteInt64 write, put at out, which has room for kNumberRoom
    // bytes; answers their length.
    static constexpr size_t kNumberRoom = 32;
    static size_t FormatDouble(double value, char* out, bool exact = false);
    bool WritesExactNumbers() const { return m_exactNumbers; }
    static size_t FormatInteger(int64_t value, char* out);

    virtual void PutPath(const FilePath& path);
    virtual void PutDouble(double value);
    virtual void PutFloat(float value);
    virtual void PutInt(int32_t value);
    virtual void PutUInt(uint32_t value);
    virtual void PutShort(int16_t value);
    virtual void PutUShort(uint16_t value);
    virtual void PutChar(char value);
    virtual void PutByte(uint8_t value);
    // The file writer writes the character's code as a decimal number.
    virtual void PutWideChar(char16_t value);

    // Escaped UTF-8 of a wide text (see WriteEscaped); the flag is kept for callers and not read.
    virtual void WriteEscapedWide(const char16_t* text, bool flag = false);
    // utf8Mode: text that is already UTF-8 passes unchanged from 0x80 up; otherwise those bytes
    // become character references. Markup characters, line feeds, carriage returns and tabs become
    // references in both modes; other control characters cannot appear in XML and are dropped.
    virtual void WriteEscaped(const char* text, bool utf8Mode);
    virtual void WriteEscapedString(const WideStringBuffer& text, bool flag = false);
    // The UTF-16 code units (low byte first) as base64; returns the number of characters written.
    virtual int WriteBase64Wide(const char16_t* text);
    // Standard base64 with '=' padding; null bytes write nothing and give 0.
    virtual int WriteBase64(const void* bytes, uint32_t length);
    // "rgb;r;g;b" or "cmyk;c;m;y;k" with four decimals; other kinds write nothing.
    virtual CZR_XmlWriter& WriteColor(const ColorValue& color);

    // True once output has been lost (the stream failed or memory ran out).
    virtual bool HasFailed() const;
    // The system's error number of the file's first failure (EACCES, ENOSPC ...), 0 when none or
    // when the output is not a file.
    int GetSystemError() const;

protected:
    // Every byte the writer produces passes through here.
    virtual void Emit(const char* bytes, size_t count);
    void EmitText(const char* text);
    // Hands what gathered in the file's room on to the file.
    void FlushFileRoom();
    const char* HeaderText() const;
    const char* TrailerText() const;

    // The file being written; it replaces the file at m_filePath when Close succeeds.
    std::unique_ptr<nubo::system::ReplacingFileWriter> m_file;
    // The file's bytes gather here (the room below) and go to the file in large pieces.
    std::unique_ptr<char[]> m_fileRoom;
    FilePath m_filePath;
    bool m_relativePaths = false;
    bool m_standardDeclaration = false;
    bool m_header = false;
    bool m_exactNumbers = false;
    // Room a writer that keeps its text in memory may offer, [m_put, m_putEnd): bytes that fit go
    // straight in, the rest through Emit, so the many small pieces of a large file cost no call
    // each. A writer that offers it counts what is there as written (in its Emit too).
    char* m_put = nullptr;
    char* m_putEnd = nullptr;
};

// The same text into a growing memory buffer; callers take the first GetLength() bytes of
// GetBuffer() after Close.
class CZR_XmlWriterMemory : public CZR_XmlWriter {
public:
    static constexpr uint32_t kGrowth = 1024000;

    CZR_XmlWriterMemory();
    ~CZR_XmlWriterMemory() override;

    // A memory writer has no file: this form always fails.
    [[nodiscard]] bool Open(const FilePath& path, const XmlWriterOptions& options, bool replace) override;
    // Starts a fresh buffer (clearing and freeing the old one) and writes the header.
    [[nodiscard]] bool Open(const XmlWriterOptions& options);
    // Writes the trailer once and clears the unused bytes; the buffer stays.
    [[nodiscard]] bool Close() override;

    CZR_XmlWriter& WriteChar(char value) override;
    CZR_XmlWriter& WriteByte(uint8_t value) override;
    void PutWideChar(char16_t value) override;
    bool HasFailed() const override { return m_failed; }

    void AppendBytes(const void* bytes, uint32_t count);
    // UTF-8 form of text without a terminator; null appends nothing.
    void WriteText(const char16_t* text);

    const uint8_t* GetBuffer() const { return m_buffer.get(); }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetRemaining() const { return m_remaining; }
    uint32_t GetLength() const { return m_capacity - m_remaining; }

protected:
    void Emit(const char* bytes, size_t count) override;

private:
    void ReleaseBuffer();

    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_capacity = 0;
    uint8_t* m_writePosition = nullptr;
    uint32_t m_remaining = 0;
    WideStringBuffer m_characterScratch;
    bool m_closed = false;
    bool m_failed = false;
};
