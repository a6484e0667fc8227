#pragma once
// Plain text files written through the program's output stream, and the HTML files among them:
// callers write their fixed markup straight into the stream and pass their texts, converted to
// UTF-8, through WriteHtmlEscaped. The file is put in place when it is closed; until then an older
// file of that name stays as it was.

#include "core/OFStream.h"

#include <cstdint>

class FilePath;

class CZR_FileWriter {
public:
    CZR_FileWriter() = default;
    CZR_FileWriter(const CZR_FileWriter&) = delete;
    CZR_FileWriter& operator=(const CZR_FileWriter&) = delete;
    // Closes the file when it is still open.
    virtual ~CZR_FileWriter();

    // Creates the file. A folder of that name fails; an existing file fails unless replace is set.
    // A link at the path is removed rather than written through. The flag is not read.
    virtual bool Open(const FilePath& path, uint32_t flag, bool replace);
    // Puts the file in place; false when what was written could not be kept.
    virtual bool Close();

    // Narrow text, each line feed written as a carriage return and line feed.
    void WriteNarrow(const char* text);
    // Line feeds and carriage returns become "<br>", the five markup characters references, each
    // UTF-8 character beyond ASCII one "&#x%02x;" reference of its code point, and a byte from 0x80
    // up that starts no valid character a reference of the byte; every other byte passes unchanged.
    void WriteHtmlEscaped(const char* text);

    bool IsOpen() const { return m_stream.is_open(); }

protected:
    CZR_OFStream m_stream;
};

class CZR_HtmlWriter : public CZR_FileWriter {};
