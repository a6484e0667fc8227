#include "core/HtmlWriter.h"

#include "core/FilePath.h"
#include "platform/system/FileSystem.h"

#include <cstdio>
#include <cstring>
#include <string>

CZR_FileWriter::~CZR_FileWriter()
{
    if (m_stream.is_open())
        m_stream.close();
}

bool CZR_FileWriter::Open(const FilePath& path, uint32_t, bool replace)
{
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
    const bool kept = !m_stream.fail();
    m_stream.clear();
    return kept;
}

void CZR_FileWriter::WriteNarrow(const char* text)
{
    if (text)
        m_stream.write(text, static_cast<std::streamsize>(std::strlen(text)));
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
                char reference[8];
                std::snprintf(reference, sizeof reference, "&#x%02x;", byte);
                escaped += reference;
            } else {
                escaped += static_cast<char>(byte);
            }
        }
    }
    m_stream.write(escaped.data(), static_cast<std::streamsize>(escaped.size()));
}
