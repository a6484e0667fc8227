/*
 * Sends stream output to a ReplacingFileWriter through a small stream buffer. Open starts the
 * writer and, for app, copies the present contents in first; close commits, and the destructor
 * closes a stream that is still open.
 */
#include "core/OFStream.h"

#include "core/TextConversion.h"
#include "platform/system/FileSystem.h"
#include "platform/system/ReplacingFileWriter.h"

#include <cerrno>
#include <streambuf>

// Hands every byte straight to the writer, which does the buffering.
class CZR_OFStream::FileBuffer : public std::streambuf {
public:
    nubo::system::ReplacingFileWriter writer;

protected:
    // No put area is ever set, so single characters arrive here one at a time; an eof argument
    // carries no byte and simply succeeds.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return writer.Write(&byte, 1) ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* bytes, std::streamsize count) override
    {
        return count > 0 && writer.Write(bytes, static_cast<size_t>(count)) ? count : 0;
    }
};

CZR_OFStream::CZR_OFStream() : std::ostream(nullptr), m_file(std::make_unique<FileBuffer>())
{
    // The base class is constructed before m_file exists, so the buffer can be attached only now;
    // rdbuf also clears the badbit set by the null buffer.
    rdbuf(m_file.get());
}

CZR_OFStream::~CZR_OFStream()
{
    if (is_open())
        close();
}

bool CZR_OFStream::Open(const char16_t* path, std::ios_base::openmode mode, unsigned int codePage)
{
    m_codePage = codePage;
    if (is_open())
        close();
    // Comes after close, so a failure with the previous file does not mark the new one.
    clear();
    const bool update = (mode & std::ios_base::in) && !(mode & std::ios_base::trunc);
    bool opened = path && path[0] && !update && m_file->writer.Open(Utf16ToUtf8(path));
    if (opened && (mode & std::ios_base::app)) {
        std::unique_ptr<uint8_t[]> present;
        size_t size = 0;
        const int error = nubo::system::ReadFileBytes(Utf16ToUtf8(path), present, size);
        // A missing file is simply an empty start for app; another read error drops the new
        // output.
        opened = error == ENOENT || (error == 0 && m_file->writer.Write(present.get(), size));
        if (!opened)
            m_file->writer.Discard();
    }
    if (!opened)
        setstate(std::ios_base::failbit);
    return opened;
}

bool CZR_OFStream::is_open() const
{
    return m_file->writer.IsOpen();
}

void CZR_OFStream::close()
{
    if (!is_open() || !m_file->writer.Commit())
        setstate(std::ios_base::failbit);
}
