/*
 * Writes text files through one stream. Open checks the path and starts the stream, the two write
 * methods convert their text in a local string and send it in one write, and Close ends the file.
 * The write methods return nothing, so a caller learns of a failure from Close.
 */
#include "core/HtmlWriter.h"

#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "platform/system/FileSystem.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

CZR_FileWriter::~CZR_FileWriter()
{
    // The result of this close is lost; a caller that needs it calls Close first.
    if (m_stream.is_open())
        m_stream.close();
}

bool CZR_FileWriter::Open(const FilePath& path, uint32_t, bool replace)
{
    // A file still open is finished first, even when the new path is then refused.
    if (m_stream.is_open())
        m_stream.close();
    if (path.IsEmpty())
        return false;
    const std::string native = path.GetNativePath();
    if (nubo::system::PathExistsNoFollow(native)) {
        // A link is taken away, not written through: the file it names may be anyone's.
        if (nubo::system::IsRealDirectory(native) || !replace || nubo::system::RemoveFile(native) != 0)
            return false;
    }
    return m_stream.Open(path.GetText(), std::ios_base::out | std::ios_base::binary, 65001);
}

bool CZR_FileWriter::Close()
{
    if (!m_stream.is_open())
        return true;
    m_stream.close();
    // Read after closing, so a failure while closing counts too, and before clear wipes the state.
    const bool kept = !m_stream.fail();
    m_stream.clear();
    return kept;
}

void CZR_FileWriter::WriteNarrow(const char* text)
{
    if (!text)
        return;
    // Text files keep the line ends their readers on other systems expect.
    std::string lines;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            lines += '\r';
        lines += *p;
    }
    m_stream.write(lines.data(), static_cast<std::streamsize>(lines.size()));
}

void CZR_FileWriter::WriteHtmlEscaped(const char* text)
{
    if (!text)
        return;
    std::string escaped;
    for (const char* p = text; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        switch (byte) {
        case '\n':
        case '\r':
            escaped += "<br>";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            if (byte >= 0x80) {
                // A whole UTF-8 character becomes one reference, so the page reads back as the
                // text; a byte that starts no character keeps its own reference.
                const std::string_view rest(p);
                size_t next = 0;
                char32_t cp = 0;
                const bool character = DecodeUtf8Char(rest, next, cp);
                char reference[16];
                // At most eight hex digits fit: 3 + 8 + 1 characters and the terminator make 13 of
                // the 16 bytes.
                std::snprintf(reference, sizeof reference, "&#x%02x;",
                              character ? static_cast<unsigned>(cp) : static_cast<unsigned>(byte));
                escaped += reference;
                if (character)
                    p += next - 1;
            } else {
                escaped += static_cast<char>(byte);
            }
        }
    }
    m_stream.write(escaped.data(), static_cast<std::streamsize>(escaped.size()));
}
